"""A game in a real terminal for tests: tmux runs the binary in a fresh
folder, send-keys types, capture-pane reads the screen."""
import fcntl
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

START_MENU = '1.登录账号'
NAME_PROMPT = '请输入用户名'
PASSWORD_PROMPT = '请输入账号对应的密码'
UPDATE_PROMPT = '是否同意游戏联网检查更新(0/1)'
LOGGED_IN = '玩家数据读取成功!按任意键开始游戏'
# Pane command after the game: its exit status, then the terminal's modes,
# then a mark that the modes are out whole.
MODES_END = "[modes end]"
SHOW_EXIT = 'echo "[exit $?]"; stty -a; echo "%s"; sleep 30' % MODES_END


def shquote(s):
    return "'" + s.replace("'", "'\\''") + "'"


def login_steps(name, password):
    """The start menu's login as (prompt, line) pairs, up to the update
    question."""
    return ((START_MENU, "1"), (NAME_PROMPT, name), (PASSWORD_PROMPT, password), (UPDATE_PROMPT, "0"))


class Session:
    """The game in a detached tmux session (100 x 40 unless `size` says
    otherwise), with the account tester/secret (Q0000) in its game folder.
    Nothing lands in the real home: the game runs in a fresh temporary folder
    through DOUDING_HOME, or, with xdg=True, finds its folder itself under a
    temporary HOME and XDG_DATA_HOME; it copies the shipped notice pages there.
    `after` is shell text run in the pane once the game has ended; `name`
    keeps the tmux servers of two sessions of one test apart; `files` maps
    paths in the game folder to the bytes they hold before the game starts;
    `env` adds variables to the game's environment."""

    def __init__(self, binary, source, after="sleep 30", code=b"Q0000", size=(100, 40), xdg=False, name="test",
                 files=None, env=None):
        self.sock = "douding-%s-%d" % (name, os.getpid())
        self.work = tempfile.mkdtemp(prefix="douding-tmux-")
        extra = env or {}
        env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        env.pop("TMUX", None)
        env.pop("DOUDING_RECORD", None)
        env.update(extra)
        if xdg:
            cwd = os.path.join(self.work, "home")
            os.makedirs(cwd)
            env.pop("DOUDING_HOME", None)
            env.update(HOME=cwd, XDG_DATA_HOME=os.path.join(self.work, "data"))
            self.game_dir = os.path.join(self.work, "data", "douding")
        else:
            cwd = self.game_dir = self.work
            env.update(HOME=self.work, DOUDING_HOME=self.work)
        for rel, data in [("user/tester/password/password.bqz", b"secret"),
                          ("user/tester/userdata/info.bqz", code)] + sorted((files or {}).items()):
            path = os.path.join(self.game_dir, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        script = "%s; %s" % (shquote(os.path.abspath(binary)), after)
        subprocess.run(["tmux", "-L", self.sock, "-f", "/dev/null", "new-session", "-d", "-s", "t",
                        "-x", str(size[0]), "-y", str(size[1]), "-c", cwd, "bash", "--norc", "-c", script],
                       check=True, env=env)

    def tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-L", self.sock] + list(args), check=check,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE).stdout.decode("utf-8", "replace")

    def screen(self, escapes=False):
        """The pane's text; with escapes, its colours as SGR sequences too."""
        return self.tmux("capture-pane", "-t", "t", "-p", *(["-e"] if escapes else []))

    def resize(self, cols, rows):
        self.tmux("resize-window", "-t", "t", "-x", str(cols), "-y", str(rows))

    def wait_for(self, pred, what, timeout=10.0):
        end = time.time() + timeout
        while time.time() < end:
            s = self.screen()
            if pred(s):
                return s
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, self.screen()))

    def keys(self, *k):
        self.tmux("send-keys", "-t", "t", *k)

    def answer(self, *steps):
        """Types each (prompt, line) pair's line once its prompt is on the
        screen, so a slow machine never sees a line early."""
        for prompt, line in steps:
            self.wait_for(lambda s: prompt in s, repr(prompt))
            self.keys("-l", line)
            self.keys("Enter")

    def login(self):
        """From the start menu to the main menu as tester."""
        self.answer(*login_steps("tester", "secret"))
        self.wait_for(lambda s: LOGGED_IN in s, "the login's key line")
        self.keys("x")

    def input_drained(self, timeout=10.0):
        """Waits until the game has read every byte typed into the pane."""
        fd = os.open(self.tmux("display-message", "-p", "-t", "t", "#{pane_tty}").strip(),
                     os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            end = time.time() + timeout
            while struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0" * 4))[0]:
                if time.time() > end:
                    raise AssertionError("the game left typed keys unread")
                time.sleep(0.02)
        finally:
            os.close(fd)

    def after_exit(self):
        """Waits for the shell after the game (started with after=SHOW_EXIT),
        checks the terminal was given back, and returns the screen."""
        s = self.wait_for(lambda s: "[exit" in s and MODES_END in s, "the shell after the game")
        for mode in ("icanon", "echo", "isig", "ixon"):
            assert re.search(r"(?<![-\w])%s\b" % mode, s), s
        return s

    def path(self, rel):
        """A path in the game's folder."""
        return os.path.join(self.game_dir, rel)

    def close(self):
        self.tmux("kill-server", check=False)
        shutil.rmtree(self.work, ignore_errors=True)


def run(play, **options):
    """One test: `play(game)` on a session of the binary and source folder
    named on the command line, made with `options`. Prints ok and returns 0
    when play returns; the session is closed however it ends."""
    game = Session(sys.argv[1], sys.argv[2], **options)
    try:
        play(game)
        print("ok")
        return 0
    finally:
        game.close()
