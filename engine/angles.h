// Angle, time and calendar helpers.
#pragma once

#include <cstdint>
#include <string_view>

#include "tide_state.h"

namespace varnokel {

double Norm360(double x);
double Norm24(double x);
double Norm2Pi(double x);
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
