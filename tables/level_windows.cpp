/*
 * Finds the spans when a port's tide stays at or below, or above, a level over a run of days, and
 * writes them as CSV or iCalendar. FindLevelWindows walks the days given by ForEachTableDay and
 * fills each day's heights at every minute. It takes the spans inside from ComputeLevelDay's
 * crossings and can cut them to daylight. A span that reaches 24 h is followed into the next day,
 * so one window can run across midnight. A window is judged only when it closes, and its times
 * count minutes from its own date.
 */
#include "level_windows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "day_marks.h"
#include "format.h"
#include "tide.h"

namespace varnokel {

namespace {

std::string ClockText(long minutes) {
    std::string text;
    // Counts minutes from the window's own date: 1530 gives "翌日1:30" and 3000 gives "2日後2:00". A
    // whole number of days is left as it is, so 1440 gives "24:00".
    if (minutes >= 1440 && minutes % 1440 != 0) {
        text = minutes < 2880 ? "翌日" : std::to_string(minutes / 1440) + "日後";
        minutes %= 1440;
    }
    return text + std::to_string(minutes / 60) + ":" + (minutes % 60 < 10 ? "0" : "") + std::to_string(minutes % 60);
}

std::string DurationText(long minutes) {
    std::string text;
    if (minutes >= 60) text = std::to_string(minutes / 60) + "時間";
    if (minutes % 60 != 0 || minutes < 60) text += std::to_string(minutes % 60) + "分";
    return text;
}

// A window being followed.
struct Open {
    LevelWindow w;
    double dayStart = 0;  // hours from the window's date to the current day
};

}  // namespace

bool CheckLevelWindowQuery(const LevelWindowQuery& q, std::string& error) {
    LowTideQuery low;
    low.from = q.from;
    low.months = q.months;
    low.belowCm = q.levelCm;
    if (!CheckLowTideQuery(low, error)) return false;
    // Written negated so that a NaN fails too.
    if (!(q.minHours >= 0 && q.minHours <= LevelWindowMaxHours)) {
        error = "時間は 0 から 24 までです";
        return false;
    }
    return true;
}

bool FindLevelWindows(const TideState& station, const LevelWindowQuery& q, TablePort& port,
                      std::vector<LevelWindow>& found, std::string& error) {
    found.clear();
    if (!CheckLevelWindowQuery(q, error)) return false;
    // Only from and months are set here, since LowTideSpanDays needs just these to give the number
    // of days the query covers.
    LowTideQuery span;
    span.from = q.from;
    span.months = q.months;
    TideState st = station;
    std::optional<Open> open;
    auto close = [&](double endInDay, double dayStart) {
        LevelWindow& w = open->w;
        w.to = dayStart + endInDay;
        // A window is kept only when its length in whole minutes is positive and at least
        // minHours, and, with daysOff, when its starting date has weekday 0 or 6 or is a holiday.
        // Either way it is closed.
        const long from = std::lround(w.from * 60), to = std::lround(w.to * 60);
        if (to > from && (to - from) >= std::lround(q.minHours * 60) &&
            (!q.daysOff || w.weekday == 0 || w.weekday == 6 || !w.holiday.empty())) {
            w.fromText = ClockText(from);
            w.toText = ClockText(to);
            w.durationText = DurationText(to - from);
            w.extremeText = FormatNumber(w.extreme, "###0");
            found.push_back(w);
        }
        open.reset();
    };
    // Each day overwrites port, so port ends up holding the last day's value.
    const bool ran = ForEachTableDay(station, q.from, LowTideSpanDays(span), [&](const TablePort& p, const TableDay& d) {
        port = p;
        SetUpOneDay(st, d.date);
        MinuteHeights mh;
        mh.first = 0;
        // 1441 heights run from 0 h to 24 h inclusive, so ComputeLevelDay covers the whole day.
        mh.heights.resize(1441);
        SteppedHeights(st.Z0, ScanTerms(st, 0.0, 1.0 / 60), 0, mh.heights);
        const LevelDay level = ComputeLevelDay(q.levelCm, mh);
        // The day's spans inside: from 0 h and each crossing into the side
        // wanted, to the next crossing out or 24 h.
        auto inside = [&](double h) { return q.below ? h <= q.levelCm : h > q.levelCm; };
        std::vector<std::pair<double, double>> spans;
        double start = inside(mh.heights.front()) ? 0.0 : -1.0;
        for (const LevelCrossing& c : level.crossings) {
            const bool into = q.below ? !c.up : c.up;
            if (into) start = c.time;
            else if (start >= 0) {
                spans.push_back({start, c.time});
                start = -1;
            }
        }
        if (start >= 0) spans.push_back({start, 24.0});
        // Spans are cut to sunrise..sunset. A day whose sunrise or sunset text gives no minutes
        // loses all its spans.
        if (q.daylight) {
            const int rise = PanelMinutes(d.sunriseText), set = PanelMinutes(d.sunsetText);
            std::vector<std::pair<double, double>> lit;
            if (rise >= 0 && set >= 0)
                for (const auto& [a, b] : spans) {
                    const double from = std::max(a, rise / 60.0), to = std::min(b, set / 60.0);
                    if (to > from) lit.push_back({from, to});
                }
            spans = std::move(lit);
        }
        auto extremeOver = [&](double a, double b) {
            // Starts from the level, so a span with no whole minute inside reports the level
            // itself.
            double e = q.levelCm;
            for (long k = std::lround(std::ceil(a * 60)); k <= std::lround(std::floor(b * 60)) && k <= 1440; ++k) {
                const double h = mh.heights[static_cast<size_t>(k)];
                e = q.below ? std::min(e, h) : std::max(e, h);
            }
            return e;
        };
        // A window left open at the end of the previous day goes on only
        // when this day begins inside.
        if (open) {
            open->dayStart += 24;
            // The previous day's window ends at this day's 0 h, which is dayStart hours from its
            // date.
            if (spans.empty() || spans.front().first > 0) close(0, open->dayStart);
        }
        for (size_t i = 0; i < spans.size(); ++i) {
            const auto [a, b] = spans[i];
            const double e = extremeOver(a, b);
            // A span that starts at 0 h continues the open window: only its extreme is merged, and
            // the date and start stay those of the day the window began.
            if (open && i == 0 && a == 0) {
                open->w.extreme = q.below ? std::min(open->w.extreme, e) : std::max(open->w.extreme, e);
            } else {
                if (open) close(0, open->dayStart);
                open.emplace();
                open->w.date = d.date;
                open->w.weekday = d.weekday;
                open->w.weekdayName = d.weekdayName;
                open->w.holiday = d.holiday;
                open->w.tideKind = d.astro.tideKind;
                open->w.from = a;
                open->w.extreme = e;
                open->dayStart = 0;
            }
            // A span reaching 24 h stays open for the next day. A window opened at 22:30 and
            // continued to 1:15 closes with to = 24 + 1.25 = 25.25 h, written as "22:30" to
            // "翌日1:15", 2時間45分.
            if (b < 24) close(b, open->dayStart);
        }
    });
    if (!ran) {
        error = "港が読み込まれていません";
        return false;
    }
    if (open) close(0, open->dayStart + 24);  // cut at the end of the last day
    return true;
}

std::string LevelWindowsCsv(const TablePort& port, const std::vector<LevelWindow>& found) {
    std::string out = "\xEF\xBB\xBF";
    out += LevelWindowsCsvHeader;
    out += "\r\n";
    // Rows end in CRLF. Text fields go through CsvField, while the date, the start time and the
    // extreme are written as they are.
    for (const LevelWindow& w : found) {
        std::string date;
        AppendIsoDate(date, w.date.year, w.date.month, w.date.day);
        out += date + "," + CsvField(w.weekdayName) + "," + w.fromText + "," + CsvField(w.toText) + "," +
               CsvField(w.durationText) + "," + w.extremeText + "," + CsvField(w.tideKind) + "," + CsvField(port.name) +
               "," + CsvField(ZoneName(port.zoneMeridian)) + "," + CsvField(w.holiday) + "\r\n";
    }
    return out;
}

std::string LevelWindowsICalendar(const TablePort& port, const LevelWindowQuery& q,
                                  const std::vector<LevelWindow>& found, const ICalendarOptions& ical) {
    const std::string key = ICalPortKey(port), zone = ZoneName(port.zoneMeridian);
    const std::string level = FormatNumber(q.levelCm, "###0") + "cm " + (q.below ? "以下" : "以上");
    // One DTSTAMP line serves every event: the given stamp, or else the current time.
    const std::string stampLine = ICalFold("DTSTAMP:" + (ical.dtstamp.empty() ? ICalNow() : ical.dtstamp));
    const std::string tail = ICalEventTail(port);
    std::string out = ICalBegin("潮位 " + level + " " + port.name);
    for (const LevelWindow& w : found) {
        const long from = std::lround(w.from * 60), to = std::lround(w.to * 60);
        char uid[96];
        // The UID is built from the date, B or A for below or above, the level and the start
        // minute, followed by the port's key. The same window of the same query therefore gets the
        // same UID each time.
        std::snprintf(uid, sizeof uid, "%04d%02d%02d-%c%s-%04ld-", w.date.year, w.date.month, w.date.day,
                      q.below ? 'B' : 'A', FormatNumber(q.levelCm, "###0").c_str(), from);
        out += "BEGIN:VEVENT\r\n";
        out += ICalFold("UID:" + std::string(uid) + key + "@varnokel");
        out += stampLine;
        // Start and end are turned into UTC from the date and the minutes counted from it, so an
        // end past 1440 lands on the next day.
        out += ICalFold("DTSTART:" + ICalUtc(w.date, from, port.zoneHours));
        out += ICalFold("DTEND:" + ICalUtc(w.date, to, port.zoneHours));
        out += ICalFold("SUMMARY:" + ICalText(level + " " + w.durationText + " " + port.name));
        const std::string desc = port.name + " 潮位 " + level + " " + JapaneseDate(w.date) + " " + w.fromText + "～" +
                                 w.toText + " " + zone + "（" + w.durationText + "）、" + (q.below ? "最低 " : "最高 ") +
                                 w.extremeText + "cm (潮位表基準面上)" + (w.tideKind.empty() ? "" : "、" + w.tideKind) +
                                 "\n航海の用に供するものではありません";
        out += ICalFold("DESCRIPTION:" + ICalText(desc));
        out += tail;
    }
    out += ICalEnd;
    return out;
}

}  // namespace varnokel
