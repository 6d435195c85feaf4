#!/usr/bin/env python3
"""Writes THIRD-PARTY-NOTICES: what each artefact of a release carries from
others, with the licence texts taken from the packages installed on the
machine that builds it (Debian's copyright files, the npm package's LICENSE).
Run again when a toolchain changes:
  python3 packaging/notices.py > THIRD-PARTY-NOTICES
"""
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
XTERM = os.path.join(TOP, "web", "node_modules", "@xterm", "xterm")
DOC = "/usr/share/doc"
LICENSES = "/usr/share/common-licenses"


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def paragraphs(path):
    """The paragraphs of a machine-readable copyright file."""
    out, cur = [], []
    for line in read(path).splitlines():
        if line.strip() == "":
            if cur:
                out.append(cur)
            cur = []
        else:
            cur.append(line)
    if cur:
        out.append(cur)
    return out


def field(par, name):
    """A field's value with its continuation lines, or None."""
    for i, line in enumerate(par):
        if line.startswith(name + ":"):
            value = [line[len(name) + 1:].strip()]
            for more in par[i + 1:]:
                if not more[:1].isspace():
                    break
                value.append(more.strip())
            return value
    return None


def files_paragraphs(path, patterns):
    """The paragraphs whose Files field names one of `patterns`, in order."""
    got = []
    for p in paragraphs(path):
        files = field(p, "Files")
        if files and any(pat in " ".join(files).split() for pat in patterns):
            got.append("\n".join(p))
    missing = [pat for pat in patterns if not any(pat in g.split() for g in got)]
    if missing:
        sys.exit(f"{path}: no paragraph for {missing}")
    return got


def license_paragraphs(path, names):
    """The stand-alone License paragraphs (full texts) of `names`."""
    got = []
    for name in names:
        for p in paragraphs(path):
            if field(p, "Files") is None and p[0] == "License: " + name:
                got.append("\n".join(p))
                break
        else:
            sys.exit(f"{path}: no licence text for {name}")
    return got


def between(path, first, stop):
    """The lines of `path` from the one equal to `first` up to the line before `stop`."""
    lines = read(path).splitlines()
    a = lines.index(first)
    b = next(i for i in range(a + 1, len(lines)) if lines[i].startswith(stop))
    return "\n".join(lines[a:b]).rstrip()


def package_version(name):
    text = read("/var/lib/dpkg/status")
    m = re.search(r"^Package: " + re.escape(name) + r"\n(?:.+\n)*?Version: (.+)$", text, re.M)
    return m.group(1) if m else "?"


RULE = "=" * 72


def section(title, shipped_in, source, parts):
    out = [RULE, title, "Shipped in: " + shipped_in, "Licence texts from: " + source, RULE, ""]
    for p in parts:
        out.append(p.rstrip())
        out.append("")
    return "\n".join(out)


def main():
    xterm_version = json.loads(read(os.path.join(XTERM, "package.json")))["version"]
    ems = os.path.join(DOC, "emscripten", "copyright")
    musl = "/usr/share/emscripten/system/lib/libc/musl/COPYRIGHT"
    mingw = os.path.join(DOC, "mingw-w64-common", "copyright")
    gcc = os.path.join(DOC, "gcc-mingw-w64-base", "copyright")
    ssl = os.path.join(DOC, "libssl3", "copyright")
    out = [
        "新·豆丁闯关记: third-party notices",
        "",
        "The game's own code is under the MIT licence (LICENSE). The artefacts of",
        "a release also carry, or depend on, the software below. Each section says",
        "which artefact has it and gives its licence.",
        "",
        "  douding-*-web.zip             xterm.js; the emscripten runtime, libc++,",
        "                                libc++abi and musl libc in douding.js and",
        "                                douding.wasm",
        "  douding-*-windows-x64.zip     the MinGW-w64 runtime, winpthreads, libgcc",
        "                                and libstdc++ linked into douding.exe",
        "  douding_*_amd64.deb and       nothing linked in; they use the system's",
        "  douding-*-linux-x86_64.tar.gz OpenSSL (libcrypto), the C and C++",
        "                                libraries as installed packages",
        "",
        section(f"xterm.js {xterm_version} (the terminal the page draws in; no add-ons are shipped)",
                "douding-*-web.zip (xterm.js, xterm.css)", "web/node_modules/@xterm/xterm/LICENSE",
                [read(os.path.join(XTERM, "LICENSE"))]),
        section(f"Emscripten {package_version('emscripten')} runtime and system libraries",
                "douding-*-web.zip (douding.js, douding.wasm)",
                "/usr/share/doc/emscripten/copyright, " + musl,
                files_paragraphs(ems, ["*", "system/lib/libcxx/*", "system/lib/libcxxabi/*", "system/lib/compiler-rt/*"])
                + license_paragraphs(ems, ["Expat", "NCSA~Mozilla"])
                + ["musl libc (system/lib/libc/musl/COPYRIGHT):\n\n" + read(musl)]),
        section(f"MinGW-w64 runtime and winpthreads {package_version('mingw-w64-common')}",
                "douding-*-windows-x64.zip (douding.exe, linked statically)",
                "/usr/share/doc/mingw-w64-common/copyright",
                files_paragraphs(mingw, ["*", "mingw-w64-crt/crt/*", "mingw-w64-libraries/winpthreads/*",
                                         "mingw-w64-libraries/winpthreads/include/pthread.h",
                                         "mingw-w64-libraries/winpthreads/src/clock.c"])
                + license_paragraphs(mingw, ["expat", "public-domain"])),
        section(f"GCC runtime libraries (libgcc, libstdc++) {package_version('gcc-mingw-w64-base')}",
                "douding-*-windows-x64.zip (douding.exe, linked statically)",
                "/usr/share/doc/gcc-mingw-w64-base/copyright, /usr/share/common-licenses/GPL-3",
                ["libgcc and libstdc++ are licensed under the GNU General Public License,\n"
                 "version 3 or later, with version 3.1 of the GCC Runtime Library Exception,\n"
                 "which lets a program compiled with GCC carry them under terms of its own.",
                 between(gcc, "GCC RUNTIME LIBRARY EXCEPTION", "libquadmath"),
                 read(os.path.join(LICENSES, "GPL-3"))]),
        section(f"OpenSSL {package_version('libssl3')} (libcrypto: the password hash)",
                "not shipped: the .deb depends on the system's libssl3, the tarball needs it installed",
                "/usr/share/doc/libssl3/copyright, /usr/share/common-licenses/Apache-2.0",
                [read(ssl), read(os.path.join(LICENSES, "Apache-2.0"))]),
    ]
    sys.stdout.write("\n".join(out).rstrip() + "\n")


main()
