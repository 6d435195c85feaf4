#!/usr/bin/env bash
# Builds the parser fuzzers with clang's libFuzzer and runs each briefly.
# Usage: fuzz/run.sh [SECONDS_PER_TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-20}
out=build/fuzz
mkdir -p "$out"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -Isrc)

build() {
    local name=$1; shift
    clang++ "${flags[@]}" -o "$out/$name" "$@"
}

build save_code_fuzz fuzz/save_code_fuzz.cpp src/save/code.cpp
build script_fuzz fuzz/script_fuzz.cpp src/shell/platform/script.cpp src/shell/platform/gbk.cpp
build notice_render_fuzz fuzz/notice_render_fuzz.cpp src/screens/notice_render.cpp
build keyparse_fuzz fuzz/keyparse_fuzz.cpp src/shell/platform/keyparse.cpp

for f in "$out"/*_fuzz; do
    [ -f "$f" ] || continue  # the corpus folders match the pattern too
    name=$(basename "$f")
    corpus="$out/corpus-$name"
    mkdir -p "$corpus"
    [ -d "fuzz/seeds/$name" ] && cp -n fuzz/seeds/"$name"/* "$corpus"/ 2>/dev/null || true
    echo "== $name ($secs s)"
    "$f" -max_total_time="$secs" -print_final_stats=1 "$corpus" 2>&1 | tail -n 4
done
