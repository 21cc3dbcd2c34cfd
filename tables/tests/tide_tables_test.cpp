// Tide tables of many days: the rows equal the one-day view's data, high
// and low waters are told apart, and the CSV, iCalendar and file writers
// keep their formats and promises.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform.h"
#include "angles.h"
#include "arguments.h"
#include "format.h"
#include "panel_text.h"
#include "loaded_port.h"
#include "portfile.h"
#include "test_folder.h"
#include "tide_tables.h"

namespace varnokel {
namespace {

namespace fs = std::filesystem;

using test::Loaded;

// The one-day view's set-up of a date, done here step by step.
TideState OneDay(const TideState& loaded, int16_t y, int16_t m, int16_t d) {
    // Copies the loaded state and sets it to the given date step by step. WeekdayIndex is taken
    // from DayNumber only after DaySetUp has run, and the moon values are set last. The loaded
    // state itself is left unchanged.
    TideState st = loaded;
    st.Year = y;
    st.Month = m;
    st.Day = d;
    DaySetUp(st, y, m, d);
    st.WeekdayIndex = WeekdayOf(st.DayNumber);
    StationSetUp(st, true);
    MoonAtNoon(st);
    return st;
}

// Computes `count` table days from `first` and records a failure if they are refused. The port is
// copied out only when a pointer is given.
std::vector<TableDay> Days(const TideState& st, CalendarDate first, int count, TablePort* port = nullptr) {
    TablePort p;
    std::vector<TableDay> days;
    EXPECT_TRUE(ComputeTableDays(st, first, count, p, days));
    if (port) *port = p;
    return days;
}

// Splits text at CR LF. Text after the last CR LF fails the test and is dropped, so this also
// checks that every line ends in CR LF. Empty text gives no lines, and a final CR LF gives no
// empty last line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find("\r\n", pos);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF at " << pos;
        if (end == std::string::npos) break;
        out.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

// ---------------------------------------------------------------- rows

TEST(TableDays, EqualTheOneDayViewOfEachDay) {
    // Each of 30 table days is compared with the one-day view of the same date, built by OneDay
    // and ScanDay.
    const TideState loaded = Loaded("13東京.td2");
    const std::vector<TableDay> days = Days(loaded, {2024, 6, 1}, 30);
    ASSERT_EQ(days.size(), 30u);
    for (const TableDay& day : days) {
        SCOPED_TRACE(day.date.day);
        const TideState st = OneDay(loaded, day.date.year, day.date.month, day.date.day);
        const DayScan scan = ScanDay(st);
        const DayAstro a = ComputeDayAstro(st);
        ASSERT_EQ(day.tides.size(), scan.rows.size());
        for (size_t k = 0; k < scan.rows.size(); ++k) {
            EXPECT_EQ(day.tides[k].time, scan.rows[k].time);
            EXPECT_EQ(day.tides[k].height, scan.rows[k].height);
            // The cells put together again give the one-day table's row.
            EXPECT_EQ(FormatText(day.tides[k].timeText, "@@@@@@") + "    " +
                          FormatText(day.tides[k].heightText, "@@@@") + "cm",
                      scan.rows[k].text);
        }
        EXPECT_EQ(day.weekday, static_cast<int>(st.WeekdayIndex));
        EXPECT_EQ(day.astro.tideKind, a.tideKind);
        EXPECT_EQ(day.astro.moonAge, a.moonAge);
        EXPECT_EQ(day.illuminatedPercent, st.IlluminatedPercent);
        // Indexes 2 and 4 are the sunrise and sunset lines of the sun panel texts.
        const auto sun = SunPanelTexts(a.sun);
        const MoonPanelText moon = MoonPanelTexts(a.moonAge, a.tideKind, a.moonRise, a.moonTransit, a.moonSet,
                                                  st.IlluminatedPercent);
        EXPECT_EQ("日　　出  " + day.sunriseText, sun[2]);
        EXPECT_EQ("日　　没  " + day.sunsetText, sun[4]);
        EXPECT_EQ("月  齢 " + day.ageText, moon.age);
        EXPECT_EQ(day.moonriseText == "*****" ? "月　出 *****" : "月　出 " + day.moonriseText, moon.rise);
        EXPECT_EQ("月  入 " + day.moonsetText, moon.set);
    }
}

TEST(TableDays, KnownDayOfTokyo) {
    TablePort port;
    const std::vector<TableDay> days = Days(Loaded("13東京.td2"), {2024, 6, 21}, 2, &port);
    EXPECT_EQ(port.name, "東京");
    EXPECT_EQ(port.file, "13東京.td2");
    // The latitude is given in decimal degrees.
    EXPECT_NEAR(port.lat, 35.65, 1e-9);
    EXPECT_EQ(port.zoneHours, 9);
    EXPECT_EQ(days[0].weekdayName, "金");
    EXPECT_EQ(days[0].sunriseText, "4:25");
    EXPECT_EQ(days[0].sunsetText, "19:00");
    EXPECT_EQ(days[0].moonriseText, "18:36");
    EXPECT_EQ(days[0].moonsetText, "3:05");
    EXPECT_EQ(days[0].ageText, "14.6");
    EXPECT_EQ(days[1].moonriseText, "19:37");
    EXPECT_EQ(days[1].moonsetText, "3:57");
}

// All turning points of 30 days are joined into one run, so the alternation is also checked across
// midnights.
TEST(TableDays, HighAndLowWatersAlternateOverAMonth) {
    // Tokyo's tide is regular: every high water stands above the low waters
    // on either side of it, across the day boundaries too.
    std::vector<TideTurn> all;
    for (const TableDay& d : Days(Loaded("13東京.td2"), {2024, 6, 1}, 30))
        all.insert(all.end(), d.tides.begin(), d.tides.end());
    // More than 100 turns over 30 days means more than three a day on average.
    ASSERT_GT(all.size(), 100u);
    for (size_t i = 1; i < all.size(); ++i) {
        // High and low waters must alternate, with each high above the low before it and each low
        // below the high before it.
        EXPECT_NE(all[i].high, all[i - 1].high) << i;
        if (all[i].high) {
            EXPECT_GT(all[i].height, all[i - 1].height) << i;
        } else {
            EXPECT_LT(all[i].height, all[i - 1].height) << i;
        }
    }
}

// The table must keep all five turning points that the one-day scan finds for this Osaka day. With
// double low waters, two or three of the five are highs.
TEST(TableDays, EveryTurningPointOfABusyDayIsKept) {
    // Osaka's double low waters: days with five and six turning points.
    const TideState loaded = Loaded("27大阪.td2");
    const std::vector<TableDay> days = Days(loaded, {2024, 10, 28}, 1);
    const DayScan scan = ScanDay(OneDay(loaded, 2024, 10, 28));
    ASSERT_EQ(scan.rows.size(), 5u);
    ASSERT_EQ(days[0].tides.size(), 5u);
    int highs = 0;
    for (const TideTurn& t : days[0].tides) highs += t.high;
    EXPECT_TRUE(highs == 2 || highs == 3) << highs;
    const std::vector<TableDay> six = Days(loaded, {2024, 11, 6}, 1);
    EXPECT_EQ(six[0].tides.size(), 6u);
}

TEST(TableDays, RunAcrossTheYearEnd) {
    const std::vector<TableDay> days = Days(Loaded("13東京.td2"), {2024, 12, 30}, 4);
    const CalendarDate want[] = {{2024, 12, 30}, {2024, 12, 31}, {2025, 1, 1}, {2025, 1, 2}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(days[i].date, want[i]) << i;
        // Weekday 0 is Sunday. Starting from Monday (1), the four days run 1, 2, 3 and 4, the last
        // being Thursday 2025-01-02.
        EXPECT_EQ(days[i].weekday, (1 + static_cast<int>(i)) % 7) << i;  // 2024-12-30 is a Monday
    }
}

// Computing days for another date must not move the shown state's day number, date or latitude.
TEST(TableDays, LeaveTheCallersStateAlone) {
    const TideState loaded = Loaded("13東京.td2");
    TideState shown = OneDay(loaded, 2024, 6, 21);
    const double dayNumber = shown.DayNumber, lat = shown.Lat;
    Days(shown, {2025, 1, 1}, 3);
    EXPECT_EQ(shown.DayNumber, dayNumber);
    EXPECT_EQ(shown.Day, 21);
    EXPECT_EQ(shown.Lat, lat);
    // A state that has been set up (decimal position) gives the same rows as
    // one freshly read (degrees.minutes).
    const auto a = Days(shown, {2024, 7, 1}, 1), b = Days(loaded, {2024, 7, 1}, 1);
    ASSERT_EQ(a[0].tides.size(), b[0].tides.size());
    for (size_t k = 0; k < a[0].tides.size(); ++k) EXPECT_EQ(a[0].tides[k].time, b[0].tides[k].time);
}

// Without a loaded port, both the day computation and the table writer refuse. The days stay empty
// and the writer sets an error.
TEST(TableDays, RefuseAStateWithoutPort) {
    TideState st;
    InitTideState(st);
    TablePort port;
    std::vector<TableDay> days;
    EXPECT_FALSE(ComputeTableDays(st, {2024, 6, 1}, 3, port, days));
    EXPECT_TRUE(days.empty());
    std::string out, error;
    EXPECT_FALSE(WriteTideTable(st, {2024, 6, 1}, {2024, 6, 2}, TableFormat::Csv, out, error));
    EXPECT_FALSE(error.empty());
}

// Heights of the four samples at 20, 40, 60 and 80 around a turn. `high` is the expected answer.
struct HighCase {
    const char* name;
    double h1, h2, h3, h4;
    bool high;
};
class IsHighWaterTest : public ::testing::TestWithParam<HighCase> {};

TEST_P(IsHighWaterTest, ByTheSamplesAroundTheTurn) {
    const HighCase c = GetParam();
    DayScan scan;
    scan.samples = {{0, 0}, {20, c.h1}, {40, c.h2}, {60, c.h3}, {80, c.h4}};
    // The turning row carries h2, the height of the sample at 40.
    const TurningRow row{1.0, c.h2, 4, ""};
    EXPECT_EQ(IsHighWater(scan, row), c.high);
}
// The cases show that a level neighbour does not decide: the side that differs from the turn's
// height does. For example, 1, 3, 3, 2 is a high.
INSTANTIATE_TEST_SUITE_P(Cases, IsHighWaterTest,
                         ::testing::Values(HighCase{"Peak", 1, 3, 2, 1, true}, HighCase{"Trough", 3, 1, 2, 3, false},
                                           HighCase{"RiseThenLevel", 1, 3, 3, 2, true},
                                           HighCase{"FallThenLevel", 3, 1, 1, 2, false},
                                           HighCase{"LevelThenFall", 3, 3, 2, 1, true},
                                           HighCase{"LevelThenRise", 1, 1, 2, 3, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- CSV

TEST(Csv, OneRowPerEventWithTheDaysData) {
    const TideState loaded = Loaded("13東京.td2");
    std::string out, error;
    ASSERT_TRUE(WriteTideTable(loaded, {2024, 6, 20}, {2024, 6, 22}, TableFormat::Csv, out, error)) << error;
    ASSERT_EQ(out.substr(0, 3), "\xEF\xBB\xBF");
    // The first LF must be the one of the first CR LF.
    EXPECT_EQ(out.find('\n'), out.find("\r\n") + 1);
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\n') {
            // Every LF must be preceded by CR. The leading three bytes keep the index above zero.
            ASSERT_EQ(out[i - 1], '\r') << i;
        }
    }
    const std::vector<std::string> lines = Lines(out.substr(3));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], CsvHeader);

    // The expected row count is one row per tide plus one row for each sun and moon event that is
    // not "*****".
    size_t want = 0;
    std::map<std::string, int> kinds;
    for (const TableDay& d : Days(loaded, {2024, 6, 20}, 3)) {
        want += d.tides.size();
        for (const std::string* t : {&d.sunriseText, &d.sunsetText, &d.moonriseText, &d.moonsetText})
            want += *t != "*****";
    }
    EXPECT_EQ(lines.size() - 1, want);
    // 2024-06-21: the rows of the day in time order, each with the day's data.
    std::vector<std::string> day21;
    for (const auto& l : lines)
        if (l.rfind("2024-06-21,", 0) == 0) day21.push_back(l);
    const TableDay d = Days(loaded, {2024, 6, 21}, 1)[0];
    // On 06-21 all four sun and moon events occur, so there are four rows besides the tides.
    ASSERT_EQ(day21.size(), d.tides.size() + 4);
    for (const auto& l : day21) {
        EXPECT_NE(l.find(",金,"), std::string::npos) << l;
        EXPECT_NE(l.find(",大潮,14.6,東京,JST"), std::string::npos) << l;
    }
    // The full moon of 2024-06-22 10:08 JST: 旧暦 5月16日 the day before.
    EXPECT_NE(std::find(day21.begin(), day21.end(), "2024-06-21,金,4:25,日の出,,大潮,14.6,東京,JST,,5月16日"),
              day21.end());
    const TideTurn& first = d.tides[0];
    const std::string tideRow = "2024-06-21,金," + first.timeText + "," + (first.high ? "満潮" : "干潮") + "," +
                                first.heightText + ",大潮,14.6,東京,JST,,5月16日";
    EXPECT_NE(std::find(day21.begin(), day21.end(), tideRow), day21.end()) << tideRow;
}

TEST(Csv, TheHolidayOfEachRowsDate) {
    const TideState loaded = Loaded("13東京.td2");
    std::string out, error;
    ASSERT_TRUE(WriteTideTable(loaded, {2024, 5, 2}, {2024, 5, 7}, TableFormat::Csv, out, error)) << error;
    const std::vector<std::string> lines = Lines(out.substr(3));
    ASSERT_EQ(lines[0], "日付,曜日,時刻,事象,潮位(cm),潮名,月齢,港,時間帯,祝日,旧暦");
    const std::map<std::string, std::string> want = {{"2024-05-02", ""},         {"2024-05-03", "憲法記念日"},
                                                     {"2024-05-04", "みどりの日"}, {"2024-05-05", "こどもの日"},
                                                     {"2024-05-06", "休日"},       {"2024-05-07", ""}};
    std::map<std::string, int> rows;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        const std::string date = l.substr(0, 10);
        ASSERT_TRUE(want.count(date)) << l;
        // The holiday is the tenth field, the old-calendar date the last
        // (旧暦 3月24日 to 3月29日: 3月1日 was the day of the new moon of
        // 2024-04-09 03:21 JST).
        const size_t lunarComma = l.rfind(',');
        const size_t holidayComma = l.rfind(',', lunarComma - 1);
        EXPECT_EQ(l.substr(holidayComma + 1, lunarComma - holidayComma - 1), want.at(date)) << l;
        // The old-calendar day is 22 plus the day of the month: 2024-05-02 gives 3月24日, and 05-07
        // gives 3月29日.
        EXPECT_EQ(l.substr(lunarComma + 1), "3月" + std::to_string(22 + std::stoi(date.substr(8))) + "日") << l;
        ++rows[date];
    }
    // Every date of the range has at least one row.
    EXPECT_EQ(rows.size(), want.size());
    // The rows of the days carry the same names.
    for (const TableDay& d : Days(loaded, {2024, 5, 2}, 6))
        EXPECT_EQ(d.holiday, want.at("2024-05-0" + std::to_string(d.date.day)));
}

// An event shown as "24:00" is written as 0:00 of the next date, with every day column taken from
// that next date. This holds even when the range ends on the earlier date.
TEST(Csv, AnEventAt24IsWrittenAtMidnightOfTheNextDateWithThatDatesColumns) {
    // Tokyo, 2025-07-04: the moon sets in the day's last half-minute, and
    // the panel shows "24:00".
    const TideState loaded = Loaded("13東京.td2");
    const std::vector<TableDay> both = Days(loaded, {2025, 7, 4}, 2);
    ASSERT_EQ(both[0].moonsetText, "24:00");
    const TableDay& next = both[1];
    // Every day column of the row is the 5th's: weekday, 潮名, moon age,
    // holiday and 旧暦 (6月1日 was 2025-06-25), whether the 5th is written
    // too or only the 4th.
    ASSERT_NE(next.ageText, both[0].ageText);
    const std::string row =
        "2025-07-05,土,0:00,月の入,," + next.astro.tideKind + "," + next.ageText + ",東京,JST,,6月11日";
    for (const CalendarDate last : {CalendarDate{2025, 7, 5}, CalendarDate{2025, 7, 4}}) {
        std::string out, error;
        ASSERT_TRUE(WriteTideTable(loaded, {2025, 7, 4}, last, TableFormat::Csv, out, error)) << error;
        EXPECT_EQ(out.find("24:00"), std::string::npos);
        const std::vector<std::string> lines = Lines(out.substr(3));
        const auto at = std::find(lines.begin(), lines.end(), row);
        ASSERT_NE(at, lines.end()) << row << "\n" << out;
        // It stands after every row of 7/4 and before the rows of 7/5.
        for (auto it = lines.begin() + 1; it != lines.end(); ++it) {
            if (it == at) continue;
            EXPECT_EQ(it->substr(0, 10), it < at ? "2025-07-04" : "2025-07-05") << *it;
        }
    }
}

// FileTime rolls "24:00" to 0:00 of the next date, including into a leap day and over a year end.
// "*****" keeps its date and text, with hour and minute 0.
TEST(FileTimes, TwentyFourOClockIsMidnightOfTheNextDate) {
    struct Case {
        CalendarDate date;
        const char* text;
        CalendarDate wantDate;
        int hour, minute;
        const char* wantText;
    };
    const Case cases[] = {
        {{2024, 6, 21}, "4:25", {2024, 6, 21}, 4, 25, "4:25"},
        {{2024, 6, 21}, "0:00", {2024, 6, 21}, 0, 0, "0:00"},
        {{2024, 6, 21}, "23:59", {2024, 6, 21}, 23, 59, "23:59"},
        {{2024, 6, 21}, "24:00", {2024, 6, 22}, 0, 0, "0:00"},
        {{2024, 2, 28}, "24:00", {2024, 2, 29}, 0, 0, "0:00"},
        {{2024, 12, 31}, "24:00", {2025, 1, 1}, 0, 0, "0:00"},
        {{2024, 6, 21}, "*****", {2024, 6, 21}, 0, 0, "*****"},
    };
    for (const Case& c : cases) {
        const DayTime t = FileTime(c.date, c.text);
        EXPECT_EQ(t.date, c.wantDate) << c.text;
        EXPECT_EQ(t.hour, c.hour) << c.text;
        EXPECT_EQ(t.minute, c.minute) << c.text;
        EXPECT_EQ(t.text, c.wantText) << c.text;
    }
}

// A field is quoted only if it holds a comma, a quote or a newline, and inner quotes are doubled.
// An empty field stays empty.
TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
    const std::pair<const char*, const char*> cases[] = {
        {"東京", "東京"}, {"a,b", "\"a,b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"two\nlines", "\"two\nlines\""}, {"", ""}};
    for (const auto& [in, want] : cases) EXPECT_EQ(CsvField(in), want) << in;
}

// ---------------------------------------------------------------- iCalendar

TEST(ICalendar, TextEscapes) {
    // Comma, semicolon and backslash get a backslash in front, and a newline becomes "\n". CR LF
    // counts as one newline.
    const std::pair<const char*, const char*> cases[] = {
        {"満潮 180cm 東京", "満潮 180cm 東京"}, {"a,b;c\\d", "a\\,b\\;c\\\\d"}, {"x\ny", "x\\ny"}, {"x\r\ny", "x\\ny"}};
    for (const auto& [in, want] : cases) EXPECT_EQ(ICalText(in), want) << in;
}

struct FoldCase {
    const char* name;
    std::string line;
};
class FoldTest : public ::testing::TestWithParam<FoldCase> {};

// Each physical line may be at most 75 octets. Continuation lines start with one space, and
// removing those spaces must give the original line back.
TEST_P(FoldTest, LinesOfAtMost75OctetsThatUnfoldToTheLine) {
    const std::string& line = GetParam().line;
    const std::string folded = ICalFold(line);
    std::string unfolded;
    const auto lines = Lines(folded);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 75u) << i;
        if (i > 0) {
            ASSERT_EQ(lines[i][0], ' ');
            unfolded += lines[i].substr(1);
        } else {
            unfolded += lines[i];
        }
        // Each physical line is whole UTF-8: it neither starts nor ends
        // inside a character.
        const std::string body = i > 0 ? lines[i].substr(1) : lines[i];
        ASSERT_FALSE(body.empty());
        // A body may not start with a continuation byte, one whose top two bits are 10.
        EXPECT_NE(static_cast<unsigned char>(body[0]) & 0xC0, 0x80) << i;
        // The loop steps back over continuation bytes to the last character's lead byte. The lead
        // byte gives the length: below 0x80 is 1 byte, 0xE0 and above is 3, 0xF0 and above is 4,
        // and anything else is 2. A body ending in 潮 has three bytes from its lead, so the last
        // character is whole.
        size_t k = body.size() - 1;
        while (k > 0 && (static_cast<unsigned char>(body[k]) & 0xC0) == 0x80) --k;
        const unsigned char lead = static_cast<unsigned char>(body[k]);
        const size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        EXPECT_EQ(body.size() - k, len) << "line " << i << " ends inside a character";
    }
    EXPECT_EQ(unfolded, line);
    // Folding happens exactly when the line is longer than 75 octets.
    EXPECT_EQ(lines.size() == 1, line.size() <= 75);
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}
// The cases cover lines just at and just over 75 octets, and runs of 3-byte and mixed-width
// characters that put fold points next to multi-byte characters. The FourByte case repeats a
// 4-byte sequence.
INSTANTIATE_TEST_SUITE_P(
    Lines, FoldTest,
    ::testing::Values(FoldCase{"Short", "SUMMARY:満潮 180cm 東京"}, FoldCase{"Exactly75", std::string(75, 'a')},
                      FoldCase{"Ascii76", std::string(76, 'a')}, FoldCase{"LongAscii", std::string(400, 'b')},
                      FoldCase{"Japanese", "DESCRIPTION:" + Repeat("潮位表基準面上", 20)},
                      FoldCase{"MixedWidths", "X:" + Repeat("a潮bb汐ccc", 30)},
                      FoldCase{"FourByte", "X:" + Repeat("\xF0\x9F\x8C\x8A", 40)}),
    [](const auto& p) { return std::string(p.param.name); });

struct Event {
    std::map<std::string, std::string> props;
};
// Joins each continuation line onto the line before it, then gathers the properties of each event.
// Each "BEGIN:VEVENT" starts a new map, and each line is split at its first colon. Lines before
// the first event are skipped, and a repeated property name keeps its last value.
std::vector<Event> Events(const std::string& ics) {
    std::vector<Event> out;
    std::string logical;
    std::vector<std::string> unfolded;
    for (const std::string& l : Lines(ics)) {
        if (!l.empty() && l[0] == ' ')
            unfolded.back() += l.substr(1);
        else
            unfolded.push_back(l);
    }
    for (const std::string& l : unfolded) {
        if (l == "BEGIN:VEVENT") out.emplace_back();
        const size_t colon = l.find(':');
        if (!out.empty() && colon != std::string::npos) out.back().props[l.substr(0, colon)] = l.substr(colon + 1);
    }
    return out;
}

// The window runs under the desktop's locale (Qt sets it for the whole
// program): a German one must not put decimal commas into the files.
TEST(ICalendar, SameFilesUnderADesktopLocaleWithDecimalCommas) {
    // Both files are written in the C locale and again under a locale that writes decimal commas,
    // and the two outputs must match.
    const TideState loaded = Loaded("13東京.td2");
    auto files = [&] {
        std::string ics, csv, error;
        EXPECT_TRUE(WriteTideTable(loaded, {2024, 6, 21}, {2024, 6, 22}, TableFormat::ICalendar, ics, error,
                                   {"20240101T000000Z"}));
        EXPECT_TRUE(WriteTideTable(loaded, {2024, 6, 21}, {2024, 6, 22}, TableFormat::Csv, csv, error));
        return ics + csv;
    };
    const std::string inC = files();
    // The current locale's name is copied before it is changed, so it can be restored afterwards.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale here";
    char decimal[8];
    // This checks that the German locale really prints "0,5". The locale is restored before any
    // assertion so that a failure cannot leave it set.
    std::snprintf(decimal, sizeof decimal, "%.1f", 0.5);
    const std::string inGerman = files();
    std::setlocale(LC_ALL, before.c_str());
    ASSERT_STREQ(decimal, "0,5") << "the locale writes a decimal comma";
    EXPECT_EQ(inGerman, inC);
    const size_t geo = inC.find("\r\nGEO:");
    ASSERT_NE(geo, std::string::npos);
    // GEO carries latitude and longitude with six decimals and a point as separator.
    EXPECT_EQ(inC.substr(geo + 2, inC.find("\r\n", geo + 2) - geo - 2), "GEO:35.650000;139.766667");
}

// One calendar is written with a fixed DTSTAMP and one with none. The UIDs must be the same, so
// they do not depend on the stamp.
TEST(ICalendar, OneEventPerTideInUtcWithStableUids) {
    const TideState loaded = Loaded("13東京.td2");
    std::string a, b, error;
    ASSERT_TRUE(WriteTideTable(loaded, {2024, 6, 21}, {2024, 6, 22}, TableFormat::ICalendar, a, error,
                               {"20240101T000000Z"}))
        << error;
    ASSERT_TRUE(WriteTideTable(loaded, {2024, 6, 21}, {2024, 6, 22}, TableFormat::ICalendar, b, error, {}));
    EXPECT_EQ(a.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n", 0), 0u);
    EXPECT_EQ(a.substr(a.size() - 15), "END:VCALENDAR\r\n");
    const auto ea = Events(a), eb = Events(b);
    const auto days = Days(loaded, {2024, 6, 21}, 2);
    ASSERT_EQ(ea.size(), days[0].tides.size() + days[1].tides.size());
    ASSERT_EQ(ea.size(), eb.size());
    size_t i = 0;
    for (const TableDay& d : days)
        for (const TideTurn& t : d.tides) {
            SCOPED_TRACE(i);
            const auto& p = ea[i].props;
            EXPECT_EQ(p.at("UID"), eb[i].props.at("UID"));
            EXPECT_EQ(p.at("SUMMARY"), std::string(t.high ? "満潮 " : "干潮 ") + t.heightText + "cm 東京");
            // Zone time 9 h ahead of UTC.
            int minutes = t.hour * 60 + t.minute - 9 * 60;
            CalendarDate utc = d.date;
            if (minutes < 0) {
                minutes += 1440;
                utc = AddDaysTo(utc, -1);
            }
            char want[64];
            std::snprintf(want, sizeof want, "%04d%02d%02dT%02d%02d00Z", utc.year, utc.month, utc.day, minutes / 60,
                          minutes % 60);
            EXPECT_EQ(p.at("DTSTART"), want);
            EXPECT_EQ(p.count("DTEND"), 0u) << "an instant has no end";
            EXPECT_NE(p.at("DESCRIPTION").find(" " + t.timeText + " JST"), std::string::npos);
            EXPECT_EQ(p.at("DTSTAMP"), "20240101T000000Z");
            ++i;
        }
    // UIDs are unique.
    std::set<std::string> uids;
    for (const auto& e : ea) uids.insert(e.props.at("UID"));
    EXPECT_EQ(uids.size(), ea.size());
    // The same event keeps its UID in an export of another range: the 22nd
    // alone gives the 22nd's UIDs, the same events at the same instants.
    std::string only22;
    // The 22nd's events sit after the 21st's in the two-day calendar, so they are offset by the
    // 21st's tide count.
    ASSERT_TRUE(WriteTideTable(loaded, {2024, 6, 22}, {2024, 6, 22}, TableFormat::ICalendar, only22, error));
    const auto e22 = Events(only22);
    ASSERT_EQ(e22.size(), days[1].tides.size());
    for (size_t k = 0; k < e22.size(); ++k) {
        const auto& was = ea[days[0].tides.size() + k].props;
        EXPECT_EQ(e22[k].props.at("UID"), was.at("UID"));
        EXPECT_EQ(e22[k].props.at("DTSTART"), was.at("DTSTART"));
    }
    // Another port gives other UIDs for the same days.
    std::string osaka;
    // None of Osaka's UIDs may match Tokyo's.
    ASSERT_TRUE(WriteTideTable(Loaded("27大阪.td2"), {2024, 6, 21}, {2024, 6, 21}, TableFormat::ICalendar, osaka,
                               error));
    for (const auto& e : Events(osaka)) EXPECT_EQ(uids.count(e.props.at("UID")), 0u);
}

// ---------------------------------------------------------------- ranges and files

struct RangeCase {
    // A range may span at most 100 years, last day included. 2000-01-01 to 2100-01-01 passes and
    // one day more fails. From 2000-02-29 the limit is 2100-02-28.
    const char* name;
    CalendarDate first, last;
    bool ok;
};
class RangeTest : public ::testing::TestWithParam<RangeCase> {};
TEST_P(RangeTest, Checked) {
    std::string error;
    EXPECT_EQ(CheckTableRange(GetParam().first, GetParam().last, error), GetParam().ok);
    EXPECT_EQ(error.empty(), GetParam().ok) << error;
}
INSTANTIATE_TEST_SUITE_P(Ranges, RangeTest,
                         ::testing::Values(RangeCase{"OneDay", {2024, 6, 1}, {2024, 6, 1}, true},
                                           RangeCase{"Reversed", {2024, 6, 2}, {2024, 6, 1}, false},
                                           RangeCase{"HundredYears", {2000, 1, 1}, {2100, 1, 1}, true},
                                           RangeCase{"HundredYearsAndADay", {2000, 1, 1}, {2100, 1, 2}, false},
                                           RangeCase{"LeapDayStart", {2000, 2, 29}, {2100, 2, 28}, true},
                                           RangeCase{"LeapDayStartTooLong", {2000, 2, 29}, {2100, 3, 1}, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The file is read in binary mode, so CR LF comes back unchanged.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct TempDir : test::TestFolder {
    TempDir() : TestFolder("varnokel-tables") {}
    // Counts the entries in the folder, so a temporary file left behind would show up.
    size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(path), {})); }
};

// Covers replacing a file, the size of a 1 MiB rewrite, refusing a folder path, a missing parent
// folder and an empty path.
TEST(WriteFile, WholeOrNotAtAll) {
    TempDir dir;
    const fs::path target = dir.path / "table.csv";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(Utf8FromPath(target), "first", error)) << error;
    EXPECT_EQ(ReadAll(target), "first");
    ASSERT_TRUE(WriteFileAtomically(Utf8FromPath(target), std::string(1 << 20, 'x'), error)) << error;
    EXPECT_EQ(ReadAll(target).size(), 1u << 20);
    EXPECT_EQ(dir.Entries(), 1u) << "a temporary file was left behind";

    // A folder in the way: nothing written, the folder stays, no leftovers.
    const fs::path folder = dir.path / "folder";
    fs::create_directory(folder);
    EXPECT_FALSE(WriteFileAtomically(Utf8FromPath(folder), "data", error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(folder));
    // Only table.csv and the folder remain.
    EXPECT_EQ(dir.Entries(), 2u);

    // A table saved over an older file replaces it whole; a range that is
    // refused leaves it as it was.
    const TideState tokyo = Loaded("13東京.td2");
    ASSERT_TRUE(SaveTideTable(tokyo, {2024, 6, 1}, {2024, 6, 2}, TableFormat::Csv, Utf8FromPath(target), error)) << error;
    std::string expected;
    ASSERT_TRUE(WriteTideTable(tokyo, {2024, 6, 1}, {2024, 6, 2}, TableFormat::Csv, expected, error));
    EXPECT_EQ(ReadAll(target), expected);
    // A reversed range is refused before anything is written, so the earlier table stays byte for
    // byte.
    EXPECT_FALSE(SaveTideTable(tokyo, {2024, 6, 2}, {2024, 6, 1}, TableFormat::Csv, Utf8FromPath(target), error));
    EXPECT_EQ(ReadAll(target), expected);

    // A folder that does not exist.
    error.clear();
    EXPECT_FALSE(WriteFileAtomically(Utf8FromPath((dir.path / "missing" / "x.csv")), "data", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(WriteFileAtomically("", "data", error));
}

}  // namespace
}  // namespace varnokel
