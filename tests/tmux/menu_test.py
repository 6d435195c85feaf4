#!/usr/bin/env python3
"""The real binary in a real terminal: tmux runs it, send-keys types,
capture-pane reads the screen.

Usage: menu_test.py DOUDING_BINARY SOURCE_DIR
"""
import os
import re
import sys
import time

from tmuxlib import SHOW_EXIT, run

MAIN_MENU = ['第一章节:矩阵探秘(冒险中)', '成就列表:按下数字9查看']
SAVED = './file/userdata.txt修改已生效:'


def play(game):
    game.login()
    s = game.wait_for(lambda s: all(m in s for m in MAIN_MENU), "the main menu")

    game.keys("0")
    s = game.wait_for(lambda s: SAVED in s, "the save line")
    code_path = game.path("userdata.txt")
    end = time.time() + 5
    while not os.path.exists(code_path) and time.time() < end:
        time.sleep(0.05)
    with open(code_path, "rb") as f:
        code = f.read().decode("ascii")
    assert re.fullmatch(r"[A-Z][0-9a-z][0-9A-Za-z][0-9A-Za-z][0-9A-Za-z]", code), code
    assert SAVED + code in s, s

    game.keys("C-c")
    s = game.after_exit()
    assert "[exit 130]" in s, s


if __name__ == "__main__":
    sys.exit(run(play, after=SHOW_EXIT))
