# Checks that EXECUTABLE imports only DLLs that every Windows has, so that
# the one file runs alone, and that its header names the oldest Windows it
# runs on: Vista (6.0), which the runtime's GetTickCount64 needs.
execute_process(COMMAND ${OBJDUMP} -p ${EXECUTABLE}
    OUTPUT_VARIABLE headers
    RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${OBJDUMP} failed on ${EXECUTABLE}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${import}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll MATCHES "^(kernel32|msvcrt|user32|advapi32|ntdll)\\.dll$")
        message(FATAL_ERROR "${EXECUTABLE} needs ${dll}, which Windows does not ship")
    endif()
endforeach()
foreach(field IN ITEMS OSystem Subsystem)
    if(NOT headers MATCHES "Major${field}Version\t6\nMinor${field}Version\t0\n")
        message(FATAL_ERROR "${EXECUTABLE}'s header does not name Windows Vista (6.0) in "
            "its ${field} version:\n${headers}")
    endif()
endforeach()
message(STATUS "imports: ${imports}; Windows 6.0 or later")
