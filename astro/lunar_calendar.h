// The Japanese lunisolar calendar (旧暦) as it is reckoned today, for the
// civil dates 1900-01-01 to 2100-12-31 in Japan Standard Time. A month
// begins on the JST day that holds the new moon; the month holding the
// principal term 冬至 (the sun's apparent longitude 270°) is the 11th; from
// one 冬至 month to the next the months count on 12, 1, 2, …, and where that
// span holds 13 months the first month in it without a principal term is a
// leap month bearing the number of the month before it. New moons come from
// the new-moon series with its periodic terms (Meeus, Astronomical
// Algorithms, ch. 49), the sun from the VSOP87 series the holidays use;
// both are good to well under a minute over these two centuries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varnokel {

struct LunarDate {
    int year = 0;   // the old-calendar year: the civil year in which its 1st month began
    int month = 0;  // 1…12
    int day = 0;    // 1…30
    bool leap = false;
    bool operator==(const LunarDate&) const = default;
};

inline constexpr int LunarFirstYear = 1900;
inline constexpr int LunarLastYear = 2100;

// The old-calendar date of a civil (Gregorian, JST) date; nothing for a
// date outside 1900–2100 or one that does not exist.
// The months are worked out once for each span from one 冬至 month to the
// next (kept for the thread's life: two centuries are a few kilobytes), so
// that a table of many days pays the series once a year, not once a day.
std::optional<LunarDate> LunarDateOf(int year, int month, int day);

// The same date worked out from the series for this one day alone, without
// the kept months: what the kept months are checked against.
std::optional<LunarDate> LunarDateOfComputed(int year, int month, int day);

// The instant of the new moon of lunation k (k = 0 the new moon of
// 2000-01-06, negative before), Julian ephemeris day (terrestrial time).
double NewMoonJde(int k);

// The same instant as a Julian day in universal time (ΔT taken off).
double NewMoonJdUt(int k);

// The 潮名 of a day of the old-calendar month (1…30): 1–2 大潮, 3–6 中潮,
// 7–9 小潮, 10 長潮, 11 若潮, 12–13 中潮, 14–17 大潮, 18–21 中潮, 22–24 小潮,
// 25 長潮, 26 若潮, 27–28 中潮, 29–30 大潮; empty for another number.
std::string_view LunarTideKind(int lunarDay);

// The panel's line: 「旧暦 11月25日」, 「旧暦 閏11月25日」; 「旧暦 ―」 for nothing.
std::string LunarDateText(const std::optional<LunarDate>& date);

// The month and day as a file writes them: 「11月25日」, 「閏11月1日」, or an
// empty text for nothing.
std::string LunarMonthDay(const std::optional<LunarDate>& date);

// The short form for a calendar cell or a table column: 「11/25」, 「閏11/25」,
// or an empty text for nothing.
std::string LunarDateShort(const std::optional<LunarDate>& date);

}  // namespace varnokel
