"""CI's time on this machine, as the goal for it is measured: clones this
commit afresh, runs `bash .ci/run` in the clone (on the first N processors
with --cores N, as `taskset -c 0..N-1` does), then prints the whole run's
wall time and the processor time it took (the least a machine of N
processors needs is that over N), the machine's load before it, and each
test's time, longest first. The packages .ci/run installs are taken as installed: a first run
on a fresh machine also waits for apt.

usage: python3 bench/ci_times.py [--cores N] [--top K]"""

import argparse
import os
import pathlib
import re
import resource
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE.parent
RESULT = re.compile(r"^\s*\d+/\d+ Test\s+#\d+: (\S+) \.*\s*(?:\*\*\*)?(\w+).*?([\d.]+) sec$")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cores", type=int, help="run on the first N processors only")
    parser.add_argument("--top", type=int, default=15, help="how many of the longest tests to print")
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="base2-ci-") as scratch:
        clone = pathlib.Path(scratch) / "base2"
        subprocess.run(["git", "clone", "--quiet", str(SOURCE), str(clone)], check=True)
        command = ["bash", ".ci/run"]
        if arguments.cores:
            command = ["taskset", "-c", f"0-{arguments.cores - 1}"] + command
        load = os.getloadavg()[0]
        log = pathlib.Path(scratch) / "ci.log"
        started = time.monotonic()
        with open(log, "w") as output:
            status = subprocess.run(command, cwd=clone, stdin=subprocess.DEVNULL, stdout=output,
                                    stderr=subprocess.STDOUT).returncode
        took = time.monotonic() - started
        used = resource.getrusage(resource.RUSAGE_CHILDREN)
        lines = log.read_text(errors="replace").splitlines(keepends=True)
        results = [RESULT.match(line.rstrip("\n")) for line in lines]
        results = sorted((m for m in results if m), key=lambda m: -float(m.group(3)))
        cores = arguments.cores or os.cpu_count()
        print(f"bash .ci/run: status {status}, {took:.0f} s on {cores} processors "
              f"(load average {load:.2f} before), {used.ru_utime + used.ru_stime:.0f} s of processor time")
        for match in results[:arguments.top]:
            print(f"{float(match.group(3)):8.1f} s  {match.group(2):<7} {match.group(1)}")
        if status:
            print("".join(lines[-60:]), file=sys.stderr)
        return status


if __name__ == "__main__":
    sys.exit(main())
