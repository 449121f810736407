/* The least a correct base2 can do on the generator's input: the same bytes
 * in exactly the write() calls that flushing at every line end and before
 * every read requires, with nothing else around them. */
#include "../tests/model/dialogue_texts.h"

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const char prompt[] = TEXT_PROMPT;
static const char echo[] = TEXT_ECHO;
static const char header[] = TEXT_HEADER;
static const char negative[] = TEXT_NEGATIVE;
static const char too_large[] = TEXT_TOO_LARGE;
static const char farewell[] = TEXT_FAREWELL;
/* At end of input the prompt's line is still open, so the line feed and the farewell leave
   together in one write. */
static const char end_of_input[] = "\n" TEXT_FAREWELL;

/* A short write counts as a failure too: the run ends with status 1 and nothing is retried, so the
   count of write() calls stays fixed. */
static void put(const char *text, size_t length)
{
    if (write(1, text, length) != (ssize_t)length)
        exit(1);
}

static char *read_all(size_t *length)
{
    size_t capacity = 1 << 20;
    char *text = malloc(capacity);
    ssize_t got;
    *length = 0;
    while ((got = read(0, text + *length, capacity - *length)) > 0) {
        *length += (size_t)got;
        /* A full buffer must grow before the next read: asked for 0 bytes, read would return 0 and
           pass for the end of input. */
        if (*length == capacity)
            text = realloc(text, capacity *= 2);
    }
    return text;
}

/* Returns the offset just past the copied bytes, so that calls chain; the caller sees to it that
   `to` has room. */
static size_t append(char *to, size_t at, const char *text, size_t length)
{
    memcpy(to + at, text, length);
    return at + length;
}

int main(void)
{
    size_t length;
    const char *input = read_all(&length);
    const char *end = input + length;
    char line[128];
    /* A complaint is kept for the next round, where it shares one write with the prompt, as no
       flush is due between them. */
    const char *complaint = "";
    size_t complaint_length = 0;

    for (;;) {
        size_t at = append(line, 0, complaint, complaint_length);
        at = append(line, at, prompt, sizeof prompt - 1);
        put(line, at);

        while (input < end && (*input == '\n' || *input == ' '))
            ++input;
        if (input == end) {
            put(end_of_input, sizeof end_of_input - 1);
            return 0;
        }
        /* Still points at the sign, so the echo copies the input's own characters. */
        const char *number = input;
        int negative_sign = *input == '-';
        input += negative_sign;
        long value = 0;
        while (input < end && *input >= '0' && *input <= '9')
            value = value * 10 + (*input++ - '0');
        if (negative_sign)
            value = -value;

        at = append(line, 0, echo, sizeof echo - 1);
        at = append(line, at, number, (size_t)(input - number));
        line[at++] = '\n';
        put(line, at);
        /* The empty line is a line end of its own, hence a second write. */
        put("\n", 1);

        complaint_length = 0;
        if (value == -1) {
            put(farewell, sizeof farewell - 1);
            return 0;
        } else if (value < -1) {
            complaint = negative;
            complaint_length = sizeof negative - 1;
        } else if (value > 4095) {
            complaint = too_large;
            complaint_length = sizeof too_large - 1;
        } else {
            put(header, sizeof header - 1);
            /* Highest bit first: 5 sets places 9 and 11, giving 000000000101. */
            for (int bit = 0; bit < 12; ++bit)
                line[bit] = (char)('0' + ((value >> (11 - bit)) & 1));
            line[12] = '\n';
            put(line, 13);
            put("\n", 1);
        }
    }
}
