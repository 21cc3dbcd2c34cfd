// varnokel-cli lows: the good low tides of a port over one to twelve months,
// the list of the window's 「干潮の良い日を探す」.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli_common.h"
#include "low_tides.h"

namespace varnokel::cli {

namespace {

int LowsUsage() {
    std::fputs("usage: varnokel-cli lows PORT FROM [--months N] [--below CM] [--daylight] [--days-off] [--json|--csv]\n",
               stderr);
    return 2;
}

// A height in cm: a plain decimal number ("30", "-12.5") and nothing else.
bool ParseHeight(const std::string& text, double& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(value);
}

}  // namespace

int RunLows(const std::vector<std::string>& args) {
    std::vector<std::string> pos;
    std::string monthsText, belowText, error;
    bool json = false, csv = false;
    LowTideQuery q;
    q.daylight = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--months" || a == "--below") {
            if (!TakeOptionValue(args, i, a == "--months" ? "1 to 12" : "CM", a == "--months" ? monthsText : belowText,
                                 error)) {
                std::fprintf(stderr, "varnokel-cli lows: %s\n", error.c_str());
                return LowsUsage();
            }
        } else if (a == "--daylight") {
            q.daylight = true;
        } else if (a == "--days-off") {
            q.daysOff = true;
        } else if (a == "--json") {
            json = true;
        } else if (a == "--csv") {
            csv = true;
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "varnokel-cli lows: unknown option %s\n", Shown(a).c_str());
            return LowsUsage();
        } else {
            pos.push_back(a);
        }
    }
    if (json && csv) {
        std::fputs("varnokel-cli lows: --json and --csv cannot be used together\n", stderr);
        return LowsUsage();
    }
    if (pos.size() != 2) return LowsUsage();
    if (!monthsText.empty()) {
        long n = 0;
        if (!ParseOptionNumber("--months", monthsText, LowTideMinMonths, LowTideMaxMonths, n, error)) {
            std::fprintf(stderr, "varnokel-cli lows: %s\n", error.c_str());
            return 2;
        }
        q.months = static_cast<int>(n);
    }
    if (!belowText.empty()) {
        double v = 0;
        if (!ParseHeight(belowText, v) || v < LowTideMinBelow || v > LowTideMaxBelow) {
            std::fprintf(stderr, "varnokel-cli lows: --below: %s is not a height from -1000 to 10000 (cm)\n",
                         Shown(belowText).c_str());
            return 2;
        }
        q.belowCm = v;
    }
    if (!ParseDate(pos[1], q.from.year, q.from.month, q.from.day)) {
        std::fprintf(stderr, "varnokel-cli lows: %s is not a date (YYYY-MM-DD)\n", Shown(pos[1]).c_str());
        return 2;
    }
    if (!DaysFitCalendar(q.from.year, q.from.month, q.from.day, LowTideSpanDays(q), error)) {
        std::fprintf(stderr, "varnokel-cli lows: %s\n", error.c_str());
        return 2;
    }
    TideState st;
    if (!LoadPortArgument("varnokel-cli lows", pos[0], st)) return 1;
    TablePort port;
    std::vector<LowTideFound> found;
    if (!FindLowTides(st, q, port, found, error)) {
        std::fprintf(stderr, "varnokel-cli lows: %s\n", error.c_str());
        return 1;
    }
    std::string out;
    if (csv) {
        out = LowTidesCsv(port, found);  // the file the window's 保存 writes
    } else if (json) {
        out += "{\"port\": ";
        AppendJsonString(out, port.name);
        out += ", \"file\": ";
        AppendJsonString(out, port.file);
        AppendPlaceJson(out, st);
        out += ", \"count\": " + std::to_string(found.size()) + ", \"lows\": [";
        for (size_t i = 0; i < found.size(); ++i) {
            const LowTideFound& f = found[i];
            if (i) out += ", ";
            out += "{\"date\": \"";
            AppendIsoDate(out, f.date.year, f.date.month, f.date.day);
            out += "\", \"weekday\": ";
            AppendJsonString(out, f.weekdayName);
            out += ", \"holiday\": ";
            if (f.holiday.empty()) out += "null";
            else AppendJsonString(out, f.holiday);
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
            std::snprintf(line, sizeof line, " %5s %5scm ", f.timeText.c_str(), f.heightText.c_str());
            out += line;
            out += f.tideKind + "  日の出 " + f.sunriseText + "  日の入 " + f.sunsetText;
            if (!f.holiday.empty()) out += "  " + f.holiday;
            out += '\n';
        }
        out += found.empty() ? std::string(NoLowTidesText) + "\n" : std::to_string(found.size()) + " 件\n";
    }
    if (!WriteOut(out, error)) {
        std::fprintf(stderr, "varnokel-cli lows: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace varnokel::cli
