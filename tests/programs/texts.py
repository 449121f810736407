"""The dialogue's texts as users see them, byte for byte: the tests keep one
copy, in tests/model/dialogue_texts.h, and the harnesses read it there."""

import ast
import pathlib
import re

SOURCE = pathlib.Path(__file__).resolve().parent.parent / "model" / "dialogue_texts.h"


def parsed(header):
    """The texts that HEADER, the text of a dialogue_texts.h, defines, by name."""
    return {
        name: ast.literal_eval(literal).encode()
        for name, literal in re.findall(r'#define TEXT_(\w+) ("(?:[^"\\]|\\.)*")', header)
    }


_TEXTS = parsed(SOURCE.read_text())

PROMPT = _TEXTS["PROMPT"]
ECHO = _TEXTS["ECHO"]
FAREWELL = _TEXTS["FAREWELL"]
NEGATIVE = _TEXTS["NEGATIVE"]
TOO_LARGE = _TEXTS["TOO_LARGE"]
NOT_A_NUMBER = _TEXTS["NOT_A_NUMBER"]
HEADER = _TEXTS["HEADER"]


def answered(number):
    """What base2 writes for an accepted NUMBER, up to the next prompt."""
    return ECHO + b"%d\n\n" % number + HEADER + format(number, "012b").encode() + b"\n\n" + PROMPT


# What base2 writes for -1: the echo and the farewell, which ends the run.
QUITTED = ECHO + b"-1\n\n" + FAREWELL
# What base2 writes at the end of input: the farewell on a line of its own.
ENDED = b"\n" + FAREWELL
