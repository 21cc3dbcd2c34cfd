// The main window driven through its menus, keys and pointer, off screen.
#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "commands.h"
#include "window_fixture.h"

namespace varnokel {
namespace {

using namespace test;

QStringList Captions(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? "-" : a->text());
    return out;
}

QMenu* SubMenu(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (a->text() == caption) return a->menu();
    return nullptr;
}

QAction* Item(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

// A pointer movement over a widget, with the given buttons held.
void MoveOver(QWidget* w, QPointF at, Qt::MouseButtons held = Qt::NoButton) {
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// 21 June 2024 at 函館, chosen from the menus.
void ShowHakodate(MainWindow& w) {
    w.SetFields({"2024", "06", "21"});
    Item(SubMenu(w.PortMenu(), "北海道"), "函館")->trigger();
}

// The screen picture of a state drawn without a window.
QImage Reference(const ProgramFolder& f, const std::string& portFile, const DateFields& fields, int16_t period,
                 bool bar) {
    TideState st;
    InitTideState(st);
    st.DataDir = (f.dir / "DT").string();
    st.PortFile = portFile;
    st.PeriodKind = period;
    st.BarGraph = bar;
    ScreenViews v;
    ViewTargets t = v.Targets();
    EXPECT_EQ(TideRefresh(st, 0, fields, t), RefreshResult::Drawn);
    return ComposeScreen(v);
}

TEST(PortMenuTest, MenusFromTheDataFolder) {
    ProgramFolder f;
    Program p(f);
    QMenu* site = p.w().PortMenu();
    EXPECT_EQ(Captions(site), (QStringList{"北海道", "東北", "関東", "中部", "近畿", "中国", "四国", "九州", "その他", "-",
                                           "港を検索(&F)...", "地図から選ぶ(&M)...", "-", "自分の場所", "自分の場所の登録と編集(&E)..."}));
    EXPECT_EQ(Captions(SubMenu(site, "北海道")), (QStringList{"函館", "室蘭", "石狩湾新港"}));
    QMenu* kanto = SubMenu(site, "関東");
    EXPECT_EQ(Captions(kanto), (QStringList{"茨城県", "千葉県", "東京都", "神奈川県"}));
    EXPECT_EQ(Captions(SubMenu(kanto, "東京都")), QStringList{"東京"});
    EXPECT_EQ(Captions(SubMenu(kanto, "茨城県")), QStringList{"-"});  // 09宇都宮 has no list
    EXPECT_EQ(Captions(SubMenu(site, "その他")), QStringList{"-"});
    EXPECT_EQ(Captions(SubMenu(SubMenu(site, "九州"), "沖縄県")), QStringList{"-"});
    EXPECT_TRUE(p.messages.empty());
}

TEST(PortMenuTest, EmptyDataFolderSaysSoOnce) {
    ProgramFolder f(std::vector<std::string>{});
    Program p(f);
    ASSERT_EQ(p.messages.size(), 1u);
    // The message names the folder that was searched.
    EXPECT_EQ(p.messages[0], QString("港のデ－タファイルが、見つかりません \n\n探したフォルダ：") +
                                 QString::fromStdString((f.dir / "DT").string()));
    EXPECT_EQ(Captions(SubMenu(p.w().PortMenu(), "北海道")), QStringList{"-"});
}

TEST(PortMenuTest, PortItemSetsPortLabelFocusAndDraws) {
    ProgramFolder f;
    Program p(f);
    p.w().SetFields({"2024", "06", "21"});
    Item(SubMenu(p.w().PortMenu(), "北海道"), "函館")->trigger();
    EXPECT_EQ(p.st.PortFile, "01函館.TD2");
    EXPECT_EQ(p.Find<QLabel>("lblPORT")->text(), "函館");
    EXPECT_EQ(QApplication::focusWidget(), p.Find<QLineEdit>("txtYEAR"));
    EXPECT_EQ(p.w().GraphPicture(), Reference(f, "01函館.TD2", {"2024", "06", "21"}, 1, true));
}

TEST(PortMenuTest, PortThatCannotBeLoadedClearsTheGraphAndSaysWhy) {
    ProgramFolder f;
    std::string bytes = ReadBytes(f.dir / "DT" / "01室蘭.td2");
    const size_t comma = bytes.find(',', bytes.find("M2"));
    bytes.replace(comma + 1, 3, "4x.");
    WriteBytes(f.dir / "DT" / "01室蘭.td2", bytes);
    Program p(f);
    p.w().SetFields({"2024", "06", "21"});
    Item(SubMenu(p.w().PortMenu(), "北海道"), "函館")->trigger();
    const QImage good = p.w().GraphPicture();
    Item(SubMenu(p.w().PortMenu(), "北海道"), "室蘭")->trigger();
    EXPECT_EQ(p.Find<QLabel>("lblPORT")->text(), "室蘭");
    EXPECT_TRUE(p.w().PortProblem().contains("01室蘭.td2")) << p.w().PortProblem().toStdString();
    EXPECT_TRUE(p.w().PortProblem().contains("4x.")) << p.w().PortProblem().toStdString();
    EXPECT_NE(p.w().GraphPicture(), good);
    EXPECT_TRUE(p.messages.empty());  // no modal box
    // An invalid date leaves the picture as it was.
    Item(SubMenu(p.w().PortMenu(), "北海道"), "函館")->trigger();
    p.w().SetFields({"2023", "02", "29"});
    p.Key(Qt::Key_F5);
    EXPECT_EQ(p.w().GraphPicture(), good);
}

TEST(PortMenuTest, CompanionFileIsUsedAndOneThatCannotBeReadIsShownOverTheGraph) {
    ProgramFolder f;
    WriteBytes(f.dir / "DT" / "01函館.tdx", "nodal=yearly\nMN4,15,30\nS4,10,100\n");
    Program p(f);
    // The menus list port files only.
    EXPECT_EQ(Captions(SubMenu(p.w().PortMenu(), "北海道")), (QStringList{"函館", "室蘭", "石狩湾新港"}));
    p.w().SetFields({"2024", "06", "21"});
    Item(SubMenu(p.w().PortMenu(), "北海道"), "室蘭")->trigger();
    const QImage alone = p.w().GraphPicture();  // the same constants, no companion file
    Item(SubMenu(p.w().PortMenu(), "北海道"), "函館")->trigger();
    EXPECT_TRUE(p.w().PortProblem().isEmpty()) << p.w().PortProblem().toStdString();
    EXPECT_EQ(p.w().GraphPicture(), Reference(f, "01函館.TD2", {"2024", "06", "21"}, 1, true));
    EXPECT_NE(p.w().GraphPicture(), alone);
    // A repeated constituent: the port is drawn from its port file alone,
    // with the reason in a box at the top of the graph.
    WriteBytes(f.dir / "DT" / "01函館.tdx", "nodal=yearly\nMN4,15,30\nMN4,1,1\n");
    p.Key(Qt::Key_F5);
    EXPECT_TRUE(p.w().PortProblem().contains("01函館.tdx: line 3")) << p.w().PortProblem().toStdString();
    const QImage shown = p.w().GraphPicture();
    ASSERT_EQ(shown.size(), alone.size());
    EXPECT_NE(shown, alone);
    for (int y = 70; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) ASSERT_EQ(shown.pixel(x, y), alone.pixel(x, y)) << x << ',' << y;
    EXPECT_TRUE(p.messages.empty());  // no modal box
}

TEST(PortMenuTest, CompanionReasonIsShownAboveEveryTextOfTheView) {
    ProgramFolder f;
    Program p(f);
    p.w().SetFields({"2024", "06", "21"});
    Item(SubMenu(p.w().PortMenu(), "北海道"), "函館")->trigger();
    const QImage alone = p.w().GraphPicture().convertToFormat(QImage::Format_RGB32);
    WriteBytes(f.dir / "DT" / "01函館.tdx", "nodal=yearly\nMN4,15,30\nMN4,1,1\n");
    p.Key(Qt::Key_F5);
    ASSERT_TRUE(p.w().PortProblem().contains("01函館.tdx: line 3")) << p.w().PortProblem().toStdString();
    const QImage shown = p.w().GraphPicture().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), alone.size());
    // The box is what changed: within the graph, red-edged, and inside it
    // only its white and its dark red text (the datum panel and the
    // tide-kind label are under it, not over it).
    QRect box;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != alone.pixel(x, y)) box |= QRect(x, y, 1, 1);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_LT(box.right(), shown.width() - 1);
    EXPECT_EQ(shown.pixel(box.left(), box.top()) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shown.pixel(box.right(), box.bottom()) & 0xFFFFFF, 0xFF0000u);
    for (int y = box.top() + 1; y < box.bottom(); ++y)
        for (int x = box.left() + 1; x < box.right(); ++x) {
            const QRgb px = shown.pixel(x, y);
            ASSERT_TRUE(qRed(px) >= 0xBE && std::abs(qGreen(px) - qBlue(px)) <= 2)
                << "not the box's own colour at " << x << ',' << y << ": " << std::hex << px;
        }
    // A refresh with a good companion file takes the box away.
    std::filesystem::remove(f.dir / "DT" / "01函館.tdx");
    p.Key(Qt::Key_F5);
    EXPECT_TRUE(p.w().PortProblem().isEmpty());
    EXPECT_EQ(p.w().GraphPicture().convertToFormat(QImage::Format_RGB32), alone);
}

struct KeyStep {
    DateFields from;
    std::vector<Qt::Key> keys;
    DateFields to;
};

TEST(DateCommandTest, FunctionKeysStepTheDate) {
    ProgramFolder f;
    Program p(f);
    Item(SubMenu(p.w().PortMenu(), "北海道"), "函館")->trigger();
    const std::vector<KeyStep> cases{
        {{"2024", "02", "28"}, {Qt::Key_F3}, {"2024", "02", "29"}},
        {{"2024", "02", "28"}, {Qt::Key_F3, Qt::Key_F3}, {"2024", "03", "01"}},
        {{"2023", "12", "31"}, {Qt::Key_F4}, {"2024", "01", "07"}},
        {{"2024", "01", "03"}, {Qt::Key_F1}, {"2023", "12", "27"}},
        {{"2024", "2", "5"}, {Qt::Key_F3}, {"2024", "02", "06"}},
        {{"2024", "03", "01"}, {Qt::Key_F2}, {"2024", "02", "29"}},
        {{"2024", "02", "30"}, {Qt::Key_F2}, {"2024", "02", "30"}},
        {{"abcd", "02", "01"}, {Qt::Key_F3}, {"abcd", "02", "01"}},
    };
    for (const KeyStep& c : cases) {
        p.w().SetFields(c.from);
        for (Qt::Key k : c.keys) p.Key(k);
        const DateFields got = p.w().Fields();
        EXPECT_EQ(got.year + "/" + got.month + "/" + got.day, c.to.year + "/" + c.to.month + "/" + c.to.day)
            << c.from.year << "/" << c.from.month << "/" << c.from.day;
    }
    // The drawing follows the fields.
    p.w().SetFields({"2024", "06", "20"});
    p.Key(Qt::Key_F3);
    EXPECT_EQ(p.w().GraphPicture(), Reference(f, "01函館.TD2", {"2024", "06", "21"}, 1, true));
    // F8: today, whatever the fields hold.
    p.w().SetFields({"x", "", "99"});
    p.Key(Qt::Key_F8);
    const DateFields today = TodayFields();
    EXPECT_EQ(p.w().Fields().year + p.w().Fields().month + p.w().Fields().day, today.year + today.month + today.day);
}

TEST(DateFieldTest, TypingMovesTheFocusAlongTheFields) {
    ProgramFolder f;
    Program p(f);
    auto* year = p.Find<QLineEdit>("txtYEAR");
    auto* month = p.Find<QLineEdit>("txtMONTH");
    auto* day = p.Find<QLineEdit>("txtDAY");
    year->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(year->selectedText(), year->text());  // whole text selected on focus
    QWindow* win = p.w().windowHandle();
    // Keys go to the window, so that they follow the focus from field to field.
    auto type = [&](const char* text) {
        for (const char* c = text; *c; ++c) QTest::keyClick(win, *c);
    };
    type("2024");
    EXPECT_EQ(year->text(), "2024");
    EXPECT_EQ(QApplication::focusWidget(), month);
    EXPECT_EQ(month->selectedText(), month->text());
    type("06");
    EXPECT_EQ(QApplication::focusWidget(), day);
    type("21");
    EXPECT_EQ(QApplication::focusWidget(), day);  // no advance from the day field
    EXPECT_EQ(day->text(), "21");
    QTest::keyClick(win, Qt::Key_Return);  // swallowed
    EXPECT_EQ(day->text(), "21");
    // Backspace and Left at the start go back; Right at the end goes on.
    day->setCursorPosition(0);
    QTest::keyClick(win, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), month);
    month->setText("");
    QTest::keyClick(win, Qt::Key_Backspace);
    EXPECT_EQ(QApplication::focusWidget(), year);
    year->setCursorPosition(4);
    QTest::keyClick(win, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), month);
    month->setText("6");
    month->setCursorPosition(1);
    QTest::keyClick(win, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), month);  // caret before the end: stays
    EXPECT_EQ(year->text().toStdString() + month->text().toStdString() + day->text().toStdString(), "2024621");
    // Text set by a command moves nothing.
    year->setFocus();
    p.w().SetFields({"2024", "06", "21"});
    EXPECT_EQ(QApplication::focusWidget(), year);
}

TEST(ViewCommandTest, PeriodAndStyleKeepMenusAndButtonsInStep) {
    ProgramFolder f;
    Program p(f);
    MainWindow& w = p.w();
    ShowHakodate(w);
    auto state = [&] {
        std::string s;
        for (const char* n : {"mnuONEDAY", "mnuSEVENDAY", "mnuMONTH", "mnuBOXG", "mnuLINEG", "tool_one", "tool_seven",
                              "tool_month", "tool_box"})
            s += w.Action(n)->isChecked() ? "1" : "0";
        return s;
    };
    EXPECT_EQ(state(), "100101001");
    w.Action("mnuSEVENDAY")->trigger();
    EXPECT_EQ(p.st.PeriodKind, 2);
    EXPECT_EQ(state(), "010100101");
    EXPECT_EQ(w.GraphPicture(), Reference(f, "01函館.TD2", {"2024", "06", "21"}, 2, true));
    // A line graph in the seven-day view: checks and button change, nothing is redrawn.
    const QImage week = w.GraphPicture();
    w.Action("mnuLINEG")->trigger();
    EXPECT_FALSE(p.st.BarGraph);
    EXPECT_EQ(state(), "010010100");
    EXPECT_EQ(w.GraphPicture(), week);
    // Then 1日 draws the one-day view as a line.
    w.Action("tool_one")->trigger();
    EXPECT_EQ(state(), "100011000");
    EXPECT_EQ(w.GraphPicture(), Reference(f, "01函館.TD2", {"2024", "06", "21"}, 1, false));
    // The box button flips the style and redraws the one-day view.
    w.Action("tool_box")->trigger();
    EXPECT_TRUE(p.st.BarGraph);
    EXPECT_EQ(state(), "100101001");
    EXPECT_EQ(w.GraphPicture(), Reference(f, "01函館.TD2", {"2024", "06", "21"}, 1, true));
    w.Action("tool_month")->trigger();
    EXPECT_EQ(state(), "001100011");
    EXPECT_EQ(w.GraphPicture(), Reference(f, "01函館.TD2", {"2024", "06", "21"}, 3, true));
}

TEST(LayoutWindowTest, ToolbarSwitchSplitterTabsAndResize) {
    ProgramFolder f;
    Program p(f);
    MainWindow& w = p.w();
    auto* area = p.Find<QFrame>("picMAIN");
    auto* strip = p.Find<QWidget>("tspLEFTBAR");
    auto* toolbar = p.Find<QToolBar>("tolBUTTON");
    const int toolbarHeight = toolbar->height();
    EXPECT_EQ(area->y(), toolbarHeight);
    // A first start: wide enough for a typical shortcut (2880 twips, not the
    // design's 1965).
    const int first = 192;
    EXPECT_EQ(strip->width(), first);
    EXPECT_EQ(area->x(), first + 5);
    w.Action("mnuTOOLBAR")->trigger();
    EXPECT_FALSE(w.Action("mnuTOOLBAR")->isChecked());
    EXPECT_FALSE(toolbar->isVisible());
    EXPECT_EQ(area->y(), 0);
    EXPECT_EQ(area->height(), p.Find<QWidget>("client")->height());
    w.Action("mnuTOOLBAR")->trigger();
    EXPECT_EQ(area->y(), toolbarHeight);

    // Dragging the splitter: the left edge follows the pointer.
    auto* splitter = p.Find<QWidget>("picRESIZE");
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(2, 10));
    MoveOver(splitter, QPointF(42, 10), Qt::LeftButton);
    EXPECT_EQ(splitter->x(), first + 42);
    EXPECT_EQ(strip->width(), first + 42);
    EXPECT_EQ(w.Layout().partitionWidth, (first + 42) * 15);
    MoveOver(splitter, QPointF(-500, 10), Qt::LeftButton);
    EXPECT_EQ(splitter->x(), first + 42);  // refused at 0
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(2, 10));

    // Tabs show one pane each.
    auto* tabs = strip->findChild<QTabBar*>();
    EXPECT_EQ(tabs->tabToolTip(0), "お気に入りの場所");
    EXPECT_EQ(tabs->tabToolTip(1), "ｼｮｰﾄｶｯﾄ一覧");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_TRUE(p.Find<QWidget>("picSHORTCUT")->isVisible());
    EXPECT_FALSE(p.Find<QWidget>("picBASYO")->isVisible());
    EXPECT_EQ(w.SideTab(), 2);

    // Narrowing: the graph area keeps its last width when nothing is left.
    w.resize(first + 42 + 5 + 10, w.height());
    QApplication::processEvents();
    const int narrow = area->width();
    EXPECT_EQ(narrow, 10);
    w.resize(100, w.height());
    QApplication::processEvents();
    EXPECT_EQ(area->width(), narrow);
}

TEST(PointerWindowTest, MarkAndReleaseOpenTheDay) {
    ProgramFolder f;
    Program p(f);
    MainWindow& w = p.w();
    ShowHakodate(w);
    w.Action("mnuMONTH")->trigger();
    const QImage clean = w.GraphPicture();
    auto* graph = p.Find<QWidget>("picGRAPH");
    auto move = [&](double u, double v) { MoveOver(graph, QPointF(u, v)); };
    move(80 * 2 + 50, 56 * 1 + 50);
    EXPECT_NE(w.GraphPicture(), clean);
    EXPECT_EQ(graph->cursor().shape(), Qt::PointingHandCursor);
    move(600, 100);  // out of the day area
    EXPECT_EQ(w.GraphPicture(), clean);
    EXPECT_EQ(graph->cursor().shape(), Qt::ArrowCursor);
    // A release opens shown date + c + 7r in the one-day view.
    QTest::mouseRelease(graph, Qt::LeftButton, {}, QPoint(80 * 2 + 50, 56 * 1 + 50));
    EXPECT_EQ(p.st.PeriodKind, 1);
    EXPECT_TRUE(w.Action("mnuONEDAY")->isChecked());
    const DateFields d = w.Fields();
    EXPECT_EQ(d.year + d.month + d.day, "20240630");
    EXPECT_EQ(w.GraphPicture(), Reference(f, "01函館.TD2", {"2024", "06", "30"}, 1, true));
    // With invalid fields a release changes nothing.
    w.Action("mnuSEVENDAY")->trigger();
    w.SetFields({"2024", "02", "30"});
    const QImage before = w.GraphPicture();
    QTest::mouseRelease(graph, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(p.st.PeriodKind, 2);
    EXPECT_EQ(w.GraphPicture(), before);
}

TEST(CopyTest, ClipboardHoldsWhatTheGraphAreaShows) {
    ProgramFolder f;
    Program p(f);
    MainWindow& w = p.w();
    ShowHakodate(w);
    auto* area = p.Find<QFrame>("picMAIN");
    const QImage composed = w.GraphPicture();
    for (int width : {400, 1200}) {
        w.resize(width, 600);
        QApplication::processEvents();
        QGuiApplication::clipboard()->clear();
        w.Action("tool_copy")->trigger();
        const QImage clip = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        // The graph as far as the area shows it, nothing of the area around it.
        ASSERT_EQ(clip.size(), area->contentsRect().size().boundedTo(composed.size())) << width;
        const QRect overlap = QRect(QPoint(0, 0), composed.size()).intersected(clip.rect());
        EXPECT_EQ(clip.copy(overlap), composed.convertToFormat(QImage::Format_RGB32).copy(overlap)) << width;
        if (area->contentsRect().width() > composed.width()) {
            EXPECT_EQ(clip, composed.convertToFormat(QImage::Format_RGB32)) << width;
        }
    }
    // Nothing of the graph visible: nothing copied, no failure.
    w.resize(120, 600);
    QApplication::processEvents();
    QGuiApplication::clipboard()->setText("before");
    w.Action("mnuCOPY")->trigger();
    if (area->contentsRect().width() <= 0) {
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    }
}

}  // namespace
}  // namespace varnokel
