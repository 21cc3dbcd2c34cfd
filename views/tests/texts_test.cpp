// Titles, zone lines and the texts of the one-day panels, on the screen
// model and on the printed page.
#include <gtest/gtest.h>

#include <cmath>

#include "test_support.h"

namespace varnokel::test {
namespace {

// OneDayTitle should show each coordinate as whole degrees and rounded minutes, for example 0.65 ×
// 60 = 39 for 35.65 and 0.766667 × 60 ≈ 46 for 139.766667, with N or E only when the value is
// above zero.
TEST(Titles, OneDayTitleShowsPositionAndDate) {
    struct Case {
        double lat, lon;
        const char* expected;
    } cases[] = {
        {35.65, 139.766667, "【 東京 の 潮汐 】   35ﾟ39'N　139ﾟ46'E   2024年6月21日(金)"},
        // Zero is shown as south and west; negative values by their size.
        {0, 0, "【 東京 の 潮汐 】   0ﾟ0'S　0ﾟ0'W   2024年6月21日(金)"},
        {-33.5, -70.25, "【 東京 の 潮汐 】   33ﾟ30'S　70ﾟ15'W   2024年6月21日(金)"},
        // Minutes that round to 60 carry into the degrees.
        {35.9999, 139.99999, "【 東京 の 潮汐 】   36ﾟ0'N　140ﾟ0'E   2024年6月21日(金)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OneDayTitle("東京", 2024, 6, 21, c.lat, c.lon, "金"), c.expected) << c.lat << " " << c.lon;
}

// Each value here is held to a full turn or mapped to zero, so 1e300 gives 360ﾟ0' and NaN or
// infinity gives 0ﾟ0'. Both stay inside the bounds checked below.
TEST(Titles, DegreesOfImpossiblePositionsStayWithinAFullTurn) {
    // The port reader refuses such positions; the title's arithmetic is
    // safe for them all the same.
    for (double angle : {1e20, -2.1e9, 1e300, static_cast<double>(NAN), static_cast<double>(INFINITY)}) {
        int degrees = -1, minutes = -1;
        DegreesMinutes(angle, degrees, minutes);
        EXPECT_GE(degrees, 0) << angle;
        EXPECT_LE(degrees, 360) << angle;
        EXPECT_GE(minutes, 0) << angle;
        EXPECT_LT(minutes, 60) << angle;
    }
    // A negative angle is shown by its size: 0.7667 × 60 = 46.0 minutes.
    int degrees = 0, minutes = 0;
    DegreesMinutes(-139.7667, degrees, minutes);
    EXPECT_EQ(degrees, 139);
    EXPECT_EQ(minutes, 46);
}

// Zone hours are the meridian divided by 15, so 120 gives +8 and −150 gives −10; only 135 has its
// own name. The 42-day range ends 41 days after its first day, so 21 June runs to 1 August and 1
// December runs to 11 January of the next year.
TEST(Titles, ZoneLineAndCalendarTitles) {
    EXPECT_EQ(ZoneText(135), "使用時 JST");
    EXPECT_EQ(ZoneText(120), "帯域時 UT+8h");
    EXPECT_EQ(ZoneText(0), "帯域時 UT+0h");
    EXPECT_EQ(ZoneText(-150), "帯域時 UT-10h");
    EXPECT_EQ(ZoneText(180), "帯域時 UT+12h");
    EXPECT_EQ(SevenDayTitle("東京", 2024, 6), "【 東京 】   2024年6月 ");
    EXPECT_EQ(FortyTwoDayTitle("東京", 2024, 6, 21), "【 東京 】   2024年6月21日 ～ 2024年8月1日 ");
    EXPECT_EQ(FortyTwoDayTitle("東京", 2024, 12, 1), "【 東京 】   2024年12月1日 ～ 2025年1月11日 ");
}

// Only Z0 and the four constituents the datum panel reads are set; everything else keeps its
// InitTideState value.
TideState DatumState(double z0, double o1, double k1, double m2, double s2, double kappaM2, double kappaS2) {
    TideState st;
    InitTideState(st);
    st.Z0 = z0;
    st.Amplitude[IdxO1] = o1;
    st.Amplitude[IdxK1] = k1;
    st.Amplitude[IdxM2] = m2;
    st.Amplitude[IdxS2] = s2;
    st.PhaseLag[IdxM2] = kappaM2;
    st.PhaseLag[IdxS2] = kappaS2;
    return st;
}

// The expected figures fit the sums of the inputs: 215 = 100+20+25+50+20, the spring rise is
// 100+50+20 = 170, the spring range is 2×(50+20) = 140, the neap rise is 100+50−20 = 130, and the
// neap range is 2×(50−20) = 60.
TEST(DatumPanel, CaptionsOfTheWorkedExamples) {
    const auto texts = DatumTexts(DatumState(100, 20, 25, 50, 20, 150, 175));
    const std::array<std::string, 9> expected{
        "略最高高潮面　215.0   ( 単位 cm )", "大   潮   升　170.0", "大潮差　 140.0", "小   潮   升　130.0",
        "小潮差　 60.0", "平 均  水 面　100.0", "平均潮差 100.0", "潮　　　　齢［朔望ﾖﾘ大潮ﾏﾃﾞ］ 1.0日",
        "平均高潮間隔［月正中ﾖﾘ満潮 ］ 5.2時"};
    EXPECT_EQ(texts, expected);

    // S2 before M2: the difference goes round the circle.
    EXPECT_EQ(DatumTexts(DatumState(0, 0, 0, 0, 0, 150, 140))[7], "潮　　　　齢［朔望ﾖﾘ大潮ﾏﾃﾞ］ 14.3日");
    // A neap range below zero keeps its sign; nothing at all shows 0.0.
    EXPECT_EQ(DatumTexts(DatumState(0, 0, 0, 10, 20, 0, 0))[4], "小潮差　 -20.0");
    // find() only checks that each of the first seven captions contains "0.0" somewhere, not that
    // the whole caption equals a given string.
    const auto zero = DatumTexts(DatumState(0, 0, 0, 0, 0, 0, 0));
    for (size_t i = 0; i < 7; ++i) EXPECT_NE(zero[i].find("0.0"), std::string::npos) << zero[i];
}

// A place of one's own: its mean high-water interval is the standard port's
// moved by its 満潮時差, kept within one tidal half-day (12.41 h).
TEST(DatumPanel, APlacesIntervalIsMovedByItsHighWaterDifference) {
    // hwMinutes is in minutes: 42 is the 0.7 h added in the first case. Each case checks index 8
    // twice on one state, first for the standard port and then with the place switched on.
    const struct {
        double kappaM2;
        int hwMinutes;
        const char* port;
        const char* place;
    } kCases[] = {
        {150, 42, "5.2時", "5.9時"},    // 5.17 h + 0.7 h
        {10, -60, "0.3時", "11.8時"},   // 0.34 h − 1 h goes round to the half-day before
        {350, 30, "12.1時", "0.2時"},   // 12.07 h + 0.5 h goes round past 12.41 h
    };
    const std::string caption = "平均高潮間隔［月正中ﾖﾘ満潮 ］ ";
    for (const auto& c : kCases) {
        TideState st = DatumState(100, 20, 25, 50, 20, c.kappaM2, 175);
        EXPECT_EQ(DatumTexts(st)[8], caption + c.port);
        // Only the mean high-water interval is compared after the place is switched on.
        st.Place.active = true;
        st.Place.hwMinutes = c.hwMinutes;
        EXPECT_EQ(DatumTexts(st)[8], caption + c.place) << c.kappaM2;
    }
}

// Mode 0 only fills the panel's strings and leaves the printer untouched. Mode 1 prints the same
// strings in the same order.
TEST(DatumPanel, PrintsEachCaptionAtPanelPlusLabel) {
    const TideState st = DatumState(100, 20, 25, 50, 20, 150, 175);
    Recorded r;
    DatumPanel(st, &r.panels, 0, &r.printer);
    EXPECT_TRUE(r.printer.Ops().empty());
    EXPECT_EQ(r.panels.datum[1], "大   潮   升　170.0");

    DatumPanel(st, &r.panels, 1, &r.printer);
    const auto texts = r.printer.OpsOf(DrawOp::Text);
    ASSERT_EQ(texts.size(), 9u);
    // The left-column captions sit at x 5385 and the ranges at x 7485. Rows are 240 twips apart
    // from y 435, and each rise shares its row with its range.
    const double at[9][2] = {{5385, 435}, {5385, 675}, {7485, 675}, {5385, 915}, {7485, 915},
                             {5385, 1155}, {7485, 1155}, {5385, 1395}, {5385, 1635}};
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(texts[i].text, r.panels.datum[i]);
        EXPECT_EQ(texts[i].x1, at[i][0]) << i;
        EXPECT_EQ(texts[i].y1, at[i][1]) << i;
        EXPECT_EQ(texts[i].fontName, GothicFace);
    }
}

// A leap month gets 閏 before its number, and a missing date prints a dash. The printed place is a
// panel origin plus a label offset, the same for all three cases.
TEST(LunarPanel, TheOldCalendarLineUnderTheSunsLines) {
    Recorded r;
    struct LunarCase {
        std::optional<LunarDate> date;
        const char* text;
    };
    for (const LunarCase& c : {LunarCase{LunarDate{2024, 5, 16, false}, "旧暦 5月16日"},
                               LunarCase{LunarDate{2033, 11, 1, true}, "旧暦 閏11月1日"},
                               LunarCase{std::nullopt, "旧暦 ―"}}) {
        // Reset clears the recorded operations, so each case sees exactly one printed text.
        r.Reset();
        LunarPanel(c.date, &r.panels, 1, &r.printer);
        EXPECT_EQ(r.panels.lunar, c.text);
        const auto printed = r.printer.OpsOf(DrawOp::Text);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].text, c.text);
        EXPECT_EQ(printed[0].x1, 5205 + 195);
        EXPECT_EQ(printed[0].y1, 1935 + 1755);
    }
}

TEST(SunMoonPanel, NoEventShowsStarsAndPrintingFollowsTheFontSteps) {
    // 11.7167 h is 11 h plus 0.7167 × 60 = 43 minutes, which gives 11:43. NoEvent shows as five
    // stars.
    SunEventTimes sun{NoEvent, NoEvent, NoEvent, 11.7167, NoEvent, NoEvent, NoEvent};
    Recorded r;
    // SunPanel prints with whatever size the page already has, so the 11 set here must come
    // through unchanged.
    r.printer.SetFontSize(11);  // whatever the page had
    SunPanel(sun, &r.panels, 1, &r.printer);
    const std::array<std::string, 7> expected{"天文薄明  *****", "常用薄明  *****", "日　　出  *****", "正　　中  11:43",
                                              "日　　没  *****", "常用薄明  *****", "天文薄明  *****"};
    EXPECT_EQ(r.panels.sun, expected);
    auto texts = r.printer.OpsOf(DrawOp::Text);
    ASSERT_EQ(texts.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(texts[i].x1, 5205 + 195);
        EXPECT_EQ(texts[i].y1, 1935 + SunLabels[i].top);
        EXPECT_EQ(texts[i].fontSize, 11);  // the page's current size
    }

    r.Reset();
    // Set to false first, so the later check proves that MoonPanel itself makes the badge visible.
    r.panels.badgeVisible = false;
    // The age 14.5994 shows as 14.6 and the lit share 98.837 as 98.8%. The set time 3.0833 h is 3
    // h plus 5 minutes, so it shows as 3:05.
    MoonPanel(14.5994f, "", NoEvent, NoEvent, 3.0833, 98.837, &r.panels, 1, &r.printer);
    EXPECT_EQ(r.panels.moon[GetsuMen], "月輝面 98.8%");
    EXPECT_EQ(r.panels.moon[GetsuRei], "月  齢 14.6");
    EXPECT_EQ(r.panels.badge, "  ");
    EXPECT_TRUE(r.panels.badgeVisible);
    EXPECT_EQ(r.panels.moon[TsukiDe], "月　出 *****");
    EXPECT_EQ(r.panels.moon[MSeichu], "正　中 *****");
    EXPECT_EQ(r.panels.moon[TsukiIri], "月  入 3:05");

    texts = r.printer.OpsOf(DrawOp::Text);
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0].text, "月輝面 98.8%");
    EXPECT_EQ(texts[0].fontSize, 11);
    EXPECT_EQ(texts[2].text, "  ");  // the badge, on the graph: no panel offset
    EXPECT_EQ(texts[2].x1, 2370);
    EXPECT_EQ(texts[2].y1, 540);
    EXPECT_EQ(texts[2].fontSize, 13);
    EXPECT_TRUE(texts[2].bold);
    // The three moon-event lines are printed at 9 points and not bold, and the printer is left in
    // that state for whatever comes next.
    for (size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(texts[i].fontSize, 9);
        EXPECT_FALSE(texts[i].bold);
        EXPECT_EQ(texts[i].x1, 5205 + 2310);
    }
    EXPECT_EQ(r.printer.FontSize(), 9);
    EXPECT_FALSE(r.printer.Bold());
}

// Each row of the disc, with radius 255 around y 300, is a horizontal line whose half-width is w =
// √(255² − (255 − i)²). The angle b picks which part of the row is lit.
TEST(MoonPicture, LitRowsForTheQuarters) {
    struct Case {
        double b;
        // Expected left and right edge of a row with half-width w around 300.
        double (*left)(double w);
        double (*right)(double w);
    } cases[] = {
        {0, [](double w) { return 300 + w; }, [](double w) { return 300 + w; }},      // nothing lit
        {90, [](double) { return 300.0; }, [](double w) { return 300 + w; }},        // right half
        {180, [](double w) { return 300 - w; }, [](double w) { return 300 + w; }},    // whole disc
        {270, [](double w) { return 300 - w; }, [](double) { return 300.0; }},        // left half
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.b);
        Recorded r;
        ASSERT_TRUE(MoonPicture(c.b, 15, &r.moon, 0, &r.printer, r.targets.showMessage));
        EXPECT_TRUE(r.printer.Ops().empty());
        const auto& ops = r.moon.Ops();
        // One Clear operation, then one Line for each of the 511 rows, i = 0 to 510.
        ASSERT_EQ(ops.size(), 1u + 511u);
        EXPECT_EQ(ops[0].kind, DrawOp::Clear);
        for (int i = 0; i <= 510; ++i) {
            const DrawOp& op = ops[1 + i];
            const double w = std::sqrt(255.0 * 255.0 - (255.0 - i) * (255.0 - i));
            ASSERT_EQ(op.kind, DrawOp::Line);
            EXPECT_EQ(op.y1, 300 + i - 255);
            EXPECT_EQ(op.y2, op.y1);
            // The tolerance grows with the row's width, so the narrow rows at the top and bottom
            // are held more tightly.
            EXPECT_NEAR(op.x1, c.left(w), 1e-3 * (w + 1));
            EXPECT_NEAR(op.x2, c.right(w), 1e-3 * (w + 1));
            EXPECT_EQ(op.colour, 0xFFFF11u);
        }

        // On paper: a grey square, then the rows in white at the picture's
        // place on the page, and the screen picture untouched.
        Recorded p;
        MoonPicture(c.b, 15, &p.moon, 1, &p.printer, p.targets.showMessage);
        EXPECT_TRUE(p.moon.Ops().empty());
        const auto& page = p.printer.Ops();
        ASSERT_EQ(page.size(), 512u);
        EXPECT_EQ(page[0].kind, DrawOp::FilledBox);
        EXPECT_EQ(page[0].colour, 0x555555u);
        EXPECT_EQ(page[0].x1, 7530);
        EXPECT_EQ(page[0].y1, 3210);
        EXPECT_EQ(page[0].x2, 8130);
        EXPECT_EQ(page[0].y2, 3810);
        // Index 256 on both lists is row i = 255, the widest row (w = 255). On paper its x is the
        // screen x moved by the box's left edge, 7530.
        EXPECT_NEAR(page[256].x1, ops[256].x1 + 7530, 1e-9);
        EXPECT_EQ(page[256].y1, ops[256].y1 + 3210);
        EXPECT_EQ(page[256].colour, 0xFFFFFFu);
    }
}

// Angles outside 0 to 360 make MoonPicture return false and report "ERROR" through the message
// callback. On screen the picture is cleared first, so only that one Clear is recorded.
TEST(MoonPicture, AnImpossibleAngleSaysErrorAndDrawsNothingMore) {
    Recorded r;
    EXPECT_FALSE(MoonPicture(360.5, 15, &r.moon, 0, &r.printer, r.targets.showMessage));
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "ERROR");
    ASSERT_EQ(r.moon.Ops().size(), 1u);  // cleared only
    // In paper mode the same refusal leaves the page empty.
    EXPECT_FALSE(MoonPicture(-1, 15, &r.moon, 1, &r.printer, r.targets.showMessage));
    EXPECT_TRUE(r.printer.Ops().empty());
}

// Kind 1 shows every panel, and each other kind tried hides them all. Every hide starts from the
// fully shown state, so each flag is really switched off.
TEST(OneDayPanels, ShowAndHide) {
    OneDayPanels p;
    ShowOneDayPanels(p, 1);
    EXPECT_TRUE(p.separatorVisible && p.badgeVisible && p.datumVisible && p.sunMoonVisible && p.tableVisible);
    for (int kindValue : {7, 0, 2}) {
        const auto kind = static_cast<int16_t>(kindValue);
        ShowOneDayPanels(p, 1);
        ShowOneDayPanels(p, kind);
        EXPECT_FALSE(p.separatorVisible || p.badgeVisible || p.datumVisible || p.sunMoonVisible || p.tableVisible);
    }
}

}  // namespace
}  // namespace varnokel::test
