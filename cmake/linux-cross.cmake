# What the ARM toolchain files share: Debian's cross compiler for
# BASE2_GNU_TYPE and its libraries. The tests find qemu-user themselves.
set(CMAKE_CXX_COMPILER ${BASE2_GNU_TYPE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${BASE2_GNU_TYPE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
