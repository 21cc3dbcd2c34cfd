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
#include "span_options.h"

namespace varnokel::cli {

namespace {

// Program name handed to each shared span reader, to LoadAndFind and to WriteWhole, and used as
// the prefix of the messages printed here.
constexpr const char* Who = "varnokel-cli windows";

// Prints the usage to stderr and returns 2, the status that every argument error in this command
// also returns.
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
    // With chars_format::fixed no exponent is read, so "1e1" stops at 'e' and the r.ptr == end
    // test rejects it, while "2.5" passes; a NaN fails both range comparisons and is rejected too.
    const auto r = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    return r.ec == std::errc() && r.ptr == end && value >= 0 && value <= LevelWindowMaxHours;
}

}  // namespace

// Collects the options through the shared span reader, checks them in turn, fills a
// LevelWindowQuery, lets LoadAndFind load the port and run FindLevelWindows, and writes the
// windows as CSV, JSON or Japanese text lines.
int RunWindows(const std::vector<std::string>& args) {
    SpanArguments a;
    std::string levelText, levelOption, hoursText;
    bool bothSides = false;
    if (const int status = ReadSpanArguments(
            args, Who, {{"--below", "CM"}, {"--above", "CM"}, {"--hours", "H"}},
            [&](const std::string& option, const std::string& value) {
                // The hours are kept apart from the level; a repeated --hours keeps the last
                // value.
                if (option == "--hours") {
                    hoursText = value;
                    return;
                }
                // Sticky once set: "--below 50 --above 80" sets it at --above, while "--below 50
                // --below 60" leaves it false and keeps 60.
                bothSides = bothSides || (!levelOption.empty() && levelOption != option);
                levelOption = option;
                levelText = value;
            },
            WindowsUsage, a))
        return status;
    const std::vector<std::string>& pos = a.positional;
    const bool json = a.json, csv = a.csv;
    // Only the first clash in this order is reported: both output formats, then both sides, then
    // no level at all.
    const char* clash = json && csv    ? "--json and --csv cannot be used together"
                        : bothSides    ? "--below and --above cannot be used together"
                        : levelOption.empty() ? "--below CM or --above CM is needed"
                                              : nullptr;
    if (clash) std::fprintf(stderr, "varnokel-cli windows: %s\n", clash);
    // A wrong count of positional arguments gives the usage without a message of its own.
    if (pos.size() != 2 || clash) return WindowsUsage();
    LevelWindowQuery q;
    q.daylight = a.daylight;
    q.daysOff = a.daysOff;
    // The clash checks above leave levelOption as exactly one of the two, so anything but --below
    // means --above.
    q.below = levelOption == "--below";
    if (!ParseLevel(levelText, q.levelCm)) {
        std::fprintf(stderr, "varnokel-cli windows: %s: %s is not a height from -1000 to 10000 (cm)\n",
                     levelOption.c_str(), Shown(levelText).c_str());
        return 2;
    }
    // Months are read before the start because ReadSpanStart takes q.months.
    if (const int status = ReadSpanMonths(Who, a.monthsText, q.months)) return status;
    // With no --hours, or an empty value, q.minHours keeps the default of LevelWindowQuery.
    if (!hoursText.empty() && !ParseHours(hoursText, q.minHours)) {
        std::fprintf(stderr, "varnokel-cli windows: --hours: %s is not a number of hours from 0 to 24\n",
                     Shown(hoursText).c_str());
        return 2;
    }
    if (const int status = ReadSpanStart(Who, pos[1], q.months, q.from)) return status;
    TideState st;
    TablePort port;
    std::vector<LevelWindow> found;
    // Captures q by reference, so FindLevelWindows sees the query as filled above.
    const auto find = [&q](const TideState& s, TablePort& p, std::vector<LevelWindow>& f, std::string& e) {
        return FindLevelWindows(s, q, p, f, e);
    };
    // pos[0] names the port and pos[1] the start; a nonzero status from loading or searching ends
    // the command.
    if (const int status = LoadAndFind(Who, pos[0], st, port, found, find)) return status;
    std::string out;
    if (csv) {
        out = LevelWindowsCsv(port, found);
    } else if (json) {
        AppendPortJsonHead(out, port.name, port.file);
        AppendPlaceJson(out, st);
        // The key follows the direction, as "lowest" or "highest" does for each window's extreme.
        out += q.below ? ", \"below\": " : ", \"above\": ";
        AppendJsonNumber(out, q.levelCm);
        out += ", \"count\": " + std::to_string(found.size()) + ", \"windows\": [";
        for (size_t i = 0; i < found.size(); ++i) {
            const LevelWindow& w = found[i];
            // A separator goes before every window but the first.
            if (i) out += ", ";
            AppendDayJsonHead(out, w.date.year, w.date.month, w.date.day, w.weekdayName, w.holiday);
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
            // One line per window: date, weekday in brackets, from〜to, duration, the extreme
            // height in cm marked 最低 or 最高, then the tide kind and, when there is one, the
            // holiday.
            out += " (" + w.weekdayName + ") " + w.fromText + "〜" + w.toText + "  " + w.durationText + "  " +
                   (q.below ? "最低 " : "最高 ") + w.extremeText + "cm  " + w.tideKind;
            if (!w.holiday.empty()) out += "  " + w.holiday;
            out += '\n';
        }
        // An empty result prints NoLevelWindowsText; otherwise the last line gives the count
        // followed by 件.
        out += found.empty() ? std::string(NoLevelWindowsText) + "\n" : std::to_string(found.size()) + " 件\n";
    }
    // The status of WriteWhole becomes the command's exit status.
    return WriteWhole(Who, out);
}

}  // namespace varnokel::cli
