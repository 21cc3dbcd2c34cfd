// Printing: the installed printers with the program's current printer for
// the run, the dialog that chooses it (frmPRINT), and printing the current
// view on it.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

class QCheckBox;
class QComboBox;
class QPrinter;
class QPushButton;

namespace varnokel {

class MainWindow;

// The installed printers and the one the program prints on. The current
// printer starts as the system default at first use and then changes only
// by a choice in the dialog; it is never stored in the settings. Each
// printer keeps one printer object for the run, so a page set-up made in
// its properties applies to the next print.
class PrinterSet {
public:
    struct Backend {
        std::function<QStringList()> names;    // installed printers in system order
        std::function<QString()> defaultName;  // the system default ("" for none)
        // Readies a printer's object before each print (the system's: its queue).
        std::function<void(QPrinter&, const QString& name)> prepare;
        // The printer's own options (the system's: a page set-up dialog).
        std::function<void(QPrinter&, QWidget* parent)> properties;
    };
    // The printers the system lists (CUPS on Linux).
    static Backend SystemBackend();

    explicit PrinterSet(Backend backend = SystemBackend());
    ~PrinterSet();

    QStringList Names() const;
    // The current printer: the system default (or, without one, the first
    // installed printer) until a choice is made; a printer no longer
    // installed gives way to the default again. Empty when none is installed.
    QString Current();
    // The first installed printer named `entry` becomes the current printer;
    // a name that is not installed changes nothing.
    void Choose(const QString& entry);
    // The object of a printer, made at first use and kept for the run.
    QPrinter& PrinterFor(const QString& name);
    void ShowProperties(const QString& name, QWidget* parent);
    void Prepare(QPrinter& printer, const QString& name);
    // "用紙に合わせる": the view scaled to the printable area. Kept for the
    // run like the printer; the program starts it as the settings keep it
    // and the window keeps what the print dialog left for the settings.
    bool FitToPage() const { return fitToPage_; }
    void SetFitToPage(bool fit) { fitToPage_ = fit; }

private:
    Backend backend_;
    QString current_;
    bool chosen_ = false;
    bool fitToPage_ = false;
    std::map<QString, std::unique_ptr<QPrinter>> printers_;
};

// frmPRINT: "出力プリンタの設定" with the printer list, "プロパティ", "ＯＫ"
// (default, Enter) and "ｷｬﾝｾﾙ" (Esc). Choosing an entry makes it the current
// printer at once (Cancel keeps it). OK runs `print` on the current printer
// and closes; with no printer installed OK and プロパティ are disabled.
// With offerFit (printing the view), the check box "用紙に合わせる" below
// the printer list sets the printers' fit to the page at once (Cancel keeps
// it); the dialog grows by its height.
class PrintDialog : public QDialog {
    Q_OBJECT
public:
    PrintDialog(PrinterSet& printers, std::function<void()> print, QWidget* parent = nullptr,
                bool offerFit = false);
    QComboBox* List() const { return list_; }
    QPushButton* OkButton() const { return ok_; }
    QCheckBox* FitBox() const { return fit_; }

private:
    void Ok();
    PrinterSet& printers_;
    std::function<void()> print_;
    QComboBox* list_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* properties_ = nullptr;
    QCheckBox* fit_ = nullptr;
};

// Prints the view the window's date fields, port and period name on the
// current printer (TideRefresh with the printer flag) and ends the job;
// scaled to the printable area, centred, when the printers fit to the page.
// The screen picture and panels stay as they are. False when nothing was
// printed (no printer, a bad date, no port, a printer that refuses the job).
bool PrintCurrentView(MainWindow& window, PrinterSet& printers);

// The print command: the dialog, modal, made anew at each opening.
void RunPrintCommand(MainWindow& window, PrinterSet& printers);

// The monthly tide table of the shown date's month for the current port on
// the current printer. False when nothing was printed (no printer, a bad
// date, no port, a printer that refuses the job), with the reason (none for
// a bad date: the fields show it).
bool PrintShownMonth(MainWindow& window, PrinterSet& printers, std::string* error = nullptr);
// "月間潮汐表の印刷": the same dialog, printing the month.
void RunPrintMonthCommand(MainWindow& window, PrinterSet& printers);

}  // namespace varnokel
