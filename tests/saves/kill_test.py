#!/usr/bin/env python3
"""Kills the real game with SIGKILL at random moments while it saves in
script mode (an export, an import, then key 0 over and over), a bounded
number of times. After each kill the next run must start cleanly and log
in, and every file must hold its old or its new content: never a mix,
never empty, and no left-over of the game's own work in the game's folder.

Usage: kill_test.py [--emulator PROG]... DOUDING_BINARY [RUNS]
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from savelib import files_under, game_command

SAVES = ("type 3\ntype abc old\nkey none\ntype 1\nkey none\n"    # export
         "type 3\ntype abc old\nkey none\ntype 2\nkey none\n"    # import
         "type 1\ntype abc\ntype old\ntype 0\nkey none\n"
         + "key 0\n" * 20)
LOGIN = "type 1\ntype abc\ntype old\ntype 0\nkey none\n"
LOGGED_IN = "玩家数据读取成功"

# What each file may hold: its content before the run, or after it.
OLD_DESKTOP = {"password/password.bqz": b"new", "userdata/info.bqz": b"E0000", "notes.txt": b"mine"}
NEW_DESKTOP = {"password/password.bqz": b"old", "userdata/info.bqz": b"Q0000", "notes.txt": b"mine"}
OLD_ACCOUNT = {"password/password.bqz": b"old", "userdata/info.bqz": b"Q0000"}
NEW_ACCOUNT = dict(OLD_ACCOUNT, **{"notes.txt": b"mine"})


def lay(folder, files):
    for rel, data in files.items():
        os.makedirs(os.path.dirname(os.path.join(folder, rel)), exist_ok=True)
        with open(os.path.join(folder, rel), "wb") as f:
            f.write(data)


def tree(folder):
    out = {}
    for p in files_under(folder):
        with open(p, "rb") as f:
            out[os.path.relpath(p, folder).replace(os.sep, "/")] = f.read()
    return out


def run(command, home, script, kill_after=None):
    path = os.path.join(home, "..", "script.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write(script)
    env = dict(os.environ, DOUDING_HOME=home, DOUDING_DESKTOP=os.path.join(home, "..", "Desktop"))
    p = subprocess.Popen(command + ["--script", path], env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, start_new_session=True)
    if kill_after is not None:
        time.sleep(kill_after)
        try:
            os.killpg(p.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    try:
        out = p.communicate(timeout=30)[0].decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        sys.exit("the game on %r never ended: still running after 30 s" % script[:80])
    return p.returncode, out


def main():
    command, rest = game_command(sys.argv[1:])
    runs = int(rest[0]) if rest else 40
    rng = random.Random(20)
    failures = []
    with tempfile.TemporaryDirectory(prefix="douding-kill-") as top:
        home = os.path.join(top, "home")
        desktop = os.path.join(top, "Desktop")

        def fresh():
            for d in (home, desktop):
                shutil.rmtree(d, ignore_errors=True)
            lay(os.path.join(home, "user", "abc"), OLD_ACCOUNT)
            lay(os.path.join(desktop, "abc"), OLD_DESKTOP)

        # How long a whole run takes here: kills fall anywhere inside it.
        fresh()
        started = time.monotonic()
        status, out = run(command, home, SAVES)
        whole = time.monotonic() - started
        assert status == 0 and LOGGED_IN in out, out[-2000:]
        assert tree(os.path.join(home, "user", "abc")) == NEW_ACCOUNT
        killed = 0
        seen = {}
        for i in range(runs):
            fresh()
            status, _ = run(command, home, SAVES, kill_after=rng.uniform(0, whole))
            killed += status != 0
            status, out = run(command, home, LOGIN)
            problems = []
            if status != 0 or LOGGED_IN not in out:
                problems.append("no login (status %d)" % status)
            acct = tree(os.path.join(home, "user", "abc"))
            if acct not in (OLD_ACCOUNT, NEW_ACCOUNT):
                problems.append("account mixed: %r" % acct)
            back = tree(os.path.join(desktop, "abc"))
            if back not in (OLD_DESKTOP, NEW_DESKTOP):
                problems.append("desktop backup mixed: %r" % back)
            codes = tree(home)
            code = codes.get("userdata.txt")
            if code not in (None, b"Q0000"):
                problems.append("userdata.txt holds %r" % code)
            left = [p for p in codes if p.startswith("user/") and not p.startswith("user/abc/")
                    or ".tmp" in p]
            if left:
                problems.append("left-overs: %r" % left)
            outcome = (back == NEW_DESKTOP, acct == NEW_ACCOUNT, code is not None)
            seen[outcome] = seen.get(outcome, 0) + 1
            if problems:
                failures.append("run %d: %s" % (i, "; ".join(problems)))
        print("%d runs, %d cut off by the kill" % (runs, killed))
        # Where the kills fell: (backup new, account new, code saved).
        for outcome, n in sorted(seen.items()):
            print("  %r: %d" % (outcome, n))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
