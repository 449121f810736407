"""Each way standard input or output fails, run through the program as it
is started (the Linux build, or base2.js under node): the run ends with
status 1 and one line on standard error that names the system's reason, as
strerror words it; a reader that leaves the pipe ends it silently with the
status a shell gives a program ended by SIGPIPE. Node puts /dev/null in
place of a closed standard stream before base2.js starts (--node): there,
a closed input reads as empty and a closed output takes all, as the README
says.

    stream_failures.py [--node] COMMAND... [-- unittest arguments]"""

import errno
import os
import signal
import socket
import subprocess
import sys
import tempfile
import unittest

COMMAND = None
NODE = False
DEADLINE = 10  # seconds; a correct run ends far sooner
READ = "base2: cannot read standard input: "
WRITE = "base2: cannot write to standard output: "


def closed_input(folder):
    return {"stdin": None, "preexec_fn": lambda: os.close(0)}


def write_only_input(folder):
    return {"stdin": os.open(os.path.join(folder, "written"), os.O_WRONLY | os.O_CREAT)}


def directory_input(folder):
    return {"stdin": os.open(folder, os.O_RDONLY)}


def reset_socket_input(folder):
    # A peer that closes with data of ours unread resets the connection.
    ours, theirs = socket.socketpair()
    theirs.send(b"unread")
    ours.close()
    return {"stdin": theirs.detach()}


def closed_output(folder):
    return {"stdout": None, "preexec_fn": lambda: os.close(1)}


def full_disk_output(folder):
    return {"stdout": os.open("/dev/full", os.O_WRONLY)}


def failed(problem, code):
    return 1, problem + os.strerror(code) + "\n"


# Each case: how the streams are set up, and the status and standard error
# base2 must end with.
CASES = {
    "closed_input": (closed_input, failed(READ, errno.EBADF)),
    "write_only_input": (write_only_input, failed(READ, errno.EBADF)),
    "directory_input": (directory_input, failed(READ, errno.EISDIR)),
    "reset_socket_input": (reset_socket_input, failed(READ, errno.ECONNRESET)),
    "closed_output": (closed_output, failed(WRITE, errno.EBADF)),
    "full_disk_output": (full_disk_output, failed(WRITE, errno.ENOSPC)),
}
# What node's /dev/null makes of the closed ones.
UNDER_NODE = {"closed_input": (0, ""), "closed_output": (0, "")}


class StreamFailureTest(unittest.TestCase):
    def test_failures_name_the_reason(self):
        for name, (streams, expected) in CASES.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                settings = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL}
                settings.update(streams(folder))
                opened = [fd for fd in (settings["stdin"], settings["stdout"])
                          if isinstance(fd, int) and fd >= 0]
                try:
                    result = subprocess.run(COMMAND, stderr=subprocess.PIPE, timeout=DEADLINE,
                                            **settings)
                finally:
                    for fd in opened:
                        os.close(fd)
                if NODE:
                    expected = UNDER_NODE.get(name, expected)
                self.assertEqual((result.returncode, result.stderr.decode()), expected)

    def test_reader_that_leaves_ends_it_silently(self):
        # As in `yes 5 | base2 | head -c 100`.
        writer = subprocess.Popen(["yes", "5"], stdout=subprocess.PIPE)
        program = subprocess.Popen(COMMAND, stdin=writer.stdout, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        writer.stdout.close()
        try:
            self.assertEqual(len(program.stdout.read(100)), 100)
            program.stdout.close()
            status = program.wait(timeout=DEADLINE)
            errors = program.stderr.read()
        finally:
            program.kill()
            writer.kill()
            writer.wait()
            program.stderr.close()
        self.assertIn(status, (-signal.SIGPIPE, 128 + signal.SIGPIPE))
        self.assertEqual(errors, b"")


if __name__ == "__main__":
    arguments = sys.argv[1:]
    NODE = arguments[:1] == ["--node"]
    arguments = arguments[NODE:]
    split = arguments.index("--") if "--" in arguments else len(arguments)
    COMMAND = arguments[:split]
    unittest.main(argv=[sys.argv[0]] + arguments[split + 1:])
