"""Writes COUNT numbers, one a line, for base2 to answer: about 80% in
0..4095, the rest negative or too large, and -1 only at the end."""

import random
import sys


def numbers(count, seed):
    rng = random.Random(seed)
    for _ in range(count - 1):
        kind = rng.random()
        if kind < 0.8:
            yield rng.randint(0, 4095)
        elif kind < 0.9:
            yield rng.randint(-99999, -2)
        else:
            yield rng.randint(4096, 99999)
    yield -1


def main():
    count = int(sys.argv[1])
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    sys.stdout.write("".join("%d\n" % n for n in numbers(count, seed)))


if __name__ == "__main__":
    main()
