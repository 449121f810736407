# CPack's External generator runs this once it has staged the install of
# base2.exe and its texts: it makes the .zip and the .msi.
include(${CMAKE_CURRENT_LIST_DIR}/zip.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/windows_msi.cmake)
