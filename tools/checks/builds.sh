# Checks of tools/verify: the builds for other platforms, run under their
# emulators (node and a browser for the web's), and the notices of what
# base2.exe links in.

check_windows() {
    step "Windows build, transcripts and the console under Wine"
    cmake --preset windows-wine && cmake --build --preset windows-wine &&
        ctest --preset windows-wine
}

# armhf's tests also feed it the longest numbers a 32-bit string holds.
check_arm() {
    local architecture=$1
    step "$architecture build, transcripts under qemu-user"
    cmake --preset "$architecture-qemu" && cmake --build --preset "$architecture-qemu" &&
        ctest --preset "$architecture-qemu"
}

check_web() {
    step "Web build: transcripts under node, the page in headless Chromium"
    cmake --preset web && cmake --build --preset web && ctest --preset web
}

check_notices() {
    step "Licence notices: each quoted text whole, as Debian's copyright files state it"
    python3 tests/packaging/check_notices.py
}
