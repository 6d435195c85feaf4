#!/usr/bin/env bash
# Builds the parser fuzzers (CMake preset `fuzz`) and runs each briefly.
# Usage: fuzz/run.sh [SECONDS_PER_TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-20}
cmake --workflow --preset fuzz >/dev/null
out=build/fuzz/fuzz

for f in "$out"/*_fuzz; do
    [ -f "$f" ] && [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus=build/fuzz/corpus-$name
    mkdir -p "$corpus"
    [ -d "fuzz/seeds/$name" ] && cp -n fuzz/seeds/"$name"/* "$corpus"/ 2>/dev/null || true
    echo "== $name ($secs s)"
    "$f" -max_total_time="$secs" -print_final_stats=1 "$corpus" 2>&1 | tail -n 4
done
