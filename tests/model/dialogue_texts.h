/* The dialogue's texts as users see them, which the tests pin byte for
 * byte: the tests' one copy of them. Macros, so that the C floor program
 * of the benchmark, the C++ tests and the Python harnesses all read it. */
#ifndef BASE2_DIALOGUE_TEXTS_H
#define BASE2_DIALOGUE_TEXTS_H

#define TEXT_PROMPT "Input a number such that 0 <= n < 4096 (-1 to quit): "
#define TEXT_ECHO "\nYou entered: "
#define TEXT_FAREWELL "Program terminated!"
#define TEXT_NEGATIVE "No negative numbers, please!\n\n"
#define TEXT_TOO_LARGE "Please do not exceed an input of 4095!\n\n"
#define TEXT_NOT_A_NUMBER "\nPlease enter a whole number!\n\n"
#define TEXT_HEADER "In base two, that is...\n"

#endif
