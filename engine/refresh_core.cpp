/*
 * Turns the date fields the user typed into a set-up day and station. ParseField reads each field
 * as bare digits, ParseDateFields adds the calendar check, and SetUpShownDate fills TideState in a
 * fixed order: date, highlight, day set-up, weekday, port file, station set-up.
 */
#include "refresh_core.h"

#include "angles.h"
#include "arguments.h"

namespace varnokel {

namespace {
bool ParseField(std::string_view s, int maxDigits, int& v) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // A blank or over-long field fails; the length cap also bounds v, since four digits give at
    // most 9999.
    if (s.empty() || static_cast<int>(s.size()) > maxDigits) return false;
    v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return true;
}
}  // namespace

bool ParseDateFields(std::string_view year, std::string_view month, std::string_view day, int16_t& y,
                     int16_t& m, int16_t& d) {
    int yy, mm, dd;
    if (!ParseField(year, 4, yy) || !ParseField(month, 2, mm) || !ParseField(day, 2, dd)) return false;
    if (!IsValidDate(yy, mm, dd)) return false;
    y = static_cast<int16_t>(yy);
    m = static_cast<int16_t>(mm);
    d = static_cast<int16_t>(dd);
    return true;
}

SetUpResult SetUpShownDate(TideState& st, std::string_view year, std::string_view month, std::string_view day,
                           PortLoadResult* load) {
    int16_t y, m, d;
    if (!ParseDateFields(year, month, day, y, m, d)) return SetUpResult::BadDate;
    st.Year = y;
    st.Month = m;
    st.Day = d;
    st.HighlightColumn = 10;
    st.HighlightRow = 10;
    // Cleared before the port file is read, so a failed load below leaves it false.
    st.SetUpComplete = false;
    DaySetUp(st, y, m, d);
    st.WeekdayIndex = WeekdayOf(st.DayNumber);
    PortLoadResult r = LoadPortFile(st);
    // The caller gets the load result even when loading failed, so it can show the message.
    if (load) *load = r;
    if (r.status != PortLoadStatus::Loaded) return SetUpResult::NoPort;
    StationSetUp(st, true);
    st.SetUpComplete = true;
    return SetUpResult::Done;
}

}  // namespace varnokel
