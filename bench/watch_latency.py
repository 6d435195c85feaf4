#!/usr/bin/env python3
"""Watcher latency in a real terminal: `douding --watch FILE` runs in tmux
while this script plays the game's part, appending a recorded session
(tests/fixtures/recordings/tmux_level1_shop.ddrec) to FILE block by block,
as the player's game hands each block to the system. For each block
holding an input of the player's after which the watcher's screen changes
(blocks of sleeps alone play at the session's own pace), the time from the write to the changed
pane (read with capture-pane every few ms, which adds its own few ms) is
one figure; prints their median, 95th percentile and count.

Usage: watch_latency.py DOUDING_BINARY SOURCE_DIR
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


# Each tag's fields: u (varint), s (zigzag varint), t (string), c (4 bytes).
FIELDS = {1: "ut", 2: "u", 3: "u", 4: "u", 5: "ut", 6: "uu", 7: "u", 8: "s", 9: "s", 10: "u", 11: "u", 12: "ut",
          13: "uu", 14: "u", 15: "uu", 16: "c", 17: "ut", 18: "uust", 19: "t", 20: "u", 21: "t", 22: "uu"}
INPUTS = {1, 5, 6}


def has_input(payload):
    p = 0

    def u():
        nonlocal p
        n, shift = 0, 0
        while True:
            b = payload[p]
            p += 1
            n |= (b & 0x7f) << shift
            shift += 7
            if not b & 0x80:
                return n
    while p < len(payload):
        tag = payload[p]
        p += 1
        if tag in INPUTS:
            return True
        for f in FIELDS[tag]:
            if f == "c":
                p += 4
            elif f == "t":
                n = u()
                p += n
            else:
                u()
    return False


def blocks(data):
    """The magic with the header block, then each block's bytes."""
    out, p, first = [], 8, True
    while p < len(data):
        n, shift, q = 0, 0, p
        while True:
            b = data[q]
            q += 1
            n |= (b & 0x7f) << shift
            shift += 7
            if not b & 0x80:
                break
        end = q + n + 4
        out.append((data[:end] if first else data[p:end], not first and has_input(data[q:q + n])))
        first = False
        p = end
    return out


def main():
    binary, source = os.path.abspath(sys.argv[1]), sys.argv[2]
    with open(os.path.join(source, "tests", "fixtures", "recordings", "tmux_level1_shop.ddrec"), "rb") as f:
        parts = blocks(f.read())
    work = tempfile.mkdtemp(prefix="douding-latency-")
    rec = os.path.join(work, "s.ddrec")
    sock = "douding-latency-%d" % os.getpid()
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    env.pop("TMUX", None)

    def pane():
        return subprocess.run(["tmux", "-L", sock, "capture-pane", "-t", "t", "-p"], stdout=subprocess.PIPE).stdout

    subprocess.run(["tmux", "-L", sock, "-f", "/dev/null", "new-session", "-d", "-s", "t", "-x", "100", "-y", "40",
                    "%s --watch %s; sleep 30" % (binary, rec)], check=True, env=env)
    figures = []
    try:
        time.sleep(0.5)
        with open(rec, "ab", buffering=0) as out:
            for part, player in parts:
                # Settled first: the watcher shows what it had.
                before, still = pane(), time.time()
                while time.time() - still < 0.3:
                    now = pane()
                    if now != before:
                        before, still = now, time.time()
                    time.sleep(0.01)
                t0 = time.time()
                out.write(part)
                while player and time.time() - t0 < 1.0:
                    if pane() != before:
                        figures.append((time.time() - t0) * 1000)
                        break
                    time.sleep(0.002)
    finally:
        subprocess.run(["tmux", "-L", sock, "kill-server"], stderr=subprocess.DEVNULL)
    figures.sort()
    p95 = figures[min(len(figures) - 1, int(round(0.95 * (len(figures) - 1))))]
    print("write -> frame: median %.1f ms, p95 %.1f ms, max %.1f ms over %d player inputs that changed the screen" %
          (statistics.median(figures), p95, figures[-1], len(figures)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
