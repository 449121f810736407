# Cross-builds the Windows executable with Debian's MinGW-w64 (posix threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests of the cross-built program run it under Wine where Wine is there.
find_program(WINE_LAUNCHER NAMES wine wine64)
if(WINE_LAUNCHER)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_LAUNCHER})
endif()

# The windows preset adds the stack protector and fortified calls, as
# Debian's own packages have them; the protector's runtime (libssp) is
# linked statically too and seeds its guard through advapi32.dll, which
# every Windows has.
