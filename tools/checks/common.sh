# What the steps of tools/verify share: how a step begins, a scratch folder
# removed at exit, the version, and a release to check.

step() {
    printf '\n== %s\n' "$*"
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
version_fact() {
    cmake -P cmake/version.cmake | sed -n "s/^$1=//p"
}
version=$(version_fact VERSION)
numeric_version=$(version_fact NUMERIC_VERSION)
# Releases are made in clones below this folder.
releases=build-release

# The release that the later steps check: the releases step's, or else one
# made now, of HEAD, in a clone. `dist` names its dist/.
dist=
ensure_release() {
    if [ -n "$dist" ]; then
        return
    fi
    rm -rf "$releases/plain"
    mkdir -p "$releases"
    git clone --quiet . "$releases/plain"
    "$releases/plain/tools/release" > "$scratch/release.log" 2>&1 ||
        { cat "$scratch/release.log" >&2; return 1; }
    dist=$releases/plain/dist
}

# The transcripts that a packaged program must answer exactly.
packaged_transcripts=(typical_session not_numbers powershell_utf16le utf16le_cr_lf_bytes_inside_characters)
