# Steps of tools/verify: what a release holds, and the .deb installed and
# purged again.

release_files() {
    debs=()
    local architecture
    for architecture in amd64 arm64 armhf; do
        debs+=("$dist/base2_${version}_$architecture.deb")
    done
    zip=$dist/base2-$version-windows-x86_64.zip
    msi=$dist/base2-$version-windows-x86_64.msi
}

check_packages() {
    ensure_release
    release_files
    step "Release: dist/ holds the packages, the source archive, BUILDINFO and their checksums"
    local listed=(SHA256SUMS BUILDINFO "${debs[@]##*/}" "${zip##*/}" "${msi##*/}"
        "base2-$version.tar.gz")
    if [ -e "$dist/SHA256SUMS.asc" ]; then
        listed+=(SHA256SUMS.asc "base2-$version.tar.gz.asc")
    fi
    diff <(ls "$dist") <(printf '%s\n' "${listed[@]}" | LC_ALL=C sort)
    (cd "$dist" && sha256sum --check --strict SHA256SUMS)
    grep -q -x "Debian: $(cat /etc/debian_version)" "$dist/BUILDINFO"
    diff <(tail -n +2 "$dist/BUILDINFO") <(tools/buildinfo | tail -n +2)

    step "Release: lintian has nothing to say about the .debs"
    local deb
    for deb in "${debs[@]}"; do
        # As root lintian warns of it; that line is not about the package.
        lintian --tag-display-limit 0 -EvIL +pedantic "$deb" > "$scratch/lintian" 2>&1 || true
        if grep -v -x 'running with root privileges is not recommended!' "$scratch/lintian"; then
            exit 1
        fi
        echo "lintian: no tags for ${deb##*/}"
    done

    step "Release: each packaged program is hardened as Debian's own are, and answers"
    # Transcripts of the foreign programs run under qemu-user with the
    # libraries of Debian's arm64 and armhf packages, the ones the .debs
    # depend on. Installed-Size is dpkg's sum for what the package holds.
    local architecture program launcher transcript
    for deb in "${debs[@]}"; do
        architecture=$(dpkg-deb --field "$deb" Architecture)
        rm -rf "${scratch:?}/$architecture"
        dpkg-deb -x "$deb" "$scratch/$architecture"
        program=$scratch/$architecture/usr/bin/base2
        hardening-check --nocfprotection "$program"
        case $architecture in
            amd64) launcher=() ;;
            arm64) launcher=(qemu-aarch64) ;;
            armhf) launcher=(qemu-arm) ;;
        esac
        for transcript in "${packaged_transcripts[@]}"; do
            "${launcher[@]}" "$program" < "tests/transcripts/$transcript.in" |
                cmp - "tests/transcripts/$transcript.out"
        done
        test "$(dpkg-deb --field "$deb" Installed-Size)" -eq "$(installed_size "$scratch/$architecture")"
        echo "the $architecture program answered its transcripts exactly"
    done

    step "Release: the .zip holds base2.exe of version $version and text with Windows line ends"
    rm -rf "$scratch/zip"
    unzip -q "$zip" -d "$scratch/zip"
    diff <(cd "$scratch/zip" && find . -type f | sort) \
        <(printf './%s\n' HOW-TO-RUN.txt LICENSE.txt THIRD-PARTY-NOTICES.txt base2.exe)
    local text lines windows_lines
    for text in "$scratch"/zip/*.txt; do
        lines=$(tr -cd '\n' < "$text" | wc -c)
        windows_lines=$(grep -c $'\r$' "$text")
        if [ "$lines" -eq 0 ] || [ "$lines" -ne "$windows_lines" ]; then
            echo "$(basename "$text"): $windows_lines of $lines lines end in CRLF" >&2
            exit 1
        fi
    done
    cmake -DWINDRES=x86_64-w64-mingw32-windres -DEXECUTABLE="$scratch/zip/base2.exe" \
        -DVERSION="$version" -P tests/packaging/check_version_resource.cmake
    cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DEXECUTABLE="$scratch/zip/base2.exe" \
        -P tests/packaging/check_imports.cmake
}

# Installed-Size as deb-substvars(5) has dpkg compute it: each file in KiB
# rounded up, 1 for every directory, the top one too.
installed_size() {
    find "$1" -printf '%y %s\n' |
        awk '{ kib += ($1 == "f" || $1 == "l") ? int(($2 + 1023) / 1024) : 1 } END { print kib }'
}

check_install() {
    ensure_release
    release_files
    step "Release: the amd64 .deb installs into a throwaway root, answers, and purges without a trace"
    # A root of its own, with an empty package database, so that a base2
    # this machine has is never replaced or removed; Depends are this
    # machine's, outside that root.
    local root=$scratch/root deb=${debs[0]}
    mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
    touch "$root/var/lib/dpkg/status"
    dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" \
        > "$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; exit 1; }
    local program=$root/usr/bin/base2
    "$program" < tests/transcripts/typical_session.in | cmp - tests/transcripts/typical_session.out
    echo "the installed $program answered tests/transcripts/typical_session.in exactly"
    test "$(man --manpath="$root/usr/share/man" -w base2)" = "$root/usr/share/man/man1/base2.1.gz"
    dpkg --root="$root" -L base2 | grep -v -x '/\.' > "$scratch/installed"
    dpkg --root="$root" --force-script-chrootless -P base2 > /dev/null
    local left
    left=$(cd "$root" && find . -path ./var/lib/dpkg -prune -o -path ./var/lib -o -path ./var \
        -o -path . -o -print)
    if [ -n "$left" ]; then
        echo "left behind after purge: $left" >&2
        exit 1
    fi
    echo "purged: none of the $(wc -l < "$scratch/installed") paths of the package is left"
}
