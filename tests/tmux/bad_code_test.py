#!/usr/bin/env python3
"""A malformed save code in a real terminal: the run stops with status 1, the
terminal is given back, and the error line is still on the screen after the
program has ended.

Usage: bad_code_test.py DOUDING_BINARY SOURCE_DIR
"""
import sys

from tmuxlib import SHOW_EXIT, Session

ERROR = '读入存档码格式错误,代码:0x01'


def main():
    game = Session(sys.argv[1], sys.argv[2], after=SHOW_EXIT, code=b"Qh000")
    try:
        game.login()
        s = game.after_exit()
        assert "[exit 1]" in s, s
        assert ERROR in s, s
        print("ok")
        return 0
    finally:
        game.close()


if __name__ == "__main__":
    sys.exit(main())
