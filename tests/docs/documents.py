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
    documents.py session FILE HEADING     prints, as JSON, the first command of
                                          the session under HEADING: what is
                                          typed and what base2 writes
    documents.py refresh PROGRAM          writes each session anew from what
                                          PROGRAM answers
    documents.py where < TEXT             names the file and line of the block
                                          that TEXT (a block, changed or not) is
    documents.py requote OLD_TEXTS        writes the new text of the dialogue
                                          where prose quotes the old one, OLD_TEXTS
                                          being an earlier dialogue_texts.h
"""

import os
import pathlib
import re
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "programs"))
import texts  # noqa: E402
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
        # What was typed at each of base2's prompts, "" where nothing was.
        self.entered = []

    def add_line(self, line):
        if not self.ends_with_line_end:
            raise ValueError(f"output goes on after the shell's prompt: {line!r}")
        if line.startswith(PROMPT.decode().rstrip()):
            typed = line[len(PROMPT):]
            self.entered.append(typed)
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


def commands_of(text):
    """The commands of a session block as it is written, a lone shell prompt
    among them (as a command of "")."""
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
    return commands


def session(text):
    """The commands of a session block."""
    return [command for command in commands_of(text) if command.command]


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


def rendered_session(commands, outputs):
    """The session block of COMMANDS (as commands_of gives them) with each
    command's output shown as OUTPUTS gives it, bytes, one for each command:
    what was typed after each prompt, as the terminal shows it, and no line
    ending in blanks."""
    prompt, text = PROMPT.decode(), ""
    outputs = iter(outputs)
    for command in commands:
        text += (SHELL_PROMPT + command.command if command.command else "$")
        if not command.command:
            continue
        pieces = next(outputs).decode().split(prompt)
        shown = pieces[0]
        for index, piece in enumerate(pieces[1:]):
            entered = command.entered[index] if index < len(command.entered) else ""
            shown += prompt + (entered + "\n" if entered else "") + piece
        text += "\n" + shown
    lines = [line.rstrip(" ") for line in text.split("\n")]
    return "\n".join(lines[:-1] if lines[-1] == "" else lines)


# How the manual page writes a character of an example: troff escapes.
def to_troff(text):
    return text.replace("\\", "\\e").replace("-", "\\-")


def refresh_sessions(program, folder):
    """Writes each session of the documents anew from what PROGRAM answers
    now; returns the blocks it could not write back, with why."""
    unwritten = []
    for path in ("README.md", "doc/base2.1.in"):
        blocks = [block for block in all_blocks() if block.path == path and block.is_session]
        lines = (SOURCE / path).read_text().split("\n")
        # From the last block up, so that the lines of those above stay put.
        for block in reversed(blocks):
            commands = commands_of(block.text)
            old = [command.output for command in commands if command.command]
            if rendered_session(commands, old) != block.text:
                unwritten.append(f"{block.where}: its session is not written as it is shown")
                continue
            new = [written for _, _, written, _ in
                   run_session(block.text, os.path.dirname(os.path.abspath(program)), folder)]
            text = rendered_session(commands, new)
            count = block.text.count("\n") + 1
            start = block.line
            indent = re.match(r"^( *)", lines[start]).group(1) if path.endswith(".md") else ""
            if path.endswith(".in"):
                written = [to_troff(line) for line in text.split("\n")]
                start -= 1  # the manual's blocks count from the line after .EX
            else:
                written = [indent + line if line else line for line in text.split("\n")]
            lines[start:start + count] = written
        (SOURCE / path).write_text("\n".join(lines))
    return unwritten


# The documents whose prose quotes texts of the dialogue.
QUOTING = ("README.md", "doc/base2.1.in", "doc/development.md", "packaging/HOW-TO-RUN.txt")


def requote(old_header):
    """Writes, in each document that quotes a text of the dialogue as
    OLD_HEADER (an earlier dialogue_texts.h) had it, the text that
    dialogue_texts.h has now (without the line ends around it, as prose
    quotes it; in the manual page, escaped for troff too). Returns the
    documents it changed."""
    old, new = texts.parsed(old_header), texts.parsed(texts.SOURCE.read_text())
    changes = [(old[name].decode().strip(), new[name].decode().strip())
               for name in old if name in new and old[name] != new[name]]
    changed = []
    for path in QUOTING:
        document = SOURCE / path
        text = original = document.read_text()
        for before, after in changes:
            text = text.replace(before, after)
            if path.endswith(".in"):
                text = text.replace(to_troff(before), to_troff(after))
        if text != original:
            document.write_text(text)
            changed.append(path)
    return changed


def where_of(text):
    """Where the longest block is that TEXT holds, as it stands or with
    VERSION written out, as the checks run them."""
    def loose(block):
        return re.escape(block.text).replace("VERSION", "[^/ ]+")
    held = [block for block in all_blocks()
            if not block.is_session and re.search(loose(block), text)]
    if not held:
        return "no block of the documents"
    return max(held, key=lambda block: len(block.text)).where


def block_under(path, heading, number=1):
    found = [block for block in all_blocks() if block.path == path and block.heading == heading]
    return found[number - 1]


if __name__ == "__main__":
    if len(sys.argv) >= 4 and sys.argv[1] == "block":
        print(block_under(sys.argv[2], sys.argv[3], int(sys.argv[4]) if len(sys.argv) > 4 else 1).text)
    elif len(sys.argv) == 4 and sys.argv[1] == "session":
        import json
        first = session(block_under(sys.argv[2], sys.argv[3]).text)[0]
        print(json.dumps({"command": first.command, "typed": first.typed.decode(),
                          "output": first.output.decode("latin-1")}))
    elif len(sys.argv) == 3 and sys.argv[1] == "refresh":
        import tempfile
        with tempfile.TemporaryDirectory() as scratch:
            problems = refresh_sessions(sys.argv[2], scratch)
        for problem in problems:
            print(problem, file=sys.stderr)
        sys.exit(1 if problems else 0)
    elif sys.argv[1:] == ["where"]:
        print(where_of(sys.stdin.read()))
    elif len(sys.argv) == 3 and sys.argv[1] == "requote":
        for path in requote(pathlib.Path(sys.argv[2]).read_text()):
            print("requoted: " + path)
    else:
        sys.exit(__doc__)
