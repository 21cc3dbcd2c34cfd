// varnokel-cli month-table: the monthly tide table of a port, N months as N
// pages of a PDF (printer colours) or one picture (screen colours).
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform.h"
#include "cli_common.h"
#include "qt_app.h"
#include "angles.h"
#include "month_pages.h"
#include "portfile.h"
#include "qt_surfaces.h"
#include "tide_tables.h"

namespace varnokel::cli {

namespace {

// Each month is one PDF page, so this allows up to a hundred years of pages.
constexpr int MaxPdfMonths = 1200;  // a hundred years
// The PNG cap is far lower because every month adds a full page height to a single image.
constexpr int MaxPngMonths = 12;    // pages one below the other in one picture
// With n months the PNG is n page heights plus n − 1 of these gaps, which are left grey.
constexpr int PageGapPixels = 16;

// Prints the usage to stderr and returns 2, the status for a bad command line.
int MonthUsage() {
    std::fputs("usage: varnokel-cli month-table PORT YYYY-MM [--months N] --out FILE.pdf|FILE.png\n", stderr);
    return 2;
}

// The tail of s is lowered before the comparison, so suffix must be given in lower case.
bool HasSuffix(const std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size()) return false;
    std::string tail = s.substr(s.size() - suffix.size());
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == suffix;
}

// Accepts digits only, one to nine of them: no sign, blank or plus. Nine digits always fit in an
// int, so from_chars cannot overflow. "012" gives 12, while "" and "-1" fail.
bool WholeNumber(const std::string& s, int& v) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return std::from_chars(s.data(), s.data() + s.size(), v).ec == std::errc();
}

// "2024-06" or "2024/6".
bool ParseMonth(const std::string& s, int16_t& y, int16_t& m) {
    // The first "-" or "/" splits year from month. "2024-06-01" fails because "06-01" is not a
    // whole number.
    const size_t sep = s.find_first_of("-/");
    if (sep == std::string::npos) return false;
    int yy, mm;
    const std::string ys = s.substr(0, sep), ms = s.substr(sep + 1);
    // The year may have up to four digits and the month one or two, so "12345-01" and "2024-123"
    // fail. IsValidDate then checks the month range, using day 1.
    if (ys.size() > 4 || ms.size() > 2 || !WholeNumber(ys, yy) || !WholeNumber(ms, mm)) return false;
    if (!IsValidDate(yy, mm, 1)) return false;
    // A year of four digits or fewer always fits in int16_t.
    y = static_cast<int16_t>(yy);
    m = static_cast<int16_t>(mm);
    return true;
}

}  // namespace

// Takes PORT and YYYY-MM as positional arguments. It checks the output suffix, the month and the
// month count, then loads the port and draws either all months as PDF pages or all months stacked
// into one PNG. Both are built in memory and written at once. Returns 2 for a bad command line and
// 1 for load, draw or write failures.
int RunMonthTable(const std::vector<std::string>& args) {
    std::vector<std::string> pos;
    // Without --months, a single month is drawn.
    std::string out, monthsText = "1";
    // An --out with an empty value still counts as given here. The suffix check below then refuses
    // it.
    bool haveOut = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--months" || a == "--out") {
            std::string error;
            if (!TakeOptionValue(args, i, a == "--months" ? "a number of months" : "FILE.pdf or FILE.png", a == "--months" ? monthsText : out, error)) {
                std::fprintf(stderr, "varnokel-cli month-table: %s\n", error.c_str());
                return MonthUsage();
            }
            if (a == "--out") haveOut = true;
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "varnokel-cli month-table: unknown option %s\n", Shown(a).c_str());
            return MonthUsage();
        } else {
            pos.push_back(a);
        }
    }
    if (!haveOut) {
        std::fputs("varnokel-cli month-table: --out is needed\n", stderr);
        return MonthUsage();
    }
    // Exactly two positional arguments, PORT and YYYY-MM, are needed.
    if (pos.size() != 2) return MonthUsage();
    const bool pdf = HasSuffix(out, ".pdf");
    if (!pdf && !HasSuffix(out, ".png")) {
        std::fputs("varnokel-cli month-table: the output must be a .pdf or a .png file\n", stderr);
        return 2;
    }
    int16_t year = 0, month = 0;
    if (!ParseMonth(pos[1], year, month)) {
        std::fprintf(stderr, "varnokel-cli month-table: %s is not a month (YYYY-MM)\n", Shown(pos[1]).c_str());
        return 2;
    }
    // The cap depends on the format: "--months 13" is refused for a .png but accepted for a .pdf.
    const int maxMonths = pdf ? MaxPdfMonths : MaxPngMonths;
    int months = 0;
    // WholeNumber refuses signs, so "-1" and "+3" fail here along with 0 and any count above the
    // cap.
    if (!WholeNumber(monthsText, months) || months < 1 || months > maxMonths) {
        std::fprintf(stderr, "varnokel-cli month-table: --months must be a whole number from 1 to %d for a %s, not %s\n",
                     maxMonths, pdf ? "PDF" : "PNG", Shown(monthsText).c_str());
        return 2;
    }
    // The last month must still be a calendar month.
    CalendarDate last{year, month, 1};
    // Steps forward by adding each month's length to its first day. From 2024-11 with --months 3,
    // last goes to 2024-12-01 and then 2025-01-01, the first day of the final month.
    for (int i = 1; i < months; ++i) last = AddDaysTo(last, MonthLength(last.year, last.month));
    // The year test also refuses a result that has gone back before the starting year.
    if (!IsValidDate(last.year, last.month, 1) || last.year < year) {
        std::fprintf(stderr,
                     "varnokel-cli month-table: %d months from %04d-%02d run past 9999-12-31, the last date supported\n",
                     months, year, month);
        return 2;
    }

    std::string error;
    TideState st;
    // No path means the load failed. The command then exits with 1 without printing a message of
    // its own.
    const auto path = LoadPortArgument("varnokel-cli month-table", pos[0], st);
    if (!path) return 1;

    // The text is built from the folder and the file name of the loaded port, and is passed to
    // every drawn month.
    const std::string source = PortSourceText(Utf8FromPath(path->parent_path()), Utf8FromPath(path->filename()));

    // Qt is started only after every argument check and the port load have passed.
    const auto app = StartDrawing("month-table");
    if (!app) return 1;

    // Both formats are written into this in-memory buffer. The output file is touched only at the
    // end, in one write.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (pdf) {
        QPdfWriter writer(&buffer);
        // A4 portrait with equal 3.53 mm margins.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(3.53, 3.53, 3.53, 3.53), QPageLayout::Millimeter));
        writer.setCreator("Varnokel");
        writer.setTitle(QString::fromStdString("月間潮汐表 " + st.StationName));
        // Every month is drawn as a page of this one writer. On failure, error carries the reason.
        if (!PrintMonthTables(st, &writer, year, month, months, &error, source)) {
            std::fprintf(stderr, "varnokel-cli month-table: %s\n", error.c_str());
            return 1;
        }
    } else {
        // Stays null until the first month has been drawn and its size is known.
        QImage pages;
        CalendarDate d{year, month, 1};
        for (int i = 0; i < months; ++i) {
            const QImage page = MonthTableImage(st, d.year, d.month, source);
            if (page.isNull()) {
                std::fputs("varnokel-cli month-table: the month could not be drawn\n", stderr);
                return 1;
            }
            if (i == 0) {
                // The size comes from the first month's page. For 3 months of page height H, the
                // image is 3H + 2 × 16 pixels high.
                pages = QImage(page.width(), months * page.height() + (months - 1) * PageGapPixels,
                               QImage::Format_RGB32);
                // The grey fill is left showing in the gaps between pages.
                pages.fill(QColor(0x80, 0x80, 0x80));
            }
            // A painter is made for each month and ends with the iteration.
            QPainter p(&pages);
            p.drawImage(0, i * (page.height() + PageGapPixels), page);
            // Moves to the first day of the next month, as in the check above.
            d = AddDaysTo(d, MonthLength(d.year, d.month));
        }
        if (!pages.save(&buffer, "PNG")) {
            std::fputs("varnokel-cli month-table: the picture could not be encoded\n", stderr);
            return 1;
        }
    }
    buffer.close();
    // An empty buffer means nothing was produced even though no step reported an error.
    if (bytes.isEmpty()) {
        std::fputs("varnokel-cli month-table: nothing was drawn\n", stderr);
        return 1;
    }
    if (!WriteFileAtomically(out, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), error)) {
        std::fprintf(stderr, "varnokel-cli month-table: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace varnokel::cli
