# Checks of tools/verify: the code itself, under sanitizers, fuzzing and
# static checks, and its speed.

check_sanitize() {
    step "Sanitizers and fuzzing"
    cmake --preset sanitize && cmake --build --preset sanitize && ctest --preset sanitize
}

# The units a build's compilation database holds.
units_of() {
    sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$1/compile_commands.json" | sort -u
}

check_static() {
    local sources units
    mapfile -t sources < <(git ls-files '*.cpp' '*.hpp')
    mapfile -t units < <(git ls-files '*.cpp')

    step "Format"
    clang-format --dry-run --Werror "${sources[@]}"

    # Each unit as a build compiles it: the sanitize build compiles every
    # unit but Windows' own, the fuzzer too, with clang; the Windows build
    # those of the program, its console among them. Both are configured in
    # folders of their own, apart from the checks that build them.
    local linux=$releases/static-sanitize windows=$releases/static-windows
    cmake --preset sanitize -B "$linux" > /dev/null
    cmake --preset windows-wine -B "$windows" > /dev/null
    local unchecked
    unchecked=$(LC_ALL=C comm -23 <(printf "$PWD/%s\n" "${units[@]}" | LC_ALL=C sort) \
        <({ units_of "$linux"; units_of "$windows"; } | LC_ALL=C sort -u))
    if [ -n "$unchecked" ]; then
        echo "no build compiles these, so nothing checks them: $unchecked" >&2
        exit 1
    fi

    step "clang-tidy"
    # Findings go to standard output; the count of warnings suppressed in
    # library headers, which clang-tidy prints on standard error, is dropped.
    units_of "$linux" | xargs -P "$(nproc)" -n 1 clang-tidy -p "$linux" --quiet \
        2> >(grep -v -E '^[0-9]+ warnings? generated\.$' >&2)

    step "clang-tidy, the Windows build"
    # Clang aimed at MinGW-w64's target, with its C++ library's headers; the
    # compiler's own intrinsics headers are clang's.
    local windows_headers=()
    while read -r folder; do
        windows_headers+=("--extra-arg=-isystem$folder")
    done < <(echo | x86_64-w64-mingw32-g++-posix -E -x c++ - -v 2>&1 |
        sed -n '/^#include <...> search starts here/,/^End of search list/s/^ \(.*\/c++.*\)$/\1/p')
    units_of "$windows" | xargs -P "$(nproc)" -n 1 clang-tidy -p "$windows" --quiet \
        --extra-arg=--target=x86_64-w64-mingw32 "${windows_headers[@]}" \
        2> >(grep -v -E '^[0-9]+ warnings? generated\.$' >&2)

    step "cppcheck"
    # GoogleTest hands the test tables' members over where cppcheck cannot see.
    cppcheck --std=c++17 --enable=warning,style,performance,portability --library=googletest \
        --suppress=missingIncludeSystem --suppress='unusedStructMember:tests/*' \
        --inline-suppr --error-exitcode=1 --quiet -I . "${units[@]}" converter/*.hpp
}

# PROGRAM is the verify preset's base2, built as the default preset builds
# it, which the budget applies to.
check_speed() {
    step "Speed: instructions per number within the budget"
    python3 bench/instructions.py "$1"
}
