#!/usr/bin/env python3
"""Every recording in tests/fixtures/recordings (sessions played through real
front ends) replays on this build as it was recorded: `--replay --check`
says "identical", and `--replay --transcript` gives the stored transcript
byte for byte, so every build replays a session to the same screens. The
replays run in an empty folder and must leave it empty.

Usage: replay_fixtures.py [--emulator PROG]... BINARY SOURCE_DIR
  --emulator PROG   run the binary through PROG (wine, node)

A fixture is made by the test that plays it: tests/tmux/recording_test.py
and tests/pty/level8_flight_test.py with --keep DIR; page_level8 is the
recording tests/web/level8_test.js leaves in build/web-artifacts (the game
still going), its transcript that of `--replay --transcript`. After a
change to the game's texts or rules, make them again.
"""
import glob
import os
import re
import subprocess
import sys
import tempfile


def main():
    args = sys.argv[1:]
    emulator = []
    while args and args[0] == "--emulator":
        emulator.append(args[1])
        args = args[2:]
    binary, source = os.path.abspath(args[0]), args[1]
    fixtures = sorted(glob.glob(os.path.join(source, "tests", "fixtures", "recordings", "*.ddrec")))
    if not fixtures:
        print("FAIL: no recordings in tests/fixtures/recordings")
        return 1
    env = dict(os.environ)
    env.pop("DOUDING_HOME", None)
    failures = []
    for rec in fixtures:
        name = os.path.basename(rec)
        with open(rec[:-len(".ddrec")] + ".transcript", "rb") as f:
            want = f.read()
        with tempfile.TemporaryDirectory(prefix="douding-fixture-") as empty:
            def run(*flags):
                return subprocess.run(emulator + [binary, "--replay", os.path.abspath(rec)] + list(flags),
                                      cwd=empty, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                      timeout=120)
            check = run("--check")
            said = check.stdout.decode("utf-8", "replace").strip()
            # A session still going when it was taken (the page's) checks
            # as far as it goes.
            if check.returncode != 0 or not re.search(r": identical( up to input \d+, where the recording stops)?$", said):
                failures.append(f"{name}: --check says {said!r} ({check.returncode}) "
                                f"{check.stderr.decode('utf-8', 'replace')}")
            got = run("--transcript").stdout
            if got != want:
                at = next((i for i in range(min(len(got), len(want))) if got[i] != want[i]), min(len(got), len(want)))
                failures.append(f"{name}: the transcript differs at byte {at}: "
                                f"{want[max(0, at - 60):at + 60]!r} != {got[max(0, at - 60):at + 60]!r}")
            left = os.listdir(empty)
            if left:
                failures.append(f"{name}: the replay wrote {left}")
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print(f"ok: {len(fixtures)} recordings")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
