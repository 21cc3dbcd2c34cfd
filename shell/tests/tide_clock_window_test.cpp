// ﾂｰﾙ → 潮時計 and 表示 → タスクトレイに表示 in the program's window, driven
// through the menus with a clock of the test's own; what they keep in the
// settings file.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <gtest/gtest.h>

#include "tide_clock_window.h"
#include "window_fixture.h"

namespace varnokel {
namespace {

using namespace test;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// What the clock says for the window's port at an instant.
QString Expected(MainWindow& w, int64_t at) {
    TideState station;
    std::string why;
    EXPECT_TRUE(w.LoadedStation(station, why)) << why;
    const auto clock = ComputeTideClock(station, at);
    EXPECT_TRUE(clock);
    return clock ? Q(TideClockTip(*clock)) : QString();
}

TEST(TideClockWindowTest, OpensFromTheToolsMenuMovesEachMinuteFollowsThePortAndComesBack) {
    ProgramFolder f;
    fs::copy_file(fs::path(VARNOKEL_SHIPPED_DT) / "27大阪.td2", f.dir / "DT" / "27大阪.td2");
    int64_t clock = 1718946300;  // 2024-06-21 14:05 at the port (JST)
    {
        Program p(f);
        MainWindow& w = p.w();
        w.SetClock([&clock] { return clock; });
        w.ChoosePort(13, "東京");
        QAction* item = w.Action("mnuTIDECLOCK");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), "潮時計(&C)");
        EXPECT_TRUE(p.Find<QMenu>("mnuTOOL")->actions().contains(item));
        item->trigger();
        auto* window = w.findChild<TideClockWindow*>("frmTIDECLOCK");
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(window->Text(), Expected(w, clock));
        EXPECT_TRUE(window->Text().contains("現在 14:05")) << window->Text().toStdString();
        const QImage before = window->Canvas()->Picture(1);

        // A minute later the timer moves it, and goes on to the next minute.
        clock += 60;
        auto* glance = w.findChild<TideGlance*>("tideGlance");
        ASSERT_NE(glance, nullptr);
        QTimer* timer = glance->Timer();
        EXPECT_TRUE(timer->isActive());
        timer->start(0);
        for (int i = 0; i < 50 && !window->Text().contains("14:06"); ++i) QTest::qWait(10);
        EXPECT_EQ(window->Text(), Expected(w, clock));
        EXPECT_TRUE(window->Text().contains("現在 14:06"));
        EXPECT_NE(window->Canvas()->Picture(1), before);
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(glance->Tip(), window->Text());

        // Another port in the main window: the clock shows it.
        const QString tokyo = window->Text();
        w.ChoosePort(27, "大阪");
        EXPECT_EQ(window->Text(), Expected(w, clock));
        EXPECT_NE(window->Text(), tokyo);

        // 常に手前に表示, on and off again; the window stays shown.
        QCheckBox* onTop = window->OnTopBox();
        EXPECT_EQ(onTop->text(), "常に手前に表示");
        EXPECT_FALSE(window->OnTop());
        onTop->click();
        EXPECT_TRUE(window->OnTop());
        EXPECT_TRUE(window->isVisible());
        onTop->click();
        EXPECT_FALSE(window->OnTop());
        onTop->click();
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(window->isVisible());
        window->resize(400, 300);
        p.Close();
    }
    const std::string ini = ReadBytes(f.Settings());
    const size_t section = ini.find("[TideClock]");
    ASSERT_NE(section, std::string::npos) << ini;
    EXPECT_LT(ini.find("[GraphStyle]"), section);  // after the sections there were
    for (const char* line : {"Width=0006000", "Height=0004500", "Open=1", "OnTop=1", "Tray=0"})
        EXPECT_NE(ini.find(line, section), std::string::npos) << line << "\n" << ini;

    // The next start: the clock is back, where and as it was.
    Program again(f);
    auto* window = again.w().findChild<TideClockWindow*>("frmTIDECLOCK");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->size(), QSize(400, 300));
    EXPECT_TRUE(window->OnTop());
    EXPECT_TRUE(window->Text().contains("現在")) << window->Text().toStdString();
    // Closed before the program: it stays closed the next time.
    window->close();
    again.Close();
    EXPECT_NE(ReadBytes(f.Settings()).find("Open=0"), std::string::npos);
}

TEST(TideClockWindowTest, TrayItemDisabledWithTheReasonWhereThereIsNoTray) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());  // the offscreen platform has none
    ProgramFolder f;
    {
        Program p(f);
        QAction* item = p.w().Action("mnuTRAY");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), "タスクトレイに表示(&R)");
        EXPECT_TRUE(p.Find<QMenu>("mnuVIEW")->actions().contains(item));
        EXPECT_FALSE(item->isEnabled());
        EXPECT_EQ(item->toolTip(), "この環境にはタスクトレイがありません");
        EXPECT_EQ(item->statusTip(), "この環境にはタスクトレイがありません");
        EXPECT_FALSE(item->isChecked());
        // What a click on the icon does where there is one.
        p.w().showMinimized();
        ASSERT_TRUE(p.w().isMinimized());
        p.w().findChild<TideGlance*>("tideGlance")->ShowMainWindow();
        EXPECT_FALSE(p.w().isMinimized());
        EXPECT_TRUE(p.w().isVisible());
        p.Close();
    }
    // Someone who never used either: nothing of them in the file.
    EXPECT_EQ(ReadBytes(f.Settings()).find("[TideClock]"), std::string::npos);
    // A choice made on a desktop with a tray is kept for it.
    WriteBytes(f.Settings(), "[TideClock]\r\nTray=1\r\n");
    Program p(f);
    EXPECT_TRUE(p.w().Action("mnuTRAY")->isChecked());
    EXPECT_FALSE(p.w().Action("mnuTRAY")->isEnabled());
    p.Close();
    EXPECT_NE(ReadBytes(f.Settings()).find("Tray=1"), std::string::npos);
}

TEST(TideClockSettingsTest, BadValuesReadAsDefaults) {
    const TideClockSettings bad = ReadTideClockSettings(Profile::FromBytes(
        "[TideClock]\r\nLeft=abc\r\nTop=1e5\r\nWidth=-5\r\nHeight=0099999999\r\nOpen=yes\r\nOnTop=2\r\nTray=\r\n"));
    EXPECT_FALSE(bad.left || bad.top || bad.width || bad.height);
    EXPECT_FALSE(bad.open || bad.onTop || bad.tray);
    EXPECT_TRUE(bad.stored);  // written back, in the program's own values
    const TideClockSettings good = ReadTideClockSettings(Profile::FromBytes(
        "[TideClock]\r\nLeft=0001500\r\nTop=-0000300\r\nWidth=0006000\r\nHeight=0004500\r\nOpen=1\r\nOnTop=1\r\nTray=1\r\n"));
    ASSERT_TRUE(good.left && good.top && good.width && good.height);
    EXPECT_EQ(*good.left, 1500);
    EXPECT_EQ(*good.top, -300);
    EXPECT_TRUE(good.open && good.onTop && good.tray);
    Profile p;
    StoreTideClockSettings(p, good);
    const TideClockSettings again = ReadTideClockSettings(p);
    EXPECT_EQ(again.width, good.width);
    EXPECT_EQ(again.open, good.open);
    EXPECT_EQ(again.tray, good.tray);
}

}  // namespace
}  // namespace varnokel
