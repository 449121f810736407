#pragma once

#include <iosfwd>
#include <string>

enum class read_outcome {
    number,        // `decimal` holds the number read
    not_a_number,  // a word that cannot begin a number was skipped
    end_of_input,  // nothing but white space was left
    read_error,    // the stream failed for another reason than its end
};

// Reads one whole decimal number of any length: white space, an optional
// sign, then digits. The character after the last digit stays unread.
// `decimal` receives the number in plain decimal: no plus sign, no leading
// zeros, and a minus sign only for a number below zero.
read_outcome read_number(std::istream& in, std::string& decimal);
