/*
 * Reads and checks the arguments shared by the span commands, and writes the output pieces they
 * have in common. ReadSpanArguments sorts the arguments into SpanArguments and keeps --months as
 * raw text. ReadSpanMonths turns that text into a bounded count, and ReadSpanStart needs that
 * count to check that FROM and the whole span stay within the supported dates. AppendPortJsonHead
 * and AppendDayJsonHead open a JSON object but leave it open, so the caller adds further members
 * and the closing brace. Every reader prints to stderr under who and returns nonzero on failure; 0
 * means carry on.
 */
#include "span_options.h"

#include <cstdio>

#include "cli_common.h"
#include "format.h"
#include "low_tides.h"

namespace varnokel::cli {

int ReadSpanArguments(const std::vector<std::string>& args, const char* who, std::initializer_list<ValueOption> own,
                      const std::function<void(const std::string& option, const std::string& value)>& take,
                      int (*usage)(), SpanArguments& a) {
    std::string error;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string_view meaning;
        // --months is set before the own options are looked at. An own option also named --months
        // would change the meaning shown, but its value would still go to monthsText, not to take.
        if (arg == "--months") meaning = "1 to 12";
        for (const ValueOption& o : own)
            if (arg == o.name) meaning = o.meaning;
        if (!meaning.empty()) {
            const std::string option = arg;
            std::string value;
            if (!TakeOptionValue(args, i, meaning, value, error)) {
                std::fprintf(stderr, "%s: %s\n", who, error.c_str());
                return usage();
            }
            // Only the values of own options reach take; the shared flags below are set directly
            // on a.
            if (option == "--months") a.monthsText = value;
            else take(option, value);
        } else if (arg == "--daylight") {
            a.daylight = true;
        } else if (arg == "--days-off") {
            a.daysOff = true;
        } else if (arg == "--json") {
            a.json = true;
        } else if (arg == "--csv") {
            a.csv = true;
        } else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "%s: unknown option %s\n", who, Shown(arg).c_str());
            return usage();
        } else {
            a.positional.push_back(arg);
        }
    }
    // Zero means every argument was accepted. Checking how many positionals there are is left to
    // the caller.
    return 0;
}

int ReadSpanMonths(const char* who, const std::string& text, int& months) {
    // Empty text means no --months value was read, so months keeps whatever the caller set.
    if (text.empty()) return 0;
    long n = 0;
    std::string error;
    if (!ParseOptionNumber("--months", text, LowTideMinMonths, LowTideMaxMonths, n, error)) {
        std::fprintf(stderr, "%s: %s\n", who, error.c_str());
        return 2;
    }
    // months is written only after a successful parse, so on failure it keeps its old value.
    months = static_cast<int>(n);
    return 0;
}

int ReadSpanStart(const char* who, const std::string& text, int months, CalendarDate& from) {
    if (!ParseDate(text, from.year, from.month, from.day)) {
        std::fprintf(stderr, "%s: %s is not a date (YYYY-MM-DD)\n", who, Shown(text).c_str());
        return 2;
    }
    // Only from and months are filled in, which is enough for LowTideSpanDays to give the span's
    // length in days. DaysFitCalendar then checks that length from FROM onward, so months must be
    // read before this call.
    LowTideQuery span;
    span.from = from;
    span.months = months;
    std::string error;
    if (!DaysFitCalendar(from.year, from.month, from.day, LowTideSpanDays(span), error)) {
        std::fprintf(stderr, "%s: %s\n", who, error.c_str());
        return 2;
    }
    return 0;
}

void AppendPortJsonHead(std::string& out, std::string_view name, std::string_view file) {
    out += "{\"port\": ";
    AppendJsonString(out, name);
    out += ", \"file\": ";
    AppendJsonString(out, file);
}

void AppendDayJsonHead(std::string& out, int16_t y, int16_t m, int16_t d, std::string_view weekday,
                       std::string_view holiday) {
    out += "{\"date\": \"";
    AppendIsoDate(out, y, m, d);
    out += "\", \"weekday\": ";
    AppendJsonString(out, weekday);
    out += ", \"holiday\": ";
    // An empty holiday is written as JSON null, not as an empty string.
    if (holiday.empty()) out += "null";
    else AppendJsonString(out, holiday);
}

// Exit code 1 here is for output failures; the readers above use 2 for bad arguments.
int WriteWhole(const char* who, const std::string& out) {
    std::string error;
    if (!WriteOut(out, error)) {
        std::fprintf(stderr, "%s: %s\n", who, error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace varnokel::cli
