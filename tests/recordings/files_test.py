#!/usr/bin/env python3
"""The files around recordings, with the real binary: a recording is made
new (never through a link or over a file), for the player alone; the names
of the player's other files on the desktop or in the home folder never get
into one; an import larger than a block replays identical; the folder lock
refuses a lock file that is not a regular file.

Usage: files_test.py DOUDING_BINARY SOURCE_DIR
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ddrec  # noqa: E402

LOGIN = "type 1\ntype tester\ntype secret\ntype 0\nkey none\nkey 0\n"
EXPORT_IMPORT = ("type 2\ntype 张三\ntype newpass\nkey none\ntype 3\ntype 张三\ntype newpass\nkey none\ntype 2\n"
                 "key none\ntype 1\ntype 张三\ntype oldpass\ntype 0\nkey none\nkey 0\n")
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def folder(strings):
    """A game folder (script mode plays in it), inside a home folder of its
    own: `game`/.. is HOME."""
    home = tempfile.mkdtemp(prefix="douding-recfiles-")
    work = os.path.join(home, "game")
    shutil.copytree(strings, os.path.join(work, "strings"))
    base = os.path.join(work, "user", "tester")
    for sub, leaf, text in (("password", "password.bqz", "secret"), ("userdata", "info.bqz", "Q0000")):
        os.makedirs(os.path.join(base, sub))
        with open(os.path.join(base, sub, leaf), "w") as f:
            f.write(text)
    with open(os.path.join(work, "s.script"), "w", encoding="utf-8") as f:
        f.write(LOGIN)
    return work


def run(binary, work, args, script=LOGIN, env_extra=None):
    with open(os.path.join(work, "s.script"), "w", encoding="utf-8") as f:
        f.write(script)
    home = os.path.dirname(work)
    env = dict(os.environ, HOME=home, DOUDING_DESKTOP=os.path.join(home, "Desktop"))
    env.pop("DOUDING_HOME", None)
    env.pop("DOUDING_SITE", None)
    env.update(env_extra or {})
    return subprocess.run([binary, "--script", "s.script"] + args, cwd=work, env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=120)


def replay_check(binary, path):
    with tempfile.TemporaryDirectory(prefix="douding-recfiles-empty-") as empty:
        env = dict(os.environ)
        env.pop("DOUDING_HOME", None)
        return subprocess.run([binary, "--replay", path, "--check"], cwd=empty, env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=120)


def made_new(binary, strings):
    work = folder(strings)
    outside = os.path.join(work, "outside.txt")
    # A dangling link, a link to a file, a file: none is written through
    # or over.
    os.symlink(outside, os.path.join(work, "dangling.ddrec"))
    with open(os.path.join(work, "target.txt"), "w") as f:
        f.write("mine")
    os.symlink(os.path.join(work, "target.txt"), os.path.join(work, "linked.ddrec"))
    with open(os.path.join(work, "there.ddrec"), "w") as f:
        f.write("mine")
    for name in ("dangling.ddrec", "linked.ddrec", "there.ddrec"):
        p = run(binary, work, ["--record", name])
        check(p.returncode == 73 and b"cannot write the recording" in p.stderr, "%s refused (status %d)" % (name, p.returncode))
    check(not os.path.exists(outside), "nothing made through the dangling link")
    check(open(os.path.join(work, "target.txt")).read() == "mine", "the linked file untouched")
    check(open(os.path.join(work, "there.ddrec")).read() == "mine", "the file there untouched")
    os.umask(0o022)
    p = run(binary, work, ["--record", "new.ddrec"])
    mode = stat.S_IMODE(os.lstat(os.path.join(work, "new.ddrec")).st_mode)
    check(p.returncode == 0 and mode == 0o600, "a new recording is the player's alone (mode %o)" % mode)
    shutil.rmtree(os.path.dirname(work))


def desktop_names(binary, strings):
    # The desktop a folder of its own, and the desktop the home folder
    # itself (as under wine): neither's other names reach the recording.
    for desktop_is_home in (False, True):
        work = folder(strings)
        home = os.path.dirname(work)
        desktop = home if desktop_is_home else os.path.join(home, "Desktop")
        os.makedirs(os.path.join(desktop, ".ssh"), exist_ok=True)
        os.makedirs(os.path.join(home, ".ssh"), exist_ok=True)
        for d in (desktop, home):
            with open(os.path.join(d, "secret-plan.txt"), "w") as f:
                f.write("x")
        p = run(binary, work, ["--record", "r.ddrec"], env_extra={"DOUDING_DESKTOP": desktop})
        data = open(os.path.join(work, "r.ddrec"), "rb").read()
        where = "the home folder" if desktop_is_home else "a desktop folder"
        check(p.returncode == 0, "played with %s (status %d)" % (where, p.returncode))
        check(b"secret-plan" not in data and b".ssh" not in data, "no other file's name in the recording (%s)" % where)
        got = replay_check(binary, os.path.join(work, "r.ddrec"))
        check(got.returncode == 0 and got.stdout.endswith(b": identical\n"), "it replays identical (%s)" % where)
        shutil.rmtree(os.path.dirname(work))


def large_import(binary, strings):
    # Six files of 900 KB in the carried account folder: more than one
    # block's worth, which the writer splits.
    work = folder(strings)
    carried = os.path.join(os.path.dirname(work), "Desktop", "张三")
    os.makedirs(os.path.join(carried, "password"))
    os.makedirs(os.path.join(carried, "userdata"))
    with open(os.path.join(carried, "password", "password.bqz"), "w") as f:
        f.write("oldpass")
    with open(os.path.join(carried, "userdata", "info.bqz"), "w") as f:
        f.write("Wa000")
    for i in range(6):
        with open(os.path.join(carried, "big%d.bin" % i), "wb") as f:
            f.write(bytes([65 + i]) * (900 * 1000))
    p = run(binary, work, ["--record", "r.ddrec"], script=EXPORT_IMPORT)
    path = os.path.join(work, "r.ddrec")
    data = open(path, "rb").read()
    check(p.returncode == 0 and os.path.getsize(os.path.join(work, "user", "张三", "big5.bin")) == 900 * 1000,
          "the import carried the large files (status %d)" % p.returncode)
    sizes = ddrec.blocks(data)
    check(len(data) > 5 * 1000 * 1000 and max(sizes) <= 4 << 20,
          "a %d-byte recording in blocks of at most 4 MiB (largest %d)" % (len(data), max(sizes)))
    got = replay_check(binary, path)
    check(got.returncode == 0 and got.stdout.endswith(b": identical\n"), "the large import replays identical: %r %r"
          % (got.stdout[-200:], got.stderr[-200:]))
    shutil.rmtree(os.path.dirname(work))


def inspect(binary, strings):
    # What a player shares, in plain words: names and sizes, never a
    # content or a password; a planted escape shown harmless.
    work = folder(strings)
    run(binary, work, ["--record", "r.ddrec"])
    path = os.path.join(work, "r.ddrec")
    h, events, _ = ddrec.decode(open(path, "rb").read())
    with open(path, "wb") as f:
        f.write(ddrec.encode(dict(h, program=b"v1\x1b]0;PWNED\x07"), events))
    with tempfile.TemporaryDirectory(prefix="douding-recfiles-empty-") as empty:
        p = subprocess.run([binary, "--replay", path, "--inspect"], cwd=empty, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=60)
        left = os.listdir(empty)
    out = p.stdout.decode("utf-8")
    check(p.returncode == 0 and not left, "--inspect ends well and writes nothing (status %d)" % p.returncode)
    for want in ("Accounts seen: 1\n  tester\n", '"tester"', "(hidden: 6 characters)", "info.bqz: 5 bytes",
                 "password.bqz: withheld", "keystrokes", "the whole session"):
        check(want in out, "--inspect says %r" % want)
    for never in ("secret", "Q0000", "\x1b", "\x07"):
        check(never not in out, "--inspect never shows %r" % never)


def lock_file(binary, strings):
    for kind in ("folder", "link to a file", "dangling link"):
        work = folder(strings)
        lock = os.path.join(work, ".douding-lock")
        other = os.path.join(work, "other.txt")
        if kind == "folder":
            os.mkdir(lock)
        elif kind == "link to a file":
            with open(other, "w") as f:
                f.write("mine")
            os.symlink(other, lock)
        else:
            os.symlink(other, lock)
        before = sorted(os.listdir(work))
        p = run(binary, work, [])
        lines = p.stderr.decode("utf-8", "replace").strip().split("\n")
        check(p.returncode == 75 and len(lines) == 1 and ".douding-lock" in lines[0] and p.stdout == b"",
              "a lock file that is a %s is refused in one line (status %d: %s)" % (kind, p.returncode, lines))
        check(sorted(os.listdir(work)) == before, "nothing made or touched (%s)" % kind)
        if kind == "link to a file":
            check(open(other).read() == "mine", "the linked file untouched")
        else:
            check(not os.path.exists(other), "nothing made through the link (%s)" % kind)
        shutil.rmtree(os.path.dirname(work))


def main():
    binary, source = sys.argv[1], sys.argv[2]
    strings = os.path.join(source, "strings")
    made_new(binary, strings)
    desktop_names(binary, strings)
    large_import(binary, strings)
    inspect(binary, strings)
    lock_file(binary, strings)
    if failures:
        sys.exit("%d failed" % len(failures))


if __name__ == "__main__":
    main()
