/*
 * PrinterSet puts printer listing, the default printer, per-print preparation and the properties
 * dialog behind four replaceable callbacks, and SystemBackend binds them to QPrinterInfo and
 * QPageSetupDialog. It keeps the current printer's name, whether it was chosen, the fit-to-page
 * flag, and one QPrinter per name made on first use. PrintDialog places fixed-size widgets
 * measured in twips and writes each choice into the PrinterSet at once; OK then runs a print
 * callback. PrintCurrentView and PrintShownMonth both take the current printer and prepare its
 * object. The first draws a refreshed view on a PageSurface and the second prints the month
 * tables, while the Run commands wrap each in the dialog.
 */
#include "platform.h"
#include "print_dialog.h"

#include <algorithm>

#include "messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "main_window.h"
#include "month_pages.h"
#include "portfile.h"
#include "qt_surfaces.h"
#include "refresh_core.h"
#include "tide_tables.h"

namespace varnokel {

namespace {
// Rounds to the nearest pixel with lround, so 7.5 pixels becomes 8 and 7.49 becomes 7.
int Px(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel)); }
}  // namespace

// ---------------------------------------------------------------- printers

PrinterSet::Backend PrinterSet::SystemBackend() {
    Backend b;
    b.names = [] { return QPrinterInfo::availablePrinterNames(); };
    b.defaultName = [] { return QPrinterInfo::defaultPrinterName(); };
    b.prepare = [](QPrinter& printer, const QString& name) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        // The name is set only when it differs, so an object already on that queue is left as it
        // is.
        if (printer.printerName() != name) printer.setPrinterName(name);
    };
    b.properties = [](QPrinter& printer, QWidget* parent) {
        QPageSetupDialog dialog(&printer, parent);
        // exec's result is not read; whatever the set-up dialog applies to the printer object
        // stays there for later prints.
        dialog.exec();
    };
    return b;
}

PrinterSet::PrinterSet(Backend backend) : backend_(std::move(backend)) {}
PrinterSet::~PrinterSet() = default;

QStringList PrinterSet::Names() const { return backend_.names ? backend_.names() : QStringList{}; }

QString PrinterSet::Current() {
    const QStringList names = Names();
    // A chosen printer holds only while it is still listed; if it is gone, the choice is dropped
    // and the default is worked out again.
    if (chosen_ && names.contains(current_)) return current_;
    chosen_ = false;
    const QString def = backend_.defaultName ? backend_.defaultName() : QString();
    // The default is used only when it is listed, otherwise the first name; with no printers
    // current_ becomes empty.
    if (!def.isEmpty() && names.contains(def))
        current_ = def;
    else
        current_ = names.isEmpty() ? QString() : names.front();
    return current_;
}

void PrinterSet::Choose(const QString& entry) {
    // An exact match is required; with no match, both current_ and chosen_ stay as they were.
    for (const QString& name : Names()) {
        if (name == entry) {
            current_ = name;
            chosen_ = true;
            return;
        }
    }
}

QPrinter& PrinterSet::PrinterFor(const QString& name) {
    // operator[] inserts an empty pointer for an unseen name, so each name's object is made once
    // and then reused.
    auto& p = printers_[name];
    if (!p) {
        p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setDocName("Varnokel");
    }
    return *p;
}

void PrinterSet::Prepare(QPrinter& printer, const QString& name) {
    if (backend_.prepare) backend_.prepare(printer, name);
}

void PrinterSet::ShowProperties(const QString& name, QWidget* parent) {
    if (name.isEmpty() || !Names().contains(name)) return;  // no such printer: nothing shown
    QPrinter& printer = PrinterFor(name);
    Prepare(printer, name);
    if (backend_.properties) backend_.properties(printer, parent);
}

// ---------------------------------------------------------------- the dialog

// Room the check box "用紙に合わせる" takes below the printer frame.
constexpr int FitRowTwips = 405;

PrintDialog::PrintDialog(PrinterSet& printers, std::function<void()> print, QWidget* parent, bool offerFit)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      printers_(printers),
      print_(std::move(print)) {
    setObjectName("frmPRINT");
    setWindowTitle("印刷");
    setFont(ScreenFont(PGothicFace, 9, false));
    // grow adds the check box row to the height and moves OK and Cancel down by the same amount.
    const int grow = offerFit ? FitRowTwips : 0;
    setFixedSize(Px(6915), Px(2205 + grow));

    auto* frame = new QGroupBox("出力プリンタの設定", this);
    frame->setObjectName("Frame1");
    frame->setGeometry(Px(285), Px(225), Px(6435), Px(1260));

    auto* label = new QLabel("プリンタ名", frame);
    label->setObjectName("Label1");
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->adjustSize();
    label->move(Px(315), Px(555) - 2);

    list_ = new QComboBox(frame);  // a drop-down list: no typing
    list_->setObjectName("cboPRINT");
    list_->setEditable(false);
    list_->setGeometry(Px(1170), Px(495), Px(3735), Px(300) + 2);

    properties_ = new QPushButton("プロパティ", frame);
    properties_->setObjectName("cmdPRO");
    properties_->setGeometry(Px(5025), Px(495), Px(1170), Px(330));
    properties_->setAutoDefault(false);

    if (offerFit) {
        // Below the printer list, in line with it.
        fit_ = new QCheckBox("用紙に合わせる", this);
        fit_->setObjectName("chkFIT");
        // The x of 285+1170 lines the box up with the list inside the frame; the y is the frame's
        // bottom plus a 105-twip gap.
        fit_->setGeometry(Px(285 + 1170), Px(225 + 1260 + 105), Px(3735), Px(300));
        fit_->setChecked(printers_.FitToPage());
        connect(fit_, &QCheckBox::toggled, this, [this](bool on) { printers_.SetFitToPage(on); });
    }

    ok_ = new QPushButton("ＯＫ", this);
    ok_->setObjectName("cmdOK");
    ok_->setGeometry(Px(3675), Px(1680 + grow), Px(1395), Px(360));
    ok_->setDefault(true);

    auto* cancel = new QPushButton("ｷｬﾝｾﾙ", this);
    cancel->setObjectName("cmdCANCEL");
    cancel->setGeometry(Px(5235), Px(1680 + grow), Px(1395), Px(360));
    cancel->setAutoDefault(false);

    // Opening: every installed printer in system order, the current one selected.
    const QStringList names = printers_.Names();
    list_->addItems(names);
    const QString current = printers_.Current();
    // Current returns a listed name or an empty one, so the index is a real row or -1 for no
    // selection.
    list_->setCurrentIndex(current.isEmpty() ? -1 : static_cast<int>(names.indexOf(current)));
    // A choice takes effect at once, before OK.
    connect(list_, &QComboBox::currentTextChanged, this, [this](const QString& text) { printers_.Choose(text); });
    connect(properties_, &QPushButton::clicked, this,
            [this] { printers_.ShowProperties(printers_.Current(), this); });
    connect(ok_, &QPushButton::clicked, this, &PrintDialog::Ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    const bool any = !names.isEmpty();
    ok_->setEnabled(any);
    properties_->setEnabled(any);
    if (any)
        ok_->setFocus();
    else
        cancel->setFocus();

    // Over the window it belongs to (centred on it, kept on its screen);
    // without one, centred on the screen.
    QWidget* owner = parent ? parent->window() : nullptr;
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QRect over = owner ? owner->frameGeometry() : screen->geometry();
        // The dialog is centred first and then clamped into the available area; std::max keeps the
        // upper bound at or above the lower bound when the dialog is wider than the area. With an
        // area from 0 to 1919 and width 500, x may be 0 to 1420, so a centred x of 1600 becomes
        // 1420.
        const int x = over.x() + (over.width() - width()) / 2, y = over.y() + (over.height() - height()) / 2;
        move(std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - width())),
             std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - height())));
    }
}

void PrintDialog::Ok() {
    if (printers_.Names().isEmpty()) return;  // nothing to print on: nothing attempted
    if (print_) print_();
    accept();
}

// ---------------------------------------------------------------- printing

bool PrintCurrentView(MainWindow& window, PrinterSet& printers) {
    // With no printer, nothing is prepared or drawn and the result is false.
    const QString name = printers.Current();
    if (name.isEmpty()) return false;
    QPrinter& printer = printers.PrinterFor(name);
    printers.Prepare(printer, name);
    // The page opens with the first drawing, so a refresh that stops at a
    // bad date or a missing port starts no print job.
    PageSurface page(&printer);
    // Scales the graph's size in twips to the page's printable area.
    if (printers.FitToPage()) page.FitTo(GraphWidthTwips, GraphHeightTwips);
    // Pictures of the screen's own size; they are not shown: the screen
    // keeps the view it shows.
    ScreenViews scratch;
    // Starts from the scratch pictures' targets and replaces only the printer, the message and the
    // busy cursor.
    ViewTargets targets = scratch.Targets();
    targets.printer = &page;
    targets.showMessage = [&window](const std::string& text) {
        QMessageBox::information(&window, "Varnokel", QString::fromStdString(text));
    };
    targets.setBusy = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    // Printing counts only when the refresh drew and the page surface says its job ended.
    const RefreshResult r = TideRefresh(window.State(), 1, window.Fields(), targets);
    return r == RefreshResult::Drawn && page.Ended();
}

void RunPrintCommand(MainWindow& window, PrinterSet& printers) {
    // The callback captures window and printers by reference, which is fine because exec blocks
    // until the dialog closes; its result is not shown to the user.
    PrintDialog dialog(printers, [&] { PrintCurrentView(window, printers); }, &window, true);
    dialog.exec();
    // 用紙に合わせる as the dialog left it, for the settings.
    window.SetPrintFitToPage(printers.FitToPage());
}

bool PrintShownMonth(MainWindow& window, PrinterSet& printers, std::string* error) {
    const QString name = printers.Current();
    if (name.isEmpty()) {
        if (error) *error = "プリンタがありません。";
        return false;
    }
    // Like every command that needs the date: nothing, and no message,
    // while the fields hold none (the fields show it).
    const auto date = window.CommandDate();
    if (!date) {
        if (error) error->clear();
        return false;
    }
    // Year and month are taken from the fields before the station is loaded.
    const int16_t y = date->year, m = date->month;
    TideState station;
    std::string why;
    if (!window.LoadedStation(station, why)) {
        if (error) *error = why;
        return false;
    }
    QPrinter& printer = printers.PrinterFor(name);
    printers.Prepare(printer, name);
    // The name is set on the kept object, so it stays on that printer object after this print.
    printer.setDocName("Varnokel 月間潮汐表");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The source text uses the resolved file's name when PortPath finds one, and otherwise the
    // stored PortFile string.
    const auto file = PortPath(station.DataDir, station.PortFile);
    const std::string source = PortSourceText(station.DataDir, file ? Utf8FromPath(file->filename()) : station.PortFile);
    const bool ok = PrintMonthTables(station, &printer, y, m, 1, error, source);
    // Restored whether or not PrintMonthTables succeeded, since both paths reach this line.
    QApplication::restoreOverrideCursor();
    return ok;
}

void RunPrintMonthCommand(MainWindow& window, PrinterSet& printers) {
    PrintDialog dialog(printers, [&] {
        std::string error;
        // An empty error, as a missing date gives, shows no message.
        if (!PrintShownMonth(window, printers, &error) && !error.empty())
            QMessageBox::information(&window, "Varnokel",
                                     "月間潮汐表を印刷できませんでした。\n理由：" + QString::fromStdString(error));
    }, &window);
    // The title names what OK prints: the port, the first month, how many.
    const auto date = window.CommandDate();
    const std::string& portFile = window.State().PortFile;
    // Only a port file name longer than six characters goes to PortNameOf; a shorter one gives an
    // empty port name in the title.
    const std::string port = portFile.size() > 6 ? PortNameOf(portFile) : std::string();
    dialog.setWindowTitle(QString::fromStdString(
        date ? MonthPrintTitle(port, date->year, date->month, 1) : MonthPrintTitle("", 0, 0, 0)));
    dialog.exec();
}

}  // namespace varnokel
