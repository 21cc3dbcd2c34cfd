// The dialogs of 潮汐表の保存 and Qt's own texts around them: the date
// pop-up's heading and colours, the file chooser's folder, width and
// Japanese type column.
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "table_dialog.h"
#include "ui_language.h"

namespace varnokel {
namespace {

TEST(TableCalendarTest, HeadsTheMonthInJapaneseAndColoursTheDays) {
    TableDialog dialog({2026, 12, 13}, {2027, 1, 23}, nullptr);
    auto* calendar = qobject_cast<TableCalendar*>(dialog.FirstDay()->calendarWidget());
    ASSERT_NE(calendar, nullptr);
    ASSERT_NE(qobject_cast<TableCalendar*>(dialog.LastDay()->calendarWidget()), nullptr);
    EXPECT_EQ(calendar->MonthTitle()->text(), "2026年12月");
    EXPECT_FALSE(calendar->isNavigationBarVisible());  // Qt's own "12月 2026" bar
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(calendar->weekdayTextFormat(Qt::Saturday).foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(calendar->weekdayTextFormat(Qt::Sunday).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(calendar->weekdayTextFormat(Qt::Monday).foreground().color(),
              QCalendarWidget().weekdayTextFormat(Qt::Monday).foreground().color());
    // The buttons beside the heading turn the page; the holidays of the
    // page shown are red, other weekdays are not.
    calendar->findChild<QToolButton*>("cmdNEXTMONTH")->click();
    EXPECT_EQ(calendar->MonthTitle()->text(), "2027年1月");
    EXPECT_EQ(calendar->dateTextFormat(QDate(2027, 1, 1)).foreground().color(), QColor(255, 0, 0));   // 元日
    EXPECT_EQ(calendar->dateTextFormat(QDate(2027, 1, 11)).foreground().color(), QColor(255, 0, 0));  // 成人の日
    EXPECT_FALSE(calendar->dateTextFormat(QDate(2027, 1, 12)).hasProperty(QTextFormat::ForegroundBrush));
    calendar->findChild<QToolButton*>("cmdPREVMONTH")->click();
    calendar->findChild<QToolButton*>("cmdPREVMONTH")->click();
    EXPECT_EQ(calendar->MonthTitle()->text(), "2026年11月");
    EXPECT_EQ(calendar->dateTextFormat(QDate(2026, 11, 3)).foreground().color(), QColor(255, 0, 0));   // 文化の日
    EXPECT_EQ(calendar->dateTextFormat(QDate(2026, 11, 23)).foreground().color(), QColor(255, 0, 0));  // 勤労感謝の日
    // Far pages head their month as well.
    calendar->setCurrentPage(9999, 12);
    EXPECT_EQ(calendar->MonthTitle()->text(), "9999年12月");
    calendar->setCurrentPage(1, 1);
    EXPECT_EQ(calendar->MonthTitle()->text(), "1年1月");
    EXPECT_EQ(CalendarMonthTitle(2026, 12), "2026年12月");
}

TEST(TableFileTest, OpensInTheFolderGivenWideAndInJapanese) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path root = dir.path().toStdString();
    std::filesystem::create_directory(root / "保存先");
    std::ofstream(root / "old.csv") << "x";
    QString folder, offered, type;
    int width = 0, needed = 0, widestType = 0, typeColumn = 0;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->objectName(), "dlgTABLEFILE");
        folder = d->directory().absolutePath();
        offered = d->selectedFiles().value(0);
        width = d->width();
        auto* tree = d->findChild<QTreeView*>("treeView");
        if (tree) {
            // Let the folder be read, then read the type column of 保存先.
            for (int i = 0; i < 50 && type.isEmpty(); ++i) {
                QTest::qWait(20);
                const QModelIndex shown = tree->rootIndex();
                for (int r = 0; r < tree->model()->rowCount(shown); ++r)
                    if (tree->model()->index(r, 0, shown).data().toString() == "保存先")
                        type = tree->model()->index(r, 2, shown).data().toString();
            }
            for (int c = 0; c < 4; ++c) needed += tree->header()->sectionSize(c);
            // Every type shown (「CSV ドキュメント」 too) whole in its column.
            const QModelIndex shown = tree->rootIndex();
            for (int r = 0; r < tree->model()->rowCount(shown); ++r) {
                const QString t = tree->model()->index(r, 2, shown).data().toString();
                widestType = std::max(widestType, tree->fontMetrics().horizontalAdvance(t));
            }
            typeColumn = tree->header()->sectionSize(2);
        }
        d->reject();
    });
    const QString chosen =
        AskForTableFile(nullptr, dir.path(), "東京_20261213-20270123.csv", TableFormat::Csv);
    EXPECT_TRUE(chosen.isEmpty());  // cancelled
    EXPECT_EQ(folder, dir.path());
    EXPECT_TRUE(offered.endsWith("/東京_20261213-20270123.csv")) << offered.toStdString();
    EXPECT_GE(width, 760);
    EXPECT_GT(needed, 0);
    EXPECT_GE(width, needed);  // the four columns fit beside the side bar
    EXPECT_GT(widestType, 0);
    EXPECT_GT(typeColumn, widestType);
    // The type column in Japanese (Qt's catalogue leaves "Folder" in English).
    EXPECT_EQ(type, "フォルダ");
    EXPECT_EQ(QtTextFillIn("QAbstractFileIconProvider", "Folder"), "フォルダ");
    EXPECT_EQ(QtTextFillIn("QAbstractFileIconProvider", "Unheard of"), "");
    EXPECT_EQ(QtTextFillIn(nullptr, "Folder"), "");
}

}  // namespace
}  // namespace varnokel
