"""The changelog's newest entry as cmake/version.cmake reads it: each
header and trailer that Debian's tools take is taken, and each fault stops
configuring with a message that names the part that is wrong.

    check_changelog.py CMAKE [unittest arguments]"""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

CMAKE = None
VERSION_SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "cmake" / "version.cmake"

HEADER = "base2 (1.4.0) unstable; urgency=medium"
CHANGE = "  * A change."
TRAILER = " -- base2 developers <maintainers@base2.invalid>  Tue, 22 Dec 2026 12:27:57 +0000"


def headed(header, refusal):
    """A case of an entry with HEADER, and a good change and trailer."""
    return header, CHANGE, TRAILER, refusal


def dated(date, refusal):
    """A case of an entry dated DATE, and a good header and change."""
    return HEADER, CHANGE, " -- base2 developers <maintainers@base2.invalid>  " + date, refusal


# Each case: the entry's header, change and trailer lines, and the fragment
# of the refusal, or None where the entry is taken.
CASES = {
    "a good entry": (HEADER, CHANGE, TRAILER, None),
    "the urgency in capitals, which Debian takes": headed(
        "base2 (1.4.0) unstable; urgency=MEDIUM", None),
    "a release with zeros alone": headed("base2 (1.0.10) unstable; urgency=medium", None),
    "work towards a version": headed("base2 (1.4.0) UNRELEASED; urgency=medium", None),
    "a blank at the end of the header": headed(HEADER + " ", "which ends in a blank"),
    "no parentheses around the version": headed(
        "base2 1.4.0 unstable; urgency=medium", 'not with "base2 (VERSION)"'),
    "another package's entry": headed(
        "other (1.4.0) unstable; urgency=medium", 'not with "base2 (VERSION)"'),
    "no blank before the distribution": headed(
        "base2 (1.4.0)unstable; urgency=medium", "not one distribution"),
    "no semicolon after the distribution": headed(
        "base2 (1.4.0) unstable urgency=medium", "not one distribution"),
    "an urgency Debian does not know": headed(
        "base2 (1.4.0) unstable; urgency=soon", "not urgency= and one of"),
    "a version of two numbers": headed(
        "base2 (1.4) unstable; urgency=medium", "not MAJOR.MINOR.PATCH"),
    "a leading zero in the major version": headed(
        "base2 (01.4.0) unstable; urgency=medium", "must not begin with 0"),
    "a leading zero in the patch version": headed(
        "base2 (1.4.08) unstable; urgency=medium", "must not begin with 0"),
    "a major version Windows Installer cannot hold": headed(
        "base2 (256.0.0) unstable; urgency=medium",
        "cannot be the version of a Windows Installer package"),
    "a patch version Windows Installer cannot hold": headed(
        "base2 (1.0.65536) unstable; urgency=medium",
        "cannot be the version of a Windows Installer package"),
    "the largest version Windows Installer holds": headed(
        "base2 (255.255.65535) unstable; urgency=medium", None),
    "no change": (HEADER, "", TRAILER, "names no change"),
    "no trailer": (HEADER, CHANGE, "", "has no trailer"),
    "a trailer of another shape": (HEADER, CHANGE, " -- base2 developers  Tue, 22 Dec 2026",
                                   "not \" -- NAME <ADDRESS>"),
    "a weekday that is not the date's": dated(
        "Wed, 22 Dec 2026 12:27:57 +0000", "not on the weekday"),
    "the 30th of February": dated("Tue, 30 Feb 2027 12:27:57 +0000", "not in the calendar"),
    "the easternmost time zone": dated("Tue, 22 Dec 2026 12:27:57 +1400", None),
    "the westernmost time zone": dated("Tue, 22 Dec 2026 12:27:57 -1200", None),
    "a time zone past +1400": dated("Tue, 22 Dec 2026 12:27:57 +1401", "time zone +1401"),
    "a time zone of 24 hours": dated("Tue, 22 Dec 2026 12:27:57 +2400", "time zone +2400"),
    "a time zone of 60 minutes": dated("Tue, 22 Dec 2026 12:27:57 -0060", "time zone -0060"),
    "a time zone of 99 hours and 59 minutes": dated(
        "Tue, 22 Dec 2026 12:27:57 +9959", "time zone +9959"),
    "the first moment of 1970": dated("Thu, 01 Jan 1970 00:00:00 +0000", None),
    "1970 east of Greenwich, still 1969 in UTC": dated(
        "Thu, 01 Jan 1970 00:30:00 +0100", "before 1970"),
    "1969": dated("Wed, 31 Dec 1969 12:00:00 +0000", "before 1970"),
    "the year 1": dated("Mon, 01 Jan 0001 12:00:00 +0000", "before 1970"),
}


class ChangelogTest(unittest.TestCase):
    def test_entries(self):
        # A tree of its own, which a git archive's commit names, for each
        # changelog: the version script of this tree reads it there.
        with tempfile.TemporaryDirectory() as folder:
            tree = pathlib.Path(folder)
            (tree / "cmake").mkdir()
            (tree / "packaging").mkdir()
            script = tree / "cmake" / "version.cmake"
            shutil.copy(VERSION_SCRIPT, script)
            (tree / "packaging" / "commit").write_text("0123456789ab" * 3 + "01234567\n")
            changelog = tree / "packaging" / "changelog"
            for name, (header, change, trailer, refusal) in CASES.items():
                with self.subTest(name):
                    changelog.write_text("\n".join([header, "", change, "", trailer, ""]))
                    result = subprocess.run([CMAKE, "-P", str(script)], capture_output=True,
                                            text=True, timeout=60)
                    # CMake breaks a message's lines where it likes.
                    message = " ".join(result.stderr.split())
                    if refusal is None:
                        self.assertEqual(result.returncode, 0, message)
                        self.assertIn("VERSION=" + header.split("(")[1].split(")")[0], result.stdout)
                    else:
                        self.assertNotEqual(result.returncode, 0, result.stdout)
                        self.assertIn(refusal, message)


if __name__ == "__main__":
    CMAKE = sys.argv.pop(1)
    unittest.main()
