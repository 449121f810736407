# The version is written in one place: the newest entry of
# packaging/changelog. This reads it, checks it, and names what is built:
#
#   BASE2_VERSION          the package version: the entry's at its release
#                          commit; V+N.gHASH at the Nth commit after it;
#                          V~dev+N.gHASH while the entry is UNRELEASED;
#                          V+gHASH where no history places the commit;
#                          .dirty after it for uncommitted changes; in a
#                          source archive, what it was made as
#   BASE2_NUMERIC_VERSION  MAJOR.MINOR.PATCH, for project() and Windows
#   BASE2_DISTRIBUTION     unstable, or UNRELEASED for work towards it
#   BASE2_DATE             the entry's date, YYYY-MM-DD, for the manual page
#   BASE2_TIMESTAMP        the entry's moment in seconds since 1970, for
#                          SOURCE_DATE_EPOCH
#   BASE2_SOURCES          in a git checkout, the digest of the commit's
#                          files but the changelog and the record of it,
#                          which a release commit records in
#                          packaging/release-sources
#
# So every commit builds under a name of its own that sorts after the
# release before it and before the next one. Run as a script
# (cmake -P cmake/version.cmake), it prints NAME=VALUE lines of the above.

cmake_policy(VERSION 3.20...3.25)

get_filename_component(base2_source ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(base2_changelog ${base2_source}/packaging/changelog)
# A source archive of a commit that is not a release carries the name it was
# made under, since it has no history to find it from.
set(base2_archived_version ${base2_source}/packaging/archived-version)

function(base2_changelog_error)
    string(CONCAT problem ${ARGV})
    message(FATAL_ERROR "packaging/changelog: the newest entry ${problem}. "
        "Write entries with dch (devscripts), as in doc/development.md.")
endfunction()

# Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
function(base2_days_since_1970 year month day result)
    math(EXPR y "${year} - (14 - ${month}) / 12")
    math(EXPR era "${y} / 400")
    math(EXPR year_of_era "${y} - ${era} * 400")
    math(EXPR shifted_month "(${month} + 9) % 12")
    math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
    math(EXPR day_of_era
        "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
    math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
    set(${result} ${days} PARENT_SCOPE)
endfunction()

file(STRINGS ${base2_changelog} base2_changelog_lines ENCODING UTF-8)
list(GET base2_changelog_lines 0 base2_entry)
# The first line, "base2 (VERSION) DISTRIBUTION; urgency=URGENCY", part by
# part, so that a fault is named where it is.
set(base2_header_shape "\"base2 (MAJOR.MINOR.PATCH) unstable; urgency=medium\"")
if(base2_entry MATCHES "[ \t]$")
    base2_changelog_error("begins with \"${base2_entry}\", which ends in a blank")
endif()
if(NOT base2_entry MATCHES "^base2 \\(([^)]*)\\)(.*)$")
    base2_changelog_error("begins with \"${base2_entry}\", not with \"base2 (VERSION)\" as in "
        "${base2_header_shape}")
endif()
set(BASE2_ENTRY_VERSION ${CMAKE_MATCH_1})
set(base2_after_version ${CMAKE_MATCH_2})
if(NOT base2_after_version MATCHES "^ ([^ ;]+); (.*)$")
    base2_changelog_error("has \"${base2_after_version}\" after its version, not one "
        "distribution and a semicolon as in ${base2_header_shape}")
endif()
set(BASE2_DISTRIBUTION ${CMAKE_MATCH_1})
set(base2_urgency ${CMAKE_MATCH_2})
# Debian takes the urgency in any case.
string(TOLOWER "${base2_urgency}" base2_urgency_lower)
if(NOT base2_urgency_lower MATCHES "^urgency=(low|medium|high|emergency|critical)$")
    base2_changelog_error("has \"${base2_urgency}\" after its distribution, not urgency= and one "
        "of low, medium, high, emergency or critical")
endif()
# dpkg reads 01.4.0 as 1.4.0: two names for one version.
if(BASE2_ENTRY_VERSION MATCHES "(^|\\.)0[0-9]")
    base2_changelog_error("has the version \"${BASE2_ENTRY_VERSION}\", whose numbers must not "
        "begin with 0")
endif()
if(NOT BASE2_ENTRY_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    base2_changelog_error("has the version \"${BASE2_ENTRY_VERSION}\", not MAJOR.MINOR.PATCH")
endif()
set(BASE2_NUMERIC_VERSION ${BASE2_ENTRY_VERSION})
# Windows Installer holds a version as major.minor.build, at most
# 255.255.65535, and every release has an .msi.
if(CMAKE_MATCH_1 GREATER 255 OR CMAKE_MATCH_2 GREATER 255 OR CMAKE_MATCH_3 GREATER 65535)
    message(FATAL_ERROR
        "version ${BASE2_ENTRY_VERSION} cannot be the version of a Windows Installer package, "
        "which holds at most 255.255.65535 (major and minor at most 255, the third part at most "
        "65535): choose another.")
endif()

# The entry's changes, then its trailer with the maintainer and the date.
set(base2_changes 0)
unset(base2_trailer)
list(SUBLIST base2_changelog_lines 1 -1 base2_entry_lines)
foreach(line IN LISTS base2_entry_lines)
    if(line MATCHES "^ -- ")
        set(base2_trailer "${line}")
        break()
    elseif(line MATCHES "^base2 \\(")
        break()
    elseif(line MATCHES "^  [*] [^ ]")
        math(EXPR base2_changes "${base2_changes} + 1")
    endif()
endforeach()
if(base2_changes EQUAL 0)
    base2_changelog_error("names no change (a line \"  * what changed\")")
endif()
if(NOT DEFINED base2_trailer)
    base2_changelog_error("has no trailer (\" -- NAME <ADDRESS>  DATE\") before the next entry")
endif()
set(base2_weekdays Thu Fri Sat Sun Mon Tue Wed)
set(base2_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT base2_trailer MATCHES
        "^ -- [^<]+ <[^>]+>  ([A-Z][a-z][a-z]), ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]:[0-9][0-9]:[0-9][0-9]) ([-+][0-9][0-9][0-9][0-9])$")
    base2_changelog_error("has the trailer \"${base2_trailer}\", not "
        "\" -- NAME <ADDRESS>  Tue, 22 Dec 2026 12:27:57 +0000\"")
endif()
set(base2_weekday ${CMAKE_MATCH_1})
set(base2_day ${CMAKE_MATCH_2})
list(FIND base2_months ${CMAKE_MATCH_3} base2_month)
math(EXPR base2_month "${base2_month} + 1")
set(base2_year ${CMAKE_MATCH_4})
string(REPLACE ":" ";" base2_time ${CMAKE_MATCH_5})
set(base2_zone ${CMAKE_MATCH_6})
list(GET base2_time 0 base2_hours)
list(GET base2_time 1 base2_minutes)
list(GET base2_time 2 base2_second)
math(EXPR base2_seconds "${base2_hours} * 3600 + ${base2_minutes} * 60 + ${base2_second}")
string(SUBSTRING ${base2_zone} 0 1 base2_zone_sign)
string(SUBSTRING ${base2_zone} 1 2 base2_zone_hours)
string(SUBSTRING ${base2_zone} 3 2 base2_zone_minutes)
math(EXPR base2_offset "${base2_zone_sign}(${base2_zone_hours} * 3600 + ${base2_zone_minutes} * 60)")
# The date must be one the calendar has, on the weekday it names.
math(EXPR base2_next_month "${base2_month} % 12 + 1")
math(EXPR base2_next_year "${base2_year} + ${base2_month} / 12")
base2_days_since_1970(${base2_next_year} ${base2_next_month} 1 base2_next_first)
base2_days_since_1970(${base2_year} ${base2_month} ${base2_day} base2_days)
math(EXPR base2_weekday_index "(${base2_days} % 7 + 7) % 7")
list(GET base2_weekdays ${base2_weekday_index} base2_true_weekday)
if(base2_month EQUAL 0 OR base2_day LESS 1 OR NOT base2_days LESS base2_next_first
        OR base2_hours GREATER 23 OR base2_minutes GREATER 59 OR base2_second GREATER 59
        OR NOT base2_weekday STREQUAL base2_true_weekday)
    base2_changelog_error("is dated \"${base2_trailer}\", a moment that is not in the calendar "
        "or not on the weekday it names")
endif()
# Time zones lie from -14:00 to +14:00.
math(EXPR base2_zone_in_minutes "${base2_zone_hours} * 60 + ${base2_zone_minutes}")
if(base2_zone_minutes GREATER 59 OR base2_zone_in_minutes GREATER 840)
    base2_changelog_error("is dated \"${base2_trailer}\", in the time zone ${base2_zone}, which "
        "is none: zones lie from -1400 to +1400, with minutes below 60")
endif()
math(EXPR BASE2_TIMESTAMP "${base2_days} * 86400 + ${base2_seconds} - (${base2_offset})")
# SOURCE_DATE_EPOCH counts seconds from 1970 on, and has no negative.
if(BASE2_TIMESTAMP LESS 0)
    base2_changelog_error("is dated \"${base2_trailer}\", before 1970")
endif()
string(REGEX REPLACE "^([0-9])$" "0\\1" base2_month ${base2_month})
string(REGEX REPLACE "^([0-9])$" "0\\1" base2_day ${base2_day})
set(BASE2_DATE ${base2_year}-${base2_month}-${base2_day})

# The name of what is built says which bytes they are, from what the tree
# itself holds, or the build refuses with why:
# - a source archive carries its name (packaging/archived-version), in
#   whatever repository it later sits;
# - a git archive tree names its commit (packaging/commit, which git's
#   export-subst fills), having no history to place it by;
# - a git checkout whose top is this folder: the release commit of the
#   entry is the one that wrote its first line over the files it recorded
#   (packaging/release-sources), so that a commit writing the same line
#   over other files, a cherry-pick of it or a revert of its revert, is no
#   release; every other commit is named by how far it is from it and by
#   its own hash, so that no two sets of bytes share a name. A shallow
#   clone whose history does not reach back past that commit is named by
#   its commit alone, and uncommitted changes to tracked files add
#   ".dirty", those git is told to overlook (assume-unchanged,
#   skip-worktree) too. A packaging/archived-version that git does not
#   track says nothing of the commit.
set(BASE2_VERSION ${BASE2_ENTRY_VERSION})
if(BASE2_DISTRIBUTION STREQUAL "UNRELEASED")
    string(APPEND BASE2_VERSION "~dev")
endif()
set(base2_commit_file ${base2_source}/packaging/commit)
set(base2_archived_commit "")
if(EXISTS ${base2_commit_file})
    file(STRINGS ${base2_commit_file} base2_archived_commit LIMIT_COUNT 1)
endif()
set(BASE2_CONFIGURE_DEPENDS ${base2_changelog})
set(base2_release_sources ${base2_source}/packaging/release-sources)
find_program(GIT_EXECUTABLE git)
set(base2_use_archived_version FALSE)
if(EXISTS ${base2_archived_version})
    set(base2_use_archived_version TRUE)
    if(EXISTS ${base2_source}/.git AND GIT_EXECUTABLE)
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse -q --verify HEAD
            WORKING_DIRECTORY ${base2_source} OUTPUT_QUIET ERROR_QUIET
            RESULT_VARIABLE base2_head_status)
        execute_process(COMMAND ${GIT_EXECUTABLE} ls-files --error-unmatch -- packaging/archived-version
            WORKING_DIRECTORY ${base2_source} OUTPUT_QUIET ERROR_QUIET
            RESULT_VARIABLE base2_tracked_status)
        if(base2_head_status EQUAL 0 AND NOT base2_tracked_status EQUAL 0)
            set(base2_use_archived_version FALSE)
        endif()
    endif()
endif()
if(base2_use_archived_version)
    file(STRINGS ${base2_archived_version} BASE2_VERSION LIMIT_COUNT 1)
    string(REPLACE "." "\\." base2_entry_pattern ${BASE2_ENTRY_VERSION})
    if(NOT BASE2_VERSION MATCHES "^${base2_entry_pattern}([~+].*)?$")
        message(FATAL_ERROR "packaging/archived-version names ${BASE2_VERSION}, "
            "which is no build of the changelog's ${BASE2_ENTRY_VERSION}")
    endif()
    list(APPEND BASE2_CONFIGURE_DEPENDS ${base2_archived_version})
elseif(base2_archived_commit MATCHES "^[0-9a-f]+$")
    string(SUBSTRING ${base2_archived_commit} 0 12 base2_short_head)
    string(APPEND BASE2_VERSION "+g${base2_short_head}")
    list(APPEND BASE2_CONFIGURE_DEPENDS ${base2_commit_file})
elseif(EXISTS ${base2_source}/.git)
    if(NOT GIT_EXECUTABLE)
        message(FATAL_ERROR "${base2_source} is a git checkout, but there is no git on PATH to "
            "tell which commit it is: install git, or build from a source archive.")
    endif()
    function(base2_git result)
        execute_process(COMMAND ${GIT_EXECUTABLE} ${ARGN}
            WORKING_DIRECTORY ${base2_source}
            OUTPUT_VARIABLE output OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        set(${result} "${output}" PARENT_SCOPE)
    endfunction()
    base2_git(base2_top rev-parse --show-toplevel)
    file(REAL_PATH ${base2_top} base2_top)
    file(REAL_PATH ${base2_source} base2_real_source)
    if(NOT base2_top STREQUAL base2_real_source)
        message(FATAL_ERROR "${base2_source} holds a .git, but git's checkout here is ${base2_top}: "
            "its history is not this tree's, so it cannot name it.")
    endif()
    base2_git(base2_head rev-parse HEAD)
    # Not by base2_git: the entry's line holds a semicolon, which a list splits.
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%H "-S${base2_entry}" HEAD
            -- packaging/changelog
        WORKING_DIRECTORY ${base2_source}
        OUTPUT_VARIABLE base2_entry_commit OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    # In a shallow clone a commit at the edge of the history it has looks as
    # if it wrote every line; where the entry's commit is such a one, the
    # distance from it is not known.
    set(base2_placed TRUE)
    base2_git(base2_shallow rev-parse --is-shallow-repository)
    if(base2_shallow STREQUAL "true")
        base2_git(base2_shallow_file rev-parse --path-format=absolute --git-path shallow)
        file(STRINGS ${base2_shallow_file} base2_edges)
        if(NOT base2_entry_commit OR base2_entry_commit IN_LIST base2_edges)
            set(base2_placed FALSE)
        endif()
    endif()
    # The commit's files as git holds them, but the changelog and the record.
    execute_process(COMMAND ${GIT_EXECUTABLE} ls-tree -r --full-tree HEAD
        WORKING_DIRECTORY ${base2_source}
        OUTPUT_VARIABLE base2_files
        COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "[^\n]*\tpackaging/(changelog|release-sources)\n" "" base2_files
        "${base2_files}")
    string(SHA256 BASE2_SOURCES "${base2_files}")
    set(base2_recorded "")
    if(EXISTS ${base2_release_sources})
        file(STRINGS ${base2_release_sources} base2_recorded LIMIT_COUNT 1)
    endif()
    string(SUBSTRING ${base2_head} 0 12 base2_short_head)
    if(NOT base2_placed)
        string(APPEND BASE2_VERSION "+g${base2_short_head}")
    elseif(BASE2_DISTRIBUTION STREQUAL "UNRELEASED" OR NOT base2_entry_commit STREQUAL base2_head
            OR NOT base2_recorded STREQUAL BASE2_SOURCES)
        set(base2_distance 0)
        if(base2_entry_commit)
            base2_git(base2_distance rev-list --count ${base2_entry_commit}..HEAD)
        endif()
        string(APPEND BASE2_VERSION "+${base2_distance}.g${base2_short_head}")
    endif()
    base2_git(base2_changed status --porcelain --untracked-files=no)
    # Files git is told to overlook are changed where their bytes differ.
    base2_git(base2_flagged -c core.quotePath=false ls-files -v)
    string(REGEX MATCHALL "(^|\n)([a-z]|S) [^\n]+" base2_flagged "${base2_flagged}")
    foreach(entry IN LISTS base2_flagged)
        string(REGEX REPLACE "^\n?. " "" file "${entry}")
        base2_git(base2_staged rev-parse ":${file}")
        set(base2_now "")
        if(EXISTS ${base2_source}/${file})
            base2_git(base2_now hash-object -- ${file})
        endif()
        if(NOT base2_now STREQUAL base2_staged)
            set(base2_changed TRUE)
        endif()
    endforeach()
    if(base2_changed)
        if(NOT BASE2_VERSION MATCHES "[+]")
            string(APPEND BASE2_VERSION "+0.g${base2_short_head}")
        endif()
        string(APPEND BASE2_VERSION ".dirty")
    endif()
    # Configured again when the commit changes, or any tracked file: a
    # changed file changes the name. Names git would quote are left out.
    base2_git(base2_git_dir rev-parse --path-format=absolute --git-dir)
    list(APPEND BASE2_CONFIGURE_DEPENDS ${base2_git_dir}/HEAD ${base2_git_dir}/index)
    if(EXISTS ${base2_git_dir}/logs/HEAD)
        list(APPEND BASE2_CONFIGURE_DEPENDS ${base2_git_dir}/logs/HEAD)
    endif()
    base2_git(base2_tracked -c core.quotePath=false ls-files)
    string(REPLACE "\n" ";" base2_tracked "${base2_tracked}")
    foreach(file IN LISTS base2_tracked)
        if(NOT file MATCHES "^\"" AND EXISTS ${base2_source}/${file})
            list(APPEND BASE2_CONFIGURE_DEPENDS ${base2_source}/${file})
        endif()
    endforeach()
else()
    message(FATAL_ERROR "${base2_source} cannot say which bytes it is: it is no git checkout, and "
        "neither packaging/archived-version (a source archive's) nor packaging/commit (a git "
        "archive's) names it. Build from a git clone, a git archive or a source archive.")
endif()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    foreach(name IN ITEMS VERSION NUMERIC_VERSION DISTRIBUTION DATE TIMESTAMP SOURCES)
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${name}=${BASE2_${name}}")
    endforeach()
endif()
