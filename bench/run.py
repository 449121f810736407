"""Measures base2 against the floor: the least that its flushing rule
allows. Prints the median wall-time ratio base2/floor, the instructions per
number of each (callgrind, 20,000 numbers), the write() calls of each for
the same 1,000-number input, and base2's peak memory for 1,000 and for
1,000,000 numbers. With --node, also the time node takes to run base2.js
(the web build's) on 1,000,000 numbers beside base2's own, a figure to
compare, not a target.

usage: python3 bench/run.py [BASE2] [--rounds N] [--node BASE2_JS]"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

from instructions import COUNTED_NUMBERS, HERE, generate, instructions_per_number

TIMED_NUMBERS = 200_000


def output_of(program, input_path):
    with open(input_path, "rb") as source:
        return subprocess.run([program], stdin=source, capture_output=True, check=True).stdout


def wall_time(program, input_path):
    """Seconds PROGRAM (a path, or a command as a list) takes on INPUT_PATH."""
    command = program if isinstance(program, list) else [program]
    with open(input_path, "rb") as source, open(os.devnull, "wb") as sink:
        start = time.perf_counter()
        subprocess.run(command, stdin=source, stdout=sink, check=True)
        return time.perf_counter() - start


def write_calls(program, input_path, directory):
    report = os.path.join(directory, "strace.txt")
    with open(input_path, "rb") as source, open(os.devnull, "wb") as sink:
        subprocess.run(["strace", "-c", "-e", "trace=write", "-o", report, program],
                       stdin=source, stdout=sink, check=True)
    with open(report) as lines:
        for line in lines:
            fields = line.split()
            if fields and fields[-1] == "write":
                return int(fields[3])
    return 0


def peak_memory_kib(program, input_path):
    with open(input_path, "rb") as source:
        result = subprocess.run(["/usr/bin/time", "-v", program], stdin=source,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    for line in result.stderr.decode().splitlines():
        if "Maximum resident set size" in line:
            return int(line.split()[-1])
    raise RuntimeError("no peak memory in the output of /usr/bin/time -v")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("base2", nargs="?", default="build/base2")
    parser.add_argument("--rounds", type=int, default=31)
    parser.add_argument("--node", metavar="BASE2_JS")
    arguments = parser.parse_args()
    base2 = os.path.abspath(arguments.base2)

    with tempfile.TemporaryDirectory() as directory:
        floor = os.path.join(directory, "floor")
        subprocess.run(["cc", "-O2", "-o", floor, os.path.join(HERE, "floor.c")], check=True)
        inputs = {}
        for count in (1_000, COUNTED_NUMBERS, TIMED_NUMBERS, 1_000_000):
            inputs[count] = os.path.join(directory, "%d.txt" % count)
            generate(inputs[count], count)

        for count in (1_000, TIMED_NUMBERS):
            if output_of(base2, inputs[count]) != output_of(floor, inputs[count]):
                sys.exit("base2 and the floor differ on %d numbers: no comparison" % count)
        print("output: base2 and the floor write the same bytes")

        ratios = []
        for _ in range(arguments.rounds):
            floor_time = wall_time(floor, inputs[TIMED_NUMBERS])
            base2_time = wall_time(base2, inputs[TIMED_NUMBERS])
            ratios.append(base2_time / floor_time)
        print("wall time, %d numbers to /dev/null: median base2/floor %.3f over %d rounds "
              "(each %s)" % (TIMED_NUMBERS, statistics.median(ratios), arguments.rounds,
                             " ".join("%.3f" % r for r in ratios)))

        print("instructions per number, %d numbers (callgrind): base2 %.0f, floor %.0f"
              % (COUNTED_NUMBERS,
                 instructions_per_number(base2, inputs[COUNTED_NUMBERS], COUNTED_NUMBERS),
                 instructions_per_number(floor, inputs[COUNTED_NUMBERS], COUNTED_NUMBERS)))

        print("write() calls for 1,000 numbers: base2 %d, floor %d"
              % (write_calls(base2, inputs[1_000], directory),
                 write_calls(floor, inputs[1_000], directory)))

        small = peak_memory_kib(base2, inputs[1_000])
        large = peak_memory_kib(base2, inputs[1_000_000])
        print("base2 peak memory: %d KiB for 1,000 numbers, %d KiB for 1,000,000 (%+.1f%%)"
              % (small, large, 100.0 * (large - small) / small))

        if arguments.node:
            node = ["node", os.path.abspath(arguments.node)]
            print("wall time, 1,000,000 numbers to /dev/null: base2 %.1f s, node %s %.1f s"
                  % (wall_time(base2, inputs[1_000_000]), arguments.node,
                     wall_time(node, inputs[1_000_000])))


if __name__ == "__main__":
    main()
