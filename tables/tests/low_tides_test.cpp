// The finder of good low tides, without widgets: the span of months, the
// height limit, daylight, days off, a span over a year end, the CSV.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "angles.h"
#include "ical_events.h"
#include "low_tides.h"
#include "loaded_port.h"
#include "portfile.h"

namespace varnokel {
namespace {

namespace fs = std::filesystem;

using test::Loaded;

// Runs FindLowTides and records a failure, with the error text, if the search is refused. It also
// checks that the reported port is the Tokyo file that every caller loads. The list is returned
// either way, so a refused search shows up as that failure and not as a crash.
std::vector<LowTideFound> Find(const TideState& st, LowTideQuery q) {
    TablePort port;
    std::vector<LowTideFound> found;
    std::string error;
    EXPECT_TRUE(FindLowTides(st, q, port, found, error)) << error;
    EXPECT_EQ(port.name, "東京");
    return found;
}

// Turns an "H:MM" text into minutes after midnight, for example "4:25" gives 4 * 60 + 25 = 265. It
// expects a colon in the text.
int Minutes(const std::string& text) {
    const size_t colon = text.find(':');
    return std::stoi(text.substr(0, colon)) * 60 + std::stoi(text.substr(colon + 1));
}

// LowTideSpanDays counts the days from `from` up to, but not including, the same day `months`
// later. From 2024-01-31, February has no 31st, so the span stops at the end of February: 29 days.
// Past 9999 the count stays the calendar's length, for example 9999-12-02 plus one month is 31
// days.
TEST(LowTides, SpanRunsToTheSameDayMonthsLater) {
    struct Case {
        CalendarDate from;
        int months, days;
    } cases[] = {
        {{2024, 12, 15}, 1, 31},   // over the year end
        {{2024, 1, 31}, 1, 29},    // to the last day of February, excluded
        {{2024, 11, 20}, 2, 61},
        {{2024, 6, 1}, 12, 365},
        {{2023, 3, 1}, 12, 366},
        // At the end of the supported dates the true length, also past it.
        {{9999, 12, 1}, 1, 31},
        {{9999, 12, 2}, 1, 31},
        {{9999, 12, 31}, 1, 31},
        {{9999, 10, 15}, 3, 92},
        {{9999, 1, 1}, 12, 365},
    };
    for (const Case& c : cases) {
        LowTideQuery q;
        q.from = c.from;
        q.months = c.months;
        EXPECT_EQ(LowTideSpanDays(q), c.days) << c.from.year << "-" << c.from.month << "-" << c.from.day;
    }
}

// A search is run only if its last day is no later than 9999-12-31. 9999-12-01 plus one month
// covers 31 days that end on 12-31, so it runs. 9999-12-02 would need one more day and is refused,
// and so is 9999-10-15 plus 3 months (92 days).
TEST(LowTides, ASearchEndsOn9999_12_31OrIsRefused) {
    const TideState st = Loaded("13東京.td2");
    struct Case {
        CalendarDate from;
        int months;
        bool runs;
    } cases[] = {
        {{9999, 12, 1}, 1, true},
        {{9999, 1, 1}, 12, true},
        {{9999, 12, 2}, 1, false},
        {{9999, 12, 31}, 1, false},
        {{9999, 10, 15}, 3, false},
    };
    for (const Case& c : cases) {
        LowTideQuery q;
        q.from = c.from;
        q.months = c.months;
        // A limit of 10000 with daylight off lets every low water through, so what is found
        // depends only on the span. 10001 is refused in BadQueriesAndNoPort.
        q.belowCm = 10000;
        q.daylight = false;
        TablePort port;
        std::vector<LowTideFound> found;
        std::string error;
        const bool ran = FindLowTides(st, q, port, found, error);
        EXPECT_EQ(ran, c.runs) << c.from.month << "-" << c.from.day << " " << error;
        // A refused search sets an error message, and a search that runs leaves it empty.
        EXPECT_EQ(error.empty(), c.runs) << error;
        // A search that runs to the last day lists that day's low waters.
        if (ran && c.months == 1) {
            // The last entry being on 12-31 shows that the span's final day is searched too.
            ASSERT_FALSE(found.empty());
            EXPECT_EQ(found.back().date, (CalendarDate{9999, 12, 31}));
        }
    }
}

// `months` is left at the query's default here. The bounds below expect the span to run from 12-15
// up to 2025-01-14.
TEST(LowTides, AYearEndSpanInDateOrderWithinItsDays) {
    const TideState st = Loaded("13東京.td2");
    LowTideQuery q;
    q.from = {2024, 12, 15};
    q.belowCm = 40;
    q.daylight = false;
    const auto found = Find(st, q);
    ASSERT_FALSE(found.empty());
    bool december = false, january = false;
    // Each found low must lie in the span and respect the limit by its shown height. It must also
    // come strictly after the one before it, ordered by date and then by time within a day.
    for (size_t i = 0; i < found.size(); ++i) {
        const LowTideFound& f = found[i];
        EXPECT_GE(f.date, (CalendarDate{2024, 12, 15}));
        EXPECT_LE(f.date, (CalendarDate{2025, 1, 14}));
        december = december || f.date.year == 2024;
        january = january || f.date.year == 2025;
        EXPECT_LE(std::stoi(f.heightText), 40);
        if (i > 0) {
            EXPECT_TRUE(found[i - 1].date < f.date ||
                        (found[i - 1].date == f.date && found[i - 1].time < f.time));
        }
    }
    // Both sides of the year end must be present, so the span really crosses into 2025.
    EXPECT_TRUE(december && january);
}

// The limit is compared with the height as shown, an integer. If the lowest shows 12, limits of 12
// and 12.4 keep it, while 11.5 and 11 drop it.
TEST(LowTides, HeightsAtTheLimitCountAsShown) {
    const TideState st = Loaded("13東京.td2");
    LowTideQuery q;
    q.from = {2024, 4, 1};
    q.belowCm = 10000;
    q.daylight = false;
    const auto all = Find(st, q);
    ASSERT_FALSE(all.empty());
    // The lowest water of the month, at its shown height: in; a little
    // below it: out.
    const LowTideFound lowest = *std::min_element(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return std::stoi(a.heightText) < std::stoi(b.heightText);
    });
    const int h = std::stoi(lowest.heightText);
    for (const auto& [limit, in] : std::vector<std::pair<double, bool>>{{h + 0.0, true}, {h + 0.4, true},
                                                                        {h - 0.5, false}, {h - 1.0, false}}) {
        q.belowCm = limit;
        const auto found = Find(st, q);
        bool has = false;
        // A low is identified by its date and its shown time.
        for (const auto& f : found) has = has || (f.date == lowest.date && f.timeText == lowest.timeText);
        EXPECT_EQ(has, in) << limit;
        for (const auto& f : found) EXPECT_LE(std::stoi(f.heightText), limit);
    }
}

// The daylight filter keeps only lows whose time lies between sunrise and sunset, both ends
// included, comparing minutes after midnight. In December it must drop some lows.
TEST(LowTides, DaylightKeepsTheLowsBetweenSunriseAndSunset) {
    // In a Tokyo winter the lowest waters come at night, in spring by day.
    const TideState st = Loaded("13東京.td2");
    LowTideQuery q;
    q.from = {2024, 12, 1};
    q.belowCm = 40;
    q.daylight = false;
    const auto night = Find(st, q);
    q.daylight = true;
    const auto day = Find(st, q);
    EXPECT_LT(day.size(), night.size());
    for (const auto& f : day) {
        const int at = Minutes(f.timeText);
        EXPECT_GE(at, Minutes(f.sunriseText)) << f.timeText;
        EXPECT_LE(at, Minutes(f.sunsetText)) << f.timeText;
    }
    // Every daylight low is one of all the lows.
    std::set<std::pair<CalendarDate, std::string>> everyLow;
    for (const auto& f : night) everyLow.insert({f.date, f.timeText});
    for (const auto& f : day) EXPECT_TRUE(everyLow.count({f.date, f.timeText}));
    // April: 潮干狩り by day.
    q.from = {2024, 4, 1};
    EXPECT_FALSE(Find(st, q).empty());
}

// A day off is weekday 0 (Sunday), weekday 6 (Saturday) or any day with a holiday name. The
// filtered count must equal that rule applied to the unfiltered list.
TEST(LowTides, DaysOffAreWeekendsAndHolidays) {
    const TideState st = Loaded("13東京.td2");
    LowTideQuery q;
    q.from = {2024, 4, 20};
    q.months = 1;
    q.belowCm = 60;
    q.daylight = false;
    const auto all = Find(st, q);
    q.daysOff = true;
    const auto off = Find(st, q);
    size_t want = 0;
    // The bool adds 1 for each low that falls on a day off.
    for (const auto& f : all) want += f.weekday == 0 || f.weekday == 6 || !f.holiday.empty();
    EXPECT_EQ(off.size(), want);
    bool holidayOnAWeekday = false;
    for (const auto& f : off) {
        EXPECT_TRUE(f.weekday == 0 || f.weekday == 6 || !f.holiday.empty()) << f.date.day;
        // This flag turns true only for a holiday on Monday to Friday, which proves that holidays
        // count as well as weekends.
        holidayOnAWeekday = holidayOnAWeekday || (f.weekday != 0 && f.weekday != 6);
    }
    // Golden Week: 4/29 (月) 昭和の日, 5/3 (金) 憲法記念日, 5/6 (月) 休日.
    EXPECT_TRUE(holidayOnAWeekday);
}

// Zero and thirteen months and the limits -1000.5 and 10001 are all refused. The error is cleared
// on each round so that an earlier message cannot satisfy the check.
TEST(LowTides, BadQueriesAndNoPort) {
    const TideState st = Loaded("13東京.td2");
    TablePort port;
    std::vector<LowTideFound> found;
    std::string error;
    for (const auto& [months, below] : std::vector<std::pair<int, double>>{{0, 30}, {13, 30}, {1, -1000.5}, {1, 10001}}) {
        LowTideQuery q;
        q.from = {2024, 4, 1};
        q.months = months;
        q.belowCm = below;
        error.clear();
        EXPECT_FALSE(FindLowTides(st, q, port, found, error)) << months << " " << below;
        EXPECT_FALSE(error.empty());
    }
    // A state with no port file loaded is refused. `found` must still be empty, which also shows
    // that none of the refused queries above filled it.
    TideState empty;
    InitTideState(empty);
    LowTideQuery q;
    q.from = {2024, 4, 1};
    EXPECT_FALSE(FindLowTides(empty, q, port, found, error));
    EXPECT_TRUE(found.empty());
}

TEST(LowTides, CsvInTheTableConventions) {
    const TideState st = Loaded("13東京.td2");
    LowTideQuery q;
    q.from = {2024, 4, 1};
    q.belowCm = 20;
    TablePort port;
    std::vector<LowTideFound> found;
    std::string error;
    ASSERT_TRUE(FindLowTides(st, q, port, found, error));
    ASSERT_FALSE(found.empty());
    const std::string csv = LowTidesCsv(port, found);
    // The CSV starts with three fixed bytes, and the header line follows right after them.
    ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(csv.substr(3, LowTidesCsvHeader.size() + 2), std::string(LowTidesCsvHeader) + "\r\n");
    size_t rows = 0;
    // Each CR LF ends one line, so the count is the header plus one line per low.
    for (size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2)) ++rows;
    EXPECT_EQ(rows, found.size() + 1);
    const LowTideFound& f = found[0];
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", f.date.year, f.date.month, f.date.day);
    // The first low's row is rebuilt field by field: the zero-padded date, the weekday name, time,
    // height, tide kind, sunrise, sunset, the port, the zone and the holiday.
    const std::string row = std::string(date) + "," + f.weekdayName + "," + f.timeText + "," + f.heightText + "," +
                            f.tideKind + "," + f.sunriseText + "," + f.sunsetText + ",東京,JST," + f.holiday + "\r\n";
    EXPECT_NE(csv.find(row), std::string::npos) << row;
}

// Each low water of the list is the tide table's own event for it: the
// same UID, instant and summary, so that a calendar holding both has it once.
TEST(LowTides, ICalendarEventsAreTheTideTablesOwn) {
    // The tide table for the same span, up to the last low found, is written with the same fixed
    // DTSTAMP. Each low's event is then looked up in it by UID.
    const TideState st = Loaded("13東京.td2");
    LowTideQuery q;
    q.from = {2024, 12, 20};  // over a year's end, night lows included
    q.months = 1;
    q.belowCm = 40;
    q.daylight = false;
    TablePort port;
    std::vector<LowTideFound> found;
    std::string error;
    ASSERT_TRUE(FindLowTides(st, q, port, found, error)) << error;
    ASSERT_GT(found.size(), 3u);
    const std::string ics = LowTidesICalendar(port, found, {"20240101T000000Z"});
    // rfind at position 0 tests for a prefix. The last 15 characters are "END:VCALENDAR" (13) plus
    // CR LF (2).
    EXPECT_EQ(ics.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n", 0), 0u);
    EXPECT_EQ(ics.substr(ics.size() - 15), "END:VCALENDAR\r\n");
    std::string table;
    ASSERT_TRUE(WriteTideTable(st, q.from, found.back().date, TableFormat::ICalendar, table, error,
                               {"20240101T000000Z"}));
    std::map<std::string, std::map<std::string, std::string>> byUid;
    // Events of the full tide table are keyed by UID, and this includes the high waters as well.
    for (const auto& e : test::ICalEvents(table)) byUid[e.at("UID")] = e;
    const auto events = test::ICalEvents(ics);
    ASSERT_EQ(events.size(), found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& e = events[i];
        ASSERT_EQ(byUid.count(e.at("UID")), 1u) << e.at("UID");
        const auto& same = byUid.at(e.at("UID"));
        EXPECT_EQ(e.at("DTSTART"), same.at("DTSTART"));
        EXPECT_EQ(e.at("SUMMARY"), same.at("SUMMARY"));
        // The summary is the low-water word, the shown height with "cm", and the port name.
        EXPECT_EQ(e.at("SUMMARY"), "干潮 " + found[i].heightText + "cm 東京");
        EXPECT_EQ(e.at("GEO"), same.at("GEO"));
        EXPECT_NE(e.at("DESCRIPTION").find(" " + found[i].timeText + " JST"), std::string::npos);
        EXPECT_NE(e.at("DESCRIPTION").find("日の出 " + found[i].sunriseText), std::string::npos);
    }
    // Nothing found: a calendar without events.
    EXPECT_TRUE(test::ICalEvents(LowTidesICalendar(port, {}, {"20240101T000000Z"})).empty());
}

// A holiday name outranks the weekday: a Saturday holiday gets the Sunday colour and not the
// Saturday one.
TEST(LowTides, DateColoursOfTheList) {
    struct Case {
        int weekday;
        const char* holiday;
        uint32_t colour;
    } cases[] = {
        {0, "", 0xFF0000},       // Sunday
        {6, "", 0x0000FF},       // Saturday
        {1, "", 0x000000},       // Monday
        {5, "", 0x000000},       // Friday
        {1, "海の日", 0xFF0000},  // a holiday on a weekday
        {6, "休日", 0xFF0000},    // a holiday on a Saturday is red like a Sunday
        {0, "元日", 0xFF0000},
    };
    for (const Case& c : cases) EXPECT_EQ(LowTideDateColour(c.weekday, c.holiday), c.colour) << c.weekday << c.holiday;
}

}  // namespace
}  // namespace varnokel
