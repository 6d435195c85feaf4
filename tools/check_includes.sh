#!/usr/bin/env bash
# Fails when game code reaches past the platform seam, or when the layers'
# includes point the wrong way:
#  - outside src/shell/platform/, only C++ standard headers and the
#    project's own headers are included (no POSIX, Windows, OpenSSL, iconv,
#    emscripten...), and no header below the seam (a system's, a front
#    end's, the consoles' own: platform/system/..., platform/frontend/...);
#  - nothing in src/shell/ includes a game module (account, chapter1,
#    chapter2, menu, save, screens);
#  - the recordings' tools (src/shell/record/) may also use the portable
#    console code (interactive/, term/: a terminal's frames, for a cast),
#    never a system's or a front end's;
#  - the portable console code (src/shell/platform/interactive/, term/ and
#    the files at the top of src/shell/platform/) is built on every system:
#    it includes only C++ standard headers and the project's own, never a
#    system's nor a front end's (they are glue under it, not the other way
#    round);
#  - a system's services (src/shell/platform/system/NAME/) include no front
#    end and no other system;
#  - a front end (src/shell/platform/frontend/NAME/) uses only the console
#    primitives (interactive/, term/, the interfaces at the top of
#    platform/), the system's services (the interfaces, system/) and the
#    system's own headers: no other front end, nothing of the game or of
#    src/shell/ above the platform.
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

system_includes() { grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<' "$1" | sed -E 's/[^<]*<([^>]*)>.*/\1/' || true; }
project_includes() { grep -oE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$1" | sed -E 's/.*"(.*)"/\1/' || true; }

# Which rule a file keeps: game code, portable console code, a system's
# services (system:NAME) or a front end (frontend:NAME).
kind() {
    case "$1" in
    ./shell/platform/system/*/*) f=${1#./shell/platform/system/}; echo "system:${f%%/*}" ;;
    ./shell/platform/frontend/*/*) f=${1#./shell/platform/frontend/}; echo "frontend:${f%%/*}" ;;
    ./shell/platform/*) echo portable ;;
    *) echo game ;;
    esac
}

while IFS= read -r file; do
    k=$(kind "$file")
    if [ "$k" = game ] || [ "$k" = portable ]; then
        while IFS= read -r inc; do
            [ -n "$inc" ] && [ -z "${ok[$inc]:-}" ] || continue
            if [ "$k" = game ]; then
                complain "$file: #include <$inc> is no C++ standard header; reach the system through src/shell/platform/"
            else
                complain "$file: #include <$inc> in portable console code; a system header belongs in a system's or a front end's folder"
            fi
        done < <(system_includes "$file")
    fi
    while IFS= read -r inc; do
        case "$k:$inc" in
        game:shell/platform/interactive/* | game:shell/platform/term/*)
            case "$file" in
            ./shell/record/*) ;;
            *) complain "$file: #include \"$inc\" is below the seam (the consoles' own header); use the seam's interface" ;;
            esac ;;
        game:shell/platform/*/*) complain "$file: #include \"$inc\" is below the seam (a system's, a front end's or the consoles' own header); use the seam's interface" ;;
        portable:shell/platform/system/* | portable:shell/platform/frontend/*)
            complain "$file: #include \"$inc\" is a system's or a front end's header; portable code sits above them" ;;
        system:*:shell/platform/frontend/*) complain "$file: #include \"$inc\": a system's services include no front end" ;;
        system:*:shell/platform/system/*)
            [ "${inc#shell/platform/system/${k#system:}/}" != "$inc" ] ||
                complain "$file: #include \"$inc\" is another system's header" ;;
        frontend:*:shell/platform/frontend/*)
            [ "${inc#shell/platform/frontend/${k#frontend:}/}" != "$inc" ] ||
                complain "$file: #include \"$inc\" is another front end's header" ;;
        frontend:*:shell/platform/*) ;;
        frontend:*:*) complain "$file: #include \"$inc\": a front end uses only the console primitives and the system's services" ;;
        esac
    done < <(project_includes "$file")
done < <(find . -name '*.cpp' -o -name '*.h' | sort)

while IFS= read -r file; do
    while IFS= read -r inc; do
        case "$inc" in
        shell/*) ;;
        *) complain "$file: #include \"$inc\" points from shell/ up to a game module" ;;
        esac
    done < <(project_includes "$file")
done < <(find ./shell -name '*.cpp' -o -name '*.h' | sort)

if [ "$fail" -ne 0 ]; then
    exit 1
fi
echo "check_includes: ok"
