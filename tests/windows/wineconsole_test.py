#!/usr/bin/env python3
"""The Windows build in a real console window: wineconsole on a virtual X
display, driven by real key presses and releases (xdotool keydown/keyup),
read back from the console's screen buffer by screen_reader.exe.

The prefix's console keeps the font wine gives it (no registry change): the
game itself must switch to a font that shows Chinese. Logs in with a Chinese
user name typed on the keyboard, opens the settings console with the Ctrl+E
chord, then holds W in level 8 and lets go: the player must rise while W is
down and fall once it is up, in frames that are always whole. Last, level 1's
map must stand in two cells a character, in the screen buffer and in
screenshots, while 我 moves. The first game's recording replays with
`--check` identical under wine and, given a native build, on Linux, both
to the same transcript.

  wineconsole_test.py WINE_RUN PREFIX douding.exe screen_reader.exe STRINGS [NATIVE_DOUDING]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

WINE_RUN, PREFIX, GAME, READER, STRINGS = sys.argv[1:6]
NATIVE = sys.argv[6] if len(sys.argv) > 6 else None
NAME, PASSWORD, CODE = "张三", "pw123", "Qg000"  # Qg000: chapter 2 open


def windows_path(path):
    # wine's Z: drive is the Unix root.
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Console:
    def __init__(self, work, env):
        self.work, self.env = work, env

    def wine(self, *args, timeout=30):
        return subprocess.run([WINE_RUN, PREFIX, *args], cwd=self.work, env=self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=timeout)

    def screen(self):
        r = self.wine(os.path.join(self.work, "screen_reader.exe"), "douding.exe")
        return r.stdout.decode("utf-8", "replace") if r.returncode == 0 else None

    def wait_for(self, text, timeout=60):
        # Long enough for wine to start a console on a busy two-core machine.
        text = text.rstrip()  # rows are read without their trailing blanks
        end = time.time() + timeout
        shown = None
        while time.time() < end:
            shown = self.screen()
            if shown is not None and text in shown:
                return shown
            time.sleep(0.2)
        raise AssertionError(f"never on screen: {text!r}; the screen was:\n{shown}")

    def screenshot(self, name):
        """What the player sees, kept beside the test for a person to look at;
        the path, or None without ImageMagick."""
        if not shutil.which("import"):
            return None
        path = os.path.join(os.getcwd(), name)
        subprocess.run(["import", "-window", "root", path], env=self.env, stderr=subprocess.DEVNULL)
        return path if os.path.exists(path) else None

    def reader(self, *args):
        r = self.wine(os.path.join(self.work, "screen_reader.exe"), "douding.exe", *args)
        return r.stdout.decode("utf-8", "replace") if r.returncode == 0 else None

    def xdo(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True)

    def press(self, key, hold=0.15):
        """A key as a finger presses it: down, held a moment, up."""
        self.xdo("keydown", key)
        time.sleep(hold)
        self.xdo("keyup", key)

    def chord(self, key, hold=0.2):
        self.xdo("keydown", "ctrl")
        time.sleep(0.05)
        self.press(key, hold)
        time.sleep(0.05)
        self.xdo("keyup", "ctrl")

    def type_line(self, text, check_prompt=None):
        # The first character that xdotool maps to a spare key code can get
        # lost while the server learns the new mapping: type, look, retype.
        for _ in range(3):
            self.xdo("type", "--delay", "60", text)
            time.sleep(0.3)
            shown = self.screen() or ""
            if check_prompt is None or any(l.endswith(check_prompt + text) for l in shown.splitlines()):
                self.press("Return", 0.05)
                return
            for _ in range(len(text) + 2):
                self.press("BackSpace", 0.02)
        raise AssertionError(f"could not type {text!r}; the screen was:\n{shown}")


def player_rows(watch):
    """(mileage, row of 我) for every whole level-8 frame; partial frames fail."""
    rows = []
    for chunk in watch.split("\n@")[0 if watch.startswith("@") else 1:]:
        lines = chunk.lstrip("@").split("\n")[1:]
        head = [l for l in lines if "累计里程:" in l]
        if not head:
            continue
        mileage = int(head[0].split("累计里程:")[1].split()[0])
        at = [i for i, l in enumerate(lines) if "我" in l]
        if not at:
            # The crash frame shows the player inside the wall; anything else
            # without the player is a frame seen half drawn.
            rows.append((mileage, None))
            continue
        top = lines.index(head[0]) + 1
        rows.append((mileage, at[0] - top))
    return rows


def pixels(png):
    """(width, height, RGB bytes) of a screenshot."""
    raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], stdout=subprocess.PIPE, check=True).stdout
    size = subprocess.run(["identify", "-format", "%w %h", png], stdout=subprocess.PIPE, check=True).stdout.split()
    return int(size[0]), int(size[1]), raw


def map_extents(png, cell_height):
    """For every text row of the screenshot with wall pixels (bright green,
    colour 10), from the first such row down: the first and last x of green,
    and of light grey or white (我) left of the last wall."""
    w, h, raw = pixels(png)
    per_y = []
    for y in range(h):
        row = raw[y * w * 3:(y + 1) * w * 3]
        green = [x for x in range(w) if row[3 * x] < 60 and row[3 * x + 1] > 200 and row[3 * x + 2] < 60]
        light = [x for x in range(w) if min(row[3 * x:3 * x + 3]) > 150]
        per_y.append((green, light))
    ys = [y for y, (green, _) in enumerate(per_y) if green]
    if not ys:
        return []
    right = max(per_y[y][0][-1] for y in ys)
    rows = {}
    for y in range(ys[0], ys[-1] + 1):
        green, light = per_y[y]
        light = [x for x in light if x <= right]
        r = rows.setdefault((y - ys[0]) // cell_height, {"green": [w, -1], "light": [w, -1]})
        for key, xs in (("green", green), ("light", light)):
            if xs:
                r[key] = [min(r[key][0], xs[0]), max(r[key][1], xs[-1])]
    return [rows[k] for k in sorted(rows) if rows[k]["green"][1] >= 0]


def check_level1(con):
    """Level 1's map: two cells a character in the buffer; in screenshots every
    row starts and ends at the same x, and 我 moves by two cells."""
    con.wait_for("墙我              墙")
    time.sleep(0.3)
    before = con.reader("--cells")
    shot_before = con.screenshot("wineconsole_level1.png")
    # Held long enough for the level's poll after the keystroke (one step a
    # keystroke: a longer hold moves no further).
    con.press("d", 0.4)
    con.wait_for("墙  我            墙", timeout=10)
    time.sleep(0.3)
    after = con.reader("--cells")
    shot_after = con.screenshot("wineconsole_level1_moved.png")
    rows = [l for l in before.splitlines() if l.startswith("墙")]
    assert len(rows) == 10, f"level 1's map was not seen whole:\n{before}"
    for r in rows:
        # Ten wide characters or pairs of blanks, each in two cells.
        assert len(r) == 20 and all((c == "\t") == (i % 2 == 1 and r[i - 1] != " ") for i, c in enumerate(r)), \
            f"a map row not in two cells a character: {r!r}"
    moved = [l for l in after.splitlines() if l.startswith("墙")]
    assert rows[1] == "墙\t我\t" + " " * 14 + "墙\t" and moved[1] == "墙\t  我\t" + " " * 12 + "墙\t", \
        (rows[1], moved[1])
    assert moved[2:] == rows[2:], "rows other than 我's changed when 我 moved"
    if shot_before and shot_after and shutil.which("convert"):
        cell, height = (int(n) for n in con.reader("--font").split()[-1].split("x"))
        extents = {"before": map_extents(shot_before, height), "after": map_extents(shot_after, height)}
        for name, bands in extents.items():
            print(f"level 1 map rows {name} the move (green x from-to, light x from-to):",
                  [(b["green"], b["light"]) for b in bands])
            assert len(bands) == 10, f"{len(bands)} rows of walls in the screenshot {name} the move"
            assert len({tuple(b["green"]) for b in bands}) == 1, f"map rows start or end at different x: {bands}"
        first, second = extents["before"][1], extents["after"][1]
        assert second["green"] == first["green"], "the walls of 我's row moved with 我"
        assert second["light"][0] - first["light"][0] == 2 * cell, \
            f"我 moved from x {first['light'][0]} to {second['light'][0]}, not by two cells of {cell}"


def main():
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(f"skipped: no {tool}")
            return 0
    work = tempfile.mkdtemp(prefix="douding-wineconsole-")
    xvfb = None
    game = None
    try:
        shutil.copy(GAME, os.path.join(work, "douding.exe"))
        shutil.copy(READER, os.path.join(work, "screen_reader.exe"))
        shutil.copytree(STRINGS, os.path.join(work, "strings"))
        account = os.path.join(work, "user", NAME)
        os.makedirs(os.path.join(account, "password"))
        os.makedirs(os.path.join(account, "userdata"))
        with open(os.path.join(account, "password", "password.bqz"), "w") as f:
            f.write(PASSWORD)
        with open(os.path.join(account, "userdata", "info.bqz"), "w") as f:
            f.write(CODE)

        r, w = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
                                pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        # Xvfb writes the number and then the line break, and dies if the
        # pipe is closed between the two: read the whole line.
        line = b""
        while not line.endswith(b"\n"):
            part = os.read(r, 64)
            if not part:
                raise AssertionError("Xvfb gave no display number")
            line += part
        os.close(r)
        display = line.decode().strip()
        env = dict(os.environ, DISPLAY=":" + display, DOUDING_HOME=windows_path(work), HOME=work)
        env.pop("DOUDING_SITE", None)
        con = Console(work, env)
        # The wine session of the other tests has no display: start this
        # prefix's server and desktop again, on ours. The test runs alone.
        con.wine("--server-stop")
        con.wine("--server-start")

        def start_and_log_in(until="请选择想要游玩的章节"):
            game = subprocess.Popen([WINE_RUN, PREFIX, "wineconsole", "douding.exe"], cwd=work, env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
            con.wait_for("请输入你要进行的操作")
            # The font step: one of the game's list, which shows Chinese.
            font = con.reader("--font") or ""
            assert any(f in font for f in ("NSimSun", "新宋体", "SimSun", "Noto Sans Mono CJK SC")), \
                f"the console's font was not switched to one that shows Chinese: {font!r}"
            con.screenshot("wineconsole_start.png")
            window = subprocess.run(["xdotool", "search", "--sync", "--name", "douding"], env=env,
                                    stdout=subprocess.PIPE, timeout=60).stdout.split()[-1].decode()
            con.xdo("windowfocus", "--sync", window)

            # Log in, the name typed as a player types it.
            con.type_line("1")
            con.wait_for("请输入用户名: ")
            con.type_line(NAME, check_prompt="请输入用户名: ")
            con.wait_for("请输入账号对应的密码: ")
            con.type_line(PASSWORD)
            shown = con.wait_for("是否同意游戏联网检查更新(0/1)：")
            assert PASSWORD not in shown, "the password was shown:\n" + shown
            con.type_line("0")
            con.wait_for("玩家数据读取成功!按任意键开始游戏")
            con.press("space")
            con.wait_for(until)
            return game

        def stop_with_ctrl_c():
            con.chord("c", 0.1)
            end = time.time() + 10
            while time.time() < end and con.screen() is not None:
                time.sleep(0.2)
            assert con.screen() is None, "the game still runs after Ctrl+C"

        game = start_and_log_in()
        con.screenshot("wineconsole_menu.png")

        # A chord, Ctrl held, then E, opens the settings console; its second
        # page turns the stories off.
        con.chord("e")
        con.wait_for("控制台(第1页)")
        con.press("d")
        con.wait_for("控制台(第2页)")
        con.press("1")
        con.wait_for("目前状态:不显示剧情")
        con.press("b")
        con.wait_for("请选择想要游玩的章节")

        # Level 8: its first frame waits for a key.
        con.press("2")
        time.sleep(0.5)
        con.press("4")
        con.wait_for("累计里程:0")
        watcher = subprocess.Popen([WINE_RUN, PREFIX, os.path.join(work, "screen_reader.exe"), "douding.exe",
                                    "--watch", "3000"], cwd=work, env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        # A key other than W starts the flight falling; then W is held for
        # two or three steps of 50 ms and let go. From row 6 the player falls,
        # rises two rows a step while W is down, and falls again once it is up
        # (the pipe has room for seven falls first and three rises after).
        con.press("s", 0.03)
        time.sleep(0.05)
        con.xdo("keydown", "w")
        time.sleep(0.1)
        con.xdo("keyup", "w")
        time.sleep(0.2)
        con.screenshot("wineconsole_level8.png")
        watch = watcher.communicate(timeout=30)[0].decode("utf-8", "replace")

        rows = player_rows(watch)
        print("level 8 rows by step:", rows)
        flight = [row for _, row in rows]
        assert len(flight) > 5 and flight[0] is not None, f"too few frames seen: {rows}"
        assert None not in flight[:-1], f"a frame was seen half drawn: {rows}"
        # A busy machine may read a frame too late to see it: only steps
        # between frames seen one after the other count.
        steps = "".join({1: "f", -2: "r"}.get(b - a, "?") for (m, a), (n, b) in zip(rows, rows[1:])
                        if b is not None and n == m + 1)
        assert re.fullmatch(r"f+r+f{3,}", steps), f"not fall, rise while W is held, fall after: {steps} {rows}"
        # The crash story ends on a key wait, which the W pressed in flight
        # answers: back to the main menu.
        con.wait_for("请选择想要游玩的章节")

        # Ctrl+C ends the game.
        stop_with_ctrl_c()

        names = os.listdir(os.path.join(work, "recordings"))
        assert len(names) == 1, names
        recording = os.path.join(work, "recordings", names[0])
        check = con.wine("douding.exe", "--replay", windows_path(recording), "--check")
        assert check.returncode == 0 and check.stdout.strip().endswith(b": identical"), check.stdout
        if NATIVE:
            native = subprocess.run([NATIVE, "--replay", recording, "--check"], cwd=work,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            assert native.returncode == 0 and native.stdout.endswith(b": identical\n"), (native.stdout, native.stderr)
            there = con.wine("douding.exe", "--replay", windows_path(recording), "--transcript").stdout
            here = subprocess.run([NATIVE, "--replay", recording, "--transcript"], cwd=work,
                                  stdout=subprocess.PIPE).stdout
            assert there == here and b"[[exit 130]]" in here, "the transcripts differ"

        # A new game: level 1 (chapter 1, 4: the level; no opening story, they
        # are off). In the same game after level 8, level 1's first turns
        # moved by keys let go long before (W, D): a fault of its own, kept
        # out of this measurement.
        game = start_and_log_in()
        con.press("1")
        time.sleep(0.5)
        con.press("4")
        check_level1(con)
        stop_with_ctrl_c()

        # A console made for the game alone, as a double-click makes one: a
        # start that ends with a message (a malformed save code) keeps it on
        # screen, in the game's font, until a key closes the window.
        with open(os.path.join(account, "userdata", "info.bqz"), "w") as f:
            f.write("Qh000")
        game = start_and_log_in(until="按任意键关闭窗口")
        shown = con.screen() or ""
        assert "读入存档码格式错误,代码:0x01" in shown, shown
        font = con.reader("--font") or ""
        assert any(f in font for f in ("NSimSun", "新宋体", "SimSun", "Noto Sans Mono CJK SC")), \
            f"the player's font came back before the last message was read: {font!r}"
        assert game.poll() is None, "the window closed before a key"
        con.press("space")
        try:
            game.wait(timeout=60)
        except subprocess.TimeoutExpired:
            raise AssertionError("the window stayed after the key")
        print("ok: wineconsole")
        return 0
    finally:
        if game and game.poll() is None:
            os.killpg(game.pid, 9)
        # Give the other tests their session without a display back.
        quiet = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        for step in ("--server-stop", "--server-start"):
            subprocess.run([WINE_RUN, PREFIX, step], env=quiet, stdout=subprocess.DEVNULL)
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
