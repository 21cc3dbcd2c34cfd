// "table" and "heights": the day's high and low waters, and raw heights.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

#include "platform.h"
#include "angles.h"
#include "astro.h"
#include "format.h"
#include "holidays.h"
#include "panel_text.h"
#include "place.h"
#include "cli_common.h"
#include "tide.h"
#include "tide_tables.h"
#include "day_marks.h"
#include "span_options.h"

namespace varnokel::cli {

namespace {

// Holds what ReadCommon fills for both commands: the port file's path, the loaded tide state, the
// first date, and the day count. The count stays 1 when DAYS is not given.
struct Common {
    std::filesystem::path path;
    TideState st;
    int16_t y = 0, m = 0, d = 0;
    int days = 1;
};

// PORT DATE [DAYS]; returns 0 or the exit code of the failure.
int ReadCommon(const std::vector<std::string>& pos, const char* cmd, Common& c) {
    // pos holds PORT, DATE and an optional DAYS; the caller's loop has already removed the
    // options.
    if (pos.size() < 2 || pos.size() > 3) {
        std::fprintf(stderr, "usage: varnokel-cli %s PORT DATE [DAYS] ...\n", cmd);
        return 2;
    }
    if (!ParseDate(pos[1], c.y, c.m, c.d)) {
        std::fprintf(stderr, "varnokel-cli: %s is not a date (YYYY-MM-DD)\n", Shown(pos[1]).c_str());
        return 2;
    }
    std::string error;
    if (pos.size() == 3) {
        long n = 0;
        // DAYS must be from 1 to 3660. The count is then checked again against the calendar from
        // DATE.
        if (!ParseWholeNumber(pos[2], 1, 3660, n)) {
            std::fprintf(stderr, "varnokel-cli: DAYS must be a whole number from 1 to 3660, not %s\n",
                         Shown(pos[2]).c_str());
            return 2;
        }
        c.days = static_cast<int>(n);
    }
    // The whole run of days is checked against the supported dates before the port is loaded, so a
    // bad span fails with 2 without reading the file.
    if (!DaysFitCalendar(c.y, c.m, c.d, c.days, error)) {
        std::fprintf(stderr, "varnokel-cli: %s\n", error.c_str());
        return 2;
    }
    // A load failure returns 1, not 2, keeping file errors apart from usage errors. Nothing is
    // printed here on that path.
    const auto path = LoadPortArgument("varnokel-cli", pos[0], c.st);
    if (!path) return 1;
    c.path = *path;
    return 0;
}

void AppendZoneTime(std::string& out, double t) {
    // NoEvent marks a rise, set or twilight that does not happen that day; it is written as null
    // instead of a number.
    if (t == NoEvent) out += "null";
    else AppendJsonNumber(out, t);
}

// {"key": time, ...}, a time in zone hours or null.
void AppendZoneTimes(std::string& out, const char* const* keys, const double* times, size_t n) {
    // keys and times are read in step, so keys[i] names times[i] and both must hold at least n
    // entries.
    out += '{';
    for (size_t i = 0; i < n; ++i) {
        if (i) out += ", ";
        out += '"';
        out += keys[i];
        out += "\": ";
        AppendZoneTime(out, times[i]);
    }
    out += '}';
}

void AppendJsonStrings(std::string& out, std::initializer_list<const std::string*> texts) {
    out += '[';
    for (const std::string* text : texts) {
        // Only the first pointer in the list goes without a leading comma; each later one is
        // compared against it.
        if (text != *texts.begin()) out += ", ";
        AppendJsonString(out, *text);
    }
    out += ']';
}

// The sun and moon of the day: JSON members, or the panel's lines as text.
void AppendSunMoonJson(std::string& out, const TideState& st, const DayAstro& a) {
    static const char* const sunKeys[7] = {"astronomical_dawn", "civil_dawn", "sunrise", "transit",
                                           "sunset", "civil_dusk", "astronomical_dusk"};
    static const char* const moonKeys[3] = {"rise", "transit", "set"};
    // The moon's times are put in key order so that one AppendZoneTimes call pairs rise, transit
    // and set with their keys. The sun's seven values come straight from a.sun, in the order of
    // sunKeys.
    const double moonTimes[3] = {a.moonRise, a.moonTransit, a.moonSet};
    out += ", \"sun\": ";
    AppendZoneTimes(out, sunKeys, a.sun.data(), 7);
    out += ", \"moon\": ";
    AppendZoneTimes(out, moonKeys, moonTimes, 3);
    out += ", \"moon_age\": ";
    AppendJsonNumber(out, a.moonAge);
    out += ", \"illuminated_percent\": ";
    AppendJsonNumber(out, st.IlluminatedPercent);
    out += ", \"tide_kind\": ";
    AppendJsonString(out, a.tideKind);
    out += ", \"lon_difference\": ";
    AppendJsonNumber(out, st.LonDifference);
    out += ", \"phase_offsets\": [";
    // The phase_offsets array is closed by the next literal, which also opens the panel object.
    for (size_t i = 0; i < a.phases.size(); ++i) {
        if (i) out += ", ";
        AppendJsonNumber(out, a.phases[i]);
    }
    // The panel texts are built here as well, so the JSON carries both the raw numbers and the
    // lines the panel shows.
    const auto sun = SunPanelTexts(a.sun);
    const MoonPanelText m = MoonPanelTexts(a.moonAge, a.tideKind, a.moonRise, a.moonTransit, a.moonSet, st.IlluminatedPercent);
    out += "], \"panel\": {\"sun\": ";
    AppendJsonStrings(out, {&sun[0], &sun[1], &sun[2], &sun[3], &sun[4], &sun[5], &sun[6]});
    out += ", \"moon\": ";
    AppendJsonStrings(out, {&m.rise, &m.transit, &m.set, &m.age, &m.illuminated, &m.badge});
    out += '}';
}

void AppendSunMoonText(std::string& out, const TideState& st, const DayAstro& a) {
    const auto sun = SunPanelTexts(a.sun);
    const MoonPanelText m = MoonPanelTexts(a.moonAge, a.tideKind, a.moonRise, a.moonTransit, a.moonSet, st.IlluminatedPercent);
    for (size_t i = 0; i < sun.size(); ++i) {
        if (i) out += "   ";
        out += sun[i];
    }
    for (const std::string* piece : {&m.rise, &m.transit, &m.set, &m.age, &m.illuminated}) {
        // Rise and age each start a new line. The result is the sun line, then rise, transit and
        // set on one line, then age and illuminated followed by the badge in brackets.
        out += piece == &m.rise || piece == &m.age ? "\n" : "   ";
        out += *piece;
    }
    out += "   [";
    out += m.badge;
    out += "]\n";
}

// The marks, 潮止まり and fastest hours of a day as JSON members.
void AppendMarksJson(std::string& out, const DayMarks& marks) {
    // Each of the three arrays is written even when it is empty, so a reader always finds marks,
    // slack and fastest.
    out += ", \"marks\": [";
    for (size_t i = 0; i < marks.marks.size(); ++i) {
        if (i) out += ", ";
        out += "{\"kind\": ";
        AppendJsonString(out, MarkName(marks.marks[i].kind));
        out += ", \"time\": ";
        AppendJsonNumber(out, marks.marks[i].time);
        out += '}';
    }
    out += "], \"slack\": [";
    for (size_t i = 0; i < marks.slack.size(); ++i) {
        const SlackSpan& s = marks.slack[i];
        if (i) out += ", ";
        // Each span records whether it falls at high or low water. Its from and to are plain
        // numbers here, while the text table passes them through MarkTimeText.
        out += s.high ? "{\"at\": \"high\", \"from\": " : "{\"at\": \"low\", \"from\": ";
        AppendJsonNumber(out, s.from);
        out += ", \"to\": ";
        AppendJsonNumber(out, s.to);
        out += '}';
    }
    out += "], \"fastest\": [";
    for (size_t i = 0; i < marks.fastest.size(); ++i) {
        const FastestHour& f = marks.fastest[i];
        if (i) out += ", ";
        out += f.rise ? "{\"direction\": \"rise\", \"from\": " : "{\"direction\": \"fall\", \"from\": ";
        AppendJsonNumber(out, f.from);
        out += ", \"to\": ";
        AppendJsonNumber(out, f.to);
        out += ", \"cm_per_hour\": ";
        AppendJsonNumber(out, f.cmPerHour);
        out += '}';
    }
    out += ']';
}

void AppendLevelJson(std::string& out, const LevelDay& level) {
    out += ", \"level\": {\"height\": ";
    AppendJsonNumber(out, level.height);
    out += ", \"crossings\": [";
    for (size_t i = 0; i < level.crossings.size(); ++i) {
        if (i) out += ", ";
        out += "{\"time\": ";
        AppendJsonNumber(out, level.crossings[i].time);
        out += level.crossings[i].up ? ", \"direction\": \"up\"}" : ", \"direction\": \"down\"}";
    }
    out += "], \"hours_below\": ";
    AppendJsonNumber(out, level.hoursBelow);
    out += ", \"hours_above\": ";
    AppendJsonNumber(out, level.hoursAbove);
    out += '}';
}

// The same as lines of the text table:
//   目安  上げ三分 5:12  上げ七分 7:40 ...
//   潮止まり  満潮 4:50〜5:31  干潮 ...
//   最速  上げ 6:10〜7:10 35cm/h ...
void AppendMarksText(std::string& out, const DayMarks& marks) {
    out += "目安";
    for (const TideMark& m : marks.marks) {
        out += "  ";
        out += MarkName(m.kind);
        out += ' ';
        out += MarkTimeText(m.time);
    }
    out += "\n潮止まり";
    for (const SlackSpan& s : marks.slack) {
        out += s.high ? "  満潮 " : "  干潮 ";
        out += MarkTimeText(s.from) + "〜" + MarkTimeText(s.to);
    }
    out += "\n最速";
    for (const FastestHour& f : marks.fastest) {
        out += f.rise ? "  上げ " : "  下げ ";
        // The text rounds the rate to whole centimetres per hour; the JSON form keeps the full
        // number.
        out += MarkTimeText(f.from) + "〜" + MarkTimeText(f.to) + ' ' + std::to_string(std::lround(f.cmPerHour)) +
               "cm/h";
    }
    out += '\n';
}

// The output is written out whenever this much has been made, so that a
// long run reuses one buffer instead of touching fresh memory all along.
constexpr size_t OutputPiece = 1 << 16;

// Room for the output: a piece and a day's more (the days are a few
// hundred bytes; a day of heights at every minute some thirty kilobytes).
size_t OutputRoom(size_t days, size_t bytesPerDay) {
    // For example, 1000 text days at 384 bytes would come to 384000, so the cap applies: 65536 +
    // 768 + 256 = 66560. A 10-day run reserves 3840 + 256 = 4096. WriteOutPiece empties out once
    // it reaches a piece, so the buffer never has to hold the whole run.
    return std::min(days * bytesPerDay, OutputPiece + 2 * bytesPerDay) + 256;
}

// Writes out what has been made once it is a piece; false (with the
// message given) when the output cannot be written.
bool WriteOutPiece(std::string& out) {
    // Below a piece nothing is written yet, so a short run is written only once, at the end.
    if (out.size() < OutputPiece) return true;
    std::string error;
    if (!WriteOut(out, error)) {
        std::fprintf(stderr, "varnokel-cli: %s\n", error.c_str());
        return false;
    }
    // Emptying out only after a successful write lets the following days refill the same buffer.
    out.clear();
    return true;
}

}  // namespace

// Options may come before or after the positionals. --level takes a CM value and may be repeated,
// in which case the last one wins.
int RunTable(const std::vector<std::string>& args) {
    bool json = false, marks = false;
    std::optional<double> level;
    std::vector<std::string> pos;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") json = true;
        else if (a == "--marks") marks = true;
        else if (a == "--level") {
            std::string value, error;
            double v = 0;
            if (!TakeOptionValue(args, i, "CM", value, error)) {
                std::fprintf(stderr, "varnokel-cli: %s\n", error.c_str());
                return 2;
            }
            if (!ParseLevel(value, v)) {
                std::fprintf(stderr, "varnokel-cli: --level: %s is not a height from -1000 to 10000 (cm)\n",
                             Shown(value).c_str());
                return 2;
            }
            level = v;
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "varnokel-cli: unknown option %s\n", Shown(a).c_str());
            return 2;
        } else pos.push_back(a);
    }
    Common c;
    // Argument errors return 2; load and write failures return 1.
    if (int rc = ReadCommon(pos, "table", c)) return rc;
    TideState& st = c.st;

    std::string out;
    // About 1536 bytes per JSON day and 384 per text day are the per-day estimates that OutputRoom
    // scales.
    out.reserve(OutputRoom(static_cast<size_t>(c.days), json ? 1536 : 384));
    // The date advances in these local copies, so c keeps the start date.
    int16_t y = c.y, m = c.m, d = c.d;
    for (int i = 0; i < c.days; ++i) {
        // Each day is set up before any of its values are read. The station name, position and
        // zone used in the heading are read only after the first set-up.
        SetUpDay(st, y, m, d);
        if (i == 0) {
            if (json) {
                // This head object stays open until the closing ]} after the loop.
                AppendPortJsonHead(out, st.StationName, Utf8FromPath(c.path.filename()));
                out += ", \"latitude\": ";
                AppendJsonNumber(out, SiteLatitude(st));
                out += ", \"longitude\": ";
                AppendJsonNumber(out, SiteLongitude(st));
                out += ", \"zone_hours\": ";
                out += std::to_string(st.ZoneHours);
                AppendPlaceJson(out, st);
                out += ", \"days\": [";
            } else {
                // Texts of the file are shown escaped and whole; no fixed
                // buffer can cut them.
                char where[64];
                // Only numbers go into the 64-byte buffer; the station title and file name are
                // appended separately, so they can never be cut short.
                std::snprintf(where, sizeof where, "  %.4f %.4f  UT%+dh\n", SiteLatitude(st), SiteLongitude(st),
                              st.ZoneHours);
                out += EscapedText(StationTitle(st));
                out += "  (";
                out += EscapedText(Utf8FromPath(c.path.filename()));
                out += ')';
                out += where;
            }
        }
        // WeekdayIndex comes from the day's set-up and indexes the station's weekday names.
        const std::string& weekday = st.WeekdayNames[static_cast<int>(st.WeekdayIndex)];
        const std::string_view holiday = JapaneseHoliday(y, m, d);
        DayScan scan = ScanDay(st);
        const DayAstro astro = ComputeDayAstro(st);
        std::optional<DayAtTheWater> water;
        // The marks and level are worked out only when --marks or --level was given; otherwise
        // water stays empty and both sections are skipped.
        if (marks || level) {
            water.emplace();
            ComputeDayAtTheWater(st, {y, m, d}, level, *water);
        }
        if (json) {
            // Every day after the first is separated by a comma inside the days array.
            if (i > 0) out += ", ";
            AppendDayJsonHead(out, y, m, d, weekday, holiday);
            out += ", \"lunar_date\": ";
            if (!astro.lunar) {
                out += "null";
            } else {
                out += "{\"month\": " + std::to_string(astro.lunar->month) +
                       ", \"day\": " + std::to_string(astro.lunar->day) +
                       ", \"leap\": " + (astro.lunar->leap ? "true" : "false") + "}";
            }
            out += ", \"tides\": [";
            for (size_t k = 0; k < scan.rows.size(); ++k) {
                const auto& r = scan.rows[k];
                if (k > 0) out += ", ";
                out += "{\"time\": ";
                AppendJsonNumber(out, r.time);
                out += ", \"height\": ";
                AppendJsonNumber(out, r.height);
                out += ", \"text\": ";
                AppendJsonString(out, r.text);
                out += ", \"kind\": ";
                // IsHighWater decides each row's kind from the day's scan; the rows are listed in
                // scan order.
                out += IsHighWater(scan, r) ? "\"high\"" : "\"low\"";
                out += '}';
            }
            out += ']';
            AppendSunMoonJson(out, st, astro);
            if (water) {
                if (marks) AppendMarksJson(out, water->marks);
                // The level section is written only when water->level holds a value after
                // ComputeDayAtTheWater.
                if (water->level) AppendLevelJson(out, *water->level);
            }
            out += '}';
        } else {
            out += '\n';
            AppendIsoDate(out, y, m, d);
            out += " (";
            out += weekday;
            out += ')';
            if (!holiday.empty()) {
                out += ' ';
                out += holiday;
            }
            // The old-calendar date as the panel writes it (「旧暦 ―」 outside 1900–2100).
            out += "  ";
            out += LunarDateText(astro.lunar);
            out += '\n';
            AppendSunMoonText(out, st, astro);
            // Each row says in words what it is: 満潮 (high water) or 干潮.
            for (const auto& r : scan.rows) {
                out += IsHighWater(scan, r) ? "満潮" : "干潮";
                out += r.text;
                out += '\n';
            }
            if (water) {
                if (marks) AppendMarksText(out, water->marks);
                if (water->level)
                    for (const std::string& line : LevelSpanTexts(*water->level)) out += line + '\n';
            }
        }
        // The date is stepped by one day for the next iteration's set-up.
        AddDays(y, m, d, 1);
        // A write failure stops the run with 1, and any pieces already written stay written.
        if (!WriteOutPiece(out)) return 1;
    }
    // Closes the days array and the head object opened on the first day. The text form has nothing
    // to close.
    if (json) out += "]}\n";
    std::string error;
    if (!WriteOut(out, error)) {
        std::fprintf(stderr, "varnokel-cli: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Writes JSON only: for each day, heights from that day's 0 h every step minutes, 20 by default.
int RunHeights(const std::vector<std::string>& args) {
    int step = 20;
    std::vector<std::string> pos;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--step") {
            std::string value, error;
            long n = 0;
            if (!TakeOptionValue(args, i, "MINUTES", value, error) ||
                !ParseOptionNumber("--step", value, 1, 1440, n, error)) {
                std::fprintf(stderr, "varnokel-cli: %s\n", error.c_str());
                return 2;
            }
            step = static_cast<int>(n);
        } else if (args[i].rfind("--", 0) == 0) {
            std::fprintf(stderr, "varnokel-cli: unknown option %s\n", Shown(args[i]).c_str());
            return 2;
        } else pos.push_back(args[i]);
    }
    Common c;
    if (int rc = ReadCommon(pos, "heights", c)) return rc;
    // One set-up per day, each day's heights from its own 0 h, as the
    // one-day view computes them.
    std::string out;
    // About 20 bytes a height, and the date.
    out.reserve(OutputRoom(static_cast<size_t>(c.days), (1440 / static_cast<size_t>(step) + 1) * 20 + 40));
    int16_t y = c.y, m = c.m, d = c.d;
    for (int i = 0; i < c.days; ++i) {
        SetUpDay(c.st, y, m, d);
        if (i == 0) {
            // The zone is the station's once its first day is set up.
            out += "{\"port\": ";
            AppendJsonString(out, c.st.StationName);
            out += ", \"step_minutes\": ";
            out += std::to_string(step);
            out += ", \"zone_hours\": ";
            out += std::to_string(c.st.ZoneHours);
            AppendPlaceJson(out, c.st);
            out += ", \"days\": [";
        }
        if (i > 0) out += ", ";
        out += "{\"date\": \"";
        AppendIsoDate(out, y, m, d);
        out += "\", \"heights\": [";
        // A step of 20 gives 72 heights, at minutes 0, 20, …, 1420. A step that does not divide
        // 1440, such as 7, stops at 1435, and a step of 1440 gives one height.
        for (int minute = 0; minute < 1440; minute += step) {
            if (minute > 0) out += ", ";
            // TideHeight takes hours from the day's own 0 h, so minute 90 becomes 1.5.
            AppendJsonNumber(out, TideHeight(c.st, minute / 60.0));
        }
        out += "]}";
        AddDays(y, m, d, 1);
        if (!WriteOutPiece(out)) return 1;
    }
    // Because days is at least 1, the first iteration always opens the head, so there is always
    // something to close here.
    out += "]}\n";
    std::string error;
    if (!WriteOut(out, error)) {
        std::fprintf(stderr, "varnokel-cli: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace varnokel::cli
