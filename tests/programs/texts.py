"""The dialogue's texts as users see them, byte for byte: the tests keep one
copy, in tests/model/dialogue_texts.hpp, and the harnesses read it there."""

import ast
import pathlib
import re

_SOURCE = pathlib.Path(__file__).resolve().parent.parent / "model" / "dialogue_texts.hpp"
_TEXTS = {
    name: ast.literal_eval(literal).encode()
    for name, literal in re.findall(r'std::string (\w+) = ("(?:[^"\\]|\\.)*");', _SOURCE.read_text())
}

PROMPT = _TEXTS["prompt"]
ECHO = _TEXTS["echo"]
FAREWELL = _TEXTS["farewell"]
NEGATIVE = _TEXTS["negative"]
TOO_LARGE = _TEXTS["too_large"]
NOT_A_NUMBER = _TEXTS["not_a_number"]
HEADER = _TEXTS["header"]


def answered(number):
    """What base2 writes for an accepted NUMBER, up to the next prompt."""
    return ECHO + b"%d\n\n" % number + HEADER + format(number, "012b").encode() + b"\n\n" + PROMPT
