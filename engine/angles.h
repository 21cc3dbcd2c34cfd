// Angle, time and calendar helpers.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "tide_state.h"

namespace varnokel {

namespace angles_detail {
// trunc and floor without a call into the maths library (the baseline
// x86-64 has no rounding instruction), exact for every double: below 2^52 in
// magnitude through a whole number, above it the double is whole already
// (infinities and NaN come back as they are). The sign of a zero result is
// that of x, as with the library's.
inline double Trunc(double x) {
    if (!(std::fabs(x) < 4503599627370496.0)) return x;
    return std::copysign(static_cast<double>(static_cast<int64_t>(x)), x);
}
inline double Floor(double x) {
    const double t = Trunc(x);
    return t > x ? t - 1.0 : t;
}
}  // namespace angles_detail

// The angle reduced to [0, 360) degrees or [0, 2 Pi) radians; inline, as the
// sun and moon searches reduce several angles at each step.
inline double Norm360(double x) { return x - 360.0 * angles_detail::Floor(x / 360.0); }
inline double Norm2Pi(double x) { return x - 2.0 * Pi * angles_detail::Floor(x / (2.0 * Pi)); }
double Norm24(double x);
double Signed180(double x);
double SignedPi(double x);
double DegMinToDeg(double x);
double FracMinutes(double x);
int MinuteOf(double x);
int HourOf(double x);
double ArcCosDeg(double x);
double AngleOfXY(double y, double x);
double JulianDay(int16_t year, int16_t month, int16_t day);

struct DayCounts {
    int16_t D = 0;   // day of the year, 0 for 1 January
    int16_t Y = 0;   // year - 2000
    int16_t L = 0;   // 29 Februaries since 2000 by the four-year rule
    int16_t DL = 0;  // D + L
};
// Also writes DaysInMonth[2] and DayNumber of the state.
DayCounts DayNumbers(TideState& st, int16_t year, int16_t month, int16_t day);

// Weekday of a day number (0 = Sunday).
double WeekdayOf(double dayNumber);

inline constexpr std::string_view Datecheck2Message = "Error in Datecheck2";
// Steps month/day by offset days, at most one month. Returns false (and
// changes nothing) for an offset outside -20..20 or a month outside 1..12;
// the caller then shows Datecheck2Message and shuts down normally.
bool Datecheck2(const TideState& st, int16_t& month, int16_t& day, int16_t offset);

// Whether year/month/day is a real Gregorian calendar date.
bool IsValidDate(int year, int month, int day);
// The Gregorian date of a Julian day number (the day from noon to noon).
void DateOfDayNumber(long jdn, int& year, int& month, int& day);
// Adds days to a date through the calendar.
void AddDays(int16_t& year, int16_t& month, int16_t& day, int days);
// The same within the supported dates, 0001-01-01 to 9999-12-31: false, and
// the date unchanged, when the result would leave them.
bool AddDaysWithin(int16_t& year, int16_t& month, int16_t& day, int days);

}  // namespace varnokel
