#!/usr/bin/env python3
"""Accounts move between systems: an account registered by one build (name
张三 or 李四, a PBKDF2 password record) logs in on the other, and a wrong
password fails there. Both builds play scripts in one shared folder.

  accounts_test.py WINE_RUN PREFIX douding.exe NATIVE_DOUDING STRINGS
"""
import os
import shutil
import subprocess
import sys
import tempfile

WINE_RUN, PREFIX, WINDOWS, NATIVE, STRINGS = sys.argv[1:6]

REGISTER = "type 2\ntype {name}\ntype {password}\nkey none\n"
LOGIN = "type 1\ntype {name}\ntype {password}\ntype 0\nkey none\n"
WELCOME = "玩家数据读取成功!按任意键开始游戏"
WRONG = "登录失败：密码错误"


def play(build, work, script):
    path = os.path.join(work, "play.script")
    with open(path, "w", encoding="utf-8") as f:
        f.write(script)
    command = [WINE_RUN, PREFIX, WINDOWS] if build == "windows" else [NATIVE]
    env = dict(os.environ, HOME=work)
    env.pop("DOUDING_SITE", None)
    env.pop("DOUDING_PBKDF2_ITERATIONS", None)  # records as players get them
    proc = subprocess.run(command + ["--script", "play.script"], cwd=work, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    return proc.stdout.decode("utf-8", "replace")


def main():
    failures = []
    for maker, user, name in (("native", "windows", "张三"), ("windows", "native", "李四")):
        work = tempfile.mkdtemp(prefix="douding-accounts-")
        try:
            shutil.copytree(STRINGS, os.path.join(work, "strings"))
            out = play(maker, work, REGISTER.format(name=name, password="豆丁的口令"))
            record_file = os.path.join(work, "user", name, "password", "password.bqz")
            if not os.path.exists(record_file):
                failures.append(f"{maker} made no account folder user/{name}: {os.listdir(work)}\n{out[-2000:]}")
                continue
            record = open(record_file, "rb").read().decode("utf-8", "replace")
            if not record.startswith("pbkdf2_sha256$"):
                failures.append(f"{maker}'s record is no PBKDF2 record: {record!r}")
            out = play(user, work, LOGIN.format(name=name, password="豆丁的口令"))
            if WELCOME not in out:
                failures.append(f"{name} made by {maker} does not log in on {user}:\n{out[-2000:]}")
            out = play(user, work, LOGIN.format(name=name, password="豆丁的口令x"))
            if WRONG not in out:
                failures.append(f"a wrong password for {name} made by {maker} was not refused on {user}:\n{out[-2000:]}")
        finally:
            shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("ok: accounts move both ways")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
