#!/usr/bin/env python3
"""Builds strings/notice1.bqz and strings/notice2.bqz (GBK) from the UTF-8
drafts in tools/notices/, and refuses a draft the notice screen would garble.

The screen shows the first 17 bytes as the head and reads every byte after
them as markup when it is a space (line break), "L" (title line), "D" (54
spaces) or "E" (49 spaces). So a draft must keep its head to whole
characters, and no character of its body may end in one of those bytes.

    tools/make_notices.py           write the .bqz files
    tools/make_notices.py --check   only check that they are up to date
"""
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
HEAD = 17
MARKUP = {0x20: "a space", 0x4C: '"L"', 0x44: '"D"', 0x45: '"E"'}


def problems(name, data):
    """Every place where the screen would cut a character of `data`."""
    found = []
    if b"\n" in data[:HEAD]:
        found.append(f"{name}: the first line is shorter than the {HEAD}-byte head")
    i = 0
    while i < len(data):
        b = data[i]
        if b < 0x80:
            i += 1
            continue
        if i + 1 >= len(data):
            found.append(f"{name}: byte {i}: a lone lead byte at the end")
            break
        if i + 1 == HEAD:
            found.append(f"{name}: the head ends inside the character at byte {i}")
        trail = data[i + 1]
        if i + 1 >= HEAD and trail in MARKUP:
            char = data[i:i + 2].decode("gbk", "replace")
            found.append(f"{name}: byte {i}: {char} ends in {MARKUP[trail]}, which the body takes as markup")
        i += 2
    return found


def build(draft):
    text = draft.read_text(encoding="utf-8")
    return text.encode("gbk")


def main():
    check = "--check" in sys.argv[1:]
    failed = False
    for n in (1, 2):
        draft = ROOT / "tools" / "notices" / f"notice{n}.txt"
        target = ROOT / "strings" / f"notice{n}.bqz"
        data = build(draft)
        for p in problems(draft.name, data):
            print(p, file=sys.stderr)
            failed = True
        if check:
            if not target.exists() or target.read_bytes() != data:
                print(f"{target.relative_to(ROOT)} is not built from {draft.name}", file=sys.stderr)
                failed = True
        elif not failed:
            target.parent.mkdir(exist_ok=True)
            target.write_bytes(data)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
