#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "astro.h"
#include "station_fixture.h"

namespace varnokel {
namespace {

using testing::HourMinute;
using testing::StationAt;
using testing::TokyoAt;

double Centuries(double dayNumber, double hours) { return (dayNumber + hours / 24.0) / 36525.0; }

// Sun events of the set-up day in zone time, the transit in slot 3.
SunEventTimes ZoneSunTimes(const TideState& st) {
    SunEventTimes times{};
    times[3] = SunTransit(st, st.DayNumber);
    SunEvents(st, st.DayNumber, st.ZoneHours, times);
    for (double& t : times)
        if (t != NoEvent) t += st.ZoneHours;
    return times;
}

TEST(AstroSunPosition, LongitudeAtSolsticeAndEquinox) {
    // June solstice 2024-06-20 20:51 UT and March equinox 2024-03-20 03:06 UT.
    TideState june = TokyoAt(2024, 6, 20);
    EXPECT_NEAR(SunLongitude(Centuries(june.DayNumber, 20 + 51 / 60.0)), 90.0, 0.02);
    TideState march = TokyoAt(2024, 3, 20);
    double lon = SunLongitude(Centuries(march.DayNumber, 3 + 6 / 60.0));
    EXPECT_NEAR(Signed180(lon), 0.0, 0.02);
}

TEST(AstroSunPosition, LongitudeStaysInFullCircle) {
    for (double T = -1.0; T <= 1.0; T += 0.000731) {
        double lon = SunLongitude(T);
        ASSERT_GE(lon, 0.0) << T;
        ASSERT_LT(lon, 360.0) << T;
    }
}

TEST(AstroSunPosition, SiderealAngleAtEpoch) {
    // Greenwich mean sidereal time at 0 h UT of 1 January 2000 is 6h39m52s
    // (99.967 degrees), and 280.46 degrees twelve hours later.
    EXPECT_NEAR(SiderealTime(Centuries(-0.5, 0), 0), 99.967, 0.01);
    EXPECT_NEAR(SiderealTime(Centuries(-0.5, 12), 12), 280.46, 0.01);
}

TEST(AstroSunPosition, EclipticToEquatorialCardinalPoints) {
    struct Case {
        double lambda, ra, dec;  // degrees
    };
    const Case cases[] = {{0, 0, 0}, {90, 90, 23.44}, {180, 180, 0}, {270, 270, -23.44}, {45, 42.53, 16.34}};
    for (const Case& c : cases) {
        Equatorial q = EclipticToEquatorial(c.lambda * Rad, 0);
        EXPECT_NEAR(Norm360(q.ra * Deg), Norm360(c.ra), 0.01) << c.lambda;
        EXPECT_NEAR(q.dec * Deg, c.dec, 0.01) << c.lambda;
        EXPECT_GT(q.ra, -Pi / 2 - 1e-9) << c.lambda;
        EXPECT_LT(q.ra, 3 * Pi / 2 + 1e-9) << c.lambda;
    }
}

TEST(AstroSunPosition, AltitudeOnTheMeridianAndInTheZenith) {
    TideState st = TokyoAt(2024, 6, 21);
    // On the meridian a body of declination d culminates at 90 - |lat - d|
    // and passes below the pole at lat + d - 90.
    EXPECT_NEAR(HorizontalCoordinates(st, 0, 0) * Deg, 90 - 35.65, 1e-4);
    EXPECT_NEAR(HorizontalCoordinates(st, -20 * Rad, Pi) * Deg, 35.65 - 20 - 90, 1e-4);
    // Straight overhead the horizontal components vanish: no division by zero.
    double zenith = HorizontalCoordinates(st, st.LatRad, 0);
    EXPECT_FALSE(std::isnan(zenith));
    EXPECT_NEAR(zenith, Pi / 2, 1e-6);
}

struct SunDayCase {
    const char* place;
    double lat, lon;
    int16_t zone, year, month, day;
    // Zone times "h:mm", "NoEvent", or "time" for any time of the zone day.
    std::array<const char*, 7> expected;
};

void PrintTo(const SunDayCase& c, std::ostream* os) {
    *os << c.place << " " << c.year << "-" << c.month << "-" << c.day;
}

class AstroSunEvents : public ::testing::TestWithParam<SunDayCase> {};

TEST_P(AstroSunEvents, ZoneTimesToTheMinute) {
    const SunDayCase& c = GetParam();
    TideState st = StationAt(c.lat, c.lon, c.zone, c.year, c.month, c.day);
    SunEventTimes times = ZoneSunTimes(st);
    for (size_t slot = 0; slot < 7; ++slot) {
        if (std::string(c.expected[slot]) == "time") {
            EXPECT_NE(times[slot], NoEvent) << "slot " << slot;
            EXPECT_GE(times[slot], 0) << "slot " << slot;
            EXPECT_LE(times[slot], 24) << "slot " << slot;
        } else {
            EXPECT_EQ(HourMinute(times[slot]), c.expected[slot]) << "slot " << slot;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Days, AstroSunEvents,
    ::testing::Values(
        SunDayCase{"Tokyo", 35.65, 139.7667, 9, 2024, 6, 21,
                   {"2:37", "3:55", "4:25", "11:43", "19:00", "19:30", "20:49"}},
        // White nights: the sun never gets down to -18 degrees.
        SunDayCase{"Helsinki", 60.17, 24.94, 2, 2024, 6, 21,
                   {"NoEvent", "time", "time", "time", "time", "time", "NoEvent"}},
        // Polar night: twilights but no sunrise or sunset.
        SunDayCase{"Tromso", 69.65, 18.96, 1, 2024, 12, 21,
                   {"time", "time", "NoEvent", "time", "NoEvent", "time", "time"}},
        // Midnight sun: only the transit.
        SunDayCase{"Tromso", 69.65, 18.96, 1, 2024, 6, 21,
                   {"NoEvent", "NoEvent", "NoEvent", "time", "NoEvent", "NoEvent", "NoEvent"}}),
    [](const ::testing::TestParamInfo<SunDayCase>& param) {
        return std::string(param.param.place) + "_" + std::to_string(param.param.month);
    });

TEST(AstroSunEvents, ZeroAtTheWindowEdgeIsACrossing) {
    // The target is the sun's altitude at zone hour 0 exactly, and the sun
    // climbs from there: the first window starts on the crossing.
    TideState st = TokyoAt(2024, 6, 21);
    double w = 0.0 - st.ZoneHours;
    double target = SunAltitude(st, st.DayNumber, w);
    ASSERT_GT(SunAltitude(st, st.DayNumber, w + 6), target);
    EXPECT_EQ(SunEventSearch(st, st.DayNumber, st.ZoneHours, 0, target), w);
}

TEST(AstroSunEvents, TransitIsWhereTheAltitudePeaks) {
    TideState st = TokyoAt(2024, 6, 21);
    double t = SunTransit(st, st.DayNumber);
    double h = 1.0 / 60;
    double top = SunAltitude(st, st.DayNumber, t);
    EXPECT_GT(top, SunAltitude(st, st.DayNumber, t - h));
    EXPECT_GT(top, SunAltitude(st, st.DayNumber, t + h));
}

TEST(AstroRefineCrossing, StraightLineInOneStep) {
    int calls = 0;
    auto f = [&](double t) {
        ++calls;
        return t - 2;
    };
    EXPECT_DOUBLE_EQ(RefineCrossing(f, 0, -2, 5, 3), 2.0);
    EXPECT_EQ(calls, 1);
}

TEST(AstroRefineCrossing, SlowOneSidedBracketStillConverges) {
    // One end stays fixed and each step gains only a few percent: a few
    // hundred steps, all of which must be allowed.
    auto f = [](double t) { return t * t * t - 2; };
    double t = RefineCrossing(f, 0, -2, 10, 998);
    EXPECT_LT(std::fabs(f(t)), 0.0001);
}

TEST(AstroRefineCrossing, JumpReturnsTheBestEstimate) {
    // No root, only a sign change: the bracket closes in on the jump.
    auto step = [](double t) { return t < 1 ? -1.0 : 1.0; };
    EXPECT_NEAR(RefineCrossing(step, 0, -1, 3, 1), 1.0, 1e-6);
}

TEST(AstroRefineCrossing, PoleDoesNotHang) {
    auto pole = [](double t) { return 1 / (t - 1); };
    double t = RefineCrossing(pole, 0, -1, 3, 0.5);
    EXPECT_TRUE(std::isfinite(t));
    EXPECT_GE(t, 0);
    EXPECT_LE(t, 3);
}

TEST(AstroRefineCrossing, BothEndsOnZero) {
    auto zero = [](double) { return 0.0; };
    EXPECT_EQ(RefineCrossing(zero, 4, 0, 10, 0), 4);
}

}  // namespace
}  // namespace varnokel
