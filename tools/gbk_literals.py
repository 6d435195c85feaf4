#!/usr/bin/env python3
"""Copies C++ sources with every non-ASCII byte of their string and character
literals rewritten as GB18030 octal escapes.

The game's text is GBK inside; g++ gets there with -fexec-charset, which
clang (emscripten's compiler) does not offer. Octal escapes take at most
three digits, so a digit after one is never swallowed. Comments and code are
left as they are.

usage: gbk_literals.py SRC_DIR OUT_DIR FILE...   (FILE relative to SRC_DIR)
"""
import os
import sys


def rewrite(text: str) -> str:
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(text[i:j])
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(text[i:j])
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            open_end = text.index('(', i)
            delim = ')' + text[i + 2:open_end] + '"'
            j = text.index(delim, open_end) + len(delim)
            body = text[i:j]
            if any(ord(ch) > 127 for ch in body):
                raise SystemExit('raw string literal with non-ASCII text: not supported')
            out.append(body)
            i = j
        elif c in '"\'':
            j = i + 1
            lit = [c]
            while j < n and text[j] != c:
                if text[j] == '\\':
                    lit.append(text[j:j + 2])
                    j += 2
                    continue
                if text[j] == '\n':
                    break  # not a literal after all (an apostrophe in a digit separator)
                ch = text[j]
                lit.append(ch if ord(ch) < 128 else ''.join('\\%03o' % b for b in ch.encode('gb18030')))
                j += 1
            lit.append(text[j:j + 1])
            out.append(''.join(lit))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def main(argv):
    src, dst, files = argv[1], argv[2], argv[3:]
    for rel in files:
        with open(os.path.join(src, rel), encoding='utf-8') as f:
            text = f.read()
        result = rewrite(text)
        path = os.path.join(dst, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        old = None
        if os.path.exists(path):
            with open(path, encoding='utf-8') as f:
                old = f.read()
        if old != result:  # unchanged files keep their time: no rebuild
            with open(path, 'w', encoding='utf-8') as f:
                f.write(result)


if __name__ == '__main__':
    main(sys.argv)
