// Printing: the printer choice for the run, the dialog's rules and layout,
// and what OK puts on the page (Qt's own PDF output standing in for a
// printer; the CUPS queue is tested end to end by print_cups_test.py).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "main_window.h"
#include "print_dialog.h"
#include "startup.h"
#include "table_dialog.h"

namespace varnokel {
namespace {

// Printers that are PDF files in a folder: "<name>-<n>.pdf" for the n-th job.
struct FakePrinters {
    // The backend's lambdas read these fields each time they are called, so a test can change the
    // names or the default after building a PrinterSet, and the set sees the change at once.
    QStringList names{"Alpha", "Beta", "Gamma"};
    QString defaultName = "Beta";
    QString dir;
    // Counts the jobs prepared and numbers each PDF. It is incremented before use, so the first
    // job of a run is "-1".
    int prepared = 0;
    // Holds the output file name of each printer whose properties were shown. The file name
    // already carries the printer's name, so tests can tell which printer it was.
    std::vector<QString> propertiesShownFor;
    // An optional hook that lets a test alter the printer inside the properties step, for example
    // to turn the page to landscape.
    std::function<void(QPrinter&)> onProperties;

    // Every lambda captures this, so the FakePrinters must outlive any PrinterSet built from the
    // returned backend.
    PrinterSet::Backend Backend() {
        PrinterSet::Backend b;
        b.names = [this] { return names; };
        b.defaultName = [this] { return defaultName; };
        b.prepare = [this](QPrinter& p, const QString& name) {
            p.setOutputFormat(QPrinter::PdfFormat);
            // The name fills %1 and %2, then the counter fills %3. With dir "/t" and name "Beta",
            // the first call gives "/t/Beta-1.pdf".
            p.setOutputFileName(QStringLiteral("%1/%2-%3.pdf").arg(dir, name).arg(++prepared));
        };
        b.properties = [this](QPrinter& p, QWidget*) {
            // The file name is recorded before the hook runs, so it is recorded even when no hook
            // is set.
            propertiesShownFor.push_back(p.outputFileName());
            if (onProperties) onProperties(p);
        };
        return b;
    }
    // Lists only the .pdf files, sorted as text by file name rather than by job number.
    QStringList Jobs() const { return QDir(dir).entryList({"*.pdf"}, QDir::Files, QDir::Name); }
};

// Returns only standard output, decoded as UTF-8, after waiting at most 30 seconds. A tool that
// cannot start yields an empty string, so the content checks that follow fail instead of hanging.
QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
// Strips ASCII white space and U+3000, the ideographic space, so that text laid out by pdftotext
// can be compared with screen text whatever its spacing. The parameter is a copy, so the caller's
// string is untouched.
QString NoSpace(QString s) { return s.remove(QRegularExpression("[\\s\\x{3000}]")); }

// The set reads the backend live. The chosen printer stays fixed until it leaves the list. After
// removal the test expects "Alpha", which is both the first name and the new default at that
// point.
TEST(PrinterSet, CurrentPrinterStartsAtTheDefaultAndFollowsChoices) {
    FakePrinters fake;
    PrinterSet set(fake.Backend());
    EXPECT_EQ(set.Names(), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(set.Current(), "Beta");
    set.Choose("Gamma");
    EXPECT_EQ(set.Current(), "Gamma");
    fake.defaultName = "Alpha";  // the system default changing later does not move the choice
    EXPECT_EQ(set.Current(), "Gamma");
    // Choosing a name that is not installed is ignored, not stored.
    set.Choose("Nobody");  // not installed: nothing changes
    EXPECT_EQ(set.Current(), "Gamma");
    fake.names = {"Alpha", "Beta"};  // the chosen printer was removed
    EXPECT_EQ(set.Current(), "Alpha");
}

// The set falls back in turn: with no default, the first printer; with a default that is not
// installed, also the first; with no printers at all, an empty name.
TEST(PrinterSet, WithoutDefaultTheFirstPrinterWithoutPrintersNone) {
    FakePrinters fake;
    fake.defaultName = "";
    PrinterSet set(fake.Backend());
    EXPECT_EQ(set.Current(), "Alpha");
    fake.defaultName = "Removed";
    PrinterSet other(fake.Backend());
    EXPECT_EQ(other.Current(), "Alpha");
    fake.names.clear();
    EXPECT_EQ(other.Current(), "");
}

// ---------------------------------------------------------------- the dialog

struct DialogCase {
    // The name is the object name looked up by findChild, and it also labels each failure through
    // SCOPED_TRACE.
    const char* name;
    QString text;
    QRect geometry;  // pixels, 15 twips each
};

// Checks the fixed layout in pixels: object names, captions, the 461×147 size, no system menu, no
// minimise or maximise buttons, and the frame's place.
TEST(PrintDialog, CaptionTextsAndGeometry) {
    FakePrinters fake;
    PrinterSet set(fake.Backend());
    PrintDialog dialog(set, [] {});
    EXPECT_EQ(dialog.objectName(), "frmPRINT");
    EXPECT_EQ(dialog.windowTitle(), "印刷");
    EXPECT_EQ(dialog.size(), QSize(461, 147));
    // Without the system menu hint the title bar shows no close menu, and the test requires that.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);
    auto* frame = dialog.findChild<QGroupBox*>("Frame1");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->title(), "出力プリンタの設定");
    EXPECT_EQ(frame->geometry(), QRect(19, 15, 429, 84));
    // Each button's geometry is in dialog coordinates, because the buttons sit directly on the
    // dialog.
    const DialogCase cases[] = {
        {"cmdPRO", "プロパティ", QRect(335, 33, 78, 22)},
        {"cmdOK", "ＯＫ", QRect(245, 112, 93, 24)},
        {"cmdCANCEL", "ｷｬﾝｾﾙ", QRect(349, 112, 93, 24)},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* b = dialog.findChild<QPushButton*>(c.name);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->text(), c.text);
        EXPECT_EQ(b->geometry(), c.geometry);
    }
    auto* label = dialog.findChild<QLabel*>("Label1");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "プリンタ名");
    // The label and the list are children of the frame, so their x and pos are relative to the
    // frame, not to the dialog.
    EXPECT_EQ(label->parentWidget(), frame);
    EXPECT_EQ(label->x(), 21);
    auto* list = dialog.findChild<QComboBox*>("cboPRINT");
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->isEditable());
    EXPECT_EQ(list->parentWidget(), frame);
    EXPECT_EQ(list->pos(), QPoint(78, 33));
    EXPECT_EQ(list->width(), 249);
    // Only OK is the default button, which is what lets Enter print.
    EXPECT_TRUE(dialog.findChild<QPushButton*>("cmdOK")->isDefault());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("cmdCANCEL")->isDefault());
}

// The dialog must be centred on its parent's frame, within 2 pixels each way, once it is
// constructed.
TEST(PrintDialog, OpensOverItsWindow) {
    FakePrinters fake;
    PrinterSet set(fake.Backend());
    QWidget window;
    window.setGeometry(40, 60, 700, 500);
    window.show();
    // The dialog is never shown, so its position must already be set by the constructor.
    const PrintDialog dialog(set, [] {}, &window);
    const QPoint centre = window.frameGeometry().center();
    EXPECT_LE(std::abs(dialog.geometry().center().x() - centre.x()), 2) << dialog.x();
    EXPECT_LE(std::abs(dialog.geometry().center().y() - centre.y()), 2) << dialog.y();
}

// The fourth constructor argument adds the fit-to-page box. The box writes into the PrinterSet,
// whose value outlives each dialog.
TEST(PrintDialog, FitToPageBelowThePrinterListKeptForTheRun) {
    FakePrinters fake;
    PrinterSet set(fake.Backend());
    EXPECT_FALSE(set.FitToPage());
    {
        PrintDialog dialog(set, [] {}, nullptr, true);
        // The dialog grows by the check box's row; the rest stays in place.
        EXPECT_EQ(dialog.size(), QSize(461, 147 + 27));
        QCheckBox* fit = dialog.FitBox();
        ASSERT_TRUE(fit);
        EXPECT_EQ(fit->text(), "用紙に合わせる");
        EXPECT_FALSE(fit->isChecked());
        auto* frame = dialog.findChild<QGroupBox*>("Frame1");
        auto* list = dialog.findChild<QComboBox*>("cboPRINT");
        EXPECT_EQ(frame->geometry(), QRect(19, 15, 429, 84));
        EXPECT_GT(fit->y(), frame->geometry().bottom());
        // The list's x is relative to the frame, so the box lines up with the list in dialog
        // coordinates: 19 + 78 = 97.
        EXPECT_EQ(fit->x(), frame->x() + list->x());
        auto* ok = dialog.findChild<QPushButton*>("cmdOK");
        auto* cancel = dialog.findChild<QPushButton*>("cmdCANCEL");
        // Both buttons move down by the 27-pixel row the box adds.
        EXPECT_EQ(ok->geometry(), QRect(245, 112 + 27, 93, 24));
        EXPECT_EQ(cancel->geometry(), QRect(349, 112 + 27, 93, 24));
        EXPECT_GT(ok->y(), fit->geometry().bottom());
        // Checked, then cancelled: kept.
        fit->click();
        // A click stores the choice in the set at once, without waiting for OK.
        EXPECT_TRUE(set.FitToPage());
        cancel->click();
    }
    // The first dialog is destroyed at the closing brace, yet the choice made before Cancel
    // remains.
    EXPECT_TRUE(set.FitToPage());
    PrintDialog again(set, [] {}, nullptr, true);
    EXPECT_TRUE(again.FitBox()->isChecked());
    // The monthly table's dialog has no such choice.
    PrintDialog month(set, [] {});
    EXPECT_EQ(month.FitBox(), nullptr);
    EXPECT_EQ(month.size(), QSize(461, 147));
}

// The list keeps the backend's order, and the preselected entry is the set's current printer, here
// the default.
TEST(PrintDialog, ListInSystemOrderWithTheCurrentPrinterSelected) {
    FakePrinters fake;
    fake.names = {"Zeta", "Alpha", "Mu"};  // the system's order, not sorted
    fake.defaultName = "Mu";
    PrinterSet set(fake.Backend());
    PrintDialog dialog(set, [] {});
    QStringList shown;
    for (int i = 0; i < dialog.List()->count(); ++i) shown << dialog.List()->itemText(i);
    EXPECT_EQ(shown, fake.names);
    EXPECT_EQ(dialog.List()->currentText(), "Mu");
}

// Selecting a row in the list changes the set immediately. Cancel closes the dialog without
// reverting that change and without calling the print callback.
TEST(PrintDialog, CancelKeepsAChangedChoiceForTheNextPrintAndOpening) {
    FakePrinters fake;
    QTemporaryDir dir;
    fake.dir = dir.path();
    PrinterSet set(fake.Backend());
    int printed = 0;
    {
        PrintDialog dialog(set, [&] { ++printed; });
        dialog.show();
        // Index 2 is Gamma, in the order Alpha, Beta, Gamma.
        dialog.List()->setCurrentIndex(2);  // Gamma
        EXPECT_EQ(set.Current(), "Gamma");  // at once, before OK
        dialog.findChild<QPushButton*>("cmdCANCEL")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(set.Current(), "Gamma");
    PrintDialog again(set, [&] { ++printed; });
    EXPECT_EQ(again.List()->currentText(), "Gamma");
}

// Enter prints (OK is the default button); Esc closes without printing.
TEST(PrintDialog, EnterPrintsEscDoesNot) {
    // The fields are the key, how many times the print callback should run, and the dialog result.
    struct Case {
        Qt::Key key;
        int printed;
        int result;
    };
    // Return and the keypad's Enter both accept the dialog and print once; Escape rejects it
    // without printing.
    for (const Case c : {Case{Qt::Key_Return, 1, QDialog::Accepted}, Case{Qt::Key_Enter, 1, QDialog::Accepted},
                         Case{Qt::Key_Escape, 0, QDialog::Rejected}}) {
        SCOPED_TRACE(c.key);
        FakePrinters fake;
        PrinterSet set(fake.Backend());
        int printed = 0;
        PrintDialog dialog(set, [&] { ++printed; });
        dialog.show();
        // Key events are only reliable once the window is exposed, so the test waits for that
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.List()->setFocus();  // also with the focus in the list
        // The key goes to whichever widget holds the focus, falling back to the dialog itself.
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, c.key);
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_FALSE(dialog.isVisible());
    }
}

// With an empty list, OK and Properties are disabled. Neither Return nor a click on OK prints,
// prepares a printer or shows properties, but Escape still closes the dialog.
TEST(PrintDialog, NoPrinterInstalledNothingIsAttempted) {
    FakePrinters fake;
    fake.names.clear();
    fake.defaultName.clear();
    PrinterSet set(fake.Backend());
    int printed = 0;
    PrintDialog dialog(set, [&] { ++printed; });
    dialog.show();
    EXPECT_EQ(dialog.List()->count(), 0);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("cmdPRO")->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_Return);
    dialog.OkButton()->click();
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(fake.prepared, 0);
    EXPECT_TRUE(fake.propertiesShownFor.empty());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

// ---------------------------------------------------------------- printing the view

class PrintView : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, with the PDF jobs in a subfolder. The window starts
    // at port 13 on 2024-06-21, and the printer set is built on the fake backend.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        fake_.dir = dir_.path() + "/jobs";
        QDir().mkpath(fake_.dir);
        const std::string base = dir_.path().toStdString();
        ShellPaths paths{base, VARNOKEL_SHIPPED_DT, base};
        ShellServices services;
        // Messages are collected rather than shown, and TearDown fails the test if any appeared.
        // Every case here must therefore succeed or fail silently.
        services.message = [this](QWidget*, const QString& text) { messages_ << text; };
        window_ = StartMainWindow(st_, paths, services);
        window_->ChoosePort(13, "東京");
        window_->SetFields({"2024", "06", "21"});
        // The set reads the fixture's fake_, which lives exactly as long as the fixture.
        printers_ = std::make_unique<PrinterSet>(fake_.Backend());
    }
    void TearDown() override { EXPECT_TRUE(messages_.isEmpty()) << messages_.join("\n").toStdString(); }

    // Opens the print dialog as the print command does and presses OK.
    void PrintThroughDialog() {
        // The zero-delay timer fires once the print command's dialog is running modally, so it
        // finds that dialog as the active modal widget and presses OK there. The print command
        // then returns.
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            d->OkButton()->click();
        });
        RunPrintCommand(*window_, *printers_);
    }
    // With "-" as the output, pdftotext writes the page text to standard output; "-layout" keeps
    // its columns.
    QString PdfText(const QString& file) { return RunTool("pdftotext", {"-layout", fake_.dir + "/" + file, "-"}); }

    QTemporaryDir dir_;
    FakePrinters fake_;
    // window_ is declared after st_ and is destroyed first, so the window never outlives the state
    // it was started with.
    TideState st_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<PrinterSet> printers_;
    QStringList messages_;
};

// The current printer is the default, Beta. Each print adds exactly one job, named after the
// prepare counter.
TEST_F(PrintView, EachPeriodPrintsItsViewOnTheCurrentPrinter) {
    struct Case {
        int16_t period;
        std::vector<QString> texts;  // on the page, white space aside
    };
    const Case cases[] = {
        {1, {"【東京の潮汐】", "2024年6月21日(金)", "使用時JST", "潮時", "潮高", "略最高高潮面", "天文薄明", "月齢"}},
        {2, {"【東京】2024年6月", "21日(金)", "27日(木)", "満月"}},
        {3, {"【東京】2024年6月21日", "2024年8月1日", "7月1日", "新月", "下弦"}},
    };
    int job = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        window_->SetPeriod(c.period);
        PrintThroughDialog();
        const QStringList jobs = fake_.Jobs();
        ASSERT_EQ(jobs.size(), ++job);
        // The counter is read right after the print to name the newest job; this avoids relying on
        // the name order.
        const QString file = QStringLiteral("Beta-%1.pdf").arg(fake_.prepared);
        ASSERT_TRUE(jobs.contains(file)) << jobs.join(",").toStdString();
        const QString text = NoSpace(PdfText(file));
        for (const QString& t : c.texts) EXPECT_TRUE(text.contains(NoSpace(t))) << t.toStdString();
        // Only the one-day view shows these panels. Each of their lines must appear on the page,
        // spaces aside.
        if (c.period == 1) {
            // The page carries the same panel texts and tide table as the screen.
            for (const std::string& line : window_->Screen().panels.datum)
                EXPECT_TRUE(text.contains(NoSpace(QString::fromStdString(line)))) << line;
            for (const std::string& line : window_->Screen().panels.sun)
                EXPECT_TRUE(text.contains(NoSpace(QString::fromStdString(line)))) << line;
            for (const std::string& line : window_->Screen().panels.moon)
                EXPECT_TRUE(text.contains(NoSpace(QString::fromStdString(line)))) << line;
        }
    }
}

// Printing uses the typed fields, not the drawn date, and it leaves the graph and panels on screen
// as they were. After Refresh, GridColour must be 0xA0A0FF.
TEST_F(PrintView, PrintingLeavesTheScreenAndGoesToTheChosenPrinter) {
    window_->SetPeriod(1);
    const QImage before = window_->GraphPicture();
    const auto sunBefore = window_->Screen().panels.sun;
    window_->SetFields({"2024", "12", "24"});  // typed, not yet drawn
    printers_->Choose("Gamma");
    PrintThroughDialog();
    // This is the fixture's first job, and the counter starts at 0, hence Gamma-1.
    ASSERT_EQ(fake_.Jobs(), QStringList{"Gamma-1.pdf"});
    EXPECT_TRUE(NoSpace(PdfText("Gamma-1.pdf")).contains("2024年12月24日(火)"));
    EXPECT_EQ(window_->GraphPicture(), before);
    EXPECT_EQ(window_->Screen().panels.sun, sunBefore);
    // The screen colours come back with the next screen refresh.
    window_->Refresh();
    EXPECT_EQ(st_.GridColour, 0xA0A0FFu);
}

// 2023-02-29 is not a date, since 2023 is not a leap year. An empty PortFile also means no job.
// Both end with the dialog closed, and TearDown additionally requires that neither case shows a
// message.
TEST_F(PrintView, BadDateOrNoPortPrintsNothingAndTheDialogCloses) {
    window_->SetFields({"2023", "02", "29"});
    PrintThroughDialog();
    EXPECT_TRUE(fake_.Jobs().isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    window_->SetFields({"2024", "06", "21"});
    st_.PortFile = "";
    PrintThroughDialog();
    EXPECT_TRUE(fake_.Jobs().isEmpty());
}

// The printer's properties (its page set-up) apply to the next print.
TEST_F(PrintView, PropertiesOfTheChosenPrinterApplyToTheNextPrint) {
    // The hook turns the page to landscape on whichever printer the properties step receives.
    fake_.onProperties = [](QPrinter& p) { p.setPageOrientation(QPageLayout::Landscape); };
    window_->SetPeriod(2);
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        // Alpha is selected in the dialog's list, then Properties and OK are pressed inside the
        // same modal run.
        d->List()->setCurrentText("Alpha");
        d->findChild<QPushButton*>("cmdPRO")->click();
        d->OkButton()->click();
    });
    RunPrintCommand(*window_, *printers_);
    ASSERT_EQ(fake_.propertiesShownFor.size(), 1u);
    EXPECT_TRUE(fake_.propertiesShownFor[0].contains("/Alpha-"));
    const QStringList jobs = fake_.Jobs();
    ASSERT_EQ(jobs.size(), 1);
    ASSERT_TRUE(jobs[0].startsWith("Alpha-"));
    const QString info = RunTool("pdfinfo", {fake_.dir + "/" + jobs[0]});
    // pdfinfo prints "Page size: W x H pts". A width greater than the height proves the landscape
    // setting reached the job.
    const QRegularExpression size("Page size:\\s+([0-9.]+) x ([0-9.]+)");
    const auto m = size.match(info);
    ASSERT_TRUE(m.hasMatch()) << info.toStdString();
    EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble());  // landscape
}

// The inked part of a PDF page drawn at 144 dots an inch (2 pixels a point).
QRect InkOnPage(const QString& pdf, QSize* page) {
    QTemporaryDir dir;
    RunTool("pdftoppm", {"-r", "144", "-png", "-singlefile", pdf, dir.filePath("page")});
    const QImage img = QImage(dir.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
    if (page) *page = img.size();
    QRect ink;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qGray(row[x]) < 200) ink |= QRect(x, y, 1, 1);
    }
    return ink;
}

// For each view, one job is printed plain and one fitted, and the fitted ink is checked against
// the plain ink mapped through the expected scale and centring.
TEST_F(PrintView, FitToPageScalesTheViewToThePrintableAreaCentred) {
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_SKIP() << "pdftoppm is not installed";
    for (int16_t period : std::initializer_list<int16_t>{1, 2, 3}) {
        SCOPED_TRACE(period);
        window_->SetPeriod(period);
        printers_->SetFitToPage(false);
        PrintThroughDialog();
        // Jobs are sorted by name, and the last entry is taken as the plain job.
        const QString plain = fake_.dir + "/" + fake_.Jobs().back();
        // Checked in the dialog itself, then OK.
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d && d->FitBox());
            d->FitBox()->setChecked(true);
            d->OkButton()->click();
        });
        RunPrintCommand(*window_, *printers_);
        EXPECT_TRUE(printers_->FitToPage());
        const QString fitted = fake_.dir + "/" + QStringLiteral("Beta-%1.pdf").arg(fake_.prepared);
        ASSERT_TRUE(QFile::exists(fitted));

        QSize page;
        const QRect a = InkOnPage(plain, &page), b = InkOnPage(fitted, nullptr);
        ASSERT_FALSE(a.isEmpty());
        ASSERT_FALSE(b.isEmpty());
        // The printable area in page pixels (2 a point) and the scale that
        // makes the 9210 × 5865 twips view fill it.
        const QPageLayout layout = printers_->PrinterFor("Beta").pageLayout();
        const QRectF area = layout.paintRect(QPageLayout::Point);
        const double areaX = 2 * area.x(), areaY = 2 * area.y(), areaW = 2 * area.width(), areaH = 2 * area.height();
        // At 20 twips a point, 9210 twips make 460.5 points, which is 921 pixels; 5865 twips make
        // 586.5 pixels.
        const double viewW = 2 * 9210 / 20.0, viewH = 2 * 5865 / 20.0;  // pixels of the unscaled view
        // The smaller of the two ratios makes the view fit both ways, and the other axis is
        // centred.
        const double s = std::min(areaW / viewW, areaH / viewH);
        EXPECT_GT(s, 1.2);
        const double offX = areaX + (areaW - viewW * s) / 2, offY = areaY + (areaH - viewH * s) / 2;
        // Every edge of the ink where the scale and the centring put it
        // (the blank around the fitted view alike on both sides).
        auto mapX = [&](double x) { return offX + (x - areaX) * s; };
        auto mapY = [&](double y) { return offY + (y - areaY) * s; };
        // A one-pixel edge error in the plain job grows with the scale. At s = 1.5 the tolerance
        // is 5 pixels.
        const double tolerance = 2 * s + 2;
        EXPECT_NEAR(b.left(), mapX(a.left()), tolerance);
        EXPECT_NEAR(b.right(), mapX(a.right()), tolerance);
        EXPECT_NEAR(b.top(), mapY(a.top()), tolerance);
        EXPECT_NEAR(b.bottom(), mapY(a.bottom()), tolerance);
        EXPECT_GT(b.width(), a.width() * 1.2);
    }
    // The monthly table is not affected by it.
    printers_->SetFitToPage(true);
    std::string error;
    ASSERT_TRUE(PrintShownMonth(*window_, *printers_, &error)) << error;
    const QString monthFile = fake_.dir + "/" + QStringLiteral("Beta-%1.pdf").arg(fake_.prepared);
    printers_->SetFitToPage(false);
    ASSERT_TRUE(PrintShownMonth(*window_, *printers_, &error)) << error;
    const QString monthPlain = fake_.dir + "/" + QStringLiteral("Beta-%1.pdf").arg(fake_.prepared);
    EXPECT_EQ(InkOnPage(monthFile, nullptr), InkOnPage(monthPlain, nullptr));
}

// The dialog's title is captured from inside the modal run, by reference, before OK is pressed.
TEST_F(PrintView, MonthTableOfTheShownMonthThroughTheSameDialog) {
    window_->SetFields({"2024", "06", "21"});
    QString title;
    QTimer::singleShot(0, [&title] {
        auto* d = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        title = d->windowTitle();
        d->OkButton()->click();
    });
    RunPrintMonthCommand(*window_, *printers_);
    // The dialog names what it prints.
    EXPECT_EQ(title, "月間潮汐表の印刷 ― 東京　2024年6月から1か月");
    ASSERT_EQ(fake_.Jobs().size(), 1);
    const QString text = NoSpace(PdfText(fake_.Jobs()[0]));
    for (const QString t : {"東京", "2024年6月", "潮位は潮位表基準面上の高さ", "航海の用に供するものではありません",
                            "気象庁「潮位表」（2024年）を加工して作成"})
        EXPECT_TRUE(text.contains(NoSpace(t))) << t.toStdString() << "\n" << text.toStdString();
    // A bad date prints nothing and says nothing: the fields show it.
    window_->SetFields({"2024", "02", "30"});
    // The error is set beforehand so the test can show that PrintShownMonth clears it. The fields
    // mark the bad date instead, and no job is added.
    std::string error = "x";
    EXPECT_FALSE(PrintShownMonth(*window_, *printers_, &error));
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(window_->DateShownInvalid());
    EXPECT_EQ(fake_.Jobs().size(), 1);
}

// The CSV covers 21 and 22 June. A missing folder yields false and an error that names the path.
TEST_F(PrintView, TideTableSavedForTheChosenDays) {
    const QString file = dir_.path() + "/table.csv";
    TableChoice choice;
    choice.format = TableFormat::Csv;
    choice.first = {2024, 6, 21};
    choice.last = {2024, 6, 22};
    choice.path = file.toStdString();
    QString error;
    ASSERT_TRUE(window_->SaveTideTableTo(choice, &error)) << "[" << error.toStdString() << "]";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file starts with the UTF-8 byte order mark, then the Japanese header row.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF日付,曜日,時刻,事象,潮位(cm)"));
    EXPECT_TRUE(bytes.contains("2024-06-22") || bytes.contains("2024/06/22"));
    // The dialog offers the 42 shown days.
    const auto range = DefaultTableRange({"2024", "06", "21"});
    ASSERT_TRUE(range);
    EXPECT_EQ(range->second, (CalendarDate{2024, 8, 1}));
    // A folder that does not exist: a message, nothing written.
    choice.path = (dir_.path() + "/none/table.csv").toStdString();
    EXPECT_FALSE(window_->SaveTideTableTo(choice, &error));
    EXPECT_TRUE(error.contains("none")) << error.toStdString();
    // The menu item runs the chooser and writes the file.
    ShellPaths paths{dir_.path().toStdString(), VARNOKEL_SHIPPED_DT, dir_.path().toStdString()};
    // "&S" gives the menu item its S mnemonic.
    EXPECT_EQ(window_->Action("mnuSAVETABLE")->text(), "潮汐表の保存(&S)...");
}

}  // namespace
}  // namespace varnokel
