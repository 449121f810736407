"""The map of the checks: for every CTest test of the presets named, the
file (and function, class or table row) that holds it and what it proves,
read from the test's own definition as CTest holds it (ctest --show-only)
and from the code it runs, never from a list kept by hand. Asked about a
file of the tree or a text, it names the tests that cover it: those whose
command runs a target built from the file (the build's own list of each
target's sources, CMake's file API, and the headers they include), or runs
a script or reads a file that is, or names, the file.

    map.py PRESET...                 every test of each preset
    map.py --covering FILE PRESET... the tests that cover FILE
    map.py --covering TEXT PRESET... the tests that cover a file holding TEXT

Each preset is configured here, as a fresh clone needs no build for it:
the unit tests are read from their sources, not listed by the built
program."""

import functools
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
            if not line.startswith(("#", "//")):
                if lines:
                    break
                continue
            if line.startswith("#!"):
                continue
            lines.append(line.lstrip("#/").strip())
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


def check_function(name):
    """The file of tools/checks that holds check_NAME, and its body."""
    for path in sorted((SOURCE / "tools" / "checks").glob("*.sh")):
        match = re.search(rf"^check_{re.escape(name)}\(\) \{{\n(.*?)^\}}", path.read_text(), re.S | re.M)
        if match:
            return relative(path), match.group(1)
    return None, ""


def shell_check(name):
    """Where tools/checks/run finds check_NAME, and the step it names."""
    path, body = check_function(name)
    if not path:
        return "tools/checks (no such function)", ""
    step = re.search(r'step "([^"]*)"', body)
    line, above = comment_above(path, rf"^check_{re.escape(name)}\(\)")
    return f"{path}:{line} check_{name}", step.group(1) if step else above


def table_rows(body):
    """The rows of a table's BODY, C++ braces, that open with a name: each
    name and where its row begins."""
    depth, rows = 0, []
    for token in re.finditer(r'"(?:\\.|[^"\\])*"|[{}]', body):
        if token.group(0) == "{":
            if depth == 0:
                name = re.match(r'\{\s*"(\w+)"', body[token.start():])
                if name:
                    rows.append((token.start(), name.group(1)))
            depth += 1
        elif token.group(0) == "}":
            depth -= 1
    return rows


@functools.cache
def unit_cases():
    """Every unit test as its source defines it, by its full name: where it
    is and what it proves. A TEST_P runs once for each row of the table its
    INSTANTIATE_TEST_SUITE_P takes with ValuesIn, named by the row's first
    field, a string, and found at the row's own line."""
    cases = {}
    for path in sorted((SOURCE / "tests" / "unit").glob("*_test.cpp")):
        text = path.read_text()
        where = relative(path)

        def line_of(offset):
            return text.count("\n", 0, offset) + 1

        parametrised = {}
        for match in re.finditer(r"^TEST(_P|_F)?\((\w+), (\w+)\)", text, re.M):
            kind, suite, test = match.groups()
            proves = comment_above(where, re.escape(match.group(0)))[1] or f"{words(suite)}: {words(test)}"
            if kind == "_P":
                parametrised.setdefault(suite, []).append((test, proves))
            else:
                cases[f"{suite}.{test}"] = (f"{where}:{line_of(match.start())} {suite}.{test}", proves)
        instantiated = set()
        for match in re.finditer(
                r"^INSTANTIATE_TEST_SUITE_P\(\s*(\w+),\s*(\w+),\s*testing::ValuesIn\((\w+)\)", text, re.M):
            prefix, suite, table = match.groups()
            body = re.search(rf"\b{table}\[\] = \{{\n(.*?)^\}};", text, re.S | re.M)
            if not body or suite not in parametrised:
                sys.exit(f"{where}:{line_of(match.start())}: no table {table} or no TEST_P of {suite}")
            instantiated.add(suite)
            for offset, row in table_rows(body.group(1)):
                line = line_of(body.start(1) + offset)
                for test, proves in parametrised[suite]:
                    cases[f"{prefix}/{suite}.{test}/{row}"] = (
                        f"{where}:{line} {suite}.{test}, row {row}", f"{proves} ({row})")
        for suite in parametrised.keys() - instantiated:
            sys.exit(f"{where}: TEST_P({suite}, ...) runs no rows of a named table (ValuesIn)")
    return cases


def located(test):
    """Where TEST, as ctest --show-only gives it, lives, and what it proves."""
    command = test.get("command", [])
    arguments = " ".join(command)
    if any(part.endswith("tools/checks/run") for part in command):
        return shell_check(check_name(command))
    if test["name"] in unit_cases():
        return unit_cases()[test["name"]]
    expected = [part for part in command if part.startswith("-DEXPECTED=")]
    if expected:
        out = relative(expected[0].split("=", 1)[1])
        return (f"{out[:-4]}.in, .out (by tests/cmake/run_transcript.cmake)",
                f"base2 answers {pathlib.Path(out).stem}.in byte for byte as {pathlib.Path(out).name} says")
    scripts = [part for part in command if part.endswith((".py", ".cmake", ".js")) and relative(part) in tracked()]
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


def property_of(test, name, default=()):
    """The value of the CTest property NAME of TEST."""
    return next((p["value"] for p in test.get("properties", []) if p["name"] == name), default)


def check_name(command):
    rest = command[next(i for i, part in enumerate(command) if part.endswith("tools/checks/run")) + 1:]
    return rest[2] if rest[:1] == ["--needs-root"] else rest[0]


def binary_dir(preset):
    presets = {p["name"]: p for p in json.loads((SOURCE / "CMakePresets.json").read_text())["configurePresets"]}
    chosen = presets[preset]
    while "binaryDir" not in chosen:
        parents = chosen["inherits"]
        chosen = presets[parents if isinstance(parents, str) else parents[0]]
    return pathlib.Path(chosen["binaryDir"].replace("${sourceDir}", str(SOURCE)))


def configured(preset, build=None):
    """The preset's build folder (or BUILD), configured with CMake's file
    API asked for the targets and their sources."""
    build = build or binary_dir(preset)
    query = build / ".cmake" / "api" / "v1" / "query" / "codemodel-v2"
    query.parent.mkdir(parents=True, exist_ok=True)
    query.touch()
    done = subprocess.run(["cmake", "--preset", preset, "-B", str(build)], capture_output=True, text=True,
                          cwd=SOURCE)
    if done.returncode:
        sys.exit(f"cmake --preset {preset} failed:\n{done.stdout}{done.stderr}")
    return build


@functools.cache
def tracked():
    """The files of the tree, a set: git's, or in an unpacked source archive
    (which may lie inside another checkout) all but the build folders'."""
    top = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True, text=True, cwd=SOURCE)
    listed = subprocess.run(["git", "ls-files", "-z"], capture_output=True, text=True, cwd=SOURCE)
    if top.returncode == 0 and pathlib.Path(top.stdout.strip()).resolve() == SOURCE and listed.returncode == 0:
        names = listed.stdout.split("\0")
    else:
        names = [relative(p) for p in SOURCE.rglob("*")
                 if not p.relative_to(SOURCE).parts[0].startswith(("build", ".git", "node_modules"))]
    return frozenset(name for name in names if name and (SOURCE / name).is_file())


@functools.cache
def by_base_name():
    """The files of the tree by their names without their folders."""
    names = {}
    for name in sorted(tracked()):
        names.setdefault(pathlib.Path(name).name, []).append(name)
    return names


@functools.cache
def defines_tests(path):
    return bool(re.search(r"^TEST", (SOURCE / path).read_text(), re.M))


def included(path, directories):
    """The files of the tree that PATH, a C++ source, includes, by quotes
    or brackets, from its own folder or the target's include folders."""
    found, waiting = set(), [path]
    while waiting:
        current = waiting.pop()
        for name in re.findall(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', (SOURCE / current).read_text(), re.M):
            for folder in [str(pathlib.Path(current).parent), *directories]:
                candidate = relative(SOURCE / folder / name)
                if candidate in tracked() and candidate not in found:
                    found.add(candidate)
                    waiting.append(candidate)
                    break
    return found


def targets(build):
    """Each target of the build: its artifacts (absolute paths) and the
    files of the tree it is made of, its dependencies' included."""
    reply = build / ".cmake" / "api" / "v1" / "reply"
    index = json.loads(max(reply.glob("index-*.json")).read_text())
    model = json.loads((reply / index["reply"]["codemodel-v2"]["jsonFile"]).read_text())
    read = {}
    for entry in model["configurations"][0]["targets"]:
        target = json.loads((reply / entry["jsonFile"]).read_text())
        directories = [relative(i["path"]) for group in target.get("compileGroups", [])
                       for i in group.get("includes", [])]
        sources = {relative(SOURCE / s["path"]) for s in target.get("sources", [])}
        sources = {s for s in sources if s in tracked()}
        for source in list(sources):
            if source.endswith((".cpp", ".hpp", ".h")):
                sources |= included(source, directories)
        read[target["id"]] = (target["name"], [str(build / a["path"]) for a in target.get("artifacts", [])],
                              sources, [d["id"] for d in target.get("dependencies", [])])
    made = {}
    for name, artifacts, sources, dependencies in read.values():
        files, waiting = set(sources), list(dependencies)
        while waiting:
            other = read[waiting.pop()]
            files |= other[2]
            waiting.extend(other[3])
        made[name] = (artifacts, files)
    return made


@functools.cache
def named_files(path):
    """The files of the tree that a script names."""
    return named_in((SOURCE / path).read_text(errors="replace"), pathlib.Path(path).parent) - {path}


def named_in(text, folder):
    """The files of the tree that TEXT's code names, not its comments or
    prose (a quoted text with blanks): by path, by a name found once in the
    tree, or as a module it imports from FOLDER."""
    text = re.sub(r'""".*?"""', "", text, flags=re.S)
    text = re.sub(r"^\s*(#(?!include)|//).*$", "", text, flags=re.M)
    text = re.sub(r'"[^"\n]* [^"\n]*"' + r"|'[^'\n]* [^'\n]*'", "", text)
    found = {name for name in tracked() if name in text}
    found |= {only[0] for base, only in by_base_name().items() if len(only) == 1 and "." in base and base in text}
    for module in re.findall(r"^(?:from|import) (\w+)", text, re.M) + re.findall(r"require\(['\"]\./(\w+)", text):
        for suffix in (".py", ".js"):
            if str(folder / (module + suffix)) in tracked():
                found.add(str(folder / (module + suffix)))
    return found


SCRIPTS = (".py", ".js", ".cmake", ".sh", ".txt")


def with_named(files):
    """FILES and, for each script among them, the files it names, in turn."""
    done, waiting = set(), list(files)
    while waiting:
        path = waiting.pop()
        if path in done:
            continue
        done.add(path)
        if path.endswith(SCRIPTS) or path.startswith("tools/") and "." not in pathlib.Path(path).name:
            waiting.extend(named_files(path))
    return done


def binary_of(test):
    """The build folder of TEST: its tests' working folder is inside it."""
    folder = property_of(test, "WORKING_DIRECTORY", "")
    return pathlib.Path(folder).parent if folder.endswith("/tests") else pathlib.Path(folder)


def covered(test, built):
    """The files of the tree that TEST covers."""
    command = test.get("command", [])
    environment = list(property_of(test, "ENVIRONMENT"))
    words_of = [w for part in command + environment for w in re.split(r"[=;]", part)]
    files, own = set(), set()
    if any(part.endswith("tools/checks/run") for part in command):
        # A check covers what its function names, not all that its file
        # and tools/checks/run name for every check.
        name = check_name(command)
        holder, body = check_function(name)
        own = {"tools/checks/run", holder}
        files |= named_in(body, pathlib.Path("tools/checks"))
        if "release" in property_of(test, "FIXTURES_REQUIRED") or name == "release":
            files |= built.get("base2", ([], set()))[1]
    # A test handed the whole build (an install of it) covers every target.
    whole = str(binary_of(test)) in words_of
    for name, (artifacts, sources) in built.items():
        if whole or any(artifact in part for artifact in artifacts for part in command + environment):
            files |= sources
    for word in words_of:
        for candidate in (word, word + ".in", word + ".out"):
            path = relative(candidate)
            if path in tracked():
                files.add(path)
    files = with_named(files) | own
    if test["name"] in unit_cases():
        # A unit test covers the sources of its program, but no other test's file.
        own = unit_cases()[test["name"]][0].split(":")[0]
        files = {f for f in files if f == own or not defines_tests(f)}
    return files


def unbuilt_command(test, graph, built):
    """The program of a test whose program CTest does not list before it is
    built: the target that its add_test names after COMMAND."""
    if "backtrace" not in test:
        return []
    node = graph["nodes"][test["backtrace"]]
    text = pathlib.Path(graph["files"][node["file"]]).read_text().split("\n")
    named = re.search(r"COMMAND\s+(\S+)", "\n".join(text[node["line"] - 1:node["line"] + 1]))
    return built[named.group(1)][0] if named and named.group(1) in built else []


def listed_tests(build, built):
    """The build's tests, the unit tests by their sources where the built
    program has not listed them yet (GoogleTest's placeholder X_NOT_BUILT)."""
    listed = subprocess.run(["ctest", "--test-dir", str(build), "--show-only=json-v1"],
                            capture_output=True, text=True, check=True, cwd=SOURCE)
    answer = json.loads(listed.stdout)
    tests = []
    for test in answer["tests"]:
        if "command" not in test:
            test = dict(test, command=unbuilt_command(test, answer["backtraceGraph"], built))
        if test["name"].endswith("_NOT_BUILT"):
            program = built[test["name"][:-len("_NOT_BUILT")]][0]
            tests.extend(dict(test, name=name, command=program) for name in unit_cases())
        else:
            tests.append(test)
    return tests


def show(test, where):
    labels = property_of(test, "LABELS")
    label = f" [{', '.join(labels)}]" if labels else ""
    print(f"{test['name']}{label}\n    {where}")


def asked_files(asked):
    """The files of the tree that ASKED is, or else those that hold it."""
    for path in (relative(pathlib.Path(asked).resolve()), relative(SOURCE / asked)):
        if path in tracked():
            return [path]
    holding = [name for name in sorted(tracked()) if asked in (SOURCE / name).read_text(errors="replace")]
    if not holding:
        sys.exit(f"{asked!r} is no file of the tree, and no file of it holds that text")
    print(f"== {asked!r} is in: {', '.join(holding)}")
    return holding


def main(arguments):
    asked = None
    if arguments[:1] == ["--covering"]:
        asked, arguments = set(asked_files(arguments[1])), arguments[2:]
    for preset in arguments:
        build = configured(preset)
        built = targets(build)
        tests = listed_tests(build, built)
        if asked is None:
            print(f"== ctest --preset {preset}: {len(tests)} tests")
            for test in tests:
                where, proves = located(test)
                show(test, f"{where}\n    {proves}")
            continue
        covering = [test for test in tests if asked & covered(test, built)]
        print(f"== ctest --preset {preset}: {len(covering)} of {len(tests)} tests")
        for test in covering:
            show(test, located(test)[0])


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1:])
