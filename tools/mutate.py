#!/usr/bin/env python3
"""Plants simple faults one at a time and lists those the fast tests miss.

    tools/mutate.py [options] FILE_OR_FOLDER...

Each mutant is one small change to one line of a C++ source: a comparison
flipped (== and !=, < and <=, > and >=), && and || swapped, an integer
literal one more or one less, true and false swapped, an `if` condition
negated, a call or assignment statement dropped. For each, the tool builds
the test targets and runs the fast tests (`ctest --preset default -LE slow`)
with a time limit; a mutant that builds and passes them all is a survivor,
listed with file:line and the change.

The work happens in copies of the worktree (build/mutate/wN, one per
--workers, each with its own incremental build), never in the files
themselves: the worktree is untouched even if the tool is killed, and each
copy's file is put back after every mutant (also on Ctrl+C). The first run
builds each copy in full (a few minutes); later runs reuse them (--fresh to
copy again).

--sample N takes N mutants, the same ones every run: those whose hash of
(file, line, change) is smallest. --list only prints the mutants.
Results go to build/mutate/results.txt (one line a mutant) as they come.
"""
import argparse
import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
import queue

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORK = os.path.join(ROOT, "build", "mutate")
TARGETS = ["douding_tests", "douding"]


class Mutant:
    def __init__(self, path, line, col, old, new, what):
        self.path, self.line, self.col = path, line, col
        self.old, self.new, self.what = old, new, what

    def key(self):
        return "%s:%d:%d:%s" % (self.path, self.line, self.col, self.what)

    def rank(self):
        return hashlib.sha1(self.key().encode()).hexdigest()

    def where(self):
        return "%s:%d:%d" % (self.path, self.line, self.col + 1)


def blank_strings(line):
    """The line with string and character literals' insides and the comment
    blanked, so that no operator inside them is mutated."""
    out, i, n = [], 0, len(line)
    while i < n:
        ch = line[i]
        if line.startswith("//", i):
            out.append(" " * (n - i))
            break
        if ch in "\"'":
            # A raw string or a prefix (u8"") is treated the same way.
            j = i + 1
            while j < n and line[j] != ch:
                j += 2 if line[j] == "\\" else 1
            out.append(ch + " " * (min(j, n) - i - 1) + (ch if j < n else ""))
            i = j + 1
            continue
        out.append(ch)
        i += 1
    return "".join(out)[:n]


COMPARE = {"==": "!=", "!=": "==", "<": "<=", "<=": "<", ">": ">=", ">=": ">"}
# Spaces around < and > tell a comparison from a template's brackets.
COMPARE_RE = re.compile(r"(?<=\s)(==|!=|<=|>=|<|>)(?=\s)")
LOGIC_RE = re.compile(r"(?<=\s)(&&|\|\|)(?=\s)")
INT_RE = re.compile(r"(?<![\w.])(\d+)(?![\w.])")
BOOL_RE = re.compile(r"\b(true|false)\b")
IF_RE = re.compile(r"\b(if|while)\s*\(")
# A statement that is a call or an assignment, whole on its line.
DROP_RE = re.compile(r"^\s*(?!return\b|case\b|default\b|break\b|continue\b|goto\b|co_\w+\b)"
                     r"[\w:.\->\[\]()*]+\s*(\(.*\)|(=|\+=|-=|\|=|&=|\*=|/=)\s*[^=].*|\+\+|--)\s*;\s*$")
DECL_RE = re.compile(r"^\s*(const\s+|static\s+|auto\s+|unsigned\s+|int\s+|bool\s+|char\s+|std::|size_t\s+)")


def mutants_of(path, text):
    rel = os.path.relpath(path, ROOT)
    found = []
    in_block = False
    for no, raw in enumerate(text.split("\n"), 1):
        line = raw
        if in_block:
            if "*/" not in line:
                continue
            in_block = False
            line = " " * (line.index("*/") + 2) + line[line.index("*/") + 2:]
        if "/*" in blank_strings(line):
            at = blank_strings(line).index("/*")
            if "*/" not in line[at:]:
                in_block = True
            line = line[:at]
        code = blank_strings(line)
        s = code.strip()
        if not s or s.startswith("#") or s.startswith("static_assert") or "operator" in s or "template" in s:
            continue

        def add(col, old, new, what):
            found.append(Mutant(rel, no, col, old, new, what))

        for m in COMPARE_RE.finditer(code):
            if "<<" in code or ">>" in code:
                break  # stream lines: a < there is too often not a comparison
            op = m.group(1)
            add(m.start(), op, COMPARE[op], "%s -> %s" % (op, COMPARE[op]))
        for m in LOGIC_RE.finditer(code):
            op = m.group(1)
            new = "||" if op == "&&" else "&&"
            add(m.start(), op, new, "%s -> %s" % (op, new))
        for m in INT_RE.finditer(code):
            v = int(m.group(1)) if not m.group(1).startswith("0") or m.group(1) == "0" else None
            if v is None:
                continue
            # Array sizes and widths in declarations only stop the build.
            if "[" + m.group(1) + "]" in code and DECL_RE.match(code):
                continue
            add(m.start(), m.group(1), str(v + 1), "%d -> %d" % (v, v + 1))
            if v > 0:
                add(m.start(), m.group(1), str(v - 1), "%d -> %d" % (v, v - 1))
        for m in BOOL_RE.finditer(code):
            new = "false" if m.group(1) == "true" else "true"
            add(m.start(), m.group(1), new, "%s -> %s" % (m.group(1), new))
        for m in IF_RE.finditer(code):
            open_at = m.end() - 1
            depth = 0
            for j in range(open_at, len(code)):
                if code[j] == "(":
                    depth += 1
                elif code[j] == ")":
                    depth -= 1
                    if depth == 0:
                        cond = line[open_at + 1:j]
                        if ";" not in code[open_at:j]:
                            found.append(Mutant(rel, no, open_at, "(" + cond + ")", "(!(" + cond + "))",
                                                "%s negated" % m.group(1)))
                        break
        if DROP_RE.match(code) and not DECL_RE.match(code) and not s.startswith("}") and "{" not in s:
            found.append(Mutant(rel, no, 0, raw, re.match(r"\s*", raw).group(0) + ";", "statement dropped"))
    return found


def apply(text, m):
    lines = text.split("\n")
    line = lines[m.line - 1]
    if m.what == "statement dropped":
        lines[m.line - 1] = m.new
    else:
        assert line[m.col:m.col + len(m.old)] == m.old, (m.key(), line)
        lines[m.line - 1] = line[:m.col] + m.new + line[m.col + len(m.old):]
    return "\n".join(lines)


def sources(args):
    out = []
    for a in args:
        p = os.path.abspath(a)
        if os.path.isdir(p):
            for d, _, fs in os.walk(p):
                out += [os.path.join(d, f) for f in sorted(fs) if f.endswith((".cpp", ".h"))]
        elif os.path.exists(p):
            out.append(p)
        else:
            sys.exit("no such file: %s" % a)
    return sorted(set(out))


RUNNING = set()


def run(cmd, cwd, timeout, log):
    """Runs cmd in its own process group; returns (code, 'timeout'|None)."""
    with open(log, "ab") as out:
        p = subprocess.Popen(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
        RUNNING.add(p)
        try:
            return p.wait(timeout=timeout), None
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
            return None, "timeout"
        except BaseException:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
            raise
        finally:
            RUNNING.discard(p)


class Worker:
    def __init__(self, n, args):
        self.dir = os.path.join(WORK, "w%d" % n)
        self.args = args
        self.log = os.path.join(WORK, "w%d.log" % n)

    def prepare(self, fresh):
        if fresh and os.path.exists(self.dir):
            shutil.rmtree(self.dir)
        files = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                               cwd=ROOT, capture_output=True, check=True).stdout.decode().split("\0")
        keep = {f for f in files if f and not f.startswith("build/")}
        # Files gone from the worktree (moved, removed) go from the copy too,
        # or a glob in the build would still find them.
        for d, subdirs, names in os.walk(self.dir):
            rel_d = os.path.relpath(d, self.dir)
            if rel_d == "build" or rel_d.startswith("build" + os.sep):
                subdirs[:] = []
                continue
            for name in names:
                rel = os.path.normpath(os.path.join(rel_d, name))
                if rel not in keep:
                    os.remove(os.path.join(d, name))
        for f in files:
            if not f or f.startswith("build/"):
                continue
            src, dst = os.path.join(ROOT, f), os.path.join(self.dir, f)
            if not os.path.isfile(src):
                continue
            # Only changed files are copied, so the build stays incremental.
            if os.path.exists(dst) and open(src, "rb").read() == open(dst, "rb").read():
                continue
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            # A new modification time, never the worktree's: an object built
            # from a mutant later than that would otherwise be taken as current.
            shutil.copyfile(src, dst)
            shutil.copymode(src, dst)
        code, _ = run(["cmake", "--preset", "default"], self.dir, None, self.log)
        if code != 0 or not self.build(None):
            sys.exit("the unmutated copy %s does not build: see %s" % (self.dir, self.log))
        verdict = self.test(self.args.timeout * 3)
        if verdict != "survived":
            sys.exit("the unmutated copy %s fails its fast tests (%s): see %s" % (self.dir, verdict, self.log))

    def build(self, timeout):
        code, why = run(["cmake", "--build", "build/default", "-j%d" % self.args.build_jobs, "--target"] + TARGETS,
                        self.dir, timeout, self.log)
        return code == 0

    def test(self, timeout):
        code, why = run(["ctest", "--preset", "default", "-LE", "slow", "-j%d" % self.args.test_jobs,
                         "--stop-on-failure", "--timeout", str(self.args.timeout)], self.dir, timeout, self.log)
        if why:
            return "killed (time)"
        return "survived" if code == 0 else "killed"

    def mutant(self, m):
        path = os.path.join(self.dir, m.path)
        original = open(path, encoding="utf-8").read()
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write(apply(original, m))
            if not self.build(self.args.timeout * 10):
                return "no build"
            return self.test(self.args.timeout * 3)
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("paths", nargs="+")
    ap.add_argument("--sample", type=int, default=0, help="run only this many mutants (the same each run)")
    ap.add_argument("--workers", type=int, default=2, help="copies built and tested side by side")
    ap.add_argument("--build-jobs", type=int, default=4)
    ap.add_argument("--test-jobs", type=int, default=4)
    ap.add_argument("--timeout", type=int, default=60, help="seconds for one test")
    ap.add_argument("--list", action="store_true", help="print the mutants and stop")
    ap.add_argument("--survivors", metavar="RESULTS",
                    help="run again only the mutants that survived in this results file (after adding tests)")
    ap.add_argument("--fresh", action="store_true", help="copy and build the worktree again")
    ap.add_argument("--results", help="where the results go (default build/mutate/results.txt)")
    ap.add_argument("--skip", action="append", default=[], metavar="RESULTS",
                    help="leave out the mutants already run in this results file (to sample further)")
    args = ap.parse_args()

    ms = []
    for p in sources(args.paths):
        ms += mutants_of(p, open(p, encoding="utf-8").read())
    total = len(ms)
    def listed(path, verdict):
        found = set()
        for line in open(path, encoding="utf-8"):
            m = re.match(r"(.+?):(\d+)(?::(\d+))?: (.+): (%s)$" % verdict, line.strip())
            if m:
                found.add((m.group(1), int(m.group(2)), int(m.group(3)) if m.group(3) else None, m.group(4)))
        return found

    def among(m, found):
        return (m.path, m.line, m.col + 1, m.what) in found or (m.path, m.line, None, m.what) in found

    done = set()
    for path in args.skip:
        done |= listed(path, ".+")
    ms = [m for m in ms if not among(m, done)]
    if args.sample:
        ms = sorted(ms, key=Mutant.rank)[:args.sample]
    if args.survivors:
        alive = listed(args.survivors, "survived")
        ms = [m for m in ms if among(m, alive)]
    # In file order, so a copy rebuilds one file after another.
    ms.sort(key=lambda m: (m.path, m.line, m.col, m.what))
    if args.list:
        for m in ms:
            print("%s: %s" % (m.where(), m.what))
        print("%d mutants of %d" % (len(ms), total))
        return 0

    def interrupt(*_):
        raise KeyboardInterrupt

    # A run started in the background ignores Ctrl+C unless told; kill stops it the same way.
    signal.signal(signal.SIGINT, interrupt)
    signal.signal(signal.SIGTERM, interrupt)
    os.makedirs(WORK, exist_ok=True)
    workers = [Worker(n, args) for n in range(args.workers)]
    print("preparing %d copies under %s" % (len(workers), WORK), flush=True)
    errors = []

    def prepare(w):
        try:
            w.prepare(args.fresh)
        except SystemExit as e:
            errors.append(str(e))

    ready = [threading.Thread(target=prepare, args=(w,)) for w in workers]
    for t in ready:
        t.start()
    try:
        for t in ready:
            while t.is_alive():
                t.join(0.5)
    except KeyboardInterrupt:
        for p in list(RUNNING):
            os.killpg(p.pid, signal.SIGKILL)
        sys.exit("interrupted while preparing")
    if errors:
        sys.exit("\n".join(errors))

    todo = queue.Queue()
    # Each worker takes a run of one file's mutants.
    for m in ms:
        todo.put(m)
    results, lock = [], threading.Lock()
    out = open(args.results or os.path.join(WORK, "results.txt"), "w")
    start = time.monotonic()
    stop = threading.Event()

    def loop(w):
        while not stop.is_set():
            try:
                m = todo.get_nowait()
            except queue.Empty:
                return
            verdict = w.mutant(m)
            with lock:
                results.append((m, verdict))
                line = "%s: %s: %s" % (m.where(), m.what, verdict)
                out.write(line + "\n")
                out.flush()
                print("[%d/%d %ds] %s" % (len(results), len(ms), time.monotonic() - start, line), flush=True)

    threads = [threading.Thread(target=loop, args=(w,), daemon=True) for w in workers]
    for t in threads:
        t.start()
    try:
        for t in threads:
            while t.is_alive():
                t.join(0.5)
    except KeyboardInterrupt:
        # Each worker puts its file back in its own finally; wait for them.
        stop.set()
        print("interrupted: stopping; each copy's file is put back", flush=True)
        for p in list(RUNNING):
            try:
                os.killpg(p.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        for t in threads:
            t.join()
    survivors = [m for m, v in results if v == "survived"]
    counts = {}
    for _, v in results:
        counts[v] = counts.get(v, 0) + 1
    print("\n%d mutants run (%d listed, %d in all) in %ds: %s" %
          (len(results), len(ms), total, time.monotonic() - start,
           ", ".join("%s %d" % kv for kv in sorted(counts.items()))))
    for m in survivors:
        print("SURVIVED %s: %s" % (m.where(), m.what))
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
