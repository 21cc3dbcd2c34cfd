// The 潮名 rule chosen in 表示 → 潮名, and the finder of good low tides
// (ﾂｰﾙ → 干潮の良い日を探す), driven through the window's menus and keys.
#include <QAction>
#include <QClipboard>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "low_tide_dialog.h"
#include "portfile.h"
#include "table_dialog.h"
#include "window_fixture.h"

namespace varnokel {
namespace {

using namespace test;

QMenu* Menu(MainWindow& w, const char* name) { return w.findChild<QMenu*>(name); }

QAction* Item(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

void ShowDay(MainWindow& w, const DateFields& day) {
    w.SetFields(day);
    QMenu* hokkaido = nullptr;
    for (QAction* a : w.PortMenu()->actions())
        if (a->text() == "北海道") hokkaido = a->menu();
    ASSERT_NE(hokkaido, nullptr);
    Item(hokkaido, "函館")->trigger();
}

// The state of a port file of the test folder, loaded as the window loads it.
TideState Station(const ProgramFolder& f, const std::string& portFile, TideNameRule names) {
    TideState st;
    InitTideState(st);
    st.DataDir = (f.dir / "DT").string();
    st.PortFile = portFile;
    st.TideNames = names;
    EXPECT_EQ(LoadPortFile(st).status, PortLoadStatus::Loaded);
    return st;
}

// On 14 December 2029 the two rules part: the moon age says 小潮, the old
// calendar's 10th day 長潮.
TEST(TideNamesWindowTest, MenuChoosesTheRuleForEveryViewAndTheSettingsKeepIt) {
    ProgramFolder f;
    {
        Program p(f);
        MainWindow& w = p.w();
        QMenu* names = nullptr;
        for (QAction* a : Menu(w, "mnuVIEW")->actions())
            if (a->text() == "潮名(&N)") names = a->menu();
        ASSERT_NE(names, nullptr);
        ASSERT_EQ(names->actions().size(), 2);
        EXPECT_EQ(names->actions()[0]->text(), "月齢から（標準）(&M)");
        EXPECT_EQ(names->actions()[1]->text(), "旧暦から(&L)");
        EXPECT_EQ(w.Action("mnuLOWTIDES")->text(), "干潮の良い日を探す(&L)...");
        EXPECT_TRUE(names->toolTipsVisible());
        EXPECT_NE(names->actions()[1]->toolTip().indexOf("区切りに当たる日だけ"), -1);
        EXPECT_EQ(w.Action("mnuPRINTER")->text(), "印刷(&P)");  // the menu's own text, kept
        QAction* age = names->actions()[0];
        QAction* lunar = names->actions()[1];
        EXPECT_TRUE(age->isChecked());
        EXPECT_FALSE(lunar->isChecked());

        ShowDay(w, {"2029", "12", "14"});
        EXPECT_NE(w.Screen().panels.badge.find("小潮"), std::string::npos) << w.Screen().panels.badge;
        const QImage byAge = w.GraphPicture();
        lunar->trigger();
        EXPECT_EQ(p.st.TideNames, TideNameRule::Lunar);
        EXPECT_TRUE(lunar->isChecked());
        EXPECT_FALSE(age->isChecked());
        // Redrawn at once.
        EXPECT_NE(w.Screen().panels.badge.find("長潮"), std::string::npos) << w.Screen().panels.badge;
        EXPECT_NE(w.GraphPicture(), byAge);

        // The seven-day view names its days by the same rule.
        w.Action("mnuSEVENDAY")->trigger();
        const QImage weekLunar = w.GraphPicture();
        age->trigger();
        EXPECT_EQ(p.st.TideNames, TideNameRule::MoonAge);
        EXPECT_NE(w.GraphPicture(), weekLunar);
        lunar->trigger();
        EXPECT_EQ(w.GraphPicture(), weekLunar);

        // The tide table saved from the window follows it.
        TableChoice choice;
        choice.format = TableFormat::Csv;
        choice.first = choice.last = {2029, 12, 14};
        choice.path = (f.dir / "table.csv").string();
        QString error;
        ASSERT_TRUE(w.SaveTideTableTo(choice, &error)) << error.toStdString();
        const std::string csv = ReadBytes(choice.path);
        EXPECT_NE(csv.find(",長潮,"), std::string::npos) << csv;
        EXPECT_EQ(csv.find(",小潮,"), std::string::npos) << csv;
        // The low-tide finder names the days by it too.
        QPointer<LowTideDialog> finder = w.OpenLowTideFinder();
        ASSERT_TRUE(finder);
        for (const LowTideFound& found : finder->Found())
            if (found.date == CalendarDate{2029, 12, 14}) {
                EXPECT_EQ(found.tideKind, "長潮");
            }
        finder->close();
        p.Close();
    }
    EXPECT_NE(ReadBytes(f.Settings()).find("TideNames=1\r\n"), std::string::npos) << ReadBytes(f.Settings());
    {
        // Opened again: the rule is read back, the menu shows it.
        Program p(f);
        EXPECT_EQ(p.st.TideNames, TideNameRule::Lunar);
        EXPECT_TRUE(p.w().Action("mnuTIDENAMELUNAR")->isChecked());
        EXPECT_FALSE(p.w().Action("mnuTIDENAMEAGE")->isChecked());
        p.w().Action("mnuTIDENAMEAGE")->trigger();
        p.Close();
    }
    EXPECT_NE(ReadBytes(f.Settings()).find("TideNames=0\r\n"), std::string::npos) << ReadBytes(f.Settings());
    {
        Program p(f);
        EXPECT_EQ(p.st.TideNames, TideNameRule::MoonAge);
        EXPECT_TRUE(p.w().Action("mnuTIDENAMEAGE")->isChecked());
    }
}

TEST(TideNamesWindowTest, AnotherValueInTheSettingsReadsAsTheMoonAge) {
    ProgramFolder f;
    WriteBytes(f.Settings(), "[GraphStyle]\r\nTideNames=lunar\r\n");
    Program p(f);
    EXPECT_EQ(p.st.TideNames, TideNameRule::MoonAge);
    EXPECT_TRUE(p.w().Action("mnuTIDENAMEAGE")->isChecked());
}

// ---------------------------------------------------------------- the finder

// Opens ﾂｰﾙ with Alt+T and the item with its letter, L.
LowTideDialog* OpenFinderByKeys(Program& p) {
    p.w().activateWindow();
    QTest::keyClick(p.w().windowHandle(), Qt::Key_T, Qt::AltModifier);
    QMenu* tool = Menu(p.w(), "mnuTOOL");
    if (!tool->isVisible()) return nullptr;
    QTest::keyClick(tool, Qt::Key_L);
    return p.w().findChild<LowTideDialog*>("frmLOWTIDES");
}

void TypeInto(QAbstractSpinBox* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

TEST(LowTideFinderTest, ListsWhatTheRoutineFindsColoursDaysAndOpensTheDayOnEnter) {
    ProgramFolder f;
    Program p(f);
    MainWindow& w = p.w();
    ShowDay(w, {"2024", "06", "21"});
    QPointer<LowTideDialog> d = OpenFinderByKeys(p);
    ASSERT_TRUE(d);
    // Named as the port file names its station (the fixture's files are all
    // 東京's data under other names).
    EXPECT_EQ(d->windowTitle(), "干潮の良い日を探す － 東京");
    EXPECT_EQ(d->Heading()->text(), "港：東京");
    EXPECT_TRUE(d->Heading()->isVisible());
    // The defaults: the shown day, three months, 30 cm, daylight only.
    EXPECT_EQ(d->FromDate()->date(), QDate(2024, 6, 21));
    EXPECT_EQ(d->Months()->value(), 3);
    EXPECT_EQ(d->Below()->value(), 30);
    EXPECT_TRUE(d->Daylight()->isChecked());
    EXPECT_FALSE(d->DaysOff()->isChecked());
    EXPECT_EQ(d->Daylight()->text(), "日の出から日の入りまで");
    EXPECT_EQ(d->DaysOff()->text(), "土日・祝日だけ");

    // A higher limit over two months, typed.
    TypeInto(d->Below(), "60");
    TypeInto(d->Months(), "2");
    const TideState station = Station(f, "01函館.TD2", TideNameRule::MoonAge);
    LowTideQuery q;
    q.from = {2024, 6, 21};
    q.months = 2;
    q.belowCm = 60;
    q.daylight = true;
    TablePort port;
    std::vector<LowTideFound> want;
    std::string error;
    ASSERT_TRUE(FindLowTides(station, q, port, want, error)) << error;
    ASSERT_GT(want.size(), 5u);
    QTreeWidget* list = d->List();
    ASSERT_EQ(list->topLevelItemCount(), static_cast<int>(want.size()));
    EXPECT_EQ(d->Count()->text(), QString("%1 件").arg(want.size()));
    int saturday = -1, redDay = -1;
    for (size_t i = 0; i < want.size(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(static_cast<int>(i));
        const LowTideFound& x = want[i];
        EXPECT_EQ(row->text(0), QString::asprintf("%04d/%02d/%02d(", x.date.year, x.date.month, x.date.day) +
                                    QString::fromStdString(x.weekdayName) + ")");
        EXPECT_EQ(row->text(1).toStdString(), x.timeText);
        EXPECT_EQ(row->text(2).toStdString(), x.heightText);
        EXPECT_EQ(row->text(3).toStdString(), x.tideKind);
        EXPECT_EQ(row->text(4).toStdString(), x.sunriseText);
        EXPECT_EQ(row->text(5).toStdString(), x.sunsetText);
        if (x.weekday == 6 && x.holiday.empty() && saturday < 0) saturday = static_cast<int>(i);
        if ((x.weekday == 0 || !x.holiday.empty()) && redDay < 0) redDay = static_cast<int>(i);
        if (i > 0) {
            EXPECT_LE(want[i - 1].date, x.date);
        }
    }
    ASSERT_GE(saturday, 0);
    ASSERT_GE(redDay, 0);
    EXPECT_EQ(list->topLevelItem(saturday)->foreground(0).color(), QColor(0, 0, 255));
    EXPECT_EQ(list->topLevelItem(redDay)->foreground(0).color(), QColor(255, 0, 0));
    const int weekday = saturday == 0 ? 1 : 0;  // a row before the first Saturday
    if (want[weekday].weekday != 0 && want[weekday].weekday != 6 && want[weekday].holiday.empty()) {
        EXPECT_EQ(list->topLevelItem(weekday)->foreground(0).color(), QColor(0, 0, 0));
    }

    // Days off only: every row a Saturday, Sunday or holiday.
    QTest::mouseClick(d->DaysOff(), Qt::LeftButton, {}, QPoint(5, d->DaysOff()->height() / 2));
    EXPECT_TRUE(d->DaysOff()->isChecked());
    ASSERT_GT(d->Found().size(), 0u);
    for (const LowTideFound& x : d->Found())
        EXPECT_TRUE(x.weekday == 0 || x.weekday == 6 || !x.holiday.empty()) << x.date.day;

    // Down to the second row, Enter: the day is shown, the finder stays
    // open as it was (its choices, its list, its row).
    const LowTideFound second = d->Found().at(1);
    const size_t rows = d->Found().size();
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->DaysOff()->isChecked());
    EXPECT_EQ(d->Found().size(), rows);
    EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
    const DateFields shown = w.Fields();
    EXPECT_EQ(shown.year + shown.month + shown.day,
              QString::asprintf("%04d%02d%02d", second.date.year, second.date.month, second.date.day).toStdString());
    EXPECT_EQ(p.st.PeriodKind, 1);
    EXPECT_TRUE(w.Action("mnuONEDAY")->isChecked());
}

TEST(LowTideFinderTest, SaveWritesTheRoutinesCsvAndNothingWithoutResults) {
    ProgramFolder f;
    const std::string path = (f.dir / "lows.csv").string();
    std::vector<QString> asked;
    Program p(f, false, [&](ShellServices& s) {
        s.lowTidesFile = [&](QWidget*, const QString& suggested) {
            asked.push_back(suggested);
            return QString::fromStdString(path);
        };
    });
    MainWindow& w = p.w();
    ShowDay(w, {"2024", "12", "28"});  // over the year's end
    QPointer<LowTideDialog> d = OpenFinderByKeys(p);
    ASSERT_TRUE(d);
    // Winter's low waters fall at night: all hours, by the space bar.
    d->Daylight()->setFocus();
    QTest::keyClick(d->Daylight(), Qt::Key_Space);
    EXPECT_FALSE(d->Daylight()->isChecked());
    ASSERT_TRUE(d->SaveButton()->isEnabled());
    QTest::mouseClick(d->SaveButton(), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "函館_干潮_20241228.csv");

    const TideState station = Station(f, "01函館.TD2", TideNameRule::MoonAge);
    LowTideQuery q;
    q.from = {2024, 12, 28};
    q.months = 3;
    q.daylight = false;
    TablePort port;
    std::vector<LowTideFound> want;
    std::string error;
    ASSERT_TRUE(FindLowTides(station, q, port, want, error)) << error;
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(want.front().date.year, 2024);
    EXPECT_EQ(want.back().date.year, 2025);
    const std::string csv = ReadBytes(path);
    EXPECT_EQ(csv, LowTidesCsv(port, want));
    // The command line's list of the same port file and conditions, byte for byte.
    QProcess cli;
    cli.start(VARNOKEL_CLI_PATH, QStringList{"lows", QString::fromStdString((f.dir / "DT" / "01函館.td2").string()),
                                             "2024-12-28", "--months", "3", "--below", "30", "--csv"});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_EQ(cli.readAllStandardOutput().toStdString(), csv);
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBF" + std::string(LowTidesCsvHeader) + "\r\n", 0), 0u);
    EXPECT_TRUE(p.messages.empty());

    // A limit no low water meets: the list says so, 保存 is off and saves nothing.
    TypeInto(d->Below(), "-1000");
    EXPECT_EQ(d->Below()->value(), -1000);
    EXPECT_TRUE(d->Found().empty());
    ASSERT_EQ(d->List()->topLevelItemCount(), 1);
    EXPECT_EQ(d->List()->topLevelItem(0)->text(0), "条件に合う干潮はありません");
    EXPECT_EQ(d->List()->topLevelItem(0)->flags(), Qt::NoItemFlags);
    EXPECT_EQ(d->Count()->text(), "0 件");
    EXPECT_FALSE(d->SaveButton()->isEnabled());
    std::filesystem::remove(path);
    d->Save();
    QTest::keyClick(d->List(), Qt::Key_Return);  // no row to open
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(path));
    std::string why;
    EXPECT_FALSE(d->SaveTo(path, why));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A double click on a row opens its day; the window's own file chooser is
// the save dialog, and cancelling it writes nothing.
TEST(LowTideFinderTest, DoubleClickOpensTheDayAndTheOwnChooserCancels) {
    ProgramFolder f;
    Program p(f);
    MainWindow& w = p.w();
    ShowDay(w, {"2024", "06", "21"});
    w.Action("mnuSEVENDAY")->trigger();
    QPointer<LowTideDialog> d = w.OpenLowTideFinder();
    ASSERT_TRUE(d);
    ASSERT_GE(d->Found().size(), 3u);
    QString title;
    bool chooser = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        chooser = dialog != nullptr;
        if (!dialog) return;
        title = dialog->windowTitle();
        EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith("/函館_干潮_20240621.csv"))
            << dialog->selectedFiles().value(0).toStdString();
        dialog->reject();
    });
    d->Save();
    EXPECT_TRUE(chooser);
    EXPECT_EQ(title, "干潮の一覧の保存");
    EXPECT_TRUE(p.messages.empty());

    const LowTideFound third = d->Found()[2];
    QTreeWidget* list = d->List();
    const QRect row = list->visualItemRect(list->topLevelItem(2));
    ASSERT_TRUE(list->viewport()->isVisible());
    ASSERT_FALSE(row.isEmpty()) << row.x() << "," << row.y();
    // A double click is a press and release, then the second press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(list->currentItem(), list->topLevelItem(2));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QApplication::processEvents();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(list->currentItem(), list->topLevelItem(2));
    EXPECT_EQ(w.Fields().year + w.Fields().month + w.Fields().day,
              QString::asprintf("%04d%02d%02d", third.date.year, third.date.month, third.date.day).toStdString());
    EXPECT_EQ(p.st.PeriodKind, 1);
}

// A file that cannot be written: a message naming it, nothing left behind.
TEST(LowTideFinderTest, SaveThatFailsSaysWhy) {
    ProgramFolder f;
    const std::string path = (f.dir / "no-such-folder" / "lows.csv").string();
    Program p(f, false, [&](ShellServices& s) {
        s.lowTidesFile = [&](QWidget*, const QString&) { return QString::fromStdString(path); };
    });
    ShowDay(p.w(), {"2024", "06", "21"});
    QPointer<LowTideDialog> d = p.w().OpenLowTideFinder();
    ASSERT_TRUE(d);
    ASSERT_FALSE(d->Found().empty());
    d->Save();
    ASSERT_EQ(p.messages.size(), 1u);
    EXPECT_EQ(p.warnings, p.messages);  // with the warning icon
    EXPECT_EQ(p.messages[0].toStdString(),
              "干潮の一覧を保存できませんでした。\n「" + path + "」を書き込めません（保存先のフォルダがありません）");
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The finder's choices are kept in the settings file and come back in the
// next session; the menu raises the finder open as it was left; another
// port gives a new one, with the choices.
TEST(LowTideFinderTest, ChoicesAreKeptInTheSettingsFile) {
    ProgramFolder f;
    {
        Program p(f);
        ShowDay(p.w(), {"2024", "06", "21"});
        QPointer<LowTideDialog> d = p.w().OpenLowTideFinder();
        ASSERT_TRUE(d);
        d->Mode()->setCurrentIndex(2);
        d->Below()->setValue(150);
        d->Hours()->setValue(4);
        d->Months()->setValue(2);
        d->Daylight()->setChecked(false);
        d->DaysOff()->setChecked(true);
        d->FromDate()->setDate(QDate(2024, 7, 1));
        // Opened again from the menu: the same finder, as it was.
        EXPECT_EQ(p.w().OpenLowTideFinder(), d.data());
        EXPECT_EQ(d->FromDate()->date(), QDate(2024, 7, 1));
        d->close();
        p.Close();
    }
    const std::string settings = ReadBytes(f.Settings());
    EXPECT_NE(settings.find("[LowTideFinder]\r\nMode=2\r\nMonths=2\r\nLevel=150\r\nHours=4\r\nDaylight=0\r\nDaysOff=1\r\n"),
              std::string::npos)
        << settings;
    {
        Program p(f);
        ShowDay(p.w(), {"2024", "06", "21"});
        QPointer<LowTideDialog> d = p.w().OpenLowTideFinder();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Mode()->currentIndex(), 2);
        EXPECT_EQ(d->Below()->value(), 150);
        EXPECT_EQ(d->Below()->suffix(), " cm 以上");
        EXPECT_EQ(d->Hours()->value(), 4);
        EXPECT_TRUE(d->Hours()->isEnabled());
        EXPECT_EQ(d->Months()->value(), 2);
        EXPECT_FALSE(d->Daylight()->isChecked());
        EXPECT_TRUE(d->DaysOff()->isChecked());
        EXPECT_EQ(d->FromDate()->date(), QDate(2024, 6, 21));  // the shown day, not kept
        const LevelWindowQuery q = d->WindowQuery();
        EXPECT_FALSE(q.below);
        EXPECT_EQ(q.levelCm, 150);
        // Another port: a finder of its own, naming it, with the choices.
        QMenu* hokkaido = nullptr;
        for (QAction* a : p.w().PortMenu()->actions())
            if (a->text() == "北海道") hokkaido = a->menu();
        ASSERT_NE(hokkaido, nullptr);
        QAction* muroran = Item(hokkaido, "室蘭");
        ASSERT_NE(muroran, nullptr);
        muroran->trigger();
        QPointer<LowTideDialog> other = p.w().OpenLowTideFinder();
        ASSERT_TRUE(other);
        QApplication::processEvents();
        EXPECT_FALSE(d);
        EXPECT_EQ(other->Station().PortFile, "01室蘭.TD2");
        EXPECT_EQ(other->Below()->value(), 150);
    }
}

// ---------------------------------------------------------------- the present

// Pixels of the line's colour in each column of a picture.
std::vector<int> NowColumns(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) n += image.pixel(x, y) == qRgb(0xFF, 0x66, 0x00);
        if (n > 100) columns.push_back(x);
    }
    return columns;
}

TEST(NowLineWindowTest, TodayOnlyMovingWithTheClockAndNotCopied) {
    ProgramFolder f;
    Program p(f);
    MainWindow& w = p.w();
    int64_t clock = 1718946300;  // 2024-06-21 05:05 UT: 14:05 at the port (JST)
    w.SetClock([&clock] { return clock; });
    ShowDay(w, {"2024", "06", "21"});
    ASSERT_TRUE(w.ShownNow());
    EXPECT_DOUBLE_EQ(w.ShownNow()->x, (30 + 0.2 * 845) * 15);
    EXPECT_EQ(NowColumns(w.GraphPicture()), (std::vector<int>{199, 200}));
    ASSERT_EQ(w.ShownNow()->lines.size(), 2u);
    EXPECT_EQ(w.ShownNow()->lines[0].rfind("現在 14:05  ", 0), 0u) << w.ShownNow()->lines[0];

    // Another day (F3): no line; back (F2): the line again.
    p.Key(Qt::Key_F3);
    EXPECT_EQ(w.Fields().day, "22");
    EXPECT_FALSE(w.ShownNow());
    EXPECT_TRUE(NowColumns(w.GraphPicture()).empty());
    p.Key(Qt::Key_F2);
    ASSERT_TRUE(w.ShownNow());

    // A minute later the timer moves it by one step of the clock (0.2 units).
    clock += 60;
    QTimer* timer = w.NowTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    timer->start(0);
    for (int i = 0; i < 50 && w.ShownNow()->x == 2985; ++i) QTest::qWait(10);
    EXPECT_DOUBLE_EQ(w.ShownNow()->x, (30 + 0.2 * 846) * 15);
    EXPECT_EQ(w.ShownNow()->lines[0].rfind("現在 14:06  ", 0), 0u) << w.ShownNow()->lines[0];
    EXPECT_TRUE(timer->isActive());  // on to the next minute

    // The copy is the view without the line; the screen keeps it.
    w.CopyGraph();
    EXPECT_TRUE(NowColumns(QApplication::clipboard()->image()).empty());
    EXPECT_FALSE(NowColumns(w.GraphPicture()).empty());

    // The seven-day view marks the present on its day.
    w.Action("mnuSEVENDAY")->trigger();
    ASSERT_TRUE(w.ShownNow());
    EXPECT_DOUBLE_EQ(w.ShownNow()->x, (30 + (14 + 6 / 60.0) * 10.0 / 3.0) * 15);
    EXPECT_TRUE(w.ShownNow()->lines.empty());
    EXPECT_FALSE(NowColumns(w.GraphPicture()).empty());
    // The forty-two-day view does not.
    w.Action("mnuMONTH")->trigger();
    EXPECT_FALSE(w.ShownNow());
    EXPECT_TRUE(NowColumns(w.GraphPicture()).empty());

    // Midnight passes: 2024-06-21 is no longer the port's day.
    w.Action("mnuONEDAY")->trigger();
    ASSERT_TRUE(w.ShownNow());
    clock = 1718946300 + 10 * 3600;
    timer->start(0);
    for (int i = 0; i < 50 && w.ShownNow(); ++i) QTest::qWait(10);
    EXPECT_FALSE(w.ShownNow());
    EXPECT_TRUE(NowColumns(w.GraphPicture()).empty());
}

}  // namespace
}  // namespace varnokel
