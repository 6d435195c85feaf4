"""Runs every example in the docs as a reader would.

  docs_examples_test.py DOUDING_BINARY SOURCE_DIR

DOUDING_EMULATOR, when set, is the command (words split as a shell would)
that runs the binary, e.g. wine for a Windows build.

Examples are the fenced blocks of README.md and docs/*.md tagged
`douding-script` or `python`:
  douding-script  played by `douding --script` in an empty folder; it must end
                  with status 0, and the `[[...]]` markers named in the
                  paragraph after the block must appear in the transcript in
                  that order.
  python          run with `python3` in the password folder of an account
                  registered (through script mode) with the password that the
                  example assigns to `pw`; it must print True.
A tag the test does not know fails, so no example goes unrun.
"""
import glob
import os
import re
import shlex
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^```(\S*)\n(.*?)^```\n\n*(.*?)(?:\n\n|\Z)", re.S | re.M)
KNOWN = {"douding-script", "python"}
# Blocks that are not examples to run: file layouts, records, commands.
UNTAGGED = ""


def play(binary, script, work):
    path = os.path.join(work, "example.script")
    with open(path, "w", encoding="utf-8") as f:
        f.write(script)
    env = dict(os.environ, HOME=work, DOUDING_PBKDF2_ITERATIONS="1000")
    for name in ("DOUDING_SITE", "DOUDING_HOME", "XDG_DESKTOP_DIR"):
        env.pop(name, None)
    emulator = shlex.split(os.environ.get("DOUDING_EMULATOR", ""))
    return subprocess.run(emulator + [binary, "--script", path], cwd=work, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)


def run_script(binary, body, after):
    with tempfile.TemporaryDirectory() as work:
        proc = play(binary, body, work)
    out = proc.stdout.decode("utf-8", errors="replace")
    problems = []
    if proc.returncode != 0:
        problems.append(f"exit {proc.returncode}: {proc.stderr.decode(errors='replace')}")
    pos = 0
    for marker in re.findall(r"`(\[\[[^`]*\]\])`", after):
        at = out.find(marker, pos)
        if at < 0:
            problems.append(f"{marker} not found after offset {pos}")
        else:
            pos = at + len(marker)
    if not re.findall(r"`(\[\[[^`]*\]\])`", after):
        problems.append("no paragraph naming the transcript's markers follows the example")
    return problems, out


def run_python(binary, body):
    m = re.search(r'^pw = "([^"]*)"', body, re.M)
    if not m:
        return ['the example sets no pw = "..."'], ""
    with tempfile.TemporaryDirectory() as work:
        reg = play(binary, f"type 2\ntype tester\ntype {m.group(1)}\nkey none\n", work)
        if reg.returncode != 0:
            return [f"registration failed: exit {reg.returncode}"], ""
        proc = subprocess.run([sys.executable, "-c", body], cwd=os.path.join(work, "user", "tester", "password"),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    out = proc.stdout.decode() + proc.stderr.decode()
    return ([] if proc.returncode == 0 and proc.stdout.decode().strip() == "True" else ["did not print True"]), out


def main():
    binary, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    files = [os.path.join(source, "README.md")] + sorted(glob.glob(os.path.join(source, "docs", "*.md")))
    ran = 0
    failed = False
    for path in files:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for m in FENCE.finditer(text):
            tag, body, after = m.group(1), m.group(2), m.group(3)
            if tag == UNTAGGED:
                continue
            line = text.count("\n", 0, m.start()) + 1
            where = f"{os.path.relpath(path, source)}:{line}"
            if tag not in KNOWN:
                print(f"{where}: example tagged '{tag}', which this test cannot run")
                failed = True
                continue
            problems, out = run_script(binary, body, after) if tag == "douding-script" else run_python(binary, body)
            ran += 1
            if problems:
                failed = True
                print(f"{where}: {tag} example fails:")
                for p in problems:
                    print("  " + p)
                print(out[-3000:])
    if ran == 0:
        print("no examples found")
        failed = True
    print(f"{ran} examples run")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
