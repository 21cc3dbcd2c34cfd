// Japanese national holidays (国民の祝日と休日), computed by the rules of the
// law on national holidays from its first day, 1948-07-20: the fixed days
// with their historical changes, the Monday rules of 2000 and 2003, 春分の日
// and 秋分の日 from the sun, 振替休日 (the rules of 1973 and 2007), 国民の休日
// (1985), and the days made holidays by laws of their own. Plain C++: no
// table that runs out, any year from 1 to 9999 computes.
#pragma once

#include <string_view>

namespace varnokel {

// The name of the holiday on a Gregorian date as the government lists it
// ("元日", "春分の日", "休日" for a substitute or citizens' holiday, "休日（祝日扱い）"
// for the two days of 2019 counted as national holidays), or an empty view
// for an ordinary day, a day before 1948-07-20 or a date that does not exist.
std::string_view JapaneseHoliday(int year, int month, int day);

// The sun's apparent ecliptic longitude, degrees in [0, 360), at a Julian
// ephemeris day (terrestrial time): the Earth's heliocentric longitude from
// the leading terms of the VSOP87 theory, turned round, with the FK5
// correction, nutation in longitude and aberration. Good to about a
// second of arc within some centuries of 2000; the equinoxes (and the
// holidays named after them) come from it.
double SunApparentLongitudeTT(double jde);

// ΔT = TT − UT in seconds for a (decimal) year: the polynomials of Espenak
// and Meeus for 1900–2150, the long-term parabola outside them.
double DeltaTSeconds(double year);

// The Julian day (UT) at which the sun's apparent longitude reaches
// targetDegrees (0 for the March equinox, 180 for the September one, 90,
// 270 for the solstices) in the given year.
double SolarLongitudeInstant(int year, double targetDegrees);

// The day of the month (in Japan Standard Time) of the March (vernal) and
// September (autumnal) equinox of a year.
int VernalEquinoxDay(int year);
int AutumnalEquinoxDay(int year);

}  // namespace varnokel
