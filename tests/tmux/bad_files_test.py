#!/usr/bin/env python3
"""Files that are not what they should be, in a real terminal.

- A folder in place of password.bqz: the login says the password file cannot
  be read and goes back to the start menu.
- A named pipe in place of the data file: the login gives the fallback note
  at once instead of hanging.
- userdata.txt cannot be written (it is a folder, which a file cannot be
  renamed over, even by root): the save key shows the red line with the code.

Usage: bad_files_test.py DOUDING_BINARY SOURCE_DIR
"""
import os
import sys
import time

from tmuxlib import START_MENU, login_steps, run


def play(game):
    # The game reads these files only at login, so they can change now.
    pw = game.path("user/tester/password/password.bqz")
    os.remove(pw)
    os.mkdir(pw)
    piper = game.path("user/piper")
    os.makedirs(os.path.join(piper, "password"))
    os.makedirs(os.path.join(piper, "userdata"))
    with open(os.path.join(piper, "password", "password.bqz"), "w") as f:
        f.write("secret")
    os.mkfifo(os.path.join(piper, "userdata", "info.bqz"))
    os.mkdir(game.path("userdata.txt"))

    game.wait_for(lambda s: START_MENU in s, "the start menu")
    game.answer(*login_steps("tester", "secret"))
    game.wait_for(lambda s: "登录失败：密码文件读取失败" in s, "the unreadable password file")
    game.keys("x")
    game.wait_for(lambda s: START_MENU in s, "the start menu again")

    game.answer(*login_steps("piper", "secret"))
    game.wait_for(lambda s: "自动将您的存档码设置为" in s, "the fallback note")
    game.keys("x")
    time.sleep(1.5)
    game.keys("x")
    game.wait_for(lambda s: "按数字0对游戏进度进行存档" in s, "the main menu")
    game.keys("0")
    # The fallback code: no coins, nothing cleared.
    s = game.wait_for(lambda s: "存档失败:无法写入userdata.txt,请记下存档码:Q0000" in s, "the failed save")
    assert "修改已生效" not in s, s


if __name__ == "__main__":
    sys.exit(run(play))
