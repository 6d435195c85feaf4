#!/usr/bin/env bash
# Builds the game (only what playing needs) and starts it. The game keeps its
# files in a folder of its own; see `douding --help`.
set -euo pipefail
src=$(cd "$(dirname "$0")" && pwd)
cd "$src"

# On macOS Homebrew keeps OpenSSL out of the compiler's default paths.
if [ "$(uname -s)" = Darwin ] && [ -z "${OPENSSL_ROOT_DIR:-}" ] && command -v brew >/dev/null 2>&1; then
    OPENSSL_ROOT_DIR=$(brew --prefix openssl@3 2>/dev/null || true)
    export OPENSSL_ROOT_DIR
fi

# What is missing, each with its package on apt, dnf, pacman and Homebrew.
missing=()
apt=() dnf=() pacman=() brew=()
xcode=no  # on macOS the compiler and make come with Xcode's command line tools
lack() {
    missing+=("$1")
    apt+=("$2") dnf+=("$3") pacman+=("$4")
    if [ "$5" = xcode ]; then xcode=yes; else brew+=("$5"); fi
}

if ! command -v cmake >/dev/null 2>&1; then
    lack "CMake 3.25 or newer" cmake cmake cmake cmake
else
    ver=$(cmake --version | sed -n '1s/[^0-9]*\([0-9][0-9]*\)\.\([0-9][0-9]*\).*/\1 \2/p')
    read -r major minor <<<"${ver:-0 0}"
    if [ "$major" -lt 3 ] || { [ "$major" -eq 3 ] && [ "$minor" -lt 25 ]; }; then
        lack "CMake 3.25 or newer (found $major.$minor)" cmake cmake cmake cmake
    fi
fi
command -v make >/dev/null 2>&1 || lack "make" make make make xcode
cxx=${CXX:-}
if [ -z "$cxx" ]; then
    for c in c++ g++ clang++; do
        if command -v "$c" >/dev/null 2>&1; then cxx=$c; break; fi
    done
fi
if [ -z "$cxx" ] || ! command -v "$cxx" >/dev/null 2>&1; then
    lack "a C++20 compiler" g++ gcc-c++ gcc xcode
elif ! printf '#include <openssl/evp.h>\n' |
        "$cxx" -E -x c++ ${OPENSSL_ROOT_DIR:+-I"$OPENSSL_ROOT_DIR/include"} - >/dev/null 2>&1; then
    lack "the OpenSSL headers" libssl-dev openssl-devel openssl openssl@3
fi

if [ ${#missing[@]} -gt 0 ]; then
    {
        echo "play.sh: 缺少 / missing:"
        for m in "${missing[@]}"; do echo "  - $m"; done
        echo
        echo "安装 / install with:"
        echo "  Debian, Ubuntu:  sudo apt-get install ${apt[*]}"
        echo "  Fedora:          sudo dnf install ${dnf[*]}"
        echo "  Arch:            sudo pacman -S --needed ${pacman[*]}"
        if [ "$xcode" = yes ]; then echo "  macOS:           xcode-select --install"; fi
        if [ ${#brew[@]} -gt 0 ]; then echo "  macOS:           brew install ${brew[*]}"; fi
    } >&2
    exit 1
fi

log=$(mktemp "${TMPDIR:-/tmp}/douding-configure.XXXXXX")
trap 'rm -f "$log"' EXIT
if ! cmake --preset play >"$log" 2>&1; then
    cat "$log" >&2
    echo "play.sh: the configure step failed (above)" >&2
    exit 1
fi
jobs=$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)
echo "正在构建游戏 / building the game (build/play) ..."
cmake --build --preset play -j "$jobs"
rm -f "$log"
trap - EXIT
exec "$src/build/play/douding" "$@"
