// The anglers' marks, 潮止まり, the fastest hours and a level's crossings,
// checked against heights computed minute by minute for shipped ports of
// each kind of tide, on days whose waters lie near midnight.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "day_marks.h"
#include "platform.h"
#include "portfile.h"
#include "tide.h"

namespace varnokel {
namespace {

// Loads a shipped port file into a fresh state, splitting the path into DataDir and PortFile; a
// failed load fails the test, but the state is still returned.
TideState Shipped(const char* file) {
    TideState st;
    InitTideState(st);
    const std::filesystem::path path = JoinPath(PathFromUtf8(VARNOKEL_PORT_DIR), file);
    st.DataDir = Utf8FromPath(path.parent_path());
    st.PortFile = Utf8FromPath(path.filename());
    EXPECT_EQ(LoadPortFileAt(st, path).status, PortLoadStatus::Loaded) << Utf8FromPath(path);
    return st;
}

struct PortDays {
    const char* file;
    const char* kind;
    CalendarDate first;
    int days;
};
// One port for each kind of tide, four days each.
const PortDays kPorts[] = {
    {"13東京.td2", "semidiurnal", {2024, 6, 20}, 4},
    {"01網走.td2", "mixed", {2024, 3, 9}, 4},
    {"26舞鶴.td2", "small range", {2024, 12, 30}, 4},  // over the year end
};

// The waters of the days around date, each from its own day's table.
std::vector<TideWater> TableWaters(const TideState& st, CalendarDate date) {
    // Computes three days starting the day before, and shifts each day's turn times by 24 hours
    // times (i − 1), so the previous day's waters are negative and the next day's lie past 24; a
    // low at 23:00 the day before becomes −1.0.
    TablePort port;
    std::vector<TableDay> days;
    EXPECT_TRUE(ComputeTableDays(st, AddDaysTo(date, -1), 3, port, days));
    std::vector<TideWater> out;
    for (int i = 0; i < 3; ++i)
        for (const TideTurn& t : days[static_cast<size_t>(i)].tides) out.push_back({t.high, t.time + 24.0 * (i - 1), t.height});
    return out;
}

// The height at a time by the day's own set-up, one term at a time.
struct DayHeights {
    TideState st;
    // Sets up only the given day, so heights before 0 or after 24 still use that day's terms.
    DayHeights(const TideState& station, CalendarDate d) : st(station) { SetUpOneDay(st, d); }
    double operator()(double t) const { return TideHeight(st, t); }
};

TEST(DayMarks, AgreeWithTheHeightsMinuteByMinute) {
    // Must be set by at least one case, or the midnight handling goes untested.
    bool acrossMidnight = false;
    for (const PortDays& p : kPorts) {
        const TideState station = Shipped(p.file);
        for (int i = 0; i < p.days; ++i) {
            const CalendarDate date = AddDaysTo(p.first, i);
            SCOPED_TRACE(std::string(p.file) + " " + p.kind + " " + std::to_string(date.month) + "/" +
                         std::to_string(date.day));
            DayAtTheWater day;
            ASSERT_TRUE(ComputeDayAtTheWater(station, date, std::nullopt, day));
            const DayHeights h(station, date);
            const std::vector<TideWater> ref = TableWaters(station, date);

            // Marks: three and seven tenths between neighbouring waters,
            // those of the previous day's last rise or fall included.
            std::vector<TideMark> marks;
            // For each pair of neighbouring waters, marks at 0.3 and 0.7 of the interval are
            // FallThree and FallSeven after a high and RiseThree and RiseSeven after a low. Times
            // outside the day are dropped: between a low at 22.0 and a high at 28.0 the mark at
            // 23.8 is kept and the one at 26.2 is dropped.
            for (size_t k = 0; k + 1 < ref.size(); ++k) {
                const double a = ref[k].time, span = ref[k + 1].time - a;
                for (const double part : {0.3, 0.7}) {
                    const double t = a + part * span;
                    if (t < 0 || t >= 24) continue;
                    const bool three = part < 0.5;
                    marks.push_back({ref[k].high ? (three ? MarkKind::FallThree : MarkKind::FallSeven)
                                                 : (three ? MarkKind::RiseThree : MarkKind::RiseSeven),
                                     t});
                    if (a < 0) acrossMidnight = true;
                }
            }
            // Count, order, kind and time must all match.
            ASSERT_EQ(day.marks.marks.size(), marks.size());
            for (size_t k = 0; k < marks.size(); ++k) {
                EXPECT_EQ(day.marks.marks[k].kind, marks[k].kind);
                EXPECT_NEAR(day.marks.marks[k].time, marks[k].time, 1e-9);
            }

            // 潮止まり: within 5 % of the smaller neighbouring range inside,
            // leaving it at the ends.
            size_t slack = 0;
            // Only inner waters have two neighbours, and only those strictly inside the day count.
            // With ranges of 120 and 80 cm the tolerance is 4 cm.
            for (size_t k = 1; k + 1 < ref.size(); ++k) {
                const TideWater& w = ref[k];
                if (w.time <= 0 || w.time >= 24) continue;
                ASSERT_LT(slack, day.marks.slack.size());
                const SlackSpan& s = day.marks.slack[slack++];
                const double tol =
                    0.05 * std::min(std::fabs(w.height - ref[k - 1].height), std::fabs(w.height - ref[k + 1].height));
                EXPECT_EQ(s.high, w.high);
                EXPECT_LE(s.from, w.time);
                EXPECT_GE(s.to, w.time);
                EXPECT_GT(s.to - s.from, 0.1);
                // Every whole minute inside the span stays within the tolerance, with 0.01 cm
                // allowed for rounding.
                for (double t = std::ceil(s.from * 60) / 60; t <= s.to; t += 1.0 / 60)
                    EXPECT_LE(std::fabs(h(t) - w.height), tol + 0.01) << t;
                EXPECT_NEAR(std::fabs(h(s.from) - w.height), tol, 0.02);
                EXPECT_NEAR(std::fabs(h(s.to) - w.height), tol, 0.02);
                // The ends must be tight: one minute outside either end already exceeds the
                // tolerance.
                EXPECT_GT(std::fabs(h(s.from - 1.0 / 60) - w.height), tol);
                EXPECT_GT(std::fabs(h(s.to + 1.0 / 60) - w.height), tol);
                if (s.from < 0 || s.to > 24) acrossMidnight = true;
            }
            EXPECT_EQ(slack, day.marks.slack.size());

            // The fastest hour of each rise and fall ending in the day: no
            // hour from a whole minute within it changes more.
            size_t fastest = 0;
            // Brute force over every one-hour window starting on a whole minute between the two
            // waters. The sign makes a fall's drop positive, so best is the fastest change in the
            // direction of travel.
            for (size_t k = 0; k + 1 < ref.size(); ++k) {
                const TideWater& a = ref[k];
                const TideWater& b = ref[k + 1];
                if (b.time <= 0 || b.time >= 24) continue;
                ASSERT_LT(fastest, day.marks.fastest.size());
                const FastestHour& f = day.marks.fastest[fastest++];
                const double sign = b.high ? 1 : -1;
                double best = -1;
                // The 1e-9 margins keep a start or end that lands exactly on a water from being
                // lost to rounding.
                for (double s = std::ceil(a.time * 60 - 1e-9) / 60; s + 1 <= b.time + 1e-9; s += 1.0 / 60)
                    best = std::max(best, sign * (h(s + 1) - h(s)));
                EXPECT_EQ(f.rise, b.high);
                EXPECT_GE(f.from, a.time - 1e-9);
                EXPECT_LE(f.to, b.time + 1e-9);
                EXPECT_NEAR(f.to - f.from, 1, 1e-12);
                EXPECT_NEAR(f.cmPerHour, best, 1e-6);
                EXPECT_NEAR(sign * (h(f.to) - h(f.from)), f.cmPerHour, 1e-6);
                if (f.from < 0) acrossMidnight = true;
            }
            EXPECT_EQ(fastest, day.marks.fastest.size());
        }
    }
    EXPECT_TRUE(acrossMidnight) << "no day of the cases took a neighbouring day's water";
}

TEST(DayMarks, LevelCrossingsAndHoursAgreeWithTheHeights) {
    for (const PortDays& p : kPorts) {
        const TideState station = Shipped(p.file);
        const DayHeights h(station, p.first);
        double lo = 1e9, hi = -1e9;
        // Samples the day at each whole minute, both ends included, for its lowest and highest
        // height.
        for (int m = 0; m <= 1440; ++m) {
            lo = std::min(lo, h(m / 60.0));
            hi = std::max(hi, h(m / 60.0));
        }
        // Levels below all heights, in the middle, at 80 % of the range and above all heights: the
        // two outer levels must give no crossings.
        for (const double level : {lo - 1, (lo + hi) / 2, lo + (hi - lo) * 0.8, hi + 1}) {
            SCOPED_TRACE(std::string(p.file) + " level " + std::to_string(level));
            DayAtTheWater day;
            ASSERT_TRUE(ComputeDayAtTheWater(station, p.first, level, day));
            ASSERT_TRUE(day.level.has_value());
            const LevelDay& l = *day.level;
            EXPECT_EQ(l.height, level);
            int minutesBelow = 0;
            // Counts minutes whose mid-point lies at or below the level; the allowance is one
            // minute plus one per crossing, since each crossing can split a minute.
            for (int m = 0; m < 1440; ++m) minutesBelow += h((m + 0.5) / 60) <= level;
            EXPECT_NEAR(l.hoursBelow * 60, minutesBelow, 1 + static_cast<double>(l.crossings.size()));
            EXPECT_NEAR(l.hoursBelow + l.hoursAbove, 24, 1e-9);
            if (level < lo || level > hi) {
                EXPECT_TRUE(l.crossings.empty());
            } else {
                EXPECT_GE(l.crossings.size(), 1u);
            }
            for (size_t k = 0; k < l.crossings.size(); ++k) {
                const LevelCrossing& c = l.crossings[k];
                EXPECT_NEAR(h(c.time), level, 0.01);
                // up means rising through the level, so a minute later the height is above it and
                // a minute earlier at or below. The directions must alternate.
                EXPECT_EQ(h(c.time + 1.0 / 60) > level, c.up);
                EXPECT_EQ(h(c.time - 1.0 / 60) <= level, c.up);
                if (k > 0) {
                    EXPECT_NE(c.up, l.crossings[k - 1].up);
                }
            }
        }
    }
}

TEST(DayMarks, LevelSpansAsThePanelListsThem) {
    LevelDay day;
    day.height = 50;
    // A falling crossing at 10.2 h, which is 10:12, and a rising one at 13:40 give above, below
    // for 3 h 28 min, then above again.
    day.crossings = {{10.2, false}, {13 + 40 / 60.0, true}};
    day.hoursBelow = 13 + 40 / 60.0 - 10.2;
    day.hoursAbove = 24 - day.hoursBelow;
    const std::vector<std::string> expected = {"50cm以上 0:00〜10:12（10時間12分）", "50cm以下 10:12〜13:40（3時間28分）",
                                               "50cm以上 13:40〜24:00（10時間20分）"};
    EXPECT_EQ(LevelSpanTexts(day), expected);

    LevelDay allDay;
    allDay.height = -12.5;
    allDay.hoursBelow = 24;
    EXPECT_EQ(LevelSpanTexts(allDay), std::vector<std::string>{"-12.5cm以下 0:00〜24:00（24時間）"});
    allDay.hoursBelow = 0;
    // The expected spans follow the single falling crossing at 0:30, although hoursBelow is 0.
    allDay.crossings = {{0.5, false}};
    EXPECT_EQ(LevelSpanTexts(allDay),
              (std::vector<std::string>{"-12.5cm以上 0:00〜0:30（30分）", "-12.5cm以下 0:30〜24:00（23時間30分）"}));
}

TEST(DayMarks, LevelTexts) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"50", true, 50},       {"-12.5", true, -12.5}, {"-1000", true, -1000}, {"10000", true, 10000},
                 {"10000.5", false, 0},  {"-1001", false, 0},    {"", false, 0},        {"abc", false, 0},
                 {"50cm", false, 0},     {" 50", false, 0},      {"1e3", false, 0},     {"nan", false, 0},
                 {"+5", false, 0},       {"-0", true, 0}};
    // Only plain decimals from −1000 to 10000 parse; a leading plus, spaces, units, exponents and
    // nan are refused. LevelText returns the same text, except that "-0" becomes "0".
    for (const auto& c : cases) {
        double v = 999;
        EXPECT_EQ(ParseLevel(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
            EXPECT_EQ(LevelText(v), c.text[0] == '-' && c.value == 0 ? "0" : c.text);
        }
    }
    // Times before 0 or past 24 are shown with a previous-day or next-day prefix on the wrapped
    // clock time.
    EXPECT_EQ(MarkTimeText(5 + 7 / 60.0), "5:07");
    EXPECT_EQ(MarkTimeText(-20 / 60.0), "前日23:40");
    EXPECT_EQ(MarkTimeText(24 + 20 / 60.0), "翌日0:20");
}

}  // namespace
}  // namespace varnokel
