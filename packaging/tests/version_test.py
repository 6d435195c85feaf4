#!/usr/bin/env python3
"""The release's version as cmake/version.cmake tells it, in a small git
history of its own: before any release tag, at the tag, after it, with
changes not committed, and from archives made by `git archive` (no .git).
  version_test.py SOURCE_DIR
"""
import io
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile

SOURCE = sys.argv[1]
NUMBER = "1.2.1"
failures = []


def git(repo, *args):
    env = dict(os.environ, GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@example.org", GIT_COMMITTER_NAME="t",
               GIT_COMMITTER_EMAIL="t@example.org", GIT_AUTHOR_DATE="1767225600 +0000",
               GIT_COMMITTER_DATE="1767225600 +0000")
    return subprocess.run(["git", "-C", repo, *args], check=True, stdout=subprocess.PIPE, env=env).stdout.decode().strip()


def version(tree):
    r = subprocess.run(["cmake", f"-DSOURCE={tree}", f"-DVERSION={NUMBER}", "-P",
                        os.path.join(SOURCE, "cmake", "version.cmake")], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return r.stdout.decode().strip()


def unpacked(repo, rev, into):
    data = subprocess.run(["git", "-C", repo, "archive", "--format=tar", rev], check=True, stdout=subprocess.PIPE).stdout
    with tarfile.open(fileobj=io.BytesIO(data)) as t:
        t.extractall(into)
    return into


def told(cases, case):
    """A case, its version told at once: the history goes on after it."""
    what, tree, want = case
    cases.append((what, version(tree), want))


work = tempfile.mkdtemp(prefix="douding-version-")
try:
    repo = os.path.join(work, "repo")
    os.makedirs(os.path.join(repo, "cmake"))
    shutil.copy(os.path.join(SOURCE, "cmake", "describe.txt"), os.path.join(repo, "cmake"))
    shutil.copy(os.path.join(SOURCE, ".gitattributes"), repo)
    with open(os.path.join(repo, "game.txt"), "w") as f:
        f.write("one\n")
    git(repo, "init", "-q")
    git(repo, "add", "-A")
    git(repo, "commit", "-qm", "first")
    first = git(repo, "rev-parse", "--short=10", "HEAD")
    cases = []
    told(cases, ("before any release tag", repo, rf"{NUMBER}-g{first}"))
    git(repo, "tag", "-a", "-m", "release", f"v{NUMBER}")
    told(cases, ("at the release tag", repo, re.escape(NUMBER)))
    told(cases, ("an archive of the tag", unpacked(repo, f"v{NUMBER}", os.path.join(work, "at-tag")), re.escape(NUMBER)))
    with open(os.path.join(repo, "game.txt"), "w") as f:
        f.write("two\n")
    told(cases, ("the tag with changes not committed", repo, rf"{NUMBER}-dirty"))
    git(repo, "commit", "-qam", "second")
    second = git(repo, "rev-parse", "--short=10", "HEAD")
    told(cases, ("a commit after the tag", repo, rf"{NUMBER}-1-g{second}"))
    short = git(repo, "rev-parse", "--short", "HEAD")
    told(cases, ("an archive of that commit", unpacked(repo, "HEAD", os.path.join(work, "after")),
                  rf"{NUMBER}-1-g{short}[0-9a-f]*"))
    with open(os.path.join(repo, "game.txt"), "w") as f:
        f.write("three\n")
    told(cases, ("that commit with changes", repo, rf"{NUMBER}-1-g{second}-dirty"))
    # An earlier release's tag: the count is from it, the number the project's.
    git(repo, "commit", "-qam", "third")
    git(repo, "tag", "-d", f"v{NUMBER}")
    git(repo, "tag", "-a", "-m", "older", "v1.2.0", "HEAD~2")
    third = git(repo, "rev-parse", "--short=10", "HEAD")
    told(cases, ("after an older release", repo, rf"{NUMBER}-2-g{third}"))
    plain = os.path.join(work, "plain")
    os.makedirs(os.path.join(plain, "cmake"))
    with open(os.path.join(plain, "cmake", "describe.txt"), "w") as f:
        f.write(open(os.path.join(SOURCE, "cmake", "describe.txt")).read())
    told(cases, ("a copy with neither .git nor a filled-in describe.txt", plain, re.escape(NUMBER)))
    for what, got, want in cases:
        ok = re.fullmatch(want, got) is not None
        print(("ok    " if ok else "FAIL  ") + f"{what}: {got}" + ("" if ok else f" (wanted {want})"))
        if not ok:
            failures.append(what)
finally:
    shutil.rmtree(work, ignore_errors=True)
sys.exit(1 if failures else 0)
