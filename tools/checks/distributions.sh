# Checks of tools/verify: the release's source archive as distributions
# take it, with their own packaging, flags and install folders, no patch.

# The release's source archive, unpacked into a folder of its own: FOLDER.
unpack_source_archive() {
    local folder=$1
    rm -rf "$folder"
    mkdir -p "$folder"
    tar -xzf "$dist/base2-$version.tar.gz" -C "$folder" --strip-components 1
}

# A packager's debian/ of the plainest kind: debhelper and CMake, no
# override of anything.
write_plain_debian_folder() {
    local tree=$1
    mkdir -p "$tree/debian/source"
    cp "$tree/packaging/changelog" "$tree/debian/changelog"
    echo "3.0 (native)" > "$tree/debian/source/format"
    cat > "$tree/debian/control" << 'EOF'
Source: base2
Section: utils
Priority: optional
Maintainer: verify <verify@base2.invalid>
Build-Depends: debhelper-compat (= 13), cmake
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: base2
Architecture: any
Depends: ${shlibs:Depends}, ${misc:Depends}
Description: turns whole numbers into twelve base-two digits
 A console dialogue.
EOF
    printf '#!/usr/bin/make -f\n%%:\n\tdh $@\n' > "$tree/debian/rules"
    chmod +x "$tree/debian/rules"
}

# As gbp and dgit keep a package: the source archive imported in one
# commit, the packager's debian/ in the next. The tree still names itself
# the release, not the packager's commit, and a cross-build for arm64 by
# Debian's own tools needs no toolchain file of the project's, and runs the
# tests under qemu-user without being told how.
check_debian_cross() {
    step "Distributions: the source archive in a packaging repository, cross-built by dpkg-buildpackage"
    local tree=$releases/debian/base2
    unpack_source_archive "$tree"
    git -C "$tree" init --quiet
    git -C "$tree" add -A
    commit_in "$tree" -m "Import base2 $version"
    write_plain_debian_folder "$tree"
    git -C "$tree" add -A
    commit_in "$tree" -m "Packaging"
    expect_name "$tree" "$version" "the source archive in a packaging repository"
    (cd "$tree" && dpkg-buildpackage -aarm64 -Pcross -b -us -uc -d) > "$scratch/cross.log" 2>&1 ||
        { cat "$scratch/cross.log" >&2; exit 1; }
    local ran
    ran=$(grep -E '^100% tests passed, 0 tests failed out of [0-9]+$' "$scratch/cross.log")
    if grep -q -F cross_built_program "$scratch/cross.log" ||
        ! grep -q -E 'Test +#[0-9]+: transcript\.typical_session .* Passed' "$scratch/cross.log"; then
        cat "$scratch/cross.log" >&2
        echo "the cross-build did not run the transcripts under qemu-user" >&2
        exit 1
    fi
    echo "dh_auto_test under qemu-user: $ran"
    local package
    package=$(find "$releases/debian" -maxdepth 1 -name 'base2_*_arm64.deb')
    test "$(dpkg-deb -f "$package" Architecture)" = arm64
    dpkg-deb -x "$package" "$scratch/cross"
    file -b "$scratch/cross/usr/bin/base2" | grep -q 'ARM aarch64'
    zcat "$scratch/cross/usr/share/man/man1/base2.1.gz" | grep -q -F "\"base2 $version\""
    echo "built ${package##*/}: an aarch64 base2, its manual page of base2 $version"
}

# Runs COMMAND... where GoogleTest is not installed, as far as a build can
# tell: its headers and CMake files hidden in a mount namespace of its own.
without_googletest() {
    unshare --mount -- bash -c 'for folder in /usr/include/gtest /usr/include/gmock \
        /usr/lib/*/cmake/GTest; do mount -t tmpfs tmpfs "$folder"; done && exec "$@"' hidden "$@"
}

# Debian 12's debhelper passes nothing to CMake under nocheck: the plain
# debian/ builds the program with GoogleTest absent, and says why the tests
# are off; a configure that asks for the tests fails on the missing package.
check_debian_nocheck() {
    step "Distributions: DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage with no GoogleTest installed"
    local tree=$releases/debian-nocheck/base2
    unpack_source_archive "$tree"
    write_plain_debian_folder "$tree"
    if without_googletest cmake -S "$tree" -B "$scratch/asked" -DBUILD_TESTING=ON > "$scratch/asked.log" 2>&1
    then
        echo "a configure that asked for tests passed without GoogleTest" >&2
        exit 1
    fi
    grep -q -F 'Could NOT find GTest' "$scratch/asked.log"
    echo "asked for tests without GoogleTest: $(grep -m 1 -F 'Could NOT find GTest' "$scratch/asked.log")"
    (cd "$tree" && without_googletest env DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -b -us -uc -d) \
        > "$scratch/nocheck.log" 2>&1 || { cat "$scratch/nocheck.log" >&2; exit 1; }
    grep -F 'Tests off: GoogleTest' "$scratch/nocheck.log"
    local package
    package=$(find "$releases/debian-nocheck" -maxdepth 1 -name "base2_*_$(dpkg --print-architecture).deb")
    dpkg-deb -x "$package" "$scratch/nocheck"
    "$scratch/nocheck/usr/bin/base2" < tests/transcripts/typical_session.in |
        cmp - tests/transcripts/typical_session.out
    echo "built ${package##*/}, whose base2 answered tests/transcripts/typical_session.in exactly"
}

# Fedora's flags for GCC (those that need redhat-rpm-config's own files
# aside), with CI=true as hosted CI sets it, on a plain build of the source
# archive with its tests.
fedora_flags=(-O2 -flto=auto -ffat-lto-objects -fexceptions -g -grecord-gcc-switches -pipe -Wall
    -Werror=format-security -Wp,-D_FORTIFY_SOURCE=2 -Wp,-D_GLIBCXX_ASSERTIONS
    -fstack-protector-strong -m64 -mtune=generic -fasynchronous-unwind-tables
    -fstack-clash-protection -fcf-protection)

check_fedora_flags() {
    step "Distributions: Fedora's flags, with CI=true, build and pass the tests"
    local tree=$releases/fedora/base2
    unpack_source_archive "$tree"
    env CI=true CXXFLAGS="${fedora_flags[*]}" cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=None \
        > /dev/null
    cmake --build "$tree/build" --parallel 4 > "$scratch/fedora.log" 2>&1 ||
        { cat "$scratch/fedora.log" >&2; exit 1; }
    (cd "$tree/build" && ctest --parallel 4 --output-on-failure)
}

# The checksum of FILE, or "absent".
state_of() {
    if [ -e "$1" ]; then
        sha256sum < "$1"
    else
        echo absent
    fi
}

# Install folders a distribution chooses, relative and absolute: the
# install test puts the files where they say, and nothing outside its own
# scratch root.
check_install_folders() {
    step "Distributions: their install folders, absolute and relative, in the install test"
    local tree=$releases/install-folders/base2
    unpack_source_archive "$tree"
    local system_page=/usr/share/man/man1/base2.1.gz before
    before=$(state_of "$system_page")
    cmake -S "$tree" -B "$tree/build" -DCMAKE_INSTALL_MANDIR=/usr/share/man \
        -DCMAKE_INSTALL_DOCDIR=share/doc/packages/base2 > /dev/null
    cmake --build "$tree/build" --parallel 4 --target base2 compressed_documents > /dev/null
    (cd "$tree/build" && ctest -R '^install$' --output-on-failure)
    test "$(state_of "$system_page")" = "$before"
    (cd "$tree/build/tests/installed" && find . -type f | sort)
}
