#!/usr/bin/env python3
"""Puts packaging/icons/douding-SIZE.png into packaging/icons/douding.ico:
one PNG-compressed image a size (Windows Vista and later read them)."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons")
SIZES = [16, 24, 32, 48, 64, 128, 256]

images = []
for s in SIZES:
    with open(os.path.join(HERE, f"douding-{s}.png"), "rb") as f:
        images.append((s, f.read()))
out = struct.pack("<HHH", 0, 1, len(images))
offset = 6 + 16 * len(images)
for s, data in images:
    # Width and height 0 mean 256.
    out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
for _, data in images:
    out += data
with open(os.path.join(HERE, "douding.ico"), "wb") as f:
    f.write(out)
