#!/usr/bin/env python3
"""Flies level 8 in the real binary on a pseudo-terminal, as a player in a
kitty-protocol terminal would: log in with chapter 1 complete, switch on
debug mode 2 in the command console, open chapter 2, fly the last part of
the pipe (from column 215, through the last gates) to the exit on normal, steering
by the committed walkthrough's plan, one decision per frame; skip the ending
story with Ctrl+Z and see the 15 coins, and end with Ctrl+C. The whole
flight from column 0 is the script-mode walkthrough level8_exit_normal. The
session's recording (made by itself in the game folder) replays with
`--check` identical.

The test answers the terminal queries as a kitty-protocol terminal does, so
key presses and releases are exact; it reacts to each frame it reads, so the
flight does not depend on the machine's timing.

Usage: level8_flight_test.py DOUDING_BINARY SOURCE_DIR [--keep DIR]
  --keep DIR  also copy the recording and its transcript into DIR (how
              tests/fixtures/recordings/ was made)
"""
import fcntl
import os
import pty
import re
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

WALK = "tests/walkthroughs/level8_debug2.script"
START_MILEAGE = 213
STEP_MS = 50
ENDINGS = ("你终于", "砰的一声", "你对自己")


def plan_from_script(path):
    """W held at each poll, from the walkthrough's timed holds."""
    holds = []
    press = 0
    flying = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("# The flight"):
                flying = True
                continue
            if not flying or not line.startswith("key "):
                continue
            m = re.match(r"key (\S+)(?: at \+(\d+))?(?: hold (\d+))?$", line)
            keys, at, hold = m.group(1), m.group(2), m.group(3)
            if at is not None:
                press += int(at)
            elif holds or press:
                break  # the first plain key after the flight
            if keys == "W":
                holds.append((press, press + int(hold or 100)))
    last = max((b for _, b in holds), default=0)
    return [any(a <= STEP_MS * i < b for a, b in holds) for i in range(last // STEP_MS + 2)]


class Term:
    def __init__(self, binary, cwd):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="xterm-kitty", HOME=cwd,
                       DOUDING_HOME=cwd)
            env.pop("DOUDING_SITE", None)
            os.execve(binary, [binary], env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 120, 0, 0))
        self.out = b""
        self.seen = 0  # output before this offset has been matched
        self.pushed = False

    def pump(self, timeout):
        r, _, _ = select.select([self.fd], [], [], timeout)
        if not r:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            raise SystemExit("the game ended early:\n" + self.tail())
        if not data:
            raise SystemExit("the game ended early:\n" + self.tail())
        self.out += data
        # Answer the start-up queries as a kitty-protocol terminal.
        if b"\x1b[?u\x1b[?2026$p\x1b[c" in data:
            os.write(self.fd, b"\x1b[?0u\x1b[?2026;2$y\x1b[?62;22c")
        for m in re.finditer(rb"\x1b\[>11u|\x1b\[<u", data):
            self.pushed = m.group(0) == b"\x1b[>11u"
        return True

    def tail(self):
        return self.out[-3000:].decode("utf-8", "replace")

    def wait_for(self, text, timeout=60):
        want = text.encode("utf-8") if isinstance(text, str) else text
        end = time.monotonic() + timeout
        while True:
            at = self.out.find(want, self.seen)
            if at >= 0:
                self.seen = at + len(want)
                return
            if time.monotonic() > end:
                raise SystemExit(f"not seen: {text!r}\n--- screen output ---\n{self.tail()}")
            self.pump(0.05)

    def typed(self, line):
        os.write(self.fd, line.encode("utf-8") + b"\r")

    def press(self, code, mods=1):
        os.write(self.fd, f"\x1b[{code};{mods}u".encode() if mods != 1 else f"\x1b[{code}u".encode())

    def release(self, code, mods=1):
        os.write(self.fd, f"\x1b[{code};{mods}:3u".encode())

    def key(self, ch):
        self.press(ord(ch))
        time.sleep(0.03)
        self.release(ord(ch))


def fly(term, plan, start_mileage, w_down):
    """Steers one flight: after each frame, set W for the next poll. `w_down`:
    whether W went down for the first frame."""
    mileage = re.compile(rb"\xe7\xb4\xaf\xe8\xae\xa1\xe9\x87\x8c\xe7\xa8\x8b:(\d+)\x1b\[K")  # 累计里程:N
    last = -1
    start = term.seen
    while True:
        if not term.pump(5):
            raise SystemExit("the flight stopped drawing:\n" + term.tail())
        found = list(mileage.finditer(term.out, term.seen))
        if not found:
            # The first letters of the exit, crash and wrong-gate stories.
            if any(t.encode() in term.out[term.seen:] for t in ENDINGS):
                break
            continue
        term.seen = found[-1].end()
        i = int(found[-1].group(1)) - start_mileage
        if i <= last:
            continue
        last = i
        want = i + 1 < len(plan) and plan[i + 1]
        # The poll of this frame has passed; the next comes 50 ms on.
        time.sleep(0.015)
        if want and not w_down:
            term.press(ord("w"))
        elif not want and w_down:
            term.release(ord("w"))
        w_down = want
    if w_down:
        term.release(ord("w"))
    # No flicker: every frame is drawn over the old one without a clear,
    # inside one synchronized-output bracket, so the terminal shows it whole.
    stream = term.out[start:]
    # The last frame is cleared for the ending within its own bracket.
    frames = [f.partition(b"\x1b[?2026l") for f in stream.split(b"\x1b[?2026h") if mileage.search(f)]
    bad = [f for f, close, _ in frames if not close or not f.startswith(b"\x1b[H") or not f.endswith(b"\x1b[J")
           or b"\x1b[2J" in f or len(mileage.findall(f)) != 1]
    if len(frames) < 40 or bad:
        raise SystemExit(f"{len(frames)} frames, {len(bad)} not whole:\n{bad[:1]!r}\n{term.tail()}")


def main():
    binary, src = os.path.abspath(sys.argv[1]), sys.argv[2]
    plan = plan_from_script(os.path.join(src, WALK))
    with tempfile.TemporaryDirectory(prefix="douding-pty-") as work:
        base = os.path.join(work, "user", "tester")
        os.makedirs(os.path.join(base, "password"))
        os.makedirs(os.path.join(base, "userdata"))
        os.makedirs(os.path.join(work, "strings"))
        with open(os.path.join(base, "password", "password.bqz"), "w") as f:
            f.write("secret")
        with open(os.path.join(base, "userdata", "info.bqz"), "w") as f:
            f.write("Qg000")
        t = Term(binary, work)
        try:
            t.wait_for("1.登录账号")
            t.typed("1")
            t.wait_for("请输入用户名")
            t.typed("tester")
            t.wait_for("密码")
            t.typed("secret")
            t.wait_for("(0/1)")
            t.typed("0")
            t.wait_for("按任意键开始游戏")
            t.key("x")
            t.wait_for("第二章节:管道追踪(冒险中)")
            t.key("c")
            t.wait_for("控制台(请输入指令)")
            t.typed("/test2-8-2")
            t.wait_for("已打开2-8的调试模式2")
            t.key("x")
            t.wait_for("控制台(请输入指令)")
            t.typed("/exit")
            t.wait_for("请选择想要游玩的章节")
            t.key("2")
            t.wait_for("开始冒险吧!")
            t.key("4")
            t.wait_for("游戏将在3秒后开始")
            # The opening story runs its course: skipping it with Ctrl+Z
            # would also leave the level at the first frame.
            t.wait_for("累计里程:%d" % START_MILEAGE, timeout=30)
            t.wait_for("\x1b[J")  # the whole first frame is out
            # The first frame waits for a key: W down if the first poll rises.
            if plan[0]:
                t.press(ord("w"))
            else:
                t.key("x")
            fly(t, plan, START_MILEAGE, plan[0])
            # Skip the ending story: Ctrl, then Z with Ctrl held, both let go
            # before the next screen polls.
            t.press(57442)
            t.press(ord("z"), 5)
            time.sleep(0.06)
            t.release(ord("z"), 5)
            t.release(57442, 5)
            t.wait_for("恭喜通关v1.1.1的全部内容!")
            t.wait_for("恭喜获得:[金币]x15")
            # The same keystroke answers the ending's key wait.
            t.wait_for("第二章节:管道追踪(已通关)")
            if "管道的尽头".encode() in t.out:
                raise SystemExit("the ending story was not skipped:\n" + t.tail())
            with open(os.path.join(work, "userdata.txt")) as f:
                code = f.read()
            if code != "Wg00a":
                raise SystemExit(f"userdata.txt holds {code!r}")
            t.press(57442)
            t.press(ord("c"), 5)
            status = None
            for _ in range(300):
                done, status = os.waitpid(t.pid, os.WNOHANG)
                if done:
                    break
                time.sleep(0.1)
            else:
                raise SystemExit("Ctrl+C did not end the game: still running after 30 s\n" + t.tail())
            if os.waitstatus_to_exitcode(status) != 130:
                raise SystemExit(f"Ctrl+C ended the game with {status}")
            names = os.listdir(os.path.join(work, "recordings"))
            if len(names) != 1:
                raise SystemExit(f"recordings: {names}")
            check = subprocess.run([binary, "--replay", os.path.join(work, "recordings", names[0]), "--check"],
                                   cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
            if check.returncode != 0 or not check.stdout.endswith(b": identical\n"):
                raise SystemExit(f"the flight's recording: {check.stdout!r} {check.stderr!r}")
            if "--keep" in sys.argv:
                keep = sys.argv[sys.argv.index("--keep") + 1]
                recording = os.path.join(work, "recordings", names[0])
                with open(os.path.join(keep, "pty_level8_kitty.ddrec"), "wb") as f, open(recording, "rb") as r:
                    f.write(r.read())
                with open(os.path.join(keep, "pty_level8_kitty.transcript"), "wb") as f:
                    f.write(subprocess.run([binary, "--replay", recording, "--transcript"], cwd=work,
                                           stdout=subprocess.PIPE, timeout=30).stdout)
        finally:
            try:
                os.kill(t.pid, signal.SIGKILL)
                os.waitpid(t.pid, 0)
            except OSError:
                pass
    print("level 8 flown to the exit in a pseudo-terminal")


if __name__ == "__main__":
    main()
