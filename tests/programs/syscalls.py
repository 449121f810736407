"""The system calls of the real executable (the Linux build, or base2.js
under node): output reaches the system in exactly the write() calls that
flushing at every line end and before every read requires, and input is
read in blocks, not character by character.

    syscalls.py COMMAND... [-- unittest arguments]"""

import errno
import os
import re
import subprocess
import sys
import tempfile
import unittest

COMMAND = None
GENERATOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench", "generate.py")


def traced_calls(input_path, directory):
    """Runs base2 under strace, with every thread of node's; returns its
    write() calls to standard output and its read() calls from standard
    input."""
    log = os.path.join(directory, "strace.log")
    environment = dict(os.environ)
    # LeakSanitizer cannot run under a tracer.
    environment["ASAN_OPTIONS"] = environment.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    with open(input_path, "rb") as source:
        subprocess.run(["strace", "-f", "-e", "trace=read,write", "-e", "signal=none", "-o", log]
                       + COMMAND, stdin=source, stdout=subprocess.DEVNULL, env=environment,
                       check=True, timeout=60)
    with open(log) as lines:
        calls = [re.sub(r"^\d+ +", "", line) for line in lines.read().splitlines()]
    return ([c for c in calls if c.startswith("write(1,")],
            [c for c in calls if c.startswith("read(0,")])


class SystemCallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.TemporaryDirectory()
        cls.input = os.path.join(cls.directory.name, "numbers.txt")
        with open(cls.input, "w") as target:
            subprocess.run([sys.executable, GENERATOR, "1000"], stdout=target, check=True)
        with open(cls.input) as source:
            cls.numbers = [int(line) for line in source]
        cls.writes, cls.reads = traced_calls(cls.input, cls.directory.name)

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    def test_one_write_per_flush(self):
        accepted = sum(1 for n in self.numbers if 0 <= n <= 4095)
        rejected = sum(1 for n in self.numbers if n < -1 or n > 4095)
        self.assertEqual(self.numbers[-1], -1)
        # Accepted: prompt, echo, empty line, header, digits, empty line.
        # Rejected: prompt, echo, empty line; the complaint goes with the next
        # prompt. The last cycle: prompt, echo, empty line, farewell.
        self.assertEqual(len(self.writes), 6 * accepted + 3 * rejected + 4)

    def test_input_read_in_blocks(self):
        size = os.path.getsize(self.input)
        self.assertLessEqual(len(self.reads), size // 4096 + 2)


# What CTest reports as a skipped test (SKIP_RETURN_CODE).
SKIPPED = 77


# How a sandbox refuses ptrace: forbidden (EPERM), or not there at all
# (ENOSYS, as some seccomp profiles answer).
REFUSALS = (os.strerror(errno.EPERM), os.strerror(errno.ENOSYS))


def tracing_refused():
    """Why this machine lets no program be traced, or None where it does."""
    result = subprocess.run(["strace", "-o", os.devnull, "true"], capture_output=True, text=True,
                            timeout=60)
    if result.returncode != 0 and any(refusal in result.stderr for refusal in REFUSALS):
        return result.stderr.strip().splitlines()[0]
    return None


if __name__ == "__main__":
    arguments = sys.argv[1:]
    split = arguments.index("--") if "--" in arguments else len(arguments)
    COMMAND = arguments[:split]
    sys.argv[1:] = arguments[split + 1:]
    refused = tracing_refused()
    if refused:
        print(f"skipped: strace cannot trace here ({refused})")
        sys.exit(SKIPPED)
    unittest.main()
