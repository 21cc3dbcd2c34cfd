// The refresh command: date check, missing port, period choice, printing.
#include <gtest/gtest.h>

#include "test_support.h"

namespace varnokel::test {
namespace {

TEST(Refresh, AnInvalidDateChangesNothing) {
    TideState st = FixtureState(1);
    Recorded r;
    // A good draw first, so the state holds 2024-02-29 to check the bad dates against.
    ASSERT_EQ(TideRefresh(st, 0, Date(2024, 2, 29), r.targets), RefreshResult::Drawn);  // a leap day
    r.Reset();
    const double dayNumber = st.DayNumber;
    // 2023 is no leap year, month 13 is out of range, and "x" is not a number.
    for (DateFields bad : {Date(2023, 2, 29), DateFields{"2024", "13", "1"}, DateFields{"2024", "x", "1"}}) {
        EXPECT_EQ(TideRefresh(st, 0, bad, r.targets), RefreshResult::BadDate);
        EXPECT_EQ(st.Year, 2024);
        EXPECT_EQ(st.Month, 2);
        EXPECT_EQ(st.Day, 29);
        EXPECT_EQ(st.DayNumber, dayNumber);
        // Nothing was drawn after the reset, for any of the bad dates.
        EXPECT_TRUE(r.graph.Ops().empty());
    }
}

TEST(Refresh, AMissingPortDrawsNothingAndLeavesNoHalfState) {
    TideState st = FixtureState(1);
    Recorded r;
    ASSERT_EQ(TideRefresh(st, 0, Date(2024, 6, 21), r.targets), RefreshResult::Drawn);
    r.Reset();
    st.PortFile = "99nowhere.td2";
    // A port file that cannot be found gives NoPort, and the graph stays empty.
    EXPECT_EQ(TideRefresh(st, 0, Date(2024, 7, 1), r.targets), RefreshResult::NoPort);
    EXPECT_TRUE(r.graph.Ops().empty());
    // The new day is set up but the station is the old one: no view may
    // draw from that mixture, whoever calls it.
    EXPECT_EQ(st.Day, 1);
    // SetUpComplete stays false while the day and the station disagree; the loop below calls every
    // view directly for each period to show that none of them draws.
    EXPECT_FALSE(st.SetUpComplete);
    for (int16_t period = 1; period <= 3; ++period) {
        st.PeriodKind = period;
        DrawOneDay(st, r.targets, "東京", 2024, 7, 1, st.Lat, st.Lon, 50, 1, 0);
        DrawSevenDays(st, r.targets, "東京", 2024, 7, 1, 50, 1, 0);
        DrawFortyTwoDays(st, r.targets, "東京", 2024, 7, 1, 50, 1, 0);
    }
    EXPECT_TRUE(r.graph.Ops().empty());
    // An empty port name is treated as missing too.
    st.PortFile = "";
    EXPECT_EQ(TideRefresh(st, 0, Date(2024, 7, 1), r.targets), RefreshResult::NoPort);
    // A full refresh with the port back draws again.
    st.PortFile = FixturePort;
    EXPECT_EQ(TideRefresh(st, 0, Date(2024, 7, 1), r.targets), RefreshResult::Drawn);
    EXPECT_FALSE(r.graph.Ops().empty());
}

TEST(Refresh, PeriodChoosesTheView) {
    struct Case {
        int16_t period;
        const char* titleStart;
        bool panels;
    } cases[] = {{1, "【 東京 の 潮汐 】", true},
                 {2, "【 東京 】   2024年6月 ", false},
                 {3, "【 東京 】   2024年6月21日 ～", false},
                 {0, "【 東京 】   2024年6月21日 ～", false},
                 {9, "【 東京 】   2024年6月21日 ～", false}};
    for (const auto& c : cases) {
        TideState st = FixtureState(c.period);
        Recorded r;
        // Setting the panels to the opposite state first proves the refresh itself shows or hides
        // them.
        ShowOneDayPanels(r.panels, c.panels ? 7 : 1);  // the opposite of what comes
        ASSERT_EQ(TideRefresh(st, 0, Date(2024, 6, 21), r.targets), RefreshResult::Drawn);
        const auto titles = TextsAt(r.graph, 480, 120);
        ASSERT_EQ(titles.size(), 1u);
        const DrawOp* title = &titles[0];
        // rfind with position 0 tests only whether the title starts with the prefix; periods 0 and
        // 9 get the same title as 3.
        EXPECT_EQ(title->text.rfind(c.titleStart, 0), 0u) << c.period << ": " << title->text;
        EXPECT_EQ(r.panels.datumVisible, c.panels);
        EXPECT_EQ(r.panels.badgeVisible, c.panels);
    }
}

TEST(Refresh, PrintingUsesThePrinterColoursAndEndsTheDocument) {
    TideState st = FixtureState(2);
    Recorded r;
    int busy = 0;
    // The counter goes up when busy turns on and down when it turns off; zero afterwards means
    // each on was matched by an off.
    r.targets.setBusy = [&](bool on) { busy += on ? 1 : -1; };
    ASSERT_EQ(TideRefresh(st, 1, Date(2024, 6, 21), r.targets), RefreshResult::Drawn);
    EXPECT_EQ(busy, 0);
    // During a print the state holds the printer's grey colours in place of the screen ones.
    EXPECT_EQ(st.GridColour, 0x555555u);
    EXPECT_EQ(st.BarFillColour, 0xCCCCCCu);
    // Printing draws on the printer only, never on the graph.
    EXPECT_TRUE(r.graph.Ops().empty());
    EXPECT_EQ(r.printer.Ops().back().kind, DrawOp::EndDocument);
    for (const auto& op : r.printer.OpsOf(DrawOp::Line)) {
        EXPECT_TRUE(op.colour == 0x000000 || op.colour == 0x555555) << std::hex << op.colour;
    }
    // The next screen refresh has the screen colours again.
    ASSERT_EQ(TideRefresh(st, 0, Date(2024, 6, 21), r.targets), RefreshResult::Drawn);
    // A screen refresh puts the screen colours back into the state.
    EXPECT_EQ(st.GridColour, 0xA0A0FFu);
    EXPECT_EQ(st.FrameColour, 0xFF0000u);

    // No printer: nothing happens at all.
    r.targets.printer = nullptr;
    // Day is set to 1 so that any change made by the failed refresh would show.
    st.Day = 1;
    EXPECT_EQ(TideRefresh(st, 1, Date(2024, 6, 22), r.targets), RefreshResult::NoPrinter);
    EXPECT_EQ(st.Day, 1);
}

}  // namespace
}  // namespace varnokel::test
