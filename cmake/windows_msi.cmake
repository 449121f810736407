# Part of the Windows packages (cmake/windows_packages.cmake): the .msi of
# the staged files, by wixl from CPACK_BASE2_WXS. wixl cannot write the
# Environment table, so msibuild adds the PATH entry: the install folder
# appended to the system PATH ('*' in the name: the system's; [~] in the
# value: what it held before), taken out again with the component ('-'),
# and not added a second time on a repair, which Windows Installer sees to.
# wixl's upgrade takes only older versions; a development build shares its
# release's numeric version (1.4.0 and 1.4.0+1.gHASH, 1.5.0~dev and 1.5.0),
# so the same version is replaced too (513: features migrated, the
# version's upper bound inclusive), never installed beside it.
# For the same bytes from every builder, the files are dated
# SOURCE_DATE_EPOCH, wixl and msibuild run with the clock stopped at it, and
# the package code, which wixl would draw at random, is made from the
# version and the files.
include(${CMAKE_CURRENT_LIST_DIR}/sizes.cmake)
find_program(WIXL wixl REQUIRED)
find_program(MSIBUILD msibuild REQUIRED)

set(staged ${CPACK_TEMPORARY_DIRECTORY})
set(msi ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi)

# What the .wxs installs, as staged.
file(GLOB staged_files LIST_DIRECTORIES false ${staged}/*)
list(SORT staged_files)
base2_size_in_kib(size ${staged_files})
set(contents "${CPACK_PACKAGE_VERSION}")
foreach(file IN LISTS staged_files)
    file(SHA256 ${file} sum)
    get_filename_component(name ${file} NAME)
    string(APPEND contents " ${name} ${sum}")
endforeach()
string(UUID package_code NAMESPACE ${CPACK_BASE2_UPGRADE_CODE} NAME "${contents}" TYPE SHA1 UPPER)

set(stopped_clock)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    find_program(FAKETIME faketime REQUIRED)
    execute_process(COMMAND touch --date=@$ENV{SOURCE_DATE_EPOCH} ${staged_files}
        COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND date --utc --date=@$ENV{SOURCE_DATE_EPOCH} "+%Y-%m-%d %H:%M:%S"
        OUTPUT_VARIABLE moment OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    set(stopped_clock ${CMAKE_COMMAND} -E env TZ=UTC ${FAKETIME} -f "${moment}")
endif()

file(REMOVE ${msi})
execute_process(
    COMMAND ${stopped_clock} ${WIXL} --arch x64 --define SizeInKiB=${size} --output ${msi}
        ${CPACK_BASE2_WXS}
    WORKING_DIRECTORY ${staged}
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(
    COMMAND ${stopped_clock} ${MSIBUILD} ${msi}
        -q "CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL LOCALIZABLE, `Value` CHAR(255) LOCALIZABLE, `Component_` CHAR(72) NOT NULL PRIMARY KEY `Environment`)"
        -q "INSERT INTO `Environment` (`Environment`, `Name`, `Value`, `Component_`) VALUES ('PATH', '=-*PATH', '[~];[INSTALLDIR]', 'Program')"
        -q "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('RemoveEnvironmentStrings', 3300)"
        -q "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('WriteEnvironmentStrings', 5200)"
        -q "DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'"
        -q "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('{${CPACK_BASE2_UPGRADE_CODE}}', '${CPACK_BASE2_NUMERIC_VERSION}', 513, 'WIX_UPGRADE_DETECTED')"
        -s "base2 ${CPACK_PACKAGE_VERSION}" "${CPACK_PACKAGE_VENDOR}" "x64;1033" "{${package_code}}"
    COMMAND_ERROR_IS_FATAL ANY)
list(APPEND CPACK_EXTERNAL_BUILT_PACKAGES ${msi})
