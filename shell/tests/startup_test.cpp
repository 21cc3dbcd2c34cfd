// Settings, lists and start-up through the real start-up sequence over a
// temporary program folder.
#include <QAction>
#include <QFileDialog>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "commands.h"
#include "window_fixture.h"

namespace varnokel {
namespace {

using namespace test;

QStringList TreeTexts(QTreeWidget* tree) {
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* g = tree->topLevelItem(i);
        QString s = g->text(0);
        if (g->childCount()) {
            QStringList kids;
            for (int k = 0; k < g->childCount(); ++k) kids << g->child(k)->text(0);
            s += "[" + kids.join(",") + "]";
        }
        out << s;
    }
    return out;
}

TEST(SettingsLoadTest, NoFileGivesTheDefaults) {
    ProgramFolder f;
    Program p(f);
    MainWindow& w = p.w();
    EXPECT_EQ(w.pos(), QPoint(0, 0));
    // The side strip wider than the design's 1965 twips on a first start:
    // 2880 twips, so that a shortcut grouped by period ("2026/12/13 : 東京",
    // two levels in) shows whole; the window (11355 × 6945 twips) wider by
    // as much, so that the graph area still shows the whole graph, as far
    // as the screen allows (this one is 800 pixels wide).
    EXPECT_EQ(p.Find<QWidget>("tspLEFTBAR")->width(), 192);
    const int room = QGuiApplication::primaryScreen()->availableGeometry().width() -
                     (w.frameGeometry().width() - w.width());
    EXPECT_EQ(w.size(), QSize(std::min(757 + 192 - 131, room), 463));
    if (room >= 757 + 192 - 131) {
        EXPECT_GE(p.Find<QFrame>("picMAIN")->contentsRect().width(), p.Find<QWidget>("picGRAPH")->width());
    }
    EXPECT_TRUE(w.ToolbarVisible());
    EXPECT_TRUE(w.Action("mnuTOOLBAR")->isChecked());
    EXPECT_TRUE(p.st.BarGraph);
    EXPECT_EQ(p.st.PeriodKind, 1);
    EXPECT_TRUE(w.findChild<QAction*>("sc_az")->isChecked());
    EXPECT_TRUE(w.findChild<QAction*>("sc_scalender")->isChecked());
    EXPECT_EQ(w.SideTab(), 1);
    EXPECT_EQ(p.st.PortFile, "");
    EXPECT_EQ(p.Find<QLabel>("lblPORT")->text(), "");
    const DateFields today = TodayFields();
    EXPECT_EQ(p.Find<QLineEdit>("txtYEAR")->text().toStdString(), today.year);
    EXPECT_EQ(p.Find<QLineEdit>("txtMONTH")->text().toStdString(), today.month);
    EXPECT_EQ(p.Find<QLineEdit>("txtDAY")->text().toStdString(), today.day);
    EXPECT_EQ(QApplication::focusWidget(), p.Find<QWidget>("picGRAPH"));
}

struct SettingsCase {
    std::string ini;
    std::string expect;  // toolbar box period tab port
};

TEST(SettingsLoadTest, HandEditedValues) {
    const std::vector<SettingsCase> cases{
        {"[TideFormSize]\nToolbar=2\n", "0 1 1 1 "},
        {"[TideFormSize]\nToolbar=abc\n[GraphStyle]\nBox=10\nStyle=3\n", "0 1 3 1 "},
        {"[GraphStyle]\nStyle=0\nBox=0\n", "1 0 0 1 "},
        {"[GraphStyle]\nStyle=9\nPort=01函館.TD2\n[TideFormSize]\nShortcut=2\n", "1 1 9 2 01函館.TD2"},
        {"[GraphStyle]\nPort=01函館\n", "1 1 1 1 "},
        {"[GraphStyle]\nPort=01石狩湾新港.TD2\n", "1 1 1 1 01石狩湾新港.TD2"},
        {"[GraphStyle]\nPort=13nowhere.TD2\n", "1 1 1 1 13nowhere.TD2"},
        // A value that cannot be applied ends the loading there: Style is not read.
        {"[TideFormSize]\nWidth=-5\n[GraphStyle]\nStyle=2\nPort=01函館.TD2\n", "1 1 1 1 "},
        {"[TideFormSize]\nPartition=-300\n[GraphStyle]\nStyle=2\n", "1 1 1 1 "},
        // The side tab comes after everything else but the label.
        {"[TideFormSize]\nShortcut=7\n[GraphStyle]\nStyle=2\nPort=01函館.TD2\n", "1 1 2 1 01函館.TD2"},
        {"\x89\xFF\x00garbage\x01\x02[[[=\n=\n[GraphStyle\nStyle=2\n", "1 1 1 1 "},
        {std::string("[GraphStyle]\r") + "Style=2\r" + "Port=01\x94\x9F\x8A\xD9.TD2\r", "1 1 2 1 01函館.TD2"},
    };
    for (const SettingsCase& c : cases) {
        ProgramFolder f;
        WriteBytes(f.Settings(), c.ini);
        Program p(f);
        const std::string got = std::string(p.w().ToolbarVisible() ? "1" : "0") + " " + (p.st.BarGraph ? "1" : "0") +
                                " " + std::to_string(p.st.PeriodKind) + " " + std::to_string(p.w().SideTab()) + " " +
                                p.st.PortFile;
        EXPECT_EQ(got, c.expect) << c.ini;
        EXPECT_TRUE(p.w().isVisible());
        // Menus and buttons show the state whatever happened.
        EXPECT_EQ(p.w().Action("mnuONEDAY")->isChecked(), p.st.PeriodKind == 1);
        EXPECT_EQ(p.w().Action("tool_box")->isChecked(), p.st.BarGraph);
        EXPECT_EQ(p.Find<QLabel>("lblPORT")->text().toStdString(), PortNameOf(p.st.PortFile));
    }
}

TEST(SettingsLoadTest, HugeFileIsTakenAsMissing) {
    ProgramFolder f;
    WriteBytes(f.Settings(), "[GraphStyle]\nStyle=2\n" + std::string(2 * 1024 * 1024, 'x'));
    Program p(f);
    EXPECT_EQ(p.st.PeriodKind, 1);
}

TEST(SettingsLoadTest, WindowPlacesAreRestoredOrBroughtBack) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    {
        ProgramFolder f;
        WriteBytes(f.Settings(), "[TideFormSize]\nTop=-0000060\nLeft=-0000060\nWidth=0010500\nHeight=0007500\n");
        Program p(f);
        EXPECT_EQ(p.w().pos(), QPoint(-4, -4));
        EXPECT_EQ(p.w().size(), QSize(700, 500));
    }
    {
        ProgramFolder f;
        const int far = (screen.right() + 2000) * 15;
        WriteBytes(f.Settings(), "[TideFormSize]\nTop=0000300\nLeft=" + std::to_string(far) + "\n");
        Program p(f);
        EXPECT_EQ(p.w().pos(), QPoint(0, 0));  // met no screen: default place
    }
}

TEST(SaveTest, RoundTripOfSettingsAndLists) {
    ProgramFolder f;
    {
        Program p(f);
        MainWindow& w = p.w();
        w.move(30, 40);
        w.resize(700, 500);
        w.SetFields({"2024", "06", "21"});
        w.ChoosePort(1, "石狩湾新港");
        w.AddPortToList();
        w.ChoosePort(13, "東京");
        w.AddPortToList();
        w.SelectSideTab(2);
        w.AddShortcut();
        w.SetPeriod(3);
        w.SetFields({"2024", "05", "01"});
        w.AddShortcut();
        w.ShortcutToolbar("sgraph");
        w.ShortcutToolbar("za");
        w.ChooseBarGraph(false);
        w.DragSplitterTo(150);
        p.Close();
    }
    EXPECT_EQ(ReadBytes(f.ShortcutFile()),
              "C2024050113\x93\x8C\x8B\x9E.TD23\r\nC2024062113\x93\x8C\x8B\x9E.TD21\r\n"
              "01\x90\xCE\x8E\xEB\x98\x70\x90\x56\x8D\x60.TD2\r\n13\x93\x8C\x8B\x9E.TD2\r\n");
    const std::string ini = ReadBytes(f.Settings());
    EXPECT_NE(ini.find("[TideFormSize]\r\nTop=0000600\r\nLeft=0000450\r\nWidth=0010500\r\nHeight=0007500\r\n"),
              std::string::npos)
        << ini;
    EXPECT_NE(ini.find("Partition=3030\r\nShortcut=2\r\nToolbar=1\r\n[GraphStyle]\r\nBox=0\r\nStyle=3\r\nSort=2\r\n"
                       "TreeGroup=3\r\nPort=13\x93\x8C\x8B\x9E.TD2\r\n"),
              std::string::npos)
        << ini;

    Program again(f);
    MainWindow& w = again.w();
    EXPECT_EQ(w.pos(), QPoint(30, 40));
    EXPECT_EQ(w.size(), QSize(700, 500));
    EXPECT_EQ(again.st.PortFile, "13東京.TD2");
    EXPECT_EQ(again.st.PeriodKind, 3);
    EXPECT_FALSE(again.st.BarGraph);
    EXPECT_EQ(w.SideTab(), 2);
    EXPECT_EQ(again.Find<QWidget>("tspLEFTBAR")->width(), 202);
    EXPECT_EQ(TreeTexts(again.Find<QTreeWidget>("lstBASYO")), (QStringList{"石狩湾新港", "東京"}));
    EXPECT_EQ(TreeTexts(again.Find<QTreeWidget>("picLIST")),
              (QStringList{"42日表示[2024/05/01 : 東京]", "１日表示[2024/06/21 : 東京]"}));
    EXPECT_TRUE(w.findChild<QAction*>("sc_za")->isChecked());
    EXPECT_TRUE(w.findChild<QAction*>("sc_sgraph")->isChecked());
    // The long port name survived: the view is drawn.
    w.ChoosePort(1, "石狩湾新港");
    again.Close();
    Program third(f);
    EXPECT_EQ(third.st.PortFile, "01石狩湾新港.TD2");
    EXPECT_TRUE(third.w().PortProblem().isEmpty());
    EXPECT_FALSE(third.w().GraphPicture().isNull());
}

TEST(SaveTest, FailedSaveSaysWhyKeepsTheOldFileAndStillCloses) {
    ProgramFolder f;
    WriteBytes(f.Settings(), "[GraphStyle]\r\nStyle=2\r\n");
    // shortcut.dat cannot be written: it is a link into a folder that is not there.
    fs::create_symlink("gone/shortcut.dat", f.ShortcutFile());
    Program p(f);
    p.w().SetPeriod(1);
    p.w().close();
    EXPECT_FALSE(p.w().isVisible());
    ASSERT_EQ(p.messages.size(), 1u);
    EXPECT_TRUE(p.messages[0].contains("shortcut.dat")) << p.messages[0].toStdString();
    EXPECT_TRUE(p.messages[0].contains("shortcut.dat」を書き込めません（保存先のフォルダがありません）"))
        << p.messages[0].toStdString();
    EXPECT_EQ(p.warnings, p.messages);  // with the warning icon
    EXPECT_EQ(fs::read_symlink(f.ShortcutFile()), "gone/shortcut.dat");
    // The settings file could be written.
    EXPECT_NE(ReadBytes(f.Settings()).find("Style=1"), std::string::npos);
}

TEST(SaveTest, MinimisedWindowKeepsTheStoredGeometry) {
    ProgramFolder f;
    WriteBytes(f.Settings(), "[TideFormSize]\r\nTop=0000150\r\nLeft=0000300\r\nWidth=0012000\r\nHeight=0007500\r\n");
    Program p(f);
    p.w().showMinimized();
    QApplication::processEvents();
    if (!p.w().isMinimized()) GTEST_SKIP() << "this platform does not minimise";
    p.Close();
    EXPECT_NE(ReadBytes(f.Settings()).find("Top=0000150\r\nLeft=0000300\r\nWidth=0012000\r\nHeight=0007500"),
              std::string::npos);
}

TEST(ListPaneTest, PortListAndShortcutCommands) {
    ProgramFolder f;
    WriteBytes(f.ShortcutFile(), "01\x94\x9F\x8A\xD9.TD2\r\n01\x8E\xBA\x97\x96.TD2\r\n13\x93\x8C\x8B\x9E.TD2\r\n");
    Program p(f);
    MainWindow& w = p.w();
    auto* list = p.Find<QTreeWidget>("lstBASYO");
    EXPECT_EQ(TreeTexts(list), (QStringList{"函館", "室蘭", "東京"}));
    w.SetFields({"2024", "06", "21"});
    // A click chooses the port and draws.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(2)).center());
    EXPECT_EQ(p.st.PortFile, "13東京.TD2");
    EXPECT_EQ(p.Find<QLabel>("lblPORT")->text(), "東京");
    EXPECT_FALSE(w.GraphPicture().isNull());
    // Up moves it and the selection follows.
    w.findChild<QAction*>("basyo_up")->trigger();
    EXPECT_EQ(TreeTexts(list), (QStringList{"函館", "東京", "室蘭"}));
    EXPECT_EQ(list->currentItem()->text(0), "東京");
    p.Find<QPushButton>("cmdBASYODEL")->click();
    EXPECT_EQ(TreeTexts(list), (QStringList{"函館", "室蘭"}));
    p.Find<QPushButton>("cmdBASYOADD")->click();  // the current port again
    EXPECT_EQ(TreeTexts(list), (QStringList{"函館", "室蘭", "東京"}));
    p.Find<QPushButton>("cmdBASYOADD")->click();  // already there
    EXPECT_EQ(list->topLevelItemCount(), 3);

    // Shortcuts: the add button works only with its pane shown.
    auto* tree = p.Find<QTreeWidget>("picLIST");
    p.Find<QPushButton>("cmdSHORTCUTADD")->click();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    w.SelectSideTab(2);
    w.SetPeriod(2);
    p.Find<QPushButton>("cmdSHORTCUTADD")->click();
    EXPECT_EQ(TreeTexts(tree), QStringList{"2024/06/21[東京]"});
    // Pictures: an open group, a seven-day shortcut.
    const auto image = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    EXPECT_EQ(image(tree->topLevelItem(0)->icon(0)), image(Picture("group_open")));
    EXPECT_EQ(image(tree->topLevelItem(0)->child(0)->icon(0)), image(Picture("seven")));
    // A click on the shortcut brings its view back.
    w.SetFields({"2025", "01", "01"});
    w.SetPeriod(1);
    QTreeWidgetItem* item = tree->topLevelItem(0)->child(0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    EXPECT_EQ(w.Fields().year + w.Fields().month + w.Fields().day, "20240621");
    EXPECT_EQ(p.st.PeriodKind, 2);
    EXPECT_TRUE(w.Action("tool_seven")->isChecked());
    // A click on a group changes nothing.
    w.SetFields({"2025", "01", "01"});
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    EXPECT_EQ(w.Fields().year, "2025");
    // Deleting the selected group takes its shortcut, once the user says so.
    p.Find<QPushButton>("cmdSHORTCUTDEL")->click();
    EXPECT_EQ(p.questions, std::vector<QString>{"グループ「2024/06/21」の 1 件のショートカットを削除しますか？"});
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    // No port chosen: the add button does nothing.
    p.st.PortFile.clear();
    p.Find<QPushButton>("cmdSHORTCUTADD")->click();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

TEST(StartupTest, NoticeShowsVersionSourceAndDecorativeGraph) {
    ProgramFolder f;
    WriteBytes(f.dir / "DT" / "SOURCE.txt", "出典の一行目\n出典の二行目\n\nmore\n");
    Notice n(NoticeSourceLines((f.dir / "DT").string()));
    EXPECT_EQ(n.findChild<QLabel*>("lblVER")->text(), VersionText());
    EXPECT_EQ(VersionText(), QStringLiteral("Version %1.%2%3")
                                 .arg(VARNOKEL_VERSION_MAJOR)
                                 .arg(VARNOKEL_VERSION_MINOR)
                                 .arg(VARNOKEL_VERSION_PATCH));
    EXPECT_EQ(n.findChild<QLabel*>("Label1_0")->text(), "出典の一行目");
    EXPECT_EQ(n.findChild<QLabel*>("Label1_1")->text(), "出典の二行目");
    EXPECT_EQ(n.findChild<QLabel*>("Label1_2")->text(), "本機に表示される情報は、航海の用に供するものではありません。");
    EXPECT_EQ(n.findChild<QLabel*>("Label1_3")->text(), "航海には必ず海上保安庁水路部発行の潮汐表を使用してください。");
    EXPECT_TRUE(n.findChild<QPushButton*>("cmdOK")->isDefault());
    EXPECT_TRUE(n.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(n.windowFlags() & Qt::FramelessWindowHint);
    n.Centre();
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(n.x(), (s.width() - n.width()) / 2);
    EXPECT_EQ(n.y(), (s.height() - n.height()) / 2);
    // The graph: outline black, grid line colour, a bar's fill.
    const QImage& g = n.DecorativeGraph();
    EXPECT_EQ(g.size(), QSize(353, 94));
    EXPECT_EQ(QColor(g.pixel(0, 50)).name(), "#000000");
    EXPECT_EQ(QColor(g.pixel(200, 48)).name(), "#ff9999");  // the line at 720 twips
    EXPECT_EQ(QColor(g.pixel(2, 90)).name(), "#d1efe6");
    // Every bar begins below the top edge (none cut flat by it): the row
    // under the outline holds no bar fill, and each bar's top is a black line.
    for (int x = 1; x < g.width() - 1; ++x) EXPECT_NE(QColor(g.pixel(x, 1)).name(), "#d1efe6") << x;
    for (int x = 1; x < g.width() - 2; x += 4) {
        int top = 1;
        while (top < g.height() - 1 && QColor(g.pixel(x, top)).name() != "#d1efe6") ++top;
        ASSERT_LT(top, g.height() - 1) << x;
        // (Where a grid line crosses the bar's top, the line's colour.)
        const QString above = QColor(g.pixel(x, top - 1)).name();
        EXPECT_TRUE(above == "#000000" || above == "#ff9999") << x << " " << above.toStdString();
    }
    // The four source and warning lines start at one left edge.
    const int left = n.findChild<QLabel*>("Label1_0")->x();
    for (int i = 1; i < 4; ++i) EXPECT_EQ(n.findChild<QLabel*>(QStringLiteral("Label1_%1").arg(i))->x(), left) << i;
    // "Varnokel" is underlined as drawn: a dark line under the letters
    // across most of the word.
    auto* title = n.findChild<QLabel*>("Label2");
    ASSERT_NE(title, nullptr);
    const int textWidth = QFontMetrics(title->font()).horizontalAdvance("Varnokel");
    // As the screen draws it at scales 1 and 2.
    for (int ratio : {1, 2}) {
        QImage t(title->size() * ratio, QImage::Format_RGB32);
        t.setDevicePixelRatio(ratio);
        t.fill(Qt::white);
        title->render(&t);
        t.setDevicePixelRatio(1);
        int bottomDarkRow = -1, longestRun = 0;
        for (int y = 0; y < t.height(); ++y) {
            int run = 0, best = 0;
            for (int x = 0; x < t.width(); ++x) {
                run = qGray(t.pixel(x, y)) < 128 ? run + 1 : 0;
                best = std::max(best, run);
            }
            if (best > 0) bottomDarkRow = y;
            if (y == bottomDarkRow) longestRun = best;
        }
        EXPECT_GT(longestRun, ratio * textWidth * 8 / 10)
            << "scale " << ratio << ": no underline in the bottom dark row " << bottomDarkRow;
        EXPECT_LT(bottomDarkRow, t.height() - 1) << ratio;
    }
    // Without SOURCE.txt the built-in source lines name TICON-4.
    EXPECT_TRUE(NoticeSourceLines("/nonexistent").first.contains("TICON-4"));
}

TEST(StartupTest, OneCopyPerSettingsFolderAndStaleLocksAreTaken) {
    ProgramFolder a, b;
    auto first = LockSettingsDir(a.dir.string());
    ASSERT_TRUE(first);
    EXPECT_FALSE(LockSettingsDir(a.dir.string()));  // a second copy ends
    EXPECT_TRUE(LockSettingsDir(b.dir.string()));   // another installation is free
    first.reset();
    EXPECT_TRUE(LockSettingsDir(a.dir.string()));
    // A lock left by a copy that crashed.
    const pid_t pid = fork();
    if (pid == 0) {
        QLockFile lock(QString::fromStdString((b.dir / "VARNOK.lock").string()));
        lock.tryLock(0);
        _exit(0);  // dies holding the lock file
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(fs::exists(b.dir / "VARNOK.lock"));
    EXPECT_TRUE(LockSettingsDir(b.dir.string()));
}

TEST(StartupTest, SettingsGoToTheUserFolderWhenTheProgramFolderCannotBeWritten) {
    ProgramFolder f;
    EXPECT_EQ(ChooseSettingsDir(f.dir.string()), f.dir.string());
    // A folder the program cannot write to (tests run as root, so one that does not exist).
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((f.dir / "config").string()));
    const std::string dir = ChooseSettingsDir((f.dir / "missing").string());
    EXPECT_EQ(dir.rfind((f.dir / "config").string() + "/", 0), 0u) << dir;
    EXPECT_TRUE(fs::is_directory(dir));
    if (old.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", old);
}

TEST(StartupTest, AnInstalledProgramKeepsItsSettingsInTheUserFolderAndFindsItsDataInShare) {
    ProgramFolder f;
    // <prefix>/lib/varnokel with the data in <prefix>/share/varnokel: an
    // installation, even though this folder can be written.
    const fs::path prefix = f.dir / "prefix";
    const fs::path program = prefix / "lib" / "varnokel";
    fs::create_directories(program);
    fs::create_directories(prefix / "share" / "varnokel" / "DT");
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((f.dir / "config").string()));
    const ShellPaths paths = PathsFor(program.string());
    EXPECT_EQ(paths.dataDir, (prefix / "share" / "varnokel" / "DT").string());
    EXPECT_EQ(paths.settingsDir.rfind((f.dir / "config").string() + "/", 0), 0u) << paths.settingsDir;
    EXPECT_TRUE(fs::is_directory(paths.settingsDir));
    // Copied whole into one folder, it is a portable copy again.
    fs::create_directories(program / "DT");
    const ShellPaths portable = PathsFor(program.string());
    EXPECT_EQ(portable.dataDir, (program / "DT").string());
    EXPECT_EQ(portable.settingsDir, program.string());
    // What Qt keeps for the user (the file chooser's history, with folder
    // names) stays in the portable folder as well.
    const std::string kept = QSettings(QSettings::UserScope, "QtProject").fileName().toStdString();
    EXPECT_EQ(kept.rfind(program.string() + "/QtProject.", 0), 0u) << kept;
    {
        QFileDialog chooser(nullptr, "x", QString::fromStdString(program.string()));
        chooser.setOption(QFileDialog::DontUseNativeDialog);
    }  // saves its history as it goes
    EXPECT_NE(ReadBytes(kept).find("FileDialog"), std::string::npos);
    EXPECT_FALSE(fs::exists(f.dir / "config" / "QtProject.conf"));
    if (old.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", old);
}

}  // namespace
}  // namespace varnokel
