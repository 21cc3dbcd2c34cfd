// Speed of the tide tables: a year of one port as CSV and as iCalendar.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "portfile.h"
#include "tide_tables.h"

namespace {

using namespace varnokel;

TideState Tokyo() {
    TideState st;
    InitTideState(st);
    const std::filesystem::path path = std::filesystem::path(VARNOKEL_TABLES_TEST_DATA) / "13東京.td2";
    st.DataDir = path.parent_path().string();
    st.PortFile = path.filename().string();
    LoadPortFileAt(st, path);
    return st;
}

void Year(benchmark::State& state, TableFormat format) {
    const TideState st = Tokyo();
    std::string out, error;
    for (auto _ : state) {
        if (!WriteTideTable(st, {2024, 1, 1}, {2024, 12, 31}, format, out, error, {"20240101T000000Z"}))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}

void BM_YearCsv(benchmark::State& s) { Year(s, TableFormat::Csv); }
void BM_YearICalendar(benchmark::State& s) { Year(s, TableFormat::ICalendar); }
BENCHMARK(BM_YearCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearICalendar)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
