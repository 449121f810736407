# The archive for Linux systems other than Debian's: one folder with the
# static base2, its manual page, how to put it on PATH, its licence and the
# terms of the C and C++ libraries linked into it. It is named for the
# machine as `uname -m` names it; Debian's armhf compiler builds for ARMv7.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "arm")
    set(BASE2_MACHINE armv7)
    set(BASE2_UNAME_MACHINE "armv7l or armv8l")
else()
    set(BASE2_MACHINE ${CMAKE_SYSTEM_PROCESSOR})
    set(BASE2_UNAME_MACHINE ${CMAKE_SYSTEM_PROCESSOR})
endif()

# The libraries' terms as Debian's packages of them state them: those of
# the cross toolchain's own packages when it is one.
set(package_suffix "")
if(CMAKE_CROSSCOMPILING)
    execute_process(COMMAND dpkg-architecture -t ${BASE2_GNU_TYPE} -q DEB_HOST_ARCH
        OUTPUT_VARIABLE architecture OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(package_suffix -${architecture}-cross)
endif()
string(REGEX MATCH "^[0-9]+" gcc_major ${CMAKE_CXX_COMPILER_VERSION})
set(NOTICES ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)
configure_file(packaging/linux/notices-opening.txt notices-opening.txt @ONLY)
set(OPENING ${PROJECT_BINARY_DIR}/notices-opening.txt)
set(PARTS
    "the GNU C Library=/usr/share/doc/libc6-dev${package_suffix}/copyright"
    "the GNU Lesser General Public License, version 2.1, the terms of most of the GNU C Library=/usr/share/common-licenses/LGPL-2.1"
    "GCC's runtime libraries: libstdc++, libgcc and libgcc_eh=/usr/share/doc/libstdc++-${gcc_major}-dev${package_suffix}/copyright"
    "the GNU General Public License, version 3, which the GCC Runtime Library Exception above refers to=/usr/share/common-licenses/GPL-3")
include(${CMAKE_CURRENT_LIST_DIR}/notices.cmake)

configure_file(packaging/linux/INSTALL.txt INSTALL.txt @ONLY)
install(TARGETS base2 RUNTIME DESTINATION .)
install(FILES ${PROJECT_BINARY_DIR}/base2.1 ${PROJECT_BINARY_DIR}/INSTALL.txt LICENSE ${NOTICES}
    DESTINATION .)
