"""Faults of the real executable's surroundings: output that cannot be
written and input that cannot be read must end the run at once with exit
status 1 and one line on standard error."""

import os
import signal
import subprocess
import sys
import tempfile
import unittest

EXECUTABLE = None
DEADLINE = 10  # seconds; a correct run ends far sooner


def endless_numbers():
    """A writer that never stops, like `yes 5`."""
    return subprocess.Popen(["yes", "5"], stdout=subprocess.PIPE)


class FaultTest(unittest.TestCase):
    def assert_one_error_line(self, err, problem):
        text = err.decode()
        self.assertTrue(text.startswith("base2: " + problem), text)
        self.assertEqual(text.count("\n"), 1, text)
        self.assertTrue(text.endswith("\n"), text)

    def run_on_endless_input(self, **kwargs):
        writer = endless_numbers()
        try:
            return subprocess.run([EXECUTABLE], stdin=writer.stdout, stderr=subprocess.PIPE,
                                  timeout=DEADLINE, **kwargs)
        finally:
            writer.kill()
            writer.wait()

    def test_full_disk(self):
        with open("/dev/full", "wb") as full:
            result = self.run_on_endless_input(stdout=full)
        self.assertEqual(result.returncode, 1)
        self.assert_one_error_line(result.stderr, "cannot write to standard output")

    def test_closed_output(self):
        result = self.run_on_endless_input(stdout=None, preexec_fn=lambda: os.close(1))
        self.assertEqual(result.returncode, 1)
        self.assert_one_error_line(result.stderr, "cannot write to standard output")

    def test_broken_pipe(self):
        # With SIGPIPE ignored the broken pipe shows as a failed write.
        reader_end, writer_end = os.pipe()
        os.close(reader_end)
        try:
            result = self.run_on_endless_input(
                stdout=writer_end,
                preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
        finally:
            os.close(writer_end)
        self.assertEqual(result.returncode, 1)
        self.assert_one_error_line(result.stderr, "cannot write to standard output")

    def test_directory_input(self):
        with tempfile.TemporaryDirectory() as directory:
            fd = os.open(directory, os.O_RDONLY)
            try:
                result = subprocess.run([EXECUTABLE], stdin=fd, capture_output=True,
                                        timeout=DEADLINE)
            finally:
                os.close(fd)
        self.assertEqual(result.returncode, 1)
        self.assert_one_error_line(result.stderr, "cannot read standard input")
        self.assertNotIn(b"Program terminated!", result.stdout)


if __name__ == "__main__":
    EXECUTABLE = sys.argv.pop(1)
    unittest.main()
