"""Faults of the real executable's surroundings and inputs that push it:
output that cannot be written, input that cannot be read and memory that
runs out end the run at once with exit status 1 and one line on standard
error, unless a signal the shell expects ends it first; huge inputs go
through in bounded memory."""

import fcntl
import os
import resource
import signal
import subprocess
import sys
import tempfile
import unittest

from texts import ECHO, FAREWELL, PROMPT, QUITTED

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

    def test_sealed_output(self):
        # A memory file sealed against writing refuses them with EPERM, an
        # errno as low as 1: the line must still name the reason.
        output = os.memfd_create("sealed", os.MFD_ALLOW_SEALING)
        try:
            fcntl.fcntl(output, fcntl.F_ADD_SEALS, fcntl.F_SEAL_WRITE)
            result = self.run_on_endless_input(stdout=output)
        finally:
            os.close(output)
        self.assertEqual(result.returncode, 1)
        self.assert_one_error_line(
            result.stderr, "cannot write to standard output: Operation not permitted")

    def test_full_non_blocking_output(self):
        # A non-blocking pipe that nobody reads fills up: the write that
        # would block fails, and the run ends as for any failed write.
        reader_end, writer_end = os.pipe()
        os.set_blocking(writer_end, False)
        try:
            result = self.run_on_endless_input(stdout=writer_end)
        finally:
            os.close(writer_end)
            os.close(reader_end)
        self.assertEqual(result.returncode, 1)
        self.assert_one_error_line(
            result.stderr, "cannot write to standard output: Resource temporarily unavailable")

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

    def run_with_file_size_limit(self, signal_handling, size=1000, source=None):
        """Runs base2 into a file of at most `size` bytes, on endless
        numbers or on the bytes of `source`."""
        def limit():
            signal.signal(signal.SIGXFSZ, signal_handling)
            resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
        with tempfile.TemporaryFile() as output:
            if source is None:
                return self.run_on_endless_input(stdout=output, preexec_fn=limit)
            return subprocess.run([EXECUTABLE], input=source, stdout=output,
                                  stderr=subprocess.PIPE, timeout=DEADLINE, preexec_fn=limit)

    def test_file_size_limit_with_default_signal(self):
        result = self.run_with_file_size_limit(signal.SIG_DFL)
        self.assertEqual(result.returncode, -signal.SIGXFSZ)
        self.assertEqual(result.stderr, b"")

    def test_file_size_limit_with_signal_ignored(self):
        # Whichever write meets the limit, the line names the reason: the
        # limit falls just after the prompt and the echo line of -1, or just
        # before the farewell's last byte.
        echo_line = len(PROMPT + ECHO + b"-1\n")
        for what_fails, size, source in [("a prompt", 1000, None),
                                         ("the empty line after the echo", echo_line, b"-1\n"),
                                         ("the farewell", len(PROMPT + QUITTED) - 1, b"-1\n")]:
            with self.subTest(what_fails):
                result = self.run_with_file_size_limit(signal.SIG_IGN, size, source)
                self.assertEqual(result.returncode, 1)
                self.assert_one_error_line(
                    result.stderr, "cannot write to standard output: File too large")
                self.assertTrue(result.stderr.endswith(b": File too large\n"), result.stderr)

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
        self.assertEqual(result.stdout, PROMPT)

    @unittest.skipIf(os.environ.get("BASE2_SANITIZED"),
                     "AddressSanitizer keeps malloc to itself: a preloaded one cannot stand in")
    def test_memory_runs_out_at_each_allocation(self):
        # A number long enough for its digits to need the heap, between two
        # short ones.
        source = b"5\n" + b"1" * 100 + b"\n-1\n"

        with tempfile.TemporaryDirectory() as directory:
            # LD_PRELOAD splits its paths at blanks, which the build folder
            # may hold: the library is preloaded by a link without any.
            library = os.path.join(directory, "fail_malloc.so")
            os.symlink(os.environ["BASE2_FAIL_MALLOC_LIBRARY"], library)

            def run(**settings):
                environment = dict(os.environ, LD_PRELOAD=library, **settings)
                return subprocess.run([EXECUTABLE], input=source, capture_output=True,
                                      timeout=DEADLINE, env=environment)

            count_file = os.path.join(directory, "count")
            whole = run(BASE2_COUNT_MALLOC_TO=count_file)
            with open(count_file) as count:
                calls = int(count.read())
            self.assertEqual((whole.returncode, whole.stderr), (0, b""))
            ran_out = 0
            for first_failing in range(1, calls + 1):
                with self.subTest(first_failing_malloc=first_failing):
                    result = run(BASE2_FAIL_MALLOC_FROM=str(first_failing))
                    if result.returncode == 127:
                        continue  # the dynamic loader failed, before base2 began
                    self.assertTrue(whole.stdout.startswith(result.stdout), result.stdout)
                    if result.returncode == 0:
                        self.assertEqual((result.stdout, result.stderr), (whole.stdout, b""))
                    else:
                        self.assertEqual(result.returncode, 1)
                        self.assertEqual(result.stderr, b"base2: out of memory\n")
                        ran_out += 1
        self.assertGreater(ran_out, 0, "no failed allocation reached base2")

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
        self.assertNotIn(FAREWELL, result.stdout)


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
