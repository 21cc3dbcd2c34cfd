// Turns: the cosine and sine of an angle found together, against glibc's.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "turns.h"

using namespace varnokel;

namespace {
constexpr double Ulp1 = 0x1p-52;  // a unit in the last place of 1
}  // namespace

// Across the angles the searches use (and the edges of the reduction: the
// quarter turns, where a sine or cosine passes through zero, and the limits
// where the library takes over) both values lie within a unit in the last
// place of 1 of the library's. The library is glibc's, whose sine and cosine
// are rounded correctly; MinGW's, on Windows, are not (1.5 units off at
// -70270.5), so the comparison is made on Linux.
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
        const double dc = std::fabs(t.c - std::cos(a)), ds = std::fabs(t.s - std::sin(a));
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

