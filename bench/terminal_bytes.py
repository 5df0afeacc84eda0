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
import os
import sys
import tempfile

from pty_pane import COLUMNS, ROWS, TERM, Pane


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
        highlight = pane.press(down, 10)        # inside the window: the bright line moves
        shown = {"highlight": pane.text}
        pane.press(down, 10)
        scroll = pane.press(down)               # at the window's foot: the list scrolls by one
        shown["scroll"] = pane.text
        page = pane.press(page_down)
        shown["page"] = pane.text
        pane.close(b"q")

        pane = Pane(["less", "LIST.TXT"], folder)
        less_line = pane.press(down)
        pane.press(down, 100)
        less_page = pane.press(b" ")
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
