# Check of tools/verify: the documents' heavier command blocks, each taken
# from its document (tests/docs/documents.py) and run as a reader would, in a
# scratch copy of this commit. The test suite runs their sessions.

# The text of the Nth block under HEADING in FILE.
document_block() {
    python3 tests/docs/documents.py block "$@"
}

# Runs TEXT, a document's block, in bash in the folder FOLDER. Where it
# fails, what it wrote goes to standard error whatever the caller does with
# its output, after the document and line of the block.
run_block() {
    local folder=$1 text=$2 status=0
    shift 2
    echo "\$ $text" | sed '2,$s/^/  /' >&2
    (cd "$folder" && bash -e -o pipefail -c "$text" block "$@") > "$scratch/block.out" \
        2> "$scratch/block.err" || status=$?
    if ((status)); then
        echo "the block at $(python3 tests/docs/documents.py where <<< "$text") failed" \
            "with status $status; it wrote:" >&2
        cat "$scratch/block.out" "$scratch/block.err" >&2
        return "$status"
    fi
    cat "$scratch/block.out"
    cat "$scratch/block.err" >&2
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

    step "doc/development.md: running one test, adding a transcript, the check map"
    (cd "$copy" && cmake --preset default > /dev/null && cmake --build --preset default > /dev/null)
    run_block "$copy" "$(document_block doc/development.md 'Running one test')" > "$scratch/one-test"
    run_block "$copy" "$(document_block doc/development.md 'Adding a test')"
    run_block "$copy" "$(document_block doc/development.md 'Wider checks: `tools/verify`' |
        grep -F -- '--list' | sed 's/ *#.*//')" > "$scratch/list"
    grep -q -F 'verify.documents' "$scratch/list"
    run_block "$copy" "$(document_block doc/development.md 'Changing a reading rule')" > "$scratch/covering"
    grep -q -x -F 'Cases/Dialogue.WritesExactlyTheExpectedBytesAndExitsZero/plus_sign' "$scratch/covering"

    step "doc/development.md: texts of the dialogue changed, refreshed, and the suite passes"
    git -C "$copy" checkout --quiet -- .
    git -C "$copy" clean --quiet -d -f -x -e 'build*'
    # A complaint and the farewell, each changed in the program and in the
    # tests' copy alone: the recipe writes every other place anew.
    local text changes=('Please enter a whole number!=Please type a whole number, then Enter!'
        'Program terminated!=Goodbye from base2!')
    for text in "${changes[@]}"; do
        sed -i "s/${text%=*}/${text#*=}/" "$copy/converter/prompt_loop.cpp" \
            "$copy/tests/model/dialogue_texts.h"
    done
    run_block "$copy" "$(document_block doc/development.md 'Changing a text of the dialogue')" \
        > "$scratch/refreshed"
    for text in "${changes[@]}"; do
        grep -q -F "${text#*=}" "$copy/tests/transcripts/not_numbers.out"
        grep -q -F "${text#*=}" "$copy/README.md"
        # This file names both, on purpose.
        if git -C "$copy" grep -n -F "${text%=*}" -- . ':!tools/checks/documents.sh'; then
            echo "these still quote \"${text%=*}\" after the recipe" >&2
            exit 1
        fi
    done
    echo "refreshed: $(git -C "$copy" diff --name-only | tr '\n' ' ')"
    # Without a build first the recipe still tests what it refreshed: a
    # text changed in the program alone fails the unit tests.
    git -C "$copy" checkout --quiet -- .
    sed -i "s/Program terminated!/Goodbye from base2!/" "$copy/converter/prompt_loop.cpp"
    if run_block "$copy" "$(document_block doc/development.md 'Changing a text of the dialogue')" \
        > "$scratch/stale" 2>&1; then
        echo "the recipe passed with a text changed in the program alone" >&2
        exit 1
    fi
    grep -E "^[0-9]+% tests passed, [1-9][0-9]* tests failed" "$scratch/stale"
    echo "a text changed in converter/ alone: the recipe fails"
    git -C "$copy" checkout --quiet -- .

    step "README: checking a download"
    cp -r "$dist" "$scratch/download"
    GNUPGHOME=$gnupg_home run_block "$scratch/download" "$(document_block README.md Install 1)"

    step "README: the archive for other Linux systems, unpacked and put on PATH in a home of its own"
    local home=$scratch/home
    mkdir -p "$home"
    HOME=$home run_block "$scratch/download" \
        "$(document_block README.md 'Other Linux systems' 1 | sed "s/VERSION/$version/g")"
    "$home/.local/bin/base2" < tests/transcripts/typical_session.in | cmp - tests/transcripts/typical_session.out
    manual_page_reads "$home/.local/share/man/man1/base2.1"
    echo "$home/.local/bin/base2 answered tests/transcripts/typical_session.in exactly; its manual page reads"
}

# The release checklist of doc/development.md, each step's block as it
# stands, in a clone of this commit as the maintainer's, with a throwaway
# key whose user id is not the committer's address. Step 3 makes the
# release as CI does, by the clone's verify.release, not by all of CI.
check_checklist() {
    step "doc/development.md: the release checklist as written, with a key not of the committer"
    # A short path: the clone's own release check starts a GnuPG agent,
    # whose socket's path has a length limit.
    local work=$scratch/checklist
    mkdir -p "$work"
    local clone=$work/base2
    git clone --quiet . "$clone"
    git -C "$clone" config user.name verify
    git -C "$clone" config user.email verify@base2.invalid
    make_signing_key "$work/gnupg"
    # Block 2 releases an UNRELEASED entry, block 3 writes a new one.
    local released previous entry=3
    released=$(next_version "$numeric_version")
    if [ "$(version_fact DISTRIBUTION)" = UNRELEASED ]; then
        released=$numeric_version entry=2
    fi
    previous=$(released_versions)
    previous=${previous%%$'\n'*}
    # The names the maintainer writes into the first block, then the rest of it.
    local names
    names="V=$released PREVIOUS=$previous KEY=$signing_key NEXT=$(next_version "$released")
$(document_block doc/development.md 'The release checklist' 1 | tail -n +2)"
    checklist_step() {
        run_block "$clone" "$names
$(document_block doc/development.md 'The release checklist' "$1")"
    }
    checklist_step "$entry"
    # The commits since the last release, none at a release commit.
    local since
    since=$(release_commit "$previous")
    test "$(checklist_step 4 | wc -l)" = "$(git rev-list --count "$since..HEAD")"
    checklist_step 5
    expect_name "$clone" "$released" "the release commit"
    run_block "$clone" "$names
$(document_block doc/development.md 'The release checklist' 6 |
        sed 's/bash \.ci\/run/cmake --preset verify > \/dev\/null \&\& ctest --preset verify -R "^verify\\.release$"/')" \
        > "$scratch/checklist-release" || { cat "$scratch/checklist-release" >&2; exit 1; }
    checklist_step 7
    gpg --batch --quiet --verify "$work/base2-$released/dist/SHA256SUMS.asc" \
        "$work/base2-$released/dist/SHA256SUMS"
    echo "../base2-$released/dist is signed by $signing_key"
    checklist_step 8
    git -C "$clone" tag -v "v$released" 2> /dev/null
    echo "v$released is signed, on $(git -C "$clone" rev-parse --short "v$released^{commit}")"
    checklist_step 9
    test "$(head -n 1 "$clone/packaging/changelog")" = \
        "base2 ($(next_version "$released")) UNRELEASED; urgency=medium"
    echo "the next entry: $(head -n 1 "$clone/packaging/changelog")"
}
