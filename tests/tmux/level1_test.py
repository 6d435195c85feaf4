#!/usr/bin/env python3
"""Level 1 in a real terminal: a player logs in, opens chapter 1, skips the
opening story with Ctrl+Z, kicks the door on normal and gets the unlock line,
10 coins and the save code.

Usage: level1_test.py DOUDING_BINARY SOURCE_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

MAIN_MENU = '第一章节:矩阵探秘(冒险中)'
START_MENU = '1.登录账号'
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


def main():
    binary = os.path.abspath(sys.argv[1])
    sock = "douding-level1-%d" % os.getpid()
    work = tempfile.mkdtemp(prefix="douding-tmux-")
    for rel, data in (("user/tester/password/password.bqz", b"secret"),
                      ("user/tester/userdata/info.bqz", b"Q0000")):
        path = os.path.join(work, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def tmux(*args, check=True):
        return subprocess.run(["tmux", "-L", sock] + list(args), check=check,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE).stdout.decode("utf-8", "replace")

    def screen():
        return tmux("capture-pane", "-t", "t", "-p")

    def wait_for(pred, what, timeout=10.0):
        end = time.time() + timeout
        while time.time() < end:
            s = screen()
            if pred(s):
                return s
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, screen()))

    def keys(*k):
        tmux("send-keys", "-t", "t", *k)

    def walk(presses):
        # One key a turn: each press is polled while it still counts as held.
        for k in presses:
            keys(k)
            time.sleep(0.25)

    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    env.pop("TMUX", None)
    try:
        subprocess.run(["tmux", "-L", sock, "-f", "/dev/null", "new-session", "-d", "-s", "t",
                        "-x", "100", "-y", "40", "-c", work, "bash", "--norc", "-c",
                        "'%s'; sleep 30" % binary.replace("'", "'\\''")],
                       check=True, env=env)
        wait_for(lambda s: START_MENU in s, "the start menu")
        for line in ("1", "tester", "secret", "0"):
            keys("-l", line)
            keys("Enter")
            time.sleep(0.3)
        time.sleep(0.5)
        keys("x")
        wait_for(lambda s: MAIN_MENU in s, "the main menu")
        keys("1")
        wait_for(lambda s: SELECT in s, "the chapter-1 list")
        keys("4")
        # Past the three-second briefing, the story starts; Ctrl+Z skips it and
        # the same keystroke answers its prompt.
        wait_for(lambda s: RATING in s, "the briefing")
        wait_for(lambda s: RATING not in s, "the opening story", timeout=8)
        keys("C-z")
        wait_for(lambda s: HINT_START in s, "the first draw pass")
        # Until its hold window has passed, Ctrl+Z still counts as held and
        # the first move would leave the level.
        time.sleep(0.5)
        walk(TO_DOOR)
        wait_for(lambda s: HINT_NO_KEY in s, "the key hint after the door")
        walk(KICK)
        s = wait_for(lambda s: UNLOCK in s and COINS in s, "the win story and the reward", timeout=30)
        keys("x")
        wait_for(lambda s: CLEARED_ONE in s, "the main menu with level 1 cleared")
        with open(os.path.join(work, "userdata.txt"), "rb") as f:
            code = f.read()
        assert code == b"Wa000", code
        print("ok")
        return 0
    finally:
        tmux("kill-server", check=False)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
