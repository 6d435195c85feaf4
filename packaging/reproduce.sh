#!/usr/bin/env bash
# Checks that a release is reproducible: builds the release of this commit
# here (packaging/release.sh, into dist/), then again from a fresh clone in
# another folder, later, under another umask, and compares the two
# SHA256SUMS. When they differ, diffoscope names the first difference of
# each artefact that differs. The clone borrows web/node_modules (the same
# pinned packages) and builds everything else from nothing.
#   packaging/reproduce.sh [--keep]    (--keep leaves the second folder)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
keep=no
[ "${1:-}" = --keep ] && keep=yes
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "reproduce.sh: the checkout has changes that are not committed; a clone would not have them" >&2
    exit 2
fi
start=$(date +%s)
packaging/release.sh
first=$(date +%s)

other=$(mktemp -d "${TMPDIR:-/tmp}/douding-again.XXXXXX")
[ $keep = yes ] || trap 'rm -rf "$other"' EXIT
git clone -q --no-local "$top" "$other/src"
git -C "$other/src" checkout -q "$(git rev-parse HEAD)"
ln -s "$top/web/node_modules" "$other/src/web/node_modules"
(umask 077 && "$other/src/packaging/release.sh") > "$other/release.log" 2>&1 || {
    tail -40 "$other/release.log"
    exit 1
}
end=$(date +%s)
echo "== first build $((first - start)) s, second (from nothing) $((end - first)) s"
echo "== SHA256SUMS here / in $other/src"
paste -d'\n' dist/SHA256SUMS "$other/src/dist/SHA256SUMS" | sed 'n;s/^/  /'
if cmp -s dist/SHA256SUMS "$other/src/dist/SHA256SUMS"; then
    echo "== reproducible: the two builds are byte for byte the same"
    exit 0
fi
echo "== NOT reproducible"
for f in dist/*; do
    b=$other/src/dist/$(basename "$f")
    cmp -s "$f" "$b" && continue
    echo "-- $(basename "$f") differs"
    if command -v diffoscope >/dev/null; then
        diffoscope --no-progress --text - "$f" "$b" 2>/dev/null | head -60 || true
    fi
done
exit 1
