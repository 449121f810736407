"""Faults of the real executable's surroundings and inputs that push it:
output that cannot be written, input that cannot be read and memory that
runs out end the run at once with exit status 1 and one line on standard
error, unless a signal the shell expects ends it first; huge inputs go
through in bounded memory."""

import os
import resource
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
            writer.stdout.close()

    def test_full_disk(self):
        with open("/dev/full", "wb") as full:
            result = self.run_on_endless_input(stdout=full)
        self.assertEqual(result.returncode, 1)
        self.assert_one_error_line(result.stderr, "cannot write to standard output")

    def test_closed_output(self):
        result = self.run_on_endless_input(stdout=None, preexec_fn=lambda: os.close(1))
        self.assertEqual(result.returncode, 1)
        self.assert_one_error_line(result.stderr, "cannot write to standard output")

    def run_into_broken_pipe(self, signal_handling):
        reader_end, writer_end = os.pipe()
        os.close(reader_end)
        try:
            return self.run_on_endless_input(
                stdout=writer_end,
                preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal_handling))
        finally:
            os.close(writer_end)

    def test_broken_pipe(self):
        # With SIGPIPE ignored the broken pipe shows as a failed write.
        result = self.run_into_broken_pipe(signal.SIG_IGN)
        self.assertEqual(result.returncode, 1)
        self.assert_one_error_line(result.stderr, "cannot write to standard output")

    def test_broken_pipe_with_default_signal(self):
        # As every filter in a shell pipeline, base2 ends by SIGPIPE, silently.
        result = self.run_into_broken_pipe(signal.SIG_DFL)
        self.assertEqual(result.returncode, -signal.SIGPIPE)
        self.assertEqual(result.stderr, b"")

    def run_with_file_size_limit(self, signal_handling):
        def limit():
            signal.signal(signal.SIGXFSZ, signal_handling)
            resource.setrlimit(resource.RLIMIT_FSIZE, (1000, 1000))
        with tempfile.TemporaryFile() as output:
            return self.run_on_endless_input(stdout=output, preexec_fn=limit)

    def test_file_size_limit_with_default_signal(self):
        result = self.run_with_file_size_limit(signal.SIG_DFL)
        self.assertEqual(result.returncode, -signal.SIGXFSZ)
        self.assertEqual(result.stderr, b"")

    def test_file_size_limit_with_signal_ignored(self):
        result = self.run_with_file_size_limit(signal.SIG_IGN)
        self.assertEqual(result.returncode, 1)
        self.assert_one_error_line(result.stderr, "cannot write to standard output: File too large")

    @unittest.skipIf(os.environ.get("BASE2_SANITIZED"),
                     "AddressSanitizer maps terabytes of shadow memory at start and aborts "
                     "under any address-space limit small enough to matter")
    def test_out_of_memory(self):
        # The digits of a 64 MB number cannot be kept within 32 MiB of
        # address space; what follows the number must not be read.
        limit = 32 * 1024 * 1024
        with tempfile.TemporaryFile() as source:
            source.write(b"7" * (64 * 1000 * 1000) + b" 5\n-1\n")
            source.seek(0)
            result = subprocess.run(
                [EXECUTABLE], stdin=source, capture_output=True, timeout=DEADLINE,
                preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"base2: out of memory\n")
        self.assertEqual(result.stdout, b"Input a number such that 0 <= n < 4096 (-1 to quit): ")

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

    def test_reader_goes_away(self):
        # As in `yes 5 | base2 | head -c 100`: base2 must not outlive its reader.
        writer = endless_numbers()
        program = subprocess.Popen([EXECUTABLE], stdin=writer.stdout, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL)
        writer.stdout.close()
        try:
            self.assertEqual(len(program.stdout.read(100)), 100)
            program.stdout.close()
            status = program.wait(timeout=DEADLINE)
        finally:
            program.kill()
            writer.kill()
            writer.wait()
        self.assertIn(status, (1, -signal.SIGPIPE))


MIB = 1024 * 1024
INPUT_SIZE = 20 * MIB


def peak_memory(input_path):
    """Runs base2 on a file; returns its exit status and peak resident bytes.

    GNU time measures it: a child's peak includes its parent's memory from
    before the exec, and time's is small where this script's is not."""
    # Under AddressSanitizer freed memory is held back to catch its use;
    # that memory is the sanitizer's, not the program's.
    environment = dict(os.environ)
    environment["ASAN_OPTIONS"] = environment.get("ASAN_OPTIONS", "") + ":quarantine_size_mb=0"
    with tempfile.NamedTemporaryFile() as report, open(input_path, "rb") as source:
        result = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name, EXECUTABLE],
                                stdin=source, stdout=subprocess.DEVNULL, env=environment,
                                timeout=60)
        return result.returncode, int(report.read().split()[-1]) * 1024


class MemoryTest(unittest.TestCase):
    """Memory must not grow with the input; a number's digits alone may."""

    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.TemporaryDirectory()
        cls.baseline = cls.run_on(b"-1")[1]

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    @classmethod
    def run_on(cls, content):
        path = os.path.join(cls.directory.name, "input")
        with open(path, "wb") as target:
            target.write(content)
        return peak_memory(path)

    def assert_bounded(self, content, allowance):
        status, peak = self.run_on(content)
        self.assertEqual(status, 0)
        self.assertLessEqual(peak, self.baseline + allowance,
                             "peak %.1f MiB, baseline %.1f MiB" % (peak / MIB, self.baseline / MIB))

    def test_junk_words(self):
        self.assert_bounded(b"abcdefghi " * (INPUT_SIZE // 10), 4 * MIB)

    def test_one_long_word(self):
        self.assert_bounded(b"x" * INPUT_SIZE, 4 * MIB)

    def test_white_space(self):
        self.assert_bounded(b" \t\r\n" * (INPUT_SIZE // 4), 4 * MIB)

    def test_leading_zeros(self):
        self.assert_bounded(b"0" * INPUT_SIZE + b"5", 4 * MIB)

    def test_long_number(self):
        # The digits are kept once for the echo; growing them may double that.
        self.assert_bounded(b"7" * INPUT_SIZE, 2 * INPUT_SIZE + 4 * MIB)


if __name__ == "__main__":
    EXECUTABLE = sys.argv.pop(1)
    unittest.main()
