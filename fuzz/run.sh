#!/usr/bin/env bash
# Builds the parser fuzzers (CMake preset `fuzz`) and runs each briefly.
# Fails when any fuzzer fails (a crash, a leak, undefined behaviour, a
# timeout), after showing why; every seed is run first.
# Usage: fuzz/run.sh [SECONDS_PER_TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-20}
cmake --workflow --preset fuzz >/dev/null
out=build/fuzz/fuzz

failed=()
for f in "$out"/*_fuzz; do
    [ -f "$f" ] && [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus=build/fuzz/corpus-$name
    mkdir -p "$corpus"
    [ -d "fuzz/seeds/$name" ] && cp -n fuzz/seeds/"$name"/* "$corpus"/ 2>/dev/null || true
    echo "== $name ($secs s)"
    log=build/fuzz/$name.log
    if "$f" -max_total_time="$secs" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix=build/fuzz/"$name"- "$corpus" >"$log" 2>&1; then
        tail -n 4 "$log"
    else
        # The sanitizer's report and the input that made it.
        grep -n -m1 -E "ERROR|runtime error|Timeout|out-of-memory|deadly signal" "$log" || true
        tail -n 40 "$log"
        failed+=("$name")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: failed: ${failed[*]} (logs and inputs in build/fuzz/)" >&2
    exit 1
fi
