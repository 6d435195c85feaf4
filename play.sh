#!/usr/bin/env bash
# Builds the game and starts it in a folder of its own (accounts, save files
# and the notice pages live there, never in the source tree).
set -euo pipefail
src=$(cd "$(dirname "$0")" && pwd)
cd "$src"
cmake --preset default >/dev/null
cmake --build --preset default --target douding >/dev/null
home=${DOUDING_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/douding}
mkdir -p "$home/strings"
# The shipped notice pages are refreshed on every start.
cp "$src"/strings/*.bqz "$home/strings/" 2>/dev/null || true
cd "$home"
exec "$src/build/default/douding" "$@"
