# Writes NOTICES: for each NAME=FILE of PARTS, the name and the file's text.
file(WRITE ${NOTICES} "The web page of base2 carries, besides base2's own code (LICENSE.txt),\n"
    "the following, under these terms.\n")
foreach(part IN LISTS PARTS)
    string(FIND "${part}" "=" at REVERSE)
    string(SUBSTRING "${part}" 0 ${at} name)
    math(EXPR after "${at} + 1")
    string(SUBSTRING "${part}" ${after} -1 terms)
    file(READ ${terms} text)
    file(APPEND ${NOTICES} "\n==== ${name}\n\n${text}")
endforeach()
