#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "angles.h"
#include "astro.h"
#include "panel_text.h"
#include "station_fixture.h"

namespace varnokel {
namespace {

struct Place {
    const char* name;
    double lat, lon;
};

// Japanese ports from the far south-west to Hokkaido, and places from
// the tropics to beyond the polar circles, on both hemispheres.
const Place places[] = {
    {"Ishigaki", 24.33, 124.17}, {"Naha", 26.22, 127.67},    {"Kagoshima", 31.58, 130.57},
    {"Tokyo", 35.65, 139.7667},  {"Wakkanai", 45.4, 141.68}, {"Nemuro", 43.35, 145.58},
    {"Singapore", 1.27, 103.85}, {"Sydney", -33.86, 151.21}, {"Ushuaia", -54.8, -68.3},
    {"Reykjavik", 64.15, -21.94}, {"Tromso", 69.65, 18.96},  {"Longyearbyen", 78.22, 15.65},
    {"McMurdo", -77.85, 166.67}, {"Honolulu", 21.31, -157.86}, {"DateLine", 10.0, 179.9},
};

void PrintTo(const Place& p, std::ostream* os) { *os << p.name; }

bool IsZoneTime(double t) { return t == NoEvent || (t >= 0 && t <= 24); }

class AstroSweep : public ::testing::TestWithParam<Place> {};

// Every day of five years (2021-2025): the searches end, nothing is NaN, every time
// is NoEvent or inside its zone day, and the day's data hang together.
TEST_P(AstroSweep, EveryDayOfFiveYears) {
    const Place& p = GetParam();
    const auto zone = static_cast<int16_t>(std::lround(p.lon / 15));
    int16_t y = 2021, m = 1, d = 1;
    double lastTransit = NoEvent;
    int daysWithoutTransit = 0;
    for (int n = 0; n < 5 * 365 + 1; ++n, AddDays(y, m, d, 1)) {
        const std::string day = std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
        TideState st = testing::StationAt(p.lat, p.lon, zone, y, m, d);
        DayAstro a = ComputeDayAstro(st);
        for (size_t slot = 0; slot < a.sun.size(); ++slot) ASSERT_TRUE(IsZoneTime(a.sun[slot])) << day << " sun " << slot;
        ASSERT_NE(a.sun[3], NoEvent) << day;
        ASSERT_TRUE(IsZoneTime(a.moonRise)) << day << " " << a.moonRise;
        ASSERT_TRUE(IsZoneTime(a.moonTransit)) << day << " " << a.moonTransit;
        ASSERT_TRUE(IsZoneTime(a.moonSet)) << day << " " << a.moonSet;

        ASSERT_GE(a.moonAge, -0.5f) << day;
        ASSERT_LE(a.moonAge, 30.5f) << day;
        ASSERT_FALSE(a.tideKind.empty()) << day;
        ASSERT_NEAR(a.phases[0], a.moonAge, 1e-3) << day;
        for (int j = 0; j < 4; ++j) ASSERT_GT(a.phases[j], a.phases[j + 1]) << day << " phase " << j;
        ASSERT_GT(a.phases[0] - a.phases[4], 29.0) << day;
        ASSERT_LT(a.phases[0] - a.phases[4], 30.1) << day;

        ASSERT_GE(st.LonDifference, 0) << day;
        ASSERT_LT(st.LonDifference, 360) << day;
        ASSERT_GE(st.IlluminatedPercent, 0) << day;
        ASSERT_LE(st.IlluminatedPercent, 100) << day;
        ASSERT_TRUE(MoonPictureRows(st.LonDifference, 600, 600).has_value()) << day;
        for (const std::string& text : SunPanelTexts(a.sun)) ASSERT_EQ(text.find("nan"), std::string::npos) << day;

        // The moon crosses the meridian about 50 minutes later each day, so
        // roughly once a month a zone day has no transit at all.
        if (a.moonTransit == NoEvent) {
            ++daysWithoutTransit;
            ASSERT_NE(lastTransit, NoEvent) << day << ": two days without transit";
        } else if (lastTransit != NoEvent) {
            double delay = a.moonTransit - lastTransit;
            // A passage right at midnight may be found by both days (as
            // about 24:00 and 0:00), within the search's own precision.
            bool samePassage = std::fabs(delay + 24) < 0.02;
            if (!samePassage) {
                ASSERT_GT(delay, 0.3) << day;
                ASSERT_LT(delay, 1.5) << day;
            }
        }
        lastTransit = a.moonTransit;
    }
    // 1826 days hold about 1764 lunar days.
    EXPECT_GE(daysWithoutTransit, 58);
    EXPECT_LE(daysWithoutTransit, 64);
}

INSTANTIATE_TEST_SUITE_P(Places, AstroSweep, ::testing::ValuesIn(places),
                         [](const ::testing::TestParamInfo<Place>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace varnokel
