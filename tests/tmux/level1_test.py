#!/usr/bin/env python3
"""Level 1 in a real terminal: a player logs in, opens chapter 1, skips the
opening story with Ctrl+Z, kicks the door on normal and gets the unlock line,
10 coins and the save code.

Usage: level1_test.py DOUDING_BINARY SOURCE_DIR
"""
import sys
import time

from tmuxlib import run

MAIN_MENU = '第一章节:矩阵探秘(冒险中)'
SELECT = '开始冒险吧!'
RATING = '综合难度:1.0 坑人指数:0.6'
HINT_START = '尝试着使用W,A,S,D控制角色进入大门吧!'
HINT_NO_KEY = '你没有钥匙打不开门,钥匙就在地图的某个角落,加油!'
UNLOCK = '恭喜解锁第二关:千万别手欠!'
COINS = '恭喜获得:[金币]x10'
CLEARED_ONE = '第二章节:暂未解锁(1/7)'
# From the start down column 1, along row 4, round to the door; thrown back
# to (7,5); down and left to kick the door.
TO_DOOR = "SSSDDDDDSDDSSAAASAAAA"
KICK = "SAAAA"


def play(game):

    def walk(presses):
        # One key a turn: each press is drawn before the next is sent, and no
        # two presses fall in one hold window however slow the machine is.
        for k in presses:
            before = game.screen()
            sent = time.time()
            game.keys(k)
            game.wait_for(lambda s: s != before, "the move " + k)
            time.sleep(max(0.0, sent + 0.25 - time.time()))

    game.login()
    game.wait_for(lambda s: MAIN_MENU in s, "the main menu")
    game.keys("1")
    game.wait_for(lambda s: SELECT in s, "the chapter-1 list")
    game.keys("4")
    # Past the three-second briefing, the story starts; Ctrl+Z skips it and
    # the same keystroke answers its prompt.
    game.wait_for(lambda s: RATING in s, "the briefing")
    game.wait_for(lambda s: RATING not in s, "the opening story", timeout=8)
    game.keys("C-z")
    game.wait_for(lambda s: HINT_START in s, "the first draw pass")
    # Until its hold window has passed, Ctrl+Z still counts as held and
    # the first move would leave the level.
    time.sleep(0.5)
    walk(TO_DOOR)
    game.wait_for(lambda s: HINT_NO_KEY in s, "the key hint after the door")
    walk(KICK)
    game.wait_for(lambda s: UNLOCK in s and COINS in s, "the win story and the reward", timeout=30)
    game.keys("x")
    game.wait_for(lambda s: CLEARED_ONE in s, "the main menu with level 1 cleared")
    with open(game.path("userdata.txt"), "rb") as f:
        code = f.read()
    assert code == b"Wa000", code


if __name__ == "__main__":
    sys.exit(run(play))
