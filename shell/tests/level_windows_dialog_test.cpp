// The finder's windows mode: 「X cm 以下」 and 「X cm 以上」 list what
// tables/level_windows finds for the controls, Enter opens the row's day,
// 保存 writes their CSV, and 干潮 gives the low-water list back.
#include <QComboBox>
#include <QKeyEvent>
#include <QSpinBox>
#include <QTreeWidget>
#include <QApplication>
#include <filesystem>
#include <gtest/gtest.h>

#include "low_tide_dialog.h"
#include "platform.h"
#include "portfile.h"
#include "window_fixture.h"

namespace varnokel {
namespace {

TideState Hakodate() {
    TideState st;
    InitTideState(st);
    const std::filesystem::path path = JoinPath(PathFromUtf8(VARNOKEL_SHIPPED_DT), "01函館.td2");
    st.DataDir = Utf8FromPath(path.parent_path());
    st.PortFile = Utf8FromPath(path.filename());
    EXPECT_EQ(LoadPortFileAt(st, path).status, PortLoadStatus::Loaded);
    return st;
}

TEST(LevelWindowsDialog, ListsTheWindowsOpensTheirDaysAndGivesTheLowsBack) {
    const TideState st = Hakodate();
    std::optional<CalendarDate> opened;
    LowTideDialog d(st, {2024, 6, 1}, [&](CalendarDate day) { opened = day; }, nullptr, nullptr, nullptr);
    const int lows = d.List()->topLevelItemCount();
    const QString lowHeader = d.List()->headerItem()->text(1);
    EXPECT_EQ(lowHeader, "時刻");
    EXPECT_FALSE(d.Hours()->isEnabled());

    d.Mode()->setCurrentIndex(2);  // X cm 以上
    d.Below()->setValue(60);
    d.Hours()->setValue(3);
    EXPECT_TRUE(d.Hours()->isEnabled());
    EXPECT_EQ(d.Below()->suffix(), " cm 以上");
    EXPECT_EQ(d.List()->headerItem()->text(4), "最高(cm)");
    const LevelWindowQuery q = d.WindowQuery();
    EXPECT_FALSE(q.below);
    EXPECT_EQ(q.levelCm, 60);
    EXPECT_EQ(q.minHours, 3);
    TablePort port;
    std::vector<LevelWindow> expected;
    std::string error;
    ASSERT_TRUE(FindLevelWindows(st, q, port, expected, error)) << error;
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(d.Windows().size(), expected.size());
    ASSERT_EQ(d.List()->topLevelItemCount(), static_cast<int>(expected.size()));
    EXPECT_EQ(d.List()->topLevelItem(0)->text(1).toStdString(), expected[0].fromText);
    EXPECT_EQ(d.List()->topLevelItem(0)->text(3).toStdString(), expected[0].durationText);
    EXPECT_TRUE(d.Found().empty());

    const test::ProgramFolder dir(std::vector<std::string>{});
    const std::string path = (dir.dir / "w.csv").string();
    ASSERT_TRUE(d.SaveTo(path, error)) << error;
    EXPECT_EQ(test::ReadBytes(path), LevelWindowsCsv(port, expected));

    // Nothing above the highest height: the list says so, 保存 is off.
    d.Below()->setValue(10000);
    EXPECT_TRUE(d.Windows().empty());
    EXPECT_EQ(d.List()->topLevelItem(0)->text(0), NoLevelWindowsText);
    d.Below()->setValue(60);

    d.List()->setCurrentItem(d.List()->topLevelItem(1));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(d.List(), &enter);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(*opened, expected[1].date);

    LowTideDialog again(st, {2024, 6, 1}, nullptr, nullptr, nullptr, nullptr);
    again.Mode()->setCurrentIndex(1);
    again.Mode()->setCurrentIndex(0);
    EXPECT_EQ(again.List()->topLevelItemCount(), lows);
    EXPECT_EQ(again.List()->headerItem()->text(1), lowHeader);
    EXPECT_EQ(again.Below()->suffix(), " cm 以下");
    EXPECT_TRUE(again.Windows().empty());
}

}  // namespace
}  // namespace varnokel
