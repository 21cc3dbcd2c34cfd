// Turns: the cosine and sine of an angle found together, against the maths
// library, and the angle-sum rules and small steps they are moved by.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "turns.h"

using namespace varnokel;

namespace {
constexpr double Ulp1 = 0x1p-52;  // a unit in the last place of 1
}

// Across the angles the searches use (and the edges of the reduction: the
// quarter turns, where a sine or cosine passes through zero, and the limits
// where the library takes over) both values lie within a unit in the last
// place of 1 of the library's (or, where the C library's own double sine is
// the less exact one, as MinGW's is, of its long double one).
TEST(Turns, CosineAndSineAsTheLibrary) {
    std::vector<double> angles = {0.0, -0.0, 1e-300, 0.7853981633974483, -0.7853981633974483, 1e5, -1e5,
                                  std::nextafter(1e5, 2e5), 1e10, -3e7, 12345.678};
    for (int k = -200; k <= 200; ++k) {
        const double a = k * 1.5707963267948966;
        angles.insert(angles.end(), {a, std::nextafter(a, 1e9), std::nextafter(a, -1e9), a + 1e-9, a - 1e-9});
    }
    std::mt19937_64 random(20261213);
    std::uniform_real_distribution<double> small(-7.0, 7.0), wide(-1e5, 1e5);
    for (int i = 0; i < 200000; ++i) angles.push_back(i % 4 ? small(random) : wide(random));
    double worst = 0;
    for (double a : angles) {
        const Turn t = TurnOf(a);
        const double dc = std::min(std::fabs(t.c - std::cos(a)), std::fabs(t.c - static_cast<double>(std::cos(static_cast<long double>(a))))),
                     ds = std::min(std::fabs(t.s - std::sin(a)), std::fabs(t.s - static_cast<double>(std::sin(static_cast<long double>(a)))));
        worst = std::max({worst, dc, ds});
        ASSERT_LE(dc, Ulp1) << a;
        ASSERT_LE(ds, Ulp1) << a;
    }
    RecordProperty("largest_difference", std::to_string(worst / Ulp1) + " ulp of 1");
    for (double a : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
        EXPECT_TRUE(std::isnan(TurnOf(a).c)) << a;
        EXPECT_TRUE(std::isnan(TurnOf(a).s)) << a;
    }
}

TEST(Turns, SumsDifferencesAndSmallSteps) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> angle(-7.0, 7.0), step(-0.1, 0.1), tiny(-0.005, 0.005);
    for (int i = 0; i < 20000; ++i) {
        const double a = angle(random), b = angle(random), d = i % 2 ? step(random) : tiny(random);
        const Turn ta = TurnOf(a), tb = TurnOf(b);
        const Turn sum = Plus(ta, tb), difference = Minus(ta, tb), twice = Twice(ta);
        // a + b itself is rounded (by up to 8.9e-16 here), hence the wider margin.
        EXPECT_NEAR(sum.c, std::cos(a + b), 12 * Ulp1);
        EXPECT_NEAR(sum.s, std::sin(a + b), 12 * Ulp1);
        EXPECT_NEAR(difference.c, std::cos(a - b), 12 * Ulp1);
        EXPECT_NEAR(difference.s, std::sin(a - b), 12 * Ulp1);
        EXPECT_NEAR(twice.c, std::cos(2 * a), 4 * Ulp1);
        EXPECT_NEAR(twice.s, std::sin(2 * a), 4 * Ulp1);
        const Turn small = SmallTurn(d);
        EXPECT_NEAR(small.c, std::cos(d), Ulp1);
        EXPECT_NEAR(small.s, std::sin(d), Ulp1 * 0.5);
        // A step beyond the series' range is taken from the angle itself.
        const Turn on = Advanced(ta, d, a), far = Advanced(ta, 0.5, a);
        EXPECT_NEAR(on.c, std::cos(a + d), 12 * Ulp1);
        EXPECT_NEAR(on.s, std::sin(a + d), 12 * Ulp1);
        EXPECT_NEAR(far.c, std::cos(a + 0.5), Ulp1);
        EXPECT_NEAR(far.s, std::sin(a + 0.5), Ulp1);
    }
}
