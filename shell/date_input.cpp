/*
 * Widget-free helpers for the date fields: each function works only on its arguments.
 * HalfWidthDigits maps full-width digits to plain ones, FieldDate parses the three texts into a
 * date, DateFieldWidth sizes a field, and WhereDigitGoes decides what a digit typed into a field
 * does.
 */
#include "date_input.h"

#include <algorithm>

#include "refresh_core.h"

namespace varnokel {

std::string HalfWidthDigits(std::string_view utf8) {
    // U+FF10–U+FF19 are EF BC 90 – EF BC 99 in UTF-8.
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        // The i + 2 bound checks that three bytes remain, so a lone EF or EF BC at the end is
        // copied as it is. Example: EF BC 93 gives '0' + (0x93 - 0x90), which is '3'.
        if (i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i]) == 0xEF &&
            static_cast<unsigned char>(utf8[i + 1]) == 0xBC && static_cast<unsigned char>(utf8[i + 2]) >= 0x90 &&
            static_cast<unsigned char>(utf8[i + 2]) <= 0x99) {
            out += static_cast<char>('0' + (static_cast<unsigned char>(utf8[i + 2]) - 0x90));
            i += 3;
        } else {
            out += utf8[i++];
        }
    }
    return out;
}

std::optional<CalendarDate> FieldDate(const DateFields& fields) {
    int16_t y, m, d;
    if (!ParseDateFields(fields.year, fields.month, fields.day, y, m, d)) return std::nullopt;
    return CalendarDate{y, m, d};
}

int DateFieldWidth(int designWidth, int digitAdvance, int maxLength, int margins) {
    constexpr int caret = 1;
    // Example: a digit advance of 7, maxLength 4 and margins 4 give 28 + 4 + 1 = 33. That is used
    // only when the design width is smaller.
    return std::max(designWidth, digitAdvance * maxLength + margins + caret);
}

DigitInField WhereDigitGoes(int length, int maxLength, int caret, bool selected, bool hasNext) {
    if (selected || length < maxLength) return DigitInField::Type;
    if (caret < maxLength) return DigitInField::ReplaceNext;
    return hasNext ? DigitInField::GoOn : DigitInField::Refuse;
}

}  // namespace varnokel
