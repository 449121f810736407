"""Numbers as long as a 32-bit string can hold, and one digit longer, fed to
a 32-bit base2 under its emulator: a string holds 2^30 - 1 characters, so a
number of 2^30 - 1 characters, its minus sign included and a plus sign not,
is answered whole, while one more ends as out of memory does. Never an
abort. Each case takes about 2 GB and three minutes under qemu-user, and is
a test of its own, so that they run side by side.

    long_numbers.py CASE LAUNCHER... PROGRAM
    long_numbers.py --list"""

import hashlib
import subprocess
import sys
import threading
import unittest

from texts import ECHO, NEGATIVE, PROMPT, QUITTED, TOO_LARGE, answered

CASE = None
COMMAND = None
LONGEST = (1 << 30) - 1  # characters a 32-bit string holds
CHUNK = 1 << 20


def pieces(*parts):
    """PARTS as chunks: each bytes, or a (byte, count) pair for a run of it."""
    for part in parts:
        if isinstance(part, tuple):
            byte, count = part
            while count:
                size = min(count, CHUNK)
                yield byte * size
                count -= size
        else:
            yield part


def digest(chunks):
    hasher, length = hashlib.sha256(), 0
    for chunk in chunks:
        hasher.update(chunk)
        length += len(chunk)
    return length, hasher.hexdigest()


def run(sign, digits):
    """Runs the program on SIGN, DIGITS sevens and then 5 and -1; returns
    its status, the length and digest of what it wrote, and its errors."""
    process = subprocess.Popen(COMMAND, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)

    def feed():
        try:
            for chunk in pieces(sign, (b"7", digits), b" 5\n-1\n"):
                process.stdin.write(chunk)
            process.stdin.close()
        except BrokenPipeError:  # it ended before reading all
            pass

    feeder = threading.Thread(target=feed)
    feeder.start()
    errors = []
    reader = threading.Thread(target=lambda: errors.append(process.stderr.read()))
    reader.start()
    written = digest(iter(lambda: process.stdout.read(CHUNK), b""))
    feeder.join()
    reader.join()
    return process.wait(), written, errors[0]


def answered_whole(sign, digits, answer):
    echoed = b"-" if sign == b"-" else b""
    return 0, digest(pieces(PROMPT, ECHO, echoed, (b"7", digits), b"\n\n", answer, PROMPT,
                            answered(5), QUITTED)), b""


OUT_OF_MEMORY = (1, digest([PROMPT]), b"base2: out of memory\n")

# Each case: its sign, how many digits, and what base2 must do with them.
CASES = {
    "unsigned_as_long_as_a_string_holds": (b"", LONGEST, TOO_LARGE),
    "unsigned_one_digit_longer": (b"", LONGEST + 1, None),
    "plus_sign_and_as_many_digits_as_a_string_holds": (b"+", LONGEST, TOO_LARGE),
    "minus_sign_and_one_digit_fewer": (b"-", LONGEST - 1, NEGATIVE),
    "minus_sign_and_as_many_digits_as_a_string_holds": (b"-", LONGEST, None),
}


class LongNumberTest(unittest.TestCase):
    def test_long_number(self):
        sign, digits, answer = CASES[CASE]
        expected = OUT_OF_MEMORY if answer is None else answered_whole(sign, digits, answer)
        self.assertEqual(run(sign, digits), expected)


if __name__ == "__main__":
    if sys.argv[1:] == ["--list"]:
        print(";".join(CASES), end="")
        sys.exit(0)
    CASE, COMMAND = sys.argv[1], sys.argv[2:]
    del sys.argv[1:]
    unittest.main(argv=[sys.argv[0], "-v"])
