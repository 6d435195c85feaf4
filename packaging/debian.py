#!/usr/bin/env python3
"""The Debian package's own files, made from the project's:
  debian.py changelog VERSION OUT.gz   (from CHANGELOG.md: the release's items)
  debian.py copyright OUT              (the machine-readable form of LICENSE)
Times come from SOURCE_DATE_EPOCH, so the same commit makes the same bytes.
"""
import email.utils
import gzip
import os
import re
import sys
import textwrap

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAINTAINER = "douding developers <douding@example.org>"


def read(name):
    with open(os.path.join(TOP, name), encoding="utf-8") as f:
        return f.read()


def changelog(version, out):
    """One entry: this release's items of CHANGELOG.md (for a version whose
    number has no section of its own, the newest section's)."""
    text = read("CHANGELOG.md")
    sections = re.split(r"^## ", text, flags=re.M)[1:]
    number = re.match(r"[0-9.]+", version).group(0)
    chosen = next((s for s in sections if s.startswith(number + " ") or s.startswith(number + "\n")), sections[0])
    items = re.findall(r"^- (.*(?:\n  .*)*)", chosen, flags=re.M)
    lines = [f"douding ({version}) unstable; urgency=medium", ""]
    for item in items:
        item = " ".join(item.split()).replace("**", "")
        lines += textwrap.wrap(item, 76, initial_indent="  * ", subsequent_indent="    ")
    when = email.utils.formatdate(int(os.environ["SOURCE_DATE_EPOCH"]), usegmt=False).replace("-0000", "+0000")
    lines += ["", f" -- {MAINTAINER}  {when}", ""]
    data = "\n".join(lines).encode("utf-8")
    with open(out, "wb") as f:
        with gzip.GzipFile(filename="", mode="wb", fileobj=f, compresslevel=9, mtime=0) as z:
            z.write(data)


def copyright(out):
    lic = read("LICENSE").splitlines()
    holder = next(l for l in lic if l.startswith("Copyright (c) "))[len("Copyright (c) "):]
    body = lic[lic.index(next(l for l in lic if l.startswith("Permission is hereby granted"))):]
    text = ["Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
            "Upstream-Name: douding",
            "",
            "Files: *",
            f"Copyright: {holder}",
            "License: Expat"]
    text += [" " + l if l.strip() else " ." for l in body]
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(text).rstrip() + "\n")


if sys.argv[1] == "changelog":
    changelog(sys.argv[2], sys.argv[3])
elif sys.argv[1] == "copyright":
    copyright(sys.argv[2])
else:
    sys.exit(__doc__)
