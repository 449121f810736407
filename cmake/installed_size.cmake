# CPack runs this after it has built the .deb. CPack sums Installed-Size
# from the sizes the file system gives the staged files and directories, so
# that the same package says 59 on ext4 and 32 on tmpfs. dpkg's own rule
# (cmake/sizes.cmake) depends on the package alone. The package is rebuilt
# with that value.
include(${CMAKE_CURRENT_LIST_DIR}/sizes.cmake)
find_program(DPKG_DEB dpkg-deb REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    set(root ${package}.contents)
    file(REMOVE_RECURSE ${root})
    execute_process(COMMAND ${DPKG_DEB} --raw-extract ${package} ${root}
        COMMAND_ERROR_IS_FATAL ANY)

    base2_installed_size(${root} kib)

    file(READ ${root}/DEBIAN/control control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control
        "${control}")
    file(WRITE ${root}/DEBIAN/control "${control}")
    # What the extraction made, and the control file written again, are
    # dated as the rest.
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        execute_process(
            COMMAND touch --date=@$ENV{SOURCE_DATE_EPOCH} ${root} ${root}/DEBIAN
                ${root}/DEBIAN/control
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
    execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zxz --build ${root} ${package}
        OUTPUT_QUIET
        COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${root})
endforeach()
