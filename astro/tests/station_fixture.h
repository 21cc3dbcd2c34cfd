// A prediction state for a position and date, set up as a refresh would.
#pragma once

#include <cstdint>

#include "angles.h"
#include "arguments.h"
#include "astro.h"
#include "tide_state.h"

namespace varnokel::testing {

inline TideState StationAt(double lat, double lon, int16_t zoneHours, int16_t year, int16_t month, int16_t day) {
    TideState st;
    InitTideState(st);
    st.Lat = lat;
    st.Lon = lon;
    st.LatRad = lat * Rad;
    st.LonRad = lon * Rad;
    st.ZoneHours = zoneHours;
    st.ZoneMeridian = static_cast<int16_t>(15 * zoneHours);
    st.Year = year;
    st.Month = month;
    st.Day = day;
    DaySetUp(st, year, month, day);
    MoonAtNoon(st);
    return st;
}

inline TideState TokyoAt(int16_t year, int16_t month, int16_t day) {
    return StationAt(35.65, 139.7667, 9, year, month, day);
}

// Hours and minutes as the panel shows them, "h:mm".
inline std::string HourMinute(double hours) {
    if (hours == NoEvent) return "NoEvent";
    std::string m = std::to_string(MinuteOf(hours));
    return std::to_string(HourOf(hours)) + ":" + (m.size() < 2 ? "0" + m : m);
}

}  // namespace varnokel::testing
