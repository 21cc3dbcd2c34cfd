// What a newcomer meets in the window's first hour, through its keys,
// menus and pointer: where the focus goes after a dialog and what Ctrl+C
// copies then, digits typed into a full date field, what ｺﾋﾟｰ puts on the
// clipboard, 南鳥島 under 東京都.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "port_search_dialog.h"
#include "print_dialog.h"
#include "table_dialog.h"
#include "window_fixture.h"

namespace varnokel {
namespace test {
namespace {

// Runs f on the modal dialog of type T once it is open (looked for every
// 10 ms, for at most two seconds).
template <typename T>
void WhenModal(std::function<void(T*)> f, int triesLeft = 200) {
    QTimer::singleShot(10, [f, triesLeft] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget()))
            f(d);
        else if (triesLeft > 0)
            WhenModal<T>(f, triesLeft - 1);
    });
}

// A window whose print commands open a dialog that the test closes.
struct DialogProgram {
    TideState st;
    std::unique_ptr<MainWindow> window;
    int dialogs = 0;
    explicit DialogProgram(const ProgramFolder& f) {
        ShellServices s;
        s.message = [](QWidget*, const QString&) {};
        auto dialog = [this](MainWindow& w) {
            ++dialogs;
            QDialog d(&w);
            QTimer::singleShot(0, &d, &QDialog::reject);
            d.exec();
        };
        s.print = dialog;
        s.printMonth = dialog;
        s.chooseTable = [dialog](MainWindow& w, TableChoice&) {
            dialog(w);
            return false;  // cancelled
        };
        window = StartMainWindow(st, f.Paths(), s);
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowExposed(window.get());
    }
    MainWindow& w() { return *window; }
};

TEST(FocusAfterDialogs, GoesToTheGraphAndCtrlCCopiesTheGraph) {
    ProgramFolder f;
    DialogProgram p(f);
    p.w().SetFields({"2024", "06", "21"});
    p.w().findChild<QAction*>("port_13東京.td2")->trigger();
    auto* year = p.w().findChild<QLineEdit*>("txtYEAR");
    QWidget* graph = p.w().findChild<QWidget*>("picGRAPH");
    ASSERT_NE(graph, nullptr);
    for (const char* command : {"mnuPRINTER", "mnuMONTHTABLE", "mnuSAVETABLE", "tool_print"}) {
        SCOPED_TRACE(command);
        // From a date field whose text a click selected.
        QTest::mouseClick(year, Qt::LeftButton, Qt::NoModifier, QPoint(year->width() / 2, year->height() / 2));
        ASSERT_EQ(QApplication::focusWidget(), year);
        const int before = p.dialogs;
        if (std::string(command) == "mnuPRINTER")
            QTest::keyClick(p.w().windowHandle(), Qt::Key_P, Qt::ControlModifier);
        else
            p.w().Action(command)->trigger();
        EXPECT_EQ(p.dialogs, before + 1);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), graph);
        EXPECT_FALSE(year->hasSelectedText());
        QGuiApplication::clipboard()->setText("before");
        QTest::keyClick(p.w().windowHandle(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->image(), p.w().GraphAreaPicture());
        EXPECT_NE(QGuiApplication::clipboard()->text(), "01");
    }
    // The date text is still copied when the user selects it.
    QTest::mouseClick(year, Qt::LeftButton, Qt::NoModifier, QPoint(year->width() / 2, year->height() / 2));
    QTest::keyClick(p.w().windowHandle(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "2024");
    // With no date in the fields 潮汐表の保存 opens nothing and leaves the
    // keys where they are.
    p.w().SetFields({"2024", "13", "21"});
    const int before = p.dialogs;
    p.w().Action("mnuSAVETABLE")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(p.dialogs, before);
    EXPECT_EQ(QApplication::focusWidget(), year);
}

TEST(FocusAfterDialogs, TheSearchChoosesThePortThenTheGraphHasTheKeys) {
    ProgramFolder f;
    Program p(f);
    p.w().SetFields({"2024", "06", "21"});
    QTest::keyClick(p.w().windowHandle(), Qt::Key_F, Qt::ControlModifier);
    auto* d = p.w().findChild<PortSearchDialog*>();
    ASSERT_NE(d, nullptr);
    QTest::keyClicks(d->Field(), "hakodate");
    QTest::keyClick(d->Field(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(p.st.PortFile, "01函館.TD2");
    EXPECT_EQ(QApplication::focusWidget(), p.w().findChild<QWidget*>("picGRAPH"));
    for (const char* name : {"txtYEAR", "txtMONTH", "txtDAY"})
        EXPECT_FALSE(p.Find<QLineEdit>(name)->hasSelectedText()) << name;
    QTest::keyClick(p.w().windowHandle(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->image(), p.w().GraphAreaPicture());
    // Esc closes it the same way.
    QTest::keyClick(p.w().windowHandle(), Qt::Key_F, Qt::ControlModifier);
    d = p.w().findChild<PortSearchDialog*>();
    ASSERT_NE(d, nullptr);
    QTest::keyClick(d->Field(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), p.w().findChild<QWidget*>("picGRAPH"));
}

TEST(FullDateFields, ATypedDigitReplacesTheOneAfterTheCaret) {
    ProgramFolder f;
    Program p(f);
    p.w().SetFields({"2024", "06", "21"});
    auto* year = p.Find<QLineEdit>("txtYEAR");
    auto* month = p.Find<QLineEdit>("txtMONTH");
    auto* day = p.Find<QLineEdit>("txtDAY");
    // A first click selects, a second puts the caret before the first digit.
    QTest::mouseClick(month, Qt::LeftButton, Qt::NoModifier, QPoint(month->width() / 2, month->height() / 2));
    QTest::mouseClick(month, Qt::LeftButton, Qt::NoModifier, QPoint(1, month->height() / 2));
    ASSERT_EQ(month->cursorPosition(), 0);
    ASSERT_FALSE(month->hasSelectedText());
    QTest::keyClick(p.w().windowHandle(), Qt::Key_1);
    EXPECT_EQ(month->text(), "16");
    EXPECT_EQ(QApplication::focusWidget(), month);
    QTest::keyClick(p.w().windowHandle(), Qt::Key_2);  // the field full with the caret at its end: on to the day
    EXPECT_EQ(month->text(), "12");
    EXPECT_EQ(QApplication::focusWidget(), day);
    // At the end of the full year field a digit goes on into the month.
    QTest::mouseClick(year, Qt::LeftButton, Qt::NoModifier, QPoint(year->width() / 2, year->height() / 2));
    QTest::mouseClick(year, Qt::LeftButton, Qt::NoModifier, QPoint(year->width() - 1, year->height() / 2));
    ASSERT_EQ(year->cursorPosition(), 4);
    QTest::keyClick(p.w().windowHandle(), Qt::Key_3);
    EXPECT_EQ(year->text(), "2024");
    EXPECT_EQ(QApplication::focusWidget(), month);
    EXPECT_EQ(month->text(), "3");
    // Full-width digits from the input method, as a Japanese user types
    // them, follow the same rule.
    auto typeKana = [](QWidget* field, const char* text) {
        QInputMethodEvent typed;
        typed.setCommitString(QString::fromUtf8(text));
        QApplication::sendEvent(field, &typed);
    };
    QTest::mouseClick(day, Qt::LeftButton, Qt::NoModifier, QPoint(day->width() / 2, day->height() / 2));
    QTest::mouseClick(day, Qt::LeftButton, Qt::NoModifier, QPoint(1, day->height() / 2));
    ASSERT_EQ(day->cursorPosition(), 0);
    typeKana(day, "０");
    EXPECT_EQ(day->text(), "01");
    typeKana(day, "５");
    EXPECT_EQ(day->text(), "05");
    EXPECT_EQ(QApplication::focusWidget(), day);
    // The day full with the caret at its end: refused, the field unchanged.
    typeKana(day, "９");
    QTest::keyClick(p.w().windowHandle(), Qt::Key_9);
    EXPECT_EQ(day->text(), "05");
    EXPECT_EQ(month->text(), "3");
    // A full year field with the caret inside: the month moves on from it.
    QTest::mouseClick(year, Qt::LeftButton, Qt::NoModifier, QPoint(year->width() / 2, year->height() / 2));
    QTest::mouseClick(year, Qt::LeftButton, Qt::NoModifier, QPoint(1, year->height() / 2));
    typeKana(year, "１");
    EXPECT_EQ(year->text(), "1024");
    EXPECT_EQ(year->cursorPosition(), 1);
}

TEST(CopyTheGraph, NotTheEmptyAreaAroundIt) {
    ProgramFolder f;
    Program p(f);
    p.w().SetFields({"2024", "06", "21"});
    p.w().findChild<QAction*>("port_13東京.td2")->trigger();
    auto* area = p.Find<QFrame>("picMAIN");
    const QImage composed = p.w().GraphPicture().convertToFormat(QImage::Format_RGB32);
    // A large window: the graph whole, nothing of the grey around it.
    p.w().resize(1400, 900);
    QApplication::processEvents();
    ASSERT_GT(area->contentsRect().width(), composed.width());
    QGuiApplication::clipboard()->clear();
    p.w().Action("mnuCOPY")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), composed);
    // Fitted to the window: all of the scaled graph.
    p.w().Action("mnuFIT")->trigger();
    QApplication::processEvents();
    const QWidget* graph = p.w().findChild<QWidget*>("picGRAPH");
    p.w().Action("mnuCOPY")->trigger();
    const QImage fitted = QGuiApplication::clipboard()->image();
    EXPECT_EQ(fitted.size(), graph->size());
    EXPECT_GT(fitted.width(), composed.width());
    const QImage scaled = p.w().GraphPicture().convertToFormat(QImage::Format_RGB32);
    EXPECT_LE(std::abs(scaled.width() - fitted.width()), 1);
    EXPECT_LE(std::abs(scaled.height() - fitted.height()), 1);
    const QRect overlap = scaled.rect().intersected(fitted.rect());
    EXPECT_EQ(fitted.convertToFormat(QImage::Format_RGB32).copy(overlap), scaled.copy(overlap));
    p.w().Action("mnuFIT")->trigger();
}

TEST(PlaceMenu, MinamitorishimaIsUnderTokyo) {
    ProgramFolder f(std::vector<std::string>{"13東京.td2", "13父島.td2", "80南鳥島.td2", "80グアム.td2"});
    Program p(f);
    QMenu* tokyo = p.w().findChild<QMenu*>("mnuDATA13");
    QMenu* other = p.w().findChild<QMenu*>("mnuDATA80");
    ASSERT_NE(tokyo, nullptr);
    ASSERT_NE(other, nullptr);
    QStringList underTokyo, underOther;
    for (QAction* a : tokyo->actions())
        if (!a->isSeparator()) underTokyo << a->text();
    for (QAction* a : other->actions())
        if (!a->isSeparator()) underOther << a->text();
    EXPECT_EQ(underTokyo, (QStringList{"父島", "東京", "南鳥島"}));  // ちちじま, とうきょう, みなみとりしま
    EXPECT_EQ(underOther, QStringList{"グアム"});
    // Its item draws it from its own file.
    for (QAction* a : tokyo->actions())
        if (a->text() == "南鳥島") a->trigger();
    EXPECT_EQ(p.st.PortFile, "80南鳥島.TD2");
}


TEST(SavedChoices, FitToPageAndTheTableFolderAreKept) {
    ProgramFolder f;
    QTemporaryDir saveDir;
    ASSERT_TRUE(saveDir.isValid());
    PrinterSet printers;
    std::vector<QString> errors;
    std::vector<std::string> paths{"/nonexistent-folder/東京.csv", saveDir.path().toStdString() + "/東京.csv"};
    size_t asked = 0;
    {
        TideState st;
        ShellServices s;
        s.message = [](QWidget*, const QString&) {};
        s.error = [&](QWidget*, const QString& text) { errors.push_back(text); };
        s.print = [&printers](MainWindow& w) { RunPrintCommand(w, printers); };
        s.chooseTable = [&](MainWindow&, TableChoice& c) {
            if (asked >= paths.size()) return false;
            c.format = TableFormat::Csv;
            c.first = {2024, 6, 21};
            c.last = {2024, 6, 22};
            c.path = paths[asked++];
            return true;
        };
        auto w = StartMainWindow(st, f.Paths(), s);
        w->show();
        w->SetFields({"2024", "06", "21"});
        w->findChild<QAction*>("port_13東京.td2")->trigger();
        EXPECT_FALSE(w->PrintFitToPage());
        // 用紙に合わせる ticked in the dialog, then Cancel.
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            ASSERT_NE(d->FitBox(), nullptr);
            EXPECT_FALSE(d->FitBox()->isChecked());
            QTest::mouseClick(d->FitBox(), Qt::LeftButton, Qt::NoModifier, QPoint(5, d->FitBox()->height() / 2));
            d->reject();
        });
        w->Action("mnuPRINTER")->trigger();
        EXPECT_TRUE(w->PrintFitToPage());
        // A save that fails says why with the error icon, wholly in
        // Japanese, and asks for another place; the second is kept.
        w->Action("mnuSAVETABLE")->trigger();
        EXPECT_EQ(asked, 2u);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].startsWith("潮汐表を保存できませんでした。")) << errors[0].toStdString();
        EXPECT_EQ(errors[0].toStdString(),
                  "潮汐表を保存できませんでした。\n「" + paths[0] + "」を書き込めません（保存先のフォルダがありません）");
        EXPECT_TRUE(QFileInfo::exists(saveDir.path() + "/東京.csv"));
        EXPECT_EQ(w->TableFolder(), saveDir.path().toStdString());
        QString error;
        ASSERT_TRUE(w->SaveSettings(&error)) << error.toStdString();
    }
    // Both come back at the next start; the file chooser opens in the folder.
    Program again(f);
    EXPECT_TRUE(again.w().PrintFitToPage());
    EXPECT_EQ(again.w().TableFolder(), saveDir.path().toStdString());
    const std::string ini = [&] {
        std::ifstream in(f.Settings(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_NE(ini.find("PrintFit=1\r\nTableFolder="), std::string::npos) << ini;
    // The run's printers start from it, as the program starts them; the
    // dialog shows it, and unticked there it is kept unticked.
    PrinterSet printersAgain;
    printersAgain.SetFitToPage(again.w().PrintFitToPage());
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->FitBox()->isChecked());
        d->FitBox()->click();
        d->reject();
    });
    RunPrintCommand(again.w(), printersAgain);
    EXPECT_FALSE(again.w().PrintFitToPage());
    QString folder;
    again.w().SetFields({"2024", "06", "21"});
    again.w().findChild<QAction*>("port_13東京.td2")->trigger();
    WhenModal<TableDialog>([&folder](TableDialog* table) {
        WhenModal<QFileDialog>([&folder](QFileDialog* files) {
            folder = files->directory().absolutePath();
            files->reject();
        });
        table->accept();
    });
    again.w().Action("mnuSAVETABLE")->trigger();
    EXPECT_EQ(folder, saveDir.path());
}

TEST(FirstStart, TheShortcutPaneShowsATypicalEntryWhole) {
    ProgramFolder f;
    // Shortcuts of 東京 for one day, seven days and 42 days.
    WriteBytes(f.ShortcutFile(), "C2026121313\x93\x8C\x8B\x9E.TD21\r\nC2026121313\x93\x8C\x8B\x9E.TD23\r\n"
                                 "C2026120113\x93\x8C\x8B\x9E.TD22\r\n");
    Program p(f);
    p.w().SelectSideTab(2);
    QApplication::processEvents();
    auto* tree = p.w().findChild<QTreeWidget*>("picLIST");
    ASSERT_NE(tree, nullptr);
    // Under every grouping every entry, at its level, fits without being cut.
    for (const char* grouping : {"scalender", "sport", "sgraph"}) {
        p.w().ShortcutToolbar(grouping);
        QApplication::processEvents();
        ASSERT_EQ(tree->topLevelItemCount() > 0, true) << grouping;
        EXPECT_LE(static_cast<const QAbstractItemView*>(tree)->sizeHintForColumn(0), tree->viewport()->width()) << grouping;
    }
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        for (int k = 0; k < tree->topLevelItem(i)->childCount(); ++k) texts << tree->topLevelItem(i)->child(k)->text(0);
    EXPECT_TRUE(texts.contains("2026/12/13 : 東京")) << texts.join(",").toStdString();
    // A width the user left is kept as it was.
    QString error;
    ASSERT_TRUE(p.w().SaveSettings(&error));
    p.Close();
    std::string ini;
    {
        std::ifstream in(f.Settings(), std::ios::binary);
        ini.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t at = ini.find("Partition=");
    ASSERT_NE(at, std::string::npos);
    ini.replace(at, ini.find("\r\n", at) - at, "Partition=1965");
    std::ofstream(f.Settings(), std::ios::binary) << ini;
    Program again(f);
    EXPECT_EQ(again.w().findChild<QWidget*>("tspLEFTBAR")->width(), 131);
}

}  // namespace
}  // namespace test
}  // namespace varnokel
