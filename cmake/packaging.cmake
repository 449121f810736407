# How base2 is installed and packaged: a .deb with the program, its manual
# page, copyright file and changelog, as Debian expects them; a .zip for
# Windows with base2.exe, how to run it, its licence and the notices of the
# runtime linked into it; for other Linux systems, the static program in a
# .tar.gz with the same kinds of texts.

set(BASE2_COPYRIGHT "Copyright 2026 ${CPACK_PACKAGE_VENDOR}")
# The project has no mail address; one in the reserved .invalid domain can
# never be mistaken for a real one.
set(CPACK_PACKAGE_CONTACT "${CPACK_PACKAGE_VENDOR} <maintainers@base2.invalid>")

include(GNUInstallDirs)
# Everything is installed as one component, named, so that an install of it
# alone, as the test suite makes, keeps a manifest of its own and leaves
# install_manifest.txt, a user's record of `cmake --install`, alone.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME base2)
if(WIN32)
    configure_file(packaging/base2.rc.in base2.rc @ONLY)
    target_sources(base2 PRIVATE ${PROJECT_BINARY_DIR}/base2.rc)

    # A folder of its own on Windows: the program, how to run it, its
    # licence and the notices; text files with Windows line ends. This list
    # is the one of the texts: the .msi's entries are made from it.
    install(TARGETS base2 RUNTIME DESTINATION .)
    set(BASE2_WXS_TEXTS "")
    set(key_path " KeyPath=\"yes\"")
    foreach(text IN ITEMS packaging/HOW-TO-RUN.txt LICENSE packaging/THIRD-PARTY-NOTICES.txt)
        get_filename_component(name ${text} NAME_WLE)
        configure_file(${text} ${name}.txt @ONLY NEWLINE_STYLE CRLF)
        install(FILES ${PROJECT_BINARY_DIR}/${name}.txt DESTINATION .)
        string(REPLACE "-" "_" id ${name})
        string(APPEND BASE2_WXS_TEXTS
            "            <File Id=\"${id}.txt\" Name=\"${name}.txt\" Source=\"${name}.txt\"${key_path}/>\n")
        set(key_path "")
    endforeach()
else()
    # The compiler's identification strings are no part of the program.
    add_custom_command(TARGET base2 POST_BUILD
        COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:base2>
        VERBATIM)
    configure_file(doc/base2.1.in base2.1 @ONLY)
    if(BASE2_STATIC)
        include(${CMAKE_CURRENT_LIST_DIR}/linux_archive.cmake)
    else()
        install(TARGETS base2)

        # Compressed as Debian asks: best compression, no name or time stamp.
        find_program(GZIP gzip REQUIRED)
        configure_file(packaging/changelog changelog COPYONLY)
        set(compressed)
        foreach(document IN ITEMS base2.1 changelog)
            add_custom_command(OUTPUT ${document}.gz
                COMMAND ${GZIP} -9nkf ${document}
                DEPENDS ${PROJECT_BINARY_DIR}/${document}
                WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
                VERBATIM)
            list(APPEND compressed ${PROJECT_BINARY_DIR}/${document}.gz)
        endforeach()
        add_custom_target(compressed_documents ALL DEPENDS ${compressed})
        install(FILES ${PROJECT_BINARY_DIR}/base2.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
        install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DOCDIR})
    endif()
endif()

set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/description.txt)
set(CPACK_STRIP_FILES ON)
if(WIN32)
    # CPack's ZIP generator adds files in the order the file system lists
    # them; this one sorts them, so that every build gives the same bytes.
    set(CPACK_GENERATOR External)
    set(CPACK_EXTERNAL_ENABLE_STAGING ON)
    set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/windows_packages.cmake)
    # One UpgradeCode for every version of base2, for ever (see the .wxs).
    set(BASE2_UPGRADE_CODE 7572A4EE-0658-4A44-BFB5-1844ECAABD8F)
    set(CPACK_BASE2_UPGRADE_CODE ${BASE2_UPGRADE_CODE})
    set(CPACK_BASE2_NUMERIC_VERSION ${PROJECT_VERSION})
    string(UUID BASE2_PRODUCT_CODE NAMESPACE ${BASE2_UPGRADE_CODE} NAME "product ${BASE2_VERSION}"
        TYPE SHA1 UPPER)
    set(CPACK_BASE2_WXS ${PROJECT_BINARY_DIR}/base2.wxs)
    configure_file(packaging/base2.wxs.in base2.wxs @ONLY)
    set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${BASE2_VERSION}-windows-x86_64)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
elseif(BASE2_STATIC)
    set(CPACK_GENERATOR External)
    set(CPACK_EXTERNAL_ENABLE_STAGING ON)
    set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/tar.cmake)
    set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${BASE2_VERSION}-linux-${BASE2_MACHINE})
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/installed_size.cmake)
    if(CMAKE_CROSSCOMPILING)
        # The package is for the target's architecture, as Debian names it:
        # the project's toolchain files name the target, any other toolchain's
        # compiler says what it builds for.
        set(gnu_type ${BASE2_GNU_TYPE})
        if(NOT gnu_type)
            execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
                OUTPUT_VARIABLE gnu_type OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        endif()
        execute_process(COMMAND dpkg-architecture -t ${gnu_type} -q DEB_HOST_ARCH
            OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
            OUTPUT_STRIP_TRAILING_WHITESPACE
            ERROR_QUIET
            RESULT_VARIABLE status)
        if(NOT status STREQUAL "0" OR NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
            message(STATUS "No .deb from this build: dpkg-architecture names no Debian "
                "architecture for the target \"${gnu_type}\"")
            set(CPACK_GENERATOR "")
        endif()
        if(CPACK_DEBIAN_PACKAGE_ARCHITECTURE STREQUAL "armhf")
            # Refuses a processor older than the program's code.
            set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/armhf/preinst)
            set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
        endif()
    endif()
endif()
