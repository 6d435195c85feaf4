#!/usr/bin/env python3
"""The game finds its own folder: started from an empty home with only
XDG_DATA_HOME set, it runs in $XDG_DATA_HOME/douding (the account made there
logs in), copies the shipped notice pages there (Ctrl+Z shows them) and
leaves the folder it was started from untouched.

Usage: home_test.py DOUDING_BINARY SOURCE_DIR
"""
import os
import sys

from tmuxlib import SHOW_EXIT, run

MAIN_MENU = '第一章节:矩阵探秘(冒险中)'
NOTICE = '感谢每一位闯进矩阵的豆丁!'


def play(game):
    game.login()
    game.wait_for(lambda s: MAIN_MENU in s, "the main menu")
    game.keys("C-z")
    game.wait_for(lambda s: NOTICE in s, "the first notice page")
    for page in ("notice1.bqz", "notice2.bqz"):
        with open(os.path.join(sys.argv[2], "strings", page), "rb") as f:
            shipped = f.read()
        with open(game.path("strings/" + page), "rb") as f:
            assert f.read() == shipped, page
    game.keys("C-c")
    s = game.after_exit()
    assert "[exit 130]" in s, s
    started_in = os.path.join(game.work, "home")
    assert os.listdir(started_in) == [], os.listdir(started_in)


if __name__ == "__main__":
    sys.exit(run(play, after=SHOW_EXIT, xdg=True))
