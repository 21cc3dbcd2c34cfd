#include <gtest/gtest.h>

#include <cmath>

#include "arguments.h"
#include "constituents.h"
#include "tide.h"

using namespace varnokel;

namespace {
// A pure M2 tide: H = 100 cm, f = 1, local argument 0, phase lag 0, Z0 = 150.
TideState PureM2() {
    TideState st;
    InitTideState(st);
    st.Z0 = 150;
    for (int j = 1; j <= 40; ++j) st.NodalFactor[j] = 1;
    st.Amplitude[25] = 100;
    return st;
}
}  // namespace

TEST(Tide, HeightIsMeanLevelPlusTerms) {
    TideState st = PureM2();
    EXPECT_NEAR(TideHeight(st, 0), 250, 1e-9);
    st.LocalArgument[25] = 30;
    st.PhaseLag[25] = 10;
    st.NodalFactor[25] = 0.9;
    EXPECT_NEAR(TideTerm(st, 25, 0), 0.9 * 100 * std::cos(20 * Rad), 1e-9);
    EXPECT_NEAR(TideTerm(st, 25, 2), 0.9 * 100 * std::cos((20 + 2 * st.Speed[25]) * Rad), 1e-9);
}

TEST(Tide, PureM2TurningPointsAsTheDayScanFindsThem) {
    DayScan scan = ScanDay(PureM2());
    ASSERT_EQ(scan.samples.size(), 78u);
    EXPECT_EQ(scan.samples.front().minute, -60);
    EXPECT_EQ(scan.samples.back().minute, 1480);
    ASSERT_EQ(scan.rows.size(), 3u);  // the high water at exactly 0 h is not reported
    const double want[3][2] = {{6.2104, 49.98}, {12.4204, 250.00}, {18.6310, 50.00}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(scan.rows[i].time, want[i][0], 0.00005) << i;
        EXPECT_NEAR(scan.rows[i].height, want[i][1], 0.005) << i;
    }
    EXPECT_EQ(scan.rows[0].text, "  6:13      50cm");
    EXPECT_EQ(scan.rows[1].text, " 12:25     250cm");
}

TEST(Tide, NoTurningPointsOnAFlatSea) {
    TideState st;
    InitTideState(st);
    st.Z0 = 80;
    DaySetUp(st, 2024, 6, 21);
    DayScan scan = ScanDay(st);
    EXPECT_TRUE(scan.rows.empty());
    for (const auto& s : scan.samples) EXPECT_EQ(s.height, 80);
}

TEST(Tide, DetectorNeedsFourSamplesAndResetsAtMinusSixty) {
    // A maximum of 10 cm at 1 h sampled every hour. The reset sample enters
    // the history, so the first candidate lies before 0 h and is rejected;
    // the maximum is recognised with the sample after it.
    TurningPointHistory hist;
    auto feed = [&](double t, double h, double* outT = nullptr, double* outH = nullptr) {
        bool r = TurningPoint(hist, t, h);
        if (outT) *outT = t;
        if (outH) *outH = h;
        return r;
    };
    EXPECT_FALSE(feed(-60, 0));
    EXPECT_FALSE(feed(0, 0));
    EXPECT_FALSE(feed(1, 10));
    EXPECT_FALSE(feed(2, 0));
    double t, h;
    ASSERT_TRUE(feed(3, -10, &t, &h));
    EXPECT_NEAR(t, 1, 1e-12);
    EXPECT_NEAR(h, 10, 1e-12);
    // A new series forgets the old samples: the same shape right after the
    // reset is not reported until four samples are in again.
    EXPECT_FALSE(feed(-60, 0));
    EXPECT_FALSE(feed(5, 0));
    EXPECT_FALSE(feed(6, 10));
    EXPECT_FALSE(feed(7, 0));
    ASSERT_TRUE(feed(8, -10, &t, &h));
    EXPECT_NEAR(t, 6, 1e-12);
    // A maximum at exactly 24 h is not reported (it must lie strictly inside the day).
    EXPECT_FALSE(feed(-60, 0));
    for (double tt : {22.0, 23.0, 24.0, 25.0, 26.0}) EXPECT_FALSE(feed(tt, 10 - 5 * std::fabs(tt - 24))) << tt;
}

TEST(Tide, RowTextRoundsMinutesAndNeverShowsSixty) {
    struct {
        double t, h;
        const char* text;
    } cases[] = {{5 + 7 / 60.0, 123.4, "  5:07     123cm"},
                 {5 + 59.6 / 60, 12.5, "  5:59      13cm"},   // minute 60 shows as 59 of the same hour
                 {23 + 30.5 / 60, -5.5, " 23:30      -6cm"},   // half minute to the even neighbour
                 {0.25, 1234.4, "  0:15    1234cm"},
                 {10.5, 12345, " 10:30    12345cm"}};
    for (const auto& c : cases) EXPECT_EQ(TurningRowText(c.t, c.h), c.text) << c.t;
}

TEST(TideKindTest, BandsIncludeBothEndsFirstWins) {
    struct {
        float age;
        const char* name;
    } cases[] = {{0, "大潮"},    {1.5, "大潮"},  {5.5, "中潮"},  {8.5, "小潮"},  {9.5, "長潮"},
                 {10.5, "若潮"}, {12.5, "中潮"}, {16.5, "大潮"}, {27.5, "中潮"}, {30.5, "大潮"},
                 {15, "大潮"},   {9, "長潮"},    {25, "若潮"},   {22, "小潮"},   {24, "長潮"}};
    for (const auto& c : cases) {
        std::string text;
        TideKind(c.age, text);
        EXPECT_EQ(text, c.name) << c.age;
    }
    for (float age : {-0.1f, 30.6f}) {
        std::string text = "前日";
        TideKind(age, text);
        EXPECT_EQ(text, "前日") << age;
        std::string empty;
        TideKind(age, empty);
        EXPECT_EQ(empty, "");
    }
}
