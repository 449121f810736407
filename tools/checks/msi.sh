# Check of tools/verify: the .msi as a Windows user meets it, under Wine in a
# prefix of its own: a silent install, base2 found on PATH by a new Command
# Prompt in another folder, the Start-menu entry and the entry in Programs
# and Features; a repair; an upgrade over an older version; the refusal to
# go back to an older one; and an uninstall that leaves nothing behind.

# No offer to install Mono or Gecko, and no menu entries made on this
# machine for the Start-menu entries made in the prefix.
in_wine() {
    env WINEPREFIX="$wine_prefix" WINEDEBUG=-all \
        WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d' "$@"
}

# A fresh prefix, `wine_prefix`. Now and then Wine fails to make one ("could
# not load kernel32.dll"), before anything of base2 runs: a second try.
make_wine_prefix() {
    wine_prefix=$scratch/wine
    local try
    for try in 1 2; do
        if in_wine wineboot --init > "$scratch/wineboot.log" 2>&1 && in_wine wineserver --wait; then
            return
        fi
        echo "Wine could not make its prefix (try $try):" >&2
        cat "$scratch/wineboot.log" >&2
        in_wine wineserver --kill 2> /dev/null || true
        rm -rf "$wine_prefix"
    done
    exit 1
}

# A GUID as Windows Installer keeps it in the registry: each of its first
# three groups reversed, and the two digits of each following byte swapped.
packed_guid() {
    python3 -c 'import sys
g = sys.argv[1].strip("{}").replace("-", "")
print(g[7::-1] + g[11:7:-1] + g[15:11:-1] + "".join(g[i + 1] + g[i] for i in range(16, 32, 2)))' "$1"
}

# reg query with these arguments. reg writes its errors on standard output,
# which the callers filter away: a failure shows them here. Once, under CI's
# load, the query after a refused install failed with nothing to say why; a
# second try, once the server has ended, tells such a hiccup of Wine's from
# a key that is really gone.
registry_query() {
    local answer
    if answer=$(in_wine wine reg query "$@"); then
        printf '%s\n' "$answer"
        return
    fi
    echo "reg query $* failed, trying once more: $answer" >&2
    in_wine wineserver --wait
    in_wine wine reg query "$@"
}

install_folder='C:\Program Files\base2\'

# The system PATH as Windows reads it: its entries, empty ones skipped
# (Wine's cmd would stop at one; Windows passes over it).
path_entries() {
    registry_query 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' \
        /v PATH | tr -d '\r' | sed -n 's/^ *PATH *REG_[A-Z_]* *//p' | tr ';' '\n' | grep -v '^$'
}

expect_path_entries() {
    local count=$1 when=$2 found
    found=$(path_entries | grep -c -x -F "$install_folder" || true)
    if [ "$found" -ne "$count" ]; then
        echo "$when: the system PATH holds $install_folder $found times, not $count" >&2
        path_entries >&2
        exit 1
    fi
}

# Runs base2 by name from a new Command Prompt in another folder, with the
# system PATH as Windows reads it, on a transcript; its answer must be exact.
# Once, under CI's load, cmd did not find base2 on a PATH that held its
# folder: a failure shows the script and its output, and a second try, once
# the server has ended, tells such a hiccup of Wine's from a PATH that fails.
expect_base2_on_path() {
    local transcript=$1 script=$wine_prefix/drive_c/users/run-base2.cmd try
    # The input goes into the prefix: cmd reads a script in its own code
    # page, which need not hold the characters of this checkout's path.
    cp "tests/transcripts/$transcript.in" "$wine_prefix/drive_c/users/input.txt"
    for try in 1 2; do
        printf '@echo off\r\nset "PATH=%s"\r\ncd /d C:\\users\r\nbase2 < input.txt\r\n' \
            "$(path_entries | paste -s -d ';')" > "$script"
        if in_wine wine cmd /c 'C:\users\run-base2.cmd' > "$scratch/path.out" 2> "$scratch/path.err" &&
            cmp "$scratch/path.out" <(sed -z 's/\n/\r\n/g' "tests/transcripts/$transcript.out"); then
            return
        fi
        echo "base2 from PATH did not answer $transcript exactly (try $try); the script:" >&2
        cat "$script" "$scratch/path.out" "$scratch/path.err" >&2
        in_wine wineserver --wait
    done
    exit 1
}

# Entries in Programs and Features named base2, by their versions.
installed_versions() {
    registry_query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s |
        tr -d '\r' | awk '/^HKEY/ { key = $0 } $1 == "DisplayName" && $3 == "base2" { named[key] = 1 }
            $1 == "DisplayVersion" { version[key] = $3 }
            END { for (key in named) print version[key] }'
}

# The value of the property NAME in the package MSI.
msi_property() {
    msiinfo export "$1" Property | tr -d '\r' | awk -v name="$2" '$1 == name { print $2 }'
}

start_menu_entries() {
    find "$wine_prefix/drive_c" -iname 'base2.lnk'
}

check_msi() {
    release_files
    step "Windows Installer package: built as an older version too, for the upgrade"
    # This commit's package as version 0.0.1, older than any release.
    local older=$releases/older
    rm -rf "$older"
    git clone --quiet . "$older"
    sed -i -E '1s/^base2 \([^)]*\) [^;]*;/base2 (0.0.1) UNRELEASED;/' "$older/packaging/changelog"
    tools/package windows "$older" > /dev/null
    local older_msi
    older_msi=$(find "$older/build-windows/packages" -name 'base2-0.0.1~dev*-windows-x86_64.msi')
    echo "built ${older_msi##*/}"

    make_wine_prefix
    local program="$wine_prefix/drive_c/Program Files/base2"
    step "Windows Installer package under Wine: install, PATH, Start menu, Programs and Features"
    in_wine wine msiexec /i "$older_msi" /qn
    test "$(installed_versions)" = 0.0.1
    in_wine wine msiexec /i "$msi" /qn
    test "$(installed_versions)" = "$numeric_version"
    # The same files as the .zip, byte for byte.
    unzip -q "$zip" -d "$scratch/zip"
    diff -r "$program" "$scratch/zip"
    registry_query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s |
        tr -d '\r' | grep -q -E '^ +Publisher +REG_SZ +base2 developers$'
    # Wine leaves EstimatedSize at 0; the package gives the size as ARPSIZE,
    # the files' size in KiB.
    test "$(msi_property "$msi" ARPSIZE)" -eq \
        "$(cmake "-DFILES=$(printf '%s;' "$scratch"/zip/* | sed 's/;$//')" -P cmake/sizes.cmake)"
    echo "the upgrade over 0.0.1 left one base2, $version, from base2 developers, in Programs and Features"
    expect_path_entries 1 "after the upgrade"
    expect_base2_on_path typical_session
    expect_base2_on_path powershell_utf16le
    echo "a new Command Prompt in C:\\users ran base2 from PATH, answering exactly"
    test "$(start_menu_entries | wc -l)" -eq 1
    msiinfo export "$msi" Shortcut | grep -q -F $'[SystemFolder]cmd.exe\t/k "[#base2.exe]"'
    echo "the Start menu holds base2, a Command Prompt that runs base2 and stays open"

    # A repair by the properties that msiexec /fa stands for: Wine's msiexec
    # fails /f with status 1.
    in_wine wine msiexec /i "$msi" REINSTALL=ALL REINSTALLMODE=amus /qn
    expect_path_entries 1 "after a repair"
    echo "a repair left one PATH entry"

    step "Windows Installer package under Wine: an older version does not replace a newer one"
    if in_wine wine msiexec /i "$older_msi" /qn; then
        echo "0.0.1 was installed over $version" >&2
        exit 1
    fi
    test "$(installed_versions)" = "$numeric_version"
    cmp "$program/base2.exe" "$scratch/zip/base2.exe"
    msiinfo export "$older_msi" LaunchCondition | grep -q -F $'NOT WIX_DOWNGRADE_DETECTED\tA newer version of base2 is already installed'
    echo "refused, with the message 'A newer version of base2 is already installed'"

    step "Windows Installer package under Wine: the uninstall leaves nothing behind"
    in_wine wine msiexec /x "$msi" /qn
    test ! -e "$program"
    test -z "$(start_menu_entries)"
    test -z "$(installed_versions)"
    expect_path_entries 0 "after the uninstall"
    # The registry is on disk once the server has ended.
    in_wine wineserver --wait
    local product_code upgrade_code
    product_code=$(msi_property "$msi" ProductCode)
    upgrade_code=$(msi_property "$msi" UpgradeCode)
    if grep -i -F -e "${product_code//[\{\}]/}" -e "$(packed_guid "$product_code")" \
        -e "${upgrade_code//[\{\}]/}" -e "$(packed_guid "$upgrade_code")" -e 'Program Files\\base2' \
        -e '"base2"' -e 'base2.exe' -e 'base2.lnk' "$wine_prefix"/{system,user}.reg; then
        echo "the registry still names base2 after the uninstall" >&2
        exit 1
    fi
    echo "no file, folder, PATH entry, Start-menu entry or registry key of base2 is left"
}

# The newest release before this version, as the changelog names it: the
# release itself for a commit after it (1.4.0 for 1.4.0+1.gHASH), whose .msi
# shares its numeric version.
previous_release() {
    released_versions | while read -r released; do
        if dpkg --compare-versions "$released" lt "$version"; then
            echo "$released"
            return
        fi
    done
}

# The .msi of the release before this one, made from its release commit by
# that commit's own presets, is upgraded by this one, as its users' will be.
check_msi_upgrade() {
    release_files
    local previous commit
    previous=$(previous_release)
    commit=$(release_commit "$previous")
    step "Windows Installer package: $previous's, from its release commit ${commit:0:12}"
    local old=$releases/previous-release
    rm -rf "$old"
    git clone --quiet . "$old"
    git -C "$old" checkout --quiet "$commit"
    tools/package windows "$old" > /dev/null
    local previous_msi=$old/build-windows/packages/base2-$previous-windows-x86_64.msi
    # A later commit's package, of the same numeric version as this one.
    local later=$releases/later-commit
    rm -rf "$later"
    git clone --quiet . "$later"
    commit_in "$later" --allow-empty -m "A later commit"
    tools/package windows "$later" > /dev/null
    local later_msi
    later_msi=$(find "$later/build-windows/packages" -name '*.msi')

    make_wine_prefix
    step "Windows Installer package under Wine: $version over $previous"
    in_wine wine msiexec /i "$previous_msi" /qn
    test "$(installed_versions)" = "$previous"
    in_wine wine msiexec /i "$msi" /qn
    test "$(installed_versions)" = "$numeric_version"
    expect_path_entries 1 "after the upgrade from $previous"
    expect_base2_on_path typical_session
    echo "one base2 in Programs and Features, $version, on PATH, answering exactly"
    in_wine wine msiexec /i "$later_msi" /qn
    test "$(installed_versions)" = "$numeric_version"
    expect_path_entries 1 "after ${later_msi##*/} over it"
    echo "${later_msi##*/}, of the same numeric version, replaced it"
    in_wine wine msiexec /x "$later_msi" /qn
    test -z "$(installed_versions)"
    test ! -e "$wine_prefix/drive_c/Program Files/base2"
    expect_path_entries 0 "after the uninstall"
    # The server writes the prefix until it ends; only then can it go.
    in_wine wineserver --wait
    echo "uninstalled"
}
