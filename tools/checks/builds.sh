# Steps of tools/verify: the builds for other platforms, run under their
# emulators, and the notices of what base2.exe links in.

check_windows() {
    step "Windows build, transcripts under Wine"
    cmake --preset windows-wine && cmake --build --preset windows-wine &&
        ctest --preset windows-wine
}

check_arm() {
    # armhf's ctest also feeds it the longest numbers a 32-bit string holds.
    step "ARM builds, transcripts under qemu-user"
    local architecture
    for architecture in arm64 armhf; do
        cmake --preset "$architecture-qemu" && cmake --build --preset "$architecture-qemu" &&
            ctest --preset "$architecture-qemu"
    done
}

check_notices() {
    step "Licence notices: each quoted text whole, as Debian's copyright files state it"
    python3 tests/packaging/check_notices.py
}
