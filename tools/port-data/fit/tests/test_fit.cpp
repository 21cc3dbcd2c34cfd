// The harmonic analysis behind the shipped port files: it must give back
// the constants that made the heights, through the engine's own synthesis;
// the tables' reader must refuse damaged lines; the writer must produce
// files the engine reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <string>
#include <vector>

#include "angles.h"
#include "arguments.h"
#include "companion.h"
#include "constituents.h"
#include "harmonic_fit.h"
#include "jma_tables.h"
#include "port_writer.h"
#include "portfile.h"
#include "tide.h"

using namespace varnokel;
using namespace varnokel::portfit;

namespace {

// A full set of constants: every constituent carries an amplitude (a port
// of Tokyo Bay's size, with the small ones a few mm) and its own phase.
Constants FixtureConstants() {
    // Index 0 is unused, so amp[j] lines up with the 1-based constituent loops. Every value is a
    // multiple of 0.01, so the file's rounding keeps it unchanged.
    const double amp[ConstituentCount + 1] = {0,    9.7,  2.1,  1.3,  0.6,  1.9,  0.9,  0.4,  19.4, 0.3,  0.8,
                                              0.35, 8.1,  0.5,  24.9, 0.2,  0.33, 1.2,  0.15, 0.9,  0.5,  0.7,
                                              9.4,  1.8,  0.25, 50.1, 0.45, 1.1,  1.4,  24.2, 0.2,  6.7,  0.3,
                                              0.4,  0.12, 0.6,  0.22, 1.5,  0.9,  0.14, 0.11};
    Constants c;
    c.Z0 = 116.75;
    for (int j = 1; j <= ConstituentCount; ++j) {
        c.Amplitude[j] = amp[j];
        // Phases step by 37 degrees: j = 1 gives 48.5, and j = 10 gives 381.5 mod 360 = 21.5. All
        // of them are multiples of 0.5, which again is exact at 0.01.
        c.PhaseLag[j] = std::fmod(37.0 * j + 11.5, 360.0);
    }
    return c;
}

// The engine's heights, the way the one-day view computes them: one day
// set-up per date, the station set-up, TideHeight at the zone hour.
std::vector<HourlyHeight> EngineYear(const Constants& c, double latDM, double lonDM, int tableZone) {
    TideState st;
    InitTideState(st);
    st.Lat = latDM;
    st.Lon = lonDM;
    st.PositionInDegMin = true;
    st.Z0 = c.Z0;
    st.Amplitude = c.Amplitude;
    st.PhaseLag = c.PhaseLag;
    std::vector<HourlyHeight> out;
    int16_t y = 2024, m = 1, d = 1;
    // 2024 is a leap year, so 366 dates give the 8784 hourly heights that a full table year holds.
    for (int n = 0; n < 366; ++n) {
        DaySetUp(st, y, m, d);
        StationSetUp(st, false);
        // A table hour k of this date is the engine's hour k + (zone - table
        // zone); the next date's set-up takes what passes midnight.
        int shift = st.ZoneHours - tableZone;
        // Example: at zone 10 with tables in zone 9 the shift is 1. Table hour 23 is then engine
        // hour 24, which is taken as hour 0 of the next date's set-up. With a shift of 0 only the
        // first branch runs.
        for (int k = 0; k < 24; ++k) {
            if (k + shift < 24) {
                out.push_back({y, m, d, k, TideHeight(st, k + shift)});
            } else {
                int16_t y2 = y, m2 = m, d2 = d;
                AddDays(y2, m2, d2, 1);
                // This is a copy, so the next date's set-up leaves st as it is for the rest of
                // this date's hours.
                TideState next = st;
                DaySetUp(next, y2, m2, d2);
                StationSetUp(next, false);
                out.push_back({y, m, d, k, TideHeight(next, k + shift - 24)});
            }
        }
        AddDays(y, m, d, 1);
    }
    return out;
}

struct RecoveryCase {
    const char* where;  // also the test's name
    double latDM, lonDM;
    int zone;  // the engine's zone of the position
};

void PrintTo(const RecoveryCase& c, std::ostream* os) { *os << c.where; }

class FitRecovers : public ::testing::TestWithParam<RecoveryCase> {};

TEST_P(FitRecovers, TheConstantsThatMadeTheHeights) {
    const auto& pc = GetParam();
    Constants truth = FixtureConstants();
    // Table zone 9 is used for every case, so Minamitorishima exercises the shift branch of
    // EngineYear.
    auto heights = EngineYear(truth, pc.latDM, pc.lonDM, 9);
    ASSERT_EQ(heights.size(), 366u * 24);
    FitResult r;
    std::string error;
    // FitHarmonics takes decimal degrees. For example, 35.39 in degrees.minutes is 35 + 39/60 =
    // 35.65, and 139.46 is 139.7667; these are the values that later tests pass directly.
    ASSERT_TRUE(FitHarmonics(heights, DegMinToDeg(pc.latDM), DegMinToDeg(pc.lonDM), 9, r, error)) << error;
    // The fitted zone follows the position, not the table zone 9 that is passed in.
    EXPECT_EQ(r.zoneHours, pc.zone);
    EXPECT_EQ(r.samples, 366 * 24);
    EXPECT_LT(r.rms, 1e-6);
    EXPECT_NEAR(r.constants.Z0, truth.Z0, 0.01);
    for (int j = 1; j <= ConstituentCount; ++j) {
        SCOPED_TRACE(Constituents[j].name);
        EXPECT_NEAR(r.constants.Amplitude[j], truth.Amplitude[j], 0.01);
        EXPECT_NEAR(Signed180(r.constants.PhaseLag[j] - truth.PhaseLag[j]), 0.0, 0.1);
    }
    // One year separates every pair of the 40; the system is well posed.
    EXPECT_LT(r.condition, 10.0);
}

// The last argument names each instance after its place, as the where field of RecoveryCase
// promises.
INSTANTIATE_TEST_SUITE_P(Positions, FitRecovers,
                         ::testing::Values(RecoveryCase{"Tokyo", 35.39, 139.46, 9},
                                           // outside the Japan area: the engine shows
                                           // zone +10, the tables are in JST; then a
                                           // station west of 135 E
                                           RecoveryCase{"Minamitorishima", 24.17, 153.59, 10},
                                           RecoveryCase{"Ishigaki", 24.20, 124.10, 9}),
                         [](const ::testing::TestParamInfo<RecoveryCase>& p) { return p.param.where; });

// The fixture with the 20 further constituents (a few mm to 3 cm, like the
// shallow-water tides of the inner seas) and the year's nodal corrections.
Constants FixtureConstants60() {
    Constants c = FixtureConstants();
    // Both flags are set, so CompanionFileText writes nodal=yearly and the fit below must match
    // that convention.
    c.extras = c.yearly = true;
    const double amp[ExtraConstituentCount + 1] = {0,   0.45, 0.3,  0.25, 1.2,  2.1, 0.6, 0.2, 0.8, 3.1, 2.4,
                                                    0.15, 0.1, 0.35, 0.5, 0.9,  0.4, 1.1, 0.7, 0.55, 0.65};
    for (int e = 1; e <= ExtraConstituentCount; ++e) {
        c.ExtraAmplitude[e] = amp[e];
        // Phases step by 53 degrees from 7.25 and are multiples of 0.25, and the amplitudes are
        // multiples of 0.05. Writing them to 0.01 and reading them back therefore changes nothing.
        c.ExtraPhaseLag[e] = std::fmod(53.0 * e + 7.25, 360.0);
    }
    return c;
}

// The engine's heights of a port with a companion file: the port file's
// constants, the companion's, and its nodal convention, day by day.
std::vector<HourlyHeight> EngineYear60(const Constants& c, double latDM, double lonDM, int tableZone) {
    TideState st;
    InitTideState(st);
    PortData port;
    port.Lat = latDM;
    port.Lon = lonDM;
    port.Z0 = c.Z0;
    port.Amplitude = c.Amplitude;
    port.PhaseLag = c.PhaseLag;
    TakeOverPortData(st, port);
    CompanionData companion;
    std::string error;
    // The companion reaches the engine through its own text, written and parsed the way a shipped
    // file would be. Writing and parsing are therefore part of the path the fit has to match.
    const std::string text = CompanionFileText("13試験.td2", "", c);
    EXPECT_TRUE(ParseCompanionText(text, companion, error)) << error;
    TakeOverCompanion(st, companion);
    std::vector<HourlyHeight> out;
    int16_t y = 2024, m = 1, d = 1;
    for (int n = 0; n < 367; ++n) {
        DaySetUp(st, y, m, d);
        StationSetUp(st, false);
        for (int k = 0; k < 24; ++k) {
            // Engine hour k is table hour k - shift of this date (or of the day before).
            const int tableHour = k - (st.ZoneHours - tableZone);
            int16_t ty = y, tm = m, td = d;
            int h = tableHour;
            if (h < 0) h += 24, AddDays(ty, tm, td, -1);
            if (h >= 24) h -= 24, AddDays(ty, tm, td, 1);
            // Only 2024 rows are kept. At zone 10, engine hour 0 of Jan 1 2024 is Dec 31 2023 hour
            // 23 and is dropped, while engine hour 0 of Jan 1 2025, the 367th date, becomes Dec 31
            // 2024 hour 23. The total is therefore 366 * 24.
            if (ty == 2024) out.push_back({ty, tm, td, h, TideHeight(st, k)});
        }
        AddDays(y, m, d, 1);
    }
    // Every row has the year 2024, so month, day and hour alone give table order.
    std::sort(out.begin(), out.end(), [](const HourlyHeight& a, const HourlyHeight& b) {
        return std::tie(a.month, a.day, a.hour) < std::tie(b.month, b.day, b.hour);
    });
    return out;
}

class FitRecovers60 : public ::testing::TestWithParam<RecoveryCase> {};

TEST_P(FitRecovers60, TheSixtyConstituentsWithTheYearsNodalCorrections) {
    const auto& pc = GetParam();
    const Constants truth = FixtureConstants60();
    auto heights = EngineYear60(truth, pc.latDM, pc.lonDM, 9);
    ASSERT_EQ(heights.size(), 366u * 24);
    FitResult r;
    std::string error;
    FitOptions o;
    // holdOut asks for the monthly folds checked below; extras and yearly make the fit's unknowns
    // match how the heights were made.
    o.extras = o.yearly = o.holdOut = true;
    ASSERT_TRUE(FitHarmonics(heights, DegMinToDeg(pc.latDM), DegMinToDeg(pc.lonDM), 9, r, error, o)) << error;
    EXPECT_EQ(r.zoneHours, pc.zone);
    EXPECT_LT(r.rms, 1e-6);
    EXPECT_NEAR(r.constants.Z0, truth.Z0, 0.01);
    for (int j = 1; j <= ConstituentCount; ++j) {
        SCOPED_TRACE(Constituents[j].name);
        EXPECT_NEAR(r.constants.Amplitude[j], truth.Amplitude[j], 0.01);
        EXPECT_NEAR(Signed180(r.constants.PhaseLag[j] - truth.PhaseLag[j]), 0.0, 0.1);
    }
    for (int e = 1; e <= ExtraConstituentCount; ++e) {
        SCOPED_TRACE(std::string(ExtraConstituents[e].name));
        EXPECT_NEAR(r.constants.ExtraAmplitude[e], truth.ExtraAmplitude[e], 0.01);
        EXPECT_NEAR(Signed180(r.constants.ExtraPhaseLag[e] - truth.ExtraPhaseLag[e]), 0.0, 0.1);
    }
    // One year separates every pair of the 60 speeds; so does each fold.
    EXPECT_LT(r.condition, 10.0);
    // There is one fold per month, and foldCondition, foldConstants and foldRms are read with
    // indices 1 to 12.
    EXPECT_EQ(r.folds, 12);
    EXPECT_LT(r.holdOutRms, 1e-6);
    for (int m = 1; m <= 12; ++m) EXPECT_LT(r.foldCondition[m], 10.0) << m;
    // The daily convention does not fit these heights exactly.
    FitResult daily;
    // These are the same heights and options but with the daily convention. The RMS must rise
    // above 0.01 cm, so the fit does tell the two conventions apart.
    o.yearly = false;
    ASSERT_TRUE(FitHarmonics(heights, DegMinToDeg(pc.latDM), DegMinToDeg(pc.lonDM), 9, daily, error, o)) << error;
    EXPECT_GT(daily.rms, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Positions, FitRecovers60,
                         ::testing::Values(RecoveryCase{"Tokyo", 35.39, 139.46, 9},
                                           RecoveryCase{"Minamitorishima", 24.17, 153.59, 10}),
                         [](const ::testing::TestParamInfo<RecoveryCase>& p) { return p.param.where; });

TEST(Fit, EachFoldIsTheFitWithoutItsMonthScoredOnThatMonth) {
    // Heights in whole cm, as the tables print them: the rounding is what
    // the folds cannot predict.
    auto heights = EngineYear60(FixtureConstants60(), 35.39, 139.46, 9);
    // Rounding to whole cm leaves a residual that no set of constants can remove, so the fold RMS
    // values are non-zero.
    for (auto& h : heights) h.height = std::round(h.height);
    FitResult r;
    std::string error;
    FitOptions o;
    o.extras = o.yearly = o.holdOut = true;
    ASSERT_TRUE(FitHarmonics(heights, 35.65, 139.7667, 9, r, error, o)) << error;
    // Rounding to whole cm leaves about 1/sqrt(12) = 0.29 cm.
    EXPECT_NEAR(r.rms, 0.289, 0.01);
    // Predicting a month the fit did not see must do worse than the fit itself, but by less than
    // 5%, since eleven months are left.
    EXPECT_GT(r.holdOutRms, r.rms);
    EXPECT_LT(r.holdOutRms, r.rms * 1.05);
    double pooled = 0;
    // Two months are checked by hand, February (the short one) and July. Each refits the other
    // months without folds and must match that fold's constants and its RMS.
    for (int m : {2, 7}) {
        std::vector<HourlyHeight> rest, month;
        for (const auto& h : heights) (h.month == m ? month : rest).push_back(h);
        FitResult without;
        // Folds are turned off for the refit, and o stays that way for the rest of the loop.
        o.holdOut = false;
        ASSERT_TRUE(FitHarmonics(rest, 35.65, 139.7667, 9, without, error, o)) << error;
        for (int j = 1; j <= ConstituentCount; ++j)
            EXPECT_NEAR(without.constants.Amplitude[j], r.foldConstants[m].Amplitude[j], 1e-7) << m << ' ' << j;
        for (int e = 1; e <= ExtraConstituentCount; ++e)
            EXPECT_NEAR(without.constants.ExtraAmplitude[e], r.foldConstants[m].ExtraAmplitude[e], 1e-7) << m << ' ' << e;
        // The month's heights are predicted from the refit, then scored by root mean square
        // against the rounded heights.
        const auto predicted = SynthesiseAt(without.constants, 35.65, 139.7667, 9, month);
        double ss = 0;
        for (size_t i = 0; i < month.size(); ++i) ss += (predicted[i] - month[i].height) * (predicted[i] - month[i].height);
        EXPECT_NEAR(std::sqrt(ss / static_cast<double>(month.size())), r.foldRms[m], 1e-5) << m;
        pooled += ss;
    }
    EXPECT_GT(pooled, 0);
}

TEST(Writer, CompanionFileReadsBackThroughTheEngine) {
    Constants c = FixtureConstants60();
    c.ExtraAmplitude[3] = 0.004;    // rounds to 0.00
    c.ExtraPhaseLag[4] = 359.998;   // rounds to 0.00
    const std::string text = CompanionFileText("13東京.td2", "出典：気象庁ホームページ（潮位表）", c);
    // rfind at position 0 is a starts-with test: the file must open with the port file's name.
    EXPECT_EQ(text.rfind("# 13東京.td2", 0), 0u);
    CompanionData d;
    std::string error;
    ASSERT_TRUE(ParseCompanionText(text, d, error)) << error;
    EXPECT_TRUE(d.yearly);
    ASSERT_EQ(d.count, ExtraConstituentCount);
    // Entries come back 0-based in table order, so entry k holds extra constituent k + 1.
    // Amplitudes must be within half a unit of the last written place.
    for (int k = 0; k < d.count; ++k) {
        const int e = d.index[k];
        EXPECT_EQ(e, k + 1);
        EXPECT_NEAR(d.amplitude[k], c.ExtraAmplitude[e], 0.005) << e;
        // Phases must read back in [0, 360), including the 359.998 that rounded to 360.
        EXPECT_GE(d.phaseLag[k], 0.0);
        EXPECT_LT(d.phaseLag[k], 360.0);
    }
    // Entry 2 is extra 3 and entry 3 is extra 4, the two values set so that they round to zero.
    EXPECT_EQ(d.amplitude[2], 0.0);
    EXPECT_EQ(d.phaseLag[3], 0.0);
    // With yearly off and an empty source the text must still parse, now as the daily convention.
    c.yearly = false;
    ASSERT_TRUE(ParseCompanionText(CompanionFileText("13東京.td2", "", c), d, error)) << error;
    EXPECT_FALSE(d.yearly);
}

TEST(Fit, RoundedConstantsAreTheFixtureAndSynthesiseLikeTheEngine) {
    // The fixture is written to 0.01, so the file's rounding gives it back
    // exactly; and the tool's synthesis at table times (used for the RMS of
    // the written files) is the engine's, also across a zone shift.
    Constants truth = FixtureConstants();
    // Minamitorishima is zone 10 against table zone 9, so the synthesis check also covers the hour
    // shift.
    auto heights = EngineYear(truth, 24.17, 153.59, 9);
    FitResult r;
    std::string error;
    ASSERT_TRUE(FitHarmonics(heights, DegMinToDeg(24.17), DegMinToDeg(153.59), 9, r, error)) << error;
    // The fit error is far below 0.005, so rounding to 0.01 lands exactly on the fixture and
    // EXPECT_EQ is fair.
    Constants rounded = RoundedForFile(r.constants);
    EXPECT_EQ(rounded.Z0, truth.Z0);
    for (int j = 1; j <= ConstituentCount; ++j) {
        EXPECT_EQ(rounded.Amplitude[j], truth.Amplitude[j]) << j;
        EXPECT_EQ(rounded.PhaseLag[j], truth.PhaseLag[j]) << j;
    }
    // SynthesiseAt works at table times and must match the engine's heights to 1e-9 at every hour.
    auto again = SynthesiseAt(rounded, DegMinToDeg(24.17), DegMinToDeg(153.59), 9, heights);
    ASSERT_EQ(again.size(), heights.size());
    for (size_t i = 0; i < heights.size(); ++i) ASSERT_NEAR(again[i], heights[i].height, 1e-9) << i;
}

TEST(Fit, NeedsMoreHeightsThanUnknowns) {
    auto heights = EngineYear(FixtureConstants(), 35.39, 139.46, 9);
    // One hundred hourly heights, about four days, must be refused with an error that mentions too
    // few rather than fitted.
    heights.resize(100);
    FitResult r;
    std::string error;
    EXPECT_FALSE(FitHarmonics(heights, 35.65, 139.77, 9, r, error));
    EXPECT_NE(error.find("too few"), std::string::npos) << error;
}

TEST(Writer, RoundsPhasesIntoTheCircle) {
    Constants c;
    // Each value covers one rounding case: -0.001 rounds to -0.00 and must become a positive zero,
    // -0.5 wraps to 359.5, and 720.25 reduces to 0.25.
    c.Z0 = -0.001;
    c.Amplitude[1] = 1.004;
    c.PhaseLag[1] = 359.996;  // rounds to 360.00, written as 0.00
    c.Amplitude[2] = 2.5;
    c.PhaseLag[2] = -0.5;
    c.PhaseLag[3] = 720.25;
    Constants r = RoundedForFile(c);
    EXPECT_EQ(r.Z0, 0.0);
    // EXPECT_EQ cannot tell -0.0 from 0.0, so the sign bit is checked separately.
    EXPECT_FALSE(std::signbit(r.Z0));
    EXPECT_DOUBLE_EQ(r.Amplitude[1], 1.0);
    EXPECT_EQ(r.PhaseLag[1], 0.0);
    EXPECT_DOUBLE_EQ(r.PhaseLag[2], 359.5);
    EXPECT_DOUBLE_EQ(r.PhaseLag[3], 0.25);
}

TEST(Writer, FileReadsBackThroughTheEngine) {
    Constants c = FixtureConstants();
    // This rounds to 360.00 and must be written, and read back, as 0.00.
    c.PhaseLag[5] = 359.999;
    std::string text = PortFileText("三宅島（坪田）", 34.03, 139.33, c), bytes;
    // The engine reads the converted bytes, so the parse below goes through the same encoding as a
    // shipped file.
    ASSERT_TRUE(Utf8ToCp932(text, bytes));
    EXPECT_NE(bytes, text);  // Shift-JIS, not UTF-8
    // There is one line feed per line: the header line and the 40 constituent lines.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 41);
    // Each of the first two line feeds must be preceded by a carriage return.
    EXPECT_EQ(bytes.find("\n"), bytes.find("\r\n") + 1);
    EXPECT_EQ(bytes.find('\n', bytes.find("\n") + 1), bytes.find("\r\n", bytes.find("\n") + 1) + 1);
    PortData d;
    std::string error;
    ASSERT_TRUE(ParsePortText(bytes, d, error)) << error;
    EXPECT_EQ(d.StationName, "三宅島（坪田）");
    EXPECT_DOUBLE_EQ(d.Lat, 34.03);
    EXPECT_DOUBLE_EQ(d.Lon, 139.33);
    EXPECT_DOUBLE_EQ(d.Z0, 116.75);
    for (int j = 1; j <= ConstituentCount; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(d.FileConstituentName[j], Constituents[j].name);
        EXPECT_NEAR(d.Amplitude[j], c.Amplitude[j], 0.005);
        EXPECT_GE(d.PhaseLag[j], 0.0);
        EXPECT_LT(d.PhaseLag[j], 360.0);
    }
    EXPECT_EQ(d.PhaseLag[5], 0.0);
    std::string out;
    EXPECT_FALSE(Utf8ToCp932("\xF0\x9F\x8C\x8A", out));  // no CP932 code
}

// One well-formed line of a station's table.
std::string TableLine(int y, int m, int d, const char* code = "TK") {
    std::string line;
    for (int h = 0; h < 24; ++h) {
        char b[8];
        std::snprintf(b, sizeof b, "%3d", h * 10 - 30);
        line += b;
    }
    char b[16];
    // %2d pads with spaces, so 24, 2, 28 gives "24 228".
    std::snprintf(b, sizeof b, "%2d%2d%2d", y % 100, m, d);
    line += b;
    line += code;
    line += " 823166" "1416099" "9999999" "9999999";  // two high waters
    line += " 144 26" "13 7  5" "9999999" "9999999";  // two low waters (13:07, 5 cm)
    return line;
}

TEST(Tables, ReadsHeightsDatesAndExtremes) {
    // Both LF and CR LF line ends are used, and the dates run through the leap day into March.
    std::string text = TableLine(24, 2, 28) + "\n" + TableLine(24, 2, 29) + "\r\n" + TableLine(24, 3, 1) + "\n";
    std::vector<TableDay> days;
    std::string error;
    ASSERT_TRUE(ParseTableFile(text, "TK", days, error)) << error;
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[1].year, 2024);
    EXPECT_EQ(days[1].month, 2);
    EXPECT_EQ(days[1].day, 29);
    EXPECT_EQ(days[0].hourly[0], -30);
    EXPECT_EQ(days[0].hourly[23], 200);
    // Only the four filled fields come back as extremes, highs first.
    ASSERT_EQ(days[0].extremes.size(), 4u);
    EXPECT_TRUE(days[0].extremes[0].high);
    EXPECT_EQ(days[0].extremes[0].hour, 8);
    EXPECT_EQ(days[0].extremes[0].minute, 23);
    EXPECT_EQ(days[0].extremes[0].height, 166);
    EXPECT_EQ(days[0].extremes[1].hour, 14);
    EXPECT_EQ(days[0].extremes[1].height, 99);
    EXPECT_FALSE(days[0].extremes[2].high);
    EXPECT_EQ(days[0].extremes[2].hour, 1);
    EXPECT_EQ(days[0].extremes[2].minute, 44);
    EXPECT_EQ(days[0].extremes[2].height, 26);
    EXPECT_EQ(days[0].extremes[3].hour, 13);
    EXPECT_EQ(days[0].extremes[3].minute, 7);
    EXPECT_EQ(days[0].extremes[3].height, 5);
}

TEST(Tables, RefusesDamagedLines) {
    const std::string good = TableLine(24, 1, 1);
    // Overwrites s.size() characters of the good line at the given column, so the line keeps its
    // length.
    auto with = [&](size_t at, const std::string& s) { return std::string(good).replace(at, s.size(), s); };
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"empty file", "", "empty"},
        {"truncated line", good.substr(0, 100), "length 100"},
        {"letter in a height", with(6, " x5"), "hour 2"},
        {"blank height", with(69, "   "), "hour 23"},
        {"day that does not exist", with(72, "23 229"), "date"},
        {"month 13", with(72, "2413 1"), "date"},
        {"another station", with(78, "OS"), "station code"},
        {"minute 60", with(80, "0860"), "high water 1"},
        {"hour 24", with(108, "2400"), "low water 1"},
        {"minute with a sign", with(115, "13-7"), "low water 2"},
        {"height not a number", with(84, "1x6"), "high water 1"},
        {"gap in the dates", good + "\n" + TableLine(24, 1, 3), "line 2"},
        {"second line of a year ago", good + "\n" + TableLine(23, 1, 2), "line 2"},
    };
    // Each case must fail with an error that names the place. For example, column 6 holds hour 2's
    // height, column 115 starts the second low water, and "23 229" asks for 29 February 2023.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TableDay> days;
        std::string error;
        EXPECT_FALSE(ParseTableFile(c.text, "TK", days, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(Stations, ReadsTheListAndRefusesBadPositions) {
    std::vector<StationEntry> s;
    std::string error;
    const std::string head = "code\tname\tprefecture\tjis_code\tlatitude_dm\tlongitude_dm\n";
    // A header row comes first, then tab-separated fields. The latitude is kept as text, exactly
    // as written.
    ASSERT_TRUE(ParseStationList(head + "TK\t東京\t東京都\t13\t35.39\t139.46\n", s, error)) << error;
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].name, "東京");
    EXPECT_EQ(s[0].jisCode, 13);
    EXPECT_EQ(s[0].latitude, "35.39");
    // Each of these is refused: latitude minutes of 60, a missing longitude, jis_code 48, a
    // three-letter code, latitude 95, and a letter in the longitude.
    for (const char* bad : {"TK\t東京\t東京都\t13\t35.60\t139.46", "TK\t東京\t東京都\t13\t35.39",
                            "TK\t東京\t東京都\t48\t35.39\t139.46", "TKX\t東京\t東京都\t13\t35.39\t139.46",
                            "TK\t東京\t東京都\t13\t95.00\t139.46", "TK\t東京\t東京都\t13\t35.39\t139.4x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseStationList(head + bad + "\n", s, error));
    }
    // A header with no station after it is refused too.
    EXPECT_FALSE(ParseStationList(head, s, error));
}

}  // namespace
