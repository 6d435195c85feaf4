#!/usr/bin/env bash
# Builds the game's web page and serves it on this machine (127.0.0.1, a
# free port); open the address it prints in a browser.
#   ./play-web.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")"
for tool in emcc node npm; do
    command -v "$tool" >/dev/null || { echo "play-web.sh: $tool is missing (apt-get install emscripten nodejs npm)" >&2; exit 2; }
done
if [ ! -f web/node_modules/@xterm/xterm/lib/xterm.js ]; then
    # The page alone: the tests' driver (a dev dependency) is not needed to play.
    (cd web && npm ci --omit=dev --ignore-scripts --no-audit --no-fund)
fi
# Configure and build only: the workflow would run the page's tests too.
cmake --preset web
cmake --build --preset web
exec node web/serve.js build/web "${1:-0}"
