#!/usr/bin/env python3
"""Watching a game while it is played: a player records a session into a
file in one tmux server, `douding --watch FILE` follows it in another that
was started before the file existed. After each key sent to the player,
the watcher's grid (the game's 88 x 31 cells, colours included) becomes the
player's. A watcher that joins after level 1 was entered (`--home DIR
--watch`: the session being recorded in DIR/recordings) shows level 1's
current screen at once, Q ends it and the player plays on. When the player
quits, the first watcher says the session ended, and Q ends it too.

Usage: watch_test.py DOUDING_BINARY SOURCE_DIR
"""
import os
import re
import shutil
import sys
import tempfile

import level1_test
from tmuxlib import SHOW_EXIT, START_MENU, Session, login_steps

ROWS = 31
WAITING = "douding --watch: waiting for"
ENDED = "the session ended"


def grid(screen):
    """The game's rows, colours included; a colour change after a row's
    last character shows nothing and is dropped."""
    return "\n".join(re.sub(r"(\x1b\[[0-9;]*m)+$", "", row) for row in screen.split("\n")[:ROWS])


def same_screen(player, watcher, after):
    """Waits until the watcher's grid is the player's (the player's screen
    read again each time: it may still be moving)."""
    last = {}

    def same(s):
        last["p"] = grid(player.screen(escapes=True))
        last["w"] = grid(s)
        return last["p"] == last["w"]

    try:
        watcher.wait_for(lambda s: same(watcher.screen(escapes=True)), "the watcher to show the screen after " + after,
                         timeout=15)
    except AssertionError:
        raise AssertionError("after %s the watcher never showed the player's screen\nplayer:\n%s\nwatcher:\n%s" %
                             (after, last.get("p"), last.get("w")))


def wrapper(work, name, command):
    path = os.path.join(work, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\nexec %s\n" % command)
    os.chmod(path, 0o755)
    return path


def main():
    binary, source = os.path.abspath(sys.argv[1]), sys.argv[2]
    work = tempfile.mkdtemp(prefix="douding-watch-")
    rec_dir = os.path.join(work, "recordings")
    os.makedirs(rec_dir)
    rec = os.path.join(rec_dir, "2099-01-01_00-00-00.ddrec")
    sessions = []
    try:
        early = Session(wrapper(work, "early.sh", "%s --watch %s" % (binary, rec)), source, after=SHOW_EXIT,
                        name="watch-early")
        sessions.append(early)
        early.wait_for(lambda s: WAITING in s, "the watcher waiting for the file")
        assert not os.path.exists(rec)
        player = Session(wrapper(work, "player.sh", "%s --record %s" % (binary, rec)), source, after=SHOW_EXIT,
                         name="watch-player")
        sessions.append(player)
        player.wait_for(lambda s: START_MENU in s, "the start menu")
        same_screen(player, early, "the start")
        for prompt, line in login_steps("tester", "secret"):
            player.wait_for(lambda s: prompt in s, repr(prompt))
            player.keys("-l", line)
            player.keys("Enter")
            same_screen(player, early, "typing %r" % line)
        player.wait_for(lambda s: "按任意键开始游戏" in s, "the login's key line")
        player.keys("x")
        player.wait_for(lambda s: level1_test.MAIN_MENU in s, "the main menu")
        same_screen(player, early, "the key after the login")
        player.keys("1")
        player.wait_for(lambda s: level1_test.SELECT in s, "the chapter-1 list")
        same_screen(player, early, "1 (chapter 1)")
        player.keys("4")
        player.wait_for(lambda s: level1_test.RATING in s, "the briefing")
        player.wait_for(lambda s: level1_test.RATING not in s, "the opening story", timeout=8)
        player.keys("C-z")
        player.wait_for(lambda s: level1_test.HINT_START in s, "level 1's first screen")
        same_screen(player, early, "Ctrl+Z (level 1)")

        # Joining late: the session being recorded in the folder, at once.
        late = Session(wrapper(work, "late.sh", "%s --home %s --watch" % (binary, work)), source, after=SHOW_EXIT,
                       name="watch-late")
        sessions.append(late)
        same_screen(player, late, "joining late")
        player.input_drained()
        for k in "SSSD":
            before = player.screen()
            player.keys(k)
            player.wait_for(lambda s: s != before, "the move " + k)
            same_screen(player, early, "the move " + k)
            same_screen(player, late, "the move %s (late watcher)" % k)
        late.keys("q")
        s = late.after_exit()
        assert "[exit 0]" in s, s
        before = player.screen()
        player.keys("D")
        player.wait_for(lambda s: s != before, "the player's move after a watcher left")
        same_screen(player, early, "the move D")

        # The player quits: the watcher says so in one line, Q leaves.
        player.keys("C-c")
        player.after_exit()
        early.wait_for(lambda s: ENDED in s, "the watcher's end line")
        assert sum(ENDED in line for line in early.screen().split("\n")) == 1, early.screen()
        early.keys("q")
        s = early.after_exit()
        assert "[exit 0]" in s, s
        assert sorted(os.listdir(rec_dir)) == [os.path.basename(rec)], os.listdir(rec_dir)
        print("ok")
        return 0
    finally:
        for s in sessions:
            s.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
