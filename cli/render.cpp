// varnokel-cli render: a view as the screen shows it (PNG) or as printing
// produces it (one PDF page).
#include <QFile>
#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryFile>
#include <QPageSize>
#include <QPrinter>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform.h"
#include "cli_common.h"
#include "qt_app.h"
#include "format.h"
#include "text_files.h"
#include "qt_surfaces.h"
#include "views.h"
#include "now_mark.h"
#include "tide_tables.h"
#include "day_marks.h"

#include <optional>

namespace varnokel::cli {

namespace {

// The tail of s is lowered, so suffix must be given in lower case.
bool EndsWith(const std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size()) return false;
    std::string tail = s.substr(s.size() - suffix.size());
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == suffix;
}

// Prints the usage to stderr and returns 2, the status for a bad command line.
int RenderUsage() {
    std::fputs("usage: varnokel-cli render PORT DATE --period 1|7|42 [--line] [--scale 1|2|3|4] "
               "[--now YYYY-MM-DDTHH:MM] [--marks] [--level CM] --out FILE.png|FILE.pdf\n",
               stderr);
    return 2;
}

}  // namespace

// Checks PORT, DATE and the options, resolves the PORT as a place or a port, and starts Qt. It
// then has TideRefresh draw either onto a PDF page or onto the screen views, which are composed
// into a PNG. The output is written whole. Returns 2 for a bad command line and 1 for load, draw
// or write failures.
int RunRender(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::string period, out, scaleText, nowText;
    bool line = false, nowGiven = false, marks = false;
    std::optional<double> level;
    std::string error;
    for (size_t i = 0; i < args.size(); ++i) {
        // a is a copy, not a reference into args.
        const std::string a = args[i];
        if (a == "--period" || a == "--out" || a == "--scale") {
            const char* what = a == "--out" ? "FILE.png or FILE.pdf" : a == "--scale" ? "1, 2, 3 or 4" : "1, 7 or 42";
            std::string& value = a == "--out" ? out : a == "--scale" ? scaleText : period;
            if (!TakeOptionValue(args, i, what, value, error)) {
                std::fprintf(stderr, "varnokel-cli render: %s\n", error.c_str());
                return RenderUsage();
            }
        } else if (a == "--now") {
            // nowGiven is set even when the value is missing, but that path returns at once.
            nowGiven = true;
            if (!TakeOptionValue(args, i, "YYYY-MM-DDTHH:MM", nowText, error)) {
                std::fprintf(stderr, "varnokel-cli render: %s\n", error.c_str());
                return RenderUsage();
            }
        } else if (a == "--line") {
            line = true;
        } else if (a == "--marks") {
            marks = true;
        } else if (a == "--level") {
            std::string value;
            double v = 0;
            if (!TakeOptionValue(args, i, "CM", value, error)) {
                std::fprintf(stderr, "varnokel-cli render: %s\n", error.c_str());
                return RenderUsage();
            }
            if (!ParseLevel(value, v)) {
                std::fprintf(stderr, "varnokel-cli render: --level: %s is not a height from -1000 to 10000 (cm)\n",
                             Shown(value).c_str());
                return 2;
            }
            // Stays empty when --level is absent.
            level = v;
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "varnokel-cli render: unknown option %s\n", Shown(a).c_str());
            return RenderUsage();
        } else {
            positional.push_back(a);
        }
    }
    // Reports the first of --period and --out that is missing.
    for (const auto& [given, option] : {std::pair{!period.empty(), "--period"}, std::pair{!out.empty(), "--out"}}) {
        if (given) continue;
        std::fprintf(stderr, "varnokel-cli render: %s is needed\n", option);
        return RenderUsage();
    }
    if (positional.size() != 2) return RenderUsage();
    int16_t periodKind;
    int periodDays;
    // The period text maps to a view kind of 1 to 3 and its number of days.
    if (period == "1") periodKind = 1, periodDays = 1;
    else if (period == "7") periodKind = 2, periodDays = 7;
    else if (period == "42") periodKind = 3, periodDays = 42;
    else {
        std::fprintf(stderr,
                     "varnokel-cli render: --period must be 1, 7 or 42 (one day, seven days or forty-two days), "
                     "not %s\n",
                     Shown(period).c_str());
        return 2;
    }
    const bool pdf = EndsWith(out, ".pdf");
    if (!pdf && !EndsWith(out, ".png")) {
        std::fputs("varnokel-cli render: the output must be a .png or a .pdf file\n", stderr);
        return 2;
    }
    // Device pixels per pixel of the picture: as a screen of that device
    // pixel ratio shows it.
    int scale = 1;
    if (!scaleText.empty()) {
        long n = 0;
        if (!ParseOptionNumber("--scale", scaleText, 1, 4, n, error)) {
            std::fprintf(stderr, "varnokel-cli render: %s\n", error.c_str());
            return 2;
        }
        // scale is stored before the PDF check, but a PDF with --scale exits at once.
        scale = static_cast<int>(n);
        if (pdf) {
            std::fputs("varnokel-cli render: --scale is for .png pictures; a .pdf page has no pixels to scale\n",
                       stderr);
            return 2;
        }
    }
    int16_t y, m, d;
    if (!ParseDate(positional[1], y, m, d)) {
        std::fprintf(stderr, "varnokel-cli render: not a date: %s\n", Shown(positional[1]).c_str());
        return 2;
    }
    // Every shown day must stay within the supported calendar.
    if (!DaysFitCalendar(y, m, d, periodDays, error)) {
        std::fprintf(stderr, "varnokel-cli render: %s\n", error.c_str());
        return 2;
    }
    // The present, marked on the one-day view of its day or the seven-day
    // view holding it, in the port's zone time.
    std::optional<NowInstant> now;
    if (nowGiven) {
        now = ParseNowInstant(nowText);
        if (!now) {
            std::fprintf(stderr, "varnokel-cli render: --now: %s is not a time YYYY-MM-DDTHH:MM\n",
                         Shown(nowText).c_str());
            return 2;
        }
        // With DATE 2024-06-10 and --period 7, a --now on 2024-06-12 gives day 2 and is accepted,
        // while 2024-06-17 gives day 7 and is refused.
        const long day = DaysBetween({y, m, d}, now->date);
        if (pdf || periodKind == 3 || day < 0 || day >= periodDays) {
            std::fprintf(stderr,
                         "varnokel-cli render: --now: %s is not a time of the days shown (the one-day or the "
                         "seven-day view, as a .png picture)\n",
                         Shown(nowText).c_str());
            return 2;
        }
    }
    TideState st;
    std::filesystem::path placePath;
    std::optional<std::filesystem::path> path;
    // The place lookup comes first. Only NotAPlace falls through to FindPort, which leaves path
    // empty and sets error when it fails.
    switch (FindPlaceArgument("varnokel-cli render", DataDirBesideProgram(), positional[0], st, placePath)) {
        case PlaceArgument::Failed: return 1;
        case PlaceArgument::Found: path = placePath; break;
        case PlaceArgument::NotAPlace: path = FindPort(DataDirBesideProgram(), positional[0], error);
    }
    if (!path) {
        std::fprintf(stderr, "varnokel-cli render: %s\n", error.c_str());
        return 1;
    }

    const auto app = StartDrawing("render");
    if (!app) return 1;

    // The remaining settings are set after InitTideState.
    InitTideState(st);
    st.DataDir = Utf8FromPath(path->parent_path());
    st.PortFile = Utf8FromPath(path->filename());
    st.UseCompanionFiles = UseCompanionFiles;
    st.TideNames = TideNames;
    st.PeriodKind = periodKind;
    // The bar graph is drawn unless --line is given.
    st.BarGraph = !line;
    st.AnglersMarks = marks;
    st.OwnLevel = level;
    // Numbers are written without padding: 2024-06-05 gives "2024", "6" and "5".
    const DateFields fields{std::to_string(y), std::to_string(m), std::to_string(d)};

    ScreenViews screen(scale);
    ViewTargets targets = screen.Targets();
    // Messages from the refresh go to stderr with the command's prefix.
    targets.showMessage = [](const std::string& text) { std::fprintf(stderr, "varnokel-cli render: %s\n", text.c_str()); };

    // The picture is written by the program's one file rule: a regular
    // file is replaced only when the new one is complete (a failed write
    // leaves an old file as it was), a link is followed, a device or FIFO
    // is written into.
    auto cannotWrite = [&](const std::string& why) {
        // Both lambdas report on stderr and return the exit status, so each failure path is a
        // single return.
        std::fprintf(stderr, "varnokel-cli render: cannot write %s: %s\n", EscapedPath(out).c_str(), why.c_str());
        return 1;
    };
    auto writeWhole = [&](const QByteArray& bytes) {
        std::string why;
        if (WriteFileAtomically(out, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), why))
            return 0;
        std::fprintf(stderr, "varnokel-cli render: %s\n", why.c_str());
        return 1;
    };
    // Filled by either branch. The checks after the branches rely on both.
    RefreshResult result;
    PortLoadResult load;
    if (pdf) {
        // The PDF is made in a scratch file first: the writer does not
        // report failed writes, but a document written whole ends in %%EOF.
        QTemporaryFile temp(QDir::tempPath() + "/varnokel-XXXXXX.pdf");
        // Opened only to reserve a unique name, then closed so that the printer can write to it.
        // The file is removed when temp goes out of scope.
        if (!temp.open()) return cannotWrite(temp.errorString().toStdString());
        temp.close();
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(temp.fileName());
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setDocName("Varnokel");
            // The inner block ends the printer and the page before the file is read back.
            PageSurface page(&printer);
            if (!page.Begin()) return cannotWrite("the PDF cannot be started");
            // Setting targets.printer sends the drawing to the page. The call differs from the PNG
            // branch by 1 in place of 0.
            targets.printer = &page;
            result = TideRefresh(st, 1, fields, targets, &load);
        }
        // A PDF that was not fully drawn is never copied to out. The result checks below report
        // the failure.
        if (result == RefreshResult::Drawn) {
            QFile written(temp.fileName());
            if (!written.open(QIODevice::ReadOnly)) return cannotWrite(written.errorString().toStdString());
            const QByteArray pdfBytes = written.readAll();
            if (!pdfBytes.right(64).contains("%%EOF")) return cannotWrite("the PDF was cut short (disk full?)");
            // A nonzero status from the write is returned at once.
            if (int rc = writeWhole(pdfBytes)) return rc;
        }
    } else {
        result = TideRefresh(st, 0, fields, targets, &load);
        // The mark is drawn only when --now was given and the view was drawn.
        if (result == RefreshResult::Drawn && now) {
            // NowMarkFor may give nothing. The picture is then saved without a mark.
            if (const auto mark = NowMarkFor(st, *now, screen.now)) {
                DrawNowMark(*mark, screen.now);
                screen.nowShown = true;
            }
        }
        if (result == RefreshResult::Drawn) {
            // Encoded in memory first: the PNG writer meets no write error
            // (and so leaks nothing on one); the file write is checked.
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (!ComposeScreen(screen).save(&buffer, "PNG")) return cannotWrite("the PNG could not be made");
            if (int rc = writeWhole(png)) return rc;
        }
    }
    // A load failure prefers the loader's own message.
    if (result == RefreshResult::NoPort) {
        error = load.message.empty() ? "the port file could not be read" : load.message;
        std::fprintf(stderr, "varnokel-cli render: cannot load the port file: %s\n", error.c_str());
        return 1;
    }
    if (result != RefreshResult::Drawn) {
        std::fputs("varnokel-cli render: nothing drawn\n", stderr);
        return 1;
    }
    // A companion-file problem is reported only after a successful write.
    TellCompanionProblem(load.companionProblem);
    return 0;
}

}  // namespace varnokel::cli
