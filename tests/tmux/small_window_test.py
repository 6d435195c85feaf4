#!/usr/bin/env python3
"""A new player's terminal: 80 x 24 is too small, so the game says which
size it needs and waits, dropping keys; after the resize it starts. The
typed name is in the terminal's default colour, not the prompt's blue, and
Ctrl+C at the password prompt ends the run with the shell's prompt on a
line of its own. The window shrinks once more at the start menu and
grows back. The session's recording, replayed in a window large enough,
shows the message while the player's window was small during the game
(the start's own wait comes before the session begins), then goes on.

Usage: small_window_test.py DOUDING_BINARY SOURCE_DIR
"""
import os
import re
import sys
import time

from tmuxlib import SHOW_EXIT, START_MENU, Session, run

PASSWORD = '请输入账号对应的密码:'


def play(game):
    game.wait_for(lambda s: "88x31" in s and "80x24" in s, "the size message")
    game.keys("-l", "2")  # would open the registration
    game.keys("Enter")
    game.input_drained()
    game.resize(100, 40)
    game.wait_for(lambda s: START_MENU in s, "the start menu after the resize")
    time.sleep(0.3)
    s = game.screen()
    assert "88x31" not in s and "用户名" not in s, s
    game.resize(80, 24)
    game.wait_for(lambda s: "88x31" in s and "80x24" in s, "the size message at the start menu")
    time.sleep(0.5)
    game.resize(100, 40)
    game.wait_for(lambda s: START_MENU in s and "88x31" not in s, "the start menu drawn again")

    game.keys("1")
    game.keys("Enter")
    game.wait_for(lambda s: "请输入用户名" in s, "the name prompt")
    game.keys("-l", "tester")
    s = game.wait_for(lambda s: "tester" in s, "the typed name")
    coloured = game.screen(escapes=True)
    # tmux writes the pane's default colour as 39 (or a full reset).
    assert re.search(r"请输入用户名: \x1b\[(?:39|0)?m(?:\x1b\[[0-9;]*m)*tester", coloured), repr(coloured)

    game.keys("Enter")
    game.wait_for(lambda s: PASSWORD in s, "the password prompt")
    game.keys("-l", "sec")
    game.keys("C-c")
    s = game.after_exit()
    line = next(l for l in s.splitlines() if PASSWORD in l)
    assert "[exit" not in line, s
    assert "[exit 130]" in s, s

    names = os.listdir(game.path("recordings"))
    assert len(names) == 1, names
    wrapper = os.path.join(game.work, "replay.sh")
    with open(wrapper, "w") as f:
        f.write("#!/bin/sh\nexec %s --replay %s\n" % (os.path.abspath(sys.argv[1]), game.path("recordings/" + names[0])))
    os.chmod(wrapper, 0o755)
    live = Session(wrapper, sys.argv[2], after=SHOW_EXIT, name="replay")
    try:
        # The player answered the start menu after the window grew back: the
        # message stands for the whole wait.
        live.wait_for(lambda s: "88x31" in s and "80x24" in s, "the size message in the replay")
        live.wait_for(lambda s: "tester" in s and "88x31" not in s, "the replayed login after it")
        live.wait_for(lambda s: "[exit 0]" in s, "the end of the replay", timeout=30)
    finally:
        live.close()


if __name__ == "__main__":
    sys.exit(run(play, after=SHOW_EXIT, size=(80, 24)))
