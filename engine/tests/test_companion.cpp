// The companion file of a port: its reader, the table of the further
// constituents, the yearly nodal convention, and the synthesis with the
// extra terms; and the port file alone, which must predict exactly as the
// 40 constituents always did.
#include <gtest/gtest.h>


#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform.h"
#include "angles.h"
#include "arguments.h"
#include "companion.h"
#include "constituents.h"
#include "port_fixture.h"
#include "portfile.h"
#include "tide.h"

using namespace varnokel;
namespace fs = std::filesystem;

namespace {

// Gives the index in the table of further constituents, or 0 for a name not in it, which covers
// the 40 base names and the empty string.
int Extra(const char* name) { return ExtraConstituentNamed(name); }

// The Doodson speeds of tau, s, h, p (degrees per hour).
constexpr double kTau = 14.4920521, kS = 0.5490165, kH = 0.0410686, kP = 0.0046418;

TEST(ExtraTable, SpeedsFollowFromTheDoodsonNumbersAndCompoundsFromTheirComponents) {
    TideState st;
    InitTideState(st);
    for (int e = 1; e <= ExtraConstituentCount; ++e) {
        const ExtraConstituentInfo& c = ExtraConstituents[e];
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(ExtraConstituentNamed(c.name), e);
        // A constituent's speed must be its Doodson numbers weighted by these four speeds, within
        // 3e-7 degrees per hour; a compound must also be the count-weighted sum of its components'
        // base speeds, and a component slot with index 0 adds nothing.
        const double doodson = c.doodson[0] * kTau + c.doodson[1] * kS + c.doodson[2] * kH + c.doodson[3] * kP;
        EXPECT_NEAR(c.speed, doodson, 3e-7);
        if (!c.compound) continue;
        double sum = 0;
        for (const auto& k : c.components)
            if (k.index) sum += k.count * st.Speed[k.index];
        EXPECT_NEAR(c.speed, sum, 3e-7);
    }
    // V0 of a compound is the signed sum of its components' V0, on any date.
    for (auto [y, m, d] : {std::tuple{2000, 1, 1}, std::tuple{2024, 6, 21}, std::tuple{2037, 11, 3}}) {
        DaySetUp(st, static_cast<int16_t>(y), static_cast<int16_t>(m), static_cast<int16_t>(d));
        for (int e = 1; e <= ExtraConstituentCount; ++e) {
            const ExtraConstituentInfo& c = ExtraConstituents[e];
            if (!c.compound) continue;
            double v = 0;
            for (const auto& k : c.components)
                if (k.index) v += k.count * st.EquilibriumArgument[k.index];
            // The difference goes through Signed180, so a stored argument a whole turn away from
            // the sum still counts as equal.
            EXPECT_NEAR(Signed180(st.ExtraEquilibriumArgument[e] - v), 0, 1e-9) << c.name << ' ' << y;
        }
    }
}

TEST(ExtraTable, NamesAndTheFourAstronomicalOnes) {
    // Lookup ignores case and takes a Greek letter, its spelled name or a short Latin form for the
    // same constituent.
    EXPECT_EQ(Extra("sigma1"), Extra("σ1"));
    EXPECT_EQ(Extra("SIG1"), Extra("σ1"));
    EXPECT_EQ(Extra("THETA1"), Extra("θ1"));
    EXPECT_EQ(Extra("Chi1"), Extra("χ1"));
    EXPECT_EQ(Extra("mn4"), Extra("MN4"));
    EXPECT_EQ(Extra("M2"), 0);
    EXPECT_EQ(Extra("M8"), 0);
    EXPECT_EQ(Extra(""), 0);
    // V0 at 0 h UT as the standard lists give them (T = 180 degrees).
    const double s = 37.5, h = 201.25, p = 311.0;
    // Each argument is compared, reduced to a turn, with its standard formula at arbitrary values
    // of s, h and p, so no term can be wrong by chance.
    EXPECT_NEAR(Norm360(ExtraEquilibrium(Extra("σ1"), s, h, p)), Norm360(270 - 4 * s + 3 * h), 1e-9);
    EXPECT_NEAR(Norm360(ExtraEquilibrium(Extra("2Q1"), s, h, p)), Norm360(270 - 4 * s + h + 2 * p), 1e-9);
    EXPECT_NEAR(Norm360(ExtraEquilibrium(Extra("θ1"), s, h, p)), Norm360(90 + s - h + p), 1e-9);
    EXPECT_NEAR(Norm360(ExtraEquilibrium(Extra("χ1"), s, h, p)), Norm360(90 - s + 3 * h - p), 1e-9);
    EXPECT_NEAR(Norm360(ExtraEquilibrium(Extra("MN4"), s, h, p)), Norm360(-5 * s + 4 * h + p), 1e-9);
}

// ExtraNodal gives f as the product and u as the signed sum of the base family values of the day:
// MSN2 takes the M2 family with opposite signs, so its angle cancels to 0 while its factor is
// f(M2) squared, and S4 takes 1 and 0.
TEST(ExtraTable, NodalFactorsAreProductsAndAnglesSignedSums) {
    TideState st;
    InitTideState(st);
    DaySetUp(st, 2030, 3, 14);
    const auto& F = st.BaseNodalFactor;
    const auto& U = st.BaseNodalAngle;
    struct Case {
        const char* name;
        double f, u;
    } cases[] = {
        {"MK4", F[FamM2] * F[FamK2], U[FamM2] + U[FamK2]},
        {"MNS2", F[FamM2] * F[FamM2], 2 * U[FamM2]},
        {"MSN2", F[FamM2] * F[FamM2], 0},
        {"2MN6", F[FamM2] * F[FamM2] * F[FamM2], 3 * U[FamM2]},
        {"2MK6", F[FamM2] * F[FamM2] * F[FamK2], 2 * U[FamM2] + U[FamK2]},
        {"KJ2", F[FamK1] * F[FamJ1], U[FamK1] + U[FamJ1]},
        {"OQ2", F[FamO1] * F[FamO1], 2 * U[FamO1]},
        {"SO3", F[FamO1], U[FamO1]},
        {"σ1", F[FamO1], U[FamO1]},
        {"θ1", F[FamJ1], U[FamJ1]},
        {"S4", 1, 0},
        {"SK4", F[FamK2], U[FamK2]},
    };
    for (const auto& c : cases) {
        double f, u;
        ExtraNodal(st, Extra(c.name), f, u);
        EXPECT_NEAR(f, c.f, 1e-12) << c.name;
        EXPECT_NEAR(u, c.u, 1e-12) << c.name;
    }
}

// ---------------------------------------------------------------- the reader

TEST(CompanionReader, ReadsConstituentsInTableOrderAndTheConvention) {
    CompanionData c;
    std::string error;
    // The text mixes a byte order mark, a comment line, a blank line, the nodal setting between
    // constituents, spaces after commas, a quoted name, CR-LF endings and a last line with no
    // newline.
    ASSERT_TRUE(ParseCompanionText("\xEF\xBB\xBF# 試験港\r\nMN4, 1.25, 30\r\n\r\nnodal = yearly\r\nσ1,-0.5,719.5\r\n"
                                   "\"SK4\",0,-360",
                                   c, error))
        << error;
    // The constituents come back in table order (σ1 before MN4 and SK4), not in file order, and
    // lags of a turn or more such as 719.5 and -360 are kept as written.
    EXPECT_TRUE(c.yearly);
    ASSERT_EQ(c.count, 3);
    EXPECT_EQ(c.index[0], Extra("σ1"));
    EXPECT_EQ(c.amplitude[0], -0.5);
    EXPECT_EQ(c.phaseLag[0], 719.5);
    EXPECT_EQ(c.index[1], Extra("MN4"));
    EXPECT_EQ(c.amplitude[1], 1.25);
    EXPECT_EQ(c.index[2], Extra("SK4"));
    // Parsing into the same object again leaves no constituent of the earlier text behind.
    ASSERT_TRUE(ParseCompanionText("nodal=daily\n", c, error)) << error;
    EXPECT_FALSE(c.yearly);
    EXPECT_EQ(c.count, 0);
}

TEST(CompanionReader, RefusesEachBadInputNamingTheLine) {
    // The oversized text is a nodal line followed by MaxCompanionBytes comment bytes, so only its
    // length can refuse it.
    const std::string big = "nodal=yearly\n" + std::string(MaxCompanionBytes, '#');
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"empty", "", "the file is empty"},
        {"only comments", "# nothing\n\n", "the file is empty"},
        {"over 64 KB", big, "more than a companion file may have (at most 65536)"},
        {"not UTF-8", "nodal=yearly\nMN4,1,2\n\x93\x8C\x8B\x9E,1,2\n", "line 3: not UTF-8"},
        {"unknown name", "nodal=yearly\nM8,1,2\n", "line 2: unknown constituent \"M8\""},
        {"one of the 40", "nodal=yearly\nM2,1,2\n", "line 2: \"M2\" is one of the 40"},
        {"repeated", "nodal=yearly\nMN4,1,2\nS4,1,2\nmn4,1,2\n", "line 4: \"mn4\" again (first on line 2)"},
        {"amplitude too large", "nodal=yearly\nMN4,10000.5,2\n", "line 2: amplitude \"10000.5\" is outside"},
        {"amplitude too small", "nodal=yearly\nMN4,-10001,2\n", "line 2: amplitude"},
        {"phase below -360", "nodal=yearly\nMN4,1,-360.01\n", "line 2: phase lag \"-360.01\" is outside -360 to 720"},
        {"phase above 720", "nodal=yearly\nMN4,1,720.5\n", "line 2: phase lag"},
        {"amplitude not a number", "nodal=yearly\nMN4,1e2,2\n", "line 2: amplitude \"1e2\" is not a number"},
        {"phase missing", "nodal=yearly\nMN4,1\n", "line 2: expected name, amplitude (cm), phase lag (degrees)"},
        {"unknown convention", "nodal=monthly\n", "line 1: unknown nodal convention \"monthly\""},
        {"nodal twice", "nodal=yearly\nMN4,1,2\nnodal=daily\n", "line 3: a second nodal= line (the first is line 1)"},
        {"other setting", "zone=9\n", "line 1: \"zone\" is no setting"},
        {"no nodal line", "MN4,1,2\n", "no nodal= line"},
    };
    // Each case must fail with its phrase in the error. Names are matched without regard to case,
    // so "mn4" repeats MN4; 10000.5 and -10001 are refused as amplitudes and 1e2 is no number; the
    // lag must lie between -360 and 720; the nodal setting must be yearly or daily, given once and
    // present; and no other setting is known.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CompanionData d;
        std::string error;
        EXPECT_FALSE(ParseCompanionText(c.text, d, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// ---------------------------------------------------------------- loading

class CompanionFiles : public ::testing::Test {
   protected:
    // Each run uses a directory named after the process ID, emptied before and removed after, so
    // parallel processes never share files and a failed run leaves nothing for the next.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("varnokel-companion-" + std::to_string(CurrentProcessId()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path Write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, so the file is written and closed before the path is
        // returned; binary mode keeps the bytes exactly as given.
        std::ofstream(JoinPath(dir_, name), std::ios::binary) << bytes;
        return JoinPath(dir_, name);
    }
    fs::path Port() {
        // A port with Z0 120 and only M2, S2 and K1 set (amplitude 50, 20, 25 cm; lag 30, 60, 200
        // degrees), every other constituent 0.
        return Write("13試験.td2", test::PortText("試験", 35.39, 139.46, 120,
                                                   {{IdxM2, {50, 30}}, {IdxS2, {20, 60}}, {IdxK1, {25, 200}}}));
    }
    fs::path dir_;
};

// A file with the port's name and .tdx beside it is loaded with the port; passing false loads the
// port alone and clears ExtraCount and NodalYearly, even in a state that had them.
TEST_F(CompanionFiles, LoadedWithThePortAndIgnoredOnRequest) {
    const fs::path port = Port();
    Write("13試験.tdx", "nodal=yearly\nMN4,2,40\nMK4,1,80\n");
    TideState st;
    InitTideState(st);
    PortLoadResult r = LoadPortFileAt(st, port);
    ASSERT_EQ(r.status, PortLoadStatus::Loaded) << r.message;
    EXPECT_EQ(r.companionProblem, "");
    EXPECT_EQ(st.ExtraCount, 2);
    EXPECT_TRUE(st.NodalYearly);
    r = LoadPortFileAt(st, port, false);
    ASSERT_EQ(r.status, PortLoadStatus::Loaded);
    EXPECT_EQ(st.ExtraCount, 0);
    EXPECT_FALSE(st.NodalYearly);
    // By name in the data directory, as the window loads it.
    st.DataDir = Utf8FromPath(dir_);
    st.PortFile = "13試験.td2";
    EXPECT_EQ(LoadPortFile(st).status, PortLoadStatus::Loaded);
    EXPECT_EQ(st.ExtraCount, 2);
}

// A bad companion file must not stop the port: the port's own data apply, the problem comes back
// in companionProblem starting with the file's name, and the extras of the port shown before are
// cleared, not kept or partly replaced.
TEST_F(CompanionFiles, ABadOneLeavesThePortFileAloneAndSaysWhy) {
    const fs::path port = Port();
    struct Case {
        const char* what;
        std::string bytes;  // empty: a directory instead of a file
        const char* says;
    } cases[] = {
        {"unknown name", "nodal=yearly\nMN4,2,40\nXX9,1,2\n", "13試験.tdx: line 3: unknown constituent"},
        {"bad value after good ones", "nodal=yearly\nMN4,2,40\nMK4,1,800\n", "13試験.tdx: line 3: phase lag"},
        {"empty", "\n", "13試験.tdx: the file is empty"},
        {"too large", std::string(MaxCompanionBytes + 1, '#'), "13試験.tdx: is 65537 bytes, larger than 65536 bytes"},
        {"a directory", "", "13試験.tdx is a directory, not a companion file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(JoinPath(dir_, "13試験.tdx"));
        // An empty bytes field asks for a directory with the companion's name instead of a file.
        if (c.bytes.empty())
            fs::create_directory(JoinPath(dir_, "13試験.tdx"));
        else
            Write("13試験.tdx", c.bytes);
        TideState st;
        InitTideState(st);
        // A port with a good companion file was shown before.
        Write("13前.td2", test::PortText("前", 35.39, 139.46, 100, {{IdxM2, {10, 10}}}));
        Write("13前.tdx", "nodal=yearly\nS4,3,3\n");
        ASSERT_EQ(LoadPortFileAt(st, JoinPath(dir_, "13前.td2")).status, PortLoadStatus::Loaded);
        ASSERT_EQ(st.ExtraCount, 1);
        const PortLoadResult r = LoadPortFileAt(st, port);
        ASSERT_EQ(r.status, PortLoadStatus::Loaded) << r.message;
        EXPECT_NE(r.companionProblem.find(c.says), std::string::npos) << r.companionProblem;
        EXPECT_EQ(st.StationName, "試験");
        EXPECT_EQ(st.ExtraCount, 0);  // nothing of it half-applied
        EXPECT_FALSE(st.NodalYearly);
        EXPECT_EQ(st.Amplitude[IdxM2], 50);
    }
    fs::remove_all(JoinPath(dir_, "13試験.tdx"));
    TideState st;
    InitTideState(st);
    const PortLoadResult r = LoadPortFileAt(st, port);
    // With no companion file the port loads with an empty companionProblem.
    EXPECT_EQ(r.companionProblem, "") << "a missing companion file is no problem";
}

// ---------------------------------------------------------------- synthesis

struct Term {
    // f is the nodal factor and H the amplitude in cm; speed is in degrees per hour.
    double f, H, arg;  // arg at t = 0 less the phase lag, degrees
    double speed;
};

// The height computed from first principles: V0 from s, h, p by the formulas
// of the standard lists, f and u from the base families of the given nodal
// set-up, local argument at the station, and f H cos(arg + speed t).
double Height(double z0, const std::vector<Term>& terms, double t) {
    // Adds to z0 each term's f H cos(arg + speed t), with t in hours and the angle turned into
    // radians by Rad.
    double h = z0;
    for (const Term& x : terms) h += x.f * x.H * std::cos((x.arg + x.speed * t) * Rad);
    return h;
}

TEST_F(CompanionFiles, ExtraTermsReproduceAnIndependentlyComputedSeries) {
    const fs::path port = Port();
    // Both conventions are checked: daily takes the nodal values of the day itself, yearly those
    // of 2 July of the same year.
    for (const bool yearly : {false, true}) {
        SCOPED_TRACE(yearly ? "yearly" : "daily");
        Write("13試験.tdx", std::string(yearly ? "nodal=yearly\n" : "nodal=daily\n") +
                                 "MN4,3.5,120\nσ1,1.25,300\nS4,0.75,45\nMK4,2,200\nθ1,0.5,10\n");
        TideState st;
        InitTideState(st);
        ASSERT_EQ(LoadPortFileAt(st, port).status, PortLoadStatus::Loaded);
        DaySetUp(st, 2027, 1, 19);
        // The mean longitudes are read from the day set-up before StationSetUp runs.
        const double s = st.MoonMeanLongitude, h = st.SunMeanLongitude, p = st.PerigeeLongitude;
        StationSetUp(st, true);
        // The nodal set-up: the day's, or that of 2 July 2027.
        TideState nodal;
        InitTideState(nodal);
        DaySetUp(nodal, 2027, yearly ? 7 : 1, yearly ? 2 : 19);
        const auto& F = nodal.BaseNodalFactor;
        const auto& U = nodal.BaseNodalAngle;
        // The port's longitude 139.46 is written in degrees and minutes, so it is turned into
        // degrees before use as the engine does.
        const double lon = DegMinToDeg(139.46);
        auto term = [&](double v0, double u, int species, double speed, double f, double H, double kappa) {
            // Reduced to [0, 360) where the engine reduces: with Pi taken
            // as 3.141593 a whole turn is not exactly a period of cos.
            return Term{f, H, Norm360(Norm360(Norm360(v0) + u) + species * lon - speed * 9) - kappa, speed};
        };
        // The first three terms are the port's M2, S2 and K1, the other five the companion's, with
        // f and u from the base families as ExtraNodal gives them: MN4 has f(M2) squared and twice
        // u(M2), MK4 the M2 and K2 families together, σ1 the O1 family, θ1 the J1 family, and S4 1
        // and 0.
        std::vector<Term> terms = {
            term(-2 * s + 2 * h, U[FamM2], 2, 28.9841042, F[FamM2], 50, 30),
            term(0, 0, 2, 30, 1, 20, 60),
            term(90 + h, U[FamK1], 1, 15.0410686, F[FamK1], 25, 200),
            term(-5 * s + 4 * h + p, 2 * U[FamM2], 4, 57.4238338, F[FamM2] * F[FamM2], 3.5, 120),
            term(270 - 4 * s + 3 * h, U[FamO1], 1, 12.9271398, F[FamO1], 1.25, 300),
            term(0, 0, 4, 60, 1, 0.75, 45),
            term(-2 * s + 4 * h, U[FamM2] + U[FamK2], 4, 59.0662415, F[FamM2] * F[FamK2], 2, 200),
            term(90 + s - h + p, U[FamJ1], 1, 15.5125897, F[FamJ1], 0.5, 10),
        };
        // Heights are sampled from an hour before the day to a week after in steps of 0.37 h and
        // must agree within 1e-9 cm, so the reference reduces its angles at the same steps as the
        // engine.
        for (double t = -1; t <= 168; t += 0.37) ASSERT_NEAR(TideHeight(st, t), Height(120, terms, t), 1e-9) << t;
    }
}

// Under the yearly convention every base constituent takes the factor and angle of 2 July of the
// set-up year, whatever the day, while the equilibrium argument stays the day's own; the argument
// plus angle is therefore the day's argument plus the July angle.
TEST_F(CompanionFiles, YearlyNodalCorrectionsAreThoseOfTheSecondOfJuly) {
    const fs::path port = Port();
    Write("13試験.tdx", "nodal=yearly\nMN4,3.5,120\n");
    TideState yearly, daily, july;
    for (TideState* s : {&yearly, &daily, &july}) InitTideState(*s);
    ASSERT_EQ(LoadPortFileAt(yearly, port).status, PortLoadStatus::Loaded);
    ASSERT_EQ(LoadPortFileAt(daily, port, false).status, PortLoadStatus::Loaded);
    DaySetUp(july, 2024, 7, 2);
    for (auto [m, d] : {std::pair{1, 10}, std::pair{12, 31}}) {
        DaySetUp(yearly, 2024, static_cast<int16_t>(m), static_cast<int16_t>(d));
        DaySetUp(daily, 2024, static_cast<int16_t>(m), static_cast<int16_t>(d));
        StationSetUp(yearly, false);
        StationSetUp(daily, false);
        for (int j = 1; j <= ConstituentCount; ++j) {
            EXPECT_EQ(yearly.NodalFactor[j], july.NodalFactor[j]) << j;
            EXPECT_EQ(yearly.NodalAngle[j], july.NodalAngle[j]) << j;
            EXPECT_EQ(yearly.EquilibriumArgument[j], daily.EquilibriumArgument[j]) << j;
            EXPECT_EQ(yearly.ArgumentPlusU[j], Norm360(daily.EquilibriumArgument[j] + july.NodalAngle[j])) << j;
        }
        // Early 2024 the node moves f(M2) by about 0.1 % from its mid-year
        // value; the two conventions give other heights.
        EXPECT_GT(std::fabs(yearly.NodalFactor[IdxM2] - daily.NodalFactor[IdxM2]), 1e-4);
        // Taking away the first extra term, the companion's only one, leaves a difference due to
        // the nodal convention alone.
        EXPECT_GT(std::fabs(TideHeight(yearly, 3) - ExtraTerm(yearly, 0, 3) - TideHeight(daily, 3)), 1e-3);
    }
    // On 2 July itself they agree, and another year takes its own 2 July.
    DaySetUp(yearly, 2024, 7, 2);
    StationSetUp(yearly, false);
    for (int j = 1; j <= ConstituentCount; ++j) EXPECT_EQ(yearly.NodalFactor[j], july.NodalFactor[j]);
    // A day in 2025 takes 2 July 2025, so the nodal values of 2024 are not carried across the
    // year.
    DaySetUp(yearly, 2025, 3, 1);
    StationSetUp(yearly, false);
    DaySetUp(july, 2025, 7, 2);
    for (int j = 1; j <= ConstituentCount; ++j) EXPECT_EQ(yearly.NodalFactor[j], july.NodalFactor[j]);
}

// Every shipped port, through its port file alone, on a spread of dates:
// exactly the heights and the high and low waters of the 40 constituents
// with the day's nodal corrections, also in a state that showed a port with
// a yearly companion file just before.
class PortFileAlone : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

// The reference is built from the parsed port text in a fresh state. The used state was set up
// under the yearly convention before it loads the port alone, so the load must reset the nodal
// convention; StationSetUp then runs again after the load, as the reference runs it after
// TakeOverPortData. Heights every 20 minutes and each turning row must be bit-for-bit equal.
TEST_P(PortFileAlone, PredictsExactlyAsTheFortyConstituents) {
    const auto [y, m, d] = GetParam();
    TideState used;
    InitTideState(used);
    int ports = 0;
    for (const auto& de : fs::directory_iterator(VARNOKEL_PORT_DIR)) {
        if (!IsPortFileName(Utf8FromPath(de.path().filename()))) continue;
        ++ports;
        SCOPED_TRACE(Utf8FromPath(de.path().filename()));
        // The reference: a fresh state, the file's fields, the day set-up,
        // the station set-up, and the sum of the 40 terms as specified.
        std::ifstream in(de.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        PortData data;
        std::string error;
        ASSERT_TRUE(ParsePortText(bytes, data, error)) << error;
        TideState ref;
        InitTideState(ref);
        TakeOverPortData(ref, data);
        DaySetUp(ref, static_cast<int16_t>(y), static_cast<int16_t>(m), static_cast<int16_t>(d));
        StationSetUp(ref, true);
        // The state in use: yearly convention with extras before, then the
        // port file alone after the day set-up.
        DaySetUp(used, static_cast<int16_t>(y), static_cast<int16_t>(m), static_cast<int16_t>(d));
        used.NodalYearly = true;
        StationSetUp(used, true);
        ASSERT_EQ(LoadPortFileAt(used, de.path(), false).status, PortLoadStatus::Loaded);
        StationSetUp(used, true);
        ASSERT_EQ(used.ExtraCount, 0);
        for (int minute = -60; minute <= 1480; minute += 20) {
            const double t = minute / 60.0;
            double want = ref.Z0;
            for (int j = 1; j <= ConstituentCount; ++j)
                if (ref.Amplitude[j] != 0)
                    want += ref.NodalFactor[j] * ref.Amplitude[j] *
                            std::cos((ref.LocalArgument[j] + ref.Speed[j] * t - ref.PhaseLag[j]) * Rad);
            ASSERT_EQ(TideHeight(used, t), want) << minute;
        }
        const DayScan a = ScanDay(used), b = ScanDay(ref);
        ASSERT_EQ(a.rows.size(), b.rows.size());
        for (size_t i = 0; i < a.rows.size(); ++i) {
            EXPECT_EQ(a.rows[i].time, b.rows[i].time);
            EXPECT_EQ(a.rows[i].height, b.rows[i].height);
        }
    }
    // Demanding more than 240 ports keeps an empty or wrong directory from letting the loop pass
    // with nothing checked.
    EXPECT_GT(ports, 240);
}

// Names the cases year_month_day from the tuple, as a test name may hold only letters, digits and
// underscores; the dates include a leap day, a 2 July and both year ends.
INSTANTIATE_TEST_SUITE_P(Dates, PortFileAlone,
                         ::testing::Values(std::tuple{1970, 1, 1}, std::tuple{1999, 12, 31}, std::tuple{2024, 2, 29},
                                           std::tuple{2024, 7, 2}, std::tuple{2026, 12, 13}, std::tuple{2051, 8, 20}),
                         [](const auto& p) {
                             return std::to_string(std::get<0>(p.param)) + "_" + std::to_string(std::get<1>(p.param)) +
                                    "_" + std::to_string(std::get<2>(p.param));
                         });

}  // namespace

namespace {

// Every station fitted to the agency's tables ships with a companion file of
// the 20 further constituents in the yearly convention; the TICON-derived
// ports have none; no companion file lies there without its port file.
TEST(ShippedCompanionFiles, BesideEveryStationOfTheAgencyAndNoOtherPort) {
    // A port counts as one that ships a companion file when SOURCE.txt lists its file name between
    // two spaces followed by the source path searched below.
    std::ifstream in(fs::path(VARNOKEL_PORT_DIR) / "SOURCE.txt");
    std::string sourceText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int withCompanion = 0, without = 0;
    for (const auto& de : fs::directory_iterator(VARNOKEL_PORT_DIR)) {
        const std::string file = Utf8FromPath(de.path().filename());
        if (de.path().extension() == ".tdx") {
            fs::path port = de.path();
            // Each .tdx must have a port file of the same stem; replace_extension changes the path
            // in place, hence the copy.
            EXPECT_TRUE(fs::exists(port.replace_extension(".td2"))) << file;
            continue;
        }
        if (!IsPortFileName(file)) continue;
        SCOPED_TRACE(file);
        const bool jma = sourceText.find("  " + file + "  jma/") != std::string::npos;
        TideState st;
        InitTideState(st);
        const PortLoadResult r = LoadPortFileAt(st, de.path());
        ASSERT_EQ(r.status, PortLoadStatus::Loaded) << r.message;
        EXPECT_EQ(r.companionProblem, "");
        if (jma) {
            ++withCompanion;
            EXPECT_EQ(st.ExtraCount, ExtraConstituentCount);
            EXPECT_TRUE(st.NodalYearly);
            // Each shipped extra amplitude must lie in [0, 30) cm.
            for (int k = 0; k < st.ExtraCount; ++k) {
                EXPECT_GE(st.ExtraAmplitude[k], 0);
                EXPECT_LT(st.ExtraAmplitude[k], 30) << ExtraConstituents[st.ExtraIndex[k]].name;
            }
        } else {
            ++without;
            EXPECT_EQ(st.ExtraCount, 0);
            // A port from another source must have no companion file at the path CompanionPathOf
            // gives for it.
            EXPECT_FALSE(fs::exists(CompanionPathOf(de.path())));
        }
    }
    // The two counts add up to 249 ports, which also satisfies the bound of more than 240 used
    // above.
    EXPECT_EQ(withCompanion, 239);
    EXPECT_EQ(without, 10);
}

}  // namespace
