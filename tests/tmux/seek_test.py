#!/usr/bin/env python3
"""Finding one's way around a recording: in `douding --replay FILE` in a
terminal, each key sequence of the table lands on an input, paused, and the
game's grid is then the screen the transcript shows at that input (what
the game had drawn when it waited for it); the status line below the grid
names the input. `--from N` starts there, and `--index` lists the markers
with their times and input numbers.

Usage: seek_test.py DOUDING_BINARY SOURCE_DIR
"""
import os
import re
import subprocess
import sys
import tempfile
import unicodedata

from tmuxlib import SHOW_EXIT, Session

ROWS, COLS = 31, 88
FIXTURE = "tmux_level1_shop"
INPUTS = 38
# The fixture's markers: input number, name.
MARKERS = [(8, "level 1"), (35, "cleared level 1"), (37, "shop")]

# (keys sent, where the replay must stop). Each begins with a jump to an
# input: the replay plays on by itself until the first key.
CASES = [
    (["g", "2", "0", "Enter"], 20),
    (["g", "2", "0", "Enter", "."], 21),
    (["g", "2", "0", "Enter", ".", ".", "."], 23),
    (["g", "2", "0", "Enter", ","], 19),
    (["g", "2", "0", "Enter", ",", ",", "."], 19),
    (["Home"], 1),
    (["Home", ","], 1),
    (["Home", "]"], 8),
    (["Home", "]", "]"], 35),
    (["Home", "]", "]", "]"], 37),
    (["Home", "]", "]", "]", "]"], INPUTS),
    (["g", "3", "0", "Enter", "["], 8),
    (["g", "3", "6", "Enter", "["], 35),
    (["g", "3", "5", "Enter", "["], 8),
    (["g", "8", "Enter", "["], 1),
    (["End"], INPUTS),
    (["End", ","], INPUTS - 1),
    (["End", "Home"], 1),
    (["g", "9", "9", "9", "Enter"], INPUTS),
    (["g", "1", "2", "BSpace", "Enter"], 1),
    # Last: a terminal's Esc followed at once by a key reads as Alt+key.
    (["g", "5", "Enter", "g", "1", "2", "Escape"], 5),
]


def width(ch):
    return 2 if unicodedata.east_asian_width(ch) in "WF" else 1


def screens(transcript):
    """The screen (rows of text) the transcript shows at each input, in
    order: what was written since the last clear before it, as rows of
    the 88-column grid."""
    out, shown = [], ""
    for token in re.split(r"(\[\[[^\]]*\]\])", transcript):
        if not token.startswith("[["):
            shown += token
            continue
        m = token[2:-2]
        if m == "cls":
            shown = ""
        elif m.startswith("pause ") or m.startswith("typed "):
            out.append(rows(shown))
            if m.startswith("typed ") and m != "typed (hidden)":
                shown += m[len("typed "):]
    return out


def rows(text):
    grid = []
    for line in text.split("\n"):
        row, w = "", 0
        for ch in line:
            if w + width(ch) > COLS:
                grid.append(row)
                row, w = "", 0
            row += ch
            w += width(ch)
        grid.append(row)
    grid = [r.rstrip() for r in grid[:ROWS]]
    return grid + [""] * (ROWS - len(grid))


def pane_grid(screen):
    lines = screen.split("\n")
    grid = [r.rstrip() for r in lines[:ROWS]]
    return grid + [""] * (ROWS - len(grid)), (lines[ROWS] if len(lines) > ROWS else "")


def main():
    binary, source = os.path.abspath(sys.argv[1]), sys.argv[2]
    recording = os.path.abspath(os.path.join(source, "tests", "fixtures", "recordings", FIXTURE + ".ddrec"))
    env = dict(os.environ)
    env.pop("DOUDING_HOME", None)
    with tempfile.TemporaryDirectory(prefix="douding-seek-") as empty:
        t = subprocess.run([binary, "--replay", recording, "--transcript"], cwd=empty, env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        index = subprocess.run([binary, "--replay", recording, "--index"], cwd=empty, env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        assert os.listdir(empty) == []
    at = screens(t.stdout.decode("utf-8"))
    assert len(at) == INPUTS, len(at)

    # --index: one line a marker, in order, with its input.
    lines = index.stdout.decode("utf-8").splitlines()
    assert index.returncode == 0, index
    assert lines[0].endswith(": %d inputs, 00:24" % INPUTS), lines[0]
    got = [(int(m.group(2)), m.group(3)) for m in
           (re.match(r"\s*(\d\d:\d\d)\s+input (\d+)\s+(.*)$", line) for line in lines[1:]) if m]
    assert got == MARKERS, lines

    def replay(flags, name):
        script = os.path.join(tempfile.mkdtemp(prefix="douding-seek-"), "replay.sh")
        with open(script, "w") as f:
            f.write("#!/bin/sh\nexec %s --replay %s %s\n" % (binary, recording, flags))
        os.chmod(script, 0o755)
        return Session(script, source, after=SHOW_EXIT, name=name)

    def lands(game, want, what):
        last = {}

        def there(s):
            grid, status = pane_grid(s)
            last["grid"], last["status"] = grid, status
            return status.startswith("||") and (" input %d/%d " % (want, INPUTS)) in status and grid == at[want - 1]

        try:
            game.wait_for(there, what, timeout=20)
        except AssertionError:
            raise AssertionError("%s: never paused at input %d with its screen\nstatus: %s\nscreen:\n%s\nwanted:\n%s" %
                                 (what, want, last.get("status"), "\n".join(last.get("grid", [])),
                                  "\n".join(at[want - 1])))

    failures = []
    game = replay("", "seek")
    try:
        for keys, want in CASES:
            for k in keys:
                game.keys(k)
            try:
                lands(game, want, " ".join(keys))
            except AssertionError as e:
                failures.append(str(e))
        game.keys("q")
        s = game.after_exit()
        assert "[exit 0]" in s, s
    finally:
        game.close()

    # --from: paused at that input at once.
    for flags, want in (("--from 12", 12), ("--from 1", 1), ("--from 500", INPUTS)):
        game = replay(flags, "from")
        try:
            lands(game, want, flags)
        except AssertionError as e:
            failures.append(str(e))
        finally:
            game.close()
    if failures:
        print("FAIL\n" + "\n\n".join(failures))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
