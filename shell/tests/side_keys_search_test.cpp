// The keyboard in the side lists, Ctrl+C / Ctrl+P, the shortcut tree's
// tooltips and fonts, and 場所 → 港を検索, driven through keys, the input
// method and the pointer, off screen.
#include <QAction>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "port_search_dialog.h"
#include "window_fixture.h"

namespace varnokel {
namespace {

using namespace test;

// Searches each region entry of the port menu that has a submenu, then that submenu, for an action
// with the given text, and returns the first match or nullptr. SetUp triggers the result
// unchecked, so the region and port must be in the menu.
QAction* PortItem(MainWindow& w, const QString& region, const QString& name) {
    for (QAction* r : w.PortMenu()->actions())
        if (r->text() == region && r->menu())
            for (QAction* a : r->menu()->actions())
                if (a->text() == name) return a;
    return nullptr;
}

// The screen picture of a port and date drawn without a window.
QImage Reference(const ProgramFolder& f, const std::string& portFile, int16_t period = 1) {
    // Draws the port straight through TideRefresh, with no window, so tests can compare window
    // pictures with it pixel for pixel. The fixed date, the bar graph and the given period must
    // match what the window was set to, or the pictures differ.
    TideState st;
    InitTideState(st);
    st.DataDir = (f.dir / "DT").string();
    st.PortFile = portFile;
    st.PeriodKind = period;
    st.BarGraph = true;
    ScreenViews v;
    ViewTargets t = v.Targets();
    // A refresh that does not report Drawn is recorded as a failure in the calling test, but a
    // picture is still composed and returned.
    EXPECT_EQ(TideRefresh(st, 0, {"2024", "06", "21"}, t), RefreshResult::Drawn);
    return ComposeScreen(v);
}

// A key pressed while a widget has the focus, as the window system sends it.
void KeyTo(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // keyClick goes to the window handle, and Qt hands window key events to the focus widget, so
    // without setFocus the key would reach whatever held the focus before.
    w->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w->window()->windowHandle(), key, mods);
}

// Three Hokkaido ports are put in the side list, side tab 1 is shown, and row 0 is both drawn and
// made current, so arrow keys start from 函館.
struct SideKeys : ::testing::Test {
    ProgramFolder f;
    Program p{f};
    QTreeWidget* ports = nullptr;
    void SetUp() override {
        p.w().SetFields({"2024", "06", "21"});
        // Each trigger chooses the port and AddPortToList appends it, so this order is the row
        // order the tests rely on: Down from 函館 reaches 室蘭, then 石狩湾新港.
        for (const char* name : {"函館", "室蘭", "石狩湾新港"}) {
            PortItem(p.w(), "北海道", name)->trigger();
            p.w().AddPortToList();
        }
        p.w().SelectSideTab(1);
        ports = p.Find<QTreeWidget>("lstBASYO");
        ASSERT_EQ(ports->topLevelItemCount(), 3);
        // The click draws the first entry. setCurrentItem then puts the keyboard cursor there, and
        // arrow keys move from that cursor.
        p.w().ClickPortListEntry(0);
        ports->setCurrentItem(ports->topLevelItem(0));
        ASSERT_EQ(p.st.PortFile, "01函館.TD2");
    }
};

TEST_F(SideKeys, PortListArrowsMoveEnterAndSpaceDraw) {
    const QImage hakodate = p.w().GraphPicture();
    EXPECT_EQ(hakodate, Reference(f, "01函館.TD2"));
    KeyTo(ports, Qt::Key_Down);
    EXPECT_EQ(ports->currentItem()->text(0), "室蘭");
    EXPECT_EQ(p.st.PortFile, "01函館.TD2");  // the highlight alone draws nothing
    EXPECT_EQ(p.w().GraphPicture(), hakodate);
    // Return draws whichever entry the arrows left current.
    KeyTo(ports, Qt::Key_Return);
    EXPECT_EQ(p.st.PortFile, "01室蘭.TD2");
    EXPECT_EQ(p.Find<QLabel>("lblPORT")->text(), "室蘭");
    EXPECT_EQ(p.w().GraphPicture(), Reference(f, "01室蘭.TD2"));
    KeyTo(ports, Qt::Key_Down);
    EXPECT_EQ(p.st.PortFile, "01室蘭.TD2");
    // Space draws the highlighted entry just as Return does.
    KeyTo(ports, Qt::Key_Space);
    EXPECT_EQ(p.st.PortFile, "01石狩湾新港.TD2");
    KeyTo(ports, Qt::Key_Up);
    KeyTo(ports, Qt::Key_Enter);  // the keypad's Enter
    EXPECT_EQ(p.st.PortFile, "01室蘭.TD2");
    // A double click on an entry draws it too (a click, then the double
    // click, as the window system sends them).
    const QRect first = ports->visualItemRect(ports->topLevelItem(0));
    // The single click comes first because a real double click arrives as a press-release pair
    // followed by the double-click event.
    QTest::mouseClick(ports->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QTest::mouseDClick(ports->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    EXPECT_EQ(p.st.PortFile, "01函館.TD2");
    EXPECT_EQ(p.w().GraphPicture(), hakodate);
}

TEST_F(SideKeys, ShortcutTreeArrowsMoveEnterAndSpaceRestore) {
    p.w().SelectSideTab(2);
    // Two shortcuts: 函館 one day, 室蘭 seven days.
    p.w().ClickPortListEntry(0);
    // Each AddShortcut records the current port, date and period. Both share 2024/06/21, so they
    // land in one date group.
    p.w().AddShortcut();
    p.w().ClickPortListEntry(1);
    p.w().SetPeriod(2);
    p.w().AddShortcut();
    // The period is set back to one day and 函館 drawn again, so `before` is the one-day 函館 view and
    // any change after it comes from a shortcut.
    p.w().SetPeriod(1);
    p.w().ClickPortListEntry(0);
    auto* tree = p.Find<QTreeWidget>("picLIST");
    ASSERT_EQ(tree->topLevelItemCount(), 1);  // one date group
    QTreeWidgetItem* group = tree->topLevelItem(0);
    ASSERT_EQ(group->childCount(), 2);
    tree->setCurrentItem(group);
    const QImage before = p.w().GraphPicture();
    KeyTo(tree, Qt::Key_Return);  // a group: nothing
    EXPECT_EQ(p.w().GraphPicture(), before);
    // Two Downs go from the group to its first child, then to its second, the seven-day 室蘭
    // shortcut.
    KeyTo(tree, Qt::Key_Down);
    KeyTo(tree, Qt::Key_Down);
    EXPECT_EQ(tree->currentItem(), group->child(1));
    EXPECT_EQ(p.st.PortFile, "01函館.TD2");
    EXPECT_EQ(p.st.PeriodKind, 1);
    EXPECT_EQ(p.w().GraphPicture(), before);
    // Space restores both the port and the period. The period menu's check follows, and the
    // picture matches a seven-day reference.
    KeyTo(tree, Qt::Key_Space);
    EXPECT_EQ(p.st.PortFile, "01室蘭.TD2");
    EXPECT_EQ(p.st.PeriodKind, 2);
    EXPECT_TRUE(p.w().Action("mnuSEVENDAY")->isChecked());
    EXPECT_EQ(p.w().GraphPicture(), Reference(f, "01室蘭.TD2", 2));
    KeyTo(tree, Qt::Key_Up);
    KeyTo(tree, Qt::Key_Return);
    EXPECT_EQ(p.st.PortFile, "01函館.TD2");
    EXPECT_EQ(p.st.PeriodKind, 1);
    EXPECT_EQ(p.w().GraphPicture(), before);
}

TEST_F(SideKeys, ShortcutTreeOneFontAndTooltipsOnlyForCutTexts) {
    p.w().SelectSideTab(2);
    // Switches the shortcut texts to the form named in the trailing comment, which makes the 石狩湾新港
    // entry long enough to cut.
    p.w().ShortcutToolbar("sgraph");  // "2024/06/21 : port" texts
    p.w().ClickPortListEntry(2);
    p.w().AddShortcut();
    p.w().ClickPortListEntry(0);
    p.w().AddShortcut();
    auto* tree = p.Find<QTreeWidget>("picLIST");
    QTreeWidgetItem* group = tree->topLevelItem(0);
    ASSERT_EQ(group->childCount(), 2);
    // The group and both shortcuts must carry the tree's own font, with no item-level override.
    for (QTreeWidgetItem* item : {group, group->child(0), group->child(1)})
        EXPECT_EQ(item->font(0), tree->font()) << item->text(0).toStdString();
    EXPECT_EQ(QFontInfo(tree->font()).pointSizeF(), QFontInfo(p.Find<QLabel>("lblPORT")->font()).pointSizeF());

    // Narrow enough to cut "2024/06/21 : 石狩湾新港" but not "１日表示".
    tree->resize(QFontMetrics(tree->font()).horizontalAdvance("2024/06/21 : 石狩") + 40, 200);
    // Lets the resize lay out the view before item rectangles are measured.
    QApplication::processEvents();
    // Sends the viewport the ToolTip help event that hovering would produce at the item's centre.
    // It returns the tip text, or an empty string if none shows.
    auto tipAt = [&](QTreeWidgetItem* item) {
        QToolTip::hideText();
        const QPoint at = tree->visualItemRect(item).center();
        QHelpEvent e(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &e);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The children's order is not relied on, so the long entry is picked by its text.
    QTreeWidgetItem* longOne = group->child(0)->text(0).contains("石狩") ? group->child(0) : group->child(1);
    // (A tooltip once shown fades out with a delay: the uncut entry first.)
    EXPECT_EQ(tipAt(group), QString());
    EXPECT_EQ(tipAt(longOne), longOne->text(0));
    QToolTip::hideText();
}

TEST_F(SideKeys, CtrlCCopiesTheGraphCtrlPOpensPrinting) {
    // Clearing first means the image comparison can only pass on what this key press copied.
    QGuiApplication::clipboard()->clear();
    KeyTo(ports, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->image(), p.w().GraphAreaPicture());
    EXPECT_EQ(p.w().Action("mnuCOPY")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(p.w().Action("mnuPRINTER")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // Ctrl+C in a date field copies the field's text instead.
    auto* year = p.Find<QLineEdit>("txtYEAR");
    QGuiApplication::clipboard()->clear();
    year->setFocus(Qt::OtherFocusReason);
    year->selectAll();
    // With the line edit focused and its text selected, Ctrl+C does the edit's own copy rather
    // than the window's copy action.
    QTest::keyClick(p.w().windowHandle(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "2024");
}

// Builds the window through StartMainWindow with a print hook that only counts calls, so no real
// print dialog opens. Messages are swallowed.
TEST(PrintKey, CtrlPOpensThePrintDialog) {
    ProgramFolder f;
    TideState st;
    int prints = 0;
    ShellServices s;
    s.message = [](QWidget*, const QString&) {};
    s.print = [&](MainWindow&) { ++prints; };
    auto window = StartMainWindow(st, f.Paths(), s);
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    window->findChild<QTreeWidget*>("lstBASYO")->setFocus();
    QTest::keyClick(window->windowHandle(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(prints, 1);
}

// ---------------------------------------------------------------- 港を検索

struct Search : ::testing::Test {
    // The port files are named with a lower-case .td2, while the chosen PortFile is checked
    // against .TD2.
    ProgramFolder f{std::vector<std::string>{"01函館.td2", "01室蘭.td2", "13東京.td2", "14横浜.td2"}};
    Program p{f};
    // Opens the search dialog with Ctrl+F, which needs the window active first. gtest's ASSERT
    // macros cannot be used in a function returning a value, so this uses EXPECT and callers
    // ASSERT on the result.
    PortSearchDialog* Open() {
        p.w().SetFields({"2024", "06", "21"});
        p.w().activateWindow();
        (void)QTest::qWaitForWindowActive(&p.w());
        QTest::keyClick(p.w().windowHandle(), Qt::Key_F, Qt::ControlModifier);
        auto* d = p.w().findChild<PortSearchDialog*>();
        EXPECT_NE(d, nullptr);
        if (d) {
            EXPECT_TRUE(d->isVisible());
        }
        return d;
    }
    // Joins columns 0 and 1 of each row with "/". A row with an empty second column ends in "/".
    static QStringList Shown(PortSearchDialog* d) {
        QStringList out;
        for (int i = 0; i < d->List()->topLevelItemCount(); ++i)
            out << d->List()->topLevelItem(i)->text(0) + "/" + d->List()->topLevelItem(i)->text(1);
        return out;
    }
};

TEST_F(Search, NarrowsAsTypedAndEnterDrawsAsTheMenuItemDoes) {
    PortSearchDialog* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Shown(d), (QStringList{"函館/北海道", "室蘭/北海道", "東京/東京都", "横浜/神奈川県"}));
    // Latin letters typed one key at a time narrow the list as they go. "yoko" leaves only 横浜.
    QTest::keyClicks(d->Field(), "yoko");
    EXPECT_EQ(Shown(d), QStringList{"横浜/神奈川県"});
    // Return chooses the only row, closes the dialog and draws as choosing 横浜 from the menu does.
    QTest::keyClick(d->Field(), Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(p.st.PortFile, "14横浜.TD2");
    EXPECT_EQ(p.Find<QLabel>("lblPORT")->text(), "横浜");
    // The graph area has the keys after the dialog (no date text selected).
    EXPECT_EQ(p.w().focusWidget(), p.w().findChild<QWidget*>("picGRAPH"));
    EXPECT_EQ(p.w().GraphPicture(), Reference(f, "14横浜.TD2"));
}

TEST_F(Search, TakesInputMethodTextAndTheArrowsPickAPort) {
    PortSearchDialog* d = Open();
    ASSERT_NE(d, nullptr);
    // Composing, then committing "はこ" and "だて" through the input method.
    QInputMethodEvent preedit("はこ", {});
    QApplication::sendEvent(d->Field(), &preedit);
    QInputMethodEvent commit;
    commit.setCommitString("はこだて");
    QApplication::sendEvent(d->Field(), &commit);
    EXPECT_EQ(d->Field()->text(), "はこだて");
    EXPECT_EQ(Shown(d), QStringList{"函館/北海道"});
    // A kanji part lists both Hokkaido ports; Down picks the second.
    d->Field()->clear();
    QInputMethodEvent kanji;
    kanji.setCommitString("北海道");
    QApplication::sendEvent(d->Field(), &kanji);
    EXPECT_EQ(Shown(d), (QStringList{"函館/北海道", "室蘭/北海道"}));
    // Down in the field moves the list's highlight to the second row. Return then chooses that
    // row.
    QTest::keyClick(d->Field(), Qt::Key_Down);
    QTest::keyClick(d->Field(), Qt::Key_Return);
    EXPECT_EQ(p.st.PortFile, "01室蘭.TD2");
}

TEST_F(Search, FindsAPrefectureByItsReading) {
    PortSearchDialog* d = Open();
    ASSERT_NE(d, nullptr);
    // Hiragana, katakana and two romanisations of the prefecture reading must all list the same
    // two ports.
    for (const char* text : {"ほっかいどう", "ホッカイドウ", "hokkaido", "hokkaidou"}) {
        d->Field()->clear();
        // Kana come from the input method, as a Japanese user types them.
        QInputMethodEvent typed;
        typed.setCommitString(QString::fromUtf8(text));
        QApplication::sendEvent(d->Field(), &typed);
        EXPECT_EQ(Shown(d), (QStringList{"函館/北海道", "室蘭/北海道"})) << text;
    }
    d->Field()->clear();
    QTest::keyClicks(d->Field(), "kanagawa");
    EXPECT_EQ(Shown(d), QStringList{"横浜/神奈川県"});
    QTest::keyClick(d->Field(), Qt::Key_Return);
    EXPECT_EQ(p.st.PortFile, "14横浜.TD2");
}

TEST_F(Search, NoMatchKeepsTheDialogEscClosesDoubleClickChooses) {
    // Recorded before opening, so the test can show that neither Escape nor the failed inputs
    // changed the port.
    const std::string before = p.st.PortFile;
    PortSearchDialog* d = Open();
    ASSERT_NE(d, nullptr);
    QTest::keyClicks(d->Field(), "sapporo");
    // The list says that nothing matches, in a line that cannot be chosen.
    const QStringList none{"該当する港がありません/"};
    EXPECT_EQ(Shown(d), none);
    // No flags means the row cannot be selected, so Down and Return below find nothing to choose.
    EXPECT_EQ(d->List()->topLevelItem(0)->flags(), Qt::NoItemFlags);
    QTest::keyClick(d->Field(), Qt::Key_Down);
    QTest::keyClick(d->Field(), Qt::Key_Return);  // nothing to choose
    EXPECT_TRUE(d->isVisible());
    // A thousand characters and control characters: nothing, no failure.
    d->Field()->setText(QString(1000, QChar('x')));
    EXPECT_EQ(Shown(d), none);
    d->Field()->setText(QString("東京") + QChar(0x1B));
    EXPECT_EQ(Shown(d), none);
    QTest::keyClick(d->Field(), Qt::Key_Escape);
    // Escape leaves the dialog to deferred deletion. Flushing those events lets findChild confirm
    // it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(p.w().findChild<PortSearchDialog*>(), nullptr);  // closed and gone
    EXPECT_EQ(p.st.PortFile, before);

    // Opening again gives a fresh dialog with an empty field.
    d = Open();
    ASSERT_NE(d, nullptr);
    QInputMethodEvent east;
    east.setCommitString("東");
    QApplication::sendEvent(d->Field(), &east);
    ASSERT_EQ(Shown(d), QStringList{"東京/東京都"});
    const QRect row = d->List()->visualItemRect(d->List()->topLevelItem(0));
    // A single click only highlights the row. The double click that follows chooses it and draws.
    QTest::mouseClick(d->List()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_TRUE(d->isVisible());  // a single click only highlights
    QTest::mouseDClick(d->List()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_EQ(p.st.PortFile, "13東京.TD2");
    EXPECT_EQ(p.w().GraphPicture(), Reference(f, "13東京.TD2"));
}

}  // namespace
}  // namespace varnokel
