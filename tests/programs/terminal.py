"""base2 on a pseudo-terminal, as a person at a console meets it. Every wait
is for expected text, with a deadline; nothing is left to timing luck."""

import os
import pty
import select
import signal
import sys
import time
import unittest

EXECUTABLE = None
DEADLINE = 10  # seconds

from texts import ENDED, PROMPT, QUITTED, answered


def on_screen(text):
    """TEXT as the terminal shows it: each line feed as CR LF."""
    return text.replace(b"\n", b"\r\n")


class Terminal:
    """A program on a new pseudo-terminal: COMMAND, run with ENVIRONMENT
    (by default this one's), after PREPARE has set up the terminal."""

    def __init__(self, command=None, environment=None, prepare=None):
        command = command or [EXECUTABLE]
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            if prepare:
                prepare()
            os.execvpe(command[0], command, environment or os.environ)
        self.screen = b""

    def read_until(self, expected):
        """Reads until the screen ends with `expected`; returns what came."""
        start = len(self.screen)
        deadline = time.monotonic() + DEADLINE
        while not self.screen[start:].endswith(expected):
            if not self._read_some(deadline):
                break
        return self.screen[start:]

    def read_to_end(self):
        """Reads until the program closes the terminal; returns what came."""
        start = len(self.screen)
        deadline = time.monotonic() + DEADLINE
        while self._read_some(deadline):
            pass
        return self.screen[start:]

    def _read_some(self, deadline):
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([self.fd], [], [], remaining)[0]:
            return False
        try:
            data = os.read(self.fd, 4096)
        except OSError:  # the other side has closed
            return False
        self.screen += data
        return bool(data)

    def type(self, keys):
        os.write(self.fd, keys)

    def exit_status(self):
        deadline = time.monotonic() + DEADLINE
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                return os.waitstatus_to_exitcode(status)
            time.sleep(0.01)
        os.kill(self.pid, 9)
        os.waitpid(self.pid, 0)
        return "still running"

    def close(self):
        os.close(self.fd)


class TerminalTest(unittest.TestCase):
    def setUp(self):
        self.terminal = Terminal()
        self.addCleanup(self.terminal.close)

    def test_prompt_before_typing(self):
        self.assertEqual(self.terminal.read_until(PROMPT), PROMPT)

    def test_number_answered_on_screen(self):
        self.terminal.read_until(PROMPT)
        self.terminal.type(b"10\n")
        self.assertEqual(self.terminal.read_until(PROMPT),
                         b"10\r\n"  # typed, shown by the terminal
                         + on_screen(answered(10)))

    def test_end_of_input_key_ends_the_run(self):
        self.terminal.read_until(PROMPT)
        self.terminal.type(b"\x04")
        self.assertEqual(self.terminal.read_to_end(), on_screen(ENDED))
        self.assertEqual(self.terminal.exit_status(), 0)

    def test_end_of_input_key_after_digits_hands_them_over(self):
        # The first Ctrl-D hands over "12" without a line end: the number may
        # go on, so base2 waits; the second ends the input.
        self.terminal.read_until(PROMPT)
        self.terminal.type(b"12\x04")
        self.assertEqual(self.terminal.read_until(b"12"), b"12")
        self.assertFalse(self.terminal._read_some(time.monotonic() + 0.5))
        self.terminal.type(b"\x04")
        self.assertEqual(self.terminal.read_to_end(),
                         on_screen(answered(12) + ENDED))
        self.assertEqual(self.terminal.exit_status(), 0)

    def test_interrupt_key_ends_the_run_at_once(self):
        # The terminal echoes Ctrl-C as ^C and sends SIGINT: no farewell, and
        # the 12 typed before it is not answered.
        self.terminal.read_until(PROMPT)
        self.terminal.type(b"12")
        self.terminal.read_until(b"12")
        self.terminal.type(b"\x03")
        self.assertEqual(self.terminal.read_to_end(), b"^C")
        self.assertEqual(self.terminal.exit_status(), -signal.SIGINT)

    def test_minus_one_ends_the_run(self):
        self.terminal.read_until(PROMPT)
        self.terminal.type(b"-1\n")
        self.assertEqual(self.terminal.read_to_end(),
                         b"-1\r\n" + on_screen(QUITTED))
        self.assertEqual(self.terminal.exit_status(), 0)


if __name__ == "__main__":
    EXECUTABLE = sys.argv.pop(1)
    unittest.main()
