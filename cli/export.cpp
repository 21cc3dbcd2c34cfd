// varnokel-cli export: the high and low waters, sun and moon of a range of
// days as CSV for a spreadsheet or as iCalendar for a calendar program.
#include <cstdio>
#include <string>
#include <vector>

#include "cli_common.h"
#include "tide_tables.h"

namespace varnokel::cli {

namespace {

// Shared exit for a bad command line: the usage goes to the standard error, with status 2.
int ExportUsage() {
    std::fputs("usage: varnokel-cli export PORT FROM TO --format csv|ics [--out FILE]\n", stderr);
    return 2;
}

}  // namespace

// --format and --out take their values through TakeOptionValue, which moves i past the value. Any
// other "--" argument is refused, and everything else is positional: PORT FROM TO. All checks of
// the command line come before the port is loaded, so a bad date gives status 2 without reading a
// port, while a failure after loading gives status 1.
int RunExport(const std::vector<std::string>& args) {
    std::vector<std::string> pos;
    std::string format, out;
    bool haveOut = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--format" || a == "--out") {
            std::string error;
            // One call serves both options, choosing the message text and the target string by the
            // option.
            if (!TakeOptionValue(args, i, a == "--format" ? "csv or ics" : "FILE", a == "--format" ? format : out, error)) {
                std::fprintf(stderr, "varnokel-cli export: %s\n", error.c_str());
                return ExportUsage();
            }
            if (a == "--out") haveOut = true;
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "varnokel-cli export: unknown option %s\n", Shown(a).c_str());
            return ExportUsage();
        } else {
            pos.push_back(a);
        }
    }
    if (pos.size() != 3) return ExportUsage();
    TableFormat fmt;
    if (format == "csv") {
        fmt = TableFormat::Csv;
    } else if (format == "ics") {
        fmt = TableFormat::ICalendar;
    } else {
        // Without --format, format is empty, and this message shows it as "".
        std::fprintf(stderr, "varnokel-cli export: the format must be csv or ics, not %s\n", Shown(format).c_str());
        return ExportUsage();
    }
    if (haveOut && out.empty()) {
        std::fputs("varnokel-cli export: --out needs a file name\n", stderr);
        return 2;
    }
    CalendarDate from, to;
    for (int i = 0; i < 2; ++i) {
        CalendarDate& d = i == 0 ? from : to;
        // pos[1] and pos[2] become from and to in turn.
        if (!ParseDate(pos[1 + i], d.year, d.month, d.day)) {
            std::fprintf(stderr, "varnokel-cli export: %s is not a date (YYYY-MM-DD)\n", Shown(pos[1 + i]).c_str());
            return 2;
        }
    }
    std::string error;
    // CheckTableRange decides which spans from FROM to TO are allowed.
    if (!CheckTableRange(from, to, error)) {
        std::fprintf(stderr, "varnokel-cli export: %s\n", error.c_str());
        return 2;
    }
    TideState st;
    if (!LoadPortArgument("varnokel-cli export", pos[0], st)) return 1;
    std::string text;
    if (!WriteTideTable(st, from, to, fmt, text, error)) {
        std::fprintf(stderr, "varnokel-cli export: %s\n", error.c_str());
        return 1;
    }
    // With --out, the text goes whole into the file and nothing goes to the standard output.
    if (haveOut) {
        if (!WriteFileAtomically(out, text, error)) {
            std::fprintf(stderr, "varnokel-cli export: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (!WriteOut(text, error)) {  // the close is checked by main
        std::fprintf(stderr, "varnokel-cli export: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace varnokel::cli
