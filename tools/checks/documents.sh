# Check of tools/verify: the documents' heavier command blocks, each taken
# from its document (tests/docs/documents.py) and run as a reader would, in a
# scratch copy of this commit. The test suite runs their sessions.

# The text of the Nth block under HEADING in FILE.
document_block() {
    python3 tests/docs/documents.py block "$@"
}

# Runs TEXT, a document's block, in bash in the folder FOLDER.
run_block() {
    local folder=$1 text=$2
    shift 2
    echo "\$ $text" | sed '2,$s/^/  /' >&2
    (cd "$folder" && bash -e -o pipefail -c "$text" block "$@")
}

check_documents() {
    # Named as the release checklist names its clone, base2-VERSION, which
    # dch would rename unless told not to.
    local copy=$releases/base2-$numeric_version
    rm -rf "$copy"
    git clone --quiet . "$copy"

    step "README: build the program alone and start it"
    run_block "$copy" "$(document_block README.md 'Build, run and test' 2)" \
        < tests/transcripts/quit_at_once.in > "$scratch/started"
    # After what CMake says, base2's own dialogue.
    tail -c "$(stat -c %s tests/transcripts/quit_at_once.out)" "$scratch/started" |
        cmp - tests/transcripts/quit_at_once.out

    step "README: install from the source into a folder with a blank, a quote and a non-ASCII letter, and undo it"
    # Split at blanks, as the recipe once did, its paths would name
    # ü/bin/base2 and others relative to the current folder: a file there
    # must stay.
    local prefix="$scratch/x/my tools 'n' ü"
    mkdir -p "$copy/ü/bin"
    echo precious > "$copy/ü/bin/base2"
    run_block "$copy" "$(document_block README.md 'From the source' 1) --prefix \"\$1\"" "$prefix"
    local installed
    # The manifest's last line has no line end.
    installed=$(grep -c "" "$copy/build-program/install_manifest.txt")
    test "$installed" -eq 4
    test -x "$prefix/bin/base2"
    run_block "$copy" "$(document_block README.md 'From the source' 2)"
    test -z "$(find "$prefix" -type f)"
    test "$(cat "$copy/ü/bin/base2")" = precious
    echo "the $installed installed files are gone; ü/bin/base2 in the current folder stayed"

    step "doc/development.md: running one test, adding a transcript"
    (cd "$copy" && cmake --preset default > /dev/null && cmake --build --preset default > /dev/null)
    run_block "$copy" "$(document_block doc/development.md 'Running one test')" > "$scratch/one-test"
    run_block "$copy" "$(document_block doc/development.md 'Adding a test')"
    run_block "$copy" "$(document_block doc/development.md 'Wider checks: `tools/verify`' |
        grep -F -- '--list' | sed 's/ *#.*//')" > "$scratch/list"
    grep -q -F 'verify.documents' "$scratch/list"

    step "doc/development.md: a text of the dialogue changed, refreshed, and the suite passes"
    git -C "$copy" checkout --quiet -- .
    git -C "$copy" clean --quiet -d -f -x -e 'build*'
    local text='Please enter a whole number!' changed='Please type a whole number, then Enter!'
    sed -i "s/$text/$changed/" "$copy/converter/prompt_loop.cpp" "$copy/tests/model/dialogue_texts.h"
    run_block "$copy" "$(document_block doc/development.md 'Changing a text of the dialogue')" \
        > "$scratch/refreshed"
    grep -q -F "$changed" "$copy/tests/transcripts/not_numbers.out"
    grep -q -F "$changed" "$copy/README.md"
    echo "refreshed: $(git -C "$copy" diff --name-only | tr '\n' ' ')"

    step "doc/development.md: the release checklist's entry, by dch, makes a release commit"
    git -C "$copy" checkout --quiet -- .
    git -C "$copy" clean --quiet -d -f -x -e 'build*'
    local entry released
    if [ "$(version_fact DISTRIBUTION)" = UNRELEASED ]; then
        entry=$(document_block doc/development.md 'The release checklist' 1)
        released=$numeric_version
    else
        released=$(next_version "$numeric_version")
        entry=$(document_block doc/development.md 'The release checklist' 2 | sed "s/\bV\b/$released/")
    fi
    run_block "$copy" "$entry"
    git -C "$copy" -c user.name=verify -c user.email=verify@base2.invalid \
        commit --quiet -m "Release $released" packaging/changelog
    test "$(cd "$copy" && cmake -P cmake/version.cmake | sed -n 's/^VERSION=//p')" = "$released"
    echo "the release commit names $released"

    step "README: checking a download"
    cp -r "$dist" "$scratch/download"
    GNUPGHOME=$gnupg_home run_block "$scratch/download" "$(document_block README.md Install 1)"
}
