# Writes NOTICES: the text of the file OPENING, then for each NAME=FILE of
# PARTS the name and the file's text. The web page runs it as a script once
# npm has brought its terms; the Linux archives include it.
file(READ ${OPENING} opening)
file(WRITE ${NOTICES} "${opening}")
foreach(part IN LISTS PARTS)
    string(FIND "${part}" "=" at REVERSE)
    string(SUBSTRING "${part}" 0 ${at} name)
    math(EXPR after "${at} + 1")
    string(SUBSTRING "${part}" ${after} -1 terms)
    file(READ ${terms} text)
    file(APPEND ${NOTICES} "\n==== ${name}\n\n${text}")
endforeach()
