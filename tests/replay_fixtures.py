#!/usr/bin/env python3
"""Sessions recorded through real front ends (tests/fixtures/recordings)
replay on every build to the same screens.

On the build that made them, `--replay --check` says "identical" (up to
where a recording of a session still going stops) and `--replay
--transcript` gives the stored transcript byte for byte. With --same-as, the
build under test (wine, the page's code under node) must answer exactly as
that native build does: the same check line, transcript and exit status. A
fixture made by another game (its texts or rules changed since: the replay
warns so) only has to replay to its end or to where it goes out of step,
the same on every build; make it again then with the test that played it:
tests/tmux/recording_test.py and tests/pty/level8_flight_test.py take
--keep DIR; page_level8 is what tests/web/level8_test.js leaves in
build/web-artifacts, its transcript that of `--replay --transcript`.

Usage: replay_fixtures.py [--emulator PROG]... [--same-as NATIVE] BINARY SOURCE_DIR
The replays run in an empty folder and must leave it empty.
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

IDENTICAL = re.compile(rb": identical( up to input \d+, where the recording stops)?\n$")


def replay(command, recording):
    """(check line, check status, transcript, transcript status, warned)"""
    env = dict(os.environ)
    env.pop("DOUDING_HOME", None)
    with tempfile.TemporaryDirectory(prefix="douding-fixture-") as empty:
        def run(flag):
            # A replay takes well under a second: one that runs on is stuck.
            try:
                return subprocess.run(command + ["--replay", recording, flag], cwd=empty, env=env,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=40)
            except subprocess.TimeoutExpired:
                sys.exit(f"{os.path.basename(recording)} {flag}: the replay never ended: still running after 40 s")
        check, t = run("--check"), run("--transcript")
        left = os.listdir(empty)
    line = check.stdout.replace(recording.encode(), b"FILE")
    return line, check.returncode, t.stdout, t.returncode, b"screens may differ" in check.stderr, left


def main():
    args = sys.argv[1:]
    emulator, same_as = [], None
    while args and args[0] in ("--emulator", "--same-as"):
        if args[0] == "--emulator":
            emulator.append(args[1])
        else:
            same_as = os.path.abspath(args[1])
        args = args[2:]
    binary, source = os.path.abspath(args[0]), args[1]
    fixtures = sorted(glob.glob(os.path.join(source, "tests", "fixtures", "recordings", "*.ddrec")))
    if not fixtures:
        print("FAIL: no recordings in tests/fixtures/recordings")
        return 1
    failures, stale = [], []
    for rec in fixtures:
        rec = os.path.abspath(rec)
        name = os.path.basename(rec)
        line, status, transcript, t_status, warned, left = replay(emulator + [binary], rec)
        if left:
            failures.append(f"{name}: the replay wrote {left}")
        if same_as:
            want = replay([same_as], rec)
            if (line, status, transcript, t_status) != want[:4]:
                a, b = want[2], transcript
                at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
                failures.append(f"{name}: not as natively: {line!r} ({status}) != {want[0]!r} ({want[1]}); "
                                f"transcripts from byte {at}: {b[max(0, at - 60):at + 60]!r} != {a[max(0, at - 60):at + 60]!r}")
        if warned:
            stale.append(name)
            if status not in (0, 1) or t_status not in (0, 1, 2, 3, 130):
                failures.append(f"{name}: the replay of another game's recording failed: {line!r} ({status})")
            continue
        if status != 0 or not IDENTICAL.search(line):
            failures.append(f"{name}: --check says {line!r} ({status})")
        with open(rec[:-len(".ddrec")] + ".transcript", "rb") as f:
            stored = f.read()
        if transcript != stored:
            at = next((i for i in range(min(len(transcript), len(stored))) if transcript[i] != stored[i]),
                      min(len(transcript), len(stored)))
            failures.append(f"{name}: the transcript differs from the stored one at byte {at}")
    for f in failures:
        print("FAIL:", f)
    for s in stale:
        print(f"note: {s} was made by another game; make it again (see the top of {os.path.basename(__file__)})")
    if not failures:
        print(f"ok: {len(fixtures)} recordings" + (" as natively" if same_as else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
