#!/usr/bin/env python3
"""`douding --replay FILE --asciicast OUT.cast` writes a cast that asciinema
itself plays: played in an 88 x 31 tmux pane, its last screen (text and
colours' places) is the transcript's last screen, for each recorded session
of tests/fixtures/recordings. The export writes nothing else and the cast's
header says 88 x 31 and version 2.

Usage: asciicast_test.py DOUDING_BINARY SOURCE_DIR
"""
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

from seek_test import rows

ASCIINEMA = shutil.which("asciinema")


def last_screen(transcript):
    text = transcript.rsplit("[[cls]]", 1)[-1]
    typed = lambda m: "" if m.group(1) in ("(hidden)",) else m.group(1)
    text = re.sub(r"\[\[typed ([^\]]*)\]\]", typed, text)
    return rows(re.sub(r"\[\[[^\]]*\]\]", "", text))


def main():
    binary, source = os.path.abspath(sys.argv[1]), sys.argv[2]
    if not ASCIINEMA:
        print("FAIL: asciinema is not installed (Debian package asciinema)")
        return 1
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    env.pop("DOUDING_HOME", None)
    env.pop("TMUX", None)
    failures = []
    for recording in sorted(glob.glob(os.path.join(source, "tests", "fixtures", "recordings", "*.ddrec"))):
        name = os.path.basename(recording)
        work = tempfile.mkdtemp(prefix="douding-cast-")
        sock = "douding-cast-%d-%s" % (os.getpid(), name.split(".")[0])
        try:
            empty = os.path.join(work, "empty")
            os.makedirs(empty)
            cast = os.path.join(work, "out.cast")
            p = subprocess.run([binary, "--replay", os.path.abspath(recording), "--asciicast", cast], cwd=empty,
                               env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
            assert p.returncode == 0, (name, p)
            assert os.listdir(empty) == [], os.listdir(empty)
            t = subprocess.run([binary, "--replay", os.path.abspath(recording), "--transcript"], cwd=empty, env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
            want = last_screen(t.stdout.decode("utf-8"))
            with open(cast, encoding="utf-8") as f:
                header = json.loads(f.readline())
                times = [json.loads(line)[0] for line in f]
            assert header["version"] == 2 and header["width"] == 88 and header["height"] == 31, header
            assert times == sorted(times), name
            # asciinema plays it (long pauses cut short) in a terminal of the
            # game's size, then says so through tmux.
            script = "%s play -i 0.02 -s 20 %s; tmux -L %s wait-for -S played; sleep 60" % (ASCIINEMA, cast, sock)
            subprocess.run(["tmux", "-L", sock, "-f", "/dev/null", "new-session", "-d", "-s", "t", "-x", "88", "-y",
                            "31", "bash", "--norc", "-c", script], check=True, env=env)
            subprocess.run(["tmux", "-L", sock, "wait-for", "played"], check=True, timeout=300)
            shown = subprocess.run(["tmux", "-L", sock, "capture-pane", "-t", "t", "-p"], check=True,
                                   stdout=subprocess.PIPE).stdout.decode("utf-8")
            got = [r.rstrip() for r in shown.split("\n")[:31]]
            got += [""] * (31 - len(got))
            if got != want:
                failures.append("%s: the cast's last screen is not the transcript's\ncast:\n%s\ntranscript:\n%s" %
                                (name, "\n".join(got), "\n".join(want)))
        finally:
            subprocess.run(["tmux", "-L", sock, "kill-server"], stderr=subprocess.DEVNULL)
            shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("FAIL\n" + "\n\n".join(failures))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
