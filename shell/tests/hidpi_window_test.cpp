// The window on screens of other device pixel ratios, and the graph fitted
// to the window: driven through its menus, pointer and settings file.
#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "layout.h"
#include "window_fixture.h"

namespace varnokel {
namespace {

using namespace test;

// A window whose screen reports the ratio held in `ratio`.
struct RatioProgram {
    // Public so tests can read the highlight and period the window sets in it.
    TideState st;
    // Read by the pixelRatio service on every call, so assigning a new value later changes what
    // the window sees the next time it asks.
    double ratio;
    std::unique_ptr<MainWindow> window;
    explicit RatioProgram(const ProgramFolder& folder, double r) : ratio(r) {
        ShellServices s;
        // Messages are dropped, so no box opens during a test.
        s.message = [](QWidget*, const QString&) {};
        // Captures this, so the object must stay where it was built while the window lives.
        s.pixelRatio = [this](const QWidget&) { return ratio; };
        window = StartMainWindow(st, folder.Paths(), s);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
    }
    MainWindow& w() { return *window; }
    // Found by object name; every test here uses picGRAPH as the graph widget.
    QWidget* Graph() { return window->findChild<QWidget*>("picGRAPH"); }
};

// Matches the caption exactly, accelerator included; returns nullptr when there is no such item.
QAction* Item(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

void ShowHakodate(MainWindow& w, int16_t period = 1) {
    // Sets the date fields first, then picks 函館 under the 北海道 submenu, then sets the period.
    w.SetFields({"2024", "06", "21"});
    for (QAction* a : w.PortMenu()->actions())
        if (a->text() == "北海道") Item(a->menu(), "函館")->trigger();
    w.SetPeriod(period);
}

// The picture of the same view drawn without a window, at a scale.
QImage Reference(const ProgramFolder& f, int16_t period, double scale, const DateFields& date = {"2024", "06", "21"}) {
    // Builds off-screen the state the window should hold for 函館 from the DT folder, so its picture
    // can be compared pixel by pixel.
    TideState st;
    InitTideState(st);
    st.DataDir = (f.dir / "DT").string();
    st.PortFile = "01函館.TD2";
    st.PeriodKind = period;
    ScreenViews v(scale);
    ViewTargets t = v.Targets();
    EXPECT_EQ(TideRefresh(st, 0, date, t), RefreshResult::Drawn);
    QImage out = ComposeScreen(v).convertToFormat(QImage::Format_RGB32);
    // Ratio reset to 1 here and in Plain, so both sides of a comparison carry the same ratio and
    // format.
    out.setDevicePixelRatio(1);
    return out;
}

QImage Plain(QImage i) {
    i = i.convertToFormat(QImage::Format_RGB32);
    i.setDevicePixelRatio(1);
    return i;
}

void MoveOver(QWidget* w, QPointF at) {
    // No buttons are held: a pure hover. sendEvent delivers it at once, so the highlight can be
    // checked right after the call.
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// reported is what the screen service returns. used is the ratio the window is expected to adopt.
// picture is the graph's size in device pixels, e.g. 614×391 × 1.5 = 921×586.5, expected as
// 921×587.
struct RatioCase {
    double reported, used;
    QSize picture;
};
class WindowRatioTest : public ::testing::TestWithParam<RatioCase> {};

TEST_P(WindowRatioTest, TheGraphIsDrawnAtTheScreensRatio) {
    const RatioCase c = GetParam();
    ProgramFolder f;
    RatioProgram p(f, c.reported);
    EXPECT_EQ(p.w().PixelRatio(), c.used);
    // Periods 1 and 3 are each drawn and compared at the screen's ratio.
    for (int16_t period : {int16_t{1}, int16_t{3}}) {
        ShowHakodate(p.w(), period);
        const QImage pic = p.w().GraphPicture();
        EXPECT_EQ(pic.size(), c.picture);
        EXPECT_EQ(pic.devicePixelRatio(), c.used);
        EXPECT_EQ(Plain(pic), Reference(f, period, c.used)) << period;
        // The widget keeps the graph's logical size.
        EXPECT_EQ(p.Graph()->size(), QSize(614, 391));
    }
}
// 0, -1, NaN and 9 all fall back to ratio 1. The generator names cases by index, since values like
// 1.5 and NaN cannot form test names.
INSTANTIATE_TEST_SUITE_P(Ratios, WindowRatioTest,
                         ::testing::Values(RatioCase{1, 1, {614, 391}}, RatioCase{1.5, 1.5, {921, 587}},
                                           RatioCase{2, 2, {1228, 782}}, RatioCase{3, 3, {1842, 1173}},
                                           RatioCase{0, 1, {614, 391}}, RatioCase{-1, 1, {614, 391}},
                                           RatioCase{std::numeric_limits<double>::quiet_NaN(), 1, {614, 391}},
                                           RatioCase{9, 1, {614, 391}}),
                         [](const auto& i) { return "case_" + std::to_string(i.index); });

TEST(WindowRatio, PointerWorksInLogicalPixelsAtRatioTwo) {
    ProgramFolder f;
    RatioProgram p(f, 2);
    MainWindow& w = p.w();
    ShowHakodate(w, 3);
    const QImage clean = Plain(w.GraphPicture());
    // Logical (210, 106): column 2, row 1 of the forty-two days.
    MoveOver(p.Graph(), QPointF(80 * 2 + 50, 56 * 1 + 50));
    // The hover is recorded in the shared state as a column and row of the 42-day grid.
    EXPECT_EQ(p.st.HighlightColumn, 2);
    EXPECT_EQ(p.st.HighlightRow, 1);
    EXPECT_EQ(p.Graph()->cursor().shape(), Qt::PointingHandCursor);
    const QImage marked = Plain(w.GraphPicture());
    // The mark covers the cell in device pixels: inside it every pixel
    // changed, the cell to the left (device x = 2 × 150) kept its pixels.
    EXPECT_NE(marked.pixel(2 * 250, 2 * 110), clean.pixel(2 * 250, 2 * 110));
    EXPECT_EQ(marked.pixel(2 * 150, 2 * 110), clean.pixel(2 * 150, 2 * 110));
    // Logical y 60 lies in row 0, above the marked row, so its pixels stay.
    EXPECT_EQ(marked.pixel(2 * 250, 2 * 60), clean.pixel(2 * 250, 2 * 60));
    // Leaving the day area clears the mark entirely: the picture equals the unmarked one.
    MoveOver(p.Graph(), QPointF(600, 100));  // out of the day area
    EXPECT_EQ(Plain(w.GraphPicture()), clean);
    // Releasing on cell (2, 1) picks 2024-06-30. The reference for that date uses period 1, so the
    // click also switches the view to period 1.
    QTest::mouseRelease(p.Graph(), Qt::LeftButton, {}, QPoint(80 * 2 + 50, 56 * 1 + 50));
    const DateFields d = w.Fields();
    EXPECT_EQ(d.year + d.month + d.day, "20240630");
    EXPECT_EQ(Plain(w.GraphPicture()), Reference(f, 1, 2, {"2024", "06", "30"}));
}

TEST(WindowRatio, AMoveToAScreenOfAnotherRatioDrawsAgain) {
    ProgramFolder f;
    RatioProgram p(f, 1);
    ShowHakodate(p.w(), 2);
    EXPECT_EQ(p.w().GraphPicture().size(), QSize(614, 391));
    p.ratio = 2;
    // The same screen is sent. The window redraws after asking the service for the ratio again, so
    // only the changed p.ratio matters.
    emit p.w().windowHandle()->screenChanged(p.w().windowHandle()->screen());
    EXPECT_EQ(p.w().GraphPicture().devicePixelRatio(), 2);
    EXPECT_EQ(Plain(p.w().GraphPicture()), Reference(f, 2, 2));
    p.ratio = 1;
    emit p.w().windowHandle()->screenChanged(p.w().windowHandle()->screen());
    EXPECT_EQ(Plain(p.w().GraphPicture()), Reference(f, 2, 1));
}

TEST(WindowRatio, TheCopyCarriesTheDevicePixels) {
    ProgramFolder f;
    RatioProgram p(f, 2);
    ShowHakodate(p.w(), 1);
    p.w().resize(1000, 700);
    QApplication::processEvents();
    // Resized larger first, so the graph area's visible size can be checked against the graph's
    // own size.
    const QImage area = p.w().GraphAreaPicture();
    // The graph as far as the area shows it (not the area around it).
    const QSize inner = p.w().findChild<QFrame*>("picMAIN")->contentsRect().size().boundedTo(
        p.w().findChild<QWidget*>("picGRAPH")->size());
    EXPECT_EQ(area.size(), inner * 2);
    EXPECT_EQ(area.devicePixelRatio(), 2);
    const QImage pic = Plain(p.w().GraphPicture());
    // The graph picture is in device pixels, e.g. 1228×782 at ratio 2. Only the part it shares
    // with the area picture is compared.
    const QRect overlap = pic.rect().intersected(QRect(QPoint(0, 0), area.size()));
    EXPECT_EQ(Plain(area).copy(overlap), pic.copy(overlap));
    // Cleared first, so the image read afterwards can only come from mnuCOPY.
    QGuiApplication::clipboard()->clear();
    p.w().Action("mnuCOPY")->trigger();
    const QImage clip = QGuiApplication::clipboard()->image();
    EXPECT_EQ(clip.size(), inner * 2);
    EXPECT_EQ(Plain(clip).copy(overlap), pic.copy(overlap));
}

TEST(FitToWindow, OffByDefaultThenTheGraphFollowsEveryResize) {
    ProgramFolder f;
    RatioProgram p(f, 1);
    MainWindow& w = p.w();
    QAction* fit = w.Action("mnuFIT");
    ASSERT_NE(fit, nullptr);
    // The half-width katakana caption with its &Z accelerator must match exactly.
    EXPECT_EQ(fit->text(), "ｸﾞﾗﾌをｳｨﾝﾄﾞｳに合わせる(&Z)");
    EXPECT_TRUE(fit->isCheckable());
    EXPECT_FALSE(fit->isChecked());
    ShowHakodate(w, 1);
    auto* area = w.findChild<QFrame*>("picMAIN");
    // Off: the graph keeps its size whatever the window's.
    for (QSize size : {QSize(500, 400), QSize(1400, 900)}) {
        w.resize(size);
        QApplication::processEvents();
        EXPECT_EQ(p.Graph()->size(), QSize(614, 391));
    }
    // On, from the 表示 menu: fitted, drawn at that size.
    ASSERT_NE(Item(w.menuBar()->findChild<QMenu*>("mnuVIEW"), "ｸﾞﾗﾌをｳｨﾝﾄﾞｳに合わせる(&Z)"), nullptr);
    fit->trigger();
    EXPECT_TRUE(fit->isChecked());
    EXPECT_TRUE(w.FitToWindow());
    for (QSize size : {QSize(1400, 900), QSize(900, 700), QSize(700, 300), QSize(1800, 560)}) {
        w.resize(size);
        QApplication::processEvents();
        const QSize inner = area->contentsRect().size();
        // FitGraph takes the area's inner size and the graph's logical size and gives the fitted
        // width, height and scale. Each size here must leave a positive scale.
        const GraphFit g = FitGraph(inner.width(), inner.height(), 614, 391);
        ASSERT_GT(g.scale, 0) << size.width();
        EXPECT_EQ(p.Graph()->size(), QSize(g.width, g.height)) << size.width();
        // The fitted picture must equal a fresh drawing at that scale, not a stretched copy.
        EXPECT_EQ(Plain(w.GraphPicture()), Reference(f, 1, g.scale)) << size.width();
    }
    // The pointer counts in the fitted graph: logical (210, 106) of the
    // graph's own size, times the fit, is the day cell (2, 1).
    w.SetPeriod(3);
    {
        const QSize inner = area->contentsRect().size();
        const GraphFit g = FitGraph(inner.width(), inner.height(), 614, 391);
        // A scale of 1 would not prove that the pointer position is divided by the fit.
        ASSERT_NE(g.scale, 1);
        // E.g. at scale 1.5 the widget point (315, 159) maps back to logical (210, 106), cell (2,
        // 1).
        MoveOver(p.Graph(), QPointF(g.scale * (80 * 2 + 50), g.scale * (56 * 1 + 50)));
        EXPECT_EQ(p.st.HighlightColumn, 2);
        EXPECT_EQ(p.st.HighlightRow, 1);
        MoveOver(p.Graph(), QPointF(g.scale * (80 * 5 + 50), g.scale * (56 * 4 + 50)));
        EXPECT_EQ(p.st.HighlightColumn, 5);
        EXPECT_EQ(p.st.HighlightRow, 4);
    }
    // A window too small for any graph: nothing drawn, nothing fails; the
    // graph comes back when there is room again.
    w.resize(area->x() + 3, 150);
    QApplication::processEvents();
    w.resize(1000, 700);
    QApplication::processEvents();
    const QSize inner = area->contentsRect().size();
    EXPECT_EQ(p.Graph()->size(), QSize(FitGraph(inner.width(), inner.height(), 614, 391).width,
                                       FitGraph(inner.width(), inner.height(), 614, 391).height));
    // Off again: the graph's own size and exactly its own picture.
    w.SetPeriod(1);
    fit->trigger();
    EXPECT_EQ(p.Graph()->size(), QSize(614, 391));
    EXPECT_EQ(Plain(w.GraphPicture()), Reference(f, 1, 1));
}

TEST(FitToWindow, FittedOnAScreenOfRatioTwo) {
    ProgramFolder f;
    RatioProgram p(f, 2);
    ShowHakodate(p.w(), 2);
    p.w().Action("mnuFIT")->trigger();
    p.w().resize(1300, 800);
    QApplication::processEvents();
    const QSize inner = p.w().findChild<QFrame*>("picMAIN")->contentsRect().size();
    const GraphFit g = FitGraph(inner.width(), inner.height(), 614, 391);
    EXPECT_EQ(p.w().GraphPicture().devicePixelRatio(), 2);
    // On a ratio-2 screen the fitted graph is drawn at twice the fit scale.
    EXPECT_EQ(Plain(p.w().GraphPicture()), Reference(f, 2, 2 * g.scale));
}

TEST(FitToWindow, KeptInTheSettingsFile) {
    ProgramFolder f;
    {
        RatioProgram p(f, 1);
        p.w().Action("mnuFIT")->trigger();
        // Closing writes the settings file; the test reads it once the window is gone.
        p.w().close();
    }
    const std::string ini = ReadBytes(f.Settings());
    EXPECT_NE(ini.find("Port="), std::string::npos);
    // Fit is written after the Port key, with a CRLF ending.
    EXPECT_GT(ini.find("Fit=1\r\n"), ini.find("Port=")) << ini;
    {
        RatioProgram p(f, 1);
        EXPECT_TRUE(p.w().Action("mnuFIT")->isChecked());
        EXPECT_TRUE(p.w().FitToWindow());
        p.w().Action("mnuFIT")->trigger();
        p.w().close();
    }
    EXPECT_NE(ReadBytes(f.Settings()).find("Fit=0\r\n"), std::string::npos);
    // A file from before the key: not fitted, the rest read as ever.
    WriteBytes(f.Settings(), "[GraphStyle]\r\nBox=0\r\nStyle=2\r\nPort=01函館.TD2\r\n");
    RatioProgram p(f, 1);
    EXPECT_FALSE(p.w().FitToWindow());
    EXPECT_EQ(p.st.PeriodKind, 2);
    EXPECT_FALSE(p.st.BarGraph);
}

}  // namespace
}  // namespace varnokel
