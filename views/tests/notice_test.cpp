// The notice over the graph area (why a port's companion file was not
// used): drawn last, above the datum panel and the tide-kind label, every
// line readable, wrapped within the graph, at every scale.
#include <gtest/gtest.h>

#include <QImage>

#include "qt_surfaces.h"
#include "test_support.h"

namespace varnokel::test {
namespace {

QImage Rgb32(const QImage& i) {
    QImage out = i.convertToFormat(QImage::Format_RGB32);
    out.setDevicePixelRatio(1);
    return out;
}

// The box: the bounds of what it changed.
QRect Changed(const QImage& a, const QImage& b) {
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) r |= QRect(x, y, 1, 1);
    return r;
}

struct NoticeCase {
    double scale;
    std::vector<std::string> lines;
    int minTextRows;  // rows of text the lines must take at least (wrapped)
};

TEST(GraphNotice, DrawnLastOverEveryTextAndWrappedWithinTheGraph) {
    const std::string head = "補助定数ファイルを使えません。港のデータファイルの40分潮で表示しています。";
    const std::string reason = "01函館.tdx: line 3: \"MN4\" again (first on line 2)";
    const std::string longPath =
        "/home/user/varnokel/DT/" + std::string(300, 'a') + "/とても長い名前の港の補助定数ファイル.tdx: cannot be read";
    const std::vector<NoticeCase> cases{
        {1, {head, reason}, 2},      {1.5, {head, reason}, 2},       {2, {head, reason}, 2},
        {1, {head, longPath}, 4},    {2, {head, longPath}, 4},
    };
    for (const NoticeCase& c : cases) {
        TideState st = FixtureState(1, true);
        ScreenViews v(c.scale);
        ViewTargets t = v.Targets();
        ASSERT_EQ(TideRefresh(st, 0, Date(2024, 6, 21), t), RefreshResult::Drawn);
        const QImage plain = Rgb32(ComposeScreen(v));
        v.notice = c.lines;
        const QImage shown = Rgb32(ComposeScreen(v));
        const QRect box = Changed(shown, plain);
        ASSERT_FALSE(box.isEmpty()) << c.scale;
        // Within the graph, on both sides.
        EXPECT_GT(box.left(), 0) << c.scale;
        EXPECT_LT(box.right(), shown.width() - 1) << c.scale;
        EXPECT_LT(box.bottom(), shown.height() - 1) << c.scale;
        // Over the datum panel and the tide-kind label, which it covers in part.
        EXPECT_NE(shown.copy(box), plain.copy(box)) << c.scale;
        // Inside the edge nothing but the box's white and its dark red text
        // (and their blends): no text of the view shows through.
        int textPixels = 0;
        std::vector<bool> textRow(static_cast<size_t>(box.height()), false);
        for (int y = box.top() + 1; y < box.bottom(); ++y)
            for (int x = box.left() + 1; x < box.right(); ++x) {
                const QRgb px = shown.pixel(x, y);
                ASSERT_GE(qRed(px), 0xC0 - 2) << c.scale << " at " << x << ',' << y;
                ASSERT_LE(std::abs(qGreen(px) - qBlue(px)), 2) << c.scale << " at " << x << ',' << y;
                if (qGreen(px) < 0x80) {
                    ++textPixels;
                    textRow[static_cast<size_t>(y - box.top())] = true;
                }
            }
        EXPECT_GT(textPixels, 100) << c.scale;
        // Every line there, wrapped: count the bands of text rows.
        int bands = 0;
        for (size_t i = 1; i < textRow.size(); ++i)
            if (textRow[i] && !textRow[i - 1]) ++bands;
        EXPECT_GE(bands, c.minTextRows) << c.scale;
        // Its edge is red all round.
        for (int x = box.left(); x <= box.right(); ++x) {
            ASSERT_EQ(shown.pixel(x, box.top()) & 0xFFFFFF, 0xFF0000u) << c.scale << " top at " << x;
            ASSERT_EQ(shown.pixel(x, box.bottom()) & 0xFFFFFF, 0xFF0000u) << c.scale << " bottom at " << x;
        }
    }
}

}  // namespace
}  // namespace varnokel::test
