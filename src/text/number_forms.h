#pragma once
// The number forms of the data files and of display text.
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvan {

// Number forms: a whole number as a data-file line (" 12 ", "-3 ") and as display text
// (" 12", "-3").
std::string NumberField(int64_t value);
std::string NumberText(int64_t value);
// The single-precision form of the user counters: seven significant digits, exponent form
// from 10,000,000 on (" 1.234568E+07 "), with the sign place and the trailing blank.
std::string SingleField(double value);
std::string SingleText(double value);  // the same without the trailing blank
// Reads a number text as the system does: leading blanks skipped, exponent form accepted,
// 0 when there is no number.
double ParseNumber(std::string_view text);
// ParseNumber as a whole number: truncated, and held to the int range, so that a damaged
// file cannot make a count or a level overflow.
int ParseWholeNumber(std::string_view text);
// Rounds to a whole number held in 16 bits (as configuration line 17 is read).
int RoundTo16(double value);

}  // namespace tolvan
