# Installs BUILD_DIR into PREFIX, as `cmake --install` does for users, and
# checks what lands there: base2 in bin/ answers TRANSCRIPT exactly, its
# copyright file and changelog are in share/doc/base2/, and its compressed
# manual page in share/man/man1/ renders with no warning from groff or man.
# The component's install keeps its own manifest: BUILD_DIR's
# install_manifest.txt, the record of a user's own install, stays as it was.
set(user_manifest ${BUILD_DIR}/install_manifest.txt)
function(manifest_sum result)
    set(sum "none")
    if(EXISTS ${user_manifest})
        file(SHA256 ${user_manifest} sum)
    endif()
    set(${result} ${sum} PARENT_SCOPE)
endfunction()
manifest_sum(user_manifest_before)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --component base2
    OUTPUT_QUIET
    RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
manifest_sum(user_manifest_after)
if(NOT user_manifest_after STREQUAL user_manifest_before)
    message(FATAL_ERROR "the test's install changed ${user_manifest}")
endif()

set(program ${PREFIX}/bin/base2)
set(manual ${PREFIX}/share/man/man1/base2.1.gz)
set(documents ${PREFIX}/share/doc/base2)
foreach(installed IN ITEMS ${program} ${manual} ${documents}/copyright ${documents}/changelog.gz)
    if(NOT EXISTS ${installed})
        message(FATAL_ERROR "${installed} was not installed")
    endif()
endforeach()

execute_process(COMMAND ${program}
    INPUT_FILE ${TRANSCRIPT}.in
    OUTPUT_VARIABLE output
    RESULT_VARIABLE status)
file(READ ${TRANSCRIPT}.out expected)
if(NOT status STREQUAL "0" OR NOT output STREQUAL expected)
    message(FATAL_ERROR "the installed base2 did not answer ${TRANSCRIPT}.in as expected")
endif()

# groff reads the page unpacked; man reads the installed file itself.
set(unpacked ${PREFIX}/base2.1)
execute_process(COMMAND ${GZIP} -dc ${manual} OUTPUT_FILE ${unpacked} RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${manual} is not a gzip file")
endif()
foreach(renderer IN ITEMS "${GROFF};-man;-ww;-z;${unpacked}" "${MAN};--warnings;-l;${manual}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 ${renderer}
        OUTPUT_QUIET
        ERROR_VARIABLE warnings
        RESULT_VARIABLE status)
    if(NOT status STREQUAL "0" OR NOT warnings STREQUAL "")
        message(FATAL_ERROR "${renderer} (status ${status}):\n${warnings}")
    endif()
endforeach()
