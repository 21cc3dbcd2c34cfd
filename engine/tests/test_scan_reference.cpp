// The day scan (heights by stepped angles) against the scan as it was first
// written, with a cosine per constituent and sample through TideHeight,
// which is kept here as the reference: every shipped port on dates from
// 1901 to 2099, and made-up ports at the limits of the port files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform.h"
#include "angles.h"
#include "arguments.h"
#include "constituents.h"
#include "format.h"
#include "portfile.h"
#include "tide.h"

using namespace varnokel;
namespace fs = std::filesystem;

namespace {

// The table text of a turning point through the general number and text
// formats.
std::string ReferenceRowText(double time, double height) {
    double hour = std::trunc(time);
    double minute = RoundHalfEven((time - hour) * 60);
    if (minute == 60) minute = 59;
    return FormatText(FormatNumber(hour, "0"), "@@@") + ":" + FormatNumber(minute, "00") + "    " +
           FormatText(FormatNumber(height, "###0"), "@@@@") + "cm";
}

// The one-day scan with TideHeight at every sample.
DayScan ReferenceScanDay(const TideState& st) {
    DayScan scan;
    scan.samples.reserve(78);
    TurningPointHistory hist;
    double t0 = -60, h0 = 0;
    TurningPoint(hist, t0, h0);
    for (int m = -60; m <= 1480; m += 20) {
        double t = m / 60.0;
        double h = TideHeight(st, t);
        scan.samples.push_back({m, h});
        if (TurningPoint(hist, t, h))
            scan.rows.push_back({t, h, static_cast<int>(scan.samples.size()) - 1, ReferenceRowText(t, h)});
    }
    return scan;
}

constexpr double Tolerance = 1e-6;  // hours and cm

// Compares the scans of one day; the largest difference goes to worst.
void ExpectSameScan(const TideState& st, const std::string& what, double& worst) {
    const DayScan want = ReferenceScanDay(st);
    const DayScan got = ScanDay(st);
    ASSERT_EQ(got.samples.size(), want.samples.size()) << what;
    for (size_t i = 0; i < want.samples.size(); ++i) {
        ASSERT_EQ(got.samples[i].minute, want.samples[i].minute) << what;
        const double d = std::fabs(got.samples[i].height - want.samples[i].height);
        worst = std::max(worst, d);
        ASSERT_LE(d, Tolerance) << what << " sample " << i;
    }
    ASSERT_EQ(got.rows.size(), want.rows.size()) << what;
    for (size_t i = 0; i < want.rows.size(); ++i) {
        const TurningRow &g = got.rows[i], &w = want.rows[i];
        EXPECT_EQ(g.text, w.text) << what << " row " << i;
        EXPECT_EQ(g.sampleIndex, w.sampleIndex) << what << " row " << i;
        worst = std::max({worst, std::fabs(g.time - w.time), std::fabs(g.height - w.height)});
        EXPECT_LE(std::fabs(g.time - w.time), Tolerance) << what << " row " << i;
        EXPECT_LE(std::fabs(g.height - w.height), Tolerance) << what << " row " << i;
    }
}

std::string Scientific(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2e", v);
    return buf;
}

std::string DateText(int16_t y, int16_t m, int16_t d) {
    std::string text;
    AppendIsoDate(text, y, m, d);
    return text;
}

}  // namespace

// Every shipped port on about 200 days from 1901-01-01 to 2099-12-31: a
// step of 367 days walks through the seasons and the weekdays, and each
// port starts on another day, so that together they cover the nodal cycle
// and every part of the year; the first and last days are in every set.
TEST(ScanReference, EveryShippedPortFrom1901To2099) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(VARNOKEL_PORT_DIR)) {
        std::string ext = Utf8FromPath(e.path().extension());
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (e.is_regular_file() && ext == ".td2") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 200u);
    double worst = 0;
    long days = 0, rows = 0;
    for (size_t p = 0; p < files.size(); ++p) {
        TideState st;
        InitTideState(st);
        ASSERT_EQ(LoadPortFileAt(st, files[p]).status, PortLoadStatus::Loaded) << files[p];
        auto check = [&](int16_t y, int16_t m, int16_t d) {
            st.Year = y, st.Month = m, st.Day = d;
            DaySetUp(st, y, m, d);
            StationSetUp(st, true);
            ExpectSameScan(st, Utf8FromPath(files[p].filename()) + " " + DateText(y, m, d), worst);
            ++days;
            rows += static_cast<long>(ScanDay(st).rows.size());
        };
        check(1901, 1, 1);
        check(2099, 12, 31);
        int16_t y = 1901, m = 1, d = 1;
        AddDays(y, m, d, static_cast<int>(p * 37 % 367) + 1);
        while (y < 2100) {
            check(y, m, d);
            if (HasFatalFailure()) return;
            AddDays(y, m, d, 367);
        }
    }
    RecordProperty("days", std::to_string(days));
    RecordProperty("largest_difference", Scientific(worst));
    EXPECT_GT(rows, days * 3);  // the scans found the tides, not nothing
}

// Made-up ports at the limits: every constituent present with amplitudes
// up to the largest a port file may give, phase lags over their whole
// range, on days across the two centuries.
TEST(ScanReference, AllConstituentsAtTheLimits) {
    std::mt19937 random(20240621);
    std::uniform_real_distribution<double> phase(-360, 720);
    struct Case {
        const char* name;
        double largest;  // cm
        double z0;
    };
    const Case cases[] = {{"small", 1, 0}, {"ordinary", 150, 120}, {"largest", 10000, 10000}, {"below", 10000, -10000}};
    double worst = 0;
    for (const Case& c : cases) {
        std::uniform_real_distribution<double> amplitude(0, c.largest);
        for (int port = 0; port < 8; ++port) {
            TideState st;
            InitTideState(st);
            st.Lat = 35.39;
            st.Lon = 139.46;
            st.PositionInDegMin = true;
            st.Z0 = c.z0;
            for (int j = 1; j <= ConstituentCount; ++j) {
                st.Amplitude[j] = amplitude(random);
                st.PhaseLag[j] = phase(random);
            }
            st.StationLoaded = true;
            for (int16_t y = 1901; y < 2100; y += 33) {
                const int16_t m = static_cast<int16_t>(1 + (y + port) % 12), d = static_cast<int16_t>(1 + (y * 7 + port) % 28);
                DaySetUp(st, y, m, d);
                StationSetUp(st, true);
                ExpectSameScan(st, std::string(c.name) + " " + std::to_string(port) + " " + DateText(y, m, d), worst);
                if (HasFatalFailure()) return;
            }
        }
    }
    RecordProperty("largest_difference", Scientific(worst));
}

// The stepped heights themselves, at any anchor: the same as TideHeight at
// each sample time, a tide symmetric about the anchor exactly symmetric.
TEST(ScanReference, SteppedHeightsAtAnyAnchor) {
    TideState st;
    InitTideState(st);
    st.Z0 = 100;
    for (int j = 1; j <= ConstituentCount; ++j) {
        st.Amplitude[j] = 1 + j % 5;
        st.PhaseLag[j] = 17.0 * j;
        st.NodalFactor[j] = 1;
        st.LocalArgument[j] = 3.0 * j;
    }
    const double dt = 0.25;
    for (size_t anchor : {size_t{0}, size_t{5}, size_t{99}}) {
        std::vector<double> heights(100);
        const double t0 = 2.0;
        SteppedHeights(st.Z0, ScanTerms(st, t0, dt), anchor, heights);
        for (size_t k = 0; k < heights.size(); ++k) {
            const double t = t0 + (static_cast<double>(k) - static_cast<double>(anchor)) * dt;
            EXPECT_NEAR(heights[k], TideHeight(st, t), 1e-9) << "anchor " << anchor << " sample " << k;
        }
    }
    // A pure cosine about its crest: both sides equal to the last bit.
    TideState m2;
    InitTideState(m2);
    m2.Amplitude[IdxM2] = 100;
    m2.NodalFactor[IdxM2] = 1;
    std::vector<double> heights(21);
    SteppedHeights(0, ScanTerms(m2, 0.0, 1 / 3.0), 10, heights);
    for (size_t k = 1; k <= 10; ++k) EXPECT_EQ(heights[10 - k], heights[10 + k]) << k;
    // No terms: the mean level everywhere.
    std::vector<double> flat(5);
    SteppedHeights(42, {}, 2, flat);
    for (double h : flat) EXPECT_EQ(h, 42);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The two builds of the stepped heights (AVX2 and any x86-64): the same
// heights to the last bit for every shipped port.

TEST(ScanReference, BothBuildsOfTheStepsAgreeToTheBit) {
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "this processor has no AVX2";
    long compared = 0;
    for (const auto& e : fs::directory_iterator(VARNOKEL_PORT_DIR)) {
        if (e.path().extension() != ".td2") continue;
        TideState st;
        InitTideState(st);
        ASSERT_EQ(LoadPortFileAt(st, e.path()).status, PortLoadStatus::Loaded) << e.path();
        for (int16_t year : {int16_t{1901}, int16_t{2024}, int16_t{2099}}) {
            DaySetUp(st, year, 6, 21);
            StationSetUp(st, true);
            const std::vector<ScanTerm> terms = ScanTerms(st, 0.0, 1 / 3.0);
            std::vector<double> a(78), b(78);
            SteppedHeightsAnyCpu(st.Z0, terms, 3, a);
            SteppedHeightsAvx2(st.Z0, terms, 3, b);
            for (size_t k = 0; k < a.size(); ++k) ASSERT_EQ(a[k], b[k]) << e.path().filename() << " " << year << " " << k;
            compared += static_cast<long>(a.size());
        }
    }
    EXPECT_GT(compared, 50000);
}
#endif

// Row texts of every kind, the same as the general formats give: halves
// and near-halves of a centimetre, negative heights down to minus zero,
// heights too wide for their column, minutes rounding up to 60.
TEST(ScanReference, RowTextsAsTheGeneralFormatsGiveThem) {
    const double times[] = {0.0000001, 0.5, 5.1166666667, 9.9916666, 9.9999999, 12.0083333, 23.9999999, 23.5083333};
    const double heights[] = {0,        0.4999999,  0.5,      0.5000001, 1.5,      2.5,      122.49999999, 122.5,
                              122.5001, 123.4,      999.5,    1000.49,   9999.5,   12345.5,  999999.4,     1e6 + 0.5,
                              3e9,      -0.4,       -0.5,     -0.6,      -1.5,     -12.5,    -999.5,       -1234.5,
                              -0.0,     1e-300,     1234.0000001};
    for (double t : times)
        for (double h : heights) EXPECT_EQ(TurningRowText(t, h), ReferenceRowText(t, h)) << t << " " << h;
    // Times outside the day (the detector gives none, the format takes them).
    for (double t : {-0.5, -3.25, 1000.5, 12345.75}) EXPECT_EQ(TurningRowText(t, 100.2), ReferenceRowText(t, 100.2)) << t;
    EXPECT_EQ(TurningRowText(5.1166666667, 123.4), "  5:07     123cm");
    EXPECT_EQ(TurningRowText(23.9999999, -0.4), " 23:59       0cm");
    EXPECT_EQ(TurningRowText(1.5, -12.5), "  1:30     -13cm");
}
