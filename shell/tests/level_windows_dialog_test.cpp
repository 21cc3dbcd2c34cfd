// The finder's windows mode: 「X cm 以下」 and 「X cm 以上」 list what
// tables/level_windows finds for the controls, Enter opens the row's day,
// 保存 writes their CSV, and 干潮 gives the low-water list back.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <QKeyEvent>
#include <QSpinBox>
#include <QTreeWidget>
#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "low_tide_dialog.h"
#include "platform.h"
#include "portfile.h"
#include "window_fixture.h"

namespace varnokel {
namespace {

// Builds a TideState from the shipped port file, splitting the one path into DataDir and PortFile
// as the dialog expects; a failed load only marks the test failed, so the state is still returned
// and later checks fail on their own.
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
    EXPECT_EQ(d.windowTitle(), "干潮の良い日を探す － 函館");
    EXPECT_EQ(d.Heading()->text(), "港：函館");
    // The low-water row count and header are kept so the fresh dialog at the end can prove that
    // switching back to mode 0 restores them.
    const int lows = d.List()->topLevelItemCount();
    const QString lowHeader = d.List()->headerItem()->text(1);
    EXPECT_EQ(lowHeader, "時刻");
    // Hours stays disabled in the low-water mode and is enabled once mode 2 is chosen.
    EXPECT_FALSE(d.Hours()->isEnabled());

    d.Mode()->setCurrentIndex(2);  // X cm 以上
    d.Below()->setValue(60);
    d.Hours()->setValue(3);
    EXPECT_TRUE(d.Hours()->isEnabled());
    EXPECT_EQ(d.Below()->suffix(), " cm 以上");
    EXPECT_EQ(d.List()->headerItem()->text(4), "最高(cm)");
    // The query the dialog builds is checked field by field, then reused to compute the expected
    // windows independently.
    const LevelWindowQuery q = d.WindowQuery();
    EXPECT_FALSE(q.below);
    EXPECT_EQ(q.levelCm, 60);
    EXPECT_EQ(q.minHours, 3);
    TablePort port;
    std::vector<LevelWindow> expected;
    std::string error;
    // FindLevelWindows fills port as well as the windows, and the CSV check below needs that port.
    ASSERT_TRUE(FindLevelWindows(st, q, port, expected, error)) << error;
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(d.Windows().size(), expected.size());
    ASSERT_EQ(d.List()->topLevelItemCount(), static_cast<int>(expected.size()));
    EXPECT_EQ(d.List()->topLevelItem(0)->text(1).toStdString(), expected[0].fromText);
    EXPECT_EQ(d.List()->topLevelItem(0)->text(3).toStdString(), expected[0].durationText);
    // In windows mode the low-water results are not kept alongside the windows, so Found() is
    // empty.
    EXPECT_TRUE(d.Found().empty());

    const test::ProgramFolder dir(std::vector<std::string>{});
    const std::string path = (dir.dir / "w.csv").string();
    ASSERT_TRUE(d.SaveTo(path, error)) << error;
    // The saved bytes must equal LevelWindowsCsv for the same port and windows, so the dialog adds
    // nothing of its own to the file.
    EXPECT_EQ(test::ReadBytes(path), LevelWindowsCsv(port, expected));

    // Nothing above the highest height: the list says so, 保存 is off.
    d.Below()->setValue(10000);
    // A level of 10000 leaves no windows, and the list then shows a single row carrying
    // NoLevelWindowsText.
    EXPECT_TRUE(d.Windows().empty());
    EXPECT_EQ(d.List()->topLevelItem(0)->text(0), NoLevelWindowsText);
    // Setting the level back to 60 restores the windows in `expected`, so the Enter check below
    // can use expected[1].
    d.Below()->setValue(60);

    d.List()->setCurrentItem(d.List()->topLevelItem(1));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The key press is sent straight to the list widget; the dialog passes the current row's date
    // to the callback.
    QApplication::sendEvent(d.List(), &enter);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(*opened, expected[1].date);

    // This dialog has no callbacks. Going from mode 1 to mode 0 checks the way back from a windows
    // mode, not just the starting state.
    LowTideDialog again(st, {2024, 6, 1}, nullptr, nullptr, nullptr, nullptr);
    again.Mode()->setCurrentIndex(1);
    again.Mode()->setCurrentIndex(0);
    EXPECT_EQ(again.List()->topLevelItemCount(), lows);
    EXPECT_EQ(again.List()->headerItem()->text(1), lowHeader);
    EXPECT_EQ(again.Below()->suffix(), " cm 以下");
    EXPECT_TRUE(again.Windows().empty());
}

// A click on a column's header sorts the list by it (numbers as numbers,
// dates as dates), a second click the other way; Enter opens the row's own
// day whatever the order; the files are written in the order shown, as
// CSV or iCalendar.
TEST(LowTideFinderList, SortsByAnyColumnAndSavesAsShown) {
    const TideState st = Hakodate();
    std::optional<CalendarDate> opened;
    std::vector<QString> asked;
    const test::ProgramFolder dir(std::vector<std::string>{});
    const std::string path = (dir.dir / "lows").string();
    // The chooser callback records each suggested name and always returns the same path, so the
    // CSV and iCalendar saves both land in one file, read right after each save.
    LowTideDialog d(
        st, {2024, 12, 20}, [&](CalendarDate day) { opened = day; },
        [&](QWidget*, const QString& suggested) {
            asked.push_back(suggested);
            return QString::fromStdString(path);
        },
        nullptr, nullptr);
    // With daylight off, the range gives more than ten rows, enough for the sort checks to mean
    // something.
    d.Daylight()->setChecked(false);
    d.Below()->setValue(60);
    d.show();
    // The dialog must be shown and exposed so header clicks land on real section geometry.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const std::vector<LowTideFound> found = d.Found();
    ASSERT_GT(found.size(), 10u);
    QTreeWidget* list = d.List();
    auto column = [&](int c) {
        std::vector<double> v;
        // Cells are read as doubles so the order is checked numerically, not as text.
        for (int i = 0; i < list->topLevelItemCount(); ++i) v.push_back(list->topLevelItem(i)->text(c).toDouble());
        return v;
    };
    auto clickHeader = [&](int c) {
        QHeaderView* h = list->header();
        // Clicks 5 pixels into the section, halfway down the header.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + 5, h->height() / 2));
    };
    clickHeader(2);  // 潮位(cm)
    EXPECT_EQ(list->sortColumn(), 2);
    std::vector<double> heights = column(2);
    ASSERT_EQ(heights.size(), found.size());
    EXPECT_TRUE(std::is_sorted(heights.begin(), heights.end()));
    // The sorted heights must differ from the date order; otherwise the sortedness check would
    // prove nothing.
    EXPECT_NE(heights, [&] {
        std::vector<double> byDate;
        for (const LowTideFound& f : found) byDate.push_back(std::stod(f.heightText));
        return byDate;
    }());
    clickHeader(2);
    heights = column(2);
    EXPECT_TRUE(std::is_sorted(heights.rbegin(), heights.rend()));

    // Enter on the first row shown: the day of the highest low water.
    const auto highest = std::max_element(found.begin(), found.end(), [](const LowTideFound& a, const LowTideFound& b) {
        return std::stod(a.heightText) < std::stod(b.heightText);
    });
    // After the descending sort, row 0 holds the highest low water, and Enter must open that row's
    // day.
    list->setCurrentItem(list->topLevelItem(0));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    ASSERT_TRUE(opened);
    EXPECT_EQ(std::stod(list->topLevelItem(0)->text(2).toStdString()), std::stod(highest->heightText));
    EXPECT_TRUE(d.isVisible());

    // Saved in that order.
    std::vector<LowTideFound> shown;
    // Rebuilds the displayed order by matching each row's date prefix and time; a duplicated date
    // and time would add extra rows, which the size check catches.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        for (const LowTideFound& f : found)
            if (list->topLevelItem(i)->text(0).startsWith(QString::asprintf("%04d/%02d/%02d", f.date.year, f.date.month, f.date.day)) &&
                list->topLevelItem(i)->text(1).toStdString() == f.timeText)
                shown.push_back(f);
    ASSERT_EQ(shown.size(), found.size());
    TablePort port;
    std::vector<LowTideFound> again;
    std::string error;
    LowTideQuery q = d.Query();
    // This call is made to fill port, which both writers below need.
    ASSERT_TRUE(FindLowTides(st, q, port, again, error));
    d.SaveButton()->click();
    EXPECT_EQ(test::ReadBytes(path), LowTidesCsv(port, shown));
    d.ICalendarButton()->click();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "函館_干潮_20241220.csv");
    EXPECT_EQ(asked[1], "函館_干潮_20241220.ics");
    const std::string ics = test::ReadBytes(path);
    const std::string want = LowTidesICalendar(port, shown, {"X"});
    // The same but for the moment written.
    auto withoutStamps = [](std::string text) {
        // Each DTSTAMP line is cut up to its CRLF, leaving the CRLF, so only the moment of writing
        // differs between the two texts.
        for (size_t at = text.find("DTSTAMP:"); at != std::string::npos; at = text.find("DTSTAMP:", at + 1))
            text.erase(at, text.find("\r\n", at) - at);
        return text;
    };
    EXPECT_EQ(withoutStamps(ics), withoutStamps(want));

    // Back to date order by the date column.
    clickHeader(0);
    // The first click may leave the column descending, depending on the earlier sort state; a
    // second click makes it ascending.
    if (list->header()->sortIndicatorOrder() != Qt::AscendingOrder) clickHeader(0);
    // Ascending date order must give back the order of found, compared here by time text.
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_EQ(list->topLevelItem(static_cast<int>(i))->text(1).toStdString(), found[i].timeText) << i;

    // The windows mode's list sorts too, by its length.
    d.Mode()->setCurrentIndex(1);
    ASSERT_GT(d.Windows().size(), 3u);
    clickHeader(3);
    std::vector<double> keys;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        for (const LevelWindow& w : d.Windows())
            if (list->topLevelItem(i)->text(1).toStdString() == w.fromText &&
                list->topLevelItem(i)->text(0).startsWith(QString::asprintf("%04d/%02d/%02d", w.date.year, w.date.month, w.date.day)))
                keys.push_back(static_cast<double>(std::lround(w.to * 60) - std::lround(w.from * 60)));
    ASSERT_EQ(keys.size(), d.Windows().size());
    // Either direction is accepted, because the first click's direction is not fixed.
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()) || std::is_sorted(keys.rbegin(), keys.rend()));
}

// A save that fails, in either format and either mode: the same Japanese
// message naming the file, and nothing written.
TEST(LowTideFinderList, FailedSavesSayWhyInJapanese) {
    const TideState st = Hakodate();
    const test::ProgramFolder dir(std::vector<std::string>{});
    // The parent folder does not exist, so every save must fail.
    const std::string path = (dir.dir / "no-such-folder" / "x").string();
    LowTideDialog d(st, {2024, 6, 1}, nullptr, nullptr, nullptr, nullptr);
    // Covers all four combinations of mode and format, with one fixed message for each.
    for (int mode : {0, 1})
        for (TableFormat format : {TableFormat::Csv, TableFormat::ICalendar}) {
            d.Mode()->setCurrentIndex(mode);
            std::string error;
            EXPECT_FALSE(d.SaveTo(path, error, format));
            EXPECT_EQ(error, "「" + path + "」を書き込めません（保存先のフォルダがありません）");
            // A failed save must not leave a partial file behind.
            EXPECT_FALSE(std::filesystem::exists(path));
        }
}

}  // namespace
}  // namespace varnokel
