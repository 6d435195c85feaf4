#!/usr/bin/env python3
"""Ctrl+C during the update check's fetch, in the real binary on a
pseudo-terminal: the site answers only after 30 s, yet the run ends at once
with status 130, the terminal given back and no download left running.

Usage: update_interrupt_test.py DOUDING_BINARY SOURCE_DIR
"""
import fcntl
import http.server
import os
import pty
import select
import struct
import sys
import tempfile
import termios
import threading
import time

SLOW_S = 30


class Slow(http.server.BaseHTTPRequestHandler):
    asked = threading.Event()

    def do_GET(self):
        Slow.asked.set()
        time.sleep(SLOW_S)

    def log_message(self, *a):
        pass


def fetches_of(port):
    """Processes still fetching from our server."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if b"127.0.0.1:%d/" % port in f.read():
                    found.append(pid)
        except OSError:
            pass
    return found


def main():
    binary = os.path.abspath(sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Slow)
    server.daemon_threads = True
    port = server.server_address[1]
    threading.Thread(target=server.serve_forever, daemon=True).start()

    work = tempfile.mkdtemp(prefix="douding-pty-")
    for rel, data in (("user/tester/password/password.bqz", b"secret"),
                      ("user/tester/userdata/info.bqz", b"Q0000")):
        path = os.path.join(work, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(work)
        env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", HOME=work, DOUDING_HOME=work,
                   DOUDING_SITE="http://127.0.0.1:%d" % port)
        os.execve(binary, [binary], env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 100, 0, 0))
    out = b""

    def read_until(what, timeout=10):
        nonlocal out
        end = time.time() + timeout
        while what.encode() not in out:
            r, _, _ = select.select([fd], [], [], max(0, end - time.time()))
            if not r:
                raise SystemExit("timed out waiting for %r:\n%s" % (what, out[-2000:].decode("utf-8", "replace")))
            out += os.read(fd, 65536)

    for prompt, answer in (("1.登录账号", "1"), ("请输入用户名", "tester"),
                           ("请输入账号对应的密码", "secret"), ("(0/1)", "1")):
        read_until(prompt)
        os.write(fd, answer.encode() + b"\r")
    read_until("资源加载中")
    if not Slow.asked.wait(10):
        raise SystemExit("the site was never asked")

    t0 = time.monotonic()
    os.write(fd, b"\x03")
    while True:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        if time.monotonic() - t0 > 10:
            raise SystemExit("Ctrl+C did not end the run")
        r, _, _ = select.select([fd], [], [], 0.002)
        if r:
            try:
                out += os.read(fd, 65536)
            except OSError:
                pass
    took = time.monotonic() - t0
    print("ended %.0f ms after Ctrl+C" % (took * 1000))
    assert os.WIFEXITED(status) and os.WEXITSTATUS(status) == 130, status
    # The fetch would have taken its full timeout of seconds.
    assert took < 2, took
    attrs = termios.tcgetattr(fd)
    assert attrs[3] & termios.ICANON and attrs[3] & termios.ECHO and attrs[3] & termios.ISIG, attrs
    try:
        out += os.read(fd, 65536)
    except OSError:
        pass
    assert out.endswith(b"\x1b[?25h\x1b[0m"), out[-200:]
    time.sleep(0.1)
    assert not fetches_of(port), fetches_of(port)
    os.close(fd)
    server.shutdown()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
