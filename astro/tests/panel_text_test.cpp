/*
 * Checks the text lines of the sun and moon panel and the row geometry of the moon picture.
 * PanelTime is held to the same hour and minute split that HourOf and MinuteOf give under the
 * number formats. The sun and moon texts are checked against a Tokyo day from the station fixture
 * and against hand-built times filled with NoEvent. MoonPictureRows is checked for the disc's
 * centre and rows, for the lit span on every row across a set of phase angles, and for refusing
 * angles outside 0 to 360.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "angles.h"
#include "format.h"
#include "panel_text.h"
#include "station_fixture.h"

namespace varnokel {
namespace {

TEST(AstroPanelText, TimeToTheMinute) {
    EXPECT_EQ(PanelTime(4.4167), "4:25");
    EXPECT_EQ(PanelTime(0.0), "0:00");
    // 59.6 minutes rounds up to 60, so the minute carries into the hour: 11 h 59.6 min shows as
    // 12:00.
    EXPECT_EQ(PanelTime(11.0 + 59.6 / 60), "12:00");
    // The hour is not wrapped at the day's end: 23.9999 h gives 24:00, not 0:00.
    EXPECT_EQ(PanelTime(23.9999), "24:00");
    EXPECT_EQ(PanelTime(20.5), "20:30");
    // Written as the formats "#0" and "00" write the hour and the minute,
    // for every second of two days and past them.
    for (int second = -3600; second <= 2 * 86400 + 3600; ++second) {
        const double hours = second / 3600.0;
        ASSERT_EQ(PanelTime(hours),
                  FormatNumber(HourOf(hours), "#0") + ":" + FormatNumber(MinuteOf(hours), "00"))
            << second;
    }
}

TEST(AstroPanelText, SunLinesOfTokyoDay) {
    TideState st = testing::TokyoAt(2024, 6, 21);
    DayAstro a = ComputeDayAstro(st);
    // Slots run astronomical twilight, civil twilight, sunrise, transit, sunset, civil twilight,
    // astronomical twilight; each label is padded to the same width, and the hour has no leading
    // zero.
    std::array<std::string, 7> expected{"天文薄明  2:37", "常用薄明  3:55", "日　　出  4:25", "正　　中  11:43",
                                        "日　　没  19:00", "常用薄明  19:30", "天文薄明  20:49"};
    EXPECT_EQ(SunPanelTexts(a.sun), expected);
}

TEST(AstroPanelText, SunLinesWithoutEvents) {
    SunEventTimes times;
    // Only slot 3, the transit, gets a time; every NoEvent slot prints as ***** after its label.
    // 11.75 h is 11 h 45 min.
    times.fill(NoEvent);
    times[3] = 11.75;
    std::array<std::string, 7> expected{"天文薄明  *****", "常用薄明  *****", "日　　出  *****", "正　　中  11:45",
                                        "日　　没  *****", "常用薄明  *****", "天文薄明  *****"};
    EXPECT_EQ(SunPanelTexts(times), expected);
}

TEST(AstroPanelText, MoonLinesOfTokyoDays) {
    TideState st = testing::TokyoAt(2024, 6, 21);
    DayAstro a = ComputeDayAstro(st);
    MoonPanelText t = MoonPanelTexts(a.moonAge, a.tideKind, a.moonRise, a.moonTransit, a.moonSet,
                                     st.IlluminatedPercent);
    EXPECT_EQ(t.illuminated, "月輝面 98.8%");
    EXPECT_EQ(t.age, "月  齢 14.6");
    EXPECT_EQ(t.badge, " 大潮 ");
    EXPECT_EQ(t.rise, "月　出 18:36");
    // A transit time follows a label spaced with two ASCII spaces, while the no-transit lines
    // below carry a full-width space instead.
    EXPECT_EQ(t.transit, "正  中 23:17");
    EXPECT_EQ(t.set, "月  入 3:05");

    // The next Tokyo day has no moon transit inside its zone day, which the panel shows as *****.
    TideState next = testing::TokyoAt(2024, 6, 22);
    DayAstro b = ComputeDayAstro(next);
    EXPECT_EQ(MoonPanelTexts(b.moonAge, b.tideKind, b.moonRise, b.moonTransit, b.moonSet, next.IlluminatedPercent)
                  .transit,
              "正　中 *****");
}

TEST(AstroPanelText, MoonLinesWithoutEvents) {
    MoonPanelText t = MoonPanelTexts(0.04f, "", NoEvent, NoEvent, NoEvent, 0.0);
    EXPECT_EQ(t.illuminated, "月輝面 0.0%");
    EXPECT_EQ(t.age, "月  齢 0.0");
    // An empty tide kind gives a two-space badge, while a name such as 大潮 gets one space on each
    // side.
    EXPECT_EQ(t.badge, "  ");
    EXPECT_EQ(t.rise, "月　出 *****");
    EXPECT_EQ(t.transit, "正　中 *****");
    EXPECT_EQ(t.set, "月  入 *****");
    // Age and percentage keep one decimal: 0.04 rounds to 0.0, 29.96 rounds to 30.0, and 100
    // prints as 100.0%.
    EXPECT_EQ(MoonPanelTexts(29.96f, "大潮", 1, 2, 3, 100).illuminated, "月輝面 100.0%");
    EXPECT_EQ(MoonPanelTexts(29.96f, "大潮", 1, 2, 3, 100).age, "月  齢 30.0");
}

TEST(AstroMoonPicture, DiscGeometry) {
    auto g = MoonPictureRows(180, 600, 600);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->cx, 300);
    EXPECT_EQ(g->cy, 300);
    // Rows run from cy - 255 to cy + 255, one per pixel, which makes 511 rows; row index 255 is
    // the centre line.
    ASSERT_EQ(g->rows.size(), 511u);
    EXPECT_EQ(g->rows.front().y, 300 - 255);
    EXPECT_EQ(g->rows.back().y, 300 + 255);
    EXPECT_DOUBLE_EQ(g->rows.front().xl, 300);  // the disc's top is a point
    EXPECT_DOUBLE_EQ(g->rows.front().xr, 300);
    EXPECT_NEAR(g->rows[255].xl, 300 - 255, 1e-3);  // full moon: the whole disc
    EXPECT_NEAR(g->rows[255].xr, 300 + 255, 1e-3);
    // An odd size is halved to the even neighbour.
    EXPECT_EQ(MoonPictureRows(180, 601, 603)->cx, 300);
    EXPECT_EQ(MoonPictureRows(180, 601, 603)->cy, 302);
}

// One phase case: b is the angle handed to MoonPictureRows, in degrees.
struct PhaseShape {
    double b;
    double left, right;  // expected xl - cx and xr - cx as fractions of the half-width
};

// Lets gtest name a failing case by its angle.
void PrintTo(const PhaseShape& p, std::ostream* os) { *os << "b=" << p.b; }

class AstroMoonPicturePhase : public ::testing::TestWithParam<PhaseShape> {};

TEST_P(AstroMoonPicturePhase, LitPartOnEveryRow) {
    const PhaseShape& p = GetParam();
    auto g = MoonPictureRows(p.b, 600, 600);
    ASSERT_TRUE(g.has_value());
    for (size_t i = 0; i < g->rows.size(); ++i) {
        // Row i lies r = 255 - i above the centre, and w is the disc's half-width there by
        // Pythagoras; for example, i = 0 gives w = 0, the top point.
        double r = 255.0 - static_cast<double>(i);
        double w = std::sqrt(255.0 * 255.0 - r * r);
        ASSERT_NEAR(g->rows[i].xl - g->cx, p.left * w, 1e-3) << "row " << i;
        ASSERT_NEAR(g->rows[i].xr - g->cx, p.right * w, 1e-3) << "row " << i;
    }
}

// At 0 and 360 left equals right, so every row has zero width; at 90 and 270 one edge sits on the
// centre line. Waxing angles keep the right edge on the limb, and waning angles keep the left edge
// there.
INSTANTIATE_TEST_SUITE_P(Phases, AstroMoonPicturePhase,
                         ::testing::Values(PhaseShape{0, 1, 1},        // new: empty rows
                                           PhaseShape{60, 0.5, 1},     // waxing crescent
                                           PhaseShape{90, 0, 1},       // first quarter: right half
                                           PhaseShape{180, -1, 1},     // full
                                           PhaseShape{270, -1, 0},     // last quarter: left half
                                           PhaseShape{300, -1, -0.5},  // waning crescent
                                           PhaseShape{360, -1, -1}));  // new again: empty rows

// Angles just outside 0 to 360 and NaN give no picture; 360 itself is accepted, as the phase cases
// show.
TEST(AstroMoonPicture, ImpossibleAngleDrawsNothing) {
    EXPECT_FALSE(MoonPictureRows(-0.001, 600, 600).has_value());
    EXPECT_FALSE(MoonPictureRows(360.001, 600, 600).has_value());
    EXPECT_FALSE(MoonPictureRows(std::numeric_limits<double>::quiet_NaN(), 600, 600).has_value());
}

}  // namespace
}  // namespace varnokel
