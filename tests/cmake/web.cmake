# Tests of the web build: base2.js under node on every transcript, as the
# Linux build is run (it reads a Ctrl-Z character as any other), and the
# page in headless Chromium (tests/web/page_test.js), with the browser
# driver of the page's npm folder.
add_transcript_tests(transcript LAUNCHER ${CMAKE_CROSSCOMPILING_EMULATOR})
add_transcript_tests(transcript.linux DIRECTORY transcripts/linux
    LAUNCHER ${CMAKE_CROSSCOMPILING_EMULATOR})

# Node's runner as honest and as frugal as the Linux build: each failure of
# its streams with the system's reason, one write() for each flush.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME stream_failures
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/programs/stream_failures.py --node
        ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:base2> -- -v)
add_test(NAME syscalls
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/programs/syscalls.py
        ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:base2> -- -v)
set_tests_properties(syscalls PROPERTIES SKIP_RETURN_CODE 77)

find_program(CHROMIUM NAMES chromium-headless-shell chromium REQUIRED)
add_test(NAME web.page
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${CMAKE_CURRENT_SOURCE_DIR}/web/page_test.js
        ${PROJECT_BINARY_DIR} ${CHROMIUM} ${CMAKE_CURRENT_BINARY_DIR}/web-artefacts)
set_tests_properties(web.page PROPERTIES
    ENVIRONMENT NODE_PATH=${PROJECT_BINARY_DIR}/npm/node_modules
    ATTACHED_FILES_ON_FAIL
        "${CMAKE_CURRENT_BINARY_DIR}/web-artefacts/page.png;${CMAKE_CURRENT_BINARY_DIR}/web-artefacts/phone.png")
