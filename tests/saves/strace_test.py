#!/usr/bin/env python3
"""A key-0 save, watched with strace: the temporary file is flushed (fsync)
before it is renamed over userdata.txt, and the folder is flushed after
the rename, so a power cut leaves the old code or the new one.

Usage: strace_test.py STRACE DOUDING_BINARY
"""
import os
import re
import subprocess
import sys
import tempfile

SCRIPT = "type 1\ntype abc\ntype old\ntype 0\nkey none\nkey 0\n"


def main():
    strace, binary = sys.argv[1], os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory(prefix="douding-strace-") as home:
        for rel, data in (("user/abc/password/password.bqz", "old"), ("user/abc/userdata/info.bqz", "Q0000")):
            os.makedirs(os.path.dirname(os.path.join(home, rel)), exist_ok=True)
            with open(os.path.join(home, rel), "w") as f:
                f.write(data)
        with open(os.path.join(home, "s.txt"), "w") as f:
            f.write(SCRIPT)
        trace = os.path.join(home, "..", os.path.basename(home) + ".trace")
        # LeakSanitizer cannot run under ptrace: a sanitized build is traced
        # without it.
        env = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
        subprocess.run([strace, "-f", "-qq", "-o", trace, "-e", "trace=openat,open,fsync,fdatasync,close,rename,renameat,renameat2",
                        binary, "--script", "s.txt"], cwd=home, env=env, stdout=subprocess.DEVNULL, check=True, timeout=40)
        with open(trace) as f:
            lines = [re.sub(r"^\d+\s+", "", l.strip()) for l in f]
        os.remove(trace)
        with open(os.path.join(home, "userdata.txt")) as f:
            assert f.read() == "Q0000"
    # Follow what each descriptor names, then find the save's steps.
    names, events = {}, []
    for l in lines:
        m = re.match(r'open(?:at)?\((?:AT_FDCWD, )?"([^"]*)", ([^)]*)\)\s*= (\d+)', l)
        if m:
            names[m.group(3)] = (m.group(1), "O_DIRECTORY" in m.group(2))
            continue
        m = re.match(r"f(?:data)?sync\((\d+)\)\s*= 0", l)
        if m:
            events.append(("sync",) + names.get(m.group(1), ("?", False)))
            continue
        m = re.match(r'rename(?:at2?)?\((?:AT_FDCWD, )?"([^"]*)", (?:AT_FDCWD, )?"([^"]*)"', l)
        if m:
            events.append(("rename", m.group(1), m.group(2)))
    print("\n".join(l for l in lines if "userdata" in l or "sync" in l or 'O_DIRECTORY) = ' in l and '"."' in l))
    at = [i for i, e in enumerate(events) if e[0] == "rename" and e[2] == "userdata.txt"]
    if len(at) != 1:
        print("want one rename onto userdata.txt, saw %r" % events)
        return 1
    tmp = events[at[0]][1]
    ok = True
    if ("sync", tmp, False) not in events[:at[0]]:
        print("%s is not flushed before its rename" % tmp)
        ok = False
    if ("sync", ".", True) not in events[at[0] + 1:]:
        print("the folder is not flushed after the rename")
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
