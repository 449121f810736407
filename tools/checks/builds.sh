# Steps of tools/verify: the builds for other platforms, run under their
# emulators, and the notices of what base2.exe links in.

check_windows() {
    step "Windows build, transcripts under Wine"
    cmake --preset windows-wine && cmake --build --preset windows-wine &&
        ctest --preset windows-wine
}

check_arm() {
    step "ARM builds, transcripts under qemu-user"
    local architecture
    for architecture in arm64 armhf; do
        cmake --preset "$architecture-qemu" && cmake --build --preset "$architecture-qemu" &&
            ctest --preset "$architecture-qemu"
    done

    step "armhf: a number too long for a 32-bit string ends as out of memory does"
    # A 32-bit string holds 2^30 - 1 characters: 2^30 digits, or a minus sign
    # and 2^30 - 1 digits, cannot be held (about 90 s and 2 GB each here).
    local sign digits status
    for sign in "" "-"; do
        digits=$(((1 << 30) - ${#sign}))
        status=0
        { printf '%s' "$sign"; head -c "$digits" /dev/zero | tr '\0' 7; printf ' 5\n-1\n'; } |
            qemu-arm -L /usr/arm-linux-gnueabihf build-armhf-qemu/base2 \
                > "$scratch/long.out" 2> "$scratch/long.err" || status=$?
        test "$status" -eq 1
        cmp "$scratch/long.err" <(printf 'base2: out of memory\n')
        cmp "$scratch/long.out" <(printf '%s' "$prompt")
        echo "'$sign' and $digits digits: status 1, 'base2: out of memory', nothing after the prompt"
    done
}

check_notices() {
    step "Licence notices: each quoted text whole, as Debian's copyright files state it"
    python3 tests/packaging/check_notices.py
}
