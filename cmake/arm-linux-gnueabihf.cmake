# Cross-builds base2 for 32-bit ARM Linux with hardware floating point
# (Debian's armhf) with Debian's cross compiler.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(BASE2_GNU_TYPE arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
