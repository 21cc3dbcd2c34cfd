// The finder for any level: the spans of one to twelve months in which the
// tide stays at or below (or above) a height for at least some hours, if
// wanted only between sunrise and sunset and only on days off, by the
// finder of good low tides' rules. A span that runs over midnight is one
// window, on the date it starts. Plain C++: the command line's "windows"
// calls it.
#pragma once

#include <string>
#include <vector>

#include "low_tides.h"

namespace varnokel {

struct LevelWindowQuery {
    CalendarDate from;
    int months = 1;          // 1…12, as the low-tide finder counts them
    double levelCm = 50;     // cm above the port's datum, -1000…10000
    bool below = true;       // at or below the level; else above it
    double minHours = 0;     // 0…24; 0: any
    bool daylight = false;   // only the part from sunrise to sunset
    bool daysOff = false;    // only windows starting on Saturdays, Sundays and national holidays
};

inline constexpr double LevelWindowMaxHours = 24;

// A window found, with the texts of its row.
struct LevelWindow {
    CalendarDate date;            // the day it starts
    int weekday = 0;
    std::string weekdayName, holiday;
    double from = 0, to = 0;      // hours of its date (to past 24 on the next days)
    std::string fromText, toText; // "10:12", "翌日1:20"
    std::string durationText;     // "3時間28分"
    double extreme = 0;           // the lowest (below) or highest (above) height, cm
    std::string extremeText;      // whole cm
    std::string tideKind;         // 潮名 of its date
};

// Whether a query can be run; false with a message naming what is wrong.
bool CheckLevelWindowQuery(const LevelWindowQuery& q, std::string& error);

// The windows of the port loaded in station, in time order. False with a
// message when no port is loaded or the query is bad.
bool FindLevelWindows(const TideState& station, const LevelWindowQuery& q, TablePort& port,
                      std::vector<LevelWindow>& found, std::string& error);

inline constexpr const char* NoLevelWindowsText = "条件に合う時間帯はありません";

// As CSV, in the conventions of the tide table's CSV.
inline constexpr std::string_view LevelWindowsCsvHeader = "日付,曜日,開始,終了,長さ,潮位(cm),潮名,港,時間帯,祝日";
std::string LevelWindowsCsv(const TablePort& port, const std::vector<LevelWindow>& found);

// As iCalendar: one event a window, from its start to its end, named by the
// level ("60cm 以下 3時間28分 函館"); its UID is made of the port, the date,
// the level and the start, so that an export of the same search again
// updates the events. dtstamp as the tide table's (empty: now).
std::string LevelWindowsICalendar(const TablePort& port, const LevelWindowQuery& q,
                                  const std::vector<LevelWindow>& found, const ICalendarOptions& ical = {});

}  // namespace varnokel
