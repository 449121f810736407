# A .zip of CPack's staged files (the Windows package's and the web page's),
# in sorted order. Then Debian's
# strip-nondeterminism takes out what tells of the builder: the entries'
# owner (UID and GID) and their local times, which it sets to
# SOURCE_DATE_EPOCH when that is set.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${CPACK_TEMPORARY_DIRECTORY}
    ${CPACK_TEMPORARY_DIRECTORY}/*)
list(SORT files)
set(package ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${package} --format=zip -- ${files}
    WORKING_DIRECTORY ${CPACK_TEMPORARY_DIRECTORY}
    RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "could not write ${package}")
endif()

find_program(STRIP_NONDETERMINISM strip-nondeterminism REQUIRED)
set(timestamp)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(timestamp --timestamp $ENV{SOURCE_DATE_EPOCH})
endif()
execute_process(COMMAND ${STRIP_NONDETERMINISM} --type zip ${timestamp} ${package}
    RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "strip-nondeterminism could not normalise ${package}")
endif()
list(APPEND CPACK_EXTERNAL_BUILT_PACKAGES ${package})
