#pragma once

// Numbers read from the start of a text the C way: as strtod and strtoll read
// them in the C locale, whatever the user's locale is. Leading white space is
// skipped, then an optional sign and the longest number that follows are
// read; what comes after it is ignored. A text that starts with no number
// reads 0.

#include <string_view>

// As strtod: hexadecimal, "inf" and "nan" are read too; a number beyond the
// range of double reads as infinite.
double ReadLeadingReal(std::string_view text);

// As strtoll in base 10: a number beyond the range of long long reads as its
// nearest end.
long long ReadLeadingLong(std::string_view text);

// ReadLeadingLong kept within int: a number beyond int reads as its nearest
// end (INT_MAX, INT_MIN).
int ReadLeadingInt(std::string_view text);

// ReadLeadingLong, but a number beyond int reads 0, as the full load reads a
// trip's flag and a task's trip count, and the monitor a vehicle's number.
int ReadLeadingIntOrZero(std::string_view text);
