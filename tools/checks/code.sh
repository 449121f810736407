# Steps of tools/verify: the code itself, under sanitizers, fuzzing and
# static checks, and its speed.

check_sanitize() {
    step "Sanitizers and fuzzing"
    cmake --preset sanitize && cmake --build --preset sanitize && ctest --preset sanitize
}

check_static() {
    local sources units
    mapfile -t sources < <(git ls-files '*.cpp' '*.hpp')
    mapfile -t units < <(git ls-files '*.cpp')

    step "Format"
    clang-format --dry-run --Werror "${sources[@]}"

    step "clang-tidy"
    # The sanitize build compiles every unit, the fuzzer too, with clang.
    # Findings go to standard output; the count of warnings suppressed in
    # library headers, which clang-tidy prints on standard error, is dropped.
    if [ ! -e build-sanitize/compile_commands.json ]; then
        cmake --preset sanitize > /dev/null
    fi
    printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 1 clang-tidy -p build-sanitize --quiet \
        2> >(grep -v -E '^[0-9]+ warnings? generated\.$' >&2)

    step "cppcheck"
    # GoogleTest hands the test tables' members over where cppcheck cannot see.
    cppcheck --std=c++17 --enable=warning,style,performance,portability --library=googletest \
        --suppress=missingIncludeSystem --suppress='unusedStructMember:tests/*' \
        --inline-suppr --error-exitcode=1 --quiet -I . "${units[@]}" converter/*.hpp
}

check_speed() {
    step "Speed: instructions per number within the budget"
    cmake --preset default && cmake --build --preset default
    python3 bench/instructions.py build/base2
}
