#!/usr/bin/env python3
"""The Windows build on wine's console in a plain terminal (`wine
douding.exe` in tmux), which shows only the screen buffer it started with:
every screen must show there, the start menu, a typed name right after
its prompt, the main menu and every frame of level 1 as 我 walks; and a
start refused with a message (a game folder that cannot be made) ends at
once, its message readable in the terminal (only a window made for the
game waits for a key: tests/windows/wineconsole_test.py).

  wine_terminal_test.py WINE_RUN PREFIX douding.exe SOURCE
"""
import os
import re
import shutil
import stat
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tmux"))
import tmuxlib  # noqa: E402

WINE_RUN, PREFIX, GAME, SOURCE = sys.argv[1:5]
WAIT = 60.0  # wine's start on a loaded machine
MAIN_MENU = "请选择想要游玩的章节"
LEVEL_SELECT = "开始冒险吧!"
MAP_TOP = "墙墙墙墙墙墙墙墙墙墙"
CLOSE = "按任意键关闭窗口"


def launcher(args=""):
    """A command that starts the exe under wine in the test's prefix."""
    fd, path = tempfile.mkstemp(prefix="douding-wine-", suffix=".sh")
    with os.fdopen(fd, "w") as f:
        f.write("#!/bin/sh\nexec %s %s %s %s\n" % (tmuxlib.shquote(WINE_RUN), tmuxlib.shquote(PREFIX),
                                                  tmuxlib.shquote(GAME), args))
    os.chmod(path, stat.S_IRWXU)
    return path


def column_of_me(screen):
    """Where 我 stands in level 1's map, drawn whole (ten rows, walled top
    and bottom): (row, column); None while the map is not all there (a
    frame is drawn where it is seen, so one may be caught half-way)."""
    rows = screen.splitlines()
    top = next((i for i, r in enumerate(rows) if r.startswith(MAP_TOP)), None)
    if top is None or len(rows) < top + 10 or not rows[top + 9].startswith(MAP_TOP):
        return None
    if any(not r.startswith("墙") or not r.rstrip().endswith("墙") for r in rows[top:top + 10]):
        return None
    for i, r in enumerate(rows[top:top + 10]):
        if "我" in r:
            return i, r.index("我")
    return None


def play(game):
    # The start menu, drawn before any key.
    game.wait_for(lambda s: tmuxlib.START_MENU in s and "3.下载存档&导入存档" in s, "the start menu", WAIT)
    game.keys("1", "Enter")
    game.wait_for(lambda s: tmuxlib.NAME_PROMPT in s, "the name prompt", WAIT)
    game.keys("-l", "tester")
    # The name echoes after its prompt, not over it.
    game.wait_for(lambda s: re.search(r"^请输入用户名\S* ?tester\s*$", s, re.M) is not None,
                  "the typed name after its prompt", WAIT)
    game.keys("Enter")
    game.answer((tmuxlib.PASSWORD_PROMPT, "secret"), (tmuxlib.UPDATE_PROMPT, "0"))
    game.wait_for(lambda s: tmuxlib.LOGGED_IN in s, "the login's key line", WAIT)
    game.keys("x")
    game.wait_for(lambda s: MAIN_MENU in s and "已是最新版本" in s, "the main menu", WAIT)
    game.keys("1")
    game.wait_for(lambda s: LEVEL_SELECT in s, "the level select", WAIT)
    game.keys("4")
    # The opening story plays out (in real time), then the map.
    game.wait_for(lambda s: "按任意键继续游戏" in s, "the end of the opening story", 120.0)
    game.keys("x")
    s = game.wait_for(lambda s: column_of_me(s) is not None, "level 1's map", WAIT)
    where = column_of_me(s)
    # Each step is a new frame: every one must come to show the whole map,
    # 我 a cell on.
    for step in range(4):
        game.keys("d")
        s = game.wait_for(lambda s, w=where: column_of_me(s) not in (None, w), "frame %d of level 1" % (step + 1), WAIT)
        where = column_of_me(s)


def refused():
    """A start refused with a message ends at once on a terminal, which
    outlives it: the message stays readable there without a key."""
    work = tempfile.mkdtemp(prefix="douding-wine-refused-")
    blocker = os.path.join(work, "file")
    open(blocker, "w").close()
    game = tmuxlib.Session(launcher("--home %s" % tmuxlib.shquote(os.path.join(blocker, "x"))), SOURCE,
                           after='echo "[exit $?]"; sleep 30', name="wine-refused")
    try:
        s = game.wait_for(lambda s: "[exit" in s, "the end of the refused start", WAIT)
        assert "[exit 73]" in s and "cannot use the game folder" in s and CLOSE not in s, s
    finally:
        game.close()
        shutil.rmtree(work, ignore_errors=True)


def main():
    refused()
    game = tmuxlib.Session(launcher(), SOURCE, name="wine-terminal")
    try:
        play(game)
    finally:
        game.close()
    print("ok")
    return 0


sys.exit(main())
