/*
 * Checks the constituent table and the daily astronomical set-up. InitTideState fills species and
 * speeds; DaySetUp for a date computes the mean longitudes of moon, sun, perigee and node, and
 * from them each constituent's nodal factor, nodal angle, equilibrium argument and that argument
 * plus the angle. Values are fixed to the checked decimals for two dates, and the relations of
 * compound constituents to their base families are checked for three years.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "angles.h"
#include "arguments.h"
#include "constituents.h"

using namespace varnokel;

TEST(Constituents, SpeciesAndSpeeds) {
    TideState st;
    InitTideState(st);
    for (int j = 1; j <= 40; ++j) {
        // Indices are grouped by species: 1 to 5 are 0, 6 to 19 are 1, 20 to 32 are 2, 33 to 36
        // are 3, 37 and 38 are 4, and 39 and 40 are 6.
        int want = j <= 5 ? 0 : j <= 19 ? 1 : j <= 32 ? 2 : j <= 36 ? 3 : j <= 38 ? 4 : 6;
        EXPECT_EQ(st.Species[j], want) << j;
    }
    EXPECT_EQ(st.Speed[13], 15.0);
    EXPECT_EQ(st.Speed[29], 30.0);
    EXPECT_EQ(st.Speed[40], 87.9682083);
    EXPECT_EQ(Constituents[25].name, "M2");
    EXPECT_EQ(Constituents[8].name, "O1");
}

TEST(Arguments, FirstOfJanuary2000) {
    TideState st;
    InitTideState(st);
    DaySetUp(st, 2000, 1, 1);
    EXPECT_NEAR(st.MoonMeanLongitude, 211.728, 1e-9);
    EXPECT_NEAR(st.SunMeanLongitude, 279.974, 1e-9);
    EXPECT_NEAR(st.PerigeeLongitude, 83.298, 1e-9);
    EXPECT_NEAR(st.NodeLongitude, 125.071, 1e-9);
    struct {
        int j;
        double f, u;
    } nodal[] = {{25, 1.0218, -1.751}, {14, 0.9435, -7.909}, {8, 0.9077, 10.149}, {27, 1.1897, 352.955},
                 {10, 1.0110, 58.270}};
    for (const auto& c : nodal) {
        EXPECT_NEAR(st.NodalFactor[c.j], c.f, 0.00005) << c.j;
        EXPECT_NEAR(st.NodalAngle[c.j], c.u, 0.0005) << c.j;
    }
    // ArgumentPlusU is the equilibrium argument plus the nodal angle, reduced to a turn: 136.492
    // plus -1.751 is 134.741.
    EXPECT_NEAR(st.EquilibriumArgument[25], 136.492, 0.0005);
    EXPECT_NEAR(st.ArgumentPlusU[25], 134.741, 0.0005);
    EXPECT_NEAR(st.EquilibriumArgument[14], 9.974, 0.0005);
    EXPECT_NEAR(st.EquilibriumArgument[8], 126.518, 0.0005);
}

TEST(Arguments, FifteenthOfJune2024) {
    TideState st;
    InitTideState(st);
    DaySetUp(st, 2024, 6, 15);
    EXPECT_NEAR(st.MoonMeanLongitude, 183.3012, 0.00005);
    EXPECT_NEAR(st.SunMeanLongitude, 83.7762, 0.00005);
    EXPECT_NEAR(st.PerigeeLongitude, 358.3544, 0.00005);
    EXPECT_NEAR(st.NodeLongitude, 12.088, 0.0005);
    EXPECT_NEAR(st.NodalFactor[25], 0.9641, 0.00005);
    EXPECT_NEAR(st.NodalFactor[14], 1.1109, 0.00005);
    EXPECT_NEAR(st.NodalFactor[8], 1.1796, 0.00005);
    EXPECT_NEAR(st.NodalFactor[10], 2.3890, 0.00005);
    EXPECT_NEAR(st.NodalAngle[10], 358.172, 0.0005);
}

// Constituents 29 and 13 keep fixed arguments of 0 and 180 and a factor of 1 in every year, and
// each compound takes its factor and angle from the base families: 34 raises f(M2) to 1.5, 39
// cubes it, and 33 adds the angles of the M2 and O1 families.
TEST(Arguments, FixedArgumentsAndCompoundCorrections) {
    TideState st;
    InitTideState(st);
    for (int16_t year : {int16_t{1990}, int16_t{2024}, int16_t{2031}}) {
        DaySetUp(st, year, 7, 3);
        EXPECT_EQ(st.EquilibriumArgument[29], 0);
        EXPECT_EQ(st.EquilibriumArgument[13], 180);
        for (int j : {12, 13, 29}) EXPECT_EQ(st.NodalFactor[j], 1);
        const double s = st.MoonMeanLongitude, h = st.SunMeanLongitude;
        // The argument of constituent 9 follows from the day's mean longitudes as 90 - 2s + 3h,
        // reduced to [0, 360).
        EXPECT_NEAR(st.EquilibriumArgument[9], Norm360(90 - 2 * s + 3 * h), 1e-9);
        const double fM2 = st.BaseNodalFactor[FamM2], uM2 = st.BaseNodalAngle[FamM2];
        EXPECT_NEAR(st.NodalFactor[34], std::pow(fM2, 1.5), 1e-12);
        EXPECT_NEAR(st.NodalAngle[34], 1.5 * uM2, 1e-12);
        EXPECT_NEAR(st.NodalFactor[39], fM2 * fM2 * fM2, 1e-12);
        EXPECT_NEAR(st.NodalAngle[32], -uM2, 1e-12);  // 2SM2
        EXPECT_NEAR(st.NodalAngle[33], uM2 + st.BaseNodalAngle[FamO1], 1e-12);
        EXPECT_EQ(st.NodalFactor[18], st.BaseNodalFactor[FamJ1]);  // SO1
        EXPECT_EQ(st.NodalFactor[24], st.BaseNodalFactor[FamO1]);  // OP2
        // Every argument plus nodal angle is reduced into [0, 360), whatever the sign of its
        // parts.
        for (int j = 1; j <= 40; ++j) {
            EXPECT_GE(st.ArgumentPlusU[j], 0);
            EXPECT_LT(st.ArgumentPlusU[j], 360);
        }
    }
}
