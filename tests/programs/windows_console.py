"""base2.exe at Wine's console, from a pseudo-terminal, as a person at a
Windows console meets it: what is typed reaches base2 as the characters
they are, whatever the console's code page could hold.

    windows_console.py WINE BASE2_EXE [unittest arguments]

WINEPREFIX names a prefix made already (the Wine tests' first run);
BASE2_LINE_INPUT_OFF the launcher that turns the console's line input off
(tests/programs/line_input_off.cpp).

Wine's console stalls about 10 s on the first key typed when a session
starts 1 to 4 s after the last process of its prefix ended (it starts its
desktop process anew), whatever program reads, while base2 waits in
ReadConsoleW. The suite keeps one wineserver for the whole run (wine.start);
run by hand without one, `wineserver -w` between sessions avoids it."""

import fcntl
import os
import pathlib
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import termios
import time
import tty
import unittest

import terminal
from terminal import Terminal

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "docs"))
import documents  # noqa: E402
from texts import ENDED, NOT_A_NUMBER, PROMPT, QUITTED, answered

WINE = None
EXECUTABLE = None
TRANSCRIPTS = pathlib.Path(__file__).resolve().parent.parent / "transcripts"

# What Wine's console draws besides the text: it hides and shows the cursor,
# clears to the end of the line, moves the cursor on where a line ends in
# blanks, and redraws a line being edited from its start.
DRAWN = re.compile(r"\x1b\[(\??[0-9;]*)([A-Za-z])|\r|\n|[^\x1b\r\n]")


def rendered(screen):
    """The text a person sees of SCREEN, as UTF-8 with LF line ends."""
    lines, column = [[]], 0
    for match in DRAWN.finditer(screen.decode("utf-8", "replace")):
        line, text = lines[-1], match.group(0)
        if text == "\r":
            column = 0
        elif text == "\n":
            lines.append([])
            column = 0
        elif match.group(2) == "K":
            del line[column:]
        elif match.group(2) == "C":
            column += int(match.group(1) or 1)
        elif not match.group(2):
            line.extend(" " * (column + 1 - len(line)))
            line[column] = text
            column += 1
    return visible("\n".join("".join(line) for line in lines).encode())


def visible(text):
    """TEXT as a screen shows it: no line ends in blanks."""
    return re.sub(rb" +(\n|$)", rb"\1", text)


COMPLAINT = NOT_A_NUMBER + PROMPT
# Windows' status for a program ended by Ctrl-C, STATUS_CONTROL_C_EXIT, as
# cmd shows it, and the low byte of it that Wine exits with.
INTERRUPTED = b"-1073741510"
INTERRUPTED_STATUS = 0xC000013A & 0xFF


def raw_terminal():
    """Sets the terminal as Wine's console sets it once it reads: raw, so
    that keys typed before that reach the console as they are, and Ctrl-Z
    is a key, not the signal that stops Wine. It is wide enough that no
    line typed wraps."""
    tty.setraw(0)
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 4000, 0, 0))


class Console(Terminal):
    def __init__(self, command=None):
        environment = dict(os.environ, WINEDEBUG="-all")
        super().__init__(command or [WINE, EXECUTABLE], environment, raw_terminal)

    def read_until_seen(self, expected):
        """Reads until the rendered screen ends with `expected`, as it is
        seen; returns the whole rendered screen."""
        deadline = time.monotonic() + terminal.DEADLINE
        while not rendered(self.screen).endswith(visible(expected)):
            if not self._read_some(deadline):
                break
        return rendered(self.screen)

    def read_to_end(self):
        super().read_to_end()
        return rendered(self.screen)

    def type_long(self, keys):
        """Types KEYS in pieces, reading what the console has echoed between
        them: a pty holds only so much either way."""
        for start in range(0, len(keys), 512):
            self.type(keys[start:start + 512])
            while select.select([self.fd], [], [], 0)[0] and self._read_some(time.monotonic() + 1):
                pass

    def read_until_tail_holds(self, text):
        """Reads until the end of the screen holds TEXT, as written."""
        deadline = time.monotonic() + terminal.DEADLINE
        while text not in self.screen[-8192:]:
            if not self._read_some(deadline):
                break

    def read_until_tail_seen(self, expected):
        """As read_until_seen, looking at the end of the screen alone, which
        is quick where the screen is long."""
        deadline = time.monotonic() + terminal.DEADLINE
        while not rendered(self.screen[-8192:]).endswith(visible(expected)):
            if not self._read_some(deadline):
                break
        return rendered(self.screen[-8192:])


# Each case: its steps, each a line typed and what the screen then shows
# (the line as the console echoes it, and base2's answers), until base2 ends.
QUIT = ("-1\r", b"-1\n" + QUITTED)
CASES = {
    "arrow_is_a_word_not_ctrl_z": [
        ("5 → 7\r", "5 → 7\n".encode() + answered(5) + COMPLAINT + answered(7)), QUIT],
    "fullwidth_digits_are_no_number": [
        ("１０\r", "１０\n".encode() + COMPLAINT), QUIT],
    "fullwidth_digit_beside_a_number": [
        ("５ 7\r", "５ 7\n".encode() + COMPLAINT + answered(7)), QUIT],
    "arrows_are_no_control_characters": [
        ("← ↑ ↓ 3\r", "← ↑ ↓ 3\n".encode() + COMPLAINT * 3 + answered(3)), QUIT],
    "several_numbers_on_a_line": [
        ("12 34\r", b"12 34\n" + answered(12) + answered(34)), QUIT],
    "ctrl_z_then_enter_ends_the_input": [
        ("\x1a\r", b"^Z\n" + ENDED)],
    "ctrl_z_after_a_number_ends_the_input_after_it": [
        ("3\x1a\r", b"3^Z\n" + answered(3) + ENDED)],
    "line_longer_than_one_read": [
        ("0" * 2500 + "5\r", b"0" * 2500 + b"5\n" + answered(5)), QUIT],
    # 1023 characters, then CR in the first 1024-character read, LF in the next.
    "line_end_across_the_read": [
        ("0" * 1022 + "5\r", b"0" * 1022 + b"5\n" + answered(5)), QUIT],
    # Characters whose UTF-16 units have a high byte, or a low byte, of 0x80
    # or more; U+00FF first on a line, as the first byte of a read.
    "characters_of_bytes_above_ascii": [
        ("3\r", b"3\n" + answered(3)),
        ("ÿ 耵 ² µ 7\r", "ÿ 耵 ² µ 7\n".encode() + COMPLAINT * 4 + answered(7)), QUIT],
    "mark_typed_first_is_dropped": [
        ("\ufeff5\r", "\ufeff5\n".encode() + answered(5)), QUIT],
    "mark_typed_later_is_a_word": [
        ("6 \ufeff5\r", "6 \ufeff5\n".encode() + answered(6) + COMPLAINT), QUIT],
}


def in_prefix(executable, name="base2.exe"):
    """Copies EXECUTABLE into the prefix, as C:\\users\\NAME, and returns that
    path: Wine's cmd takes no quoted path, and the build's path may hold
    blanks."""
    shutil.copy(executable, os.path.join(os.environ["WINEPREFIX"], "drive_c", "users", name))
    return "C:\\users\\" + name


class WindowsConsoleTest(unittest.TestCase):
    def test_typed_lines(self):
        for name, steps in CASES.items():
            with self.subTest(name):
                console = Console()
                self.addCleanup(console.close)
                expected = PROMPT
                screen = console.read_until_seen(expected)
                self.assertTrue(screen.endswith(visible(expected)), screen)
                start = len(screen) - len(visible(expected))
                for typed, shown in steps:
                    console.type(typed.encode())
                    expected += shown
                    self.assertEqual(console.read_until_seen(expected)[start:], visible(expected))
                self.assertEqual(console.read_to_end()[start:], visible(expected))
                self.assertEqual(console.exit_status(), 0)


    def test_ctrl_c_interrupts(self):
        # The pty passes Ctrl-C on as a key (raw_terminal), so that it
        # reaches Wine's console as it reaches a Windows one.
        for name, typed in {"at_an_empty_prompt": "", "after_digits": "12"}.items():
            with self.subTest(name):
                console = Console()
                self.addCleanup(console.close)
                screen = console.read_until_seen(PROMPT)
                start = len(screen) - len(visible(PROMPT))
                console.type(typed.encode())
                console.read_until_seen(PROMPT + typed.encode())
                console.type(b"\x03")
                self.assertEqual(console.read_to_end()[start:], visible(PROMPT + typed.encode()))
                self.assertEqual(console.exit_status(), INTERRUPTED_STATUS)

    def test_console_without_line_input(self):
        # Keys reach base2 as they are typed, unechoed, with no line end:
        # at -1 it ends, with nothing to wait for.
        launcher = in_prefix(os.environ["BASE2_LINE_INPUT_OFF"], "line_input_off.exe")
        console = Console([WINE, launcher, in_prefix(EXECUTABLE)])
        self.addCleanup(console.close)
        screen = console.read_until_seen(PROMPT)
        start = len(screen) - len(visible(PROMPT))
        console.type(b"5 -1 ")
        expected = PROMPT + answered(5) + QUITTED
        self.assertEqual(console.read_to_end()[start:], visible(expected))
        self.assertEqual(console.exit_status(), 0)

    def test_console_that_cannot_be_read(self):
        # Standard input is the console's screen: a console, but one that
        # gives no input, so that ReadConsoleW fails.
        errors = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users", "errors.txt")
        program = in_prefix(EXECUTABLE)
        console = Console([WINE, "cmd", "/c", program + r" < CONOUT$ 2> C:\users\errors.txt"])
        self.addCleanup(console.close)
        self.assertEqual(console.read_to_end(), visible(PROMPT))
        self.assertEqual(console.exit_status(), 1)
        with open(errors, "rb") as written:
            self.assertEqual(written.read(), b"base2: cannot read standard input: Input/output error\r\n")


class InteractiveCommandPromptTest(unittest.TestCase):
    """base2 started from an interactive cmd, which reads its next command
    from the same console once base2 has ended: nothing typed for base2
    may run as one."""

    # Each case: what is typed once base2 asks, in pieces, each but the
    # last seen echoed before the next is typed; what base2 last shows; and
    # the status cmd then gives. Then cmd is given a `rem` and
    # `echo DONE %ERRORLEVEL%`. (Wine's console drops a Ctrl-C typed before
    # a read has begun, where Windows' acts on it as it arrives: the echo
    # shows the read has begun. And once a Ctrl-C has ended a read of a line
    # with text in it, Wine's console ends the next line read, cmd's, unrun;
    # it does so after its own cmd /c set /p too: the rem is that line.)
    BEYOND_ONE_READ = " " * 1100 + "echo LEFT%OS%OVER"
    CASES = {
        "minus_one_and_a_command_beyond_one_read": (
            ["-1" + BEYOND_ONE_READ + "\r"], QUITTED, b"0"),
        "ctrl_z_and_a_command_beyond_one_read": (["\x1a" + BEYOND_ONE_READ + "\r"], ENDED, b"0"),
        "minus_one_and_a_command_beyond_two_reads": (
            ["-1" + " " * 3000 + "echo LEFT%OS%OVER\r"], QUITTED, b"0"),
        # A control character as the last of the 1,024 that one read takes
        # is no line end (the console echoes it as ^A).
        "control_character_as_the_last_of_a_read": (
            ["-1" + " " * 1021 + "\x01 echo LEFT%OS%OVER\r"], QUITTED, b"0"),
        "a_pasted_row_longer_than_one_read": (
            ["-1 " + " ".join(str(n) for n in range(100, 400)) + "\r"], QUITTED, b"0"),
        "ctrl_c_after_digits": (["12", "\x03"], PROMPT + b"12", INTERRUPTED),
    }

    def started_from_cmd(self):
        """An interactive cmd that has started base2, which has asked; and
        cmd's prompt."""
        console = Console([WINE, "cmd"])
        self.addCleanup(console.close)
        cmd_prompt = console.read_until_seen(b">").rsplit(b"\n", 1)[-1]
        console.type(in_prefix(EXECUTABLE).encode() + b"\r")
        console.read_until_seen(PROMPT)
        return console, cmd_prompt

    @staticmethod
    def exit_cmd(console):
        console.type(b"exit\r")
        console.read_to_end()

    def test_nothing_typed_for_base2_runs_in_cmd(self):
        for name, (typed, last_shown, status) in self.CASES.items():
            with self.subTest(name):
                console, cmd_prompt = self.started_from_cmd()
                for piece in typed[:-1]:
                    console.type(piece.encode())
                    console.read_until_seen(PROMPT + piece.encode())
                console.type_long(typed[-1].encode())
                console.read_until_seen(last_shown + b"\n" + cmd_prompt)
                console.type(b"rem\recho DONE %ERRORLEVEL%\r")
                done = b"echo DONE %ERRORLEVEL%\nDONE " + status + b"\n\n" + cmd_prompt
                screen = console.read_until_seen(done)
                self.exit_cmd(console)
                # Nothing between base2's last text and cmd's DONE but the rem.
                shown = re.escape(visible(last_shown + b"\n" + cmd_prompt))
                then = re.escape(visible(cmd_prompt + done))
                self.assertRegex(screen, shown + rb" *rem\n\n?" + then + rb"\Z")
                self.assertNotIn(b"LEFTWindows_NTOVER", screen)

    def test_interrupt_while_answering_leaves_nothing_for_cmd(self):
        # 8,000 numbers and a command on one line: while base2 answers them,
        # SIGINT to Wine's process of base2.exe, which Wine's console turns
        # into the Ctrl-C event, 0.5, 1 and 2 s into the answers. A terminal
        # that shows them slowly keeps base2 answering: the screen is not
        # read meanwhile, so that base2 is still writing when it comes.
        line = " ".join(["4095"] * 8000) + " & echo LEFT%OS%OVER\r"
        for delay in (0.5, 1, 2):
            with self.subTest(delay=delay):
                console, cmd_prompt = self.started_from_cmd()
                console.type_long(line.encode())
                console.read_until_tail_holds(format(4095, "012b").encode())
                time.sleep(delay)
                base2 = subprocess.run(["pgrep", "-f", r"^C:\\users\\base2\.exe"],
                                       capture_output=True, text=True).stdout.split()
                self.assertEqual(len(base2), 1, base2)
                os.kill(int(base2[0]), signal.SIGINT)
                console.read_until_tail_seen(b"\n" + cmd_prompt)
                console.type(b"rem\recho DONE %ERRORLEVEL%\r")
                done = b"echo DONE %ERRORLEVEL%\nDONE " + INTERRUPTED + b"\n\n" + cmd_prompt
                tail = console.read_until_tail_seen(done)
                self.exit_cmd(console)
                self.assertTrue(tail.endswith(visible(done)), tail[-600:])
                # Interrupted while answering: the words after the numbers,
                # each a complaint, were never reached; cmd ran none of them.
                self.assertNotIn(NOT_A_NUMBER.strip(), console.screen)
                self.assertNotIn(b"LEFTWindows_NTOVER", console.screen)

    def test_lines_typed_after_stay_the_shells(self):
        console, cmd_prompt = self.started_from_cmd()
        console.type(("-1" + self.BEYOND_ONE_READ + "\recho NEXT\r").encode())
        expected = QUITTED + b"\n" + cmd_prompt + b"echo NEXT\nNEXT\n\n" + cmd_prompt
        screen = console.read_until_seen(expected)
        self.exit_cmd(console)
        self.assertTrue(screen.endswith(visible(expected)), screen[-2000:])
        self.assertNotIn(b"LEFTWindows_NTOVER", screen)


class CommandPromptTest(unittest.TestCase):
    """HOW-TO-RUN.txt's Command Prompt commands, as it gives them, typed
    into Wine's cmd in the folder of base2.exe and numbers.txt."""

    def test_file_and_exit_status(self):
        blocks = {block.text: block for block in documents.indented_blocks("packaging/HOW-TO-RUN.txt")}
        from_file, status = blocks["base2 < numbers.txt"].text, blocks["echo %ERRORLEVEL%"].text
        folder = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users", "how-to-run")
        os.makedirs(folder, exist_ok=True)
        shutil.copy(EXECUTABLE, os.path.join(folder, "base2.exe"))
        shutil.copy(TRANSCRIPTS / "typical_session.in", os.path.join(folder, "numbers.txt"))
        with open(os.path.join(folder, "typed.cmd"), "w", newline="\r\n") as script:
            script.write(f"@echo off\ncd /d C:\\users\\how-to-run\n{from_file}\n{status}\n")
        result = subprocess.run([WINE, "cmd", "/c", r"C:\users\how-to-run\typed.cmd"],
                                capture_output=True, timeout=60,
                                env=dict(os.environ, WINEDEBUG="-all"))
        expected = (TRANSCRIPTS / "typical_session.out").read_bytes().replace(b"\n", b"\r\n")
        self.assertEqual(result.stdout, expected + b"0\r\n")


if __name__ == "__main__":
    WINE, EXECUTABLE = sys.argv[1], sys.argv[2]
    del sys.argv[1:3]
    unittest.main()
