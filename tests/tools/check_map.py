"""The check map of tools/checks/map.py on a build of the default preset
configured and not built, as on a fresh clone: the unit tests it reads
from their sources are those the built program runs, each table row at
its own line, and asked what covers a file or a text it names the tests
that fail when that file or text changes.

    check_map.py CONVERTER_TESTS [unittest arguments]"""

import pathlib
import subprocess
import sys
import tempfile
import unittest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE / "tools" / "checks"))
sys.path.insert(0, str(SOURCE / "tests" / "programs"))
import map as check_map  # noqa: E402
from texts import NOT_A_NUMBER  # noqa: E402

CONVERTER_TESTS = None

# The tests that failed when the reader stopped taking "+" as a sign.
PLUS_NO_SIGN = [
    "DialogueProperty.RandomInputsGiveTheDialogueTheirWordsCallFor",
    "Cases/Dialogue.WritesExactlyTheExpectedBytesAndExitsZero/plus_sign",
    "Cases/Dialogue.WritesExactlyTheExpectedBytesAndExitsZero/leading_zeros_beyond_32_bits",
    "Cases/Dialogue.WritesExactlyTheExpectedBytesAndExitsZero/utf16_words_and_signs",
    "transcript.powershell_utf16le",
    "transcript.signs_and_zeros",
]

# What is asked, tests that must be named, tests that must not be.
COVERING = [
    ("converter/read_number.cpp", PLUS_NO_SIGN, ["changelog_entries"]),
    ("tests/transcripts/spacing.in", ["transcript.spacing"], ["transcript.signs_and_zeros", "documents"]),
    ("tests/unit/base_two_test.cpp", ["EdgeNumbers/PrintBaseTwoDigits.WritesTwelveDigitsMostSignificantFirst/number_0"],
     ["Cases/Dialogue.WritesExactlyTheExpectedBytesAndExitsZero/plus_sign", "transcript.spacing"]),
    ("tests/model/dialogue_check.cpp", ["Cases/Dialogue.AgreesWithTheModelOfTheReadingRules/plus_sign"],
     ["transcript.spacing"]),
    ("packaging/changelog", ["changelog_entries"], ["transcript.spacing"]),
    (NOT_A_NUMBER.decode().strip(), ["documents", "transcript.not_numbers", "DialogueCheck.RejectsBrokenDialogues"],
     ["changelog_entries"]),
]


class CheckMapTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        build = check_map.configured("default", pathlib.Path(cls.scratch.name) / "build")
        cls.built = check_map.targets(build)
        cls.tests = check_map.listed_tests(build, cls.built)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_unit_tests_read_from_their_sources_are_those_the_program_runs(self):
        listed, suite = set(), None
        for line in subprocess.run([CONVERTER_TESTS, "--gtest_list_tests"], capture_output=True, text=True,
                                   check=True).stdout.splitlines():
            name = line.split("#")[0].strip()
            if line.startswith(" "):
                listed.add(suite + name)
            else:
                suite = name
        self.assertEqual(set(check_map.unit_cases()), listed)
        self.assertLessEqual(listed, {test["name"] for test in self.tests})

    def test_a_table_row_is_found_at_its_own_line(self):
        for name, (where, _) in check_map.unit_cases().items():
            if "/" in name:
                path, line = where.split(" ")[0].split(":")
                row = name.rsplit("/", 1)[1]
                with self.subTest(name):
                    text = (SOURCE / path).read_text().split("\n")[int(line) - 1]
                    self.assertIn(f'{{"{row}"', text)

    def test_what_covers_a_file_or_a_text(self):
        for asked, named, not_named in COVERING:
            with self.subTest(asked):
                files = set(check_map.asked_files(asked))
                covering = {test["name"] for test in self.tests if files & check_map.covered(test, self.built)}
                self.assertLessEqual(set(named), covering)
                self.assertFalse(set(not_named) & covering)


if __name__ == "__main__":
    CONVERTER_TESTS = sys.argv.pop(1)
    unittest.main()
