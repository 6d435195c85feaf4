#!/usr/bin/env python3
"""The real binary in a real terminal: tmux runs it, send-keys types,
capture-pane reads the screen.

Usage: menu_test.py DOUDING_BINARY SOURCE_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

MAIN_MENU = ['第一章节:矩阵探秘(冒险中)', '成就列表:按下数字9查看']
START_MENU = '1.登录账号'
SAVED = './file/userdata.txt修改已生效:'


def main():
    binary = os.path.abspath(sys.argv[1])
    source = os.path.abspath(sys.argv[2])
    sock = "douding-test-%d" % os.getpid()
    work = tempfile.mkdtemp(prefix="douding-tmux-")
    if os.path.isdir(os.path.join(source, "strings")):
        shutil.copytree(os.path.join(source, "strings"), os.path.join(work, "strings"))
    # An account for the start menu, if the build has one.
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

    # After the game the pane's shell shows its status and the terminal modes.
    script = "%s; echo \"[exit $?]\"; stty -a; sleep 30" % shquote(binary)
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    env.pop("TMUX", None)
    try:
        subprocess.run(["tmux", "-L", sock, "-f", "/dev/null", "new-session", "-d", "-s", "t",
                        "-x", "100", "-y", "40", "-c", work, "bash", "--norc", "-c", script],
                       check=True, env=env)
        s = wait_for(lambda s: START_MENU in s or MAIN_MENU[0] in s, "the first menu")
        if START_MENU in s and MAIN_MENU[0] not in s:
            print("start menu: logging in as tester")
            for line in ("1", "tester", "secret", "0"):
                keys("-l", line)
                keys("Enter")
                time.sleep(0.3)
            time.sleep(0.5)
            keys("x")
        s = wait_for(lambda s: all(m in s for m in MAIN_MENU), "the main menu")

        keys("0")
        s = wait_for(lambda s: SAVED in s, "the save line")
        code_path = os.path.join(work, "userdata.txt")
        end = time.time() + 5
        while not os.path.exists(code_path) and time.time() < end:
            time.sleep(0.05)
        with open(code_path, "rb") as f:
            code = f.read().decode("ascii")
        assert re.fullmatch(r"[A-Z][0-9a-z][0-9A-Za-z][0-9A-Za-z][0-9A-Za-z]", code), code
        assert SAVED + code in s, s

        keys("C-c")
        s = wait_for(lambda s: "speed" in s and "[exit" in s, "the shell after the game")
        assert "[exit 130]" in s, s
        assert re.search(r"(?<![-\w])icanon\b", s), s
        assert re.search(r"(?<![-\w])echo\b", s), s
        assert re.search(r"(?<![-\w])isig\b", s), s
        assert re.search(r"(?<![-\w])ixon\b", s), s
        print("ok")
        return 0
    finally:
        tmux("kill-server", check=False)
        shutil.rmtree(work, ignore_errors=True)


def shquote(s):
    return "'" + s.replace("'", "'\\''") + "'"


if __name__ == "__main__":
    sys.exit(main())
