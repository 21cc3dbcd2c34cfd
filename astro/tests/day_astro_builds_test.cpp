// The day's sun and moon as the AVX2 build works them out against the build
// for any x86-64, the direct computation: every day of 1900–2100 at ports
// from the south to the north of Japan, at Honolulu (a zone west of
// Greenwich) and at places where the sun and the moon stay up or down for
// days. Every time, the moon age and the phases are equal to the bit, so
// every text and file made of them is the same.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "angles.h"
#include "arguments.h"
#include "astro.h"
#include "station_fixture.h"

namespace varnokel {
namespace {

bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// The first field that differs, or empty.
std::string FirstDifference(const DayAstro& got, const DayAstro& want) {
    for (int i = 0; i < 7; ++i)
        if (!SameBits(got.sun[i], want.sun[i])) return "sun " + std::to_string(i);
    if (!SameBits(got.moonRise, want.moonRise)) return "moonrise";
    if (!SameBits(got.moonTransit, want.moonTransit)) return "moon transit";
    if (!SameBits(got.moonSet, want.moonSet)) return "moonset";
    if (std::bit_cast<uint32_t>(got.moonAge) != std::bit_cast<uint32_t>(want.moonAge)) return "age";
    for (int i = 0; i < 5; ++i)
        if (!SameBits(got.phases[i], want.phases[i])) return "phase " + std::to_string(i);
    if (got.tideKind != want.tideKind) return "tide kind";
    if (got.lunar.has_value() != want.lunar.has_value() ||
        (got.lunar && (got.lunar->month != want.lunar->month || got.lunar->day != want.lunar->day)))
        return "old-calendar date";
    return "";
}

TEST(DayAstroBuilds, Avx2EqualsTheBaselineToTheBitEveryDayOf1900To2100) {
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "this processor has no AVX2";
    struct Place {
        const char* name;
        double lat, lon;
        int16_t zone;
        int step;  // days
    } places[] = {
        {"那覇", 26.2167, 127.6667, 9, 1},    {"稚内", 45.4, 141.6833, 9, 1},
        {"ホノルル", 21.3, -157.8667, -11, 1}, {"南緯69度", -69.0, 39.6, 3, 1},
        {"北緯71度", 71.0, 141.5, 9, 3},       {"赤道", 0.0, 174.0, 12, 3},
    };
    for (const Place& p : places) {
        int16_t y = 1900, m = 1, d = 1;
        int days = 0, differ = 0;
        std::string first;
        while (y <= 2100) {
            const TideState st = testing::StationAt(p.lat, p.lon, p.zone, y, m, d);
            const std::string diff = FirstDifference(DayAstroAvx2(st), DayAstroBaseline(st));
            if (!diff.empty() && differ++ == 0) {
                first = std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d) + " " + diff;
            }
            ++days;
            AddDays(y, m, d, p.step);
        }
        EXPECT_EQ(differ, 0) << p.name << ": " << differ << " of " << days << " days differ, first " << first;
        EXPECT_GT(days, 24000) << p.name;
    }
}

}  // namespace
}  // namespace varnokel
