// The seven-day and forty-two-day views on recording surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "angles.h"
#include "format.h"
#include "holidays.h"
#include "tide_tables.h"
#include "test_support.h"
#include "tide.h"

namespace varnokel::test {
namespace {

struct Calendar : ::testing::Test {
    Recorded r;
    TideState Draw(int16_t period, int y, int m, int d, int16_t printFlag = 0,
                   TideNameRule names = TideNameRule::MoonAge) {
        TideState st = FixtureState(period);
        st.TideNames = names;
        r.Reset();
        EXPECT_EQ(TideRefresh(st, printFlag, Date(y, m, d), r.targets), RefreshResult::Drawn);
        return st;
    }
    // The texts drawn in a band of rows (graph units) of one surface.
    static std::vector<DrawOp> TextsInRow(const RecordingSurface& s, double yUnits) {
        std::vector<DrawOp> out;
        for (const auto& op : s.OpsOf(DrawOp::Text))
            if (op.y1 == yUnits * U) out.push_back(op);
        return out;
    }
};

TEST_F(Calendar, SevenDayDatesAcrossMonthAndYearEnds) {
    struct Case {
        int y, m, d;
        std::vector<std::string> dates;
    } cases[] = {
        {2024, 6, 28, {" 6月28日", "29日", "30日", " 7月1日", " 2日", " 3日", " 4日"}},
        {2024, 12, 29, {"12月29日", "30日", "31日", " 1月1日", " 2日", " 3日", " 4日"}},
        {2024, 2, 26, {" 2月26日", "27日", "28日", "29日", " 3月1日", " 2日", " 3日"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m);
        Draw(2, c.y, c.m, c.d);
        const auto dates = TextsInRow(r.graph, 30);
        ASSERT_EQ(dates.size(), 7u);
        for (size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(dates[i].text, c.dates[i]);
            // Date and the 300 twips of its weekday centred in the column.
            const double w = RecordingSurface::ModelWidth(c.dates[i], 10);
            const double col = static_cast<double>(i);
            EXPECT_DOUBLE_EQ(dates[i].x1, (80 * col + 30) * U + (80 * U - w - 300) / 2);
        }
    }
}

TEST_F(Calendar, SevenDayWeekdayColoursOnScreenAndBlackOnPaper) {
    // 21 June 2024 is a Friday: Saturday is column 1, Sunday column 2.
    Draw(2, 2024, 6, 21);
    const auto dates = TextsInRow(r.graph, 30);
    const auto days = TextsInRow(r.graph, 32);
    ASSERT_EQ(days.size(), 7u);
    const uint32_t expected[7] = {0, 0x0000FF, 0xFF0000, 0, 0, 0, 0};
    const char* names[7] = {"(金)", "(土)", "(日)", "(月)", "(火)", "(水)", "(木)"};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(dates[i].colour, expected[i]) << i;
        EXPECT_EQ(days[i].colour, expected[i]) << i;
        EXPECT_EQ(days[i].text, names[i]);
        EXPECT_EQ(days[i].fontSize, 8);  // two points below the dates
        EXPECT_DOUBLE_EQ(days[i].x1, dates[i].x2);
    }
    EXPECT_EQ(TextsInRow(r.graph, 45).at(0).colour, 0x008800u);
    EXPECT_EQ(TextsInRow(r.graph, 60).at(0).colour, 0x888800u);

    Draw(2, 2024, 6, 21, 1);
    for (const auto& op : r.printer.OpsOf(DrawOp::Text)) EXPECT_EQ(op.colour, 0u) << op.text;
    EXPECT_TRUE(r.graph.Ops().empty());
}

TEST_F(Calendar, SevenDayPhaseNamesOnTheirDaysAndTheCurve) {
    // Full moon 22 June 2024; last quarter 29 June; new moon 6 July.
    struct Case {
        int y, m, d;
        int column;
        const char* name;
    } cases[] = {{2024, 6, 21, 1, "満月"}, {2024, 6, 27, 2, "下弦"}, {2024, 7, 1, 5, "新月"}};
    for (const auto& c : cases) {
        TideState st = Draw(2, c.y, c.m, c.d);
        std::vector<DrawOp> phases;
        for (const DrawOp& op : TextsInRow(r.graph, 75))
            if (op.colour != 0x885500) phases.push_back(op);  // the old-calendar dates beside them
        ASSERT_EQ(phases.size(), 1u) << c.name;
        EXPECT_EQ(phases[0].text, c.name);
        EXPECT_EQ(phases[0].x1, (80 * c.column + 57) * U);
        EXPECT_EQ(phases[0].colour, 0x0000AAu);

        // One polyline of 337 samples, the first a point.
        std::vector<DrawOp> curve;
        for (const auto& op : r.graph.Ops())
            if (op.kind == DrawOp::Point || (op.kind == DrawOp::Line && op.lineTo)) curve.push_back(op);
        ASSERT_EQ(curve.size(), 337u);
        EXPECT_EQ(curve[0].kind, DrawOp::Point);
        EXPECT_NEAR(curve[336].x2, 590 * U, 1e-9);
        EXPECT_NEAR(curve[100].y2, (330 - TideHeight(st, 50) * 1.6 / st.ScaleFactor) * U, 1e-9);
    }
}

TEST_F(Calendar, SevenDayReferenceLinesSitOnWholeUnits) {
    TideState st = Draw(2, 2024, 6, 21);
    std::vector<DrawOp> refs;
    for (const auto& op : r.graph.OpsOf(DrawOp::Line))
        if (!op.lineTo && op.x1 == 30 * U && op.x2 == 590 * U && (op.colour == 0x0000AA || op.colour == 0xFF0000) &&
            op.y1 != 26 * U && op.y1 != 362 * U)
            refs.push_back(op);
    ASSERT_EQ(refs.size(), 3u);
    const double m2 = st.Amplitude[IdxM2];
    const double levels[3] = {st.Z0, st.Z0 - m2, st.Z0 + m2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(refs[i].y1, RoundHalfEven(330 - levels[i] * 1.6 / st.ScaleFactor) * U);
        EXPECT_EQ(std::fmod(refs[i].y1, U), 0);
    }
}

TEST_F(Calendar, FortyTwoDayCellsFirstCellAndMonthFirsts) {
    const TideState st = Draw(3, 2024, 6, 21);
    // Row r, column c holds 21 June + c + 7r.
    auto date = [&](int row, int col) {
        const auto at = TextsAt(r.graph, (80 * col + 32) * U, (56 * row + 29) * U);
        EXPECT_EQ(at.size(), 1u) << row << "," << col;
        return at.empty() ? std::string() : at[0].text;
    };
    EXPECT_EQ(date(0, 0), " 6月21日");
    EXPECT_EQ(date(0, 1), "    22日");
    EXPECT_EQ(date(1, 3), " 7月1日");
    EXPECT_EQ(date(1, 4), "    2日");
    EXPECT_EQ(date(5, 6), " 8月1日");
    EXPECT_EQ(date(5, 5), "    31日");
    EXPECT_EQ(TextsAt(r.graph, 32 * U, 29 * U).at(0).fontSize, 9);  // one point below 10
    // Year, month and day stay; the day set-up has moved on 42 days.
    EXPECT_EQ(st.Year, 2024);
    EXPECT_EQ(st.Month, 6);
    EXPECT_EQ(st.Day, 21);
    EXPECT_DOUBLE_EQ(st.DayNumber, JulianDay(2024, 8, 2) - 2451545);
}

TEST_F(Calendar, FortyTwoDayPhaseNamesInTheCellsOfTheirDates) {
    Draw(3, 2024, 6, 21);
    struct Phase {
        int row, col;
        const char* name;
    } phases[] = {{0, 1, "満月"}, {1, 1, "下弦"}, {2, 1, "新月"}, {3, 2, "上弦"}, {4, 2, "満月"}, {5, 2, "下弦"}};
    std::vector<DrawOp> named;
    for (const auto& op : r.graph.OpsOf(DrawOp::Text))
        if (op.colour == 0x0000AA) named.push_back(op);
    ASSERT_EQ(named.size(), std::size(phases));
    for (size_t i = 0; i < named.size(); ++i) {
        EXPECT_EQ(named[i].text, phases[i].name);
        EXPECT_EQ(named[i].x1, (80 * phases[i].col + 85) * U) << phases[i].name;
        EXPECT_EQ(named[i].y1, (56 * phases[i].row + 70) * U) << phases[i].name;
    }
}

TEST_F(Calendar, FortyTwoDayCellsCarryTheOldCalendarDate) {
    Draw(3, 2024, 6, 21);
    // The old-calendar date stands at the bottom right of a cell, ending two
    // units before its right edge, on the days without a phase name.
    auto lunar = [&](int row, int col) {
        std::string text;
        for (const auto& op : r.graph.OpsOf(DrawOp::Text)) {
            if (op.colour != 0x885500 || op.y1 != (56 * row + 70) * U) continue;
            if (op.x1 < (80 * col + 30) * U || op.x1 >= (80 * col + 110) * U) continue;
            EXPECT_NEAR(op.x1 + RecordingSurface::ModelWidth(op.text, op.fontSize), (80 * col + 108) * U, 1e-6);
            text = op.text;
        }
        return text;
    };
    // 旧暦 5月16日 (the eve of the full moon), 6月2日 (the day after the new
    // moon of 2024-07-06 07:57 JST), 6月27日.
    EXPECT_EQ(lunar(0, 0), "5/16");
    EXPECT_EQ(lunar(2, 2), "6/2");
    EXPECT_EQ(lunar(5, 6), "6/27");
    // None beside a phase name: 0,1 満月, 1,1 下弦, 2,1 新月, 3,2 上弦,
    // 4,2 満月, 5,2 下弦; the 36 other cells have one.
    EXPECT_EQ(lunar(0, 1), "");
    EXPECT_EQ(lunar(2, 1), "");
    int cells = 0;
    for (int row = 0; row <= 5; ++row)
        for (int col = 0; col <= 6; ++col) cells += !lunar(row, col).empty();
    EXPECT_EQ(cells, 36);
}

// The seven-day columns carry the old-calendar date under the age, as the
// 42-day cells write it; on a phase's day at the column's right, clear of
// the phase's name.
TEST_F(Calendar, SevenDayColumnsCarryTheOldCalendarDate) {
    Draw(2, 2024, 6, 21);
    std::vector<std::string> lunar(7);
    for (const DrawOp& op : TextsInRow(r.graph, 75)) {
        if (op.colour != 0x885500) continue;
        const int col = static_cast<int>((op.x1 / U - 30) / 80);
        ASSERT_GE(col, 0);
        ASSERT_LE(col, 6);
        if (col == 1) {  // 満月 on the 22nd
            EXPECT_NEAR(op.x1 + RecordingSurface::ModelWidth(op.text, op.fontSize), (80 * col + 108) * U, 1e-6);
        } else {
            EXPECT_EQ(op.x1, (80 * col + 57) * U) << op.text;
        }
        lunar[static_cast<size_t>(col)] = op.text;
    }
    std::vector<std::string> want;
    for (int i = 0; i < 7; ++i) want.push_back(LunarDateShort(LunarDateOf(2024, 6, static_cast<int16_t>(21 + i))));
    EXPECT_EQ(want[0], "5/16");
    // Beside 満月 (column 1) there is no room for it, as in the 42-day cells.
    want[1].clear();
    EXPECT_EQ(lunar, want);
    // Printed in black.
    Draw(2, 2024, 6, 21, 1);
    bool printed = false;
    for (const auto& op : r.printer.OpsOf(DrawOp::Text)) printed = printed || op.text == "5/16";
    EXPECT_TRUE(printed);
}

TEST_F(Calendar, TideNamesByTheOldCalendarInEveryCell) {
    // The 潮名 of the seven-day columns (row 45) and of the 42-day cells (top
    // right), by the old calendar: the table of the 旧暦 day of each date.
    auto lunarKind = [](int16_t y, int16_t m, int16_t d, int n) {
        AddDays(y, m, d, n);
        return std::string(LunarTideKind(LunarDateOf(y, m, d)->day));
    };
    // From 2029-12-01: the new moon close to midnight of 12-06 makes the two
    // rules part on some days.
    Draw(2, 2029, 12, 5, 0, TideNameRule::Lunar);
    const auto kinds = TextsInRow(r.graph, 45);
    ASSERT_EQ(kinds.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(kinds[i].text, lunarKind(2029, 12, 5, i)) << i;
    int differ = 0;
    for (TideNameRule names : {TideNameRule::MoonAge, TideNameRule::Lunar}) {
        Draw(3, 2029, 12, 1, 0, names);
        for (int row = 0; row <= 5; ++row)
            for (int col = 0; col <= 6; ++col) {
                const auto at = TextsAt(r.graph, (80 * col + 85) * U, (56 * row + 29) * U);
                ASSERT_EQ(at.size(), 1u) << row << "," << col;
                const std::string want = lunarKind(2029, 12, 1, col + 7 * row);
                if (names == TideNameRule::Lunar) EXPECT_EQ(at[0].text, want) << row << "," << col;
                else differ += at[0].text != want;
            }
    }
    // By the moon age (the default) some of these days are named otherwise.
    EXPECT_GT(differ, 0);
}

TEST_F(Calendar, SevenDayHolidaysInTheSundayColour) {
    // 2024-05-01 Wednesday … 05-07 Tuesday: 3 憲法記念日 (Friday), 4 みどりの日
    // (Saturday), 5 こどもの日 (Sunday), 6 休日 (Monday).
    for (int16_t flag : {int16_t{0}, int16_t{1}}) {
        Draw(2, 2024, 5, 1, flag);
        const RecordingSurface& s = flag ? r.printer : r.graph;
        const auto dates = TextsInRow(s, 30);
        const auto days = TextsInRow(s, 32);
        ASSERT_EQ(dates.size(), 7u);
        ASSERT_EQ(days.size(), 7u);
        const uint32_t screen[7] = {0, 0, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0};
        for (size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(dates[i].colour, flag ? 0u : screen[i]) << i;
            EXPECT_EQ(days[i].colour, flag ? 0u : screen[i]) << i;
        }
    }
}

TEST_F(Calendar, FortyTwoDayHolidayCellsTintedAndDatedLikeSundays) {
    // From 2024-04-28 (a Sunday): 4/29 昭和の日 is cell (0, 1), 5/3 … 5/6 are
    // (0, 5), (0, 6), (1, 0), (1, 1); nothing else until 6/8.
    Draw(3, 2024, 4, 28);
    std::vector<std::pair<int, int>> cells;
    for (const auto& op : r.graph.OpsOf(DrawOp::FilledBox))
        if (op.colour == 0xFFD8D8 && op.y2 - op.y1 == 56 * U)
            cells.push_back({static_cast<int>((op.y1 / U - 26) / 56), static_cast<int>((op.x1 / U - 30) / 80)});
    const std::vector<std::pair<int, int>> want = {{0, 1}, {0, 5}, {0, 6}, {1, 0}, {1, 1}};
    EXPECT_EQ(cells, want);
    for (int row = 0; row < 6; ++row) {
        const auto texts = TextsInRow(r.graph, 56 * row + 29);
        for (const auto& op : texts) {
            const int col = static_cast<int>(std::lround((op.x1 / U - 32) / 80));
            if (std::abs(op.x1 - (80 * col + 32) * U) > 1e-6) continue;  // the tide kinds
            const bool holiday = std::find(want.begin(), want.end(), std::pair{row, col}) != want.end();
            EXPECT_EQ(op.colour, holiday ? 0xFF0000u : 0u) << row << "," << col << " " << op.text;
        }
    }
    // On paper neither tints nor colours.
    Draw(3, 2024, 4, 28, 1);
    for (const auto& op : r.printer.OpsOf(DrawOp::FilledBox)) EXPECT_NE(op.colour, 0xFFD8D8u);
    for (const auto& op : r.printer.OpsOf(DrawOp::Text)) EXPECT_EQ(op.colour, 0u) << op.text;
}

TEST_F(Calendar, FortyTwoDayTintsForSundayAndSaturdayStarts) {
    struct Case {
        int d;
        int sundayCol, saturdayCol;
    } cases[] = {{23, 0, 6}, {22, 1, 0}, {21, 2, 1}};
    for (const auto& c : cases) {
        Draw(3, 2024, 6, c.d);
        std::vector<DrawOp> tints;
        for (const auto& op : r.graph.OpsOf(DrawOp::FilledBox))
            if ((op.colour == 0xFFD8D8 || op.colour == 0xD8D8FF) && op.x2 - op.x1 == 80 * U) tints.push_back(op);
        // The two columns, then the cell of 海の日 (2024-07-15, a Monday)
        // (not the grounds of the small texts).
        ASSERT_EQ(tints.size(), 3u);
        EXPECT_EQ(tints[2].colour, 0xFFD8D8u);
        EXPECT_EQ(tints[2].y1, (26 + 56 * 3) * U) << c.d;
        EXPECT_EQ(tints[0].colour, 0xFFD8D8u);
        EXPECT_EQ(tints[0].x1, (80 * c.sundayCol + 30) * U) << c.d;
        EXPECT_EQ(tints[0].x2, (80 * c.sundayCol + 110) * U);
        EXPECT_EQ(tints[1].colour, 0xD8D8FFu);
        EXPECT_EQ(tints[1].x1, (80 * c.saturdayCol + 30) * U) << c.d;
        EXPECT_EQ(tints[0].y1, 26 * U);
        EXPECT_EQ(tints[0].y2, 362 * U);
    }
    Draw(3, 2024, 6, 23, 1);
    for (const auto& op : r.printer.OpsOf(DrawOp::FilledBox)) EXPECT_EQ(op.colour, 0xFFFFFFu);
}

// The moon ages and old-calendar dates of the seven- and 42-day views stand
// on a box of their cell's ground, as large as the text, drawn after every
// grid and dotted line and before the curve: no line runs through them.
TEST_F(Calendar, SmallTextsStandOnTheirCellsGround) {
    for (int period : {2, 3}) {
        TideState st = Draw(static_cast<int16_t>(period), 2024, 7, 13);  // a Saturday; 海の日 on the 15th
        const auto& ops = r.graph.Ops();
        size_t lastLine = 0, firstCurve = ops.size();
        for (size_t i = 0; i < ops.size(); ++i) {
            if (ops[i].kind == DrawOp::Line && !ops[i].lineTo) lastLine = i;
            if (ops[i].kind == DrawOp::Point && firstCurve == ops.size()) firstCurve = i;
        }
        int small = 0;
        for (size_t i = 0; i < ops.size(); ++i) {
            const DrawOp& t = ops[i];
            if (t.kind != DrawOp::Text || (t.colour != 0x888800 && t.colour != 0x555500 && t.colour != 0x885500)) continue;
            ++small;
            // The last drawing before it (settings between do not count).
            size_t b = i;
            while (b > 0 && ops[b - 1].kind >= DrawOp::SetFontName && ops[b - 1].kind <= DrawOp::SetCurrentPoint) --b;
            ASSERT_GT(b, 0u);
            const DrawOp& box = ops[b - 1];
            ASSERT_EQ(box.kind, DrawOp::FilledBox) << t.text;
            EXPECT_EQ(box.x1, t.x1);
            EXPECT_EQ(box.y1, t.y1);
            EXPECT_NEAR(box.x2 - box.x1, RecordingSurface::ModelWidth(t.text, t.fontSize), 1e-6) << t.text;
            EXPECT_GT(box.y2, box.y1);
            // Never over the edge of a 42-day cell.
            if (period == 3) {
                EXPECT_LT(box.y2, (26 + 56 * (static_cast<int>((t.y1 / U - 26) / 56) + 1)) * U) << t.text;
            }
            EXPECT_GT(i, lastLine) << t.text;
            EXPECT_LT(i, firstCurve) << t.text;
            uint32_t ground = st.BackgroundColour;
            if (period == 3) {
                const int col = static_cast<int>((t.x1 / U - 30) / 80), row = static_cast<int>((t.y1 / U - 26) / 56);
                const CalendarDate day = AddDaysTo({2024, 7, 13}, 7 * row + col);
                if (col == 0) ground = 0xD8D8FF;  // Saturdays
                if (col == 1 || !JapaneseHoliday(day.year, day.month, day.day).empty()) ground = 0xFFD8D8;
            }
            EXPECT_EQ(box.colour, ground) << period << " " << t.text;
        }
        EXPECT_GE(small, period == 2 ? 13 : 70) << period;
    }
}

TEST_F(Calendar, FortyTwoDayCurveSeamsBetweenWeekRows) {
    Draw(3, 2024, 6, 21);
    // Heights come from the shown date's set-up for all six weeks: redo it.
    TideState st = FixtureState(1);
    Recorded tmp;
    ASSERT_EQ(TideRefresh(st, 0, Date(2024, 6, 21), tmp.targets), RefreshResult::Drawn);
    const double S = st.ScaleFactor;
    auto y = [&](int j) { return (56 * (j / 336) + 76 - TideHeight(st, j / 2.0) * 1.6 / S / 6) * U; };

    std::vector<DrawOp> curve;
    for (const auto& op : r.graph.Ops())
        if (op.kind == DrawOp::Point || (op.kind == DrawOp::Line && op.lineTo)) curve.push_back(op);
    // Per row: a starting point and 336 lines (335 samples and the seam).
    ASSERT_EQ(curve.size(), 6u * 337u);
    for (int row = 0; row < 6; ++row) {
        const DrawOp& start = curve[row * 337];
        EXPECT_EQ(start.kind, DrawOp::Point) << row;
        EXPECT_DOUBLE_EQ(start.x1, 30 * U);
        EXPECT_NEAR(start.y1, y(336 * row), 1e-9);
        const DrawOp& seam = curve[row * 337 + 336];
        EXPECT_TRUE(seam.lineTo);
        EXPECT_DOUBLE_EQ(seam.x2, 590 * U);
        // The next row's first sample, measured in this row.
        EXPECT_NEAR(seam.y2, y(336 * (row + 1)) - 56 * U, 1e-9) << row;
    }
    EXPECT_TRUE(curve.back().lineTo);
}

}  // namespace
}  // namespace varnokel::test
