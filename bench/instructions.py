"""Counts the instructions base2 runs for each number it answers, under
callgrind, which counts instructions rather than seconds: the count is the
same on a busy machine as on an idle one. Fails when base2 needs more than
the budget in bench/instruction-budget.txt.

usage: python3 bench/instructions.py [BASE2]"""

import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
BUDGET_FILE = os.path.join(HERE, "instruction-budget.txt")
COUNTED_NUMBERS = 20_000


def generate(path, count):
    with open(path, "w") as target:
        subprocess.run([sys.executable, os.path.join(HERE, "generate.py"), str(count)],
                       stdout=target, check=True)


def instructions_per_number(program, input_path, count):
    """The instructions `program` runs on `input_path`, start-up included,
    divided by the `count` numbers it holds."""
    with open(input_path, "rb") as source:
        result = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                                 program], stdin=source, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, check=True)
    collected = re.search(rb"Collected : (\d+)", result.stderr)
    if not collected:
        raise RuntimeError("no instruction count from callgrind:\n" + result.stderr.decode())
    return int(collected.group(1)) / count


def budget():
    with open(BUDGET_FILE) as lines:
        for line in lines:
            if line.strip() and not line.startswith("#"):
                return int(line)
    raise RuntimeError("no budget in " + BUDGET_FILE)


def main():
    program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/base2")
    allowed = budget()
    with tempfile.TemporaryDirectory() as directory:
        numbers = os.path.join(directory, "numbers.txt")
        generate(numbers, COUNTED_NUMBERS)
        measured = instructions_per_number(program, numbers, COUNTED_NUMBERS)
    verdict = "within" if measured <= allowed else "OVER"
    print("instructions per number, %d numbers: %.0f, %s the budget of %d"
          % (COUNTED_NUMBERS, measured, verdict, allowed))
    if measured > allowed:
        sys.exit(1)


if __name__ == "__main__":
    main()
