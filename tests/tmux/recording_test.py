#!/usr/bin/env python3
"""A session in a real terminal is recorded by itself and replays: a player
logs in, wins level 1, visits the shop and ends with Ctrl+C. The game folder
then holds one recording, which `--replay --check` finds identical and whose
`--replay --transcript` shows the whole session, with no game folder at
all. Replayed in a terminal, it shows the same screens at its own pace:
Space pauses, + speeds up, Q ends it. A game killed mid-session leaves a
recording that replays up to the kill, and the folder keeps its 50 newest
recordings. DOUDING_RECORD=0 records nothing.

Usage: recording_test.py DOUDING_BINARY SOURCE_DIR [--keep DIR]
  --keep DIR  also copy the recording and its transcript into DIR (how
              tests/fixtures/recordings/ was made)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import signal

import level1_test
from tmuxlib import SHOW_EXIT, LOGGED_IN, START_MENU as START_MENU_TEXT, Session, login_steps, run

SHOP = '咕噜的良心商店-童叟无欺'
NO_MONEY = '金币不足,购买失败!'
MAIN_MENU = '第一章节:矩阵探秘(冒险中)'


def replay(binary, recording, *flags):
    env = dict(os.environ)
    env.pop("DOUDING_HOME", None)
    with tempfile.TemporaryDirectory(prefix="douding-replay-") as empty:
        p = subprocess.run([binary, "--replay", recording] + list(flags), cwd=empty, env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        assert os.listdir(empty) == [], os.listdir(empty)
    return p


def play(game):
    level1_test.play(game)
    game.keys("s")
    game.wait_for(lambda s: SHOP in s, "the shop")
    game.keys("1")
    game.wait_for(lambda s: NO_MONEY in s, "the shop's refusal")
    game.wait_for(lambda s: SHOP in s and NO_MONEY not in s, "the shop again")
    game.keys("x")
    game.wait_for(lambda s: MAIN_MENU in s and SHOP not in s, "the main menu after the shop")
    game.keys("C-c")
    game.after_exit()

    folder = game.path("recordings")
    files = os.listdir(folder)
    assert len(files) == 1 and files[0].endswith(".ddrec"), files
    recording = os.path.join(folder, files[0])
    with open(recording, "rb") as f:
        data = f.read()
    assert b"secret" not in data, "the password is in the recording"
    binary = os.path.abspath(sys.argv[1])

    check = replay(binary, recording, "--check")
    assert check.returncode == 0 and check.stdout.decode().endswith(": identical\n"), (check.stdout, check.stderr)
    t = replay(binary, recording, "--transcript")
    text = t.stdout.decode("utf-8")
    assert t.returncode == 130, (t.returncode, t.stderr)
    for seen in (level1_test.UNLOCK, SHOP, NO_MONEY, "[[typed tester]]", "[[typed (hidden)]]", "[[exit 130]]"):
        assert seen in text, seen
    assert text.index(level1_test.UNLOCK) < text.index(SHOP), "out of order"

    if "--keep" in sys.argv:
        keep = sys.argv[sys.argv.index("--keep") + 1]
        shutil.copy(recording, os.path.join(keep, "tmux_level1_shop.ddrec"))
        with open(os.path.join(keep, "tmux_level1_shop.transcript"), "wb") as f:
            f.write(t.stdout)

    # In a terminal, at its own pace, with the controls.
    wrapper = os.path.join(game.work, "replay.sh")
    with open(wrapper, "w") as f:
        f.write("#!/bin/sh\nexec %s --replay %s\n" % (binary, recording))
    os.chmod(wrapper, 0o755)
    live = Session(wrapper, sys.argv[2], after=SHOW_EXIT, name="replay")
    try:
        live.wait_for(lambda s: "请输入用户名" in s, "the replayed login")
        live.wait_for(lambda s: "tester" in s, "the replayed name")
        live.keys("Space")
        time.sleep(0.3)
        paused = live.screen()
        time.sleep(1.5)
        assert live.screen() == paused, "the replay went on while paused"
        # One step: on to the next answer of the player's (the password),
        # then still again.
        live.keys(".")
        live.wait_for(lambda s: s != paused, "a step")
        time.sleep(0.5)
        stepped = live.screen()
        time.sleep(1.0)
        assert live.screen() == stepped, "the replay went on after one step"
        live.keys("Space")
        for _ in range(4):
            live.keys("+")
        live.wait_for(lambda s: level1_test.HINT_START in s, "the replayed level", timeout=30)
        live.keys("q")
        s = live.after_exit()
        assert "[exit 0]" in s, s
    finally:
        live.close()

    # Killed at once after the login, with a full recordings folder.
    old = {"recordings/2026-01-01_00-00-%02d.ddrec" % i: b"old" for i in range(50)}
    crash = Session(binary, sys.argv[2], after=SHOW_EXIT, name="crash", files=old)
    try:
        crash.answer(*login_steps("tester", "secret"))
        crash.wait_for(lambda s: LOGGED_IN in s, "the login's key line")
        pane = crash.tmux("display-message", "-p", "-t", "t", "#{pane_pid}").strip()
        game_pid = int(subprocess.run(["pgrep", "-P", pane], stdout=subprocess.PIPE).stdout.split()[0])
        os.kill(game_pid, signal.SIGKILL)
        crash.wait_for(lambda s: "[exit 137]" in s, "the shell after the kill")
        names = sorted(os.listdir(crash.path("recordings")))
        assert len(names) == 50, names
        assert names[0] == "2026-01-01_00-00-01.ddrec", names[:2]
        cut = crash.path("recordings/" + names[-1])
        t = replay(binary, cut, "--transcript")
        # A session cut off is no damage: a note, and status 0.
        assert t.returncode == 0, t.returncode
        err = t.stderr.decode("utf-8")
        assert "录像到此为止" in err and err.count("\n") == 1, err
        assert "[[typed tester]]" in t.stdout.decode("utf-8"), t.stdout
    finally:
        crash.close()

    off = Session(binary, sys.argv[2], after=SHOW_EXIT, name="off", env={"DOUDING_RECORD": "0"})
    try:
        off.wait_for(lambda s: START_MENU_TEXT in s, "the start menu")
        off.keys("C-c")
        off.after_exit()
        assert not os.path.exists(off.path("recordings")), os.listdir(off.path("recordings"))
    finally:
        off.close()


if __name__ == "__main__":
    sys.exit(run(play, after=SHOW_EXIT))
