#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "angles.h"
#include "holidays.h"
#include "lunar_calendar.h"

namespace varnokel {
namespace {

struct Civil {
    int y, m, d;
};

Civil CivilOfJdn(long jdn) {
    Civil c{};
    DateOfDayNumber(jdn, c.y, c.m, c.d);
    return c;
}

long JdnOf(int y, int m, int d) {
    return static_cast<long>(std::floor(JulianDay(static_cast<int16_t>(y), static_cast<int16_t>(m),
                                                  static_cast<int16_t>(d)) +
                                        0.5));
}

// A Julian day (UT) written as minutes after 0:00 of a civil day in the
// given zone, so instants compare with published times to the minute.
double MinutesInto(double jdUt, double zoneHours, Civil day) {
    return (jdUt + 0.5 + zoneHours / 24.0 - static_cast<double>(JdnOf(day.y, day.m, day.d))) * 1440.0;
}

struct DateCase {
    Civil civil;
    LunarDate lunar;
};

// Days read from the old-calendar tables (旧暦 New Year days, the first
// days of leap months, the 2033 months, and days whose month starts with a
// new moon close to midnight JST: 2027-02-07 00:56, 2099-04-21 00:29 — in
// China, one hour behind, those months begin a day earlier).
const DateCase Dates[] = {
    {{1900, 1, 31}, {1900, 1, 1, false}},
    {{1900, 9, 24}, {1900, 8, 1, true}},
    {{1984, 11, 23}, {1984, 10, 1, true}},
    {{2020, 1, 25}, {2020, 1, 1, false}},
    {{2020, 5, 23}, {2020, 4, 1, true}},
    {{2021, 2, 12}, {2021, 1, 1, false}},
    {{2022, 2, 1}, {2022, 1, 1, false}},
    {{2023, 1, 22}, {2023, 1, 1, false}},
    {{2023, 3, 22}, {2023, 2, 1, true}},
    {{2024, 2, 9}, {2023, 12, 30, false}},
    {{2024, 2, 10}, {2024, 1, 1, false}},
    {{2025, 1, 29}, {2025, 1, 1, false}},
    {{2025, 7, 25}, {2025, 6, 1, true}},
    {{2026, 2, 17}, {2026, 1, 1, false}},
    {{2027, 2, 6}, {2026, 12, 30, false}},
    {{2027, 2, 7}, {2027, 1, 1, false}},
    {{2028, 1, 27}, {2028, 1, 1, false}},
    {{2030, 2, 3}, {2030, 1, 1, false}},
    // 2033: no leap month before 冬至 (7月 7/26, 8月 8/25, 9月 9/23,
    // 10月 10/23, 11月 11/22), 閏11月 from 12/22.
    {{2033, 8, 25}, {2033, 8, 1, false}},
    {{2033, 9, 23}, {2033, 9, 1, false}},
    {{2033, 10, 23}, {2033, 10, 1, false}},
    {{2033, 11, 22}, {2033, 11, 1, false}},
    {{2033, 12, 21}, {2033, 11, 30, false}},
    {{2033, 12, 22}, {2033, 11, 1, true}},
    {{2034, 1, 19}, {2033, 11, 29, true}},
    {{2034, 1, 20}, {2033, 12, 1, false}},
    {{2034, 2, 19}, {2034, 1, 1, false}},
    {{2099, 4, 20}, {2099, 3, 30, false}},
    {{2099, 4, 21}, {2099, 3, 1, true}},
    {{2100, 2, 9}, {2100, 1, 1, false}},
};

TEST(LunarCalendar, AgreesWithPublishedDays) {
    for (const DateCase& c : Dates) {
        SCOPED_TRACE(std::to_string(c.civil.y) + "-" + std::to_string(c.civil.m) + "-" + std::to_string(c.civil.d));
        const std::optional<LunarDate> got = LunarDateOf(c.civil.y, c.civil.m, c.civil.d);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->year, c.lunar.year);
        EXPECT_EQ(got->month, c.lunar.month);
        EXPECT_EQ(got->day, c.lunar.day);
        EXPECT_EQ(got->leap, c.lunar.leap);
    }
}

// The leap months of 1900–2100 as the tables give them (year → month).
// They agree with the Chinese calendar except in 2099, where the new moon
// of 2099-04-21 00:29 JST falls on 4-20 in China's zone: there the month
// of 3-22 lacks its principal term (閏2月), here the month of 4-21 (閏3月).
const std::map<int, int> LeapMonths = {
    {1900, 8},  {1903, 5},  {1906, 4},  {1909, 2},  {1911, 6},  {1914, 5}, {1917, 2},  {1919, 7},  {1922, 5},
    {1925, 4},  {1928, 2},  {1930, 6},  {1933, 5},  {1936, 3},  {1938, 7}, {1941, 6},  {1944, 4},  {1947, 2},
    {1949, 7},  {1952, 5},  {1955, 3},  {1957, 8},  {1960, 6},  {1963, 4}, {1966, 3},  {1968, 7},  {1971, 5},
    {1974, 4},  {1976, 8},  {1979, 6},  {1982, 4},  {1984, 10}, {1987, 6}, {1990, 5},  {1993, 3},  {1995, 8},
    {1998, 5},  {2001, 4},  {2004, 2},  {2006, 7},  {2009, 5},  {2012, 3}, {2014, 9},  {2017, 5},  {2020, 4},
    {2023, 2},  {2025, 6},  {2028, 5},  {2031, 3},  {2033, 11}, {2036, 6}, {2039, 5},  {2042, 2},  {2044, 7},
    {2047, 5},  {2050, 3},  {2052, 8},  {2055, 6},  {2058, 4},  {2061, 3}, {2063, 7},  {2066, 5},  {2069, 4},
    {2071, 8},  {2074, 6},  {2077, 4},  {2080, 3},  {2082, 7},  {2085, 5}, {2088, 4},  {2090, 8},  {2093, 6},
    {2096, 4},  {2099, 3},
};

TEST(LunarCalendar, LeapMonthsOf1900To2100) {
    // Every month lasts at least 29 days, so a day every 14 days meets each.
    std::map<int, int> found;
    for (long jdn = JdnOf(1900, 1, 1); jdn <= JdnOf(2100, 12, 31); jdn += 14) {
        const Civil c = CivilOfJdn(jdn);
        const std::optional<LunarDate> l = LunarDateOf(c.y, c.m, c.d);
        ASSERT_TRUE(l.has_value()) << c.y << "-" << c.m << "-" << c.d;
        if (l->leap) found[l->year] = l->month;
    }
    EXPECT_EQ(found, LeapMonths);
}

TEST(LunarCalendar, DaysRunOnAndMonthsFollowInOrder) {
    // Across 2032–2035 (the 2033 case) day by day: the day goes up by one
    // or a new month starts after day 29 or 30, and the months follow
    // 11, 閏11, 12, 1, … without a gap.
    std::optional<LunarDate> prev;
    for (long jdn = JdnOf(2032, 1, 1); jdn <= JdnOf(2035, 12, 31); ++jdn) {
        const Civil c = CivilOfJdn(jdn);
        const std::optional<LunarDate> l = LunarDateOf(c.y, c.m, c.d);
        ASSERT_TRUE(l.has_value());
        if (prev) {
            if (l->day != 1) {
                EXPECT_EQ(l->day, prev->day + 1) << c.y << "-" << c.m << "-" << c.d;
                EXPECT_EQ(l->month, prev->month);
            } else {
                EXPECT_TRUE(prev->day == 29 || prev->day == 30) << c.y << "-" << c.m << "-" << c.d;
                if (l->leap) {
                    EXPECT_EQ(l->month, prev->month);
                } else {
                    EXPECT_EQ(l->month, prev->month % 12 + 1) << c.y << "-" << c.m << "-" << c.d;
                }
            }
        }
        prev = l;
    }
}

TEST(LunarCalendar, KeptMonthsGiveTheComputedDateEveryDay) {
    // Every day of the two centuries worked out alone from the series.
    const long from = JdnOf(1900, 1, 1), to = JdnOf(2100, 12, 31);
    std::vector<std::optional<LunarDate>> computed;
    for (long jdn = from; jdn <= to; ++jdn) {
        const Civil c = CivilOfJdn(jdn);
        computed.push_back(LunarDateOfComputed(c.y, c.m, c.d));
        ASSERT_TRUE(computed.back().has_value());
    }
    // The kept months, each walk on a thread of its own so that it starts
    // with none kept: forwards, backwards (each span met from its end), and
    // hopping around each 冬至 (the spans' edges) from the last year to the
    // first, then the range's two ends.
    std::vector<long> forwards, backwards, hops;
    for (long jdn = from; jdn <= to; ++jdn) forwards.push_back(jdn);
    backwards.assign(forwards.rbegin(), forwards.rend());
    for (int y = LunarLastYear; y >= LunarFirstYear; --y)
        for (int d = -40; d <= 40; d += 3) hops.push_back(JdnOf(y, 12, 22) + d);
    std::erase_if(hops, [&](long j) { return j < from || j > to; });
    hops.insert(hops.end(), {to, from, from + 1, to - 1});
    for (const auto* days : {&forwards, &backwards, &hops}) {
        int mismatches = 0;
        std::thread walk([&] {
            for (long jdn : *days) {
                const Civil c = CivilOfJdn(jdn);
                if (LunarDateOf(c.y, c.m, c.d) != computed[static_cast<size_t>(jdn - from)] && ++mismatches <= 5)
                    ADD_FAILURE() << c.y << "-" << c.m << "-" << c.d;
            }
        });
        walk.join();
        EXPECT_EQ(mismatches, 0) << days->size() << " days";
    }
    // Just outside the range nothing is kept or given.
    EXPECT_FALSE(LunarDateOf(1899, 12, 31).has_value());
    EXPECT_FALSE(LunarDateOf(2101, 1, 1).has_value());
    EXPECT_FALSE(LunarDateOfComputed(1899, 12, 31).has_value());
}

TEST(LunarCalendar, NothingOutside1900To2100OrForNoDate) {
    EXPECT_FALSE(LunarDateOf(1899, 12, 31).has_value());
    EXPECT_FALSE(LunarDateOf(2101, 1, 1).has_value());
    EXPECT_FALSE(LunarDateOf(2023, 2, 29).has_value());
    EXPECT_FALSE(LunarDateOf(2024, 13, 1).has_value());
    EXPECT_FALSE(LunarDateOf(2024, 4, 0).has_value());
    EXPECT_TRUE(LunarDateOf(2100, 12, 31).has_value());
    EXPECT_EQ(LunarDateOf(1900, 1, 1), (LunarDate{1899, 12, 1, false}));
}

TEST(LunarCalendar, NewMoonsMeetPublishedInstants) {
    // Meeus, Astronomical Algorithms, example 49.a: JDE 2443192.65118.
    EXPECT_NEAR(NewMoonJde(-283), 2443192.65118, 0.5 / 86400.0 * 10);
    struct Instant {
        int k;
        Civil day;
        int hour, minute;  // UT, as published
    };
    // New moons of 2024 (UT, to the minute).
    const Instant published[] = {
        {297, {2024, 1, 11}, 11, 57},
        {298, {2024, 2, 9}, 22, 59},
        {299, {2024, 3, 10}, 9, 0},
        {300, {2024, 4, 8}, 18, 21},
    };
    for (const Instant& p : published) {
        EXPECT_NEAR(MinutesInto(NewMoonJdUt(p.k), 0.0, p.day), p.hour * 60 + p.minute, 1.0) << p.k;
    }
}

TEST(LunarCalendar, PrincipalTermsMeetPublishedInstants) {
    // 春分, 夏至 and 秋分 of 2024 in JST, to the minute.
    struct Term {
        double longitude;
        Civil day;
        int hour, minute;
    };
    const Term terms[] = {
        {0, {2024, 3, 20}, 12, 6},
        {90, {2024, 6, 21}, 5, 51},
        {180, {2024, 9, 22}, 21, 44},
    };
    for (const Term& t : terms) {
        EXPECT_NEAR(MinutesInto(SolarLongitudeInstant(2024, t.longitude), 9.0, t.day), t.hour * 60 + t.minute, 1.0)
            << t.longitude;
    }
}

TEST(LunarCalendar, Texts) {
    EXPECT_EQ(LunarDateText(LunarDate{2024, 11, 25, false}), "旧暦 11月25日");
    EXPECT_EQ(LunarDateText(LunarDate{2033, 11, 1, true}), "旧暦 閏11月1日");
    EXPECT_EQ(LunarDateText(std::nullopt), "旧暦 ―");
    EXPECT_EQ(LunarDateShort(LunarDate{2024, 1, 5, false}), "1/5");
    EXPECT_EQ(LunarDateShort(LunarDate{2033, 11, 1, true}), "閏11/1");
    EXPECT_EQ(LunarDateShort(std::nullopt), "");
    EXPECT_EQ(LunarMonthDay(LunarDate{2033, 11, 1, true}), "閏11月1日");
    EXPECT_EQ(LunarMonthDay(std::nullopt), "");
}

}  // namespace
}  // namespace varnokel
