// A year of days at one port: day set-up, station set-up and the one-day
// scan of 78 heights through the high/low water detector.
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>

#include "angles.h"
#include "arguments.h"
#include "constituents.h"
#include "portfile.h"
#include "tide.h"

using namespace varnokel;

namespace {
// The shipped Tokyo file when it is there, else a made-up port with every
// constituent present (the slowest case).
TideState TokyoLike() {
    TideState shipped;
    InitTideState(shipped);
    if (LoadPortFileAt(shipped, VARNOKEL_PORT_DIR "/13東京.td2").status == PortLoadStatus::Loaded) return shipped;
    std::ostringstream o;
    o << "\"東京\",35.39,139.46,120\r\n";
    for (int j = 1; j <= ConstituentCount; ++j)
        o << Constituents[j].name << ',' << (j == 25 ? 49.6 : 0.5 + j % 7) << ',' << (13.7 * j) << "\r\n";
    TideState st;
    InitTideState(st);
    PortData d;
    std::string err;
    if (!ParsePortText(o.str(), d, err)) std::abort();
    TakeOverPortData(st, d);
    return st;
}
}  // namespace

static void BM_DayOfTides(benchmark::State& state) {
    TideState st = TokyoLike();
    size_t rows = 0;
    for (auto _ : state) {
        int16_t y = 2024, m = 1, d = 1;
        for (int i = 0; i < 366; ++i) {
            DaySetUp(st, y, m, d);
            StationSetUp(st, true);
            DayScan scan = ScanDay(st);
            rows += scan.rows.size();
            AddDays(y, m, d, 1);
        }
    }
    benchmark::DoNotOptimize(rows);
    state.SetItemsProcessed(state.iterations() * 366);
    // CPU time per day.
    state.counters["per_day"] = benchmark::Counter(static_cast<double>(state.iterations()) * 366,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DayOfTides)->Unit(benchmark::kMillisecond);

// The one-day scan alone (78 heights and the high and low waters), and the
// same heights with a cosine per constituent and sample (TideHeight).
static void BM_ScanDay(benchmark::State& state) {
    TideState st = TokyoLike();
    DaySetUp(st, 2024, 6, 21);
    StationSetUp(st, true);
    for (auto _ : state) benchmark::DoNotOptimize(ScanDay(st));
}
BENCHMARK(BM_ScanDay)->Unit(benchmark::kMicrosecond);

static void BM_ScanHeightsByCosines(benchmark::State& state) {
    TideState st = TokyoLike();
    DaySetUp(st, 2024, 6, 21);
    StationSetUp(st, true);
    for (auto _ : state)
        for (int m = -60; m <= 1480; m += 20) benchmark::DoNotOptimize(TideHeight(st, m / 60.0));
}
BENCHMARK(BM_ScanHeightsByCosines)->Unit(benchmark::kMicrosecond);

static void BM_DaySetUpOnly(benchmark::State& state) {
    TideState st = TokyoLike();
    for (auto _ : state) {
        DaySetUp(st, 2024, 6, 21);
        benchmark::DoNotOptimize(st.ArgumentPlusU);
    }
}
BENCHMARK(BM_DaySetUpOnly);

static void BM_TideHeight(benchmark::State& state) {
    TideState st = TokyoLike();
    DaySetUp(st, 2024, 6, 21);
    StationSetUp(st, true);
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TideHeight(st, t));
        t += 1.0 / 3;
    }
}
BENCHMARK(BM_TideHeight);

// Every refresh reads its port file afresh: open, checks, read, parse.
static void BM_LoadPortFile(benchmark::State& state) {
    TideState st;
    InitTideState(st);
    for (auto _ : state) {
        if (LoadPortFileAt(st, VARNOKEL_PORT_DIR "/13東京.td2").status != PortLoadStatus::Loaded) {
            state.SkipWithError("no shipped Tokyo file");
            break;
        }
        benchmark::DoNotOptimize(st.Amplitude);
    }
}
BENCHMARK(BM_LoadPortFile)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
