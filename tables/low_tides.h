// The finder of good low tides: the low waters of a port over one to twelve
// months that fall at or below a height, if wanted only between sunrise and
// sunset and only on days off (Saturdays, Sundays and national holidays).
// Every number is the one the one-day view shows. Plain C++: the window's
// dialog and the command line's "lows" both call it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tide_tables.h"

namespace varnokel {

struct LowTideQuery {
    CalendarDate from;
    int months = 1;           // 1…12: the days from `from` up to the same day months later, excluded
    double belowCm = 30;      // at or below this height, cm above the port's datum
    bool daylight = true;     // only from sunrise to sunset
    bool daysOff = false;     // only Saturdays, Sundays and national holidays
};

inline constexpr int LowTideMinMonths = 1, LowTideMaxMonths = 12;
inline constexpr double LowTideMinBelow = -1000, LowTideMaxBelow = 10000;

// A low water found, with its day's texts as the one-day view shows them.
struct LowTideFound {
    CalendarDate date;
    int weekday = 0;           // 0 Sunday … 6 Saturday
    std::string weekdayName;   // "日" … "土"
    std::string holiday;       // the national holiday's name, or empty
    std::string timeText;      // "5:07"
    std::string heightText;    // "12"
    double time = 0;           // zone hours, as found
    double height = 0;         // cm, as found
    std::string tideKind;      // 潮名 of the day by the state's rule
    std::string sunriseText, sunsetText;  // "4:25", or "*****"
    int lowIndex = 1;          // its place among the day's low waters (1, 2 …)
};

// The days a query covers: from `from` to the day before the same day
// `months` later (a day that month lacks: its last day). The true number,
// also for a span that runs past 9999-12-31 (which a query refuses).
int LowTideSpanDays(const LowTideQuery& q);

// Whether a query can be run; false with a message naming what is wrong.
bool CheckLowTideQuery(const LowTideQuery& q, std::string& error);

// The low waters of the port loaded in station that meet the query, in date
// and time order. A low water counts when the height as shown (whole cm) is
// at or below belowCm, and, with daylight, when its shown minute lies from
// the sunrise's to the sunset's (a day without either has no daylight).
// False with a message when no port is loaded or the query is bad.
bool FindLowTides(const TideState& station, const LowTideQuery& q, TablePort& port,
                  std::vector<LowTideFound>& found, std::string& error);

// The colour of a day's date in the list: red for Sundays and national
// holidays, blue for Saturdays, black (0x000000) for other days.
uint32_t LowTideDateColour(int weekday, const std::string& holiday);

// The message of a search without results.
inline constexpr const char* NoLowTidesText = "条件に合う干潮はありません";

// The list as CSV, in the conventions of the tide table's CSV (UTF-8 with a
// byte-order mark, CR LF, a header row).
inline constexpr std::string_view LowTidesCsvHeader = "日付,曜日,時刻,潮位(cm),潮名,日の出,日の入,港,時間帯,祝日";
std::string LowTidesCsv(const TablePort& port, const std::vector<LowTideFound>& found);

// The list as iCalendar, one event a low water as the tide table's
// iCalendar writes it (the same UID, so that a low water exported in both
// is one event in a calendar), with the day's 潮名, sunrise and sunset in
// its description. dtstamp as there (empty: now).
std::string LowTidesICalendar(const TablePort& port, const std::vector<LowTideFound>& found,
                              const ICalendarOptions& ical = {});

}  // namespace varnokel
