// The finder for any level against the heights minute by minute: every
// window stays on its side of the level and leaves it at its ends, the
// windows hold all the time on that side, a window over midnight is one,
// and the daylight, days-off and hours rules.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "day_marks.h"
#include "ical_events.h"
#include "level_windows.h"
#include "loaded_port.h"
#include "tide.h"

namespace varnokel {
namespace {

using test::Loaded;

// Fails the test with the finder's message; the port it fills is discarded.
std::vector<LevelWindow> Find(const TideState& st, const LevelWindowQuery& q) {
    TablePort port;
    std::vector<LevelWindow> found;
    std::string error;
    EXPECT_TRUE(FindLevelWindows(st, q, port, found, error)) << error;
    return found;
}

// The height at hours t of a date, each day by its own set-up.
double HeightAt(const TideState& station, CalendarDate date, double t) {
    // t may lie before 0 or past 24; floor picks the day offset, so t = 25.5 is evaluated as 1.5 h
    // on the next date with that date's own set-up.
    TideState st = station;
    const int day = static_cast<int>(std::floor(t / 24));
    SetUpOneDay(st, AddDaysTo(date, day));
    return TideHeight(st, t - 24.0 * day);
}

TEST(LevelWindows, StayOnTheirSideAndHoldAllOfItsTime) {
    const TideState st = Loaded("13東京.td2");
    for (const bool below : {true, false}) {
        LevelWindowQuery q;
        q.from = {2024, 12, 20};  // over the year end
        q.levelCm = below ? 60 : 170;
        q.below = below;
        const std::vector<LevelWindow> found = Find(st, q);
        ASSERT_FALSE(found.empty());
        // 0.01 cm of slack absorbs differences in rounding between the finder and this sampling.
        auto side = [&](double h) { return below ? h <= q.levelCm + 0.01 : h >= q.levelCm - 0.01; };
        double hours = 0;
        bool overMidnight = false;
        for (size_t i = 0; i < found.size(); ++i) {
            const LevelWindow& w = found[i];
            SCOPED_TRACE(std::to_string(w.date.month) + "/" + std::to_string(w.date.day) + " " + w.fromText);
            EXPECT_LT(w.from, w.to);
            // Samples every quarter hour inside the window. 1/30 h is two minutes, and the heights
            // just outside each end must be on the other side.
            for (double t = std::ceil(w.from * 4) / 4; t <= w.to; t += 0.25) EXPECT_TRUE(side(HeightAt(st, w.date, t)));
            if (w.from > 0) {
                EXPECT_FALSE(side(HeightAt(st, w.date, w.from - 1.0 / 30)));
            }
            EXPECT_FALSE(side(HeightAt(st, w.date, w.to + 1.0 / 30)));
            EXPECT_TRUE(below ? w.extreme <= q.levelCm : w.extreme >= q.levelCm);
            overMidnight = overMidnight || w.to > 24;
            if (w.to > 24) {
                EXPECT_EQ(w.toText.rfind("翌日", 0), 0u) << w.toText;
            }
            // Counts the minutes from the previous window's end to this one's start across dates;
            // a positive gap means windows neither overlap nor touch, so a span over midnight was
            // not split in two.
            if (i > 0) {
                const long gap = DaysBetween(found[i - 1].date, w.date) * 1440 + std::lround(w.from * 60) -
                                 std::lround(found[i - 1].to * 60);
                EXPECT_GT(gap, 0);
            }
            hours += w.to - w.from;
        }
        if (below) {
            EXPECT_TRUE(overMidnight);
        }
        // All the time on that side over the month, from each day's level day.
        double expected = 0;
        // The months field is aggregate-initialized to 1, giving the 31 days from 12-20 to 01-20;
        // each day's own hours on that side are summed for comparison.
        for (int i = 0; i < LowTideSpanDays({q.from, 1}); ++i) {
            DayAtTheWater d;
            ASSERT_TRUE(ComputeDayAtTheWater(st, AddDaysTo(q.from, i), q.levelCm, d));
            expected += below ? d.level->hoursBelow : d.level->hoursAbove;
        }
        // The allowance of 0.05 h is three minutes over the whole month.
        EXPECT_NEAR(hours, expected, 0.05);
    }
}

TEST(LevelWindows, HoursDaylightAndDaysOff) {
    const TideState st = Loaded("13東京.td2");
    LevelWindowQuery q;
    q.from = {2024, 4, 1};
    q.levelCm = 60;
    const std::vector<LevelWindow> all = Find(st, q);
    q.minHours = 3;
    const std::vector<LevelWindow> long3 = Find(st, q);
    EXPECT_LT(long3.size(), all.size());
    size_t count = 0;
    // Counts, in whole minutes, the windows of at least 180 minutes, which the 3-hour query must
    // return exactly.
    for (const LevelWindow& w : all) count += std::lround(w.to * 60) - std::lround(w.from * 60) >= 180;
    EXPECT_EQ(long3.size(), count);
    q.minHours = 0;
    q.daylight = true;
    q.daysOff = true;
    const std::vector<LevelWindow> day = Find(st, q);
    ASSERT_FALSE(day.empty());
    TablePort port;
    std::vector<TableDay> days;
    // 30 days cover April, so DaysBetween indexes each window's date directly.
    ASSERT_TRUE(ComputeTableDays(st, q.from, 30, port, days));
    for (const LevelWindow& w : day) {
        EXPECT_TRUE(w.weekday == 0 || w.weekday == 6 || !w.holiday.empty());
        const TableDay& d = days[static_cast<size_t>(DaysBetween(q.from, w.date))];
        // Parses "H:MM" into minutes of the day.
        auto minutes = [](const std::string& t) { return std::stoi(t) * 60 + std::stoi(t.substr(t.find(':') + 1)); };
        EXPECT_GE(std::lround(w.from * 60), minutes(d.sunriseText));
        EXPECT_LE(std::lround(w.to * 60), minutes(d.sunsetText));
    }
    const std::string csv = LevelWindowsCsv(port, day);
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBF日付,曜日,開始,終了,長さ,潮位(cm),潮名,港,時間帯,祝日\r\n", 0), 0u);
}

// As iCalendar: each window an event from its start to its end in UTC
// (JST less nine hours, over midnight too), with UIDs that differ between
// windows, levels and sides and stay the same in a second export.
TEST(LevelWindows, ICalendarEventsSpanTheWindows) {
    const TideState st = Loaded("13東京.td2");
    LevelWindowQuery q;
    q.from = {2024, 12, 1};  // winter: the lowest waters at night
    q.levelCm = 60;
    q.below = true;
    q.minHours = 2;
    TablePort port;
    std::vector<LevelWindow> found;
    std::string error;
    ASSERT_TRUE(FindLevelWindows(st, q, port, found, error)) << error;
    ASSERT_GT(found.size(), 3u);
    // A fixed DTSTAMP; the UIDs must not depend on it.
    const std::string ics = LevelWindowsICalendar(port, q, found, {"20240101T000000Z"});
    const auto events = test::ICalEvents(ics);
    ASSERT_EQ(events.size(), found.size());
    // Subtracts nine hours and wraps across dates: a window on 2024-12-05 starting at 25.0 h is
    // 1500 minutes, 960 after the shift, so 20241205T160000Z.
    auto utc = [](CalendarDate d, long minutes) {
        minutes -= 9 * 60;
        while (minutes < 0) minutes += 1440, d = AddDaysTo(d, -1);
        while (minutes >= 1440) minutes -= 1440, d = AddDaysTo(d, 1);
        char b[32];
        std::snprintf(b, sizeof b, "%04d%02d%02dT%02ld%02ld00Z", d.year, d.month, d.day, minutes / 60, minutes % 60);
        return std::string(b);
    };
    std::set<std::string> uids;
    bool overMidnight = false;
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        const LevelWindow& w = found[i];
        const auto& e = events[i];
        EXPECT_EQ(e.at("DTSTART"), utc(w.date, std::lround(w.from * 60)));
        EXPECT_EQ(e.at("DTEND"), utc(w.date, std::lround(w.to * 60)));
        EXPECT_EQ(e.at("SUMMARY"), "60cm 以下 " + w.durationText + " 東京");
        EXPECT_NE(e.at("DESCRIPTION").find(w.fromText + "～" + w.toText + " JST"), std::string::npos);
        uids.insert(e.at("UID"));
        overMidnight = overMidnight || w.to > 24;
    }
    EXPECT_TRUE(overMidnight) << "a window over midnight is among them";
    // Every window has its own UID.
    EXPECT_EQ(uids.size(), found.size());
    // A second export, stamped now, must give the same UIDs.
    const auto again = test::ICalEvents(LevelWindowsICalendar(port, q, found, {}));
    for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(again[i].at("UID"), events[i].at("UID"));
    // Above the same level: other UIDs.
    LevelWindowQuery above = q;
    above.below = false;
    // The same windows exported for the other side of the level share no UID with the first
    // export.
    for (const auto& e : test::ICalEvents(LevelWindowsICalendar(port, above, found, {})))
        EXPECT_EQ(uids.count(e.at("UID")), 0u);
}

TEST(LevelWindows, BadQueriesSayWhy) {
    const TideState st = Loaded("13東京.td2");
    const struct {
        int months;
        double level, hours;
    } cases[] = {{0, 50, 0}, {13, 50, 0}, {1, 10001, 0}, {1, -1001, 0}, {1, 50, -0.5}, {1, 50, 24.5}, {1, 50, NAN}};
    for (const auto& c : cases) {
        LevelWindowQuery q;
        q.from = {2024, 4, 1};
        q.months = c.months;
        q.levelCm = c.level;
        q.minHours = c.hours;
        TablePort port;
        std::vector<LevelWindow> found;
        std::string error;
        EXPECT_FALSE(FindLevelWindows(st, q, port, found, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace varnokel
