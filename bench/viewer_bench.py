#!/usr/bin/env python3
"""The viewer against less, and wc -l as the floor, on text files of 2,000,
20,000 and 200,000 lines of about 60 characters: the time to open a file
(kz builds its line index), then End, Home and 50 PgDn; and the bytes each
writes to the terminal for one line down and one page down.

kz and less each run in a pseudo-terminal of 80 by 25 (TERM xterm-256color).
A key is sent once the program has gone quiet; its time runs until the last
byte written before it is quiet again (QUIET_SECONDS of silence), so the
waiting for silence is not counted. less runs with -S (long lines cut, as
the viewer cuts them) and -n (no line numbers, which it would count).

    bench/viewer_bench.py build/bin/kz
"""
import curses
import fcntl
import os
import pty
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time

COLUMNS, ROWS = 80, 25
TERM = "xterm-256color"
QUIET_SECONDS = 0.25
SIZES = tuple(int(s) for s in os.environ.get("VIEWER_BENCH_SIZES", "2000 20000 200000").split())
PAGES = 50


class Pane:
    def __init__(self, argv, folder):
        env = dict(os.environ, TERM=TERM, LANG="C.UTF-8", LC_ALL="C.UTF-8", COLUMNS=str(COLUMNS), LINES=str(ROWS))
        env.pop("KZDEMO", None)
        env.pop("LESS", None)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(folder)
            os.execvpe(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        self.startup = self.drain(time.monotonic())[1]

    def drain(self, sent):
        """Reads until quiet; returns (bytes, seconds from sent to the last byte)."""
        count, last = 0, sent
        self.text = b""
        while select.select([self.fd], [], [], QUIET_SECONDS)[0]:
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                break
            if not data:
                break
            count += len(data)
            last = time.monotonic()
            self.text += data
        return count, last - sent

    def key(self, sequence):
        sent = time.monotonic()
        os.write(self.fd, sequence)
        return self.drain(sent)

    def keys(self, sequence, times):
        total = 0.0
        for _ in range(times):
            total += self.key(sequence)[1]
        return total

    def close(self, quit_keys):
        os.write(self.fd, quit_keys)
        self.drain(time.monotonic())
        os.waitpid(self.pid, 0)


def write_file(path, lines):
    with open(path, "w") as f:
        for i in range(lines):
            f.write("%06d the quick brown fox jumps over the lazy dog %08d\r\n" % (i, i * 7))


def measure(pane, keys, figures):
    """Times of End, Home and PgDn x 50; bytes of one Down and one PgDn."""
    figures["end"] = pane.key(keys["end"])[1]
    figures["home"] = pane.key(keys["home"])[1]
    figures["pages"] = pane.keys(keys["page"], PAGES)
    figures["down bytes"] = pane.key(keys["down"])[0]
    figures["page bytes"] = pane.key(keys["page"])[0]


def main():
    kz = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin/kz")
    curses.setupterm(TERM)
    keys = {"end": curses.tigetstr("kend"), "home": curses.tigetstr("khome"),
            "page": curses.tigetstr("knp"), "down": curses.tigetstr("kcud1")}
    less_keys = dict(keys, end=b"G", home=b"g")
    rows = []
    for lines in SIZES:
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "TEXT.TXT")
            write_file(path, lines)
            start = time.monotonic()
            subprocess.run(["wc", "-l", path], check=True, stdout=subprocess.DEVNULL)
            wc = time.monotonic() - start

            pane = Pane([kz], folder)
            kz_figures = {"open": pane.key(b"v")[1]}
            if b"Too Large" in pane.text:
                kz_figures["note"] = "index stopped"
                pane.key(b"\x1b")
            measure(pane, keys, kz_figures)
            pane.close(b"qq")

            pane = Pane(["less", "-S", "-n", "TEXT.TXT"], folder)
            less_figures = {"open": pane.startup}
            measure(pane, less_keys, less_figures)
            pane.close(b"q")
        rows.append((lines, wc, kz_figures, less_figures))

    print("Viewer against less in a terminal of %d by %d, wc -l as the floor (seconds):" % (COLUMNS, ROWS))
    print("  %8s %9s | %9s %9s %9s %9s | %9s %9s %9s %9s" % ("lines", "wc -l", "kz open", "End", "Home",
                                                            "50 PgDn", "less open", "End", "Home", "50 PgDn"))
    for lines, wc, k, l in rows:
        print("  %8d %9.4f | %9.4f %9.4f %9.4f %9.4f | %9.4f %9.4f %9.4f %9.4f %s" % (
            lines, wc, k["open"], k["end"], k["home"], k["pages"], l["open"], l["end"], l["home"], l["pages"],
            "(kz: " + k["note"] + ")" if "note" in k else ""))
    print("Ratios kz / less:")
    for lines, wc, k, l in rows:
        print("  %8d  open %6.2f  End %6.2f  Home %6.2f  50 PgDn %6.2f   kz open / wc -l %6.1f" % (
            lines, k["open"] / l["open"], k["end"] / l["end"], k["home"] / l["home"], k["pages"] / l["pages"],
            k["open"] / wc))
    _, _, k, l = rows[-1]
    print("Bytes written: kz Down %d, PgDn %d; less Down %d, PgDn %d" % (
        k["down bytes"], k["page bytes"], l["down bytes"], l["page bytes"]))


if __name__ == "__main__":
    main()
