# What the ARM toolchain files share: Debian's cross compiler for
# BASE2_GNU_TYPE, its libraries, and qemu-user to run what it builds.
set(CMAKE_CXX_COMPILER ${BASE2_GNU_TYPE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${BASE2_GNU_TYPE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests of the cross-built program run it under qemu-user where qemu is
# there, with the cross toolchain's own C and C++ libraries.
find_program(QEMU_LAUNCHER
    NAMES qemu-${CMAKE_SYSTEM_PROCESSOR} qemu-${CMAKE_SYSTEM_PROCESSOR}-static)
if(QEMU_LAUNCHER)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_LAUNCHER} -L /usr/${BASE2_GNU_TYPE})
endif()
