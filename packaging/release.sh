#!/usr/bin/env bash
# Makes a release of this checkout into dist/:
#   douding_<version>_amd64.deb          the Debian/Ubuntu package
#   douding-<version>-linux-x86_64.tar.gz  the Linux build, runs where unpacked
#   douding-<version>-windows-x64.zip    douding.exe and its files
#   douding-<version>-web.zip            the page's static folder
#   SHA256SUMS
# The same commit gives the same bytes wherever and whenever it is built:
# every time in them is the commit's (SOURCE_DATE_EPOCH), no build folder gets
# in (prefix maps), archives list their files in one order.
# Each artefact's THIRD-PARTY-NOTICES holds the sections of what it carries.
# The Windows and web builds are those of the `windows` and `web` presets
# (only the game is built when they are fresh), the Linux one the `release`
# preset's. JOBS sets the parallel jobs (default: the cores, at most 8).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
export LC_ALL=C.UTF-8 TZ=UTC
umask 022
jobs=${JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}

number=$(sed -n 's/^project(douding VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
version=$(cmake -DSOURCE="$top" -DVERSION="$number" -P cmake/version.cmake 2>&1)
if [ -d .git ] || [ -f .git ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
else
    SOURCE_DATE_EPOCH=$(sed -n 's/^time=\([0-9][0-9]*\)$/\1/p' cmake/describe.txt)
fi
: "${SOURCE_DATE_EPOCH:?no commit time: neither .git nor a filled-in cmake/describe.txt}"
export SOURCE_DATE_EPOCH
echo "== release $version (SOURCE_DATE_EPOCH $SOURCE_DATE_EPOCH)"

echo "== Linux build (preset release)"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
echo "== Windows build (preset windows, the game only)"
cmake --preset windows >/dev/null
cmake --build --preset windows --target douding -j "$jobs"
echo "== the page (preset web, the game and the page only)"
if [ ! -f web/node_modules/@xterm/xterm/lib/xterm.js ]; then
    (cd web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund)
fi
cmake --preset web >/dev/null
cmake --build --preset web --target douding_offline -j "$jobs"

stage=$top/build/release-stage
rm -rf "$stage" dist
mkdir -p "$stage" dist

# The manual page names the release and the commit's date.
manual() {
    local date
    date=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)
    sed "1s/^\.TH DOUDING 6 .*/.TH DOUDING 6 \"$date\" \"douding $version\" \"Games\"/" docs/douding.6
}
# Every file's time the commit's, so archives keep none of this build's.
settle() { find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +; }

echo "== douding_*.deb"
# Debian orders versions: a build before the release tag sorts before the
# release (1.2.1~g...), one after it after (1.2.1+3+g...).
case $version in
    "$number"-g*) debversion=${version/-/\~} ;;
    *) debversion=$version ;;
esac
debversion=${debversion//-/+}
deb=$stage/deb
install -d "$deb/DEBIAN" "$deb/usr/games" "$deb/usr/share/douding" "$deb/usr/share/man/man6" \
    "$deb/usr/share/doc/douding" "$deb/usr/share/applications"
install -m 0755 build/release/douding "$deb/usr/games/douding"
strip --remove-section=.comment --remove-section=.note "$deb/usr/games/douding"
cp -r strings "$deb/usr/share/douding/strings"
install -m 0644 LICENSE "$deb/usr/share/douding/"
python3 packaging/archive.py notices linux THIRD-PARTY-NOTICES "$deb/usr/share/douding/THIRD-PARTY-NOTICES"
manual | gzip -9n > "$deb/usr/share/man/man6/douding.6.gz"
python3 packaging/debian.py copyright "$deb/usr/share/doc/douding/copyright"
python3 packaging/debian.py changelog "$debversion" "$deb/usr/share/doc/douding/changelog.gz"
install -m 0644 packaging/douding.desktop "$deb/usr/share/applications/douding.desktop"
install -D -m 0644 packaging/lintian/douding "$deb/usr/share/lintian/overrides/douding"
for s in 16 24 32 48 64 128 256; do
    install -D -m 0644 "packaging/icons/douding-$s.png" "$deb/usr/share/icons/hicolor/${s}x$s/apps/douding.png"
done
find "$deb" -type d -exec chmod 0755 {} +
find "$deb/usr" -type f ! -path "$deb/usr/games/*" -exec chmod 0644 {} +
# What the binary links decides Depends (libc6, libssl3, libstdc++6, libgcc-s1).
shlibs=$stage/shlibs
mkdir -p "$shlibs/debian"
printf 'Source: douding\n\nPackage: douding\nArchitecture: any\n' > "$shlibs/debian/control"
depends=$(cd "$shlibs" && dpkg-shlibdeps -O -e"$deb/usr/games/douding" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "dpkg-shlibdeps found no dependencies" >&2; exit 1; }
(cd "$deb" && find usr -type f | LC_ALL=C sort | xargs md5sum) > "$deb/DEBIAN/md5sums"
chmod 0644 "$deb/DEBIAN/md5sums"
cat > "$deb/DEBIAN/control" <<CONTROL
Package: douding
Version: $debversion
Architecture: amd64
Maintainer: douding developers <douding@example.org>
Installed-Size: $(du -sk --apparent-size "$deb/usr" | cut -f1)
Depends: $depends
Section: games
Priority: optional
Description: Chinese-language adventure game for the text console
 新·豆丁闯关记 (New Douding Adventures) is a single-player adventure in
 Chinese played in a terminal: the player walks grid mazes full of traps and
 lying rules with W, A, S and D, reads stories typed out letter by letter,
 buys a gun in a shop, beats a boss and flies a jet pack through a pipe.
 Local accounts, a save code, a settings console, a command console and
 notice pages stand around the levels.
CONTROL
settle "$deb"
dpkg-deb --root-owner-group -Zxz -z9 --build "$deb" "dist/douding_${debversion}_amd64.deb" >/dev/null

echo "== douding-*-linux-x86_64.tar.gz"
name=douding-$version-linux-x86_64
tree=$stage/$name
mkdir -p "$tree"
install -m 0755 build/release/douding "$tree/douding"
strip --remove-section=.comment --remove-section=.note "$tree/douding"
cp -r strings "$tree/strings"
manual > "$tree/douding.6"
install -m 0644 README.md LICENSE "$tree/"
python3 packaging/archive.py notices linux THIRD-PARTY-NOTICES "$tree/THIRD-PARTY-NOTICES"
find "$tree" -type f ! -name douding -exec chmod 0644 {} +
settle "$tree"
tar --sort=name --owner=0 --group=0 --numeric-owner --format=gnu -C "$stage" -cf - "$name" | gzip -9n > "dist/$name.tar.gz"

echo "== douding-*-windows-x64.zip"
name=douding-$version-windows-x64
tree=$stage/$name
mkdir -p "$tree"
x86_64-w64-mingw32-strip -o "$tree/douding.exe" build/windows/douding.exe
chmod 0755 "$tree/douding.exe"
cp -r strings "$tree/strings"
python3 packaging/archive.py text packaging/windows/说明.txt "$tree/说明.txt" crlf bom "$version"
python3 packaging/archive.py text LICENSE "$tree/LICENSE" crlf
python3 packaging/archive.py notices windows THIRD-PARTY-NOTICES "$tree/THIRD-PARTY-NOTICES" crlf
find "$tree" -type f ! -name douding.exe -exec chmod 0644 {} +
python3 packaging/archive.py zip "dist/$name.zip" "$tree"

echo "== douding-*-web.zip"
name=douding-$version-web
tree=$stage/$name
mkdir -p "$tree"
# Exactly the files the service worker keeps, and the worker.
files=$(node -e '
  const src = require("fs").readFileSync(process.argv[1], "utf8");
  const m = src.match(/const FILES = (\{[\s\S]*?\});/);
  console.log(Object.keys(JSON.parse(m[1])).join("\n"));' build/web/sw.js)
for f in $files sw.js; do install -m 0644 "build/web/$f" "$tree/$f"; done
python3 packaging/archive.py text packaging/web/HOSTING.txt "$tree/HOSTING.txt" "$version"
install -m 0644 LICENSE "$tree/"
python3 packaging/archive.py notices web THIRD-PARTY-NOTICES "$tree/THIRD-PARTY-NOTICES"
chmod 0644 "$tree/THIRD-PARTY-NOTICES" "$tree/HOSTING.txt"
python3 packaging/archive.py zip "dist/$name.zip" "$tree"

(cd dist && sha256sum -- *.deb *.tar.gz *.zip > SHA256SUMS)
echo "== dist/"
(cd dist && ls -l && cat SHA256SUMS)
