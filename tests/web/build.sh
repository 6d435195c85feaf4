#!/usr/bin/env bash
# Builds the page for the browser tests (cmake --workflow --preset web);
# skipped (77) on a machine without emscripten or the page's npm packages.
set -uo pipefail
cd "$(dirname "$0")/../.."
if ! command -v emcc >/dev/null; then
    echo "SKIP: no emscripten on this machine (apt-get install emscripten)"
    exit 77
fi
if [ ! -f web/node_modules/@xterm/xterm/lib/xterm.js ]; then
    echo "SKIP: the page's npm packages are missing (cd web && npm ci)"
    exit 77
fi
exec cmake --workflow --preset web
