#!/usr/bin/env python3
"""kz and quillix against their peers, on the same work, in one table.

Every figure is timed the same way on both sides: kz, less and ls run in a
pseudo-terminal (pty_pane.Pane) of 80 by 25 and of 200 by 60; a key is sent
once the program has gone quiet, and its time runs to the last byte it writes
before it is quiet again, so the wait for silence is never counted (nor is
the key taken for done before the program has answered it). quillix and tr
read a file and write to /dev/null, each run timed whole and its peak memory
read by a small launcher (process_figures). Process start is counted on both
sides or on neither. Each work is done once untimed first (a warm-up: files
in the page cache, programs loaded), then the two sides take turns, run after
run, and the table gives the ratio ours / peer as the minimum and the median
over the runs' pairs.

Growth says how a cost rises over the sizes measured: the exponent e of
size^e between the smallest and the largest size, for ours and for the peer
(0: flat, 1: in step with the size).

    bench/bench.py KZ QUILLIX PROCESS_FIGURES [viewer|list|folder|table|quillix|large|copy ...]
"""
import curses
import math
import os
import subprocess
import sys
import tempfile
import time

from pty_pane import TERM, Pane

RUNS = int(os.environ.get("BENCH_RUNS", "5"))
QUIET_SECONDS = 0.2
PANE_SIZES = ((80, 25), (200, 60))
VIEWER_LINES = (2000, 6000, 20000)
FOLDER_FILES = (3000, 30000)
# Large enough that start-up is a small part of the filtering, up to what
# a long listing or a book would send to a printer.
QUILLIX_MEGABYTES = (10, 40, 160)
FLASH_SECONDS = 1.8                       # kz flashes a found key for 28 ticks
# A found line is drawn as changes to the window, so no text of it is sure
# to come out whole: its search waits for a longer silence instead, which
# kz's flash outlasts.
FOUND_QUIET_SECONDS = 0.6
TR = ["tr", "-d", "\\000"]


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


def runs(count=RUNS):
    """The runs of a work: True for each timed one, after one warm-up."""
    return [False] + [True] * count


def pane_text(size):
    return "%dx%d" % size


class Row:
    """One line of the table: a work at several sizes, ours and the peer's
    seconds (or bytes, or KiB) at each."""

    def __init__(self, work, ours, peer, unit="s", pane=""):
        self.work, self.ours, self.peer, self.unit, self.pane = work, ours, peer, unit, pane
        self.sizes = {}  # size -> ([ours], [peer])

    def add(self, size, ours, peer):
        pair = self.sizes.setdefault(size, ([], []))
        pair[0].append(ours)
        pair[1].append(peer)

    def ratios(self, size):
        ours, peer = self.sizes[size]
        return [o / p for o, p in zip(ours, peer) if p > 0]

    def growth(self, side):
        sizes = sorted(s for s in self.sizes if s > 0)
        if len(sizes) < 2:
            return None
        first, last = (median(self.sizes[s][side]) for s in (sizes[0], sizes[-1]))
        return math.log(last / first) / math.log(sizes[-1] / sizes[0]) if first > 0 and last > 0 else None


def write_text(path, lines):
    with open(path, "w") as f:
        for i in range(lines):
            f.write("%06d the quick brown fox jumps over the lazy dog %08d\r\n" % (i, i * 7))


def keys_of_terminal():
    curses.setupterm(TERM)
    return {"end": curses.tigetstr("kend"), "home": curses.tigetstr("khome"),
            "page": curses.tigetstr("knp"), "down": curses.tigetstr("kcud1")}


def kz_viewer(kz, folder, size):
    """kz started and the file viewed: (pane, seconds from the start to the
    viewer's first screen)."""
    pane = Pane([kz], folder, QUIET_SECONDS, until=b"Number of Files", size=size)
    return pane, pane.startup + pane.key(b"v", until=b"VIEW FILE")[1]


def less_viewer(folder, size):
    pane = Pane(["less", "-S", "-n", "TEXT.TXT"], folder, QUIET_SECONDS, size=size)
    return pane, pane.startup


# A search on both sides: the command's key and the search key are typed
# (and echoed) untimed; the time runs from Enter to the found line or the
# message that the key is not there.
def kz_search(pane, key, found, keys):
    pane.key(b"s")
    pane.key(key)
    seconds = pane.key(b"\r", None if found else b"not found", FOUND_QUIET_SECONDS if found else None)[1]
    if found:
        time.sleep(FLASH_SECONDS)
        pane.settle()
        pane.key(keys["home"])
    else:
        pane.key(b"\x1b")
    return seconds


def less_search(pane, key, found):
    pane.key(b"/")
    pane.key(key)
    seconds = pane.key(b"\r", None if found else b"not found", FOUND_QUIET_SECONDS if found else None)[1]
    pane.key(b"g" if found else b"\r")
    return seconds


def viewer_rows(kz, size):
    keys = keys_of_terminal()
    less_keys = dict(keys, end=b"G", home=b"g")
    where = pane_text(size)
    opening = Row("start + view a file to its first screen", "kz, V", "less FILE", pane=where)
    moves = {name: Row("viewer: one %s" % label, "kz", "less", pane=where)
             for name, label in (("end", "End"), ("home", "Home"), ("page", "PgDn"))}
    searches = {name: Row("viewer: search from the top, key %s" % name, "kz S", "less /", pane=where)
                for name in ("absent", "on the last line")}
    down_bytes = Row("viewer: bytes written for one Down", "kz", "less", unit="bytes", pane=where)
    page_bytes = Row("viewer: bytes written for one PgDn", "kz", "less", unit="bytes", pane=where)
    for lines in VIEWER_LINES:
        search_keys = {"absent": b"zebra", "on the last line": b"%06d the" % (lines - 1)}
        with tempfile.TemporaryDirectory() as folder:
            write_text(os.path.join(folder, "TEXT.TXT"), lines)
            for timed in runs():
                kz_pane, kz_open = kz_viewer(kz, folder, size)
                less_pane, less_open = less_viewer(folder, size)
                figures = [(opening, kz_open, less_open)]
                for name, row in moves.items():
                    figures.append((row, kz_pane.key(keys[name])[1], less_pane.key(less_keys[name])[1]))
                kz_pane.key(keys["home"])
                less_pane.key(b"g")
                for name, key in search_keys.items():
                    found = name != "absent"
                    figures.append((searches[name], kz_search(kz_pane, key, found, keys),
                                    less_search(less_pane, key, found)))
                figures.append((down_bytes, kz_pane.key(keys["down"])[0], less_pane.key(keys["down"])[0]))
                figures.append((page_bytes, kz_pane.key(keys["page"])[0], less_pane.key(keys["page"])[0]))
                kz_pane.close(b"qq")
                less_pane.close(b"q")
                if timed:
                    for row, ours, peer in figures:
                        row.add(lines, ours, peer)
    return [opening, *moves.values(), *searches.values(), down_bytes, page_bytes]


def list_rows(kz, size):
    """Bytes written for moving through a list: kz's browser scrolled a line
    at the window's foot and a page, less on a listing of the same shape."""
    keys = keys_of_terminal()
    where = pane_text(size)
    line = Row("list: bytes written to scroll one line", "kz", "less", unit="bytes", pane=where)
    page = Row("list: bytes written for one page down", "kz", "less", unit="bytes", pane=where)
    files = 200
    with tempfile.TemporaryDirectory() as folder:
        for i in range(files):
            with open(os.path.join(folder, "FILE%03d.TXT" % i), "w") as f:
                f.write("x" * (i * 37))
        with open(os.path.join(folder, "LIST.TXT"), "w") as f:
            for i in range(files):
                f.write("     FILE%03d  TXT   %8d          12-22-26    00:17:%02d\n" % (i, i * 37, i % 60))
        pane = Pane([kz], folder, QUIET_SECONDS, size=size)
        pane.press(keys["down"], size[1] - 5)     # to the window's foot
        kz_line = pane.press(keys["down"])
        kz_page = pane.press(keys["page"])
        pane.close(b"q")
        pane = Pane(["less", "LIST.TXT"], folder, QUIET_SECONDS, size=size)
        less_line = pane.press(keys["down"])
        less_page = pane.press(b" ")
        pane.close(b"q")
    line.add(files, kz_line, less_line)
    page.add(files, kz_page, less_page)
    return [line, page]


def folder_rows(kz, size, folder_files=FOLDER_FILES):
    """kz's first screen of a folder against `ls -f | head`, which stops once
    head has its lines, and against `ls | head`, which like kz must see every
    name before it shows the first in order."""
    where = pane_text(size)
    unsorted = Row("start in a folder to the first screen of its list", "kz", "ls -f | head", pane=where)
    ordered = Row("the same, against a sorted first screen", "kz", "ls | head", pane=where)
    for files in folder_files:
        with tempfile.TemporaryDirectory() as folder:
            for i in range(files):
                open(os.path.join(folder, "F%07d.TXT" % i), "w").close()
            for timed in runs():
                pane = Pane([kz], folder, QUIET_SECONDS, until=b"Number of Files", size=size)
                kz_seconds = pane.startup
                pane.close(b"\x1bq" if LEFT_OUT in pane.text else b"q")
                for row, command in ((unsorted, "ls -f | head -n %d"), (ordered, "ls | head -n %d")):
                    pane = Pane(["sh", "-c", command % (size[1] - 2)], folder, QUIET_SECONDS, size=size)
                    pane.wait()
                    if timed:
                        row.add(files, kz_seconds, pane.startup)
    return [unsorted, ordered]


def process_figures(launcher, argv, path):
    """(wall seconds, CPU seconds, peak KiB) of one run of the command on the file."""
    out = subprocess.run([launcher, path, *argv], capture_output=True, text=True, check=True).stdout.split()
    return float(out[0]), float(out[1]), int(out[2])


LOG_MEGABYTES = (10, 100, 1000)
END_LINES = (20000, 200000, 2000000)
LARGE_FOLDER_FILES = (1000, 10000, 100000)
TABLE_FILES = LARGE_FOLDER_FILES  # the part "table": the folder's first screen alone, 80 x 25
LEFT_OUT = b"Entries are not Listed"  # the note of a table that memory held not whole
LOG_LINE = b"%07d 2027-01-04 12:00:00 server[4242]: request served in 12 ms from host %05d\n"


def write_log(path, megabytes):
    """A log of about megabytes MB, lines of 80 bytes."""
    block = b"".join(LOG_LINE % (i, i % 99991) for i in range(12500))  # 1,000,000 bytes
    with open(path, "wb") as f:
        for _ in range(megabytes):
            f.write(block)


def peak_kilobytes(pid):
    """The process's peak resident memory so far (VmHWM), in KB."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def large_rows(kz):
    """Large files and folders: the first screen of a log, End over many
    lines, an absent key searched over the whole log, and the peak memory of
    each side, at 1x, 10x and 100x."""
    keys = keys_of_terminal()
    opening = Row("large: start + first screen of a log", "kz, V", "less FILE")
    search = Row("large: search a log for an absent key", "kz S", "less /")
    memory = Row("large: peak memory viewing a log, to its end", "kz", "less", unit="KB")
    end = Row("large: End on a file of so many lines", "kz", "less G")
    # kz shows the last page before its count has the line number.
    last_page = Row("large: End, until the last page shows", "kz", "less G")
    folder_memory = Row("large: peak memory of a folder's table", "kz", "ls -f", unit="KB")
    for megabytes in LOG_MEGABYTES:
        with tempfile.TemporaryDirectory() as folder:
            write_log(os.path.join(folder, "TEXT.TXT"), megabytes)
            size = megabytes * 1000000
            for _ in range(RUNS):
                kz_pane, kz_open = kz_viewer(kz, folder, PANE_SIZES[0])
                less_pane, less_open = less_viewer(folder, PANE_SIZES[0])
                opening.add(size, kz_open, less_open)
                search.add(size, kz_search(kz_pane, b"zebra", False, keys), less_search(less_pane, b"zebra", False))
                kz_pane.key(keys["end"], until=b"EOF")
                less_pane.key(b"G", until=b"(END)")
                memory.add(size, peak_kilobytes(kz_pane.pid), peak_kilobytes(less_pane.pid))
                kz_pane.close(b"qq")
                less_pane.close(b"q")
    for lines in END_LINES:
        with tempfile.TemporaryDirectory() as folder:
            write_text(os.path.join(folder, "TEXT.TXT"), lines)
            for _ in range(RUNS):
                kz_pane, _ = kz_viewer(kz, folder, PANE_SIZES[0])
                less_pane, _ = less_viewer(folder, PANE_SIZES[0])
                end.add(lines, kz_pane.key(keys["end"], until=b"EOF")[1], less_pane.key(b"G", until=b"(END)")[1])
                last_page.add(lines, kz_pane.until_seconds, less_pane.until_seconds)
                kz_pane.close(b"qq")
                less_pane.close(b"q")
    for files in LARGE_FOLDER_FILES:
        with tempfile.TemporaryDirectory() as folder:
            for i in range(files):
                open(os.path.join(folder, "F%07d.TXT" % i), "w").close()
            pane = Pane([kz], folder, QUIET_SECONDS, until=b"Number of Files")
            if LEFT_OUT in pane.text:
                pane.key(b"\x1b")
            pane.key(keys["end"])
            kz_peak = peak_kilobytes(pane.pid)
            pane.close(b"q")
            # A forked child's peak counts the parent's pages before its exec:
            # time(1) reports ls's own.
            ls = subprocess.run(["/usr/bin/time", "-f", "%M", "ls", "-f"], cwd=folder, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, check=True)
            folder_memory.add(files, kz_peak, int(ls.stderr.split()[-1]))
    return [opening, end, last_page, search, memory, folder_memory]


COPY_SMALL_FILES = 1000
COPY_LARGE_MEGABYTES = 100


def timed_cp(source, destination):
    """Seconds of `cp -r` from source to destination (removed first)."""
    subprocess.run(["rm", "-rf", destination], check=True)
    start = time.monotonic()
    subprocess.run(["cp", "-r", source, destination], check=True)
    return time.monotonic() - start


def kz_copy(folder, other_drive, keys, destination, answer, until):
    """kz started in folder with drive B at other_drive: the keys typed,
    the destination given, and the seconds of the answer's key until the
    copy's last screen change (the bytes until have come)."""
    os.environ["KZ_DRIVE_B"] = other_drive
    try:
        pane = Pane([kz_program], folder, QUIET_SECONDS, until=b"Number of Files")
    finally:
        del os.environ["KZ_DRIVE_B"]
    for key in keys:
        pane.key(key)
    pane.key(destination)
    seconds = pane.key(answer, until=until)[1]
    pane.close(b"q")
    return seconds


def copy_rows(kz):
    """A group copy of a folder of small files, and one large file, to
    another drive in the terminal, against `cp -r` of the same files."""
    global kz_program
    kz_program = kz
    group = Row("copy: a folder of small files to another drive", "kz C", "cp -r")
    large = Row("copy: one large file to another drive", "kz C", "cp -r")
    with tempfile.TemporaryDirectory() as work:
        source, other = os.path.join(work, "c"), os.path.join(work, "b")
        files = os.path.join(source, "FILES")
        os.makedirs(files)
        for i in range(COPY_SMALL_FILES):
            with open(os.path.join(files, "F%04d.TXT" % i), "wb") as f:
                f.write(b"%04d small file\r\n" % i * 40)
        for timed in runs():
            subprocess.run(["rm", "-rf", other], check=True)
            os.makedirs(other)
            ours = kz_copy(source, other, [b"c"], b"B:\r", b"y", b"F1")
            peer = timed_cp(files, os.path.join(work, "cp"))
            if timed:
                group.add(COPY_SMALL_FILES, ours, peer)
        subprocess.run(["rm", "-rf", files, os.path.join(work, "cp")], check=True)
        big = os.path.join(source, "BIG.DAT")
        with open(big, "wb") as f:
            block = bytes(range(256)) * 4096
            for _ in range(COPY_LARGE_MEGABYTES):
                f.write(block)
        for timed in runs():
            subprocess.run(["rm", "-rf", other], check=True)
            os.makedirs(other)
            ours = kz_copy(source, other, [b"c"], b"B:", b"\r", None)
            peer = timed_cp(big, os.path.join(work, "cp.dat"))
            if timed:
                large.add(COPY_LARGE_MEGABYTES * 1048576, ours, peer)
    return [group, large]


def write_printed_text(path, megabytes, command_share):
    """Lines of words and, for command_share of the pieces, commands."""
    words = [b"the ", b"quick ", b"brown ", b"fox ", b"jumps ", b"over ", b"a ", b"lazy ", b"dog ", b"Dear ",
             b"Sir, ", b"yours ", b"faithfully ", b"printer ", b"letter ", b"1987. "]
    commands = [b"[E]", b"[D]", b"[P]", b"[27,64]", b"['AB']", b"[Y][N][X]", b"[O][W][I]", b"[C]", b"[2X7]",
                b"[65'B']", b"[L]", b"[Z]", b"[256]", b"[q][E][r]", b"[S]", b"[T]", b"[e,d]"]
    state, pieces, column = 12345, [], 0
    for _ in range(4096):
        state = (state * 1103515245 + 12345) % 2 ** 32
        piece = commands[(state >> 8) % len(commands)] if (state >> 16) % 100 < command_share else \
            words[(state >> 8) % len(words)]
        pieces.append(piece)
        column += len(piece)
        if column > 72:
            pieces.append(b"\r\n")
            column = 0
    chunk = b"".join(pieces)
    with open(path, "wb") as f:
        for _ in range(megabytes * 1000000 // len(chunk) + 1):
            f.write(chunk)


def quillix_rows(quillix, launcher):
    """quillix against tr: the start and end on an empty input, the filter
    from start to end on plain text and on text dense with commands, and the
    peak memory of both."""
    peer = "tr -d '\\000'"
    start = Row("quillix: start and end on an empty input", "quillix", peer)
    start_cpu = Row("the same, CPU seconds", "quillix", peer)
    memory = Row("quillix: peak memory, text dense with commands", "quillix", peer, unit="KiB")
    rows = [start, start_cpu]
    # A run of a millisecond: more pairs, for a median that a busy machine
    # moves little.
    for timed in runs(6 * RUNS):
        ours, theirs = (process_figures(launcher, argv, os.devnull) for argv in ([quillix], TR))
        if timed:
            start.add(0, ours[0], theirs[0])
            start_cpu.add(0, ours[1], theirs[1])
            memory.add(0, ours[2], theirs[2])
    for name, share in (("plain text", 0), ("text dense with commands", 50)):
        row = Row("filter %s, from start to end" % name, "quillix", peer)
        for megabytes in QUILLIX_MEGABYTES:
            with tempfile.NamedTemporaryFile() as text:
                write_printed_text(text.name, megabytes, share)
                for timed in runs():
                    ours, theirs = (process_figures(launcher, argv, text.name) for argv in ([quillix], TR))
                    if timed:
                        row.add(megabytes * 1000000, ours[0], theirs[0])
                        if share:
                            memory.add(megabytes * 1000000, ours[2], theirs[2])
        rows.append(row)
    return rows + [memory]


def size_text(size):
    if size == 0:
        return "empty"
    if size >= 1000000:
        return "%d MB" % (size // 1000000)
    return "%d" % size


def print_table(rows):
    print("kz and quillix against their peers (%s; panes of %s; a warm-up, then %d runs in turn)" % (
        TERM, " and ".join(pane_text(size) for size in PANE_SIZES), RUNS))
    print("%-50s %-6s %-8s %-13s %9s %11s %11s %7s %7s %8s" % (
        "work", "pane", "ours", "peer", "size", "ours (med)", "peer (med)", "min", "median", "growth"))
    for row in rows:
        ours_growth, peer_growth = row.growth(0), row.growth(1)
        for i, size in enumerate(sorted(row.sizes)):
            ours, peer = row.sizes[size]
            ratios = row.ratios(size)
            unit = "%11.4f" if row.unit == "s" else "%11d"
            growth = ""
            if i == 0 and ours_growth is not None:
                growth = "n^%.2f / n^%.2f" % (ours_growth, peer_growth)
            ratio = "%7.2f %7.2f" % (min(ratios), median(ratios)) if ratios else "%7s %7s" % ("n/a", "n/a")
            first = i == 0
            print("%-50s %-6s %-8s %-13s %9s %s %s %s  %s" % (
                row.work if first else "", row.pane if first else "", row.ours if first else "",
                row.peer if first else "", size_text(size), unit % median(ours), unit % median(peer), ratio, growth))
    print("ours and peer: medians (seconds, bytes or KiB); min and median: of ours / peer over the runs' pairs;")
    print("growth: the cost as size^e from the smallest size to the largest, ours / peer.")


def main():
    kz, quillix, launcher = (os.path.abspath(path) for path in sys.argv[1:4])
    parts = sys.argv[4:] or ["viewer", "list", "folder", "quillix", "large", "copy"]
    rows = []
    for part, rows_of in (("viewer", viewer_rows), ("list", list_rows), ("folder", folder_rows)):
        if part in parts:
            # Each work's row in one pane beside its row in the other.
            for same_work in zip(*(rows_of(kz, size) for size in PANE_SIZES)):
                rows += same_work
    if "table" in parts:
        rows += folder_rows(kz, PANE_SIZES[0], TABLE_FILES)
    if "quillix" in parts:
        rows += quillix_rows(quillix, launcher)
    if "large" in parts:
        rows += large_rows(kz)
    if "copy" in parts:
        rows += copy_rows(kz)
    print_table(rows)


if __name__ == "__main__":
    main()
