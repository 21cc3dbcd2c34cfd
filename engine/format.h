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

// Appends a date as YYYY-MM-DD (as printf's "%04d-%02d-%02d" writes it).
void AppendIsoDate(std::string& out, int year, int month, int day);

// Number of characters (UTF-8 code points) in a text.
size_t CharCount(std::string_view utf8);

// Whether a text is well-formed UTF-8: no overlong forms, no surrogates
// (ED A0..BF), nothing past U+10FFFF, no stray or missing continuation bytes.
bool IsValidUtf8(std::string_view s);
// The text with each ill-formed sequence (its longest valid-looking start,
// at least one byte) replaced by U+FFFD.
std::string ToValidUtf8(std::string_view s);
// A text as it may be shown on a terminal or in a message: control
// characters (C0, DEL, C1) as \n, \t, \r or \xNN, the bidirectional format
// characters (U+061C, U+200E, U+200F, U+202A–U+202E, U+2066–U+2069), which
// would turn the rest of a message around, as \uNNNN, bytes that are not
// UTF-8 as \xNN, and a backslash doubled. With maxChars > 0 a longer text
// is cut after that many characters and ends in "...".
std::string EscapedText(std::string_view s, size_t maxChars = 0);
// A path (or a file name) as a message shows it: as the system writes it
// (NativePathText: on Windows each separator a single backslash), control
// characters and bytes that are not UTF-8 escaped as above (a backslash
// is not doubled), and when
// longer than PathShownChars characters, its start and its end (which say
// where and which file) with "..." between them.
inline constexpr size_t PathShownChars = 120;
std::string EscapedPath(std::string_view path);

}  // namespace varnokel
