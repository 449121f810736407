"""The documents' code blocks, as their readers see them, and the sessions
among them run through base2.

A block is a fenced block of a Markdown file (its language the fence's
info string), an .EX/.EE example of the manual page, or a run of lines
indented by four blanks in a text file. A session is a block whose first
line begins with "$ ": each such line a command, the lines after it until
the next what it writes. Where a line begins with base2's prompt, what
follows the prompt on it is typed, and so fed to the command's standard
input. A line that ends in "$" or "$ COMMAND" after output shows output
without a line end, and the shell's prompt after it.

    documents.py block FILE HEADING [N]   prints the Nth block (from 1) under
                                          HEADING, for the checks that run it
"""

import os
import pathlib
import re
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "programs"))
from texts import PROMPT  # noqa: E402

SOURCE = pathlib.Path(__file__).resolve().parent.parent.parent
SHELL_PROMPT = "$ "


class Block:
    def __init__(self, path, line, heading, language, text):
        self.path, self.line, self.heading, self.language, self.text = (
            path, line, heading, language, text)

    @property
    def where(self):
        return f"{self.path}:{self.line}"

    @property
    def first_line(self):
        return self.text.split("\n", 1)[0]

    @property
    def is_session(self):
        return self.text.startswith(SHELL_PROMPT)


def markdown_blocks(path):
    heading, blocks, lines = None, [], (SOURCE / path).read_text().split("\n")
    index = 0
    while index < len(lines):
        line = lines[index]
        fence = re.match(r"^( *)```(\w*)$", line)
        if line.startswith("#"):
            heading = line.lstrip("#").strip()
        elif fence:
            indent, language, start = fence.group(1), fence.group(2), index + 1
            index += 1
            while lines[index] != indent + "```":
                index += 1
            text = "\n".join(text[len(indent):] for text in lines[start:index])
            blocks.append(Block(path, start, heading, language, text))
        index += 1
    return blocks


def manual_blocks(path):
    """The manual page's examples, in troff: \\- is a minus, \\e a backslash,
    "\\ " a blank that stays."""
    blocks, heading, lines, start = [], None, (SOURCE / path).read_text().split("\n"), None
    for number, line in enumerate(lines, 1):
        if line.startswith(".SH "):
            heading = line[4:]
        elif line == ".EX":
            start = number
        elif line == ".EE":
            text = "\n".join(lines[start:number - 1])
            text = text.replace("\\-", "-").replace("\\ ", " ").replace("\\e", "\\")
            blocks.append(Block(path, start + 1, heading, "man", text))
    return blocks


def indented_blocks(path):
    blocks, run, start = [], [], None
    for number, line in enumerate((SOURCE / path).read_text().split("\n") + [""], 1):
        if line.startswith("    "):
            if not run:
                start = number
            run.append(line[4:])
        elif run:
            blocks.append(Block(path, start, None, "text", "\n".join(run)))
            run = []
    return blocks


def all_blocks():
    return (markdown_blocks("README.md") + markdown_blocks("doc/development.md")
            + manual_blocks("doc/base2.1.in") + indented_blocks("packaging/HOW-TO-RUN.txt"))


class Command:
    """One command of a session: what is typed to it, and what it writes."""

    def __init__(self, command):
        self.command, self.typed, self.output, self.ends_with_line_end = command, b"", b"", True

    def add_line(self, line):
        if not self.ends_with_line_end:
            raise ValueError(f"output goes on after the shell's prompt: {line!r}")
        if line.startswith(PROMPT.decode().rstrip()):
            typed = line[len(PROMPT):]
            self.output += PROMPT
            if typed:
                # The Enter that ends it is the terminal's, not base2's.
                self.typed += typed.encode() + b"\n"
                return
            self.output += b"\n"
            return
        self.output += line.encode() + b"\n"

    def end_without_line_end(self, text):
        self.add_line(text)
        self.output = self.output[:-1]
        self.ends_with_line_end = False


def session(text):
    """The commands of a session block."""
    commands = []
    for line in text.split("\n"):
        if line.startswith(SHELL_PROMPT) or line == "$":
            commands.append(Command(line[len(SHELL_PROMPT):]))
            continue
        shell_prompt = re.match(r"^(.*?)\$( (.*))?$", line)
        if shell_prompt and commands and not line.startswith(PROMPT.decode().rstrip()):
            commands[-1].end_without_line_end(shell_prompt.group(1))
            commands.append(Command(shell_prompt.group(3) or ""))
            continue
        commands[-1].add_line(line)
    return [command for command in commands if command.command]


def run_session(text, program_folder, folder):
    """Runs each command of the session in bash in FOLDER, with base2 of
    PROGRAM_FOLDER on PATH; yields (command, expected output, what it wrote,
    its standard error)."""
    environment = dict(os.environ, PATH=f"{program_folder}:{os.environ['PATH']}", LC_ALL="C")
    status = 0
    for command in session(text):
        result = subprocess.run(["bash", "-c", f"(exit {status}); {command.command}"],
                                input=command.typed, capture_output=True, cwd=folder,
                                env=environment, timeout=60)
        status = result.returncode
        yield command.command, command.output, result.stdout, result.stderr


def block_under(path, heading, number=1):
    found = [block for block in all_blocks() if block.path == path and block.heading == heading]
    return found[number - 1]


if __name__ == "__main__":
    if len(sys.argv) >= 4 and sys.argv[1] == "block":
        print(block_under(sys.argv[2], sys.argv[3], int(sys.argv[4]) if len(sys.argv) > 4 else 1).text)
    else:
        sys.exit(__doc__)
