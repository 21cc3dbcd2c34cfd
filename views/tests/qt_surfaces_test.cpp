// The Qt surfaces: fonts, pixels, XOR, and the graph area with its panels.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "qt_surfaces.h"
#include "test_support.h"

namespace varnokel::test {
namespace {

// The family checked is the one Qt actually resolved for the screen font, not the one asked for,
// so a missing IPAGothic fails here instead of passing on a fallback face.
TEST(QtSurfaces, GothicFaceIsIpaGothicWithItsMetrics) {
    EXPECT_TRUE(FontFamilyNames("IPAGothic").contains(QFontInfo(ScreenFont(GothicFace, 9, false)).family()));
    ImageSurface s(GraphWidthTwips, GraphHeightTwips, ControlFaceColour);
    // Pixels are twips over 15, as the box test below shows: 30 twips is pixel 2.
    EXPECT_EQ(s.Image().width(), 614);
    EXPECT_EQ(s.Image().height(), 391);
    // Full-width characters 12 pixels and half-width ones 6 at 9 point.
    const auto e = s.MeasureText("【 東京 の 潮汐 】   35ﾟ39'N　139ﾟ46'E   2024年6月21日(金)", GothicFace, 9, false);
    // Widths come back in twips: 5220 is 348 pixels at 15 twips each.
    EXPECT_EQ(e.width, 5220);
    // Seven full-width characters at 12 pixels are 84 pixels, or 1260 twips.
    EXPECT_EQ(s.MeasureText("略最高高潮面　", GothicFace, 9, false).width, 1260);
    // At 12 point a full-width character is 16 pixels and a half-width one 8, so 8 + 16 + 16 + 8 =
    // 48 pixels = 720 twips.
    EXPECT_EQ(s.MeasureText(" 潮時 ", GothicFace, 12, false).width, 720);
    s.SetFontSize(9);
    // TextWidth uses the size set just before: two half-width digits are 12 pixels, or 180 twips.
    EXPECT_EQ(s.TextWidth("00"), 180);
}

// XOR with the same colour twice gives back each pixel, so any drawing done twice in that mode
// must leave the image as it was.
TEST(QtSurfaces, XorTwiceRestoresTheImage) {
    ImageSurface s(1500, 1500, 0xFFFFFF);
    s.FilledBox(100, 100, 900, 700, 0xC0FFFF);
    s.Line(0, 0, 1400, 1300, 0x000000);
    s.SetCurrentPoint(200, 300);
    s.Text("潮時 12:34");
    // A deep copy, so the comparison is against the pixels as they were before the XOR passes.
    const QImage before = s.Image().copy();
    s.SetDrawMode(DrawMode::Xor);
    for (int pass = 0; pass < 2; ++pass) {
        s.FilledBox(150, 150, 1200, 1000, 0x111111);
        s.Box(30, 30, 1470, 1470, 0x808080);
        if (pass == 0) {
            // The first pass must really change the image, or the equality at the end would prove
            // nothing.
            EXPECT_NE(s.Image(), before);
        }
    }
    EXPECT_EQ(s.Image(), before);
}

TEST(QtSurfaces, PixelsOfBoxesLinesAndClear) {
    ImageSurface s(300, 300, 0x123456);
    EXPECT_EQ(s.Image().pixel(5, 5) & 0xFFFFFF, 0x123456u);
    s.FilledBox(30, 30, 90, 60, 0xFF0000);  // pixels 2..6 by 2..4, border included
    const QImage& a = s.Image();
    EXPECT_EQ(a.pixel(2, 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(a.pixel(6, 4) & 0xFFFFFF, 0xFF0000u);
    // The box ends at 90 twips, pixel 6, so pixel 7 keeps the background.
    EXPECT_EQ(a.pixel(7, 4) & 0xFFFFFF, 0x123456u);
    s.SetLineStyle(LineStyle::Dotted);
    // Row 10 from x 0 to 285 twips covers pixels 0 to 19.
    s.Line(0, 150, 285, 150, 0x000000);
    const QImage& b = s.Image();
    int dark = 0;
    for (int x = 0; x < 20; ++x) dark += (b.pixel(x, 10) & 0xFFFFFF) == 0;
    // About half of the 20 pixels are dark; the range allows for where the dot pattern starts.
    EXPECT_GE(dark, 8);
    EXPECT_LE(dark, 12);
    // Clear refills with the background given at construction and puts the current point back at x
    // 0.
    s.Clear();
    EXPECT_EQ(s.Image().pixel(2, 2) & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(s.CurrentX(), 0);
}

TEST(QtSurfaces, PlacesFarOffTheImageAreDrawnAsFarAsTheImageGoes) {
    // Heights no port can have would place points billions of pixels away;
    // the pixel casts stay in range and the visible part is drawn.
    ImageSurface s(300, 300, 0xFFFFFF);
    s.Line(150, 150, 150, 1e13, 0x000000);  // from pixel (10, 10) straight down
    s.FilledBox(30, -1e12, 90, 1e300, 0xFF0000);  // pixels 2..6, every row
    s.Point(1e20, -1e20, 0x000000);
    s.SetCurrentPoint(-1e15, NAN);
    s.Text("x");
    const QImage& a = s.Image();
    EXPECT_EQ(a.pixel(10, 15) & 0xFFFFFF, 0x000000u);
    // Pixel 19 is the last row of the 20-pixel image, so the line reaches the bottom edge.
    EXPECT_EQ(a.pixel(10, 19) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(a.pixel(4, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(a.pixel(4, 19) & 0xFFFFFF, 0xFF0000u);
    // Pixel (8, 5) lies outside the box's columns and off the line's column, so it must stay
    // white.
    EXPECT_EQ(a.pixel(8, 5) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(QtSurfaces, MoonPictureHalfLitAtTheFirstQuarter) {
    ImageSurface moon(MoonPictureLayout.width, MoonPictureLayout.height, MoonPictureLayout.background);
    ASSERT_TRUE(MoonPicture(90, 15, &moon, 0, nullptr, {}));
    const QImage& img = moon.Image();
    // Eight pixels either side of the centre pixel (20, 20).
    EXPECT_EQ(img.pixel(20 - 8, 20) & 0xFFFFFF, 0x000088u);  // left of the centre: dark
    EXPECT_EQ(img.pixel(20 + 8, 20) & 0xFFFFFF, 0xFFFF11u);  // right of it: lit
    EXPECT_EQ(img.pixel(1, 1) & 0xFFFFFF, 0x000088u);
    // With 0 as the first argument the whole centre row, all 40 pixels, is the dark colour.
    ASSERT_TRUE(MoonPicture(0, 15, &moon, 0, nullptr, {}));
    for (int x = 0; x < 40; ++x) EXPECT_EQ(moon.Image().pixel(x, 20) & 0xFFFFFF, 0x000088u) << x;
}

TEST(QtSurfaces, GraphAreaShowsThePanelsOnlyWhenVisible) {
    TideState st = FixtureState(1);
    ScreenViews v;
    ViewTargets t = v.Targets();
    ASSERT_EQ(TideRefresh(st, 0, Date(2024, 6, 21), t), RefreshResult::Drawn);
    const QImage shown = ComposeScreen(v);
    // The composed screen has the graph image's size, 614 by 391 pixels.
    EXPECT_EQ(shown.size(), QSize(614, 391));
    // Panel backgrounds away from their labels, the separator, the table.
    EXPECT_EQ(shown.pixel(347 + 250, 24 + 100) & 0xFFFFFF, 0xC0C0FFu);
    EXPECT_EQ(shown.pixel(347 + 250, 129 + 120) & 0xFFFFFF, 0xC0FFC0u);
    EXPECT_EQ(shown.pixel(333, 200) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(shown.pixel(407 + 2, 285 + 2) & 0xFFFFFF, 0xFFFF80u);  // the table picture
    EXPECT_EQ(shown.pixel(407 + 2, 285 + 60) & 0xFFFFFF, 0xFFFFC0u);  // below its 4 rows

    // Period 2 hides the one-day panels, so the composed screen is just the graph image.
    st.PeriodKind = 2;
    ASSERT_EQ(TideRefresh(st, 0, Date(2024, 6, 21), t), RefreshResult::Drawn);
    EXPECT_EQ(ComposeScreen(v), v.graph.Image());
}

TEST(QtSurfaces, PageSurfaceWritesAPdfPage) {
    QTemporaryDir dir;
    const QString file = dir.filePath("page.pdf");
    {
        // The block ends the page and the writer before the file is read, so the PDF is complete
        // on disk.
        QPdfWriter writer(file);
        writer.setResolution(1200);
        PageSurface page(&writer);
        EXPECT_EQ(page.FontSize(), 9);
        // Widths stay in twips at any resolution: two full-width characters at 9 point are 2 ×
        // 180.
        EXPECT_NEAR(page.TextWidth("東京"), 360, 1);
        PrintAt(465, 105, "【 東京 の 潮汐 】", page);
        page.Box(450, 90, 9000, 5000, 0);
        // PrintAt leaves the current point one text line below where it printed.
        EXPECT_DOUBLE_EQ(page.CurrentY(), 105 + page.TextHeight("x"));
        page.EndDocument();
        EXPECT_TRUE(page.Ended());
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The font name in the file shows that IPAGothic was used for the text.
    EXPECT_TRUE(bytes.contains("IPAGothic"));
}

}  // namespace
}  // namespace varnokel::test
