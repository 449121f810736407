"""The map of the checks: for every CTest test of the presets named, the
file (and function, class or case) that holds it and what it proves, read
from the test's own definition as CTest holds it (ctest --show-only) and
from the code it runs, never from a list kept by hand.

    map.py PRESET...   (each preset configured already)"""

import json
import pathlib
import re
import subprocess
import sys

SOURCE = pathlib.Path(__file__).resolve().parents[2]


def relative(path):
    try:
        return str(pathlib.Path(path).resolve().relative_to(SOURCE))
    except ValueError:
        return path


def head_comment(path):
    """The first sentence of PATH's leading comment or docstring."""
    text = (SOURCE / path).read_text()
    docstring = re.match(r'\s*"""(.*?)(\n\n|""")', text, re.S)
    if docstring:
        said = docstring.group(1)
    else:
        lines = []
        for line in text.split("\n"):
            if not line.startswith("#"):
                if lines:
                    break
                continue
            if line.startswith("#!"):
                continue
            lines.append(line.lstrip("#").strip())
        said = " ".join(lines)
    return first_sentence(said)


def first_sentence(text):
    text = " ".join(text.split())
    match = re.match(r"(.+?\.)(\s|$)", text)
    return match.group(1) if match else text


def words(name):
    """A test's name in CamelCase as the words it is made of."""
    return re.sub(r"(?<=[a-z0-9])(?=[A-Z])", " ", name).lower()


def comment_above(path, pattern):
    """The comment just above the first line of PATH that matches PATTERN."""
    lines = (SOURCE / path).read_text().split("\n")
    for number, line in enumerate(lines):
        if re.search(pattern, line):
            above = []
            for earlier in reversed(lines[:number]):
                stripped = earlier.strip()
                if not stripped.startswith(("//", "#")):
                    break
                above.insert(0, stripped.lstrip("/#").strip())
            return number + 1, first_sentence(" ".join(above))
    return None, ""


def shell_check(name):
    """Where tools/checks/run finds check_NAME, and the step it names."""
    for path in sorted((SOURCE / "tools" / "checks").glob("*.sh")):
        text = path.read_text()
        match = re.search(rf"^check_{re.escape(name)}\(\) \{{\n(.*?)^\}}", text, re.S | re.M)
        if match:
            step = re.search(r'step "([^"]*)"', match.group(1))
            line, above = comment_above(relative(path), rf"^check_{re.escape(name)}\(\)")
            return f"{relative(path)}:{line} check_{name}", step.group(1) if step else above
    return "tools/checks (no such function)", ""


def gtest_case(selection):
    suite, _, test = selection.partition(".")
    suite, test = suite.split("/")[-1], test.split("/")[0]
    for path in sorted((SOURCE / "tests" / "unit").glob("*_test.cpp")):
        line, above = comment_above(relative(path), rf"TEST(_P|_F)?\({suite}, {test}\)")
        if line:
            case = selection.split("/")[-1] if selection.count("/") > 1 else ""
            proves = above or f"{words(suite)}: {words(test)}"
            return f"{relative(path)}:{line} {suite}.{test}", proves + (f" ({case})" if case else "")
    return "tests/unit", ""


def located(test):
    """Where TEST, as ctest --show-only gives it, lives, and what it proves."""
    command = test.get("command", [])
    arguments = " ".join(command)
    if any(part.endswith("tools/checks/run") for part in command):
        index = next(i for i, part in enumerate(command) if part.endswith("tools/checks/run"))
        rest = command[index + 1:]
        if rest[:1] == ["--needs-root"]:
            rest = rest[2:]
        return shell_check(rest[0])
    filters = [part for part in command if part.startswith("--gtest_filter=")]
    if filters:
        return gtest_case(filters[0].split("=", 1)[1])
    expected = [part for part in command if part.startswith("-DEXPECTED=")]
    if expected:
        out = relative(expected[0].split("=", 1)[1])
        return (f"{out[:-4]}.in, .out (by tests/cmake/run_transcript.cmake)",
                f"base2 answers {pathlib.Path(out).stem}.in byte for byte as {pathlib.Path(out).name} says")
    scripts = [part for part in command if part.endswith((".py", ".cmake")) and "/" in part]
    if scripts:
        script = relative(scripts[-1])
        after = command[command.index(scripts[-1]) + 1:]
        chosen = [part for part in after if re.match(r"^[A-Z]\w*Test(\.\w+)?$", part)]
        where = script + (" " + chosen[0] if chosen else "")
        return where, head_comment(script)
    if "wineserver" in arguments:
        return "tests/cmake/wine.cmake", head_comment("tests/cmake/wine.cmake")
    if "dialogue_fuzzer" in arguments:
        return "tests/fuzz/fuzz_dialogue.cpp", head_comment("tests/fuzz/fuzz_dialogue.cpp")
    return arguments[:80], ""


def main(presets):
    for preset in presets:
        listed = subprocess.run(["ctest", "--preset", preset, "--show-only=json-v1"],
                                capture_output=True, text=True, check=True, cwd=SOURCE)
        tests = json.loads(listed.stdout)["tests"]
        print(f"== ctest --preset {preset}: {len(tests)} tests")
        for test in tests:
            where, proves = located(test)
            labels = [p["value"] for p in test.get("properties", []) if p["name"] == "LABELS"]
            label = f" [{', '.join(labels[0])}]" if labels else ""
            print(f"{test['name']}{label}\n    {where}\n    {proves}")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1:])
