#!/usr/bin/env python3
"""Runs a comparison with the native build, or skips (ctest's status 77,
with the reason) when that build is not there.

Usage: native_or_skip.py NATIVE COMMAND...
"""
import os
import sys

native, command = sys.argv[1], sys.argv[2:]
if not os.access(native, os.X_OK):
    print(f"SKIP: no native build at {native} (cmake --workflow --preset test makes it)")
    sys.exit(77)
os.execvp(command[0], command)
