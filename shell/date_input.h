// The rules of the three date fields that do not need widgets: Japanese
// input (full-width digits), whether the fields hold a date (the one rule
// every command that needs the date follows), and how wide a field must be
// to show all its digits.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tide_tables.h"
#include "views.h"

namespace varnokel {

// The text with every full-width digit (０–９, U+FF10–U+FF19, what a
// Japanese input method gives) turned into the plain digit it is. Anything
// else stays as it is: a full-width letter or sign is no digit and makes
// the date invalid, like a letter.
std::string HalfWidthDigits(std::string_view utf8);

// The date the three fields hold, or nothing when they hold none. Every
// command that needs the date (redraw, the day steps, saving a tide table,
// printing the month's table, a shortcut) does nothing, and shows no
// message, while this is nothing; the fields show it instead.
std::optional<CalendarDate> FieldDate(const DateFields& fields);

// Shown on the fields while they hold no date.
inline constexpr const char* InvalidDateText = "日付が正しくありません";

// The width in pixels a field needs: the design's width, or wider when its
// maximum number of digits at their advance, the line edit's own margins
// and the caret do not fit in it (a larger font or scale).
int DateFieldWidth(int designWidth, int digitAdvance, int maxLength, int margins);

// Where a digit typed into a date field goes. While the field has room, or
// part of its text is selected, it is typed as usual. Into a full field it
// replaces the digit after the caret; with the caret at the end it goes on
// into the next field (year to month, month to day), and the day field
// refuses it with a beep. No digit is dropped without a sign.
enum class DigitInField { Type, ReplaceNext, GoOn, Refuse };
DigitInField WhereDigitGoes(int length, int maxLength, int caret, bool selected, bool hasNext);

}  // namespace varnokel
