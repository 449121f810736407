# Checks of tools/verify: the name a build gives itself says which bytes it
# is, in every kind of tree, or the build refuses with why.

# The version that cmake/version.cmake of TREE names it, or its refusal.
name_of() {
    local tree=$1
    shift
    env "$@" "$(command -v cmake)" -P "$tree/cmake/version.cmake" 2>&1 | sed -n 's/^VERSION=//p'
}

# TREE must be named EXPECTED.
expect_name() {
    local tree=$1 expected=$2 kind=$3
    shift 3
    local named
    named=$(name_of "$tree" "$@")
    if [ "$named" != "$expected" ]; then
        echo "$kind is named '$named', not '$expected'" >&2
        exit 1
    fi
    echo "$kind: $named"
}

# TREE's build must refuse, naming TEXT.
expect_unnamed() {
    local tree=$1 text=$2 kind=$3
    shift 3
    if env "$@" "$(command -v cmake)" -P "$tree/cmake/version.cmake" > "$scratch/named" 2>&1; then
        echo "$kind was named: $(cat "$scratch/named")" >&2
        exit 1
    fi
    grep -q -F -- "$text" <(tr -s ' \n' '  ' < "$scratch/named") || { cat "$scratch/named" >&2; exit 1; }
    echo "$kind: refused, \"$text\""
}

# The first 12 hex digits of COMMIT (HEAD where none is named) in TREE.
short_head() {
    git -C "$1" rev-parse "${2:-HEAD}" | cut -c 1-12
}

check_names() {
    step "Names: each kind of tree is named for its bytes, or refuses"
    local names=$releases/names
    rm -rf "$names"
    mkdir -p "$names"
    local full=$names/full released
    git clone --quiet . "$full"
    released=$(next_version "$numeric_version")
    add_entry "$full" "$released" unstable
    commit_release "$full" "$released"
    local release_head
    release_head=$(short_head "$full")
    expect_name "$full" "$released" "the release commit"
    local n
    for n in 1 2 3; do
        commit_in "$full" --allow-empty -m "Commit $n after the release"
    done
    local head
    head=$(short_head "$full")
    expect_name "$full" "$released+3.g$head" "the third commit after it"

    # Shallow clones cannot count back to the release commit.
    local depth
    for depth in 1 2 4; do
        git clone --quiet --depth "$depth" "file://$full" "$names/depth-$depth"
        expect_name "$names/depth-$depth" "$released+g$head" "a clone of depth $depth"
    done
    git clone --quiet --depth 5 "file://$full" "$names/depth-5"
    expect_name "$names/depth-5" "$released+3.g$head" "a clone of depth 5, which holds the release's parent"
    expect_refusal "$names/depth-1" "git fetch --unshallow" "a shallow clone"
    git -C "$names/depth-1" fetch --quiet --unshallow
    expect_name "$names/depth-1" "$released+3.g$head" "that clone after git fetch --unshallow"

    # Uncommitted changes to tracked files are marked, at a release too.
    echo "# changed" >> "$full/README.md"
    expect_name "$full" "$released+3.g$head.dirty" "a changed checkout"
    git -C "$full" checkout --quiet -- README.md
    git -C "$full" checkout --quiet HEAD~3
    echo "# changed" >> "$full/README.md"
    expect_name "$full" "$released+0.g$release_head.dirty" "a changed release commit"
    git -C "$full" checkout --quiet -- README.md
    git -C "$full" checkout --quiet -

    # Only the release's own files make the release: its entry written over
    # other files is not it, nor are edits that git is told to overlook, nor
    # a source archive's name that the checkout does not track.
    local other=$names/other
    git clone --quiet "$full" "$other"
    git -C "$other" checkout --quiet -b picked "$release_head~1"
    echo "# other bytes" >> "$other/README.md"
    commit_in "$other" -a -m "Other bytes"
    git -C "$other" -c user.name=verify -c user.email=verify@base2.invalid cherry-pick "$release_head" \
        > /dev/null
    expect_name "$other" "$released+0.g$(short_head "$other")" "the release commit cherry-picked onto other bytes"
    git -C "$other" checkout --quiet -b reverted "$release_head"
    echo "# a fix" >> "$other/README.md"
    commit_in "$other" -a -m "A fix"
    git -C "$other" -c user.name=verify -c user.email=verify@base2.invalid revert --no-edit \
        "$release_head" > /dev/null
    git -C "$other" -c user.name=verify -c user.email=verify@base2.invalid revert --no-edit HEAD \
        > /dev/null
    expect_name "$other" "$released+0.g$(short_head "$other")" "a revert of the release's revert, after a fix"
    git -C "$other" checkout --quiet "$release_head"
    local overlooked
    for overlooked in assume-unchanged skip-worktree; do
        git -C "$other" update-index "--$overlooked" README.md
        echo "# changed" >> "$other/README.md"
        expect_name "$other" "$released+0.g$release_head.dirty" "the release commit, README.md changed under $overlooked"
        git -C "$other" update-index "--no-$overlooked" README.md
        git -C "$other" checkout --quiet -- README.md
    done
    git -C "$other" checkout --quiet reverted
    echo "$released" > "$other/packaging/archived-version"
    expect_name "$other" "$released+0.g$(short_head "$other")" "an untracked packaging/archived-version"
    expect_refusal "$other" "packaging/archived-version" "an untracked packaging/archived-version"

    # A git archive names its commit; so does one of the release commit,
    # which it cannot tell from any other.
    local commit
    for commit in HEAD HEAD~3; do
        mkdir "$names/archive-$commit"
        git -C "$full" archive "$commit" | tar -x -C "$names/archive-$commit"
        expect_name "$names/archive-$commit" "$released+g$(short_head "$full" "$commit")" \
            "a git archive of $commit"
    done

    # Refused: a .git with no git to read it, and a tree that says nothing.
    expect_unnamed "$full" "no git on PATH" "a checkout without git" PATH=/nonexistent
    local bare=$names/copy
    mkdir "$bare"
    git -C "$full" ls-files -z | (cd "$full" && xargs -0 cp --parents -t "$bare")
    expect_unnamed "$bare" "cannot say which bytes it is" "a copy of the files alone"
}
