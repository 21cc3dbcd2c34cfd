// The one-day view on recording surfaces.
#include <gtest/gtest.h>

#include "astro.h"
#include "refresh_core.h"
#include "test_support.h"
#include "tide.h"

namespace varnokel::test {
namespace {

// The fixture port on 21 June 2024 drawn through the refresh command.
struct OneDay : ::testing::Test {
    TideState st = FixtureState(1);
    Recorded r;
    RefreshResult Draw(bool bars, int16_t printFlag = 0) {
        st.BarGraph = bars;
        r.Reset();
        return TideRefresh(st, printFlag, Date(2024, 6, 21), r.targets);
    }
    double X(int minute) const { return (30 + 0.2 * minute) * U; }
    double Y(int minute) const { return (330 - TideHeight(st, minute / 60.0) * 1.6 / st.ScaleFactor) * U; }
};

TEST_F(OneDay, TitleZoneAndFrameOnTheScreen) {
    ASSERT_EQ(Draw(true), RefreshResult::Drawn);
    const std::string title = "【 東京 の 潮汐 】   35ﾟ39'N　139ﾟ46'E   2024年6月21日(金)";
    const DrawOp* t = r.graph.FindText(title);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x1, 480);
    EXPECT_EQ(t->y1, 120);
    EXPECT_EQ(t->fontSize, 9);
    // The zone line sits 300 twips after the title holder's width.
    const double w = RecordingSurface::ModelWidth(title, 9);
    const DrawOp* z = r.graph.FindText("使用時 JST");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->x1, 465 + w + 300 + 15);
    EXPECT_EQ(z->colour, 0x0000FFu);
    EXPECT_EQ(r.graph.Ops().front().kind, DrawOp::Clear);
    // Hour labels "00" … "24" under the even hour lines.
    for (int n = 0; n <= 24; n += 2) {
        const auto at = TextsAt(r.graph, (12 * n + 24) * U, 365 * U);
        ASSERT_EQ(at.size(), 1u) << n;
        EXPECT_EQ(at[0].text, (n < 10 ? "0" : "") + std::to_string(n));
        EXPECT_EQ(at[0].fontSize, 10);
    }
}

TEST_F(OneDay, ANationalHolidayIsNamedAfterTheDateInTheHolidayColour) {
    ASSERT_EQ(TideRefresh(st, 0, Date(2027, 1, 11), r.targets), RefreshResult::Drawn);  // 成人の日
    const std::vector<DrawOp> texts = r.graph.OpsOf(DrawOp::Text);  // the pointer below points into it
    const DrawOp* title = nullptr;
    for (const DrawOp& op : texts)
        if (op.text.find("2027年1月11日(月)") != std::string::npos) title = &op;
    ASSERT_NE(title, nullptr);
    const DrawOp* name = r.graph.FindText("　成人の日");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->colour, 0xFF0000u);
    EXPECT_EQ(name->y1, title->y1);
    EXPECT_GT(name->x1, title->x1 + 3000);  // after the title's text
    // The zone line moves on by the name's width; an ordinary day has none.
    const DrawOp* z = r.graph.FindText("使用時 JST");
    ASSERT_NE(z, nullptr);
    EXPECT_GT(z->x1, name->x1 + 300);

    ASSERT_EQ(Draw(true), RefreshResult::Drawn);
    for (const DrawOp& op : r.graph.OpsOf(DrawOp::Text)) EXPECT_NE(op.colour, 0xFF0000u) << op.text;
}

TEST_F(OneDay, SeventyTwoBarsAtTheirTwipPositions) {
    ASSERT_EQ(Draw(true), RefreshResult::Drawn);
    std::vector<DrawOp> fills, outlines;
    for (const auto& op : r.graph.OpsOf(DrawOp::FilledBox))
        if (op.colour == 0xC0FFFF) fills.push_back(op);
    for (const auto& op : r.graph.OpsOf(DrawOp::Box))
        if (op.colour == 0x000000) outlines.push_back(op);
    ASSERT_EQ(fills.size(), 72u);
    ASSERT_EQ(outlines.size(), 72u);
    for (int k = 0; k < 72; ++k) {
        const int m = 20 * (k + 1);  // the bar ending at minute m has the height of minute m
        EXPECT_DOUBLE_EQ(fills[k].x1, X(m - 20));
        EXPECT_DOUBLE_EQ(fills[k].x2, X(m));
        EXPECT_DOUBLE_EQ(fills[k].y1, 330 * U);
        EXPECT_NEAR(fills[k].y2, Y(m), 1e-9);
        EXPECT_EQ(outlines[k].x1, fills[k].x1);
        EXPECT_EQ(outlines[k].y2, fills[k].y2);
    }
}

TEST_F(OneDay, LineGraphDrawsThePointAndSeventyTwoSegments) {
    ASSERT_EQ(Draw(false), RefreshResult::Drawn);
    std::vector<DrawOp> curve;
    for (const auto& op : r.graph.Ops())
        if ((op.kind == DrawOp::Point || (op.kind == DrawOp::Line && op.lineTo)) && op.colour == 0x000000)
            curve.push_back(op);
    ASSERT_EQ(curve.size(), 73u);
    EXPECT_EQ(curve[0].kind, DrawOp::Point);
    for (int k = 0; k <= 72; ++k) {
        EXPECT_DOUBLE_EQ(curve[k].x2, X(20 * k));
        EXPECT_NEAR(curve[k].y2, Y(20 * k), 1e-9);
    }
    // The reference lines come after the curve, on top of it, not rounded.
    const auto lines = r.graph.OpsOf(DrawOp::Line);
    const auto& mean = lines[lines.size() - 3];
    EXPECT_EQ(mean.colour, 0x0000AAu);
    EXPECT_DOUBLE_EQ(mean.y1, (330 - st.Z0 * 1.6 / st.ScaleFactor) * U);
    EXPECT_DOUBLE_EQ(lines.back().y1, (330 - (st.Z0 + st.Amplitude[IdxM2]) * 1.6 / st.ScaleFactor) * U);
    EXPECT_EQ(lines.back().x2, 318 * U);
}

TEST_F(OneDay, HeightLabelsFollowTheScale) {
    ASSERT_EQ(Draw(true), RefreshResult::Drawn);
    for (double scale : {1.0, 4.0}) {
        RecordingSurface s;
        DrawOneDayFrame(st, s, s, "東京", 2024, 6, 21, 35.65, 139.77, scale, 0);
        std::vector<std::string> labels;
        for (int k = 0; k <= 10; ++k) {
            const auto at = TextsAt(s, 5 * U, (355 - 32 * k) * U);
            ASSERT_EQ(at.size(), 1u);
            labels.push_back(at[0].text);
        }
        const std::vector<std::string> expected =
            scale == 1 ? std::vector<std::string>{"-20", "  0", " 20", " 40", " 60", " 80", "100", "120", "140", "160", "180"}
                       : std::vector<std::string>{"-80", "  0", " 80", "160", "240", "320", "400", "480", "560", "640", "720"};
        EXPECT_EQ(labels, expected) << scale;
    }
}

TEST_F(OneDay, TableRowsOnTheScreenAndOnThePage) {
    ASSERT_EQ(Draw(true, 1), RefreshResult::Drawn);
    const DayScan scan = ScanDay(st);
    ASSERT_EQ(scan.rows.size(), 4u);
    const auto rows = r.table.OpsOf(DrawOp::Text);
    ASSERT_EQ(rows.size(), 4u);
    for (int k = 0; k < static_cast<int>(rows.size()); ++k) {
        EXPECT_EQ(rows[k].text, scan.rows[k].text);
        EXPECT_EQ(rows[k].x1, 180);
        EXPECT_EQ(rows[k].y1, 220.0 * k);
        // Printed inside the table panel in 10 point.
        const auto printed = TextsAt(r.printer, 6285, 4275 + 220.0 * k);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].text, scan.rows[k].text);
        EXPECT_EQ(printed[0].fontSize, 10);
    }
    EXPECT_EQ(r.panels.tableHeight, 880);
    EXPECT_EQ(r.table.Ops().front().kind, DrawOp::Clear);
    // Headers in 12 point, and the three panel outlines at the very end.
    EXPECT_EQ(TextsAt(r.printer, 6300, 3975).at(0).text, " 潮時 ");
    EXPECT_EQ(TextsAt(r.printer, 7305, 3975).at(0).fontSize, 12);
    const auto& ops = r.printer.Ops();
    ASSERT_GE(ops.size(), 4u);
    EXPECT_EQ(ops[ops.size() - 1].kind, DrawOp::EndDocument);
    EXPECT_EQ(ops[ops.size() - 2].kind, DrawOp::Box);
    EXPECT_EQ(ops[ops.size() - 2].y1, 3885);
    EXPECT_EQ(ops[ops.size() - 4].x1, 5205);
    EXPECT_EQ(ops[ops.size() - 4].y1, 360);
    // Printing leaves the graph picture alone.
    EXPECT_TRUE(r.graph.Ops().empty());
}

TEST_F(OneDay, AMinuteThatRoundsToSixtyStaysInItsHour) {
    ASSERT_EQ(Draw(true), RefreshResult::Drawn);
    // A pure M2 tide; shift its phase until the first high water falls in
    // the last half minute of an hour.
    for (int j = 1; j <= ConstituentCount; ++j) st.Amplitude[j] = 0;
    st.Amplitude[IdxM2] = 100;
    bool found = false;
    for (double lag = 0; lag < 360 && !found; lag += 0.01) {
        st.PhaseLag[IdxM2] = lag;
        const DayScan scan = ScanDay(st);
        if (scan.rows.empty()) continue;
        const double t = scan.rows[0].time;
        const double frac = (t - std::trunc(t)) * 60;
        found = frac >= 59.5 && frac < 60;
    }
    ASSERT_TRUE(found);
    const DayScan scan = ScanDay(st);
    const int hour = static_cast<int>(std::trunc(scan.rows[0].time));
    r.Reset();
    DrawOneDay(st, r.targets, "x", 2024, 6, 21, st.Lat, st.Lon, 100, st.ScaleFactor, 0);
    const auto rows = r.table.OpsOf(DrawOp::Text);
    ASSERT_FALSE(rows.empty());
    const std::string hh = (hour < 10 ? "  " : " ") + std::to_string(hour);
    EXPECT_EQ(rows[0].text.substr(0, 6), hh + ":59") << rows[0].text;
}

// Which 潮名 rule is in force: a note after the badge while the old
// calendar names the days, none by the moon age; printed after the badge,
// bottom aligned with it.
TEST_F(OneDay, TheBadgeSaysWhenTheOldCalendarNamesTheDay) {
    ASSERT_EQ(Draw(true), RefreshResult::Drawn);
    EXPECT_EQ(r.panels.badgeNote, "");
    st.TideNames = TideNameRule::Lunar;
    ASSERT_EQ(Draw(true), RefreshResult::Drawn);
    EXPECT_EQ(r.panels.badgeNote, "旧暦から");
    EXPECT_EQ(r.panels.badge, " 大潮 ");  // both rules agree on this day
    ASSERT_EQ(Draw(true, 1), RefreshResult::Drawn);
    const DrawOp* badge = r.printer.FindText(" 大潮 ");
    const DrawOp* note = r.printer.FindText("旧暦から");
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(note, nullptr);
    EXPECT_GT(note->x1, badge->x1 + RecordingSurface::ModelWidth(" 大潮 ", badge->fontSize));
    EXPECT_LT(note->fontSize, badge->fontSize);
    EXPECT_GT(note->y1, badge->y1);
    st.TideNames = TideNameRule::MoonAge;
    ASSERT_EQ(Draw(true, 1), RefreshResult::Drawn);
    EXPECT_EQ(r.printer.FindText("旧暦から"), nullptr);
}

TEST_F(OneDay, PanelsAreFilledForTheDay) {
    ASSERT_EQ(Draw(true), RefreshResult::Drawn);
    EXPECT_TRUE(r.panels.datumVisible && r.panels.badgeVisible);
    EXPECT_EQ(r.panels.datum[5], "平 均  水 面　116.8");
    const DayAstro a = ComputeDayAstro(st);
    EXPECT_EQ(r.panels.sun[3], "正　　中  11:43");
    EXPECT_EQ(r.panels.badge, " " + a.tideKind + " ");
    EXPECT_EQ(r.panels.badge, " 大潮 ");
    EXPECT_EQ(r.panels.moon[GetsuRei], "月  齢 14.6");
    // The full moon of 2024-06-22 10:08 JST: the day before is 旧暦 5月16日.
    EXPECT_EQ(r.panels.lunar, "旧暦 5月16日");
    // The moon picture of the day was drawn on its own picture.
    EXPECT_EQ(r.moon.Ops().size(), 512u);
}

}  // namespace
}  // namespace varnokel::test
