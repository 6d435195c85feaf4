#!/usr/bin/env python3
"""Plays one walkthrough script through `douding --script` in a fresh folder
and checks the outcome it states in its header comments:

  # account: NAME PASSWORD CODE   an account made beforehand (plain-text password)
  # file: PATH CONTENT            a file made beforehand (CONTENT may be empty)
  # expect: TEXT                  TEXT appears in the transcript, after the previous expect
  # expect-not: TEXT              TEXT appears nowhere in the transcript
  # expect-file: PATH CONTENT     the file holds exactly CONTENT (bytes of its UTF-8)
  # expect-no-file: PATH          the file does not exist
  # expect-exit: N                the exit status (default 0)

Every screen of the transcript must also fit in the smallest terminal the
game accepts (SCREEN_COLS x SCREEN_ROWS in src/shell/screen_size.h).

Options before the arguments:
  --emulator PROG   run the binary through PROG (repeat for PROG's own
                    arguments), e.g. wine for a Windows build
  --same-as BINARY  also play the script with BINARY (run directly) in a
                    fresh folder of its own: the transcripts and exit
                    statuses must be byte for byte the same
  --golden          the transcript must be byte for byte the one kept beside
                    the script (NAME.transcript); DOUDING_UPDATE_TRANSCRIPTS=1
                    writes it instead, for a change meant to show
  --record          play with --record, then replay the recording in an
                    empty folder: `--replay --transcript` must give the same
                    transcript and exit status, `--replay --check` must say
                    "identical"
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata

PLAY_SECONDS = 30

MARKER = re.compile(r"\[\[(?:c \d+|cls|sleep \d+|pause [^\]]*|cursor \w+|box [^\]]*|open [^\]]*|"
                    r"end of script|exit \d+|script error[^\]]*)\]\]")


def screen_limits(source):
    with open(os.path.join(source, "src", "shell", "screen_size.h"), encoding="utf-8") as f:
        text = f.read()
    return tuple(int(re.search(r"constexpr int SCREEN_%s = (\d+);" % k, text).group(1)) for k in ("COLS", "ROWS"))


def largest_screen(transcript):
    """Columns and rows of the largest screen: the text between clears, each
    typed line echoed and ended, the last row the one the cursor is on."""
    def width(line):
        return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)
    t = re.sub(r"\[\[typed \(hidden\)\]\]", "\n", transcript)
    t = re.sub(r"\[\[typed (.*?)\]\]", lambda m: m.group(1) + "\n", t)
    cols = rows = 0
    for frame in t.split("[[cls]]"):
        lines = MARKER.sub("", frame).split("\n")
        rows = max(rows, len(lines))
        cols = max(cols, max(width(l) for l in lines))
    return cols, rows


def play(command, script, strings, setup, record=None):
    """Plays the script in a fresh folder; returns the process and the folder's
    TemporaryDirectory (still there, for the file checks)."""
    work_dir = tempfile.TemporaryDirectory(prefix="douding-walk-")
    work = work_dir.name
    shutil.copytree(strings, os.path.join(work, "strings"))
    for key, rest in setup:
        if key == "account":
            name, password, code = rest.split(" ")
            base = os.path.join(work, "user", name)
            os.makedirs(os.path.join(base, "password"))
            os.makedirs(os.path.join(base, "userdata"))
            with open(os.path.join(base, "password", "password.bqz"), "w") as o:
                o.write(password)
            with open(os.path.join(base, "userdata", "info.bqz"), "w") as o:
                o.write(code)
        else:
            path, _, content = rest.partition(" ")
            full = os.path.join(work, path)
            os.makedirs(os.path.dirname(full) or work, exist_ok=True)
            with open(full, "w", encoding="utf-8") as o:
                o.write(content)

    # The desktop for export and import is the folder's Desktop, named the
    # same way to every build (relative: the game runs in the folder).
    env = dict(os.environ, HOME=work, DOUDING_DESKTOP="Desktop")
    env.pop("DOUDING_SITE", None)
    env.pop("DOUDING_HOME", None)
    extra = ["--record", record] if record else []
    # Well within ctest's limit, so that a game that never ends says so.
    try:
        proc = subprocess.run(command + ["--script", script] + extra, cwd=work, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=PLAY_SECONDS)
    except subprocess.TimeoutExpired:
        sys.exit("%s: the run never ended: still playing after %d s" % (" ".join(command), PLAY_SECONDS))
    return proc, work_dir


def bounded(command, **kw):
    """subprocess.run, ended with a message well within ctest's limit."""
    try:
        return subprocess.run(command, timeout=PLAY_SECONDS, **kw)
    except subprocess.TimeoutExpired:
        sys.exit("%s: the run never ended: still running after %d s" % (" ".join(command), PLAY_SECONDS))


def replay_checks(command, recording, played, empty):
    """The recording replays, with no game folder, to the played transcript."""
    failures = []
    env = dict(os.environ)
    env.pop("DOUDING_HOME", None)
    again = bounded(command + ["--replay", recording, "--transcript"], cwd=empty, env=env,
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if again.stdout != played.stdout:
        a, b = played.stdout, again.stdout
        at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
        failures.append(f"the replay's transcript differs at byte {at}: "
                        f"{a[max(0, at - 80):at + 80]!r} != {b[max(0, at - 80):at + 80]!r}; "
                        f"{again.stderr.decode('utf-8', 'replace')}")
    if again.returncode != played.returncode:
        failures.append(f"the replay exits {again.returncode}, the game exited {played.returncode}")
    check = bounded(command + ["--replay", recording, "--check"], cwd=empty, env=env,
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    said = check.stdout.decode("utf-8", "replace").strip()
    if check.returncode != 0 or not said.endswith(": identical"):
        failures.append(f"--check says {said!r} ({check.returncode}) "
                        f"{check.stderr.decode('utf-8', 'replace')}")
    if os.listdir(empty) != [os.path.basename(recording)]:
        failures.append(f"the replay wrote files: {sorted(os.listdir(empty))}")
    return failures


def golden_check(script, shown):
    """What the game showed against the transcript kept beside the script:
    every text, colour, clear and wait, so that a change nobody meant to
    make to a screen is seen."""
    kept = os.path.splitext(script)[0] + ".transcript"
    if os.environ.get("DOUDING_UPDATE_TRANSCRIPTS") == "1":
        with open(kept, "wb") as f:
            f.write(shown)
        return []
    if not os.path.exists(kept):
        return [f"no kept transcript {os.path.basename(kept)}: make it with DOUDING_UPDATE_TRANSCRIPTS=1"]
    with open(kept, "rb") as f:
        want = f.read()
    if want == shown:
        return []
    a, b = want.decode("utf-8", "replace").split("\n"), shown.decode("utf-8", "replace").split("\n")
    at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
    return [f"the screens differ from {os.path.basename(kept)} at line {at + 1}: "
            f"kept {a[at] if at < len(a) else '(end)'!r}, shown {b[at] if at < len(b) else '(end)'!r}"]


def main():
    args = sys.argv[1:]
    emulator, same_as, record, golden = [], None, False, False
    while args and args[0] in ("--emulator", "--same-as", "--record", "--golden"):
        if args[0] in ("--record", "--golden"):
            record = record or args[0] == "--record"
            golden = golden or args[0] == "--golden"
            args = args[1:]
            continue
        if args[0] == "--emulator":
            emulator.append(args[1])
        else:
            same_as = args[1]
        args = args[2:]
    binary, script, strings = args[0], os.path.abspath(args[1]), args[2]
    checks = []
    setup = []
    exit_want = 0
    with open(script, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line.startswith("# "):
                continue
            key, _, rest = line[2:].partition(": ")
            if key == "expect-exit":
                exit_want = int(rest)
            elif key in ("expect", "expect-not", "expect-file", "expect-no-file"):
                checks.append((key, rest))
            elif key in ("account", "file"):
                setup.append((key, rest))

    rec_dir = tempfile.TemporaryDirectory(prefix="douding-rec-")
    recording = os.path.join(rec_dir.name, "walk.ddrec") if record else None
    proc, work_dir = play(emulator + [binary], script, strings, setup, recording)
    with work_dir, rec_dir:
        work = work_dir.name
        transcript = proc.stdout.decode("utf-8", errors="replace")
        failures = []
        if record:
            failures += replay_checks(emulator + [binary], recording, proc, rec_dir.name)
        if same_as:
            native, native_dir = play([same_as], script, strings, setup)
            native_dir.cleanup()
            if native.stdout != proc.stdout:
                a, b = native.stdout, proc.stdout
                at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
                failures.append(f"transcript differs from {same_as}'s at byte {at}: "
                                f"{a[max(0, at - 80):at + 80]!r} != {b[max(0, at - 80):at + 80]!r}")
            if native.returncode != proc.returncode:
                failures.append(f"exit status {proc.returncode}, {same_as} gave {native.returncode}")
        if proc.returncode != exit_want:
            failures.append(f"exit status {proc.returncode}, expected {exit_want}")
        if golden:
            failures += golden_check(script, proc.stdout)
        pos = 0
        for key, rest in checks:
            if key == "expect":
                at = transcript.find(rest, pos)
                if at < 0:
                    failures.append(f"missing (after offset {pos}): {rest}")
                else:
                    pos = at + len(rest)
            elif key == "expect-not":
                if rest in transcript:
                    failures.append(f"present but must not be: {rest}")
            elif key == "expect-file":
                path, _, content = rest.partition(" ")
                full = os.path.join(work, path)
                got = open(full, "rb").read().decode("utf-8", "replace") if os.path.exists(full) else None
                if got != content:
                    failures.append(f"file {path}: {got!r}, expected {content!r}")
            elif key == "expect-no-file":
                if os.path.exists(os.path.join(work, rest)):
                    failures.append(f"file {rest} exists")
        cols, rows = largest_screen(transcript)
        max_cols, max_rows = screen_limits(os.path.dirname(os.path.abspath(strings)))
        if cols > max_cols or rows > max_rows:
            failures.append(f"a screen of {cols}x{rows} is larger than {max_cols}x{max_rows}")
        if failures:
            sys.stdout.write(transcript[-6000:])
            sys.stdout.write("\n" + proc.stderr.decode("utf-8", "replace"))
            for f in failures:
                print("FAIL:", f)
            return 1
        print(f"ok: {os.path.basename(script)}")
        return 0


if __name__ == "__main__":
    sys.exit(main())
