#!/usr/bin/env python3
"""The viewer against less, and wc -l as the floor, on text files of 2,000,
20,000 and 200,000 lines of about 60 characters: the time to open a file
(kz builds its line index), then End, Home and 50 PgDn; and the bytes each
writes to the terminal for one line down and one page down.

kz and less each run in a pseudo-terminal of 80 by 25 (TERM xterm-256color).
A key is sent once the program has gone quiet; its time runs until the last
byte written before it is quiet again (QUIET_SECONDS of silence), so the
waiting for silence is not counted. Every figure is the median of 5 runs.

In the same run the viewer's search (S, the key, Enter) goes from the top of
the 20,000-line file for a key that is not in it and for one that only its
last line holds, against grep -c for the same key on the same file (process
start included). kz's time runs to the message, or to the found window drawn
(the key's flash after it is not counted).
kz's open is V in its browser (the program already runs); less's is its start
on the file, process start included, as wc -l's is. less runs with -S (long lines cut, as
the viewer cuts them) and -n (no line numbers, which it would count).

    bench/viewer_bench.py build/bin/kz
"""
import curses
import os
import re
import subprocess
import sys
import tempfile
import time

from pty_pane import COLUMNS, ROWS, TERM, Pane

QUIET_SECONDS = 0.25
SIZES = tuple(int(s) for s in os.environ.get("VIEWER_BENCH_SIZES", "2000 20000 200000").split())
PAGES = 50
REPEATS = 5
SEARCH_LINES = 20000
SEARCH_KEYS = {"absent": b"zebra", "last line": b"%06d the" % (SEARCH_LINES - 1)}
FLASH_SECONDS = 2.0


def write_file(path, lines):
    with open(path, "w") as f:
        for i in range(lines):
            f.write("%06d the quick brown fox jumps over the lazy dog %08d\r\n" % (i, i * 7))


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


def measure(pane, keys, figures):
    """Times of End, Home and PgDn x 50 (medians of REPEATS); bytes of one
    Down and one PgDn."""
    ends, homes, pages = [], [], []
    for _ in range(REPEATS):
        ends.append(pane.key(keys["end"])[1])
        homes.append(pane.key(keys["home"])[1])
        pages.append(pane.seconds(keys["page"], PAGES))
        pane.key(keys["home"])
    figures.update(end=median(ends), home=median(homes), pages=median(pages))
    figures["down bytes"] = pane.key(keys["down"])[0]
    figures["page bytes"] = pane.key(keys["page"])[0]


def kz_figures(kz, folder, keys):
    """kz opens the file REPEATS times from the browser (V, then Q)."""
    pane = Pane([kz], folder, QUIET_SECONDS)
    opens, figures = [], {}
    for _ in range(REPEATS):
        opens.append(pane.key(b"v")[1])
        held = re.search(rb"First (\d+) Lines", pane.text)
        if held:
            figures["note"] = "index stopped at %s lines" % held.group(1).decode()
            pane.key(b"\x1b")
        pane.key(b"q")
    figures["open"] = median(opens)
    pane.key(b"v")
    if "note" in figures:
        pane.key(b"\x1b")
    measure(pane, keys, figures)
    pane.close(b"qq")
    return figures


def less_figures(folder, keys):
    """less starts REPEATS times: its open is its start on the file."""
    opens = []
    for _ in range(REPEATS):
        pane = Pane(["less", "-S", "-n", "TEXT.TXT"], folder, QUIET_SECONDS)
        opens.append(pane.startup)
        pane.close(b"q")
    pane = Pane(["less", "-S", "-n", "TEXT.TXT"], folder, QUIET_SECONDS)
    figures = {"open": median(opens)}
    measure(pane, keys, figures)
    pane.close(b"q")
    return figures


def kz_search_seconds(kz, folder, key, found, home):
    """S from the top of the file for the key: the median of REPEATS."""
    pane = Pane([kz], folder, QUIET_SECONDS)
    pane.key(b"v")
    times = []
    for _ in range(REPEATS):
        pane.key(b"s")
        pane.key(key)
        times.append(pane.key(b"\r")[1])
        if found:
            time.sleep(FLASH_SECONDS)
            pane.drain(time.monotonic())
            pane.key(home)
        else:
            pane.key(b"\x1b")
    pane.close(b"qq")
    return median(times)


def grep_seconds(path, key):
    times = []
    for _ in range(REPEATS):
        start = time.monotonic()
        subprocess.run(["grep", "-c", key, path], stdout=subprocess.DEVNULL)
        times.append(time.monotonic() - start)
    return median(times)


def search_rows(kz, home):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "TEXT.TXT")
        write_file(path, SEARCH_LINES)
        return [(name, kz_search_seconds(kz, folder, key, name != "absent", home), grep_seconds(path, key))
                for name, key in SEARCH_KEYS.items()]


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
            wcs = []
            for _ in range(REPEATS):
                start = time.monotonic()
                subprocess.run(["wc", "-l", path], check=True, stdout=subprocess.DEVNULL)
                wcs.append(time.monotonic() - start)
            rows.append((lines, median(wcs), kz_figures(kz, folder, keys), less_figures(folder, less_keys)))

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
    print("Search from the top of %d lines against grep -c (seconds):" % SEARCH_LINES)
    for name, kz_time, grep_time in search_rows(kz, keys["home"]):
        print("  key %-10s kz %8.4f  grep -c %8.4f  kz / grep %6.1f" % (name, kz_time, grep_time, kz_time / grep_time))
    _, _, k, l = rows[-1]
    print("Bytes written: kz Down %d, PgDn %d; less Down %d, PgDn %d" % (
        k["down bytes"], k["page bytes"], l["down bytes"], l["page bytes"]))


if __name__ == "__main__":
    main()
