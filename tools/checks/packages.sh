# Checks of tools/verify: what a release holds, and the .deb installed and
# purged again.

release_files() {
    debs=()
    local architecture
    for architecture in amd64 arm64 armhf; do
        debs+=("$dist/base2_${version}_$architecture.deb")
    done
    zip=$dist/base2-$version-windows-x86_64.zip
    msi=$dist/base2-$version-windows-x86_64.msi
    web_zip=$dist/base2-$version-web.zip
    linux_archives=()
    local machine
    for machine in "${linux_machines[@]}"; do
        linux_archives+=("$dist/base2-$version-linux-$machine.tar.gz")
    done
}

check_dist() {
    release_files
    step "Release: dist/ holds the packages, the source archive, BUILDINFO and their checksums"
    local listed=(SHA256SUMS BUILDINFO "${debs[@]##*/}" "${zip##*/}" "${msi##*/}" "${web_zip##*/}"
        "${linux_archives[@]##*/}" "base2-$version.tar.gz" SHA256SUMS.asc "base2-$version.tar.gz.asc")
    diff <(ls "$dist") <(printf '%s\n' "${listed[@]}" | LC_ALL=C sort)
    (cd "$dist" && sha256sum --check --strict SHA256SUMS)
    grep -q -x "Debian: $(cat /etc/debian_version)" "$dist/BUILDINFO"
    diff <(tail -n +2 "$dist/BUILDINFO") <(tools/buildinfo | tail -n +2)
}

# The oldest systems the README promises, with their versions of each
# library a .deb may depend on (Raspberry Pi OS bookworm's are Debian 12's
# with a suffix, which only sorts later).
oldest_systems=(
    "Debian 12 and Raspberry Pi OS bookworm|libc6 2.36-9|libgcc-s1 12.2.0-14|libstdc++6 12.2.0-14"
    "Ubuntu 22.04|libc6 2.35-0ubuntu3|libgcc-s1 12-20220319-1ubuntu1|libstdc++6 12-20220319-1ubuntu1"
)

# Names each library of the Depends field DEPENDS that one of the oldest
# systems cannot give, and fails if there is one.
depends_exclude_none() {
    local depends=$1 system entry name version library wanted excluded=0
    for system in "${oldest_systems[@]}"; do
        IFS='|' read -r -a entry <<< "$system"
        while read -r library wanted; do
            version=
            for name in "${entry[@]:1}"; do
                if [ "${name% *}" = "$library" ]; then
                    version=${name#* }
                fi
            done
            if [ -z "$version" ]; then
                echo "Depends names $library, which the check does not know for ${entry[0]}" >&2
                excluded=1
            elif [ -n "$wanted" ] && ! dpkg --compare-versions "$version" ge "$wanted"; then
                echo "Depends wants $library (>= $wanted); ${entry[0]} has $version" >&2
                excluded=1
            fi
        done < <(tr ',' '\n' <<< "$depends" | sed -E 's/^ *([^ ]+)( \(>= ([^)]+)\))?.*$/\1 \3/')
    done
    return "$excluded"
}

# One .deb: lintian has nothing to say; its program is hardened as Debian's
# own are and answers transcripts (a foreign one under qemu-user with
# Debian's own libraries of its architecture, which its Depends name);
# Installed-Size is dpkg's count; Depends hold on the oldest systems named.
check_deb() {
    local architecture=$1 deb=$dist/base2_${version}_$1.deb
    step "Release: base2_${version}_$architecture.deb"
    # As root lintian warns of it; that line is not about the package.
    lintian --tag-display-limit 0 -EvIL +pedantic "$deb" > "$scratch/lintian" 2>&1 || true
    if grep -v -x 'running with root privileges is not recommended!' "$scratch/lintian"; then
        exit 1
    fi
    echo "lintian: no tags"

    local unpacked=$scratch/unpacked
    dpkg-deb -x "$deb" "$unpacked"
    local program=$unpacked/usr/bin/base2 launcher=() transcript
    hardening-check --nocfprotection "$program"
    if [ "$architecture" != "$(dpkg --print-architecture)" ]; then
        launcher=("qemu-$(dpkg-architecture -a "$architecture" -q DEB_HOST_GNU_CPU 2> /dev/null)")
    fi
    for transcript in "${packaged_transcripts[@]}"; do
        expect_transcript "$transcript" LF "${launcher[@]}" "$program"
    done
    echo "the program answered its transcripts exactly"
    test "$(dpkg-deb --field "$deb" Installed-Size)" -eq "$(cmake -DINSTALLED="$unpacked" -P cmake/sizes.cmake)"
    local depends
    depends=$(dpkg-deb --field "$deb" Depends)
    depends_exclude_none "$depends"
    echo "its Depends, $depends, hold on every system the README names"
    # The check fails where a build would exclude a system, as one on
    # Debian 13 would.
    if depends_exclude_none "libc6 (>= 2.34), libstdc++6 (>= 13.1)" 2> "$scratch/excluded"; then
        echo "libstdc++6 (>= 13.1) passed for Debian 12" >&2
        exit 1
    fi
    grep -q -F "Depends wants libstdc++6 (>= 13.1); Debian 12" "$scratch/excluded"
    if [ "$architecture" = armhf ]; then
        check_armhf_refusal "$deb"
    fi
}

# The armhf package refuses a processor older than ARMv7 before anything is
# installed: its preinst, run with what `uname -m` says on each board.
check_armhf_refusal() {
    local deb=$1 machine expected
    step "Release: the armhf package refuses a processor older than ARMv7"
    dpkg-deb --control "$deb" "$scratch/armhf-control"
    mkdir -p "$scratch/machine"
    for machine in armv6l:refused armv5tel:refused armv7l:installs aarch64:installs armv8l:installs; do
        expected=${machine#*:}
        machine=${machine%:*}
        printf '#!/bin/sh\necho %s\n' "$machine" > "$scratch/machine/uname"
        chmod +x "$scratch/machine/uname"
        if PATH="$scratch/machine:$PATH" "$scratch/armhf-control/preinst" install \
            2> "$scratch/preinst.err"; then
            test "$expected" = installs
            test ! -s "$scratch/preinst.err"
        else
            test "$expected" = refused
            grep -q -F "base2: this processor ($machine) is older than ARMv7" "$scratch/preinst.err"
        fi
        echo "$machine: $expected"
    done
}

# The Linux archives' machines, as `uname -m` names them (armv7l for armv7).
linux_machines=(x86_64 aarch64 armv7)

# Where a user meets the program of the Linux archive for MACHINE: the
# x86_64 one in a root that holds nothing but it, the ARM ones under
# qemu-user with no sysroot; an empty environment for each. Sets
# `launcher` and `program` (the path the launcher takes), in ROOT.
linux_launcher() {
    local machine=$1 root=$2
    case $machine in
        x86_64) launcher=(env -i /usr/sbin/chroot "$root"); program=/base2 ;;
        aarch64) launcher=(env -i qemu-aarch64); program=$root/base2 ;;
        armv7) launcher=(env -i qemu-arm); program=$root/base2 ;;
    esac
}

# Unpacks the Linux archive for MACHINE and puts its program alone into a
# root of its own, ROOT; `unpacked` names the archive's folder.
unpack_linux_archive() {
    local machine=$1 root=$2
    release_files
    local folder=base2-$version-linux-$machine
    mkdir -p "$scratch/linux" "$root"
    tar -xzf "$dist/$folder.tar.gz" -C "$scratch/linux"
    unpacked=$scratch/linux/$folder
    cp "$unpacked/base2" "$root/"
}

# The Linux archive for MACHINE: one folder of its name with the program,
# its manual page, how to put it on PATH, the licence and the notices of
# what is linked in; a program that needs no interpreter and no library,
# position-independent where the toolchain can make it so, with RELRO,
# stripped but for its build ID, that answers every transcript where users
# meet it. Its flags are the .debs' (verify.flags).
check_linux_archive() {
    local machine=$1 root=$scratch/root
    step "Release: base2-$version-linux-$machine.tar.gz"
    unpack_linux_archive "$machine" "$root"
    local archive=$dist/base2-$version-linux-$machine.tar.gz folder=${unpacked##*/} name
    diff <(tar -tzf "$archive") <(printf "$folder/%s\n" "" INSTALL.txt LICENSE THIRD-PARTY-NOTICES.txt \
        base2 base2.1)
    standard_modes "$archive"
    tar -tvzf "$archive" | awk '$2 != "0/0" { print; bad = 1 } END { exit bad }'

    local program=$unpacked/base2 segments dynamic notes
    segments=$(readelf -lW "$program")
    dynamic=$(readelf -dW "$program")
    notes=$(readelf -nW "$program")
    if grep -q INTERP <<< "$segments" || grep -q NEEDED <<< "$dynamic"; then
        echo "$program needs a program interpreter or a shared library" >&2
        exit 1
    fi
    grep -q GNU_RELRO <<< "$segments"
    # The C library's oldest kernel, which the README names.
    local kernel=3.2.0
    [ "$machine" != aarch64 ] || kernel=3.7.0
    grep -q -F "OS: Linux, ABI: $kernel" <<< "$notes"
    grep -q "Build ID" <<< "$notes"
    if readelf -SW "$program" | grep -q -F .symtab; then
        echo "$program is not stripped" >&2
        exit 1
    fi
    # Debian's armhf C library has no start for a static PIE.
    local hardening="RELRO"
    if [ "$machine" != armv7 ]; then
        readelf -hW "$program" | grep -q -E 'Type: +DYN'
        grep -q -E 'FLAGS_1.*NOW.*PIE' <<< "$dynamic"
        hardening+=", PIE and BIND_NOW"
    fi
    echo "static, with $hardening, stripped, with its build ID"

    linux_launcher "$machine" "$root"
    local transcript
    for transcript in tests/transcripts/*.in tests/transcripts/linux/*.in; do
        name=${transcript#tests/transcripts/}
        expect_transcript "${name%.in}" LF "${launcher[@]}" "$program"
    done
    echo "${launcher[*]} $program answered every transcript exactly"
    if [ "$machine" = armv7 ]; then
        # On ARMv6 it stops at its first instruction, as the README says.
        local status=0
        env -i qemu-arm -cpu arm1176 "$program" < /dev/null > /dev/null 2>&1 || status=$?
        test "$status" -eq 132
        echo "on ARMv6 (qemu-arm -cpu arm1176): Illegal instruction, status $status"
    fi
    manual_page_reads "$unpacked/base2.1"
    python3 tests/packaging/check_notices.py --linked-only "$releases/release/build-linux-$machine/base2.map" \
        "$unpacked/THIRD-PARTY-NOTICES.txt"
}

# One of the numbers as long as a 32-bit string holds, CASE, fed to the
# armv7 program under qemu-user with no sysroot.
check_linux_long_number() {
    local case=$1 root=$scratch/root
    unpack_linux_archive armv7 "$root"
    linux_launcher armv7 "$root"
    python3 tests/programs/long_numbers.py "$case" "${launcher[@]}" "$program"
}

check_zip() {
    release_files
    step "Release: the .zip holds base2.exe of version $version and text with Windows line ends"
    unzip -q "$zip" -d "$scratch/zip"
    # base2.exe and the texts that the .msi installs too: both are made from
    # cmake/packaging.cmake's one list of them.
    diff <(cd "$scratch/zip" && find . -type f -printf '%P\n' | sort) \
        <(msiinfo export "$msi" File |
            tail -n +4 | cut -f 3 | sort)
    test -f "$scratch/zip/base2.exe"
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

# The web page's .zip: the page and what it needs, and the same base2.js,
# run by node, answers transcripts byte for byte.
check_web_zip() {
    release_files
    step "Release: the web page's .zip holds the page, its terms, and a base2.js that answers exactly"
    unzip -q "$web_zip" -d "$scratch/web"
    diff <(cd "$scratch/web" && find . -type f -printf '%P\n' | LC_ALL=C sort) \
        <(printf '%s\n' LICENSE.txt THIRD-PARTY-NOTICES.txt addon-fit.js base2.js icon-192.png \
            icon-512.png index.html line_discipline.js manifest.webmanifest page.css page.js \
            robots.txt service_worker.js xterm.css xterm.js)
    local transcript
    for transcript in "${packaged_transcripts[@]}"; do
        expect_transcript "$transcript" LF node "$scratch/web/base2.js"
    done
    echo "$(du -b "$web_zip" | cut -f 1) bytes; base2.js answered ${packaged_transcripts[*]} exactly"
}

check_install() {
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
