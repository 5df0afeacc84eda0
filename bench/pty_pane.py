"""A program in a pseudo-terminal of 80 by 25 (TERM xterm-256color, UTF-8)
for the terminal benchmarks: keys are sent once it has gone quiet, and what
it writes until it is quiet again is counted and timed."""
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
UNTIL_SECONDS = 30  # the longest wait for awaited bytes


class Pane:
    def __init__(self, argv, folder, quiet_seconds=0.3, until=None):
        env = dict(os.environ, TERM=TERM, LANG="C.UTF-8", LC_ALL="C.UTF-8", COLUMNS=str(COLUMNS), LINES=str(ROWS))
        env.pop("KZDEMO", None)
        env.pop("LESS", None)
        self.quiet_seconds = quiet_seconds
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            # Python ignores SIGPIPE, and an ignored signal stays so across
            # exec: the program starts with it as a shell would give it, so
            # that ls in `ls -f | head` ends when head has its lines.
            signal.signal(signal.SIGPIPE, signal.SIG_DFL)
            os.chdir(folder)
            os.execvpe(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        self.startup = self.drain(time.monotonic(), until)[1]

    def drain(self, sent, until=None, quiet_seconds=None):
        """Reads until quiet, and until the bytes until have come when given
        (a program busy for longer than the quiet time is not taken for
        done); returns (bytes, seconds from sent to the last byte), so the
        wait for silence is not counted. self.text keeps them."""
        count, last = 0, sent
        self.text = b""
        while True:
            if not select.select([self.fd], [], [], quiet_seconds or self.quiet_seconds)[0]:
                if until is None or until in self.text or time.monotonic() - sent > UNTIL_SECONDS:
                    break
                continue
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

    def key(self, sequence, until=None, quiet_seconds=None):
        """Sends the key; (bytes written, seconds) until quiet (for
        quiet_seconds when given) and until the bytes until have come."""
        sent = time.monotonic()
        os.write(self.fd, sequence)
        return self.drain(sent, until, quiet_seconds)

    def press(self, sequence, times=1):
        """Sends the key times over; the bytes written after the last."""
        count = 0
        for _ in range(times):
            count = self.key(sequence)[0]
        return count

    def seconds(self, sequence, times):
        """Sends the key times over; the seconds they took together."""
        return sum(self.key(sequence)[1] for _ in range(times))

    def close(self, quit_keys):
        os.write(self.fd, quit_keys)
        self.drain(time.monotonic())
        os.waitpid(self.pid, 0)
