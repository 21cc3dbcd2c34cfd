#include "low_tides.h"

#include <algorithm>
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
    if (!(q.belowCm >= LowTideMinBelow && q.belowCm <= LowTideMaxBelow)) {
        error = "潮位は -1000 から 10000 cm までです";
        return false;
    }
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
    found.clear();
    if (!CheckLowTideQuery(q, error)) return false;
    const bool ran = ForEachTableDay(station, q.from, LowTideSpanDays(q), [&](const TablePort& p, const TableDay& d) {
        port = p;
        if (q.daysOff && d.weekday != 0 && d.weekday != 6 && d.holiday.empty()) return;
        const int sunrise = PanelMinutes(d.sunriseText), sunset = PanelMinutes(d.sunsetText);
        for (const TideTurn& t : d.tides) {
            if (t.high) continue;
            if (!(std::strtod(t.heightText.c_str(), nullptr) <= q.belowCm)) continue;
            if (q.daylight) {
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
            found.push_back(std::move(f));
        }
    });
    if (!ran) {
        error = "港が読み込まれていません";
        return false;
    }
    return true;
}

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

}  // namespace varnokel
