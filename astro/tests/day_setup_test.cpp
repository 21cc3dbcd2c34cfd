/*
 * Tests how a day's state is set up: the moon and sun at local noon, and the week shift the
 * calendar uses. TokyoAt builds a TideState for a date. ShownTokyo repeats a refresh by loading
 * the station and recomputing the noon moon. PrepareWeek(st, k) must move the astronomical fields
 * to the date 7k days later while leaving the shown date, position, zone and display fields as
 * they were. Each shifted state is checked field by field against a fresh ShownTokyo of the target
 * date.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "angles.h"
#include "arguments.h"
#include "astro.h"
#include "format.h"
#include "portfile.h"
#include "station_fixture.h"

namespace varnokel {
namespace {

using testing::TokyoAt;

TEST(AstroMoonAtNoon, TokyoDay) {
    static_assert(std::is_same_v<decltype(TideState::MoonLon), float>);
    static_assert(std::is_same_v<decltype(TideState::SunLon), float>);
    TideState st = TokyoAt(2024, 6, 21);
    EXPECT_EQ(st.LocalNoonUT, 3.0);
    // Tokyo's zone is 9 h, so local noon is 12 − 9 = 3 h UT, which is 3/24 = 0.125 day after
    // DayNumber.
    EXPECT_DOUBLE_EQ(st.NoonDayNumber, st.DayNumber + 0.125);
    EXPECT_NEAR(st.MoonLon, 258.70, 0.01);
    EXPECT_NEAR(st.MoonLatitude * Deg, -4.58, 0.01);
    EXPECT_NEAR(st.SunLon, 90.25, 0.01);
    EXPECT_NEAR(st.LonDifference, st.MoonLon - st.SunLon, 1e-4);
    EXPECT_NEAR(st.IlluminatedPercent, 98.8, 0.05);
    EXPECT_EQ(FormatNumber(st.IlluminatedPercent, "###0.0"), "98.8");
    // The elongation is the great-circle angle of the two longitudes and
    // the moon's latitude.
    EXPECT_NEAR(std::cos(st.Elongation * Rad), std::cos(st.LonDifference * Rad) * std::cos(st.MoonLatitude), 1e-6);
}

TEST(AstroMoonAtNoon, ZoneDecidesTheNoon) {
    TideState st = testing::StationAt(51.5, -0.1, 0, 2024, 6, 21);
    EXPECT_EQ(st.LocalNoonUT, 12.0);
    // Zone 0 puts noon at 12 h UT, half a day after DayNumber.
    EXPECT_DOUBLE_EQ(st.NoonDayNumber, st.DayNumber + 0.5);
}

TEST(AstroMoonAtNoon, LonDifferenceIsReducedToTheCircle) {
    // Over a year every difference lies in [0, 360) and the lit fraction in
    // [0, 100]; just after new moon the difference is small, not negative.
    int16_t y = 2024, m = 1, d = 1;
    // AddDays moves y, m, d forward in place; 366 steps cover all of leap year 2024.
    for (int n = 0; n < 366; ++n, AddDays(y, m, d, 1)) {
        TideState st = TokyoAt(y, m, d);
        ASSERT_GE(st.LonDifference, 0.0);
        ASSERT_LT(st.LonDifference, 360.0);
        ASSERT_GE(st.IlluminatedPercent, 0.0);
        ASSERT_LE(st.IlluminatedPercent, 100.0);
        // MoonLon and SunLon are floats, so their difference is widened to double before Norm360,
        // matching the stored difference to 1e-9.
        ASSERT_NEAR(st.LonDifference, Norm360(static_cast<double>(st.MoonLon - st.SunLon)), 1e-9);
    }
}

// The shown date set up as a refresh does, with a station.
TideState ShownTokyo(int16_t year, int16_t month, int16_t day) {
    TideState st = TokyoAt(year, month, day);
    st.StationLoaded = true;
    // StationLoaded is set before StationSetUp, and MoonAtNoon runs after it; the fresh reference
    // states are built the same way so the field comparisons match.
    StationSetUp(st, true);
    MoonAtNoon(st);
    return st;
}

struct WeekCase {
    // k counts weeks. toYear, toMonth, toDay is the shown date plus 7k days. february is the
    // expected DaysInMonth[2], which follows the shifted year: 2024-12-28 with k = 1 lands on
    // 2025-01-04, so it is 28.
    int16_t year, month, day, k;
    int16_t toYear, toMonth, toDay, february;
};

void PrintTo(const WeekCase& c, std::ostream* os) {
    *os << c.year << "-" << c.month << "-" << c.day << " k=" << c.k;
}

class AstroPrepareWeek : public ::testing::TestWithParam<WeekCase> {};

TEST_P(AstroPrepareWeek, SetsUpTheShiftedDateAndKeepsTheShownOne) {
    const WeekCase& c = GetParam();
    TideState st = ShownTokyo(c.year, c.month, c.day);
    // These display fields get odd values so that any change made by PrepareWeek shows up.
    st.ScaleFactor = 3;
    st.WeekdayIndex = 6;
    st.HighlightColumn = 2;
    const double lat = st.Lat, lon = st.Lon;

    PrepareWeek(st, c.k);

    EXPECT_EQ(st.Year, c.year);
    EXPECT_EQ(st.Month, c.month);
    EXPECT_EQ(st.Day, c.day);
    EXPECT_EQ(st.DaysInMonth[2], c.february);
    // Day numbers count from JD 2451545; 2024-06-21 gives 8937.5, and its noon is 8937.625.
    EXPECT_EQ(st.DayNumber, JulianDay(c.toYear, c.toMonth, c.toDay) - 2451545);
    EXPECT_EQ(st.Lat, lat);
    EXPECT_EQ(st.Lon, lon);
    EXPECT_EQ(st.ZoneHours, 9);
    EXPECT_EQ(st.ZoneMeridian, 135);
    EXPECT_EQ(st.ScaleFactor, 3);
    EXPECT_EQ(st.WeekdayIndex, 6);
    EXPECT_EQ(st.HighlightColumn, 2);

    // Everything else as a set-up of the shifted date itself.
    TideState fresh = ShownTokyo(c.toYear, c.toMonth, c.toDay);
    EXPECT_EQ(st.NoonDayNumber, fresh.NoonDayNumber);
    EXPECT_EQ(st.MoonLon, fresh.MoonLon);
    EXPECT_EQ(st.SunLon, fresh.SunLon);
    EXPECT_EQ(st.IlluminatedPercent, fresh.IlluminatedPercent);
    for (int j = 1; j <= ConstituentCount; ++j) {
        EXPECT_EQ(st.ArgumentPlusU[j], fresh.ArgumentPlusU[j]) << j;
        EXPECT_EQ(st.LocalArgument[j], fresh.LocalArgument[j]) << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Dates, AstroPrepareWeek,
                         ::testing::Values(WeekCase{2024, 12, 28, 1, 2025, 1, 4, 28},
                                           WeekCase{2024, 2, 26, 1, 2024, 3, 4, 29},
                                           WeekCase{2023, 2, 25, 6, 2023, 4, 8, 28},
                                           WeekCase{2024, 1, 31, 4, 2024, 2, 28, 29}));

TEST(AstroPrepareWeek, WeeksOfTheCalendarAreIndependentOfEachOther) {
    // The calendar calls k = 1 .. 6 in turn on the same shown date.
    TideState st = ShownTokyo(2024, 6, 21);
    // Each k counts from the same shown date: k = 3 lands on 2024-07-12, not on three weeks after
    // the previous shift.
    for (int16_t k = 1; k <= 6; ++k) {
        PrepareWeek(st, k);
        int16_t y = 2024, m = 6, d = 21;
        AddDays(y, m, d, 7 * k);
        EXPECT_EQ(st.NoonDayNumber, ShownTokyo(y, m, d).NoonDayNumber) << k;
    }
}

}  // namespace
}  // namespace varnokel
