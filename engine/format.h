// Number and text formatting with the program's display patterns, and the
// two rounding rules.
//
// Patterns: "0" a digit shown even as a leading zero; "#" a digit shown only
// when significant; "." the decimal point; "@" a character position filled
// from the right (padded with leading spaces, a longer text shown whole);
// any other character is literal. Numbers are rounded half away from zero to
// the pattern's digits.
#pragma once

#include <string>
#include <string_view>

namespace varnokel {

// Nearest integer, an exact half going to the even neighbour.
double RoundHalfEven(double v);
// Nearest integer, an exact half going away from zero.
double RoundHalfAway(double v);

std::string FormatNumber(double value, std::string_view pattern);
std::string FormatText(std::string_view text, std::string_view pattern);

// Number of characters (UTF-8 code points) in a text.
size_t CharCount(std::string_view utf8);

}  // namespace varnokel
