// Prints each period of the view through the print dialog's OK path on a
// real CUPS queue and waits for each job's PDF in the queue's output folder.
// Run by print_cups_test.py, which sets the queue up.
// Usage: print_cups_check QUEUE OUTPUT_DIR DATA_DIR
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <sys/stat.h>

#include "main_window.h"
#include "offscreen.h"
#include "print_dialog.h"
#include "startup.h"
#include "ui_language.h"

using namespace varnokel;

namespace {

// Counts failed checks; main exits with 1 if any check failed and 0 otherwise.
int failures = 0;
// Prints "ok" or "FAIL" with the description and never stops the run, so every later check still
// reports.
void Check(bool ok, const QString& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.toUtf8().constData());
    if (!ok) ++failures;
}

// Sorts the folder's PDF names oldest first: Time sorts newest first and Reversed flips that. A
// new job shows up as a name absent from an earlier listing.
QStringList Pdfs(const QString& dir) {
    return QDir(dir).entryList({"*.pdf"}, QDir::Files, QDir::Time | QDir::Reversed);
}

// The share of dark pixels of the page, drawn small in grey.
double DarkShare(const QString& pdf, const QString& scratch) {
    // Renders the page at 30 dpi in grey to scratch/page.png. -singlefile keeps the page number
    // out of the output name, which is why page.png is read next.
    QProcess p;
    p.start("pdftoppm", {"-r", "30", "-gray", "-png", "-singlefile", pdf, scratch + "/page"});
    p.waitForFinished(60000);
    QImage img(scratch + "/page.png");
    // A missing image gives -1, which the caller's check against 0.002 then reports as a failure.
    if (img.isNull()) return -1;
    img = img.convertToFormat(QImage::Format_Grayscale8);
    qint64 dark = 0;
    for (int y = 0; y < img.height(); ++y) {
        const uchar* row = img.constScanLine(y);
        // A pixel counts as dark below 128; for example, 300 dark pixels on a 250×350 image give a
        // share of about 0.0034.
        for (int x = 0; x < img.width(); ++x) dark += row[x] < 128;
    }
    return static_cast<double>(dark) / (img.width() * img.height());
}

}  // namespace

int main(int argc, char** argv) {
    // The three arguments are the queue, the output folder and the data folder.
    if (argc != 4) {
        std::fputs("usage: print_cups_check QUEUE OUTPUT_DIR DATA_DIR\n", stderr);
        return 2;
    }
    varnokel::test::PrepareOffscreen();
    QApplication app(argc, argv);
    varnokel::SetUpUiLanguage(app);  // as the program does
    std::string error;
    if (!SetUpViewFonts(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const QString queue = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);

    // The temporary folder is passed twice to the window's start, with the data folder between the
    // two, and also serves as scratch space for page images.
    QTemporaryDir settings;
    const std::string base = settings.path().toStdString();
    TideState st;
    ShellServices services;
    // Any message the window would show is recorded as a failure with its text.
    services.message = [](QWidget*, const QString& text) { Check(false, "message: " + text); };
    auto window = StartMainWindow(st, {base, argv[3], base}, services);
    window->ChoosePort(13, "東京");
    window->SetFields({"2024", "06", "21"});

    PrinterSet printers;  // the system's printers
    Check(printers.Names().contains(queue), "the queue is among the installed printers: " + printers.Names().join(", "));

    std::vector<double> shares;
    for (int p : {1, 2, 3}) {
        const auto period = static_cast<int16_t>(p);
        window->SetPeriod(period);
        // This listing is taken before printing, so the polling below picks only this period's
        // job.
        const QStringList before = Pdfs(out);
        bool dialogSeen = false;
        // The zero-delay timer runs once the modal dialog's event loop inside RunPrintCommand is
        // running. It picks the queue and presses OK; if no PrintDialog is active, dialogSeen
        // stays false.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            dialogSeen = true;
            d->List()->setCurrentText(queue);
            d->OkButton()->click();
        });
        RunPrintCommand(*window, printers);
        Check(dialogSeen, QStringLiteral("period %1: the dialog opened and OK was pressed").arg(period));
        Check(printers.Current() == queue, "the queue is the current printer");

        QElapsedTimer timer;
        timer.start();
        QString job;
        // Polls every 100 ms for up to 60 s.
        while (timer.elapsed() < 60000 && job.isEmpty()) {
            for (const QString& f : Pdfs(out)) {
                if (before.contains(f)) continue;
                QFile file(out + "/" + f);
                // cups-pdf writes the file, then closes it: wait for a whole one.
                if (file.open(QIODevice::ReadOnly) && file.size() > 1000) {
                    const QByteArray all = file.readAll();
                    if (all.startsWith("%PDF") && all.contains("%%EOF")) job = f;
                }
            }
            if (job.isEmpty()) QThread::msleep(100);
        }
        Check(!job.isEmpty(), QStringLiteral("period %1: a PDF job arrived after %2 ms").arg(period).arg(timer.elapsed()));
        // Without a job, this period adds no share, so the final comparison is skipped.
        if (job.isEmpty()) continue;
        QProcess info;
        info.start("pdfinfo", {out + "/" + job});
        info.waitForFinished(30000);
        // pdfinfo must report exactly one page.
        Check(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\n")),
              QStringLiteral("period %1: one page (%2)").arg(period).arg(job));
        const double share = DarkShare(out + "/" + job, settings.path());
        Check(share > 0.002, QStringLiteral("period %1: the page is drawn on (%2 of it dark)").arg(period).arg(share));
        shares.push_back(share);
    }
    // Each period printed its own view.
    if (shares.size() == 3)
        Check(shares[0] != shares[1] && shares[1] != shares[2] && shares[0] != shares[2], "the three pages differ");
    std::printf("%s\n", failures ? "print_cups_check: FAILED" : "print_cups_check: all passed");
    return failures ? 1 : 0;
}
