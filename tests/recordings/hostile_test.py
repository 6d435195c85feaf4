#!/usr/bin/env python3
"""Recordings from a stranger: each row of the table is a real session made
hostile, replayed with --transcript, with --check and live on a terminal.
No byte the recording plants may reach stdout or stderr as a command to
the terminal, the replay stays within time and memory bounds (generous:
ten times the goal, measured here, never a timed assert of the game's
speed) and ends with the status the row says.

Usage: hostile_test.py DOUDING_BINARY SOURCE_DIR
"""
import fcntl
import os
import pty
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ddrec  # noqa: E402

# What a crafted file tries to make the terminal do: set the title, write
# the clipboard (OSC 52), clear the screen, answer a query (DCS).
PLANT = b"\x1b]0;PWNED\x07\x1b]52;c;UFdORUQ=\x07\x1b[2J\x1bP1$qm\x1b\\\x9b31m"
INT64_MAX = (1 << 63) - 1
MIB = 1 << 20
# Goals: a replay's memory at most 64 MiB above the game's own; its time
# a second, and a tenth of a second a megabyte of the file (a sanitizer
# build on a loaded machine included). The bounds are ten times those.
MEMORY_BOUND_KIB = 10 * 64 * 1024
TIME_BOUND_S = 10


def time_bound(size):
    return TIME_BOUND_S + size / MIB

ACCOUNT = ("tester", "secret", "Q0000")


def fail(why):
    sys.exit("FAIL: " + why)


def play(binary, strings, script, env_extra=None):
    """Records `script` in a fresh folder; the recording's bytes."""
    with tempfile.TemporaryDirectory(prefix="douding-hostile-") as work:
        shutil.copytree(strings, os.path.join(work, "strings"))
        name, password, code = ACCOUNT
        for sub, leaf, text in (("password", "password.bqz", password), ("userdata", "info.bqz", code)):
            os.makedirs(os.path.join(work, "user", name, sub))
            with open(os.path.join(work, "user", name, sub, leaf), "w") as f:
                f.write(text)
        with open(os.path.join(work, "s.script"), "w", encoding="utf-8") as f:
            f.write(script)
        env = dict(os.environ, HOME=work, DOUDING_DESKTOP="Desktop", **(env_extra or {}))
        env.pop("DOUDING_HOME", None)
        env.pop("DOUDING_SITE", None)
        p = subprocess.run([binary, "--script", "s.script", "--record", "r.ddrec"], cwd=work, env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        if p.returncode not in (0, 3):
            fail("recording the base session: status %d: %s" % (p.returncode, p.stderr))
        with open(os.path.join(work, "r.ddrec"), "rb") as f:
            return f.read()


def high_water(pid, seen):
    """The process's peak memory so far (KiB), or `seen` once it is gone.
    Read from the process itself: a fork's rusage would count this
    harness's own memory from before the exec."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return max(seen, int(line.split()[1]))
    except OSError:
        pass
    return seen


def run_timed(cmd, cwd, live):
    """(status, stdout, stderr, seconds, peak KiB); live runs on a pty of
    its own (both streams on it, given as stdout)."""
    start = time.monotonic()
    env = dict(os.environ)
    env.pop("DOUDING_HOME", None)
    if not live:
        with open(os.path.join(cwd, "..", "out"), "wb") as o, open(os.path.join(cwd, "..", "err"), "wb") as e:
            p = subprocess.Popen(cmd, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=o, stderr=e)
            peak = 0
            while True:
                peak = high_water(p.pid, peak)
                pid, raw = os.waitpid(p.pid, os.WNOHANG)
                if pid:
                    break
                time.sleep(0.005)
            p.returncode = os.waitstatus_to_exitcode(raw)
        with open(os.path.join(cwd, "..", "out"), "rb") as o, open(os.path.join(cwd, "..", "err"), "rb") as e:
            out, err = o.read(), e.read()
        return p.returncode, out, err, time.monotonic() - start, peak
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 120, 0, 0))
    env["TERM"] = "xterm-256color"
    p = subprocess.Popen(cmd, cwd=cwd, env=env, stdin=slave, stdout=slave, stderr=slave, start_new_session=True)
    os.close(slave)
    out = bytearray()
    peak = 0
    # At top speed: nothing waits for the recording's own pace.
    os.write(master, b"++++")
    while True:
        peak = high_water(p.pid, peak)
        r, _, _ = select.select([master], [], [], 0.01)
        if r:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                break
            out += chunk
        elif p.poll() is not None:
            break
        if time.monotonic() - start > TIME_BOUND_S * 20:
            p.kill()
            break
    p.wait()
    os.close(master)
    return p.returncode, bytes(out), b"", time.monotonic() - start, peak


def replace(events, pick, change):
    """The events with the first one `pick` accepts changed."""
    for i, e in enumerate(events):
        if pick(e):
            return events[:i] + [change(e)] + events[i + 1:]
    fail("no event to change")


def main():
    binary, source = sys.argv[1], sys.argv[2]
    strings = os.path.join(source, "strings")
    notices = play(binary, strings, "type 1\ntype tester\ntype secret\ntype 0\nkey none\nkey Ctrl+Z\nkey D\nkey Q\n")
    # Two accounts registered at the cheapest cost the game takes.
    register = play(binary, strings, "type 2\ntype 张三\ntype 豆丁的口令\nkey none\ntype 2\ntype 李四\ntype 口令\n"
                    "key none\ntype 1\ntype 张三\ntype 豆丁的口令\ntype 0\nkey none\nkey 0\n",
                    {"DOUDING_PBKDF2_ITERATIONS": "1000"})
    # The notices opened again and again: each time the recording gives
    # the page's whole content for a few bytes.
    reopened = play(binary, strings, "type 1\ntype tester\ntype secret\ntype 0\nkey none\n" + "key Ctrl+Z\nkey Q\n" * 40)
    nh, nev, _ = ddrec.decode(notices)
    oh, oev, _ = ddrec.decode(reopened)
    rh, rev, _ = ddrec.decode(register)
    if sum(1 for t, f in rev if t == ddrec.SETTING and f[0] == b"1000") < 2:
        fail("the base session registers no two accounts")

    def is_notice(e):
        return e[0] == ddrec.FILE and e[1][0] == ddrec.READ and e[1][2] == 1 and b"\xb0\xe6" in e[1][3]

    def with_content(content, events=None):
        return replace(events or nev, is_notice, lambda e: (e[0], [e[1][0], e[1][1], 1, content]))

    def clocks(events):
        out, flip = [], 1
        for tag, f in events:
            if tag in (ddrec.STEADY, ddrec.WALL):
                f = [flip * INT64_MAX]
                flip = -flip
            out.append((tag, f))
        return out

    def flood():
        # Fifteen million window events in blocks of a million: 45 MB, cut.
        one = ddrec.block(ddrec.event_bytes(ddrec.WINDOW, [100, 30]) * (1000 * 1000))
        return ddrec.encode(nh, []) + one * 15

    # name, the file's bytes, the status per mode (transcript, check, live);
    # None: 0 or 1, as long as it ends. The screens of a changed file
    # differ (1); a cut file is no fault (0).
    rows = [
        ("escapes in the header", lambda: ddrec.encode(dict(nh, program=b"v1\x1b]0;PWNED\x07", game=PLANT), nev),
         (0, 0, 0)),
        ("escapes in the stop message", lambda: ddrec.encode(nh, [(ddrec.STOP, [3, PLANT]), (ddrec.END, [3])]),
         (3, 0, 0)),
        ("escapes in a file's content", lambda: ddrec.encode(nh, with_content(b"\xb0\xe6" + PLANT * 40)), (1, 1, 1)),
        ("escapes in a typed line",
         lambda: ddrec.encode(nh, replace(nev, lambda e: e[0] == ddrec.LINE,
                                          lambda e: (e[0], [e[1][0], b"te" + PLANT]))), (1, 1, 1)),
        # Each registration at the highest cost the game takes (seconds of
        # hashing each, were a replay to do it).
        ("the password hash amplifier",
         lambda: ddrec.encode(rh, [(t, [b"50000000"]) if t == ddrec.SETTING and f[0] == b"1000" else (t, f)
                                   for t, f in rev]), (0, 0, 0)),
        ("clocks at the ends of their range",
         lambda: ddrec.encode(dict(nh, wall=INT64_MAX - 5, steady=-INT64_MAX), clocks(nev)), None),
        ("an event flood (a cut file)", flood, (0, 0, 0)),
        ("a large page read again and again",
         lambda: ddrec.encode(oh, with_content(b"\xb0\xe6" + b"x" * (MIB - 64), oev)), (1, 1, 1),
         b"reads its files again"),
        ("a file larger than the game reads",
         lambda: ddrec.encode(nh, with_content(b"\xb0\xe6" + b"x" * (2 * MIB - 64))), (1, 1, 1)),
    ]
    base = None
    with tempfile.TemporaryDirectory(prefix="douding-hostile-replay-") as top:
        empty = os.path.join(top, "empty")
        os.mkdir(empty)
        for row in rows:
            name, make, want = row[:3]
            says = row[3] if len(row) > 3 else None
            path = os.path.join(top, "h.ddrec")
            with open(path, "wb") as f:
                f.write(make())
            bound = time_bound(os.path.getsize(path))
            for mode, flag in enumerate(("--transcript", "--check", None)):
                cmd = [binary, "--replay", path] + ([flag] if flag else [])
                status, out, err, secs, kib = run_timed(cmd, empty, flag is None)
                where = "%s, %s" % (name, flag or "live")
                if base is None:
                    base = kib
                if os.listdir(empty):
                    fail("%s: the replay left files: %s" % (where, os.listdir(empty)))
                if flag:
                    for stream, text in (("stdout", out), ("stderr", err)):
                        for bad in (b"\x1b", b"\x07", b"\xc2\x9b"):
                            if bad in text:
                                fail("%s: %r reached %s raw: %r" % (where, bad, stream, text[:300]))
                else:
                    # The terminal console draws with CSI sequences of its
                    # own, never with OSC, DCS or a bell.
                    for bad in (b"\x1b]", b"\x1bP", b"\x07", b"PWNED\x07", b"\xc2\x9b"):
                        if bad in out:
                            fail("%s: %r reached the terminal" % (where, bad))
                if secs > bound:
                    fail("%s: took %.1f s (bound %.0f s)" % (where, secs, bound))
                if kib - base > MEMORY_BOUND_KIB:
                    fail("%s: peak memory %d KiB, %d above the smallest replay" % (where, kib, kib - base))
                # --check stops at the first screen that differs; the
                # transcript goes on to the bound.
                if says and flag == "--transcript" and says not in err + out:
                    fail("%s: does not say %r: %r" % (where, says, (out + err)[-300:]))
                allowed = (0, 1) if want is None else (want[mode],)
                if status not in allowed:
                    fail("%s: status %d, not %s\n%s%s" % (where, status, allowed, out[-400:], err[-400:]))
                print("ok  %-36s %-12s status %d  %5.2f s  %7d KiB" % (name, flag or "live", status, secs, kib))


if __name__ == "__main__":
    main()
