// What the commands over a span of months (lows, windows) read and write
// alike: PORT FROM [--months N] [--daylight] [--days-off] [--json|--csv]
// with options of their own, the span's start, and the JSON heads.
#pragma once

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "cli_common.h"
#include "tide_tables.h"

namespace varnokel::cli {

struct SpanArguments {
    std::vector<std::string> positional;
    std::string monthsText;
    bool daylight = false, daysOff = false, json = false, csv = false;
};

// An option of a command's own that takes a value, with the meaning
// TakeOptionValue shows when the value is missing ("CM").
struct ValueOption {
    std::string_view name, meaning;
};

// Reads args for who ("varnokel-cli lows"): the shared options, and the
// options in own, each handed with its value to take. 0 when all were
// read; else, after a message and usage(), the exit code.
int ReadSpanArguments(const std::vector<std::string>& args, const char* who, std::initializer_list<ValueOption> own,
                      const std::function<void(const std::string& option, const std::string& value)>& take,
                      int (*usage)(), SpanArguments& a);

// --months (when given) into months: 0, or 2 after a message.
int ReadSpanMonths(const char* who, const std::string& text, int& months);

// FROM, and the days of months months from it within the supported dates:
// 0, or 2 after a message.
int ReadSpanStart(const char* who, const std::string& text, int months, CalendarDate& from);

// Loads the PORT argument into st and runs find(st, port, found, error):
// 0, or 1 after a message.
template <class Found, class Find>
int LoadAndFind(const char* who, const std::string& portArgument, TideState& st, TablePort& port,
                std::vector<Found>& found, const Find& find) {
    if (!LoadPortArgument(who, portArgument, st)) return 1;
    std::string error;
    if (!find(st, port, found, error)) {
        std::fprintf(stderr, "%s: %s\n", who, error.c_str());
        return 1;
    }
    return 0;
}

// '{"port": NAME, "file": FILE'.
void AppendPortJsonHead(std::string& out, std::string_view name, std::string_view file);
// '{"date": "YYYY-MM-DD", "weekday": WEEKDAY, "holiday": HOLIDAY or null'.
void AppendDayJsonHead(std::string& out, int16_t y, int16_t m, int16_t d, std::string_view weekday,
                       std::string_view holiday);

// Writes out the whole output: 0, or 1 after a message.
int WriteWhole(const char* who, const std::string& out);

}  // namespace varnokel::cli
