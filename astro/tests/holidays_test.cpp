#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "angles.h"
#include "holidays.h"

namespace varnokel {
namespace {

struct Case {
    int y, m, d;
    const char* name;  // "" for an ordinary day
};

// The law's edge cases: each rule's first year, the changes, the Monday
// rules, substitute and citizens' holidays, the one-off days.
const Case LawCases[] = {
    // The law begins on 1948-07-20.
    {1948, 1, 1, ""},
    {1948, 5, 5, ""},
    {1948, 7, 19, ""},
    {1948, 9, 23, "秋分の日"},
    {1948, 11, 3, "文化の日"},
    {1948, 11, 23, "勤労感謝の日"},
    {1949, 1, 1, "元日"},
    {1949, 1, 15, "成人の日"},
    {1949, 4, 29, "天皇誕生日"},
    {1949, 5, 3, "憲法記念日"},
    {1949, 5, 5, "こどもの日"},
    // Laws of their own.
    {1959, 4, 10, "結婚の儀"},
    {1989, 2, 24, "大喪の礼"},
    {1990, 11, 12, "即位礼正殿の儀"},
    {1993, 6, 9, "結婚の儀"},
    // 1966: 敬老の日 and 体育の日; 1967: 建国記念の日.
    {1965, 9, 15, ""},
    {1966, 9, 15, "敬老の日"},
    {1966, 10, 10, "体育の日"},
    {1966, 2, 11, ""},
    {1967, 2, 11, "建国記念の日"},
    // 振替休日 from 1973-04-12: 1973-02-11 was a Sunday, 1973-04-29 too.
    {1973, 2, 12, ""},
    {1973, 4, 30, "休日"},
    // 国民の休日 from 1985-12-27; a Sunday between holidays stays a Sunday
    // until 2006, and a substitute holiday is a substitute holiday.
    {1985, 5, 4, ""},
    {1986, 5, 4, ""},
    {1987, 5, 4, "休日"},
    {1988, 5, 4, "休日"},
    // 1989: 4/29 becomes みどりの日, the birthday moves to 12/23.
    {1988, 12, 23, ""},
    {1989, 4, 29, "みどりの日"},
    {1989, 12, 23, "天皇誕生日"},
    // 海の日 from 1996, on the 20th until 2002, the third Monday from 2003.
    {1995, 7, 20, ""},
    {1996, 7, 20, "海の日"},
    {2002, 7, 20, "海の日"},
    {2003, 7, 20, ""},
    {2003, 7, 21, "海の日"},
    // The Monday rule of 2000: 成人の日 and 体育の日.
    {1999, 1, 15, "成人の日"},
    {2000, 1, 10, "成人の日"},
    {2000, 1, 15, ""},
    {1999, 10, 10, "体育の日"},
    {2000, 10, 9, "体育の日"},
    {2000, 10, 10, ""},
    // 敬老の日 on the third Monday from 2003.
    {2002, 9, 15, "敬老の日"},
    {2004, 9, 15, ""},
    {2004, 9, 20, "敬老の日"},
    // 2007: 昭和の日 and みどりの日 on 5/4; the substitute holiday becomes the
    // first day after the Sunday that is no holiday.
    {2006, 4, 29, "みどりの日"},
    {2006, 5, 4, "休日"},
    {2007, 4, 29, "昭和の日"},
    {2007, 4, 30, "休日"},
    {2007, 5, 4, "みどりの日"},
    {2008, 5, 6, "休日"},
    {2009, 5, 6, "休日"},
    // 国民の休日 in September.
    {2009, 9, 22, "休日"},
    {2015, 9, 22, "休日"},
    {2026, 9, 22, "休日"},
    {2020, 9, 22, "秋分の日"},
    // 山の日 from 2016.
    {2015, 8, 11, ""},
    {2016, 8, 11, "山の日"},
    // The change of era: no birthday in 2019, 2/23 from 2020.
    {2018, 12, 23, "天皇誕生日"},
    {2018, 12, 24, "休日"},
    {2019, 2, 23, ""},
    {2019, 12, 23, ""},
    {2020, 2, 23, "天皇誕生日"},
    {2020, 2, 24, "休日"},
    {2019, 4, 29, "昭和の日"},
    {2019, 4, 30, "休日"},
    {2019, 5, 1, "休日（祝日扱い）"},
    {2019, 5, 2, "休日"},
    {2019, 5, 6, "休日"},
    {2019, 10, 14, "体育の日"},
    {2019, 10, 22, "休日（祝日扱い）"},
    // The games of 2020 and 2021 moved three holidays.
    {2020, 7, 20, ""},
    {2020, 7, 23, "海の日"},
    {2020, 7, 24, "スポーツの日"},
    {2020, 8, 10, "山の日"},
    {2020, 8, 11, ""},
    {2020, 10, 12, ""},
    {2021, 7, 19, ""},
    {2021, 7, 22, "海の日"},
    {2021, 7, 23, "スポーツの日"},
    {2021, 8, 8, "山の日"},
    {2021, 8, 9, "休日"},
    {2021, 8, 11, ""},
    {2021, 10, 11, ""},
    {2022, 10, 10, "スポーツの日"},
    // Dates that do not exist.
    {2023, 2, 29, ""},
    {2024, 13, 1, ""},
    {2024, 0, 1, ""},
    {10000, 1, 1, ""},
    {-1, 1, 1, ""},
};

TEST(Holidays, LawEdgeCases) {
    for (const Case& c : LawCases)
        EXPECT_EQ(std::string(JapaneseHoliday(c.y, c.m, c.d)), c.name) << c.y << "-" << c.m << "-" << c.d;
}

// 春分の日 and 秋分の日 as published (the cabinet office's lists and the
// observatory's announcements), including equinoxes within a quarter of an
// hour of midnight in Japan (2012-09-22 23:49, 2026-03-20 23:46, 1960-03-20
// 23:43, 1979-09-24 0:16 JST) and the first 19 March since 1896 (2092).
const Case EquinoxCases[] = {
    {1949, 3, 21, "春分の日"}, {1960, 3, 20, "春分の日"}, {1960, 3, 21, ""},
    {1979, 3, 21, "春分の日"}, {1979, 9, 24, "秋分の日"}, {1979, 9, 23, ""},
    {2012, 3, 20, "春分の日"}, {2012, 9, 22, "秋分の日"}, {2012, 9, 23, ""},
    {2024, 3, 20, "春分の日"}, {2024, 9, 22, "秋分の日"}, {2024, 9, 23, "休日"},
    {2025, 3, 20, "春分の日"}, {2025, 9, 23, "秋分の日"},
    {2026, 3, 20, "春分の日"}, {2026, 3, 21, ""},         {2026, 9, 23, "秋分の日"},
    {2092, 3, 19, "春分の日"}, {2099, 3, 20, "春分の日"}, {2099, 9, 23, "秋分の日"},
};

TEST(Holidays, EquinoxDaysAsPublished) {
    for (const Case& c : EquinoxCases)
        EXPECT_EQ(std::string(JapaneseHoliday(c.y, c.m, c.d)), c.name) << c.y << "-" << c.m << "-" << c.d;
}

TEST(Holidays, EquinoxDaysAgreeWithTheRuleOfThumbFrom1980To2099) {
    // The rule published with the equinox tables for these years.
    for (int y = 1980; y <= 2099; ++y) {
        const int q = (y - 1980) / 4;
        EXPECT_EQ(VernalEquinoxDay(y), static_cast<int>(20.8431 + 0.242194 * (y - 1980) - q)) << y;
        EXPECT_EQ(AutumnalEquinoxDay(y), static_cast<int>(23.2488 + 0.242194 * (y - 1980) - q)) << y;
    }
}

TEST(Holidays, EquinoxInstantsToTheMinute) {
    // 2024: 20 March 3:06 UT, 22 September 12:44 UT (rounded to the minute).
    auto minutes = [](double jd) { return std::round((jd - JulianDay(2024, 1, 1)) * 1440.0); };
    EXPECT_NEAR(minutes(SolarLongitudeInstant(2024, 0)), minutes(JulianDay(2024, 3, 20) + 3 / 24.0 + 6 / 1440.0), 1);
    EXPECT_NEAR(minutes(SolarLongitudeInstant(2024, 180)), minutes(JulianDay(2024, 9, 22) + 12 / 24.0 + 44 / 1440.0),
                1);
    // The June solstice: 20 June 20:51 UT.
    EXPECT_NEAR(minutes(SolarLongitudeInstant(2024, 90)), minutes(JulianDay(2024, 6, 20) + 20 / 24.0 + 51 / 1440.0), 1);
}

TEST(Holidays, WholeYearsAsTheGovernmentListsThem) {
    const std::map<int, std::map<int, std::string>> years = {
        {2024,
         {{101, "元日"}, {108, "成人の日"}, {211, "建国記念の日"}, {212, "休日"}, {223, "天皇誕生日"},
          {320, "春分の日"}, {429, "昭和の日"}, {503, "憲法記念日"}, {504, "みどりの日"}, {505, "こどもの日"},
          {506, "休日"}, {715, "海の日"}, {811, "山の日"}, {812, "休日"}, {916, "敬老の日"}, {922, "秋分の日"},
          {923, "休日"}, {1014, "スポーツの日"}, {1103, "文化の日"}, {1104, "休日"}, {1123, "勤労感謝の日"}}},
        {2026,
         {{101, "元日"}, {112, "成人の日"}, {211, "建国記念の日"}, {223, "天皇誕生日"}, {320, "春分の日"},
          {429, "昭和の日"}, {503, "憲法記念日"}, {504, "みどりの日"}, {505, "こどもの日"}, {506, "休日"},
          {720, "海の日"}, {811, "山の日"}, {921, "敬老の日"}, {922, "休日"}, {923, "秋分の日"},
          {1012, "スポーツの日"}, {1103, "文化の日"}, {1123, "勤労感謝の日"}}},
    };
    for (const auto& [year, list] : years) {
        int16_t y = static_cast<int16_t>(year), m = 1, d = 1;
        while (y == year) {
            const auto it = list.find(m * 100 + d);
            EXPECT_EQ(std::string(JapaneseHoliday(y, m, d)), it == list.end() ? "" : it->second)
                << y << "-" << m << "-" << d;
            AddDays(y, m, d, 1);
        }
    }
}

TEST(Holidays, EveryYearToTheLastHasOneEquinoxDayEach) {
    // However far from 2000, the sun still crosses the equinoxes once a
    // year, and the days are named.
    for (int y : {1949, 2100, 2500, 3000, 5000, 7777, 9999}) {
        int spring = 0, autumn = 0;
        int16_t yy = static_cast<int16_t>(y), m = 1, d = 1;
        while (yy == y) {
            const std::string name(JapaneseHoliday(yy, m, d));
            if (name == "春分の日") {
                ++spring;
                EXPECT_EQ(m, 3) << y;
            }
            if (name == "秋分の日") {
                ++autumn;
                EXPECT_EQ(m, 9) << y;
            }
            if (!AddDaysWithin(yy, m, d, 1)) break;
        }
        EXPECT_EQ(spring, 1) << y;
        EXPECT_EQ(autumn, 1) << y;
    }
}

TEST(Holidays, ApparentLongitudeOfTheSun) {
    // Astronomical Algorithms, example 25.b: 1992 October 13.0 TD,
    // apparent longitude 199°54'21.8" (the full theory).
    EXPECT_NEAR(SunApparentLongitudeTT(2448908.5), 199.0 + 54 / 60.0 + 21.8 / 3600.0, 1.0 / 3600.0);
    for (double jd = 2400000.5; jd < 2500000; jd += 997.3) {
        const double lon = SunApparentLongitudeTT(jd);
        ASSERT_GE(lon, 0.0);
        ASSERT_LT(lon, 360.0);
    }
}

TEST(Holidays, DeltaTIsContinuousEnough) {
    EXPECT_NEAR(DeltaTSeconds(2000), 63.9, 0.5);
    EXPECT_NEAR(DeltaTSeconds(1950), 29.1, 0.5);
    // No jump of more than a few seconds where the polynomials meet.
    for (double y : {1920.0, 1941.0, 1961.0, 1986.0, 2005.0, 2050.0, 2150.0})
        EXPECT_NEAR(DeltaTSeconds(y - 1e-6), DeltaTSeconds(y), 3.0) << y;
}

}  // namespace
}  // namespace varnokel
