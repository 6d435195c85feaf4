"""Every ctest name is readable and the same on every run: no printed bytes
of a parameter (memory addresses among them), no line of gtest's comments.

  ctest_names_test.py BUILD_DIR
"""
import re
import subprocess
import sys

out = subprocess.run(["ctest", "-N"], cwd=sys.argv[1], stdout=subprocess.PIPE, check=True).stdout.decode("utf-8", "replace")
names = re.findall(r"^\s*Test\s+#\d+: (.*)$", out, re.M)
bad = [n for n in names if not re.fullmatch(r"[A-Za-z0-9_./-]+", n)]
for n in bad:
    print("unreadable test name:", n)
if not names:
    print("no tests listed")
print(f"{len(names)} names, {len(bad)} unreadable")
sys.exit(1 if bad or not names else 0)
