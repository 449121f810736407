# What the checks of tools/verify share: how a check tells what it does, a
# scratch folder removed at exit with what the check left running, the
# version, and where the release is.

step() {
    printf '\n== %s\n' "$*"
}

scratch=$(mktemp -d)
# What cmake/version.cmake names this commit, asked once.
version_facts=$(cmake -P cmake/version.cmake)
version_fact() {
    sed -n "s/^$1=//p" <<< "$version_facts"
}
# The release is made from a clone of the commit, so its name is the
# commit's, without the mark of this folder's own changes.
version=$(version_fact VERSION)
version=${version%.dirty}
numeric_version=$(version_fact NUMERIC_VERSION)
# The checks' folders, and the release that the checks of it check: the
# fixture `release` makes it (tools/checks/CMakeLists.txt).
releases=${BASE2_VERIFY_DIR:?run the checks by tools/verify or ctest --preset verify}
dist=${BASE2_DIST:?}
gnupg_home=$releases/gnupg

# A check ends what it started that would outlive it: the GnuPG agent of a
# keyring of the checks' own, which gpg starts for itself.
end_check() {
    if [[ ${GNUPGHOME:-} == "$releases"/* || ${GNUPGHOME:-} == "$scratch"/* ]] && [ -d "$GNUPGHOME" ]
    then
        gpgconf --kill all
    fi
    rm -rf "$scratch"
}
trap end_check EXIT

# The transcripts that a packaged program must answer exactly.
packaged_transcripts=(typical_session not_numbers powershell_utf16le utf16le_cr_lf_bytes_inside_characters)

# Fails unless man formats the manual page FILE into a page with its NAME.
manual_page_reads() {
    man -l "$1" > "$scratch/manual"
    grep -q -x NAME "$scratch/manual"
}

# Runs one transcript through COMMAND... as the test suite does, each line
# feed expected as LINE_END (LF or CRLF).
expect_transcript() {
    local transcript=$1 line_end=$2
    shift 2
    local command
    command=$(printf '%s;' "$@")
    cmake "-DCOMMAND=${command%;}" -DINPUT="tests/transcripts/$transcript.in" \
        -DEXPECTED="tests/transcripts/$transcript.out" -DACTUAL="$scratch/transcripts/$transcript" \
        -DLINE_END="$line_end" -P tests/cmake/run_transcript.cmake
}
