/*
 * Finds the low waters of a loaded port that meet a query and writes them as CSV or iCalendar.
 * CheckLowTideQuery refuses a bad month count, height, date or a span ending past 9999-12-31.
 * FindLowTides runs that check first, then walks the span day by day through ForEachTableDay,
 * keeping each day's low turns that pass the height, daylight and days-off tests. The port
 * out-parameter is overwritten from every day walked. The two writers need only the found list and
 * that port.
 */
#include "low_tides.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "format.h"

namespace varnokel {

namespace {

std::string IsoDateText(const CalendarDate& d) {
    std::string text;
    AppendIsoDate(text, d.year, d.month, d.day);
    return text;
}

}  // namespace

// Adds the months to the starting month and carries whole years, then clamps the day to the target
// month's length. For 2024-11-30 and 3 months, month 14 becomes 2025-02, the day is clamped to 28,
// and the span from 2024-11-30 to 2025-02-28 is 90 days.
int LowTideSpanDays(const LowTideQuery& q) {
    int year = q.from.year, month = q.from.month + q.months;
    year += (month - 1) / 12;
    month = (month - 1) % 12 + 1;
    // Past the year 9999 the months are as long as 400 years before (the
    // calendar repeats every 400 years), so that a span running past the
    // last date supported has its true length.
    const int day = std::min<int>(q.from.day, MonthLength(year > 9999 ? year - 400 : year, month));
    return static_cast<int>(
        DaysBetween(q.from, {static_cast<int16_t>(year), static_cast<int16_t>(month), static_cast<int16_t>(day)}));
}

bool CheckLowTideQuery(const LowTideQuery& q, std::string& error) {
    if (q.months < LowTideMinMonths || q.months > LowTideMaxMonths) {
        error = "月数は 1 から 12 までです";
        return false;
    }
    // Written as a negated range test so that a NaN height, which fails every comparison, is
    // refused too.
    if (!(q.belowCm >= LowTideMinBelow && q.belowCm <= LowTideMaxBelow)) {
        error = "潮位は -1000 から 10000 cm までです";
        return false;
    }
    // The day is checked against its own month's length, so 2023-02-29 is refused.
    if (q.from.month < 1 || q.from.month > 12 || q.from.day < 1 || q.from.day > MonthLength(q.from.year, q.from.month)) {
        error = "日付がありません";
        return false;
    }
    // The last day searched is at most 9999-12-31.
    if (LowTideSpanDays(q) - 1 > DaysBetween(q.from, {9999, 12, 31})) {
        error = "9999年12月31日より後の日は探せません";
        return false;
    }
    return true;
}

bool FindLowTides(const TideState& station, const LowTideQuery& q, TablePort& port,
                  std::vector<LowTideFound>& found, std::string& error) {
    // Cleared before the check, so a refused query or a missing port leaves the list empty.
    found.clear();
    if (!CheckLowTideQuery(q, error)) return false;
    // ForEachTableDay returns false when no port is loaded; otherwise the callback sees each day
    // of the span in order.
    const bool ran = ForEachTableDay(station, q.from, LowTideSpanDays(q), [&](const TablePort& p, const TableDay& d) {
        port = p;
        // Weekday 0 is Sunday and 6 Saturday; any other day passes only with a holiday name.
        if (q.daysOff && d.weekday != 0 && d.weekday != 6 && d.holiday.empty()) return;
        // A negative minute means the day's text holds no time, and such a day then keeps no low
        // water under the daylight rule.
        const int sunrise = PanelMinutes(d.sunriseText), sunset = PanelMinutes(d.sunsetText);
        // Counts every low turn of the day, including those filtered out, so lowIndex is its place
        // among all the day's lows and matches the tide table's numbering.
        int lows = 0;
        for (const TideTurn& t : d.tides) {
            if (t.high) continue;
            ++lows;
            // Compares the height text as shown, not t.height, so the filter agrees with the
            // whole-cm number the list displays.
            if (!(std::strtod(t.heightText.c_str(), nullptr) <= q.belowCm)) continue;
            if (q.daylight) {
                // Uses the shown hour and minute, and both sunrise and sunset minutes themselves
                // count as daylight.
                const int at = t.hour * 60 + t.minute;
                if (sunrise < 0 || sunset < 0 || at < sunrise || at > sunset) continue;
            }
            LowTideFound f;
            f.date = d.date;
            f.weekday = d.weekday;
            f.weekdayName = d.weekdayName;
            f.holiday = d.holiday;
            f.timeText = t.timeText;
            f.heightText = t.heightText;
            f.time = t.time;
            f.height = t.height;
            f.tideKind = d.astro.tideKind;
            f.sunriseText = d.sunriseText;
            f.sunsetText = d.sunsetText;
            f.lowIndex = lows;
            found.push_back(std::move(f));
        }
    });
    if (!ran) {
        error = "港が読み込まれていません";
        return false;
    }
    return true;
}

// Sunday or a holiday is tested first, so a Saturday holiday is red.
uint32_t LowTideDateColour(int weekday, const std::string& holiday) {
    if (weekday == 0 || !holiday.empty()) return 0xFF0000;
    if (weekday == 6) return 0x0000FF;
    return 0x000000;
}

std::string LowTidesCsv(const TablePort& port, const std::vector<LowTideFound>& found) {
    std::string out = "\xEF\xBB\xBF";
    out += LowTidesCsvHeader;
    out += "\r\n";
    for (const LowTideFound& f : found) {
        out += IsoDateText(f.date) + "," + CsvField(f.weekdayName) + "," + f.timeText + "," + f.heightText + "," +
               CsvField(f.tideKind) + "," + f.sunriseText + "," + f.sunsetText + "," + CsvField(port.name) + "," +
               CsvField(ZoneName(port.zoneMeridian)) + "," + CsvField(f.holiday) + "\r\n";
    }
    return out;
}

std::string LowTidesICalendar(const TablePort& port, const std::vector<LowTideFound>& found,
                              const ICalendarOptions& ical) {
    // Computed once, so every event carries the same port key, zone and DTSTAMP.
    const std::string key = ICalPortKey(port), zone = ZoneName(port.zoneMeridian);
    const std::string stampLine = ICalFold("DTSTAMP:" + (ical.dtstamp.empty() ? ICalNow() : ical.dtstamp));
    const std::string tail = ICalEventTail(port);
    std::string out = ICalBegin("干潮 " + port.name);
    for (const LowTideFound& f : found) {
        const DayTime local = FileTime(f.date, f.timeText);
        char date[32];
        std::snprintf(date, sizeof date, "%04d%02d%02d", f.date.year, f.date.month, f.date.day);
        out += "BEGIN:VEVENT\r\n";
        // For example "20240620-L2-" plus the port key: the date and the low's index within that
        // date identify the event.
        out += ICalFold("UID:" + std::string(date) + "-L" + std::to_string(f.lowIndex) + "-" + key + "@varnokel");
        out += stampLine;
        // DTSTART is converted to UTC from the local date, the minutes of the day and the port's
        // zone hours.
        out += ICalFold("DTSTART:" + ICalUtc(local.date, local.hour * 60L + local.minute, port.zoneHours));
        out += ICalFold("SUMMARY:" + ICalText("干潮 " + f.heightText + "cm " + port.name));
        const std::string desc = port.name + " 干潮 " + JapaneseDate(local.date) + " " + local.text + " " + zone +
                                 "、潮位 " + f.heightText + "cm (潮位表基準面上)、" +
                                 (f.tideKind.empty() ? "" : f.tideKind + "、") + "日の出 " + f.sunriseText +
                                 "、日の入 " + f.sunsetText + "\n航海の用に供するものではありません";
        out += ICalFold("DESCRIPTION:" + ICalText(desc));
        out += tail;
    }
    out += ICalEnd;
    return out;
}

}  // namespace varnokel
