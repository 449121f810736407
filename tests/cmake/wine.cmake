# Tests of the Windows build: its transcripts under Wine, the DLLs it needs
# and its version resource. One persistent wineserver, warmed by a first
# run, serves every transcript; a cold start costs seconds.
find_program(WINESERVER NAMES wineserver wineserver64 HINTS /usr/lib/wine REQUIRED)

set(wine_prefix ${CMAKE_CURRENT_BINARY_DIR}/wineprefix)
set(wine_environment
    WINEPREFIX=${wine_prefix}
    # Wine's own errors only; they reach a test's output when it fails.
    WINEDEBUG=-all,err+all
    # No offer to install Mono or Gecko into the fresh prefix.
    WINEDLLOVERRIDES=mscoree,mshtml=)
set(wine ${CMAKE_COMMAND} -E env ${wine_environment})

add_test(NAME wine.start
    COMMAND ${CMAKE_COMMAND}
        -DPREFIX=${wine_prefix}
        "-DWINESERVER=${wine};${WINESERVER}"
        "-DPROGRAM=${wine};${CMAKE_CROSSCOMPILING_EMULATOR};$<TARGET_FILE:base2>"
        -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/start_wine.cmake)
add_test(NAME wine.stop COMMAND ${wine} ${WINESERVER} -k)
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)

set(under_wine
    LAUNCHER ${wine} ${CMAKE_CROSSCOMPILING_EMULATOR}
    LINE_END CRLF
    FIXTURE wine
    # Now and then Wine cannot map a new process's memory and exits 1 before
    # base2 starts ("failed to map the shared user data": one run in 3,000
    # here; CI saw the same status 1 once).
    RETRY_UNSTARTED)
add_transcript_tests(transcript ${under_wine})
# Windows alone ends the input at a Ctrl-Z character.
add_transcript_tests(transcript.windows DIRECTORY transcripts/windows ${under_wine})

# What is typed at the console, read as the characters they are; the
# console with its line input off, by a launcher of the test's own.
add_executable(line_input_off programs/line_input_off.cpp)
target_link_libraries(line_input_off PRIVATE base2_warnings)
target_link_options(line_input_off PRIVATE -static)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME windows.console
    COMMAND ${wine} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/programs/windows_console.py
        ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:base2> -v)
set_tests_properties(windows.console PROPERTIES FIXTURES_REQUIRED wine
    ENVIRONMENT BASE2_LINE_INPUT_OFF=$<TARGET_FILE:line_input_off>)

add_test(NAME windows.runs_alone
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DEXECUTABLE=$<TARGET_FILE:base2>
        -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check_imports.cmake)
add_test(NAME windows.version_resource
    COMMAND ${CMAKE_COMMAND} -DWINDRES=${CMAKE_RC_COMPILER} -DEXECUTABLE=$<TARGET_FILE:base2>
        -DVERSION=${BASE2_VERSION}
        -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check_version_resource.cmake)
add_test(NAME windows.notices_name_every_linked_library
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check_notices.py
        --linked ${PROJECT_BINARY_DIR}/base2.map)
