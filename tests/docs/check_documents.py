"""The documents hold true: every session in them is what base2 answers,
byte for byte, and every other command block is run by a check named here,
taken from the document itself, or said why it cannot run here.

    check_documents.py PROGRAM [unittest arguments]"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

import documents
from documents import SOURCE

sys.path.insert(0, str(SOURCE / "tests" / "programs"))
from texts import PROMPT  # noqa: E402

PROGRAM = None

# Each block that is not a session: its file, the start of its first line,
# and who runs it or why nothing can here. A check named here takes the
# block from the document (documents.py block), so that editing the
# document changes what it runs.
BLOCKS = [
    ("README.md", "gpg --verify SHA256SUMS.asc", "run: verify.documents, in the checked release"),
    ("README.md", "sudo apt install ./base2_VERSION", "not here: it installs into this machine; "
     "verify.install installs the same .deb into a throwaway root"),
    ("README.md", "tar -xzf base2-VERSION-linux", "run: verify.documents, in the checked "
     "release, into a home of its own"),
    ("README.md", "msiexec /i", "not here: Windows Installer; verify.msi runs the same under Wine"),
    ("README.md", "base2\nbase2 < numbers.txt", "not here as a block: a real Windows console; "
     "windows.console runs the same commands of HOW-TO-RUN.txt in Wine's cmd"),
    ("README.md", ".\\base2", "not here: PowerShell on Windows"),
    ("README.md", "apt-get update", "run: .ci/run on a fresh machine, whose list holds these "
     "(test_prerequisites_are_installed_by_ci)"),
    ("README.md", "cmake --preset program && cmake --build --preset program && build-program/base2",
     "run: verify.documents, in a scratch copy"),
    ("README.md", "cmake --preset default && cmake --build --preset default && ctest",
     "run: .ci/run, word for word (test_ci_runs_the_test_command)"),
    ("README.md", "cmake --preset program && cmake --build --preset program && cmake --install",
     "run: verify.documents, in a scratch copy, into a folder with a blank in its name"),
    ("README.md", "xargs --no-run-if-empty", "run: verify.documents, after the install"),
    ("doc/development.md", "ctest --preset default -N", "run: verify.documents, in a scratch copy"),
    ("doc/development.md", "printf '7\\n-1\\n' > tests/transcripts/seven.in",
     "run: verify.documents, in a scratch copy"),
    ("doc/development.md", "tools/refresh-expected && git diff", "run: verify.documents, in a "
     "scratch copy, after a text of the dialogue is changed"),
    ("doc/development.md", "tools/verify ", "run: .ci/run runs tools/verify; verify.documents "
     "runs its --list"),
    ("doc/development.md", "tools/release", "run: verify.release and verify.refusals"),
    ("doc/development.md", "V=", "run: verify.checklist, with names of its own"),
    ("doc/development.md", "dch --preserve --changelog packaging/changelog --release",
     "run: verify.checklist, in a clone"),
    ("doc/development.md", "dch --preserve --changelog packaging/changelog --newversion \"$V\"",
     "run: verify.checklist, in a clone"),
    ("doc/development.md", "git log --oneline", "run: verify.checklist, in a clone"),
    ("doc/development.md", "cmake -P cmake/version.cmake | sed", "run: verify.checklist, in a "
     "clone"),
    ("doc/development.md", "git clone . \"../base2-$V\"", "run: verify.checklist, with "
     "verify.release for the whole of CI"),
    ("doc/development.md", "(cd \"../base2-$V\" && cp -r", "run: verify.checklist, in a clone"),
    ("doc/development.md", "git tag -s", "run: verify.checklist, in a clone"),
    ("doc/development.md", "dch --preserve --changelog packaging/changelog --newversion \"$NEXT\"",
     "run: verify.checklist, in a clone"),
    ("doc/development.md", "python3 bench/run.py", "not here: wall time on a shared machine is "
     "noise; verify.speed holds the instruction count to its budget"),
    ("doc/base2.1.in", "Input a number such that", "run: test_manual_page_prompt"),
    ("packaging/HOW-TO-RUN.txt", "msiexec /i", "not here: Windows Installer; verify.msi runs it "
     "under Wine"),
    ("packaging/HOW-TO-RUN.txt", "msiexec /x", "not here: Windows Installer; verify.msi runs it "
     "under Wine"),
    ("packaging/HOW-TO-RUN.txt", "Unblock-File", "not here: PowerShell on Windows"),
    ("packaging/HOW-TO-RUN.txt", "base2", "run: windows.console types at Wine's console"),
    ("packaging/HOW-TO-RUN.txt", ".\\base2", "not here: PowerShell on Windows"),
    ("packaging/HOW-TO-RUN.txt", "base2 < numbers.txt", "run: windows.console, in Wine's cmd"),
    ("packaging/HOW-TO-RUN.txt", "Get-Content numbers.txt", "not here: PowerShell on Windows"),
    ("packaging/HOW-TO-RUN.txt", "echo %ERRORLEVEL%", "run: windows.console, in Wine's cmd"),
    ("packaging/HOW-TO-RUN.txt", "$LASTEXITCODE", "not here: PowerShell on Windows"),
]


# Files the documents name that a build or a release makes, not the tree
# (until a release commit records its sources).
MADE = {"base2.js", "xterm.js", "xterm.css", "addon-fit.js", "packaging/archived-version",
        "packaging/release-sources"}
DOCUMENTS = ["README.md", "doc/development.md", "packaging/HOW-TO-RUN.txt"]
SOURCE_SUFFIXES = (".cmake", ".py", ".sh", ".cpp", ".hpp", ".h", ".js", ".json", ".css", ".in")


def kept_tree():
    """The source tree's files and folders, as paths from its top, build
    folders left out."""
    files, folders = set(), set()
    for folder, subfolders, names in os.walk(SOURCE):
        subfolders[:] = [name for name in subfolders
                         if not name.startswith(("build", ".git", "node_modules"))]
        top = os.path.relpath(folder, SOURCE)
        if top != ".":
            folders.add(top)
        files.update(os.path.normpath(os.path.join(top, name)) for name in names)
    return files, folders


def named_files(text, top_folders):
    """The file names a document quotes: paths from the top (those that
    begin with one of TOP_FOLDERS), and bare names of sources, leaving out
    patterns such as NAME.in."""
    for name in set(re.findall(r"`([^` ]+)`", text)):
        if re.search(r"[*]|NAME|VERSION|\$", name):
            continue
        if name.startswith(tuple(folder + "/" for folder in top_folders)):
            yield name
        elif "/" not in name and name.endswith(SOURCE_SUFFIXES):
            yield name


def covering(block):
    """The entry of BLOCKS for BLOCK: the one whose start is the longest
    that begins the block."""
    found = [entry for entry in BLOCKS
             if entry[0] == block.path and block.text.startswith(entry[1])]
    return max(found, key=lambda entry: len(entry[1]), default=None)


class DocumentTest(unittest.TestCase):
    def test_sessions_are_what_base2_answers(self):
        sessions = [block for block in documents.all_blocks() if block.is_session]
        self.assertTrue(documents.block_under("README.md", "A session").is_session)
        for block in sessions:
            with self.subTest(block.where), tempfile.TemporaryDirectory() as folder:
                for command, expected, written, errors in documents.run_session(
                        block.text, os.path.dirname(os.path.abspath(PROGRAM)), folder):
                    self.assertEqual(written, expected, f"{block.where}: $ {command}")
                    self.assertEqual(errors, b"", f"{block.where}: $ {command}")

    def test_every_other_block_is_run_or_says_why_not(self):
        used = set()
        for block in documents.all_blocks():
            if block.is_session:
                continue
            entry = covering(block)
            with self.subTest(block.where):
                self.assertIsNotNone(entry, f"{block.where} is neither a session, nor run by a "
                                     f"check, nor said to be unrunnable: {block.first_line!r}")
                used.add(entry)
        self.assertEqual([entry for entry in BLOCKS if entry not in used], [],
                         "these blocks are no longer in the documents")

    def test_files_named_are_kept(self):
        files, folders = kept_tree()
        paths = files | folders
        names = {os.path.basename(path) for path in files}
        top_folders = [folder for folder in folders if "/" not in folder]
        for document in DOCUMENTS:
            for name in named_files((SOURCE / document).read_text(), top_folders):
                if name in MADE:
                    continue
                with self.subTest(document=document, name=name):
                    if "/" in name:
                        self.assertTrue(name.rstrip("/") in paths,
                                        f"{document} names {name}, which is not in the tree")
                    else:
                        self.assertTrue(name in names, f"{document} names {name}, which "
                                        "no folder of the tree holds")

    def test_manual_page_prompt(self):
        block = documents.block_under("doc/base2.1.in", "DESCRIPTION")
        self.assertEqual(block.text.encode(), PROMPT)

    def test_prerequisites_are_installed_by_ci(self):
        block = documents.block_under("README.md", "Build, run and test")
        wanted = set(re.search(r"apt-get install -y (.*)", block.text).group(1).split())
        ci = (SOURCE / ".ci" / "run").read_text()
        native = set(re.search(r"native=\((.*?)\)", ci, re.S).group(1).split())
        self.assertEqual(wanted - native, set())

    def test_ci_runs_the_test_command(self):
        block = documents.block_under("README.md", "Build, run and test", 3)
        self.assertIn("\n" + block.text + "\n", (SOURCE / ".ci" / "run").read_text())

    def test_non_blocking_input_is_named_as_the_readme_says(self):
        readme = (SOURCE / "README.md").read_text()
        said = re.search(r"\*\*`(base2: cannot read standard input: [^`]*)`\*\*", readme).group(1)
        reader, writer = os.pipe()
        os.set_blocking(reader, False)
        try:
            result = subprocess.run([PROGRAM], stdin=reader, capture_output=True, timeout=10)
        finally:
            os.close(reader)
            os.close(writer)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, said.encode() + b"\n")


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
