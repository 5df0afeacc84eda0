"""A program in a pseudo-terminal (TERM xterm-256color, UTF-8; 80 by 25
unless given another size) for the terminal benchmarks: keys are sent once
it has gone quiet, and what it writes until it is quiet again is counted and
timed."""
import fcntl
import os
import pty
import select
import signal
import struct
import termios
import time

COLUMNS, ROWS = 80, 25
TERM = "xterm-256color"
UNTIL_SECONDS = 30  # the longest wait for a first byte or for awaited bytes


class Pane:
    def __init__(self, argv, folder, quiet_seconds=0.3, until=None, size=(COLUMNS, ROWS)):
        self.columns, self.rows = size
        env = dict(os.environ, TERM=TERM, LANG="C.UTF-8", LC_ALL="C.UTF-8",
                   COLUMNS=str(self.columns), LINES=str(self.rows))
        env.pop("KZDEMO", None)
        env.pop("LESS", None)
        self.argv = argv
        self.quiet_seconds = quiet_seconds
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            # Python ignores SIGPIPE, and an ignored signal stays so across
            # exec: the program starts with it as a shell would give it, so
            # that ls in `ls -f | head` ends when head has its lines.
            signal.signal(signal.SIGPIPE, signal.SIG_DFL)
            os.chdir(folder)
            os.execvpe(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", self.rows, self.columns, 0, 0))
        self.startup = self.drain(time.monotonic(), until)[1]

    def drain(self, sent, until=None, quiet_seconds=None, answered=True):
        """Reads until the program has answered (its first byte has come,
        unless answered is False) and until the bytes until have come when
        given, then until it is quiet: a program slow to begin, or busy for
        longer than the quiet time, is not taken for done. Returns (bytes,
        seconds from sent to the last byte), so the wait for silence is not
        counted; self.text keeps them. A program that does not answer within
        UNTIL_SECONDS is an error, never a time of 0. self.until_seconds
        keeps the seconds from sent until the bytes until had come."""
        count, last, seen = 0, sent, None
        self.text = b""
        while True:
            awaited = (answered and count == 0) or (until is not None and until not in self.text)
            if awaited and time.monotonic() - sent > UNTIL_SECONDS:
                raise TimeoutError("%s wrote %s within %d s" % (
                    self.argv[0], "nothing" if count == 0 else "no %r" % until, UNTIL_SECONDS))
            if not select.select([self.fd], [], [], quiet_seconds or self.quiet_seconds)[0]:
                if awaited:
                    continue
                break
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                break
            if not data:
                break
            count += len(data)
            last = time.monotonic()
            self.text += data
            if seen is None and until is not None and until in self.text:
                seen = last
        self.until_seconds = (seen or last) - sent
        if (answered and count == 0) or (until is not None and until not in self.text):
            raise RuntimeError("%s ended before it wrote %s" % (self.argv[0], "anything" if count == 0 else repr(until)))
        return count, last - sent

    def key(self, sequence, until=None, quiet_seconds=None):
        """Sends the key; (bytes written, seconds) until it has answered,
        the bytes until have come, and it is quiet (for quiet_seconds when
        given)."""
        sent = time.monotonic()
        os.write(self.fd, sequence)
        return self.drain(sent, until, quiet_seconds)

    def press(self, sequence, times=1):
        """Sends the key times over; the bytes written after the last."""
        count = 0
        for _ in range(times):
            count = self.key(sequence)[0]
        return count

    def settle(self):
        """Reads what the program still writes, awaiting nothing."""
        self.drain(time.monotonic(), answered=False)

    def close(self, quit_keys):
        os.write(self.fd, quit_keys)
        self.settle()
        os.waitpid(self.pid, 0)
        os.close(self.fd)

    def wait(self):
        """Reads to the end of a program that ends by itself, and reaps it."""
        self.settle()
        os.waitpid(self.pid, 0)
        os.close(self.fd)
