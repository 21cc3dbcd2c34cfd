// "table" and "heights": the day's high and low waters, and raw heights.
#include <cstdio>
#include <string>
#include <vector>

#include "angles.h"
#include "astro.h"
#include "format.h"
#include "holidays.h"
#include "panel_text.h"
#include "cli_common.h"
#include "tide.h"

namespace varnokel::cli {

namespace {

struct Common {
    std::filesystem::path path;
    TideState st;
    int16_t y = 0, m = 0, d = 0;
    int days = 1;
};

// PORT DATE [DAYS]; returns 0 or the exit code of the failure.
int ReadCommon(const std::vector<std::string>& pos, const char* cmd, Common& c) {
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
        if (!ParseWholeNumber(pos[2], 1, 3660, n)) {
            std::fprintf(stderr, "varnokel-cli: DAYS must be a whole number from 1 to 3660, not %s\n",
                         Shown(pos[2]).c_str());
            return 2;
        }
        c.days = static_cast<int>(n);
    }
    if (!DaysFitCalendar(c.y, c.m, c.d, c.days, error)) {
        std::fprintf(stderr, "varnokel-cli: %s\n", error.c_str());
        return 2;
    }
    auto path = FindPort(DataDirBesideProgram(), pos[0], error);
    if (!path) {
        std::fprintf(stderr, "varnokel-cli: %s\n", error.c_str());
        return 1;
    }
    c.path = *path;
    if (!LoadStation(c.st, c.path, error)) {
        std::fprintf(stderr, "varnokel-cli: cannot load the port file: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

std::string ZoneTime(double t) { return t == NoEvent ? "null" : JsonNumber(t); }

std::string JsonStrings(const std::string* first, size_t n) {
    std::string out = "[";
    for (size_t i = 0; i < n; ++i) out += (i ? ", " : "") + JsonString(first[i]);
    return out + "]";
}

// The sun and moon of the day: JSON members, or the panel's lines as text.
std::string SunMoonJson(const TideState& st, const DayAstro& a) {
    const char* sunKeys[7] = {"astronomical_dawn", "civil_dawn", "sunrise", "transit",
                              "sunset", "civil_dusk", "astronomical_dusk"};
    std::string out = ", \"sun\": {";
    for (int i = 0; i < 7; ++i) out += std::string(i ? ", " : "") + "\"" + sunKeys[i] + "\": " + ZoneTime(a.sun[i]);
    out += "}, \"moon\": {\"rise\": " + ZoneTime(a.moonRise) + ", \"transit\": " + ZoneTime(a.moonTransit) +
           ", \"set\": " + ZoneTime(a.moonSet) + "}";
    out += ", \"moon_age\": " + JsonNumber(a.moonAge) + ", \"illuminated_percent\": " + JsonNumber(st.IlluminatedPercent) +
           ", \"tide_kind\": " + JsonString(a.tideKind) + ", \"lon_difference\": " + JsonNumber(st.LonDifference) +
           ", \"phase_offsets\": [";
    for (size_t i = 0; i < a.phases.size(); ++i) out += (i ? ", " : "") + JsonNumber(a.phases[i]);
    const auto sun = SunPanelTexts(a.sun);
    const MoonPanelText m = MoonPanelTexts(a.moonAge, a.tideKind, a.moonRise, a.moonTransit, a.moonSet, st.IlluminatedPercent);
    const std::string moon[6] = {m.rise, m.transit, m.set, m.age, m.illuminated, m.badge};
    out += "], \"panel\": {\"sun\": " + JsonStrings(sun.data(), sun.size()) + ", \"moon\": " + JsonStrings(moon, 6) + "}";
    return out;
}

std::string SunMoonText(const TideState& st, const DayAstro& a) {
    const auto sun = SunPanelTexts(a.sun);
    const MoonPanelText m = MoonPanelTexts(a.moonAge, a.tideKind, a.moonRise, a.moonTransit, a.moonSet, st.IlluminatedPercent);
    std::string out;
    for (size_t i = 0; i < sun.size(); ++i) out += (i ? "   " : "") + sun[i];
    out += "\n" + m.rise + "   " + m.transit + "   " + m.set + "\n" + m.age + "   " + m.illuminated + "   [" + m.badge + "]\n";
    return out;
}

std::string IsoDate(int y, int m, int d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}

}  // namespace

int RunTable(const std::vector<std::string>& args) {
    bool json = false;
    std::vector<std::string> pos;
    for (const auto& a : args) {
        if (a == "--json") json = true;
        else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "varnokel-cli: unknown option %s\n", Shown(a).c_str());
            return 2;
        } else pos.push_back(a);
    }
    Common c;
    if (int rc = ReadCommon(pos, "table", c)) return rc;
    TideState& st = c.st;

    std::string out;
    int16_t y = c.y, m = c.m, d = c.d;
    for (int i = 0; i < c.days; ++i) {
        SetUpDay(st, y, m, d);
        if (i == 0) {
            if (json) {
                out += "{\"port\": " + JsonString(st.StationName) + ", \"file\": " +
                       JsonString(c.path.filename().string()) + ", \"latitude\": " + JsonNumber(st.Lat) +
                       ", \"longitude\": " + JsonNumber(st.Lon) + ", \"zone_hours\": " + std::to_string(st.ZoneHours) +
                       ", \"days\": [";
            } else {
                // Texts of the file are shown escaped and whole; no fixed
                // buffer can cut them.
                char where[64];
                std::snprintf(where, sizeof where, "  %.4f %.4f  UT%+dh\n", st.Lat, st.Lon, st.ZoneHours);
                out += EscapedText(st.StationName) + "  (" + EscapedText(c.path.filename().string()) + ")" + where;
            }
        }
        const std::string& weekday = st.WeekdayNames[static_cast<int>(st.WeekdayIndex)];
        const std::string holiday(JapaneseHoliday(y, m, d));
        DayScan scan = ScanDay(st);
        const DayAstro astro = ComputeDayAstro(st);
        if (json) {
            if (i > 0) out += ", ";
            out += "{\"date\": " + JsonString(IsoDate(y, m, d)) + ", \"weekday\": " + JsonString(weekday) +
                   ", \"holiday\": " + (holiday.empty() ? std::string("null") : JsonString(holiday)) +
                   ", \"tides\": [";
            for (size_t k = 0; k < scan.rows.size(); ++k) {
                const auto& r = scan.rows[k];
                if (k > 0) out += ", ";
                out += "{\"time\": " + JsonNumber(r.time) + ", \"height\": " + JsonNumber(r.height) +
                       ", \"text\": " + JsonString(r.text) + "}";
            }
            out += ']';
            out += SunMoonJson(st, astro);
            out += '}';
        } else {
            out += "\n" + IsoDate(y, m, d) + " (" + weekday + ")" + (holiday.empty() ? "" : " " + holiday) + "\n" +
                   SunMoonText(st, astro);
            for (const auto& r : scan.rows) out += r.text + "\n";
        }
        AddDays(y, m, d, 1);
    }
    if (json) out += "]}\n";
    std::string error;
    if (!WriteOut(out, error)) {
        std::fprintf(stderr, "varnokel-cli: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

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
    std::string out = "{\"port\": " + JsonString(c.st.StationName) + ", \"step_minutes\": " + std::to_string(step) +
                      ", \"days\": [";
    int16_t y = c.y, m = c.m, d = c.d;
    for (int i = 0; i < c.days; ++i) {
        SetUpDay(c.st, y, m, d);
        if (i == 0) out.insert(out.size() - 11, ", \"zone_hours\": " + std::to_string(c.st.ZoneHours));
        if (i > 0) out += ", ";
        out += "{\"date\": " + JsonString(IsoDate(y, m, d)) + ", \"heights\": [";
        for (int minute = 0; minute < 1440; minute += step) {
            if (minute > 0) out += ", ";
            out += JsonNumber(TideHeight(c.st, minute / 60.0));
        }
        out += "]}";
        AddDays(y, m, d, 1);
    }
    out += "]}\n";
    std::string error;
    if (!WriteOut(out, error)) {
        std::fprintf(stderr, "varnokel-cli: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace varnokel::cli
