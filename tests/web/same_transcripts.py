#!/usr/bin/env python3
"""Every walkthrough replayed by the native program and by the page's code
(douding-node.js: the web backend under node) gives the same transcript, the
same exit status and the same files.

Usage: same_transcripts.py NATIVE_BINARY NODE_JS SOURCE_DIR
Exits 77 (skipped) when the web build is missing.
"""
import concurrent.futures
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile


def prepare(work, script, strings):
    shutil.copytree(strings, os.path.join(work, "strings"))
    with open(script, encoding="utf-8") as f:
        for line in f:
            if line.startswith("# account: "):
                name, password, code = line[len("# account: "):].split()
                base = os.path.join(work, "user", name)
                for sub, content in (("password/password.bqz", password), ("userdata/info.bqz", code)):
                    os.makedirs(os.path.dirname(os.path.join(base, sub)), exist_ok=True)
                    with open(os.path.join(base, sub), "w", encoding="utf-8") as o:
                        o.write(content)
            elif line.startswith("# file: "):
                path, _, content = line[len("# file: "):].rstrip("\n").partition(" ")
                full = os.path.join(work, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as o:
                    o.write(content)


# A new password record has a fresh random salt (and so its own hash) on
# every run: only its shape and its count can be compared.
RECORD = re.compile(rb"^(pbkdf2_sha256\$\d+\$)[0-9a-f]{32}\$[A-Za-z0-9+/]{43}=$")


def files(work):
    out = {}
    for root, _, names in os.walk(work):
        for n in names:
            p = os.path.join(root, n)
            with open(p, "rb") as f:
                out[os.path.relpath(p, work)] = RECORD.sub(rb"\1SALT$HASH", f.read())
    return out


def replay(command, script, strings):
    with tempfile.TemporaryDirectory(prefix="douding-same-") as work:
        prepare(work, script, strings)
        env = dict(os.environ, HOME=work, DOUDING_DESKTOP=os.path.join(work, "Desktop"))
        env.pop("DOUDING_SITE", None)
        proc = subprocess.run(command + ["--script", script], cwd=work, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=300)
        return proc.returncode, proc.stdout, files(work)


def compare(native, node, script, strings):
    a = replay([native], script, strings)
    b = replay(["node", "--no-experimental-fetch", node], script, strings)
    name = os.path.basename(script)
    if a[0] != b[0]:
        return f"{name}: exit {a[0]} natively, {b[0]} in the web build"
    if a[1] != b[1]:
        x, y = a[1].decode("utf-8", "replace"), b[1].decode("utf-8", "replace")
        at = next((i for i, (p, q) in enumerate(zip(x, y)) if p != q), min(len(x), len(y)))
        return f"{name}: transcripts part at {at}:\n  native: {x[at-80:at+80]!r}\n  web:    {y[at-80:at+80]!r}"
    if a[2] != b[2]:
        diff = sorted(k for k in set(a[2]) | set(b[2]) if a[2].get(k) != b[2].get(k))
        return f"{name}: files differ: {diff}"
    return None


def main():
    native, node, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    if not os.path.exists(node):
        print(f"SKIP: no web build at {node} (cmake --workflow --preset web)")
        return 77
    strings = os.path.join(source, "strings")
    scripts = sorted(glob.glob(os.path.join(source, "tests", "walkthroughs", "*.script")))
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        problems = [p for p in pool.map(lambda s: compare(native, node, s, strings), scripts) if p]
    for p in problems:
        print("FAIL:", p)
    if problems:
        return 1
    print(f"ok: {len(scripts)} walkthroughs alike in both builds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
