# Feeds INPUT to COMMAND and checks that it exits 0 having written exactly
# the bytes of EXPECTED, each line feed in it written as LINE_END.
# With RETRY_UNSTARTED, a failed run in which base2 never started is tried
# once more: the launcher failed there, not base2.
get_filename_component(actual_directory ${ACTUAL} DIRECTORY)
file(MAKE_DIRECTORY ${actual_directory})
set(errors_file ${ACTUAL}.stderr)

macro(run_command)
    execute_process(COMMAND ${COMMAND}
        INPUT_FILE ${INPUT}
        OUTPUT_FILE ${ACTUAL}
        ERROR_FILE ${errors_file}
        RESULT_VARIABLE status
        TIMEOUT 30)
    file(READ ${errors_file} errors)
    file(SIZE ${ACTUAL} written)
endmacro()

run_command()
# base2 writes its prompt before anything else and names itself in every
# complaint, so a failure with neither came before base2 ran.
if(RETRY_UNSTARTED AND NOT status STREQUAL "0" AND written EQUAL 0
        AND NOT errors MATCHES "base2: ")
    message(STATUS "base2 never started (status ${status}), so once more; "
        "standard error said:\n${errors}")
    run_command()
endif()

file(READ ${EXPECTED} expected)
if(LINE_END STREQUAL "CRLF")
    string(REPLACE "\n" "\r\n" expected "${expected}")
endif()
set(expected_file ${ACTUAL}.expected)
file(WRITE ${expected_file} "${expected}")

file(READ ${ACTUAL} actual_bytes HEX)
file(READ ${expected_file} expected_bytes HEX)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "exit status ${status}, expected 0\n"
        "standard output (hex): ${actual_bytes}\n"
        "standard error:\n${errors}")
endif()
if(NOT actual_bytes STREQUAL expected_bytes)
    message(FATAL_ERROR "output differs from ${EXPECTED}\n"
        "expected (hex): ${expected_bytes}\n"
        "actual   (hex): ${actual_bytes}\n"
        "compare: diff ${expected_file} ${ACTUAL}")
endif()
