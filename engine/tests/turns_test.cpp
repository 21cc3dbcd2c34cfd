// Turns: the angle-sum rules and small steps the cosine and sine of an angle
// are moved by (turns_posix_test.cpp holds them against the C library).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "turns.h"

using namespace varnokel;

namespace {
constexpr double Ulp1 = 0x1p-52;  // a unit in the last place of 1

}  // namespace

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
