// The present on the one-day and seven-day views: where the line goes, what
// it says, and the instants it is given in.
#include <gtest/gtest.h>

#include "format.h"
#include "now_mark.h"
#include "test_support.h"
#include "tide.h"

namespace varnokel::test {
namespace {

TEST(NowInstantTest, ZoneTimeOfAMoment) {
    struct Case {
        int64_t utc;
        int zone;
        NowInstant want;
    } cases[] = {
        {0, 9, {{1970, 1, 1}, 540}},
        {1718946300, 9, {{2024, 6, 21}, 14 * 60 + 5}},   // 2024-06-21 05:05 UT
        {1718928000, -10, {{2024, 6, 20}, 14 * 60}},     // a zone west of Greenwich: the day before
        {1718928000 - 1, 0, {{2024, 6, 20}, 1439}},      // one second before midnight
        {4102444800 - 60, 9, {{2100, 1, 1}, 8 * 60 + 59}},
        {-86400, 0, {{1969, 12, 31}, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(ZoneNow(c.utc, c.zone), c.want) << c.utc << " " << c.zone;
}

TEST(NowInstantTest, ReadsOnlyWholeTimesOfCalendarDays) {
    const auto good = ParseNowInstant("2024-06-21T14:05");
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, (NowInstant{{2024, 6, 21}, 845}));
    EXPECT_EQ(*ParseNowInstant("2024-02-29T00:00"), (NowInstant{{2024, 2, 29}, 0}));
    EXPECT_EQ(*ParseNowInstant("2024-12-31T23:59"), (NowInstant{{2024, 12, 31}, 1439}));
    for (const char* bad : {"", "2024-06-21", "2024-06-21 14:05", "2024-06-21T14:05:00", "2024-06-31T10:00",
                            "2023-02-29T10:00", "2024-06-21T24:00", "2024-06-21T10:60", "2024-6-21T10:00",
                            "+024-06-21T10:00", "2024-06-21T1:005", "2024-13-01T00:00", "2024-00-10T00:00"})
        EXPECT_FALSE(ParseNowInstant(bad)) << bad;
}

struct NowOnTheGraph : ::testing::Test {
    Recorded r;
    TideState st;
    void Draw(int16_t period) {
        st = FixtureState(period);
        ASSERT_EQ(TideRefresh(st, 0, Date(2024, 6, 21), r.targets), RefreshResult::Drawn);
    }
};

// The minute of day the table row's text shows ("  17:39     190cm").
int RowMinute(const std::string& text) {
    const size_t colon = text.find(':');
    return std::stoi(text.substr(0, colon)) * 60 + std::stoi(text.substr(colon + 1, 2));
}

TEST_F(NowOnTheGraph, OneDayLineAtThePresentWithHeightTideAndTheNextTurn) {
    Draw(1);
    const auto mark = NowMarkFor(st, {{2024, 6, 21}, 360}, r.graph);  // 6:00
    ASSERT_TRUE(mark);
    EXPECT_DOUBLE_EQ(mark->x, (30 + 0.2 * 360) * U);  // 1530 twips
    EXPECT_DOUBLE_EQ(mark->x, 1530);
    EXPECT_DOUBLE_EQ(mark->top, 26 * U);
    EXPECT_DOUBLE_EQ(mark->bottom, 362 * U);
    const double h = TideHeight(st, 360 / 60.0);
    EXPECT_DOUBLE_EQ(mark->height, h);
    EXPECT_DOUBLE_EQ(mark->y, (330 - h * 1.6 / st.ScaleFactor) * U);
    // The next row of the day's table after 6:00: a low water, falling now.
    const DayScan scan = ScanDay(st);
    const TurningRow* next = nullptr;
    for (const TurningRow& row : scan.rows)
        if (!next && RowMinute(row.text) > 360) next = &row;
    ASSERT_NE(next, nullptr);
    const bool high = TideHeight(st, next->time) > h;
    EXPECT_FALSE(high);
    EXPECT_FALSE(mark->rising);
    const int minutes = RowMinute(next->text) - 360;
    EXPECT_EQ(mark->minutesToNext, minutes);
    ASSERT_EQ(mark->lines.size(), 2u);
    EXPECT_EQ(mark->lines[0], "現在 6:00  " + FormatNumber(h, "##0") + "cm");
    EXPECT_EQ(mark->lines[1], "下げ潮  干潮まで " + std::to_string(minutes / 60) + "時間" +
                                  std::to_string(minutes % 60) + "分");
    // The text box lies right of the line, in the plot, under the zero line.
    EXPECT_GT(mark->boxLeft, mark->x);
    EXPECT_LE(mark->boxRight, 318 * U);
    EXPECT_GE(mark->boxTop, 330 * U);
    EXPECT_LE(mark->boxBottom, 362 * U);

    // Drawn: the line two pixels wide over the plot as one band, the texts
    // in the box.
    RecordingSurface layer{GothicFace, 9};
    DrawNowMark(*mark, layer);
    int lines = 0;
    for (const DrawOp& op : layer.OpsOf(DrawOp::FilledBox))
        if (op.colour == 0xFF6600 && op.y1 == 390 && op.y2 == 5430 && op.x1 == 1530 && op.x2 == 1545) ++lines;
    EXPECT_EQ(lines, 1);
    const DrawOp* first = layer.FindText(mark->lines[0]);
    const DrawOp* second = layer.FindText(mark->lines[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_GE(first->x1, mark->boxLeft);
    EXPECT_LT(first->y1, second->y1);
    EXPECT_EQ(first->colour, 0x000000u);
}

TEST_F(NowOnTheGraph, TextGoesLeftNearTheDaysEndAndTheNextTurnMayBeTomorrow) {
    Draw(1);
    const auto mark = NowMarkFor(st, {{2024, 6, 21}, 23 * 60 + 50}, r.graph);
    ASSERT_TRUE(mark);
    EXPECT_LT(mark->boxRight, mark->x);
    EXPECT_GE(mark->boxLeft, 30 * U);
    // After the day's last low water: rising towards tomorrow's high water.
    EXPECT_TRUE(mark->rising);
    EXPECT_GT(mark->minutesToNext, 0);
    EXPECT_LT(mark->minutesToNext, 13 * 60);
    EXPECT_NE(mark->lines[1].find("満潮まで"), std::string::npos);
}

TEST_F(NowOnTheGraph, TheTextBoxStaysInsideThePlotAtEveryTime) {
    Draw(1);
    for (int minute = 0; minute < 1440; minute += 5) {
        const auto mark = NowMarkFor(st, {{2024, 6, 21}, minute}, r.graph);
        ASSERT_TRUE(mark) << minute;
        EXPECT_GE(mark->boxLeft, 30 * U) << minute;
        EXPECT_LE(mark->boxRight, 318 * U) << minute;
    }
}

TEST_F(NowOnTheGraph, NothingForAnotherDayOrTheFortyTwoDayView) {
    Draw(1);
    EXPECT_FALSE(NowMarkFor(st, {{2024, 6, 22}, 600}, r.graph));
    EXPECT_FALSE(NowMarkFor(st, {{9999, 12, 31}, 600}, r.graph));  // thousands of years away
    EXPECT_FALSE(NowMarkFor(st, {{1, 1, 1}, 600}, r.graph));
    EXPECT_FALSE(NowMarkFor(st, {{2024, 6, 20}, 600}, r.graph));
    Draw(3);
    EXPECT_FALSE(NowMarkFor(st, {{2024, 6, 21}, 600}, r.graph));
}

TEST_F(NowOnTheGraph, SevenDayLineOnItsDayWithoutText) {
    Draw(2);
    const auto mark = NowMarkFor(st, {{2024, 6, 23}, 6 * 60}, r.graph);
    ASSERT_TRUE(mark);
    EXPECT_DOUBLE_EQ(mark->x, (30 + (2 * 24 + 6) * 10.0 / 3.0) * U);  // 3150 twips
    EXPECT_TRUE(mark->lines.empty());
    EXPECT_DOUBLE_EQ(mark->height, TideHeight(st, 54));
    EXPECT_TRUE(NowMarkFor(st, {{2024, 6, 27}, 1439}, r.graph));
    EXPECT_FALSE(NowMarkFor(st, {{2024, 6, 28}, 0}, r.graph));
    EXPECT_FALSE(NowMarkFor(st, {{2024, 6, 20}, 1439}, r.graph));
    RecordingSurface layer;
    DrawNowMark(*mark, layer);
    EXPECT_TRUE(layer.OpsOf(DrawOp::Text).empty());
    EXPECT_TRUE(layer.OpsOf(DrawOp::Line).empty());
    EXPECT_EQ(layer.OpsOf(DrawOp::FilledBox).size(), 2u);  // the line as one band, the dot
    // The line keeps off the day's texts: no text of the labels lies in the
    // band's column above where the band begins.
    RecordingSurface labels;
    LabelSevenDays(st, labels, 6, 21, 0);
    int crossed = 0, beside = 0;
    for (const auto& op : labels.OpsOf(DrawOp::Text)) {
        const double width = labels.TextWidth(op.text);
        if (op.x1 <= mark->x + 15 && op.x1 + width >= mark->x) {
            ++beside;
            if (op.y1 + 15 * U > mark->top) ++crossed;
        }
    }
    EXPECT_GT(beside, 0);
    EXPECT_EQ(crossed, 0);
}

}  // namespace
}  // namespace varnokel::test
