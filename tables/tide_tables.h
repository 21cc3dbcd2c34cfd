// Tide tables of many days for one port: the rows of a monthly table, and
// the same days as CSV for spreadsheets or as iCalendar for calendar
// programs. Every number is the one the one-day view shows: the same high
// and low waters (ScanDay), the same sun and moon routines, the same
// rounding and texts. Plain C++: the window, the command line and the page
// drawing all call these.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "astro.h"
#include "tide.h"
#include "text_files.h"
#include "tide_state.h"

namespace varnokel {

struct CalendarDate {
    int16_t year = 0, month = 0, day = 0;
    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
    friend auto operator<=>(const CalendarDate&, const CalendarDate&) = default;
};

// A high or a low water of the day.
struct TideTurn {
    bool high = false;
    double time = 0;         // zone hours, as found
    double height = 0;       // cm, as found
    int hour = 0, minute = 0;  // the time as the one-day table shows it
    std::string timeText;    // "5:07"
    std::string heightText;  // "123"
};

// One day of a table.
struct TableDay {
    CalendarDate date;
    int weekday = 0;           // 0 Sunday .. 6 Saturday
    std::string weekdayName;   // "日" .. "土"
    std::string holiday;       // the national holiday's name ("元日", "休日"), or empty
    std::vector<TideTurn> tides;  // in time order
    DayAstro astro;            // zone hours or NoEvent
    double illuminatedPercent = 0;
    std::string ageText;       // "14.6", as the sun and moon panel shows the age
    // "4:25" as the panel shows a time, or "*****" for an event that does not
    // happen that day.
    std::string sunriseText, sunsetText, moonriseText, moonsetText;
};

// Minutes of the day of a time as the panel writes it ("4:25" gives 265),
// -1 for an event that does not happen ("*****").
int PanelMinutes(const std::string& text);

// The port of a table.
struct TablePort {
    std::string name;  // the station name of the port file
    std::string file;  // the port file name ("13東京.td2")
    double lat = 0, lon = 0;  // decimal degrees
    int16_t zoneHours = 0, zoneMeridian = 0;
};

// "JST" for the 135° meridian, else "UT+8h", "UT-10h".
std::string ZoneName(int16_t zoneMeridian);

// Whether the turning point of a day's scan is a high water: the samples
// rise into it (or stand level and then fall away from it).
bool IsHighWater(const DayScan& scan, const TurningRow& row);

// Days between two dates (to - from), through the calendar.
long DaysBetween(const CalendarDate& from, const CalendarDate& to);
// The date n days after d.
CalendarDate AddDaysTo(CalendarDate d, int n);
// Days in a month (1..12).
int MonthLength(int year, int month);

// A time of a day as the panel writes it ("4:25"; "24:00" for an event in
// the day's last half-minute) as files give it to programs that read a time
// of day: 24:00 becomes 0:00 of the next date, the same instant.
struct DayTime {
    CalendarDate date;
    int hour = 0, minute = 0;
    std::string text;  // "4:25", "0:00"
};
DayTime FileTime(const CalendarDate& date, const std::string& timeText);

// The footer's source line when nothing better is known.
inline constexpr const char* MonthTableDefaultSource =
    "調和定数：TICON-4 (Hart-Davis ほか 2025, SEANOE, CC BY 4.0)、ホノルルは NOAA (public domain)"
    "　推算：Varnokel";

// The source of a port file's constants as the monthly table's footer names
// it, from the list in the data folder's SOURCE.txt ("  13東京.td2  jma/…"):
// the Japan Meteorological Agency's tables, TICON-4 or NOAA. Without an
// entry, the first two lines of SOURCE.txt; without the file, TICON-4.
std::string PortSourceText(const std::string& dataDir, const std::string& portFileName);

// Sets a date up as the one-day view sets it up (day, weekday, station with
// its scale, the moon at the zone's noon) for the port loaded in st.
void SetUpOneDay(TideState& st, const CalendarDate& d);

// Computes count days from first for the port loaded in station (a state
// whose port file has been read: LoadPortFileAt or a refresh). The state is
// copied; the caller's set-up is left as it is. Each day is set up as the
// one-day view sets it up (day, station with its scale, moon at noon). Calls
// fn for each day in order; false (and no call) when no port is loaded.
bool ForEachTableDay(const TideState& station, CalendarDate first, int count,
                     const std::function<void(const TablePort&, const TableDay&)>& fn);
// The same, collected.
bool ComputeTableDays(const TideState& station, CalendarDate first, int count, TablePort& port,
                      std::vector<TableDay>& days);

// ---------------------------------------------------------------- files

enum class TableFormat { Csv, ICalendar };

// CSV for a Japanese spreadsheet: UTF-8 with a byte-order mark, CR LF, a
// header row, one row per event (high water, low water, sunrise, sunset,
// moonrise, moonset; in time order within a day; an event that does not
// happen is left out): date, weekday, zone time, event, height in cm (tides
// only), 潮名, moon age, port, zone, the name of the national holiday
// of the row's date (empty on other days), and the row's date in the old
// calendar ("5月16日", "閏11月1日"; empty outside 1900–2100). An event at
// 24:00 is written at 0:00 of the next date, and every day column of its
// row (weekday, 潮名, moon age, holiday, 旧暦) is that date's.
inline constexpr std::string_view CsvHeader = "日付,曜日,時刻,事象,潮位(cm),潮名,月齢,港,時間帯,祝日,旧暦";
// One field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(std::string_view text);

// iCalendar (RFC 5545): one event per high and low water ("満潮 180cm 東京"),
// at its minute in UTC, the zone time in the description, a UID made of the
// port file, the date and the event's place among the day's high (H1, H2 ..)
// or low (L1 ..) waters, so that importing a new export of the same days
// updates the events instead of adding them twice. dtstamp is the creation
// time in UTC ("20261212T233000Z").
struct ICalendarOptions {
    std::string dtstamp;
};
// Escapes a TEXT value (backslash, semicolon, comma, line break).
std::string ICalText(std::string_view text);
// Folds one content line (without its line break) to lines of at most 75
// octets, never splitting a UTF-8 character, each line ended by CR LF.
std::string ICalFold(std::string_view line);
// The current time as an iCalendar UTC date-time.
std::string ICalNow();
// A port's key in the UIDs: 16 hex digits from its file name (a place of
// one's own: from its name).
std::string ICalPortKey(const TablePort& port);
// A zone time in UTC as iCalendar writes it ("20240620T201500Z"): minutes
// from 0 h of date (past 1440 on the next days), in a zone zoneHours ahead.
std::string ICalUtc(CalendarDate date, long minutes, int zoneHours);
// A calendar's opening lines, named "name", and its closing line.
std::string ICalBegin(const std::string& name);
inline constexpr std::string_view ICalEnd = "END:VCALENDAR\r\n";
// An event's LOCATION and GEO lines and its end, for a port.
std::string ICalEventTail(const TablePort& port);
// A date as the descriptions write it: "2024年6月21日(金)".
std::string JapaneseDate(const CalendarDate& d);

// Writes the days from first to last (inclusive) in a format into out.
// False with a message when no port is loaded or last is before first.
bool WriteTideTable(const TideState& station, CalendarDate first, CalendarDate last, TableFormat format,
                    std::string& out, std::string& error, const ICalendarOptions& ical = {});

// WriteTideTable into a file, written whole or not at all
// (WriteFileAtomically): what the window's "save tide table" command needs.
bool SaveTideTable(const TideState& station, CalendarDate first, CalendarDate last, TableFormat format,
                   const std::string& path, std::string& error, WriteFailure* failure = nullptr);

// The longest range a table is written for: a hundred years.
inline constexpr int MaxTableYears = 100;
// Whether first..last is a range a table is written for: last not before
// first, and last no later than first + 100 years. False with a message.
bool CheckTableRange(CalendarDate first, CalendarDate last, std::string& error);

// Files are written with WriteFileAtomically (text_files.h).

}  // namespace varnokel
