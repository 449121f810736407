"""Checks that every licence text quoted in THIRD-PARTY-NOTICES.txt stands
whole and word for word, white space aside, in the Debian copyright file it
was taken from, so that a cut or a drift fails. Each section of the notices
must hold at least one such text. With --linked, the linker's map of
base2.exe is read too: every library archive of the toolchain linked into
it must be named in the notices' opening list. With --linked-only, that
alone is checked, for notices made whole of copyright files (the Linux
archives').

usage: python3 tests/packaging/check_notices.py [--linked MAP | --linked-only MAP] [NOTICES]"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
NOTICES = os.path.join(HERE, "..", "..", "packaging", "THIRD-PARTY-NOTICES.txt")
SECTION_RULE = "=" * 72

# The quoted texts in the order they come: the package whose copyright file
# states each, and the first and the last line of it in the notices.
QUOTES = [
    ("mingw-w64-common", "Redistribution and use in source and binary forms, with or without",
     "EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE."),
    ("mingw-w64-common", "Permission to use, copy, modify, and distribute this software and",
     "THIS SOFTWARE."),
    ("mingw-w64-common", "Permission to use, copy, modify, and distribute this software and its",
     "OF THIS SOFTWARE."),
    ("mingw-w64-common", "Permission is hereby granted, free of charge, to any person obtaining",
     "SOFTWARE."),
    ("mingw-w64-common", "Redistribution and use in source and binary forms, with or without",
     "POSSIBILITY OF SUCH DAMAGE."),
    ("gcc-mingw-w64-base",
     "GCC is Copyright (C) 1986, 1987, 1988, 1989, 1990, 1991, 1992, 1993, 1994,",
     "Free Software Foundation, Inc."),
    ("gcc-mingw-w64-base", "GCC is free software; you can redistribute it and/or modify it under",
     "version."),
    ("gcc-mingw-w64-base", "GCC RUNTIME LIBRARY EXCEPTION", "requirements of the license of GCC."),
]


def words(text):
    """The text with its white space made single blanks; a line holding only
    '.', the empty line of Debian's copyright format, counts as white space."""
    return " ".join(re.sub(r"(?m)^\s*\.\s*$", " ", text).split())


def find_line(lines, text, start):
    for number in range(start, len(lines)):
        if lines[number].strip() == text:
            return number
    return None


def problems(notices_path):
    with open(notices_path, encoding="utf-8") as notices:
        lines = notices.read().splitlines()
    sources = {}
    found = []
    at = 0
    for package, first, last in QUOTES:
        begin = find_line(lines, first, at)
        end = find_line(lines, last, begin) if begin is not None else None
        if end is None:
            yield "the text of %s from line %d on does not begin with %r and end with %r" % (
                package, at + 1, first, last)
            continue
        if package not in sources:
            with open("/usr/share/doc/%s/copyright" % package, encoding="utf-8") as source:
                sources[package] = words(source.read())
        if words("\n".join(lines[begin:end + 1])) not in sources[package]:
            yield "lines %d to %d differ from %s's copyright file" % (begin + 1, end + 1, package)
        found.append(begin)
        at = end + 1
    rules = [n for n, line in enumerate(lines) if line == SECTION_RULE] + [len(lines)]
    for start, stop in zip(rules, rules[1:]):
        if not any(start < begin < stop for begin in found):
            yield "the section at line %d quotes no licence text that is checked" % (start + 2)


def unnamed_archives(notices_path, map_path):
    """The toolchain's archives (given by absolute paths in the map; the
    project's own are relative) that the notices' opening list leaves out."""
    with open(notices_path, encoding="utf-8") as notices:
        opening = re.split(r"(?m)^====", notices.read())[0]
    with open(map_path, encoding="utf-8") as linker_map:
        archives = set(re.findall(r"(?m)^/\S*/(lib[^/\s(]+)\.a\(", linker_map.read()))
    if not archives:
        yield "%s lists no library archive: not a linker map of base2.exe" % map_path
    for archive in sorted(archives):
        if not re.search(r"(?<![\w+])%s(?![\w+])" % re.escape(archive), opening):
            yield "%s is linked into base2 but not named" % archive


def main():
    arguments = sys.argv[1:]
    linker_map = None
    quotes = arguments[:1] != ["--linked-only"]
    if arguments[:1] in (["--linked"], ["--linked-only"]):
        linker_map = arguments[1]
        arguments = arguments[2:]
    path = arguments[0] if arguments else NOTICES
    found = list(problems(path)) if quotes else []
    if linker_map:
        found += unnamed_archives(path, linker_map)
    for problem in found:
        print("%s: %s" % (path, problem), file=sys.stderr)
    if found:
        sys.exit(1)
    if quotes:
        print("%s: each of its %d licence texts stands whole in its source" % (path, len(QUOTES)))
    if linker_map:
        print("%s: names every library archive that %s shows linked in" % (path, linker_map))


if __name__ == "__main__":
    main()
