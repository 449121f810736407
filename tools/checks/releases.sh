# Checks of tools/verify: what tools/release refuses, and that a release is
# the same bytes whoever makes it, wherever and however.

# Runs tools/release of CLONE, which must refuse, naming TEXT, and make no
# dist/.
expect_refusal() {
    local clone=$1 text=$2 why=$3
    shift 3
    rm -rf "$clone/dist"
    if env "$@" "$clone/tools/release" > "$scratch/refused" 2>&1; then
        echo "tools/release made a release after $why" >&2
        exit 1
    fi
    grep -q -F -- "$text" "$scratch/refused" || { cat "$scratch/refused" >&2; exit 1; }
    test ! -e "$clone/dist"
    echo "refused after $why: $(grep -m 1 -F -- "$text" "$scratch/refused" | sed 's/^ *//')"
}

# A throwaway signing key in the checks' own GNUPGHOME (or the folder given),
# kept for the check of the signatures; `signing_key` names it.
make_signing_key() {
    export GNUPGHOME=${1:-$gnupg_home}
    # An agent of an earlier run would outlive its folder.
    if [ -d "$GNUPGHOME" ]; then
        gpgconf --kill all
    fi
    rm -rf "$GNUPGHOME"
    mkdir -m 700 -p "$GNUPGHOME"
    gpg --batch --quiet --passphrase '' --quick-generate-key \
        'base2 throwaway release key <release@base2.invalid>' ed25519 sign never
    signing_key=$(throwaway_key)
}

# The fingerprint of the key in GNUPGHOME.
throwaway_key() {
    gpg --batch --with-colons --list-secret-keys | awk -F: '$1 == "fpr" { print $10; exit }'
}

# Commits in the clone CLONE, with the arguments of git commit that follow.
commit_in() {
    local clone=$1
    shift
    git -C "$clone" -c user.name=verify -c user.email=verify@base2.invalid commit --quiet "$@"
}

# Makes the release commit of VERSION in CLONE, whose changelog names it, as
# the release checklist does: the digest of the files released, recorded.
commit_release() {
    local clone=$1 released=$2
    cmake -P "$clone/cmake/version.cmake" | sed -n 's/^SOURCES=//p' > "$clone/packaging/release-sources"
    git -C "$clone" add packaging/release-sources
    commit_in "$clone" -m "Release $released" -- packaging/changelog packaging/release-sources
}

check_refusals() {
    step "Release: refused for a changed checkout, a key that cannot sign, a version too large for Windows Installer; a commit after the release named for itself"
    local clone=$releases/refused
    rm -rf "$clone"
    git clone --quiet . "$clone"
    echo '# changed' >> "$clone/README.md"
    expect_refusal "$clone" README.md "a changed tracked file"
    git -C "$clone" checkout --quiet -- .
    touch "$clone/stray-file"
    expect_refusal "$clone" stray-file "a file neither tracked nor ignored"
    rm "$clone/stray-file"
    expect_refusal "$clone" "cannot sign" "a key that cannot sign" BASE2_SIGNING_KEY=no-such-key

    # A version Windows Installer cannot hold stops the release before
    # anything is built: the changelog alone names it.
    local too_large
    for too_large in 256.0.0 1.0.65536; do
        add_entry "$clone" "$too_large" UNRELEASED
        commit_in "$clone" -m "Version $too_large" -- packaging/changelog
        expect_refusal "$clone" "cannot be the version of a Windows Installer package" \
            "version $too_large"
        test -z "$(find "$clone" -path "$clone/build-*" -name 'base2*' -type f -perm -u+x)"
        git -C "$clone" reset --quiet --hard HEAD~1
    done

    # A released version only from its release commit: the clone makes one,
    # by a new entry as the release checklist does.
    local released
    released=$(next_version "$numeric_version")
    add_entry "$clone" "$released" unstable
    commit_release "$clone" "$released"
    git -C "$clone" tag "v$released" HEAD~1
    expect_refusal "$clone" "v$released names commit" "a tag v$released on another commit"
    git -C "$clone" tag -d "v$released" > /dev/null
    "$clone/tools/release" > "$scratch/released" 2>&1 || { cat "$scratch/released" >&2; exit 1; }
    test -e "$clone/dist/base2_${released}_amd64.deb"
    echo "the release commit released $released"

    # Any later commit is a development version named after it, never the
    # release: tools/release names it so before anything else (the key that
    # cannot sign then stops it early).
    commit_in "$clone" --allow-empty -m "A commit after the release"
    local later
    later="$released+1.g$(short_head "$clone")"
    expect_refusal "$clone" "base2 $later: a development version, not a release" \
        "a commit after the release commit" BASE2_SIGNING_KEY=no-such-key
}

# Writes a new newest entry VERSION, DISTRIBUTION into CLONE's changelog, by
# dch as a maintainer does.
add_entry() {
    local clone=$1 new_version=$2 distribution=$3
    DEBFULLNAME=verify DEBEMAIL=verify@base2.invalid dch --preserve --changelog "$clone/packaging/changelog" \
        --newversion "$new_version" --distribution "$distribution" --force-distribution \
        --force-bad-version "An entry of tools/verify."
}

# The versions the changelog names released, newest first.
released_versions() {
    grep -E '^base2 \([^)]*\) [^U][^;]*;' packaging/changelog | sed -E 's/^base2 \(([^)]*)\).*/\1/'
}

# The commit that released VERSION: the one that wrote its entry's first line.
release_commit() {
    git log -1 --format=%H -S"base2 ($1) unstable;" -- packaging/changelog
}

# The version after MAJOR.MINOR.PATCH: its patch release.
next_version() {
    local major minor patch
    IFS=. read -r major minor patch <<< "$1"
    echo "$major.$minor.$((patch + 1))"
}

# Two releases' checksums must agree, but for the file LEFT_OUT, when one is
# named; diffoscope shows why they do not.
same_release() {
    local left=$1 right=$2 left_out=${3:-}
    local sums=(awk -v left_out="$left_out" '$2 != left_out')
    if ! diff <("${sums[@]}" "$left/SHA256SUMS") <("${sums[@]}" "$right/SHA256SUMS"); then
        diffoscope "$left" "$right" || true
        exit 1
    fi
}

# What dpkg-buildflags gives ARCHITECTURE for each of the KINDs, with all
# hardening and none of this machine's settings, on one line.
debian_flags() {
    local architecture=$1 kind
    shift
    for kind in "$@"; do
        env -i PATH="$PATH" HOME=/nonexistent DEB_HOST_ARCH="$architecture" \
            DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$kind"
    done | tr '\n' ' ' | sed -E 's/ ?-ffile-prefix-map=[^ ]*//; s/ $//'
    echo
}

# What of PRESET's variables, as CMake reads the preset, makes the flags
# and the target of a build.
preset_flags() {
    cmake --preset "$1" -N | grep -E '^ *(CMAKE_(CXX_FLAGS|EXE_LINKER_FLAGS|BUILD_TYPE|TOOLCHAIN_FILE)|BASE2_(MAP_FOLDERS|WARNINGS_AS_ERRORS))='
}

# The flags of the .debs' presets are those of dpkg-buildflags, as CMake
# reads the presets; PIE is the compiler's default, and no build type adds
# to them. CMake maps the build folders out itself, whatever their names.
# The Linux archives' presets are the .debs', linked statically.
check_flags() {
    step "Release: the .debs' presets hold the flags of dpkg-buildflags, the Linux archives' the .debs'"
    local architecture preset index=0
    for architecture in amd64 arm64 armhf; do
        diff <(preset_flags "deb-$architecture") <(preset_flags "linux-${linux_machines[index]}")
        cmake --preset "linux-${linux_machines[index]}" -N | grep -q -x ' *BASE2_STATIC="ON"'
        index=$((index + 1))
        preset=$(cmake --preset "deb-$architecture" -N)
        diff <(debian_flags "$architecture" CPPFLAGS CXXFLAGS) \
            <(sed -n 's/^ *CMAKE_CXX_FLAGS="\(.*\)"$/\1/p' <<< "$preset")
        diff <(debian_flags "$architecture" LDFLAGS) \
            <(sed -n 's/^ *CMAKE_EXE_LINKER_FLAGS="\(.*\)"$/\1/p' <<< "$preset")
        grep -q -x ' *CMAKE_BUILD_TYPE="None"' <<< "$preset"
        echo "deb-$architecture: $(debian_flags "$architecture" CPPFLAGS CXXFLAGS LDFLAGS)"
    done
}

# The release the other checks check: made as root or not, from a private
# folder whose path has a blank, an @ and a non-ASCII letter, under umask
# 077, with a throwaway signing key and all that would change the build if
# it leaked in: compiler and dpkg flags, a user's buildflags.conf, CMake's
# and make's variables. It ends in $releases/release.
check_release() {
    step "Release: from a private folder, in an environment that must not leak in"
    local private
    private=$(mktemp -d)
    local clone="$private/work space@2 für/base2"
    mkdir -p "${clone%/*}"
    git clone --quiet . "$clone"
    mkdir -p "$scratch/config/dpkg"
    printf 'STRIP CXXFLAGS -O2\nAPPEND CXXFLAGS -O0\n' > "$scratch/config/dpkg/buildflags.conf"
    make_signing_key
    (umask 077 && env CFLAGS=-O0 CXXFLAGS='-march=native -fno-stack-protector' CPPFLAGS=-DLEAK \
        LDFLAGS=-Wl,--build-id=none DEB_BUILD_OPTIONS=noopt DEB_BUILD_MAINT_OPTIONS=hardening=-all \
        DEB_CXXFLAGS_APPEND=-O0 DEB_LDFLAGS_APPEND=-s XDG_CONFIG_HOME="$scratch/config" \
        CMAKE_BUILD_TYPE=Debug CMAKE_GENERATOR=Ninja MAKEFLAGS=--jobs=1 \
        BASE2_SIGNING_KEY="$signing_key" "$clone/tools/release")
    echo "released in '$clone' ($(stat -f -c %T "$clone"))"
    rm -rf "$releases/release"
    mv "$clone" "$releases/release"
    rm -rf "$private"
}

# Another builder: a clone of its own, where it can reach it, on tmpfs where
# /dev/shm is one, checked out with core.autocrlf=true as Git for Windows
# does, under umask 027, another language and time zone, with a home it
# cannot write. Its release must be the same bytes as the fixture's, and
# it writes nothing outside its folder: a user other than root can write
# only in its home and the folders open to all.
check_another_builder() {
    step "Release: another builder, folder, file system and environment: the same bytes"
    local builder=base2-builder
    id "$builder" > /dev/null 2>&1 || useradd --system --user-group --create-home "$builder"
    local shared=/tmp
    if [ "$(stat -f -c %T /dev/shm 2> /dev/null)" = tmpfs ]; then
        shared=/dev/shm
    fi
    local builder_folder home started=$scratch/another-builder-started
    builder_folder=$(mktemp -d -p "$shared")
    home=$(mktemp -d)
    chmod 555 "$home"
    git clone --quiet --no-hardlinks --config core.autocrlf=true . "$builder_folder/base2"
    chown -R "$builder:" "$builder_folder"
    touch "$started"
    runuser -u "$builder" -- env -i PATH="$PATH" HOME="$home" \
        LANG=C.UTF-8 TZ=Pacific/Auckland bash -c 'umask 027 && exec "$1"' release \
        "$builder_folder/base2/tools/release"
    same_release "$dist" "$builder_folder/base2/dist"
    echo "the same SHA256SUMS from root in $releases/release and $builder in" \
        "$builder_folder ($(stat -f -c %T "$builder_folder")), its home $home not writable"
    local written
    written=$(find /tmp /var/tmp /dev/shm /run/lock "$(getent passwd "$builder" | cut -d: -f6)" \
        -xdev -newer "$started" -user "$builder" -not -path "$builder_folder" \
        -not -path "$builder_folder/*" 2> /dev/null || true)
    if [ -n "$written" ]; then
        echo "$builder wrote outside $builder_folder:" >&2
        echo "$written" >&2
        exit 1
    fi
    echo "nothing written outside it"
    rm -rf "$builder_folder" "$home"
}

check_signatures() {
    step "Release: the signatures hold, and fail for a changed file"
    export GNUPGHOME=$gnupg_home
    local source_archive=$dist/base2-$version.tar.gz
    gpg --batch --quiet --verify "$dist/SHA256SUMS.asc" "$dist/SHA256SUMS"
    gpg --batch --quiet --verify "$source_archive.asc" "$source_archive"
    { cat "$dist/SHA256SUMS"; echo "0000  base2.exe"; } > "$scratch/SHA256SUMS"
    if gpg --batch --quiet --verify "$dist/SHA256SUMS.asc" "$scratch/SHA256SUMS" 2> /dev/null; then
        echo "the signature of SHA256SUMS holds for a changed SHA256SUMS" >&2
        exit 1
    fi
    echo "SHA256SUMS.asc and ${source_archive##*/}.asc verify; a changed SHA256SUMS fails"

    # As a maintainer signs the release that tools/verify made and checked.
    local key
    key=$(throwaway_key)
    cp -r "$dist" "$scratch/signed"
    BASE2_SIGNING_KEY=$key tools/sign "$scratch/signed"
    gpg --batch --quiet --verify "$scratch/signed/SHA256SUMS.asc" "$scratch/signed/SHA256SUMS"
    echo "changed" >> "$scratch/signed/BUILDINFO"
    if BASE2_SIGNING_KEY=$key tools/sign "$scratch/signed" 2> "$scratch/sign.err"; then
        echo "tools/sign signed a folder whose files do not match SHA256SUMS" >&2
        exit 1
    fi
    grep -q -F "does not match its SHA256SUMS" "$scratch/sign.err"
    echo "tools/sign signs a checked release again, and refuses one that does not match its sums"
}

# Fails, naming them, where members of the .tar.gz ARCHIVE have modes other
# than 0644 and 0755.
standard_modes() {
    tar -tvzf "$1" | awk '$1 !~ /^(-rw-r--r--|drwxr-xr-x|-rwxr-xr-x)$/ { print; bad = 1 }
        END { exit bad }'
}

check_source_archive() {
    step "Release: the source archive holds the commit, and releases the same packages"
    local source_archive=$dist/base2-$version.tar.gz
    standard_modes "$source_archive"
    local unpacked=$releases/source/base2-$version
    rm -rf "$releases/source"
    mkdir -p "$releases/source"
    tar -xzf "$source_archive" -C "$releases/source"
    # The archive names itself, and git archive named its commit.
    diff <({ git ls-files; echo packaging/archived-version; } | sort) \
        <(cd "$unpacked" && find . -type f -printf '%P\n' | sort)
    test "$(cat "$unpacked/packaging/archived-version")" = "$version"
    test "$(cat "$unpacked/packaging/commit")" = "$(git rev-parse HEAD)"
    "$unpacked/tools/release"
    # Without git there is no commit to archive: the packages alone.
    same_release "$dist" "$unpacked/dist" "${source_archive##*/}"
    test ! -e "$unpacked/dist/${source_archive##*/}"
    echo "modes 0644 and 0755; the unpacked source archive released the same packages"
}
