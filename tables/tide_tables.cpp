/*
 * Computes many days of tides, sun and moon for the loaded port and writes them as CSV or
 * iCalendar text, using the numbers and texts the one-day view shows. ForEachTableDay works on a
 * copy of the state: it sets each date up with SetUpOneDay and has MakeDay build a TableDay from
 * the day's scan and astronomy, parsing the one-day table's row texts. WriteTideTable checks the
 * range and computes one day more than it writes, so that each day is written with its successor
 * in hand. CsvDay or ICalDay then writes the day. A time of 24:00 is moved by FileTime to 0:00 of
 * the next date, and ColumnsOf takes that date's columns. The header or calendar opening is
 * written once, from the first day's port, and SaveTideTable puts the finished text in a file.
 */
#include "tide_tables.h"

#include <fstream>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "angles.h"
#include "platform.h"
#include "arguments.h"
#include "format.h"
#include "holidays.h"
#include "panel_text.h"
#include "place.h"
#include "portfile.h"

namespace varnokel {

namespace {

// The text the panel writes for a sun or moon event that does not happen on the day.
const std::string Stars = "*****";

// Strips only blanks (' ') from both ends; tabs and other white space are kept, so "  5:07 " gives
// "5:07".
std::string Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

int Sgn(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

// NoEvent becomes Stars and any other zone hour goes through PanelTime, so the tables and the
// panel write times alike.
std::string EventTime(double zoneHours) { return zoneHours == NoEvent ? Stars : PanelTime(zoneHours); }

// The state must already be set up for date (SetUpOneDay); WeekdayIndex is used as an index into
// the state's WeekdayNames.
TableDay MakeDay(const TideState& st, const CalendarDate& date) {
    TableDay day;
    day.date = date;
    day.weekday = static_cast<int>(st.WeekdayIndex);
    day.weekdayName = st.WeekdayNames[static_cast<size_t>(day.weekday)];
    day.holiday = std::string(JapaneseHoliday(date.year, date.month, date.day));
    // The rows come from the same ScanDay as the one-day view; whether a row is high or low water
    // is decided from the scan's samples by IsHighWater.
    const DayScan scan = ScanDay(st);
    for (const TurningRow& r : scan.rows) {
        TideTurn t;
        t.high = IsHighWater(scan, r);
        t.time = r.time;
        t.height = r.height;
        // The one-day table's text "  5:07     123cm": the time is its first
        // six characters, the height what stands between the blanks and "cm".
        t.timeText = Trim(std::string_view(r.text).substr(0, 6));
        // rest is "123cm" here, and dropping its last two bytes leaves heightText "123".
        const std::string rest = Trim(std::string_view(r.text).substr(6));
        t.heightText = rest.substr(0, rest.size() - 2);
        const size_t colon = t.timeText.find(':');
        // hour and minute are read from the shown text rather than from r.time, so they carry the
        // rounded minute the table prints; "24:00" gives hour 24.
        t.hour = std::atoi(t.timeText.substr(0, colon).c_str());
        t.minute = std::atoi(t.timeText.substr(colon + 1).c_str());
        day.tides.push_back(std::move(t));
    }
    day.astro = ComputeDayAstro(st);
    day.illuminatedPercent = st.IlluminatedPercent;
    // One decimal, so a moon age of 14.63 is written "14.6".
    day.ageText = FormatNumber(day.astro.moonAge, "###0.0");
    // Entries 2 and 4 of the sun array are the ones taken as sunrise and sunset.
    day.sunriseText = EventTime(day.astro.sun[2]);
    day.sunsetText = EventTime(day.astro.sun[4]);
    day.moonriseText = EventTime(day.astro.moonRise);
    day.moonsetText = EventTime(day.astro.moonSet);
    return day;
}

// FNV-1a, 64 bits: a short fixed name for a port file in the UIDs.
uint64_t Fnv1a(std::string_view s) {
    // Starts from the FNV offset basis; each byte is XORed in and then multiplied by the 64-bit
    // FNV prime, wrapping modulo 2^64.
    uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Pads to two digits with a zero, so 7 gives "07"; a larger value such as 123 keeps all its
// digits.
std::string Two(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

std::string IsoDate(const CalendarDate& d) {
    std::string text;
    AppendIsoDate(text, d.year, d.month, d.day);
    return text;
}

// Eight digits with no separators ("20240620"), the date part of the UIDs and of ICalUtc's
// date-times.
std::string CompactDate(const CalendarDate& d) {
    char b[32];
    std::snprintf(b, sizeof b, "%04d%02d%02d", d.year, d.month, d.day);
    return b;
}

const std::string& WeekdayNameOf(const CalendarDate& d) {
    // A default state, built once on the first call, whose WeekdayNames are the only part read.
    static const TideState names;
    // WeekdayOf is given a day count from Julian day 2451545.0 (the J2000 epoch).
    return names.WeekdayNames[static_cast<size_t>(WeekdayOf(JulianDay(d.year, d.month, d.day) - 2451545.0))];
}

std::string DateInWords(const CalendarDate& d) {
    // Month and day are written without leading zeros, followed by the weekday in parentheses.
    return std::to_string(d.year) + "年" + std::to_string(d.month) + "月" + std::to_string(d.day) + "日(" +
           WeekdayNameOf(d) + ")";
}

// The columns of a row that belong to its day: those of the day itself, or,
// for an event at 24:00 written as 0:00 of the next date, all of that date's
// (next is the next day as computed, or null after the last supported date).
struct DayColumns {
    std::string weekday, holiday, tideKind, age;
    std::optional<LunarDate> lunar;
};

// Uses day when the date is its own and next when the date is next's. Otherwise the weekday,
// holiday and old-calendar date are worked out from the date alone. tideKind and age stay empty
// there, because they need a computed day. This is the case for a 24:00 event on the last written
// day when next is null.
DayColumns ColumnsOf(const TableDay& day, const TableDay* next, const CalendarDate& date) {
    const TableDay* of = date == day.date ? &day : (next && next->date == date ? next : nullptr);
    if (of) return {of->weekdayName, of->holiday, of->astro.tideKind, of->ageText, of->astro.lunar};
    return {WeekdayNameOf(date), std::string(JapaneseHoliday(date.year, date.month, date.day)), {}, {},
            LunarDateOf(date.year, date.month, date.day)};
}

// ---------------------------------------------------------------- CSV

// A field appended as CsvField writes it.
void AppendCsvField(std::string& out, std::string_view text) {
    // Makes the same test as CsvField, so plain text is appended directly without building a
    // temporary string.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) out.append(text);
    else out += CsvField(text);
}

// The parts of a row around its time, event and height: "date,weekday," in
// front and ",潮名,age,port,zone,holiday,旧暦\r\n" behind (portZone is
// "port,zone,", the same for every row).
void CsvRowEnds(const CalendarDate& date, const DayColumns& c, const std::string& portZone, std::string& front,
                std::string& back) {
    front.clear();
    AppendIsoDate(front, date.year, date.month, date.day);
    front += ',';
    AppendCsvField(front, c.weekday);
    front += ',';
    back = ",";
    // An empty tideKind or age, for a date with no computed day, leaves its field empty.
    AppendCsvField(back, c.tideKind);
    back += ',';
    AppendCsvField(back, c.age);
    back += ',';
    back += portZone;
    AppendCsvField(back, c.holiday);
    back += ',';
    back += LunarMonthDay(c.lunar);
    back += "\r\n";
}

// Gathers the day's waters and those sun and moon events that happen, orders them by zone hour and
// writes one CSV row for each.
void CsvDay(const std::string& portZone, const TableDay& day, const TableDay* next, std::string& out) {
    struct Event {
        double time;
        const std::string* timeText;
        std::string_view name;
        std::string_view height;
    };
    // A day has a handful of events; a busy one (many turning points) more.
    std::vector<Event> events;
    // Plus four for sunrise, sunset, moonrise and moonset, the most add can push.
    events.reserve(day.tides.size() + 4);
    for (const TideTurn& t : day.tides)
        events.push_back({t.time, &t.timeText, t.high ? "満潮" : "干潮", t.heightText});
    // The event keeps a pointer into day's strings, which live for the whole call; events at
    // NoEvent give no row.
    auto add = [&](double time, const std::string& text, std::string_view name) {
        if (time != NoEvent) events.push_back({time, &text, name, {}});
    };
    add(day.astro.sun[2], day.sunriseText, "日の出");
    add(day.astro.sun[4], day.sunsetText, "日の入");
    add(day.astro.moonRise, day.moonriseText, "月の出");
    add(day.astro.moonSet, day.moonsetText, "月の入");
    // stable_sort keeps waters ahead of sun and moon events at the same zone hour, and keeps the
    // waters in their found order.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
    std::string front, back;
    // The row ends are built once for the day's own date; only a 24:00 row builds its own pair
    // below.
    CsvRowEnds(day.date, ColumnsOf(day, next, day.date), portZone, front, back);
    for (const Event& e : events) {
        const std::string* time = e.timeText;
        const std::string* rowFront = &front;
        const std::string* rowBack = &back;
        // An event at 24:00 is written at 0:00 of the next date, with every
        // column of that date: weekday, 潮名, moon age, holiday, 旧暦.
        DayTime t;
        std::string otherFront, otherBack;
        // rfind with position 0 tests for the "24:" prefix; FileTime then gives "0:00" on the next
        // date.
        if (time->rfind("24:", 0) == 0) {
            t = FileTime(day.date, *time);
            CsvRowEnds(t.date, ColumnsOf(day, next, t.date), portZone, otherFront, otherBack);
            time = &t.text;
            rowFront = &otherFront;
            rowBack = &otherBack;
        }
        out += *rowFront;
        out += *time;
        out += ',';
        out += e.name;
        out += ',';
        // Empty for sun and moon events, which leaves the height field empty.
        out += e.height;
        out += *rowBack;
    }
}

// ---------------------------------------------------------------- iCalendar

void ICalLine(std::string& out, std::string_view line) { out += ICalFold(line); }

// What every event of a table shares, folded once: the DTSTAMP line, the
// LOCATION and GEO lines with the event's end, the zone's name and the
// port's key for the UIDs.
struct ICalShared {
    std::string portKey, zone, stampLine, tail;
};

// Built once per table from the first day's port; portKey must already hold ICalPortKey's result,
// which WriteTideTable's head sets just before.
ICalShared ICalSharedOf(const TablePort& port, const std::string& portKey, const ICalendarOptions& opt) {
    ICalShared shared;
    shared.portKey = portKey;
    shared.zone = ZoneName(port.zoneMeridian);
    shared.stampLine = ICalFold("DTSTAMP:" + opt.dtstamp);
    shared.tail = ICalEventTail(port);
    return shared;
}

void ICalDay(const TablePort& port, const TableDay& day, const TableDay* next, const ICalShared& shared,
             std::string& out) {
    // Highs and lows are numbered separately from 1 within each day (H1, L1, H2…). As long as a
    // day's waters are the same, a new export gives the same UIDs.
    int highs = 0, lows = 0;
    const std::string dayText = CompactDate(day.date);
    for (const TideTurn& t : day.tides) {
        const std::string kind = t.high ? "満潮" : "干潮";
        const int n = t.high ? ++highs : ++lows;
        // The shown minute in zone time, in UTC.
        const DayTime local = FileTime(day.date, t.timeText);
        // Built from the shown, rounded minute rather than t.time, so the calendar entry matches
        // the printed table.
        const std::string stamp = ICalUtc(local.date, local.hour * 60 + local.minute, port.zoneHours);
        out += "BEGIN:VEVENT\r\n";
        ICalLine(out, "UID:" + dayText + "-" + (t.high ? "H" : "L") + std::to_string(n) + "-" + shared.portKey +
                          "@varnokel");
        out += shared.stampLine;
        // An instant: no DTEND (which would have to lie after the start).
        ICalLine(out, "DTSTART:" + stamp);
        ICalLine(out, "SUMMARY:" + ICalText(kind + " " + t.heightText + "cm " + port.name));
        // A water at 24:00 is told with the 潮名 and moon age of the date it is given at.
        const DayColumns c = ColumnsOf(day, next, local.date);
        // A missing tideKind or age (a date with no computed day) drops that part of the text.
        const std::string desc = port.name + " " + kind + " " + DateInWords(local.date) + " " + local.text + " " +
                                 shared.zone + "、潮位 " + t.heightText + "cm (潮位表基準面上)、" +
                                 (c.tideKind.empty() ? "" : c.tideKind + "、") + (c.age.empty() ? "" : "月齢 " + c.age) +
                                 "\n航海の用に供するものではありません";
        ICalLine(out, "DESCRIPTION:" + ICalText(desc));
        out += shared.tail;
    }
}

}  // namespace

// Reads SOURCE.txt line by line, up to 100000 lines, remembering the first two for the fallback.
// If the file cannot be opened, the loop never runs and the default text is returned.
std::string PortSourceText(const std::string& dataDir, const std::string& portFileName) {
    std::ifstream in(dataDir + "/SOURCE.txt", std::ios::binary);
    std::string line, first, second;
    const std::string key = "  " + portFileName + "  ";
    for (int n = 0; in && n < 100000 && std::getline(in, line); ++n) {
        // Drops a trailing CR so a file with CR LF line ends still matches.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (n == 0) first = line;
        if (n == 1) second = line;
        // The key includes the blanks on both sides, so "  13東京.td2  " does not match a line for
        // "113東京.td2" or "13東京.td2x".
        if (line.rfind(key, 0) != 0) continue;
        const std::string rest = line.substr(key.size());
        if (rest.rfind("jma/", 0) == 0) return "出典：気象庁「潮位表」（2024年）を加工して作成　推算：Varnokel";
        if (rest.rfind("noaa/", 0) == 0) return "調和定数：NOAA (public domain)　推算：Varnokel";
        if (rest.rfind("ticon/", 0) == 0)
            return "調和定数：TICON-4 (Hart-Davis ほか 2025, SEANOE, CC BY 4.0)　推算：Varnokel";
    }
    // Both of the first two lines must be non-empty; otherwise the built-in default is used.
    if (!first.empty() && !second.empty()) return first + "　" + second;
    return MonthTableDefaultSource;
}

// DaySetUp runs before WeekdayOf reads st.DayNumber, and the station and moon are set up after the
// day. SetUpComplete is set only after all of these.
void SetUpOneDay(TideState& st, const CalendarDate& d) {
    st.Year = d.year;
    st.Month = d.month;
    st.Day = d.day;
    DaySetUp(st, d.year, d.month, d.day);
    st.WeekdayIndex = WeekdayOf(st.DayNumber);
    StationSetUp(st, true);
    MoonAtNoon(st);
    st.SetUpComplete = true;
}

int PanelMinutes(const std::string& text) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return -1;
    // "4:25" gives 4 × 60 + 25 = 265, and "24:00" gives 1440; "*****" has no colon and gives -1.
    return std::atoi(text.substr(0, colon).c_str()) * 60 + std::atoi(text.substr(colon + 1).c_str());
}

std::string ZoneName(int16_t zoneMeridian) {
    if (zoneMeridian == 135) return "JST";
    // Integer division truncates toward zero, so meridian -150 gives "UT-10h", 127 gives "UT+8h"
    // and 0 gives "UT+0h".
    const int hours = zoneMeridian / 15;
    return std::string("UT") + (hours < 0 ? "-" : "+") + std::to_string(std::abs(hours)) + "h";
}

bool IsHighWater(const DayScan& scan, const TurningRow& row) {
    // The detector recognises the extreme at the sample two before the
    // newest: the signs of the two differences around it tell which.
    const int i = row.sampleIndex;
    // A sample index below 3 or past the samples counts as a low water.
    if (i < 3 || static_cast<size_t>(i) >= scan.samples.size()) return false;
    const double h1 = scan.samples[static_cast<size_t>(i - 3)].height;
    const double h2 = scan.samples[static_cast<size_t>(i - 2)].height;
    const double h3 = scan.samples[static_cast<size_t>(i - 1)].height;
    const int s1 = Sgn(h2 - h1), s2 = Sgn(h3 - h2);
    // Heights 10, 12, 11 give s1 = +1, so high. Heights 12, 12, 11 give s1 = 0 and s2 = -1, so
    // high. Heights 12, 12, 13 give low.
    return s1 > 0 || (s1 == 0 && s2 < 0);
}

long DaysBetween(const CalendarDate& from, const CalendarDate& to) {
    // lround absorbs the floating error in the difference of two Julian days, so whole days come
    // out exact.
    return std::lround(JulianDay(to.year, to.month, to.day) - JulianDay(from.year, from.month, from.day));
}

CalendarDate AddDaysTo(CalendarDate d, int n) {
    AddDays(d.year, d.month, d.day, n);
    return d;
}

// Text without a colon ("*****") comes back unchanged, with hour and minute 0 and the date
// unchanged.
DayTime FileTime(const CalendarDate& date, const std::string& timeText) {
    DayTime t;
    t.date = date;
    const size_t colon = timeText.find(':');
    if (colon == std::string::npos) {
        t.text = timeText;
        return t;
    }
    t.hour = std::atoi(timeText.substr(0, colon).c_str());
    t.minute = std::atoi(timeText.substr(colon + 1).c_str());
    if (t.hour >= 24) {
        // "24:00" on 6/20 becomes hour 0 on 6/21; the hour is written without padding and the
        // minute with two digits ("0:00").
        t.date = AddDaysTo(date, t.hour / 24);
        t.hour %= 24;
    }
    t.text = std::to_string(t.hour) + ":" + Two(t.minute);
    return t;
}

int MonthLength(int year, int month) {
    // The first day from 31 down to 28 that IsValidDate accepts is the month's length; a month
    // with none gives 0.
    for (int d = 31; d >= 28; --d)
        if (IsValidDate(year, month, d)) return d;
    return 0;
}

bool ForEachTableDay(const TideState& station, CalendarDate first, int count,
                     const std::function<void(const TablePort&, const TableDay&)>& fn) {
    if (!station.StationLoaded) return false;
    // Each day is set up on this copy, so the caller's state and set-up are left as they were.
    TideState st = station;
    TablePort port;
    CalendarDate d = first;
    for (int i = 0; i < count; ++i) {
        SetUpOneDay(st, d);
        // The port is filled from the first day only, and that same TablePort is passed to every
        // call.
        if (i == 0) {
            port.name = st.StationName;
            // A place of one's own is told from its standard port (its UIDs too).
            port.file = st.Place.active ? "place:" + st.Place.name : Utf8FromPath(PathFromUtf8(st.PortFile).filename());
            port.lat = SiteLatitude(st);
            port.lon = SiteLongitude(st);
            port.zoneHours = st.ZoneHours;
            port.zoneMeridian = st.ZoneMeridian;
        }
        fn(port, MakeDay(st, d));
        d = AddDaysTo(d, 1);
    }
    return true;
}

bool ComputeTableDays(const TideState& station, CalendarDate first, int count, TablePort& port,
                      std::vector<TableDay>& days) {
    days.clear();
    // A negative count reserves nothing and the loop computes no days.
    days.reserve(static_cast<size_t>(std::max(count, 0)));
    return ForEachTableDay(station, first, count, [&](const TablePort& p, const TableDay& d) {
        port = p;
        days.push_back(d);
    });
}

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        // An embedded quote is doubled, so a"b is written "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string ICalText(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\\': out += "\\\\"; break;
            case ';': out += "\\;"; break;
            case ',': out += "\\,"; break;
            case '\r':
                // CR LF counts as one line break; a lone CR or LF also becomes the two characters
                // \n.
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                out += "\\n";
                break;
            case '\n': out += "\\n"; break;
            default: out += c;
        }
    }
    return out;
}

std::string ICalFold(std::string_view line) {
    std::string out;
    size_t pos = 0;
    bool firstLine = true;
    // A do-while, so an empty line still gives one "\r\n".
    do {
        // 75 octets a line, the leading blank of a continuation included.
        const size_t room = firstLine ? 75 : 74;
        size_t end = std::min(line.size(), pos + room);
        // Never between the bytes of one character.
        while (end < line.size() && end > pos && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
        if (end == pos) end = std::min(line.size(), pos + room);  // not UTF-8: cut anyway
        if (!firstLine) out += ' ';
        out.append(line.substr(pos, end - pos));
        out += "\r\n";
        pos = end;
        firstLine = false;
    } while (pos < line.size());
    return out;
}

std::string ICalNow() {
    using namespace std::chrono;
    // system_clock counts UTC, so the days and time of day split from it are UTC.
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day ymd(day);
    const hh_mm_ss<seconds> t(now - day);
    char b[32];
    std::snprintf(b, sizeof b, "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(t.hours().count()),
                  static_cast<int>(t.minutes().count()), static_cast<int>(t.seconds().count()));
    return b;
}

std::string ICalPortKey(const TablePort& port) {
    char key[24];
    // The 64-bit hash is written as 16 lowercase hex digits, zero-padded. For a place of one's
    // own, port.file is "place:" plus the place's name.
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(Fnv1a(port.file)));
    return key;
}

std::string ICalUtc(CalendarDate date, long minutes, int zoneHours) {
    minutes -= zoneHours * 60L;
    // Rounds the day count toward minus infinity. Example: 0:00 on 6/21 at zone 9 gives -540
    // minutes, which is day -1 and 900 minutes, so the result is "20240620T150000Z".
    const long days = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
    minutes -= days * 1440;
    const CalendarDate utc = AddDaysTo(date, static_cast<int>(days));
    return CompactDate(utc) + "T" + Two(static_cast<int>(minutes / 60)) + Two(static_cast<int>(minutes % 60)) + "00Z";
}

std::string ICalBegin(const std::string& name) {
    // The fixed calendar properties come first, then the calendar's name, escaped and folded like
    // any other content line.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Varnokel//Tide table//JA\r\n"
           "CALSCALE:GREGORIAN\r\nMETHOD:PUBLISH\r\n" +
           ICalFold("X-WR-CALNAME:" + ICalText(name));
}

std::string ICalEventTail(const TablePort& port) {
    std::string tail = ICalFold("LOCATION:" + ICalText(port.name));
    // Six decimals as printf's "%.6f" writes them in the C locale, with a
    // point whatever the program's locale (room for any two doubles).
    char geo[2 * (DBL_MAX_10_EXP + 10) + 8] = "GEO:";
    // to_chars ignores the locale, so the decimal point is always '.'; latitude comes first, then
    // a ';' and the longitude.
    char* end = std::to_chars(geo + 4, geo + sizeof geo, port.lat, std::chars_format::fixed, 6).ptr;
    *end++ = ';';
    end = std::to_chars(end, geo + sizeof geo, port.lon, std::chars_format::fixed, 6).ptr;
    tail += ICalFold(std::string_view(geo, static_cast<size_t>(end - geo)));
    tail += "TRANSP:TRANSPARENT\r\nEND:VEVENT\r\n";
    return tail;
}

std::string JapaneseDate(const CalendarDate& d) { return DateInWords(d); }

bool CheckTableRange(CalendarDate first, CalendarDate last, std::string& error) {
    if (last < first) {
        error = "the last date " + IsoDate(last) + " is before the first date " + IsoDate(first);
        return false;
    }
    // Dates compare year, then month, then day (the defaulted <=>), so the limit needs no valid
    // day. From 2024-06-21, the last date allowed is 2124-06-21.
    const CalendarDate limit{static_cast<int16_t>(first.year + MaxTableYears), first.month, first.day};
    if (limit < last) {
        error = "the range " + IsoDate(first) + " to " + IsoDate(last) + " is longer than " +
                std::to_string(MaxTableYears) + " years";
        return false;
    }
    return true;
}

bool WriteTideTable(const TideState& station, CalendarDate first, CalendarDate last, TableFormat format,
                    std::string& out, std::string& error, const ICalendarOptions& ical) {
    if (!CheckTableRange(first, last, error)) return false;
    // Both ends are included, so first == last gives one day.
    const int count = static_cast<int>(DaysBetween(first, last)) + 1;
    out.clear();
    // Room for the whole table at once (a day of four tides is some 440
    // bytes of CSV or 1500 of iCalendar), so that it is not copied as it grows.
    out.reserve(static_cast<size_t>(count) * (format == TableFormat::Csv ? 480 : 1600) + 1024);
    std::string portKey;
    bool headDone = false;
    // Runs only on the first day. For CSV it writes the UTF-8 byte-order mark and the header row.
    // For iCalendar it sets portKey, which ICalSharedOf reads right after it.
    auto head = [&](const TablePort& port) {
        if (headDone) return;
        headDone = true;
        if (format == TableFormat::Csv) {
            out += "\xEF\xBB\xBF";
            out += CsvHeader;
            out += "\r\n";
        } else {
            portKey = ICalPortKey(port);
            out += ICalBegin("潮汐 " + port.name);
        }
    };
    // Every event of one table carries the same DTSTAMP, given or taken once from the clock.
    const ICalendarOptions opt{ical.dtstamp.empty() ? ICalNow() : ical.dtstamp};
    // Each day is written once the next is known (an event at 24:00 is given
    // at 0:00 of the next date, with that date's columns): one day more is
    // computed than written, unless the last is the last date supported.
    const int extra = last < CalendarDate{9999, 12, 31} ? 1 : 0;
    TablePort tablePort;
    std::string csvPortZone;
    ICalShared icalShared;
    // The day computed last and not yet written; it is written when its successor arrives.
    std::optional<TableDay> pending;
    int index = 0;
    auto write = [&](const TableDay& day, const TableDay* next) {
        if (format == TableFormat::Csv)
            CsvDay(csvPortZone, day, next, out);
        else
            ICalDay(tablePort, day, next, icalShared, out);
    };
    // With count 3 and extra 1 there are calls for days 0 to 3, which write days 0, 1 and 2. Day 3
    // is used only as next. pending is then reset, so nothing is left for after the loop.
    const bool ok = ForEachTableDay(station, first, count + extra, [&](const TablePort& port, const TableDay& day) {
        if (!headDone) {
            tablePort = port;
            csvPortZone = CsvField(port.name) + "," + CsvField(ZoneName(port.zoneMeridian)) + ",";
            head(port);
            icalShared = ICalSharedOf(port, portKey, opt);
        }
        if (pending) write(*pending, &day);
        if (index++ < count) pending = day;
        else pending.reset();
    });
    // Something is left here only when extra was 0; the last day is then written with no next day.
    if (ok && pending) write(*pending, nullptr);
    if (!ok) {
        error = "no port is loaded";
        // The text is emptied so that a failure never leaves a partial table in out.
        out.clear();
        return false;
    }
    if (format == TableFormat::ICalendar) out += ICalEnd;
    return true;
}

bool SaveTideTable(const TideState& station, CalendarDate first, CalendarDate last, TableFormat format,
                   const std::string& path, std::string& error, WriteFailure* failure) {
    std::string text;
    // Reset first, so a failure in WriteTideTable leaves it at None and the message tells the
    // cause.
    if (failure) *failure = WriteFailure::None;
    return WriteTideTable(station, first, last, format, text, error) &&
           WriteFileAtomically(path, text, error, failure);
}


}  // namespace varnokel
