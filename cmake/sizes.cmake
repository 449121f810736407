# Sizes as package managers count them, in KiB.
#
#   base2_installed_size(ROOT RESULT)   a .deb's Installed-Size as dpkg's own
#       rule (deb-substvars(5)) gives it for the tree ROOT: each regular file
#       and symlink in KiB rounded up, 1 for every other entry, ROOT too.
#   base2_size_in_kib(RESULT FILE...)   the files' sizes in KiB, each rounded
#       up, as Windows Installer's ARPSIZE.
#
# Run as a script, cmake -DINSTALLED=ROOT or -DFILES=FILE;... -P sizes.cmake
# prints the one asked for, for the checks of what was packaged.

function(base2_size_in_kib result)
    set(kib 0)
    foreach(file IN LISTS ARGN)
        file(SIZE ${file} bytes)
        math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
    endforeach()
    set(${result} ${kib} PARENT_SCOPE)
endfunction()

function(base2_installed_size root result)
    set(kib 1)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true ${root}/*)
    foreach(entry IN LISTS entries)
        # The control files, where the tree is a whole package's, are no
        # part of what is installed. ROOT may hold any character: compared
        # as a path, not as a pattern.
        file(RELATIVE_PATH path ${root} ${entry})
        if(path MATCHES "^DEBIAN(/|$)")
            continue()
        endif()
        if(IS_SYMLINK ${entry})
            file(READ_SYMLINK ${entry} target)
            string(LENGTH "${target}" size)
        elseif(IS_DIRECTORY ${entry})
            set(size 1)
        else()
            file(SIZE ${entry} size)
        endif()
        math(EXPR kib "${kib} + (${size} + 1023) / 1024")
    endforeach()
    set(${result} ${kib} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(DEFINED INSTALLED)
        base2_installed_size(${INSTALLED} kib)
    else()
        base2_size_in_kib(kib ${FILES})
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${kib})
endif()
