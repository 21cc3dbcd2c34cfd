// varnokel-cli lows: the good low tides of a port over one to twelve months,
// the list of the window's 「干潮の良い日を探す」.
#include <cstdio>
#include <string>
#include <vector>

#include "cli_common.h"
#include "day_marks.h"
#include "low_tides.h"
#include "span_options.h"

namespace varnokel::cli {

namespace {

// Prefix of every message; it is also handed to the shared span helpers, so their messages carry
// it too.
constexpr const char* Who = "varnokel-cli lows";

int LowsUsage() {
    std::fputs("usage: varnokel-cli lows PORT FROM [--months N] [--below CM] [--daylight] [--days-off] [--json|--csv]\n",
               stderr);
    return 2;
}

}  // namespace

// ReadSpanArguments handles the options shared with other span commands; --below is added, and its
// raw text is kept for parsing below. A nonzero status is already the exit status.
int RunLows(const std::vector<std::string>& args) {
    SpanArguments a;
    std::string belowText;
    if (const int status = ReadSpanArguments(
            args, Who, {{"--below", "CM"}}, [&](const std::string&, const std::string& value) { belowText = value; },
            LowsUsage, a))
        return status;
    if (a.json && a.csv) {
        std::fputs("varnokel-cli lows: --json and --csv cannot be used together\n", stderr);
        return LowsUsage();
    }
    const std::vector<std::string>& pos = a.positional;
    // Exactly PORT and FROM.
    if (pos.size() != 2) return LowsUsage();
    const bool json = a.json, csv = a.csv;
    LowTideQuery q;
    q.daylight = a.daylight;
    q.daysOff = a.daysOff;
    if (const int status = ReadSpanMonths(Who, a.monthsText, q.months)) return status;
    // An empty belowText means --below was not given, and q.belowCm keeps the value LowTideQuery
    // starts with.
    if (!belowText.empty() && !ParseLevel(belowText, q.belowCm)) {
        std::fprintf(stderr, "varnokel-cli lows: --below: %s is not a height from -1000 to 10000 (cm)\n",
                     Shown(belowText).c_str());
        return 2;
    }
    // The months are read before the start because ReadSpanStart is given q.months.
    if (const int status = ReadSpanStart(Who, pos[1], q.months, q.from)) return status;
    TideState st;
    TablePort port;
    std::vector<LowTideFound> found;
    // Adapts FindLowTides to the callback that LoadAndFind takes. q is captured by reference, so
    // the settings made above are the ones searched with.
    const auto find = [&q](const TideState& s, TablePort& p, std::vector<LowTideFound>& f, std::string& e) {
        return FindLowTides(s, q, p, f, e);
    };
    // Loads the port into st, then runs find to fill port and found; a nonzero status is returned
    // as it is.
    if (const int status = LoadAndFind(Who, pos[0], st, port, found, find)) return status;
    std::string out;
    if (csv) {
        out = LowTidesCsv(port, found);  // the file the window's 保存 writes
    } else if (json) {
        // One JSON object: the port head, the place fields, the count, then the lows array. Each
        // day's object is opened by AppendDayJsonHead and closed by the '}' below; heightText goes
        // in unquoted, as a number.
        AppendPortJsonHead(out, port.name, port.file);
        AppendPlaceJson(out, st);
        out += ", \"count\": " + std::to_string(found.size()) + ", \"lows\": [";
        for (size_t i = 0; i < found.size(); ++i) {
            const LowTideFound& f = found[i];
            if (i) out += ", ";
            AppendDayJsonHead(out, f.date.year, f.date.month, f.date.day, f.weekdayName, f.holiday);
            out += ", \"time\": ";
            AppendJsonString(out, f.timeText);
            out += ", \"height\": " + f.heightText + ", \"tide_kind\": ";
            AppendJsonString(out, f.tideKind);
            out += ", \"sunrise\": ";
            AppendJsonString(out, f.sunriseText);
            out += ", \"sunset\": ";
            AppendJsonString(out, f.sunsetText);
            out += '}';
        }
        out += "]}\n";
    } else {
        for (const LowTideFound& f : found) {
            AppendIsoDate(out, f.date.year, f.date.month, f.date.day);
            out += " (" + f.weekdayName + ")";
            char line[64];
            // Time and height are right-aligned in five columns each: "9:05" becomes " 9:05".
            std::snprintf(line, sizeof line, " %5s %5scm ", f.timeText.c_str(), f.heightText.c_str());
            out += line;
            out += f.tideKind + "  日の出 " + f.sunriseText + "  日の入 " + f.sunsetText;
            if (!f.holiday.empty()) out += "  " + f.holiday;
            out += '\n';
        }
        // An empty list prints NoLowTidesText; otherwise the number of lows found, followed by 件.
        out += found.empty() ? std::string(NoLowTidesText) + "\n" : std::to_string(found.size()) + " 件\n";
    }
    // WriteWhole writes out, and a nonzero result is the command's status.
    return WriteWhole(Who, out);
}

}  // namespace varnokel::cli
