#!/usr/bin/env python3
"""The release as players get it (after packaging/release.sh):
- the .deb installed with apt-get, its game run from /usr/games with the
  installed notices, then purged, with nothing of it left behind;
- the Linux tarball unpacked into a folder with a space and Chinese in its
  name and played from there;
- the Windows zip unpacked likewise and its douding.exe played under wine;
  the exe carries its icon and a version resource naming the release;
- the page's zip holds what its service worker keeps, as the worker keeps it.
  player_test.py [--no-deb] [--wine-prefix DIR]
The .deb part needs root (apt-get); --no-deb leaves it out.
"""
import glob
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import zipfile

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DIST = os.path.join(TOP, "dist")
WALK = os.path.join(TOP, "tests", "run_walkthrough.py")
# A notice page shown and turned, and level 1 won: text, colours, the
# shipped notice pages and a save written.
SESSIONS = [os.path.join(TOP, "tests", "walkthroughs", s) for s in ("side_notices.script", "level1_easy_win.script")]
FOLDER = "下载的 游戏 v1"
failures = []
temporary = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)


def run(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, **kw)


def one(pattern):
    found = glob.glob(os.path.join(DIST, pattern))
    if len(found) != 1:
        sys.exit(f"player_test: dist/ has {len(found)} files like {pattern}; run packaging/release.sh first")
    return found[0]


def version():
    name = os.path.basename(one("douding-*-linux-x86_64.tar.gz"))
    return name[len("douding-"):-len("-linux-x86_64.tar.gz")]


def play(binary, strings, emulator=()):
    # The runner finds the screen's limits in the sources beside the notice
    # pages it is given: a folder of both, the pages being the shipped ones.
    beside = tempfile.mkdtemp(prefix="douding-pages-")
    os.makedirs(os.path.join(beside, "src", "shell"))
    shutil.copy(os.path.join(TOP, "src", "shell", "screen_size.h"), os.path.join(beside, "src", "shell"))
    os.symlink(strings, os.path.join(beside, "strings"))
    strings = os.path.join(beside, "strings")
    temporary.append(beside)
    for s in SESSIONS:
        cmd = [sys.executable, WALK]
        for e in emulator:
            cmd += ["--emulator", e]
        r = run(cmd + [binary, s, strings])
        check(r.returncode == 0, f"{os.path.basename(s)} played by {binary}\n{r.stdout.decode(errors='replace')[-2000:]}"
              if r.returncode else f"{os.path.basename(s)} played by {binary}")


def deb(v):
    path = one("douding_*_amd64.deb")
    listed = run(["dpkg-deb", "--fsys-tarfile", path]).stdout
    with tempfile.TemporaryFile() as f:
        f.write(listed)
        f.seek(0)
        with tarfile.open(fileobj=f) as t:
            files = ["/" + m.name.lstrip("./") for m in t.getmembers() if not m.isdir()]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    r = run(["apt-get", "install", "-y", "-qq", "--no-install-recommends", path], env=env)
    check(r.returncode == 0, "apt-get install ./dist/" + os.path.basename(path) + ("" if r.returncode == 0 else "\n" + r.stdout.decode()))
    r = run(["/usr/games/douding", "--version"])
    check(r.stdout.decode() == f"douding {v}\n", f"/usr/games/douding --version says douding {v} ({r.stdout.decode().strip()})")
    r = run(["/usr/games/douding", "--help"], env=dict(os.environ, DOUDING_HOME="/nonexistent"))
    check("shipped notices: /usr/share/douding/strings\n" in r.stdout.decode(), "the installed game finds its notices")
    play("/usr/games/douding", "/usr/share/douding/strings")
    r = run(["apt-get", "purge", "-y", "-qq", "douding"], env=env)
    check(r.returncode == 0, "apt-get purge douding")
    r = subprocess.run(["dpkg-query", "-W", "-f", "${db:Status-Status}", "douding"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    check(r.returncode != 0 or r.stdout.decode() == "not-installed", f"dpkg knows no douding any more ({r.stdout.decode()})")
    left = [f for f in files if os.path.lexists(f)]
    left += [d for d in ("/usr/share/douding", "/usr/share/doc/douding") if os.path.lexists(d)]
    check(not left, "nothing of the package is left" + (f": {left}" if left else ""))


def tarball(v, work):
    where = os.path.join(work, FOLDER)
    os.makedirs(where)
    with tarfile.open(one("douding-*-linux-x86_64.tar.gz")) as t:
        t.extractall(where)
    top = os.path.join(where, f"douding-{v}-linux-x86_64")
    for f in ("douding", "strings/notice1.bqz", "douding.6", "README.md", "LICENSE", "THIRD-PARTY-NOTICES"):
        check(os.path.exists(os.path.join(top, f)), f"the tarball has {f}")
    binary = os.path.join(top, "douding")
    r = run([binary, "--help"], env=dict(os.environ, DOUDING_HOME="/nonexistent"))
    check(f"shipped notices: {os.path.realpath(top)}/strings\n" in r.stdout.decode(), "the unpacked game finds its notices beside itself")
    play(binary, os.path.join(top, "strings"))


def resources(exe):
    """The types of the exe's resources and its version strings (UTF-16)."""
    data = open(exe, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    opt = struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + opt
    for i in range(sections):
        name, _, va, size, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        if name.rstrip(b"\0") == b".rsrc":
            named, ids = struct.unpack_from("<HH", data, raw + 12)
            types = [struct.unpack_from("<I", data, raw + 16 + 8 * k)[0] for k in range(named + ids)]
            return types, data[raw:raw + size].decode("utf-16-le", "replace")
    return [], ""


def windows(v, work, prefix):
    where = os.path.join(work, FOLDER, "Windows 版")
    os.makedirs(where)
    with zipfile.ZipFile(one("douding-*-windows-x64.zip")) as z:
        z.extractall(where)
    top = os.path.join(where, f"douding-{v}-windows-x64")
    for f in ("douding.exe", "strings/notice1.bqz", "说明.txt", "LICENSE", "THIRD-PARTY-NOTICES"):
        check(os.path.exists(os.path.join(top, f)), f"the zip has {f}")
    notices = open(os.path.join(top, "THIRD-PARTY-NOTICES"), encoding="utf-8").read()
    check("winpthreads" in notices and "GCC RUNTIME LIBRARY EXCEPTION" in notices and "xterm.js" not in notices.split("=" * 72, 1)[1],
          "the zip's notices are those of what douding.exe carries")
    note = open(os.path.join(top, "说明.txt"), "rb").read()
    check(note.startswith(b"\xef\xbb\xbf") and b"\r\n" in note and b"\n" not in note.replace(b"\r\n", b""),
          "说明.txt is UTF-8 with a BOM and CR LF line ends")
    exe = os.path.join(top, "douding.exe")
    types, text = resources(exe)
    check(3 in types and 14 in types, f"douding.exe has an icon (resource types {types})")
    check(16 in types and v in text and "新·豆丁闯关记" in text, f"douding.exe has a version resource naming {v}")
    strip = run(["x86_64-w64-mingw32-objdump", "-h", exe]).stdout.decode()
    check(".debug_info" not in strip, "douding.exe is stripped")
    wine = [os.path.join(TOP, "cmake", "wine-run"), prefix]
    r = run(wine + [exe, "--version"])
    check(r.stdout.decode().replace("\r", "") == f"douding {v}\n", f"douding.exe --version under wine ({r.stdout.decode().strip()})")
    r = run(wine + [exe, "--help"])
    lines = r.stdout.decode().replace("\r", "").splitlines()
    check(len(lines) > 2 and lines[1].startswith("用法: douding.exe ") and lines[2].startswith("Usage: douding.exe "),
          "douding.exe --help names douding.exe")
    paths = [l for l in lines if l.lstrip().startswith(("game folder:", "shipped notices:", "Recordings"))]
    check(len(paths) == 3 and not any("/" in l for l in paths) and all("\\" in l for l in paths),
          "douding.exe --help writes its paths with backslashes alone\n" + "\n".join(paths))
    play(exe, os.path.join(top, "strings"), wine)


def web(v, work):
    """The page's zip: the files its service worker keeps, the worker, the
    hosting note and the licences, under one folder; the page names the
    release."""
    with zipfile.ZipFile(one("douding-*-web.zip")) as z:
        names = [n for n in z.namelist() if not n.endswith("/")]
        z.extractall(work)
    top = os.path.join(work, f"douding-{v}-web")
    sw = open(os.path.join(top, "sw.js"), encoding="utf-8").read()
    listed = json.loads(re.search(r"const FILES = (\{.*?\});", sw, re.S).group(1))
    want = sorted(f"douding-{v}-web/{n}" for n in list(listed) + ["sw.js", "HOSTING.txt", "LICENSE", "THIRD-PARTY-NOTICES"])
    check(sorted(names) == want, "the web zip holds the service worker's files and the notes\n" + "\n".join(sorted(set(names) ^ set(want))))
    for name, digest in listed.items():
        data = open(os.path.join(top, name), "rb").read()
        check(hashlib.sha256(data).hexdigest() == digest, f"{name} is the file the service worker expects")
    check(f"新·豆丁闯关记 {v}<" in open(os.path.join(top, "index.html"), encoding="utf-8").read(), "the page names the release")
    manifest = json.load(open(os.path.join(top, "manifest.webmanifest"), encoding="utf-8"))
    check(manifest.get("version") == v, "the manifest names the release")


def main():
    args = sys.argv[1:]
    prefix = os.path.join(TOP, "build", "windows", "wineprefix")
    if "--wine-prefix" in args:
        prefix = args[args.index("--wine-prefix") + 1]
    v = version()
    work = tempfile.mkdtemp(prefix="douding-player-")
    try:
        if "--no-deb" not in args:
            deb(v)
        tarball(v, work)
        windows(v, work, prefix)
        web(v, work)
    finally:
        for d in [work] + temporary:
            shutil.rmtree(d, ignore_errors=True)
    print(f"{len(failures)} failed" if failures else "all passed")
    sys.exit(1 if failures else 0)


main()
