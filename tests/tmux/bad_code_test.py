#!/usr/bin/env python3
"""A malformed save code in a real terminal: the run stops with status 1, the
terminal is given back, and the error line is still on the screen after the
program has ended.

Usage: bad_code_test.py DOUDING_BINARY SOURCE_DIR
"""
import sys

from tmuxlib import SHOW_EXIT, run

ERROR = '读入存档码格式错误,代码:0x01'


def play(game):
    game.login()
    s = game.after_exit()
    assert "[exit 1]" in s, s
    assert ERROR in s, s


if __name__ == "__main__":
    sys.exit(run(play, after=SHOW_EXIT, code=b"Qh000"))
