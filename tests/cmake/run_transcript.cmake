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

# The bytes of HEX from byte FROM, COUNT of them at most, as text: each
# line feed ends a line, other bytes outside printable ASCII as \xNN.
function(shown_bytes hex from count result)
    string(LENGTH "${hex}" length)
    math(EXPR last "(${from} + ${count}) * 2")
    if(last GREATER length)
        set(last ${length})
    endif()
    set(text "")
    math(EXPR at "${from} * 2")
    while(at LESS last)
        string(SUBSTRING "${hex}" ${at} 2 pair)
        math(EXPR code "0x${pair}")
        if(code EQUAL 10)
            string(APPEND text "\\n\n")
        elseif(code GREATER_EQUAL 32 AND code LESS 127 AND NOT code EQUAL 92)
            string(ASCII ${code} character)
            string(APPEND text "${character}")
        else()
            string(APPEND text "\\x${pair}")
        endif()
        math(EXPR at "${at} + 2")
    endwhile()
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

if(NOT status STREQUAL "0")
    shown_bytes("${actual_bytes}" 0 400 shown_output)
    message(NOTICE "standard output, its first 400 bytes:\n${shown_output}\n"
        "standard error:\n${errors}")
    message(FATAL_ERROR "exit status ${status}, expected 0")
endif()
if(NOT actual_bytes STREQUAL expected_bytes)
    # The first byte that differs, by halving the run of equal bytes.
    string(LENGTH "${actual_bytes}" actual_length)
    string(LENGTH "${expected_bytes}" expected_length)
    set(low 0)
    set(high ${actual_length})
    if(expected_length LESS high)
        set(high ${expected_length})
    endif()
    math(EXPR high "${high} / 2")
    while(low LESS high)
        math(EXPR middle "(${low} + ${high} + 1) / 2")
        math(EXPR hex_length "${middle} * 2")
        string(SUBSTRING "${actual_bytes}" 0 ${hex_length} actual_start)
        string(SUBSTRING "${expected_bytes}" 0 ${hex_length} expected_start)
        if(actual_start STREQUAL expected_start)
            set(low ${middle})
        else()
            math(EXPR high "${middle} - 1")
        endif()
    endwhile()
    set(context 120)
    math(EXPR from "${low} - ${context}")
    if(from LESS 0)
        set(from 0)
    endif()
    math(EXPR count "${low} - ${from} + ${context}")
    shown_bytes("${expected_bytes}" ${from} ${count} expected_around)
    shown_bytes("${actual_bytes}" ${from} ${count} actual_around)
    math(EXPR actual_size "${actual_length} / 2")
    math(EXPR expected_size "${expected_length} / 2")
    # Shown as they are: CMake's error messages fold and space their lines.
    message(NOTICE "output differs from ${EXPECTED} at byte ${low} "
        "(${actual_size} bytes written, ${expected_size} expected)\n"
        "--- expected, from byte ${from}:\n${expected_around}\n"
        "--- actual, from byte ${from}:\n${actual_around}\n---\n"
        "Where a text of the dialogue changed, tools/refresh-expected writes the "
        "expected outputs anew from the program (doc/development.md).\n"
        "compare: diff ${expected_file} ${ACTUAL}")
    message(FATAL_ERROR "output differs from ${EXPECTED}")
endif()
