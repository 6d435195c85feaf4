#!/usr/bin/env python3
"""Archives that come out byte for byte the same from the same files: names
in sorted order, every time SOURCE_DATE_EPOCH, owner root, modes 0644 and
0755 (0755 for folders and for files marked executable).
  archive.py zip OUT.zip DIR        (DIR's contents under DIR's name)
  archive.py text IN OUT [crlf] [bom] [VERSION]
                                    (a text file for Windows: CR LF line ends,
                                     a UTF-8 BOM, @VERSION@ filled in)
  archive.py notices ARTEFACT IN OUT [crlf]
                                    (THIRD-PARTY-NOTICES with the sections of
                                     one artefact alone: web, windows, linux)
"""
import os
import sys
import time
import zipfile


def epoch():
    return int(os.environ["SOURCE_DATE_EPOCH"])


def walk(top):
    """Every path below top, folders first, in byte order of their names."""
    out = []
    for root, dirs, files in os.walk(top):
        dirs.sort()
        for d in dirs:
            out.append(os.path.join(root, d))
        for f in sorted(files):
            out.append(os.path.join(root, f))
    return sorted(out, key=lambda p: os.path.relpath(p, os.path.dirname(top)).encode())


def make_zip(out, top):
    # Zip times are local and start in 1980.
    t = time.gmtime(max(epoch(), 315532800))[:6]
    base = os.path.dirname(top)
    with zipfile.ZipFile(out, "w") as z:
        for p in [top] + walk(top):
            name = os.path.relpath(p, base).replace(os.sep, "/")
            if os.path.isdir(p):
                info = zipfile.ZipInfo(name + "/", t)
                info.external_attr = (0o40755 << 16) | 0x10
                info.create_system = 3
                z.writestr(info, b"")
                continue
            info = zipfile.ZipInfo(name, t)
            mode = 0o755 if os.access(p, os.X_OK) else 0o644
            info.external_attr = (0o100000 | mode) << 16
            info.create_system = 3
            info.compress_type = zipfile.ZIP_DEFLATED
            # Names in UTF-8, flagged so (说明.txt).
            info.flag_bits |= 0x800
            with open(p, "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)


def text(src, dst, opts):
    with open(src, encoding="utf-8") as f:
        s = f.read()
    version = next((o for o in opts if o not in ("crlf", "bom")), None)
    if version:
        s = s.replace("@VERSION@", version)
    if "crlf" in opts:
        s = s.replace("\r\n", "\n").replace("\n", "\r\n")
    data = s.encode("utf-8")
    if "bom" in opts:
        data = b"\xef\xbb\xbf" + data
    with open(dst, "wb") as f:
        f.write(data)


RULE = "=" * 72
# What a section's "Shipped in:" line names for each artefact.
SHIPPED_IN = {"web": "-web.zip", "windows": "-windows-x64.zip", "linux": ".deb"}


def notices(artefact, src, dst, opts):
    """The overview and the sections whose "Shipped in:" names `artefact`."""
    with open(src, encoding="utf-8") as f:
        pieces = f.read().split("\n" + RULE + "\n")
    out = [pieces[0]]
    for meta, body in zip(pieces[1::2], pieces[2::2]):
        shipped = next(l for l in meta.splitlines() if l.startswith("Shipped in: "))
        if SHIPPED_IN[artefact] in shipped:
            out += [meta, body]
    if len(out) == 1:
        sys.exit(f"{src}: no section for {artefact}")
    tmp = dst + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(("\n" + RULE + "\n").join(out))
    text(tmp, dst, opts)
    os.remove(tmp)


if sys.argv[1] == "notices":
    notices(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:])
elif sys.argv[1] == "zip":
    make_zip(sys.argv[2], sys.argv[3].rstrip("/"))
elif sys.argv[1] == "text":
    text(sys.argv[2], sys.argv[3], sys.argv[4:])
else:
    sys.exit(__doc__)
