# Checks of tools/verify: the code itself, under sanitizers, fuzzing and
# static checks, and its speed.

check_sanitize() {
    step "Sanitizers and fuzzing"
    cmake --preset sanitize && cmake --build --preset sanitize && ctest --preset sanitize
}

# The units a build's compilation database holds, one whole path a line.
units_of() {
    python3 -c 'import json, sys
print("\n".join(sorted({entry["file"] for entry in json.load(open(sys.argv[1]))})))' \
        "$1/compile_commands.json"
}

# The tracked files that match the PATTERNs, one whole path a line: git
# quotes a name with other than plain ASCII unless it is asked for NULs.
tracked() {
    local path
    git ls-files -z -- "$@" | while IFS= read -r -d '' path; do
        printf '%s\n' "$path"
    done
}

# Each path read, as a path from this folder, whatever characters it holds.
in_this_folder() {
    local path
    while IFS= read -r path; do
        printf '%s\n' "$PWD/$path"
    done
}

# Each unit as a build compiles it: the sanitize build compiles every unit
# but the platforms' own, the fuzzer too, with clang; the Windows build
# those of the program, its console among them; the web build the
# program's with the browser's streams. Each is configured in a folder of
# its own, apart from the checks that build them.
configure_for_tidy() {
    local build=$1 folder=$2 preset=sanitize
    case $build in
        windows) preset=windows-wine ;;
        web) preset=web ;;
    esac
    cmake --preset "$preset" -B "$folder" > /dev/null
}

check_format() {
    step "Format"
    local sources
    mapfile -t sources < <(tracked '*.cpp' '*.hpp')
    clang-format --dry-run --Werror "${sources[@]}"
}

check_units_checked() {
    step "Every unit is compiled by a build that clang-tidy checks"
    local build compiled=()
    for build in linux windows web; do
        configure_for_tidy "$build" "$releases/units-$build"
        compiled+=("$releases/units-$build")
    done
    local unchecked
    unchecked=$(LC_ALL=C comm -23 <(tracked '*.cpp' | in_this_folder | LC_ALL=C sort) \
        <(for build in "${compiled[@]}"; do units_of "$build"; done | LC_ALL=C sort -u))
    if [ -n "$unchecked" ]; then
        echo "no build compiles these, so nothing checks them: $unchecked" >&2
        exit 1
    fi
}

# Findings go to standard output; the count of warnings suppressed in
# library headers, which clang-tidy prints on standard error, is dropped.
check_tidy() {
    local build=$1 folder=$releases/static-$1
    local extra=()
    if [ "$build" = windows ]; then
        step "clang-tidy, the Windows build"
        # Clang aimed at MinGW-w64's target, with its C++ library's headers;
        # the compiler's own intrinsics headers are clang's.
        extra=(--extra-arg=--target=x86_64-w64-mingw32)
        while read -r header_folder; do
            extra+=("--extra-arg=-isystem$header_folder")
        done < <(echo | x86_64-w64-mingw32-g++-posix -E -x c++ - -v 2>&1 |
            sed -n '/^#include <...> search starts here/,/^End of search list/s/^ \(.*\/c++.*\)$/\1/p')
    elif [ "$build" = web ]; then
        step "clang-tidy, the web build"
        # Clang aimed at Emscripten's target, with what em++ gives it besides.
        extra=(--extra-arg=--target=wasm32-unknown-emscripten
            --extra-arg=--sysroot=/usr/share/emscripten/cache/sysroot
            --extra-arg=-D__EMSCRIPTEN__ --extra-arg=-DEMSCRIPTEN --extra-arg=-D_LIBCPP_ABI_VERSION=2
            --extra-arg=-Xclang --extra-arg=-iwithsysroot/include/compat)
    else
        step "clang-tidy"
    fi
    configure_for_tidy "$build" "$folder"
    units_of "$folder" | xargs -d '\n' -P "$(nproc)" -n 1 clang-tidy -p "$folder" --quiet "${extra[@]}" \
        2> >(grep -v -E '^[0-9]+ warnings? generated\.$' >&2 || true)
}

check_cppcheck() {
    step "cppcheck"
    local units headers
    mapfile -t units < <(tracked '*.cpp')
    mapfile -t headers < <(tracked 'converter/*.hpp' 'platform/*.hpp')
    # GoogleTest hands the test tables' members over where cppcheck cannot see.
    cppcheck --std=c++17 --enable=warning,style,performance,portability --library=googletest \
        --suppress=missingIncludeSystem --suppress='unusedStructMember:tests/*' \
        --inline-suppr --error-exitcode=1 --quiet -I . "${units[@]}" "${headers[@]}"
}

# PROGRAM is the verify preset's base2, built as the default preset builds
# it, which the budget applies to.
check_speed() {
    step "Speed: instructions per number within the budget"
    python3 bench/instructions.py "$1"
}
