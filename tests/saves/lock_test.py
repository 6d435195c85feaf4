#!/usr/bin/env python3
"""One game per folder, with the real binary: while a game plays in a
terminal (a pseudo-terminal here), a second one on the same folder, in
script mode or in a terminal, says so in one line naming the folder and
exits 75 without touching anything; the first plays on. Once the first is
killed (the lock goes with the process), a new game starts.

Usage: lock_test.py [--emulator PROG]... DOUDING_BINARY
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

from savelib import files_under, game_command

BUSY = 75


def spawn_on_pty(command, env):
    pid, fd = pty.fork()
    if pid == 0:
        # Room for the game's screen: 50 rows of 120 columns.
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 120, 0, 0))
        os.execvpe(command[0], command, env)
    return pid, fd


def read_until(fd, needle, seconds):
    got = b""
    end = time.monotonic() + seconds
    while needle not in got and time.monotonic() < end:
        r, _, _ = select.select([fd], [], [], 0.1)
        if r:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            got += chunk
    return got


def wait_exit(pid, seconds):
    """The exit status of pid, or None when it still runs after `seconds`
    (it is then killed): a refused game ends at once."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return status
        time.sleep(0.05)
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    return None


def tree(folder):
    out = {}
    for p in files_under(folder):
        with open(p, "rb") as f:
            out[p] = (os.stat(p).st_mtime_ns, f.read())
    return out


def main():
    command, _ = game_command(sys.argv[1:])
    failures = []
    with tempfile.TemporaryDirectory(prefix="douding-lock-") as top:
        # The line names the folder as the system spells it (under wine a
        # Windows path); its last part is found in either.
        leaf = "home-家"
        home = os.path.join(top, leaf)
        os.makedirs(os.path.join(home, "user"))
        with open(os.path.join(home, "userdata.txt.tmpAbC123"), "w") as f:
            f.write("left by a killed run")
        script = os.path.join(top, "s.txt")
        with open(script, "w") as f:
            f.write("type 2\ntype neu\ntype pw\nkey none\n")
        env = dict(os.environ, DOUDING_HOME=home, DOUDING_PBKDF2_ITERATIONS="1000", TERM="xterm-256color")
        env.pop("DOUDING_DESKTOP", None)

        first, fd = spawn_on_pty(command, env)
        shown = read_until(fd, "出品".encode(), 30)
        if "出品".encode() not in shown:
            print("the first game did not start: %r" % shown[-500:])
            os.kill(first, signal.SIGKILL)
            return 1
        # The first game's start removed the left-over; what it made stays.
        before = tree(home)

        try:
            second = subprocess.run(command + ["--script", script], env=env, capture_output=True, timeout=30)
        except subprocess.TimeoutExpired:
            print("the second game, in script mode, was not refused: still running after 30 s")
            os.kill(first, signal.SIGKILL)
            return 1
        line = second.stderr.decode("utf-8", "replace")
        if second.returncode != BUSY:
            failures.append("script mode: exit %d, want %d" % (second.returncode, BUSY))
        if line.count("\n") != 1 or leaf not in line or "another game" not in line:
            failures.append("script mode said %r" % line)
        if second.stdout:
            failures.append("script mode played: %r" % second.stdout[:200])

        third, fd3 = spawn_on_pty(command, env)
        # A console may draw spaces as cursor moves: compared without either.
        said = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]| ", b"", read_until(fd3, b"\n", 30))
        # A game that started instead of being refused is told at once by its
        # screen; one that neither is gets 30 s to end.
        status = wait_exit(third, 1 if "出品".encode() in said else 30)
        if status is None:
            failures.append("terminal mode: the second game was not refused and kept running: %r" % said[-300:])
        elif not os.WIFEXITED(status) or os.WEXITSTATUS(status) != BUSY:
            failures.append("terminal mode: status %r, want exit %d" % (status, BUSY))
        # A console may not show the line's Chinese: the folder's ASCII part.
        if b"anothergame" not in said or b"home-" not in said or "出品".encode() in said:
            failures.append("terminal mode showed %r" % said[-300:])
        os.close(fd3)

        if tree(home) != before:
            failures.append("the refused games touched the folder")
        if any(".tmp" in p for p in before):
            failures.append("the start left the temporary file: %r" % list(before))
        # The first game plays on: the start menu still answers.
        os.write(fd, b"2\r")
        if "用户名".encode() not in read_until(fd, "用户名".encode(), 20):
            failures.append("the first game stopped answering")

        os.kill(first, signal.SIGKILL)
        os.waitpid(first, 0)
        os.close(fd)
        again = subprocess.run(command + ["--script", script], env=env, capture_output=True, timeout=60)
        if again.returncode != 0 or "注册成功" not in again.stdout.decode("utf-8", "replace"):
            failures.append("after the kill: exit %d, %r" % (again.returncode, again.stderr[-300:]))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
