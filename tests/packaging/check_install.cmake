# Installs BUILD_DIR as `cmake --install` does for users, into the scratch
# root ROOT (DESTDIR), where the build's own install folders land whether
# they are relative or absolute: BINDIR, MANDIR and DOCDIR, the full paths
# GNUInstallDirs gives. It checks what lands there: base2 answers
# TRANSCRIPT exactly, its copyright file and changelog are in DOCDIR, and
# its compressed manual page in MANDIR/man1 renders with no warning from
# groff or man. Nothing is written outside ROOT. The component's install
# keeps its own manifest: BUILD_DIR's install_manifest.txt, the record of a
# user's own install, stays as it was.
set(user_manifest ${BUILD_DIR}/install_manifest.txt)
function(manifest_sum result)
    set(sum "none")
    if(EXISTS ${user_manifest})
        file(SHA256 ${user_manifest} sum)
    endif()
    set(${result} ${sum} PARENT_SCOPE)
endfunction()
manifest_sum(user_manifest_before)
file(REMOVE_RECURSE ${ROOT})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${ROOT}
        ${CMAKE_COMMAND} --install ${BUILD_DIR} --component base2
    OUTPUT_QUIET
    RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
manifest_sum(user_manifest_after)
if(NOT user_manifest_after STREQUAL user_manifest_before)
    message(FATAL_ERROR "the test's install changed ${user_manifest}")
endif()

set(program ${ROOT}${BINDIR}/base2)
set(manual ${ROOT}${MANDIR}/man1/base2.1.gz)
set(documents ${ROOT}${DOCDIR})
set(expected_files ${program} ${manual} ${documents}/copyright ${documents}/changelog.gz)
file(GLOB_RECURSE installed_files LIST_DIRECTORIES false ${ROOT}/*)
list(SORT expected_files)
list(SORT installed_files)
if(NOT installed_files STREQUAL expected_files)
    string(REPLACE ";" "\n  " expected "${expected_files}")
    string(REPLACE ";" "\n  " installed "${installed_files}")
    message(FATAL_ERROR "expected to install\n  ${expected}\nbut installed\n  ${installed}")
endif()

execute_process(COMMAND ${program}
    INPUT_FILE ${TRANSCRIPT}.in
    OUTPUT_VARIABLE output
    RESULT_VARIABLE status)
file(READ ${TRANSCRIPT}.out expected)
if(NOT status STREQUAL "0" OR NOT output STREQUAL expected)
    message(FATAL_ERROR "the installed base2 did not answer ${TRANSCRIPT}.in as expected")
endif()

# groff reads the page unpacked; man reads the installed file itself.
set(unpacked ${BUILD_DIR}/tests/base2.1.unpacked)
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
