# The version is written in one place: the newest entry of
# packaging/changelog. This reads it, checks it, and names what is built:
#
#   BASE2_VERSION          the package version: the entry's at its release
#                          commit; V+N.gHASH at the Nth commit after it;
#                          V~dev+N.gHASH while the entry is UNRELEASED; in
#                          a source archive, which has no git, what it was
#                          made as
#   BASE2_NUMERIC_VERSION  MAJOR.MINOR.PATCH, for project() and Windows
#   BASE2_DISTRIBUTION     unstable, or UNRELEASED for work towards it
#   BASE2_DATE             the entry's date, YYYY-MM-DD, for the manual page
#   BASE2_TIMESTAMP        the entry's moment in seconds since 1970, for
#                          SOURCE_DATE_EPOCH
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
if(NOT base2_entry MATCHES "^base2 \\(([^)]*)\\) ([^;]+); urgency=[a-z]+$")
    base2_changelog_error("does not begin with \"base2 (VERSION) DISTRIBUTION; urgency=...\"")
endif()
set(BASE2_ENTRY_VERSION ${CMAKE_MATCH_1})
set(BASE2_DISTRIBUTION ${CMAKE_MATCH_2})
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
        OR base2_zone_minutes GREATER 59 OR NOT base2_weekday STREQUAL base2_true_weekday)
    base2_changelog_error("is dated \"${base2_trailer}\", a moment that is not in the calendar "
        "or not on the weekday it names")
endif()
math(EXPR BASE2_TIMESTAMP "${base2_days} * 86400 + ${base2_seconds} - (${base2_offset})")
string(REGEX REPLACE "^([0-9])$" "0\\1" base2_month ${base2_month})
string(REGEX REPLACE "^([0-9])$" "0\\1" base2_day ${base2_day})
set(BASE2_DATE ${base2_year}-${base2_month}-${base2_day})

# The name of what is built. The release commit of the entry is the one
# that wrote its first line; every other commit is named by how far it is
# from it and by its own hash, so that no two sets of bytes share a name.
set(BASE2_VERSION ${BASE2_ENTRY_VERSION})
if(BASE2_DISTRIBUTION STREQUAL "UNRELEASED")
    string(APPEND BASE2_VERSION "~dev")
endif()
find_program(GIT_EXECUTABLE git)
if(EXISTS ${base2_source}/.git AND GIT_EXECUTABLE)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse HEAD
        WORKING_DIRECTORY ${base2_source}
        OUTPUT_VARIABLE base2_head OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%H "-S${base2_entry}" HEAD
            -- packaging/changelog
        WORKING_DIRECTORY ${base2_source}
        OUTPUT_VARIABLE base2_entry_commit OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    set(base2_distance 0)
    if(base2_entry_commit)
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count ${base2_entry_commit}..HEAD
            WORKING_DIRECTORY ${base2_source}
            OUTPUT_VARIABLE base2_distance OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
    if(BASE2_DISTRIBUTION STREQUAL "UNRELEASED" OR NOT base2_entry_commit STREQUAL base2_head)
        string(SUBSTRING ${base2_head} 0 12 base2_short_head)
        string(APPEND BASE2_VERSION "+${base2_distance}.g${base2_short_head}")
    endif()
    set(BASE2_CONFIGURE_DEPENDS ${base2_changelog} ${base2_source}/.git/HEAD)
    if(EXISTS ${base2_source}/.git/logs/HEAD)
        list(APPEND BASE2_CONFIGURE_DEPENDS ${base2_source}/.git/logs/HEAD)
    endif()
elseif(EXISTS ${base2_archived_version})
    file(STRINGS ${base2_archived_version} BASE2_VERSION LIMIT_COUNT 1)
    if(NOT BASE2_VERSION MATCHES "^${BASE2_ENTRY_VERSION}[~+]")
        message(FATAL_ERROR "packaging/archived-version names ${BASE2_VERSION}, "
            "which is no build of the changelog's ${BASE2_ENTRY_VERSION}")
    endif()
    set(BASE2_CONFIGURE_DEPENDS ${base2_changelog} ${base2_archived_version})
else()
    set(BASE2_CONFIGURE_DEPENDS ${base2_changelog})
endif()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    foreach(name IN ITEMS VERSION NUMERIC_VERSION DISTRIBUTION DATE TIMESTAMP)
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${name}=${BASE2_${name}}")
    endforeach()
endif()
