// Time of one day's sun and moon data: the sun events and transit, the
// moon transit and moonrise/moonset, as the one-day view computes them.
#include <benchmark/benchmark.h>

#include "angles.h"
#include "arguments.h"
#include "astro.h"
#include "holidays.h"
#include "portfile.h"
#include "tide.h"

namespace varnokel {
namespace {

TideState Tokyo() {
    TideState st;
    InitTideState(st);
    st.Lat = 35.65;
    st.Lon = 139.7667;
    st.LatRad = st.Lat * Rad;
    st.LonRad = st.Lon * Rad;
    st.ZoneHours = 9;
    return st;
}

// Days 2024-01-01 onwards, one day per iteration over a year.
void BM_SunAndMoonOfOneDay(benchmark::State& state) {
    TideState st = Tokyo();
    DaySetUp(st, 2024, 1, 1);
    const double first = st.DayNumber;
    int n = 0;
    for (auto _ : state) {
        const double day = first + (n++ % 366);
        SunEventTimes sun{};
        sun[3] = SunTransit(st, day);
        SunEvents(st, day, st.ZoneHours, sun);
        double transit = MoonTransit(st, day, st.ZoneHours);
        double rise = 0, set = 0;
        MoonRiseSet(st, day, st.ZoneHours, rise, set);
        benchmark::DoNotOptimize(sun);
        benchmark::DoNotOptimize(transit + rise + set);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("items = days");
}
BENCHMARK(BM_SunAndMoonOfOneDay);

void BM_SunEventsOfOneDay(benchmark::State& state) {
    TideState st = Tokyo();
    DaySetUp(st, 2024, 6, 21);
    for (auto _ : state) {
        SunEventTimes sun{};
        sun[3] = SunTransit(st, st.DayNumber);
        SunEvents(st, st.DayNumber, st.ZoneHours, sun);
        benchmark::DoNotOptimize(sun);
    }
}
BENCHMARK(BM_SunEventsOfOneDay);

void BM_MoonTransitRiseSetOfOneDay(benchmark::State& state) {
    TideState st = Tokyo();
    DaySetUp(st, 2024, 6, 21);
    for (auto _ : state) {
        double transit = MoonTransit(st, st.DayNumber, st.ZoneHours);
        double rise = 0, set = 0;
        MoonRiseSet(st, st.DayNumber, st.ZoneHours, rise, set);
        benchmark::DoNotOptimize(transit + rise + set);
    }
}
BENCHMARK(BM_MoonTransitRiseSetOfOneDay);

// The whole one-day data including the moon at noon, age and phases.
void BM_DayAstro(benchmark::State& state) {
    TideState st = Tokyo();
    DaySetUp(st, 2024, 6, 21);
    MoonAtNoon(st);
    for (auto _ : state) benchmark::DoNotOptimize(ComputeDayAstro(st));
}
BENCHMARK(BM_DayAstro);

// The holidays of every day of a year (the equinoxes computed once a year).
void BM_HolidaysOfAYear(benchmark::State& state) {
    int year = 2000;
    for (auto _ : state) {
        int count = 0;
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d) count += !JapaneseHoliday(year, m, d).empty();
        benchmark::DoNotOptimize(count);
        year = year == 2100 ? 2000 : year + 1;  // a new year each time: the equinoxes are computed
    }
}
BENCHMARK(BM_HolidaysOfAYear);

// One equinox: the sun's apparent longitude solved for 0°.
void BM_Equinox(benchmark::State& state) {
    int year = 2000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SolarLongitudeInstant(year, 0.0));
        year = year == 2100 ? 2000 : year + 1;
    }
}
BENCHMARK(BM_Equinox);
// A year of days as the tables compute them, with the CPU time per day:
// the sun and moon alone (day set-up and ComputeDayAstro), and the whole
// day of a table (day and station set-up, the moon at noon, the tide scan
// and the sun and moon) at the shipped 東京.
void CountDays(benchmark::State& state, int days) {
    state.SetItemsProcessed(state.iterations() * days);
    state.counters["per_day"] = benchmark::Counter(static_cast<double>(state.iterations()) * days,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void YearOfSunAndMoon(benchmark::State& state, DayAstro (*compute)(const TideState&)) {
    TideState st = Tokyo();
    size_t kinds = 0;
    for (auto _ : state) {
        int16_t y = 2024, m = 1, d = 1;
        for (int i = 0; i < 366; ++i) {
            DaySetUp(st, y, m, d);
            MoonAtNoon(st);
            kinds += compute(st).tideKind.size();
            AddDays(y, m, d, 1);
        }
    }
    benchmark::DoNotOptimize(kinds);
    CountDays(state, 366);
}
void BM_YearOfSunAndMoon(benchmark::State& state) { YearOfSunAndMoon(state, ComputeDayAstro); }
BENCHMARK(BM_YearOfSunAndMoon)->Unit(benchmark::kMillisecond);
// The two builds ComputeDayAstro chooses between: each search alone (any
// x86-64), and independent searches two at a time (AVX2).
void BM_YearOfSunAndMoonBaseline(benchmark::State& state) { YearOfSunAndMoon(state, DayAstroBaseline); }
BENCHMARK(BM_YearOfSunAndMoonBaseline)->Unit(benchmark::kMillisecond);
void BM_YearOfSunAndMoonAvx2(benchmark::State& state) {
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("this processor has no AVX2");
        return;
    }
    YearOfSunAndMoon(state, DayAstroAvx2);
}
BENCHMARK(BM_YearOfSunAndMoonAvx2)->Unit(benchmark::kMillisecond);

void BM_YearOfTidesSunAndMoon(benchmark::State& state) {
    TideState st;
    InitTideState(st);
    if (LoadPortFileAt(st, VARNOKEL_PORT_DIR "/13東京.td2").status != PortLoadStatus::Loaded) {
        state.SkipWithError("no shipped Tokyo file");
        return;
    }
    size_t rows = 0;
    for (auto _ : state) {
        int16_t y = 2024, m = 1, d = 1;
        for (int i = 0; i < 366; ++i) {
            st.Year = y, st.Month = m, st.Day = d;
            DaySetUp(st, y, m, d);
            st.WeekdayIndex = WeekdayOf(st.DayNumber);
            StationSetUp(st, true);
            MoonAtNoon(st);
            rows += ScanDay(st).rows.size();
            rows += ComputeDayAstro(st).tideKind.size();
            AddDays(y, m, d, 1);
        }
    }
    benchmark::DoNotOptimize(rows);
    CountDays(state, 366);
}
BENCHMARK(BM_YearOfTidesSunAndMoon)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnokel

BENCHMARK_MAIN();
