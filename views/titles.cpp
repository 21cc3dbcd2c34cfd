/*
 * Builds the title and zone strings the views show: a one-day title with the position in degrees
 * and minutes and the date, the zone line, and the 7-day and 42-day headings. DegreesMinutes turns
 * each coordinate into whole degrees and rounded minutes for OneDayTitle. FortyTwoDayTitle works
 * out its end date with AddDays.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "angles.h"
#include "format.h"
#include "views.h"

namespace varnokel {

void DegreesMinutes(double angle, int& degrees, int& minutes) {
    // Positions are within a half turn; anything else (never from the port
    // reader) is held to a full turn so that the casts stay safe.
    const double a = std::isfinite(angle) ? std::min(std::fabs(angle), 360.0) : 0;
    const double whole = std::trunc(a);
    degrees = static_cast<int>(whole);
    // For example, 35.65 gives degrees 35 and minutes 0.65 × 60 = 39.
    minutes = static_cast<int>(RoundHalfAway(60.0 * (a - whole)));
    if (minutes >= 60) {  // 35.9999 is 36ﾟ0', not 35ﾟ60'
        degrees += 1;
        minutes -= 60;
    }
}

std::string OneDayTitle(const std::string& portName, int16_t year, int16_t month, int16_t day, double lat,
                        double lon, const std::string& weekdayName) {
    int latDeg, latMin, lonDeg, lonMin;
    DegreesMinutes(lat, latDeg, latMin);
    DegreesMinutes(lon, lonDeg, lonMin);
    std::string t = "【 " + portName + " の 潮汐 】";
    t += "   ";
    t += FormatNumber(latDeg, "#0") + "ﾟ";
    t += FormatNumber(latMin, "#0") + "'";
    // The sign is taken from the value itself because DegreesMinutes drops it. Zero is not above
    // zero, so it shows S, and W for longitude.
    t += lat > 0 ? "N" : "S";
    t += "　";
    t += FormatNumber(lonDeg, "##0") + "ﾟ";
    t += FormatNumber(lonMin, "#0") + "'";
    t += lon > 0 ? "E" : "W";
    t += "   ";
    t += FormatNumber(year, "###0年") + FormatNumber(month, "##月") + FormatNumber(day, "##日");
    t += "(" + weekdayName + ")";
    return t;
}

std::string ZoneText(int16_t zoneMeridian) {
    if (zoneMeridian == 135) return "使用時 JST";
    // Integer division truncates toward zero: −150 gives −10, and a meridian that is not a
    // multiple of 15 loses its remainder.
    const int hours = zoneMeridian / 15;
    // The sign is written once, and zone 0 shows its digit.
    return std::string("帯域時 UT") + (hours < 0 ? "-" : "+") + FormatNumber(std::abs(hours), "#0") + "h";
}

std::string SevenDayTitle(const std::string& portName, int16_t year, int16_t month) {
    return "【 " + portName + " 】" + "   " + FormatNumber(year, "###0年") + FormatNumber(month, "##月 ");
}

std::string FortyTwoDayTitle(const std::string& portName, int16_t year, int16_t month, int16_t day) {
    int16_t ly = year, lm = month, ld = day;
    // Adding 41 days makes the range 42 days counting the first day, so 1 December ends on 11
    // January of the next year.
    AddDays(ly, lm, ld, 41);
    return "【 " + portName + " 】" + "   " + FormatNumber(year, "###0年") + FormatNumber(month, "##月") +
           FormatNumber(day, "##日") + " ～ " + FormatNumber(ly, "0000") + "年" + FormatNumber(lm, "#0") + "月" +
           FormatNumber(ld, "#0") + "日 ";
}

}  // namespace varnokel
