# Feeds INPUT to COMMAND and checks that it exits 0 having written exactly
# the bytes of EXPECTED, each line feed in it written as LINE_END.
get_filename_component(actual_directory ${ACTUAL} DIRECTORY)
file(MAKE_DIRECTORY ${actual_directory})

execute_process(COMMAND ${COMMAND}
    INPUT_FILE ${INPUT}
    OUTPUT_FILE ${ACTUAL}
    RESULT_VARIABLE status
    TIMEOUT 30)

file(READ ${EXPECTED} expected)
if(LINE_END STREQUAL "CRLF")
    string(REPLACE "\n" "\r\n" expected "${expected}")
endif()
set(expected_file ${ACTUAL}.expected)
file(WRITE ${expected_file} "${expected}")

file(READ ${ACTUAL} actual_bytes HEX)
file(READ ${expected_file} expected_bytes HEX)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "exit status ${status}, expected 0")
endif()
if(NOT actual_bytes STREQUAL expected_bytes)
    message(FATAL_ERROR "output differs from ${EXPECTED}\n"
        "expected (hex): ${expected_bytes}\n"
        "actual   (hex): ${actual_bytes}\n"
        "compare: diff ${expected_file} ${ACTUAL}")
endif()
