#!/usr/bin/env python3
"""Bytes that kz writes to the terminal for one line and one page of moving
through a long list, beside what less writes for one line and one page of
scrolling, in the same terminal size and in the same run.

kz and less each run in a pseudo-terminal of 80 by 25 (TERM xterm-256color,
UTF-8); a key is sent once the program has gone quiet, and every byte written
until it is quiet again is counted.

    bench/terminal_bytes.py build/bin/kz
"""
import curses
import fcntl
import os
import pty
import select
import struct
import sys
import tempfile
import termios

COLUMNS, ROWS = 80, 25
TERM = "xterm-256color"
QUIET_SECONDS = 0.3


class Pane:
    def __init__(self, argv, folder):
        env = dict(os.environ, TERM=TERM, LANG="C.UTF-8", LC_ALL="C.UTF-8", COLUMNS=str(COLUMNS), LINES=str(ROWS))
        env.pop("KZDEMO", None)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(folder)
            os.execvpe(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        self.drain()

    def drain(self):
        """Reads until nothing comes for QUIET_SECONDS; returns the byte count."""
        count = 0
        self.last = b""
        while select.select([self.fd], [], [], QUIET_SECONDS)[0]:
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                break
            if not data:
                break
            count += len(data)
            self.last += data
        return count

    def key(self, sequence, times=1):
        total = 0
        for _ in range(times):
            os.write(self.fd, sequence)
            total = self.drain()
        return total

    def close(self, quit_key):
        os.write(self.fd, quit_key)
        self.drain()
        os.waitpid(self.pid, 0)


def main():
    paths = [a for a in sys.argv[1:] if a != "-v"]
    kz = os.path.abspath(paths[0] if paths else "build/bin/kz")
    curses.setupterm(TERM)
    down = curses.tigetstr("kcud1")
    page_down = curses.tigetstr("knp")
    with tempfile.TemporaryDirectory() as folder:
        for i in range(200):
            with open(os.path.join(folder, "FILE%03d.TXT" % i), "w") as f:
                f.write("x" * (i * 37))
        with open(os.path.join(folder, "LIST.TXT"), "w") as f:
            for i in range(1000):
                f.write("     FILE%03d  TXT   %8d          12-22-26    00:17:%02d\n" % (i, i * 37, i % 60))

        pane = Pane([kz], folder)
        highlight = pane.key(down, 10)        # inside the window: the bright line moves
        shown = {"highlight": pane.last}
        pane.key(down, 10)
        scroll = pane.key(down)               # at the window's foot: the list scrolls by one
        shown["scroll"] = pane.last
        page = pane.key(page_down)
        shown["page"] = pane.last
        pane.close(b"q")

        pane = Pane(["less", "LIST.TXT"], folder)
        less_line = pane.key(down)
        pane.key(down, 100)
        less_page = pane.key(b" ")
        pane.close(b"q")

    if "-v" in sys.argv:
        for name, data in shown.items():
            print(name, repr(data))
    print("Bytes written to a terminal of %d by %d (%s):" % (COLUMNS, ROWS, TERM))
    print("  kz   Down in the window (the selection moves)   %6d" % highlight)
    print("  kz   Down at the window's foot (a line scroll)  %6d" % scroll)
    print("  kz   PgDn (a page of 21 files)                  %6d" % page)
    print("  less one line down                               %6d" % less_line)
    print("  less one page down                               %6d" % less_page)


if __name__ == "__main__":
    main()
