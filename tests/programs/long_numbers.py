"""Numbers as long as a 32-bit string can hold, and one digit longer, fed to
a 32-bit base2 under its emulator: a string holds 2^30 - 1 characters, so
2^30 - 1 digits are answered whole, while 2^30 digits, or a minus sign and
2^30 - 1, end as out of memory does. Never an abort. The three runs take
about 2 GB and three minutes each under qemu-user, side by side.

    long_numbers.py LAUNCHER... PROGRAM"""

import hashlib
import subprocess
import sys
import threading
import unittest

from texts import ECHO, PROMPT, QUITTED, TOO_LARGE, answered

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


class LongNumberTest(unittest.TestCase):
    def test_longest_numbers(self):
        answered_whole = (0, digest(pieces(
            PROMPT, ECHO, (b"7", LONGEST), b"\n\n", TOO_LARGE, PROMPT,
            answered(5), QUITTED)), b"")
        out_of_memory = (1, digest([PROMPT]), b"base2: out of memory\n")
        cases = {
            "unsigned, as long as a string holds": (b"", LONGEST, answered_whole),
            "unsigned, one digit longer": (b"", LONGEST + 1, out_of_memory),
            "a minus sign and as many digits as a string holds": (b"-", LONGEST, out_of_memory),
        }
        results = {}

        def run_case(name, sign, digits):
            results[name] = run(sign, digits)

        threads = [threading.Thread(target=run_case, args=(name, sign, digits))
                   for name, (sign, digits, _) in cases.items()]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        for name, (_, _, expected) in cases.items():
            with self.subTest(name):
                self.assertEqual(results[name], expected)


if __name__ == "__main__":
    COMMAND = sys.argv[1:]
    del sys.argv[1:]
    unittest.main(argv=[sys.argv[0], "-v"])
