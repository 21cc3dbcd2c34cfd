#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "astro.h"
#include "format.h"
#include "station_fixture.h"

namespace varnokel {
namespace {

using testing::HourMinute;
using testing::TokyoAt;

struct ZoneMoonTimes {
    double rise, transit, set;
};
ZoneMoonTimes ZoneMoon(const TideState& st) {
    ZoneMoonTimes z{};
    double rise = 0, set = 0;
    MoonRiseSet(st, st.DayNumber, st.ZoneHours, rise, set);
    double transit = MoonTransit(st, st.DayNumber, st.ZoneHours);
    auto zone = [&](double t) { return t == NoEvent ? NoEvent : t + st.ZoneHours; };
    z.rise = zone(rise);
    z.transit = zone(transit);
    z.set = zone(set);
    return z;
}

TEST(AstroMoonPosition, NoonOfTokyoDay) {
    TideState st = TokyoAt(2024, 6, 21);
    ASSERT_DOUBLE_EQ(st.NoonDayNumber, 8937.625);
    MoonPos p = MoonPosition(st.NoonDayNumber / 36525);
    EXPECT_NEAR(p.lon * Deg, 258.70, 0.01);
    EXPECT_NEAR(p.lat * Deg, -4.58, 0.01);
    EXPECT_NEAR(p.parallax * Deg, 0.944, 0.001);
}

TEST(AstroMoonPosition, RangesOverTwoCenturies) {
    // Longitude in [0, 2 Pi), latitude within the orbit's inclination plus
    // its perturbation, distance between perigee and apogee.
    for (double T = -1.0; T <= 1.0; T += 0.0000913) {
        MoonPos p = MoonPosition(T);
        ASSERT_GE(p.lon, 0.0) << T;
        ASSERT_LT(p.lon, 2 * Pi) << T;
        ASSERT_LE(std::fabs(p.lat * Deg), 5.13 + 0.15) << T;
        ASSERT_GT(1 / p.parallax, 60.268 * (1 - 0.05488) - 1) << T;
        ASSERT_LT(1 / p.parallax, 60.268 * (1 + 0.05488) + 1) << T;
    }
}

TEST(AstroMoonAge, SinglePrecisionAgeOfTokyoDay) {
    static_assert(std::is_same_v<decltype(MoonAge(0, 0.0f, 0.0f)), float>);
    TideState st = TokyoAt(2024, 6, 21);
    float age = MoonAge(st.NoonDayNumber, st.MoonLon, st.SunLon);
    EXPECT_NEAR(age, 14.6, 0.01);
    EXPECT_FLOAT_EQ(MoonAge(st.NoonDayNumber + 1, TokyoAt(2024, 6, 22).MoonLon, TokyoAt(2024, 6, 22).SunLon),
                    age + 1.0f);
}

TEST(AstroMoonAge, JustBeforeNewMoonCountsFromTheLastOne) {
    // New moon on 6 July 2024 at 7:57 zone time: at noon of the 5th the moon
    // is just behind the sun, at noon of the 6th just past it.
    TideState before = TokyoAt(2024, 7, 5);
    ASSERT_LT(before.MoonLon, before.SunLon);
    float late = MoonAge(before.NoonDayNumber, before.MoonLon, before.SunLon);
    EXPECT_GT(late, 28.5f);
    EXPECT_LT(late, 29.9f);
    TideState after = TokyoAt(2024, 7, 6);
    float young = MoonAge(after.NoonDayNumber, after.MoonLon, after.SunLon);
    EXPECT_GT(young, 0.0f);
    EXPECT_LT(young, 0.5f);
}

TEST(AstroMoonPhases, OffsetsAndCalendarDaysAroundTokyoDay) {
    TideState st = TokyoAt(2024, 6, 21);
    PhaseOffsets offsets{};
    MoonPhases(st.NoonDayNumber, st.MoonLon, st.SunLon, offsets);
    const double expected[5] = {14.60, 6.91, -0.93, -7.79, -14.83};
    // new moon 6 June, first quarter 14 June, full moon 22 June, last
    // quarter 29 June, new moon 6 July
    const int16_t days[5][2] = {{6, 6}, {6, 14}, {6, 22}, {6, 29}, {7, 6}};
    for (int j = 0; j < 5; ++j) {
        EXPECT_NEAR(offsets[j], expected[j], 0.01) << j;
        int16_t y = 2024, m = 6, d = 21;
        AddDays(y, m, d, -static_cast<int>(RoundHalfEven(offsets[j])));
        EXPECT_EQ(m, days[j][0]) << st.PhaseNames[j];
        EXPECT_EQ(d, days[j][1]) << st.PhaseNames[j];
    }
    EXPECT_NEAR(offsets[0], MoonAge(st.NoonDayNumber, st.MoonLon, st.SunLon), 1e-5);
}

TEST(AstroMoonPhases, RefinedTimeHasTheTargetDifference) {
    // From a start days away, three steps land on the phase to within a
    // few minutes (0.1 degree of elongation is about 12 minutes).
    for (double target : {0.0, 90.0, 180.0, 270.0}) {
        double d = RefinePhaseTime(8937.625 + target / 360 * 29.5, target, 3);
        double T = d / 36525;
        double diff = Signed180(MoonPosition(T).lon * Deg - SunLongitude(T) - target);
        EXPECT_LT(std::fabs(diff), 0.1) << target;
    }
    // Zero steps leave the start as it is.
    EXPECT_EQ(RefinePhaseTime(1234.5, 90, 0), 1234.5);
}

struct MoonDayCase {
    int16_t month, day;
    const char *rise, *transit, *set;
};

void PrintTo(const MoonDayCase& c, std::ostream* os) { *os << "2024-" << c.month << "-" << c.day; }

class AstroMoonRiseSet : public ::testing::TestWithParam<MoonDayCase> {};

TEST_P(AstroMoonRiseSet, TokyoZoneTimes) {
    const MoonDayCase& c = GetParam();
    ZoneMoonTimes z = ZoneMoon(TokyoAt(2024, c.month, c.day));
    EXPECT_EQ(HourMinute(z.rise), c.rise);
    EXPECT_EQ(HourMinute(z.transit), c.transit);
    EXPECT_EQ(HourMinute(z.set), c.set);
}

INSTANTIATE_TEST_SUITE_P(Days, AstroMoonRiseSet,
                         ::testing::Values(MoonDayCase{6, 21, "18:36", "23:17", "3:05"},
                                           // transits at 23:17 on the 21st and 0:17 on the 23rd
                                           MoonDayCase{6, 22, "19:37", "NoEvent", "3:57"}));

TEST(AstroMoonRiseSet, RiseWithoutSet) {
    // The moon sets late in the evening of 13 June and just after midnight
    // on 15 June: the 14th has a moonrise but no moonset.
    ZoneMoonTimes day = ZoneMoon(TokyoAt(2024, 6, 14));
    EXPECT_NE(day.rise, NoEvent);
    EXPECT_EQ(day.set, NoEvent);
    ZoneMoonTimes before = ZoneMoon(TokyoAt(2024, 6, 13));
    ZoneMoonTimes after = ZoneMoon(TokyoAt(2024, 6, 15));
    ASSERT_NE(before.set, NoEvent);
    ASSERT_NE(after.set, NoEvent);
    EXPECT_GT(before.set, 23.0);
    EXPECT_LT(after.set, 1.0);
}

TEST(AstroMoonRiseSet, SetWithoutRise) {
    ZoneMoonTimes day = ZoneMoon(TokyoAt(2024, 6, 30));
    EXPECT_EQ(day.rise, NoEvent);
    EXPECT_NE(day.set, NoEvent);
    ZoneMoonTimes before = ZoneMoon(TokyoAt(2024, 6, 29));
    ZoneMoonTimes after = ZoneMoon(TokyoAt(2024, 7, 1));
    EXPECT_GT(before.rise, 23.0);
    EXPECT_LT(after.rise, 1.0);
}

TEST(AstroMoonRiseSet, CrossingsLieOnTheHorizon) {
    TideState st = TokyoAt(2024, 6, 21);
    double rise = 0, set = 0;
    MoonRiseSet(st, st.DayNumber, st.ZoneHours, rise, set);
    for (double t : {rise, set}) {
        MoonAlt a = MoonAltitude(st, st.DayNumber, t);
        EXPECT_LT(std::fabs(a.altitude - a.h0), 0.0001);
        // the horizon altitude: parallax less semidiameter less refraction
        EXPECT_NEAR(a.h0 * Deg, 0.7275 * 0.944 - 0.57, 0.01);
    }
    EXPECT_LT(MoonAltitude(st, st.DayNumber, rise - 0.1).altitude, MoonAltitude(st, st.DayNumber, rise).altitude);
    EXPECT_GT(MoonAltitude(st, st.DayNumber, set - 0.1).altitude, MoonAltitude(st, st.DayNumber, set).altitude);
}

TEST(AstroMoonTransit, MeridianPassageSettlesOnTheMeridian) {
    TideState st = TokyoAt(2024, 6, 21);
    double t = 3.0, previous = 0;
    std::optional<double> zone = MoonMeriPss(st, st.DayNumber, t, st.ZoneHours, previous);
    ASSERT_TRUE(zone.has_value());
    EXPECT_DOUBLE_EQ(*zone, t + st.ZoneHours);
    EXPECT_EQ(previous, t);
    // The moon's hour angle at the result is within the last step's
    // change (0.1 h, about 1.5 degrees).
    double T = (st.DayNumber + t / 24) / 36525;
    MoonPos p = MoonPosition(T);
    Equatorial q = EclipticToEquatorial(p.lon, p.lat);
    double H = SignedPi(SiderealTime(T, t) * Rad - q.ra + st.LonRad) * Deg;
    EXPECT_LT(std::fabs(H), 1.5);
}

TEST(AstroMoonTransit, SearchLandingNearMidnightUTStillConverges) {
    // On these days the first step lands within 0.1 h of 0 h UT; measured
    // from 0 that looked settled and the transit came out minutes late.
    struct {
        int16_t y, m, d;
        const char* want;
    } cases[] = {{2020, 8, 16, "9:00"}, {2021, 12, 31, "8:56"}};
    for (const auto& c : cases) {
        TideState st = TokyoAt(c.y, c.m, c.d);
        EXPECT_EQ(HourMinute(ZoneMoon(st).transit), c.want) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(AstroMoonTransit, UnsettledPassageIsNoEventNotAnEnd) {
    // A position that is not a number never settles: the day simply has no
    // transit, and the search returns.
    TideState st = TokyoAt(2024, 6, 21);
    st.LonRad = std::numeric_limits<double>::quiet_NaN();
    double t = 3.0, previous = 0;
    EXPECT_FALSE(MoonMeriPss(st, st.DayNumber, t, st.ZoneHours, previous).has_value());
    EXPECT_EQ(MoonTransit(st, st.DayNumber, st.ZoneHours), NoEvent);
}

}  // namespace
}  // namespace varnokel
