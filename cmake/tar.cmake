# A .tar.gz of CPack's staged files (a Linux archive's), in one folder
# named as the package, in sorted order, owned by root with the modes 0644
# and 0755 and dated SOURCE_DATE_EPOCH when that is set: nothing of the
# builder is in it. gzip keeps no name or time stamp.
find_program(TAR tar REQUIRED)
find_program(GZIP gzip REQUIRED)
set(package ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.tar.gz)
set(dated)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(dated --mtime=@$ENV{SOURCE_DATE_EPOCH})
endif()
execute_process(
    COMMAND ${TAR} --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner
        --mode=u=rwX,go=rX ${dated} "--transform=s,^\\.,${CPACK_PACKAGE_FILE_NAME}," .
    COMMAND ${GZIP} -9n
    OUTPUT_FILE ${package}
    WORKING_DIRECTORY ${CPACK_TEMPORARY_DIRECTORY}
    RESULTS_VARIABLE statuses)
if(NOT statuses MATCHES "^0;0$")
    message(FATAL_ERROR "could not write ${package}")
endif()
list(APPEND CPACK_EXTERNAL_BUILT_PACKAGES ${package})
