# Reads the version resource back from EXECUTABLE with windres and checks
# that it names the program and VERSION, as Windows shows them under
# Properties > Details.
execute_process(COMMAND ${WINDRES} -i ${EXECUTABLE} -O rc
    OUTPUT_VARIABLE resource
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${WINDRES} could not read ${EXECUTABLE}: ${errors}")
endif()

# Windows' numeric version has no room for what follows the release in a
# development version (~dev, +N.gHASH).
string(REGEX REPLACE "[~+].*" "" numeric_version ${VERSION})
string(REPLACE "." ", " numeric_version ${numeric_version})
set(expected
    "FILEVERSION ${numeric_version}, 0\n"
    "PRODUCTVERSION ${numeric_version}, 0\n"
    "VALUE \"FileVersion\", \"${VERSION}\"\n"
    "VALUE \"ProductVersion\", \"${VERSION}\"\n"
    "VALUE \"ProductName\", \"base2\"\n"
    "VALUE \"OriginalFilename\", \"base2.exe\"\n"
    "VALUE \"LegalCopyright\", \"Copyright 2026 base2 developers")
foreach(text IN LISTS expected)
    string(FIND "${resource}" "${text}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "the version resource of ${EXECUTABLE} lacks ${text}\n${resource}")
    endif()
endforeach()
if(NOT resource MATCHES "VALUE \"FileDescription\", \"[^\"]+\"")
    message(FATAL_ERROR "the version resource of ${EXECUTABLE} has no FileDescription")
endif()
message(STATUS "${EXECUTABLE}: version ${VERSION}")
