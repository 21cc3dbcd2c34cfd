/*
 * Reduces angles and clock hours, splits hours into hour and minute, and does Gregorian calendar
 * arithmetic through Julian days. JulianDay gives the Julian day at 0 h of a date, DateOfDayNumber
 * turns a noon-based integer day number back into a date, and AddDays and AddDaysWithin go through
 * both. DayNumbers yields the day counts that the argument formulas take and writes DaysInMonth[2]
 * and DayNumber into the state; Datecheck2 reads those month lengths, so February is right only
 * after DayNumbers has run for the year.
 */
#include "angles.h"

#include <cmath>

namespace varnokel {

namespace {
double Sgn(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }
}  // namespace

using angles_detail::Floor;
using angles_detail::Trunc;

double Norm24(double x) { return x - 24.0 * Floor(x / 24.0); }

// Wraps into -180..180 by rounding half away from zero: 190 gives 190 - 360 = -170, -190 gives
// 170, and exactly 180 becomes -180.
double Signed180(double x) { return x - 360.0 * Trunc((x + Sgn(x) * 180.0) / 360.0); }
double SignedPi(double x) { return x - 2.0 * Pi * Trunc((x + Sgn(x) * Pi) / (2.0 * Pi)); }

// Reads the fraction as minutes: 35.39 (35°39') gives 35 + 0.39 × 10 / 6 = 35.65.
double DegMinToDeg(double x) { return std::trunc(x) + (x - std::trunc(x)) * 10.0 / 6.0; }

// The fractional part of hours, in minutes: 13.75 gives 45.
double FracMinutes(double x) { return 60.0 * (x - std::floor(x)); }

// Rounding can reach 60, so the % 60 folds it to 0 while HourOf carries the hour: 13.9999 gives
// minute 0 and hour 13 + 60 / 60 = 14.
int MinuteOf(double x) { return static_cast<int>(std::nearbyint(FracMinutes(x))) % 60; }

int HourOf(double x) {
    return static_cast<int>(std::trunc(Norm24(x))) + static_cast<int>(std::nearbyint(FracMinutes(x))) / 60;
}

// Uses acos x = 90 - atan(x / sqrt(1 - x²)) in degrees: 0.5 gives 90 - 30 = 60.
double ArcCosDeg(double x) {
    // At (or, through rounding, beyond) +-1 the formula divides by zero.
    if (x >= 1.0) return 0.0;
    if (x <= -1.0) return 180.0;
    return 90.0 - Deg * std::atan(x / std::sqrt(1.0 - x * x));
}

// The result lies in (0, 360]; a point on the positive x axis gives 360 rather than 0, and a point
// on the negative x axis gives 180.
double AngleOfXY(double y, double x) {
    if (x == 0.0) {
        if (y > 0) return Deg * (Pi / 2);
        if (y < 0) return Deg * (3 * Pi / 2);
        return 360.0;  // no direction at all: take the x axis
    }
    double a = std::atan(y / x);
    if (x < 0) a += Pi;
    if (y <= 0 && x > 0) a += 2.0 * Pi;
    return Deg * a;
}

// January and February count as months 13 and 14 of the year before; 2000-01-01 gives 1720994.5 +
// 428 - 13 + 730134 + 1 = 2451544.5, its 0 h.
double JulianDay(int16_t year, int16_t month, int16_t day) {
    int y = year, m = month;
    if (month < 3) {
        y = year - 1;
        m = month + 12;
    }
    // The century correction b is applied to every date, so all dates are counted as Gregorian.
    double a = std::trunc(y / 100.0);
    double b = 2.0 - a + std::trunc(a / 4.0);
    return 1720994.5 + std::trunc(30.6001 * (m + 1)) + b + std::trunc(365.25 * y) + day;
}

namespace {
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
}  // namespace

// For 2024-03-01: February becomes 29, D = 31 + 29 = 60, Y = 24, L = trunc(2027 / 4) - 500 = 6, DL
// = 66.
DayCounts DayNumbers(TideState& st, int16_t year, int16_t month, int16_t day) {
    st.DaysInMonth[2] = IsLeap(year) ? 29 : 28;
    DayCounts c;
    int d = day - 1;
    // The m <= 12 bound keeps the loop inside the table for a month above 12.
    for (int m = 1; m < month && m <= 12; ++m) d += st.DaysInMonth[m];
    c.D = static_cast<int16_t>(d);
    c.Y = static_cast<int16_t>(year - 2000);
    c.L = static_cast<int16_t>(static_cast<int>(std::trunc((year + 3) / 4.0)) - 500);
    c.DL = static_cast<int16_t>(c.D + c.L);
    st.DayNumber = JulianDay(year, month, day) - 2451545.0;
    return c;
}

// DayNumber is -0.5 at 2000-01-01 0 h, so v is 6 and the weekday is 6 (Saturday).
double WeekdayOf(double dayNumber) {
    double v = dayNumber + 6.5;
    return v - 7.0 * std::floor(v / 7.0);
}

// A single month step is enough, since the offset is at most 20 days and every month is longer;
// January 5 minus 10 gives December 26, and the year never changes.
bool Datecheck2(const TideState& st, int16_t& month, int16_t& day, int16_t offset) {
    if (offset > 20 || offset < -20) return false;
    if (month < 1 || month > 12) return false;
    int d = day + offset;
    int m = month;
    if (d > st.DaysInMonth[m]) {
        d -= st.DaysInMonth[m];
        m = m + 1;
        if (m == 13) m = 1;
    } else if (d < 1) {
        if (m > 1) {
            d += st.DaysInMonth[m - 1];
            m -= 1;
        } else {
            m = 12;
            d += 31;
        }
    }
    month = static_cast<int16_t>(m);
    day = static_cast<int16_t>(d);
    return true;
}

bool IsValidDate(int year, int month, int day) {
    static const int len[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    int n = len[month] + (month == 2 && IsLeap(year) ? 1 : 0);
    return day <= n;
}

bool AddDaysWithin(int16_t& year, int16_t& month, int16_t& day, int days) {
    const double target = JulianDay(year, month, day) + days;
    // The bounds are checked as Julian days before the date is touched, so a failure leaves it
    // unchanged.
    if (target < JulianDay(1, 1, 1) || target > JulianDay(9999, 12, 31)) return false;
    AddDays(year, month, day, days);
    return true;
}

// Integer-only inversion with truncating division; 2451545 gives a = 2483589, b = 67, c = 36465, d
// = 99, e = 306, m = 10, hence 2000-01-01.
void DateOfDayNumber(long jdn, int& year, int& month, int& day) {
    long a = jdn + 32044;
    long b = (4 * a + 3) / 146097;
    long c = a - 146097 * b / 4;
    long d = (4 * c + 3) / 1461;
    long e = c - 1461 * d / 4;
    long m = (5 * e + 2) / 153;
    day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
    month = static_cast<int>(m + 3 - 12 * (m / 10));
    year = static_cast<int>(100 * b + d - 4800 + m / 10);
}

void AddDays(int16_t& year, int16_t& month, int16_t& day, int days) {
    // Through the Julian day number and back (Gregorian calendar).
    int y = 0, m = 0, d = 0;
    // JulianDay ends in .5 at 0 h, so adding 0.5 before the cast gives the integer day number that
    // DateOfDayNumber takes.
    DateOfDayNumber(static_cast<long>(JulianDay(year, month, day) + 0.5) + days, y, m, d);
    year = static_cast<int16_t>(y);
    month = static_cast<int16_t>(m);
    day = static_cast<int16_t>(d);
}

}  // namespace varnokel
