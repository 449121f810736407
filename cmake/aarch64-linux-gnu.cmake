# Cross-builds base2 for 64-bit ARM Linux (Debian's arm64) with Debian's
# cross compiler.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(BASE2_GNU_TYPE aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
