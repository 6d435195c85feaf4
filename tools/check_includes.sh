#!/usr/bin/env bash
# Fails when game code reaches past the platform seam, or when the layers'
# includes point the wrong way:
#  - outside src/shell/platform/, only C++ standard headers and the
#    project's own headers are included (no POSIX, Windows, OpenSSL, iconv,
#    emscripten...), and no backend's own header (platform/posix/ ...);
#  - nothing in src/shell/ includes a game module (account, chapter1,
#    chapter2, menu, save, screens);
#  - the portable console code (src/shell/platform/interactive/, term/ and
#    the files at the top of src/shell/platform/) is built on every system:
#    it includes only C++ standard headers and the project's own, never a
#    backend's (the backends are glue under it, not the other way round).
# Usage: tools/check_includes.sh [SRC_DIR]
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
cd "$src"

standard="algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp csignal
cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution
filesystem format forward_list fstream functional future initializer_list iomanip ios iosfwd iostream
istream iterator latch limits list locale map memory memory_resource mutex new numbers numeric optional
ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
sstream stack stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector version"
declare -A ok
for h in $standard; do ok[$h]=1; done

fail=0
complain() {
    echo "check_includes: $1" >&2
    fail=1
}

portable() {
    case "$1" in
    ./shell/platform/interactive/* | ./shell/platform/term/*) return 0 ;;
    ./shell/platform/*/*) return 1 ;;
    ./shell/platform/*) return 0 ;;
    esac
    return 1
}

while IFS= read -r file; do
    portable "$file" || continue
    while IFS= read -r line; do
        inc=${line#*<}
        inc=${inc%%>*}
        [ -n "${ok[$inc]:-}" ] || complain "$file: #include <$inc> in portable console code; a system header belongs in a backend"
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<' "$file" || true)
    while IFS= read -r inc; do
        case "$inc" in
        shell/platform/posix/* | shell/platform/windows/* | shell/platform/web/*)
            complain "$file: #include \"$inc\" is a backend's header; portable code sits above the backends" ;;
        esac
    done < <(grep -oE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$file" | sed -E 's/.*"(.*)"/\1/' || true)
done < <(find . -name '*.cpp' -o -name '*.h' | sort)

while IFS= read -r file; do
    case "$file" in ./shell/platform/*) continue ;; esac
    while IFS= read -r line; do
        inc=${line#*<}
        inc=${inc%%>*}
        [ -n "${ok[$inc]:-}" ] || complain "$file: #include <$inc> is no C++ standard header; reach the system through src/shell/platform/"
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<' "$file" || true)
    while IFS= read -r inc; do
        case "$inc" in
        shell/platform/*/*) complain "$file: #include \"$inc\" is a backend's own header; use the seam's interface" ;;
        esac
    done < <(grep -oE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$file" | sed -E 's/.*"(.*)"/\1/' || true)
done < <(find . -name '*.cpp' -o -name '*.h' | sort)

while IFS= read -r file; do
    while IFS= read -r inc; do
        case "$inc" in
        shell/*) ;;
        *) complain "$file: #include \"$inc\" points from shell/ up to a game module" ;;
        esac
    done < <(grep -oE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$file" | sed -E 's/.*"(.*)"/\1/' || true)
done < <(find ./shell -name '*.cpp' -o -name '*.h' | sort)

if [ "$fail" -ne 0 ]; then
    exit 1
fi
echo "check_includes: ok"
