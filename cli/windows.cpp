// varnokel-cli windows: the spans of one to twelve months in which the tide
// stays below or above a level for at least some hours.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli_common.h"
#include "day_marks.h"
#include "level_windows.h"

namespace varnokel::cli {

namespace {

int WindowsUsage() {
    std::fputs("usage: varnokel-cli windows PORT FROM --below CM|--above CM [--months N] [--hours H] [--daylight] "
               "[--days-off] [--json|--csv]\n",
               stderr);
    return 2;
}

// Hours: a plain decimal number from 0 to 24.
bool ParseHours(const std::string& text, double& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    return r.ec == std::errc() && r.ptr == end && value >= 0 && value <= LevelWindowMaxHours;
}

}  // namespace

int RunWindows(const std::vector<std::string>& args) {
    std::vector<std::string> pos;
    std::string monthsText, levelText, levelOption, hoursText, error;
    bool json = false, csv = false, bothSides = false;
    LevelWindowQuery q;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--months" || a == "--below" || a == "--above" || a == "--hours") {
            std::string value;
            if (!TakeOptionValue(args, i, a == "--months" ? "1 to 12" : a == "--hours" ? "H" : "CM", value, error)) {
                std::fprintf(stderr, "varnokel-cli windows: %s\n", error.c_str());
                return WindowsUsage();
            }
            if (a == "--months") monthsText = value;
            else if (a == "--hours") hoursText = value;
            else {
                bothSides = bothSides || (!levelOption.empty() && levelOption != a);
                levelOption = a;
                levelText = value;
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
            std::fprintf(stderr, "varnokel-cli windows: unknown option %s\n", Shown(a).c_str());
            return WindowsUsage();
        } else {
            pos.push_back(a);
        }
    }
    if (pos.size() != 2 || (json && csv) || levelOption.empty() || bothSides) return WindowsUsage();
    q.below = levelOption == "--below";
    if (!ParseLevel(levelText, q.levelCm)) {
        std::fprintf(stderr, "varnokel-cli windows: %s: %s is not a height from -1000 to 10000 (cm)\n",
                     levelOption.c_str(), Shown(levelText).c_str());
        return 2;
    }
    if (!monthsText.empty()) {
        long n = 0;
        if (!ParseOptionNumber("--months", monthsText, LowTideMinMonths, LowTideMaxMonths, n, error)) {
            std::fprintf(stderr, "varnokel-cli windows: %s\n", error.c_str());
            return 2;
        }
        q.months = static_cast<int>(n);
    }
    if (!hoursText.empty() && !ParseHours(hoursText, q.minHours)) {
        std::fprintf(stderr, "varnokel-cli windows: --hours: %s is not a number of hours from 0 to 24\n",
                     Shown(hoursText).c_str());
        return 2;
    }
    if (!ParseDate(pos[1], q.from.year, q.from.month, q.from.day)) {
        std::fprintf(stderr, "varnokel-cli windows: %s is not a date (YYYY-MM-DD)\n", Shown(pos[1]).c_str());
        return 2;
    }
    LowTideQuery span;
    span.from = q.from;
    span.months = q.months;
    if (!DaysFitCalendar(q.from.year, q.from.month, q.from.day, LowTideSpanDays(span), error)) {
        std::fprintf(stderr, "varnokel-cli windows: %s\n", error.c_str());
        return 2;
    }
    TideState st;
    if (!LoadPortArgument("varnokel-cli windows", pos[0], st)) return 1;
    TablePort port;
    std::vector<LevelWindow> found;
    if (!FindLevelWindows(st, q, port, found, error)) {
        std::fprintf(stderr, "varnokel-cli windows: %s\n", error.c_str());
        return 1;
    }
    std::string out;
    if (csv) {
        out = LevelWindowsCsv(port, found);
    } else if (json) {
        out += "{\"port\": ";
        AppendJsonString(out, port.name);
        out += ", \"file\": ";
        AppendJsonString(out, port.file);
        out += q.below ? ", \"below\": " : ", \"above\": ";
        AppendJsonNumber(out, q.levelCm);
        out += ", \"count\": " + std::to_string(found.size()) + ", \"windows\": [";
        for (size_t i = 0; i < found.size(); ++i) {
            const LevelWindow& w = found[i];
            if (i) out += ", ";
            out += "{\"date\": \"";
            AppendIsoDate(out, w.date.year, w.date.month, w.date.day);
            out += "\", \"weekday\": ";
            AppendJsonString(out, w.weekdayName);
            out += ", \"holiday\": ";
            if (w.holiday.empty()) out += "null";
            else AppendJsonString(out, w.holiday);
            out += ", \"from\": ";
            AppendJsonNumber(out, w.from);
            out += ", \"to\": ";
            AppendJsonNumber(out, w.to);
            out += ", \"from_text\": ";
            AppendJsonString(out, w.fromText);
            out += ", \"to_text\": ";
            AppendJsonString(out, w.toText);
            out += ", \"duration\": ";
            AppendJsonString(out, w.durationText);
            out += q.below ? ", \"lowest\": " : ", \"highest\": ";
            AppendJsonNumber(out, w.extreme);
            out += ", \"tide_kind\": ";
            AppendJsonString(out, w.tideKind);
            out += '}';
        }
        out += "]}\n";
    } else {
        for (const LevelWindow& w : found) {
            AppendIsoDate(out, w.date.year, w.date.month, w.date.day);
            out += " (" + w.weekdayName + ") " + w.fromText + "〜" + w.toText + "  " + w.durationText + "  " +
                   (q.below ? "最低 " : "最高 ") + w.extremeText + "cm  " + w.tideKind;
            if (!w.holiday.empty()) out += "  " + w.holiday;
            out += '\n';
        }
        out += found.empty() ? std::string(NoLevelWindowsText) + "\n" : std::to_string(found.size()) + " 件\n";
    }
    if (!WriteOut(out, error)) {
        std::fprintf(stderr, "varnokel-cli windows: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace varnokel::cli
