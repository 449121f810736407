# Starts a wineserver that stays until `wineserver -k`, then runs PROGRAM
# once so that the prefix is made and the first real case starts warm.
# What stays running must not hold the test's output open, or CTest would
# wait for it: their output goes to files.
set(log ${CMAKE_CURRENT_BINARY_DIR}/wine-start.log)
file(MAKE_DIRECTORY ${PREFIX})
# A server left by an interrupted run would refuse a second one.
execute_process(COMMAND ${WINESERVER} -k
    INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND ${WINESERVER} -p
    INPUT_FILE /dev/null OUTPUT_FILE ${log} ERROR_FILE ${log}
    RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "wineserver -p failed: ${status}")
endif()
# Wine now and then fails to start a program (see wine.cmake): two tries.
foreach(try 1 2)
    execute_process(COMMAND ${PROGRAM}
        INPUT_FILE ${CMAKE_CURRENT_LIST_DIR}/../transcripts/quit_at_once.in
        OUTPUT_FILE ${log}.out
        ERROR_FILE ${log}
        RESULT_VARIABLE status)
    if(status STREQUAL "0")
        break()
    endif()
endforeach()
if(NOT status STREQUAL "0")
    file(READ ${log} errors)
    message(FATAL_ERROR "first run under Wine failed (${status}): ${errors}")
endif()
