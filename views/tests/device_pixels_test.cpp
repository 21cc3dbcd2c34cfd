// The screen pictures drawn at a device pixel ratio: their size, whole
// device pixels for every line, scale 1 exactly as before, sharp (not
// doubled) at 2, and a redraw at another scale.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>

#include "now_mark.h"
#include "qt_surfaces.h"
#include "test_support.h"

namespace varnokel::test {
namespace {

QImage Shown(int16_t period, double ratio, bool bars = true) {
    TideState st = FixtureState(period, bars);
    ScreenViews v(ratio);
    ViewTargets t = v.Targets();
    EXPECT_EQ(TideRefresh(st, 0, Date(2024, 6, 21), t), RefreshResult::Drawn);
    return ComposeScreen(v);
}

QImage Rgb32(const QImage& i) {
    QImage out = i.convertToFormat(QImage::Format_RGB32);
    out.setDevicePixelRatio(1);
    return out;
}

TEST(DevicePixels, PlatformRatiosThatCannotBeUsedCountAsOne) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> cases[] = {{1, 1},  {1.25, 1.25}, {1.5, 1.5}, {2, 2},     {3, 3}, {8, 8},
                                               {0, 1},  {-2, 1},      {nan, 1},   {8.01, 1}, {inf, 1}, {1e300, 1}};
    for (const auto& [in, out] : cases) EXPECT_EQ(SanePixelRatio(in), out) << in;
}

struct RatioCase {
    double ratio;
    int width, height;  // of the picture, device pixels
    int line;           // device pixels of a one-pixel line
};
class RatioTest : public ::testing::TestWithParam<RatioCase> {};

TEST_P(RatioTest, PictureSizeAndRatio) {
    const RatioCase c = GetParam();
    for (int16_t period : {int16_t{1}, int16_t{2}, int16_t{3}}) {
        const QImage shown = Shown(period, c.ratio);
        EXPECT_EQ(shown.size(), QSize(c.width, c.height)) << period;
        EXPECT_EQ(shown.devicePixelRatio(), c.ratio) << period;
    }
}

TEST_P(RatioTest, EveryLineIsAWholeNumberOfDevicePixelsWide) {
    const RatioCase c = GetParam();
    EXPECT_EQ(LineWidthAt(c.ratio), c.line);
    // Lines one pixel apart: each as wide as every other, wherever it
    // falls on the device grid.
    ImageSurface s(3000, 3000, 0xFFFFFF, GothicFace, 9, 0, c.ratio);
    for (int k = 0; k < 12; ++k) {
        s.Line(15.0 * (10 + 7 * k), 0, 15.0 * (10 + 7 * k), 2985, 0x000000);  // vertical
        s.Line(0, 15.0 * (10 + 7 * k), 2985, 15.0 * (10 + 7 * k), 0x000000);  // horizontal
    }
    const QImage& img = s.Image();
    auto runAt = [&](bool across, int at, int from) {
        int n = 0;
        for (int i = from; i < (across ? img.width() : img.height()); ++i) {
            const QRgb p = across ? img.pixel(i, at) : img.pixel(at, i);
            if ((p & 0xFFFFFF) != 0) {
                if (n) break;
                continue;
            }
            ++n;
        }
        return n;
    };
    const int probe = s.Device(15.0 * 6);  // between the first lines and the edge
    for (int k = 0; k < 12; ++k) {
        const int start = s.Device(15.0 * (10 + 7 * k)) - 1;
        EXPECT_EQ(runAt(true, probe, start), c.line) << "vertical line " << k;
        EXPECT_EQ(runAt(false, probe, start), c.line) << "horizontal line " << k;
    }
    // A slanting line: every column it crosses has a run as thick as the
    // line (a steep line would show its width across the rows instead).
    ImageSurface slant(3000, 3000, 0xFFFFFF, GothicFace, 9, 0, c.ratio);
    slant.Line(150, 300, 2850, 1200, 0x000000);
    const QImage& si = slant.Image();
    const int x0 = slant.Device(300), x1 = slant.Device(2700);
    int thinnest = 1 << 30, thickest = 0;
    for (int x = x0; x <= x1; ++x) {
        int n = 0;
        for (int y = 0; y < si.height(); ++y) n += (si.pixel(x, y) & 0xFFFFFF) == 0;
        thinnest = std::min(thinnest, n);
        thickest = std::max(thickest, n);
    }
    EXPECT_GE(thinnest, c.line);
    EXPECT_LE(thickest, c.line + 1);
}

INSTANTIATE_TEST_SUITE_P(Ratios, RatioTest,
                         ::testing::Values(RatioCase{1, 614, 391, 1}, RatioCase{1.5, 921, 587, 2},
                                           RatioCase{2, 1228, 782, 2}, RatioCase{3, 1842, 1173, 3}),
                         [](const auto& i) { return "ratio_" + std::to_string(static_cast<int>(i.param.ratio * 100)); });

// The note of the old calendar's rule after the badge, on the screen: the
// only pixels that change, right of the badge and within its rows, at every
// scale.
TEST(DevicePixels, TheRuleNoteStandsAfterTheBadge) {
    for (double ratio : {1.0, 1.5, 2.0}) {
        QImage pictures[2];
        for (int lunar = 0; lunar < 2; ++lunar) {
            TideState st = FixtureState(1, true);
            st.TideNames = lunar ? TideNameRule::Lunar : TideNameRule::MoonAge;
            ScreenViews v(ratio);
            ViewTargets t = v.Targets();
            ASSERT_EQ(TideRefresh(st, 0, Date(2024, 6, 21), t), RefreshResult::Drawn);
            pictures[lunar] = Rgb32(ComposeScreen(v));
        }
        int differ = 0;
        const double px = ratio / 15;  // device pixels a twip
        for (int y = 0; y < pictures[0].height(); ++y)
            for (int x = 0; x < pictures[0].width(); ++x) {
                if (pictures[0].pixel(x, y) == pictures[1].pixel(x, y)) continue;
                ++differ;
                EXPECT_GT(x, (BadgeLayout.left + 600) * px) << ratio;
                EXPECT_GE(y, BadgeLayout.top * px - 1) << ratio;
                EXPECT_LT(y, (BadgeLayout.top + 400) * px) << ratio;
            }
        EXPECT_GT(differ, 50) << ratio;
    }
}

TEST(DevicePixels, RatioOneIsExactlyTheReviewedPictures) {
    const std::pair<int16_t, const char*> views[] = {{1, "golden_1.png"}, {2, "golden_7.png"}, {3, "golden_42.png"}};
    for (const auto& [period, golden] : views) {
        const QImage expected(QString::fromUtf8(VARNOKEL_VIEWS_TEST_DATA) + "/" + golden);
        ASSERT_FALSE(expected.isNull()) << golden;
        EXPECT_EQ(Rgb32(Shown(period, 1)), Rgb32(expected)) << golden;
    }
}

TEST(DevicePixels, RatioTwoIsDrawnSharpNotDoubled) {
    const QImage one = Rgb32(Shown(1, 1));
    const QImage two = Rgb32(Shown(1, 2));
    const QImage doubled = one.scaled(one.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    ASSERT_EQ(two.size(), doubled.size());
    // The frame and grid sit where the doubled picture has them: the plot's
    // white background, the separator.
    EXPECT_EQ(two.pixel(2 * 333, 2 * 200), doubled.pixel(2 * 333, 2 * 200));
    EXPECT_EQ(two.pixel(2 * 333 + 1, 2 * 200 + 1) & 0xFFFFFF, 0x000000u);
    // The texts are not: the title line (y 7 … 19 px) differs in many
    // pixels, each glyph drawn at 24 pixels instead of 12 blown up.
    const QRect title(2 * 31, 2 * 7, 2 * 340, 2 * 13);
    int differ = 0;
    for (int y = title.top(); y <= title.bottom(); ++y)
        for (int x = title.left(); x <= title.right(); ++x) differ += two.pixel(x, y) != doubled.pixel(x, y);
    EXPECT_GT(differ, 200);
    // No 2 × 2 blocks everywhere: an odd device row differs from the even
    // one above it somewhere in the title.
    int oddRowsDiffer = 0;
    for (int y = title.top(); y < title.bottom(); y += 2)
        for (int x = title.left(); x <= title.right(); ++x) oddRowsDiffer += two.pixel(x, y) != two.pixel(x, y + 1);
    EXPECT_GT(oddRowsDiffer, 50);
}

TEST(DevicePixels, ARedrawAtAnotherScaleEqualsADrawingAtThatScale) {
    for (int16_t period : {int16_t{1}, int16_t{3}}) {
        TideState st = FixtureState(period);
        ScreenViews v(1);
        ViewTargets t = v.Targets();
        ASSERT_EQ(TideRefresh(st, 0, Date(2024, 6, 21), t), RefreshResult::Drawn);
        for (double scale : {2.0, 1.5, 0.5, 1.0}) {
            v.SetScale(scale, scale);
            EXPECT_EQ(Rgb32(ComposeScreen(v)), Rgb32(Shown(period, scale))) << period << " at " << scale;
        }
    }
}

TEST(DevicePixels, PointerMarksFollowARedrawAndStillComeOff) {
    TideState st = FixtureState(3);
    ScreenViews v(1);
    ViewTargets t = v.Targets();
    ASSERT_EQ(TideRefresh(st, 0, Date(2024, 6, 21), t), RefreshResult::Drawn);
    const QImage clean2 = Rgb32(Shown(3, 2));
    // A mark drawn at scale 1, the picture redrawn at 2: the mark is there,
    // and drawing it once more takes it off.
    v.graph.SetDrawMode(DrawMode::Xor);
    for (int move = 0; move < 50; ++move) {  // marks put on and taken off do not pile up
        v.graph.FilledBox(30 * U, 26 * U, 110 * U, 82 * U, 0x111111);
        v.graph.FilledBox(30 * U, 26 * U, 110 * U, 82 * U, 0x111111);
    }
    v.graph.FilledBox(110 * U, 82 * U, 190 * U, 138 * U, 0x111111);
    v.SetScale(2, 2);
    EXPECT_NE(Rgb32(ComposeScreen(v)), clean2);
    v.graph.FilledBox(110 * U, 82 * U, 190 * U, 138 * U, 0x111111);
    v.graph.SetDrawMode(DrawMode::Copy);
    EXPECT_EQ(Rgb32(ComposeScreen(v)), clean2);
}

TEST(DevicePixels, TextMeasuresAndPlacesStayThoseOfScaleOne) {
    ImageSurface one(3000, 3000, 0xFFFFFF), three(3000, 3000, 0xFFFFFF, GothicFace, 9.75, 0, 3);
    for (ImageSurface* s : {&one, &three}) s->SetFontSize(9);
    EXPECT_EQ(three.TextWidth("【 東京 の 潮汐 】"), one.TextWidth("【 東京 の 潮汐 】"));
    EXPECT_EQ(three.TextHeight("x"), one.TextHeight("x"));
    three.SetCurrentPoint(150, 150);
    three.Text("東京");
    EXPECT_EQ(three.CurrentY(), 150 + one.TextHeight("x"));
    // The glyphs start at the place times 3.
    const QImage& img = three.Image();
    int left = img.width();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) left = std::min(left, x);
    EXPECT_GE(left, 30);
    EXPECT_LE(left, 30 + 6);
}

// The graph fitted to the window is drawn at the fit's scale: the present
// time's line is one solid band there, never two thin lines with a gap.
TEST(DevicePixels, TheNowLineIsOneSolidBandAtAFittedScale) {
    for (const double scale : {0.87, 0.93, 1.0, 1.13, 1.37, 1.5, 2.0}) {
        for (int k = 0; k < 15; ++k) {
            ImageSurface s(6000, 6000, 0xFFFFFF, GothicFace, 9, 0, scale);
            NowMark m;
            m.x = 450 + 15.0 * k + 7.0 * k;  // anywhere on the device grid
            m.top = 390;
            m.bottom = 5430;
            m.y = 3000;
            DrawNowMark(m, s);
            const QImage& img = s.Image();
            const int row = s.Device(1000);
            int runs = 0, width = 0;
            bool in = false;
            for (int x = 0; x < img.width(); ++x) {
                const bool orange = (img.pixel(x, row) & 0xFFFFFF) == 0xFF6600;
                if (orange && !in) ++runs;
                width += orange;
                in = orange;
            }
            EXPECT_EQ(runs, 1) << scale << " at " << m.x;
            EXPECT_GE(width, 1) << scale << " at " << m.x;
        }
    }
}

TEST(DevicePixels, TinyAndAbsurdScalesDrawWithoutFailing) {
    for (double scale : {1.0 / 614, 0.0, -1.0, std::nan("")}) {
        ScreenViews v(scale);
        TideState st = FixtureState(1);
        ViewTargets t = v.Targets();
        EXPECT_EQ(TideRefresh(st, 0, Date(2024, 6, 21), t), RefreshResult::Drawn) << scale;
        const QImage shown = ComposeScreen(v);
        EXPECT_GE(shown.width(), 1);
        EXPECT_LE(shown.width(), 614 * 16);
    }
}

}  // namespace
}  // namespace varnokel::test
