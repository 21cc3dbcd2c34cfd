// Speed of the tide tables: a year of one port as CSV and as iCalendar; ten
// years of table days part by part, with the CPU time a day; a hundred
// years as CSV.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "holidays.h"
#include "lunar_calendar.h"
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

// The CPU time a day, as the counter "per_day".
void CountDays(benchmark::State& state, int days) {
    state.SetItemsProcessed(state.iterations() * days);
    state.counters["per_day"] = benchmark::Counter(static_cast<double>(state.iterations()) * days,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

constexpr CalendarDate TenYearsFrom{2024, 1, 1};
constexpr int TenYearsDays = 3653;

// The parts of a table's day over ten years, each measured with what it
// needs before it: the day's set-up (day, station with its node factors,
// the moon at noon) alone, the set-up and the tide scan, the set-up and the
// sun and moon (with the 旧暦 date and the 潮名), the 旧暦 date alone by the
// kept months and as computed for each day alone (what each day cost before
// the months were kept), and the holiday alone.
enum class Part { SetUp, Tides, SunAndMoon, LunarKept, LunarComputed, Holiday };

void TenYears(benchmark::State& state, Part part) {
    const TideState loaded = Tokyo();
    TideState st = loaded;
    size_t sink = 0;
    for (auto _ : state) {
        CalendarDate d = TenYearsFrom;
        for (int i = 0; i < TenYearsDays; ++i) {
            switch (part) {
                case Part::SetUp: SetUpOneDay(st, d); break;
                case Part::Tides:
                    SetUpOneDay(st, d);
                    sink += ScanDay(st).rows.size();
                    break;
                case Part::SunAndMoon:
                    SetUpOneDay(st, d);
                    sink += ComputeDayAstro(st).tideKind.size();
                    break;
                case Part::LunarKept: sink += static_cast<size_t>(LunarDateOf(d.year, d.month, d.day)->day); break;
                case Part::LunarComputed:
                    sink += static_cast<size_t>(LunarDateOfComputed(d.year, d.month, d.day)->day);
                    break;
                case Part::Holiday: sink += JapaneseHoliday(d.year, d.month, d.day).size(); break;
            }
            d = AddDaysTo(d, 1);
        }
    }
    benchmark::DoNotOptimize(sink);
    CountDays(state, TenYearsDays);
}
BENCHMARK_CAPTURE(TenYears, set_up, Part::SetUp)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TenYears, set_up_and_tides, Part::Tides)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TenYears, set_up_and_sun_moon, Part::SunAndMoon)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TenYears, lunar_kept, Part::LunarKept)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TenYears, lunar_computed, Part::LunarComputed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TenYears, holiday, Part::Holiday)->Unit(benchmark::kMillisecond);

// Ten years of table days whole (every part and the day's texts), and the
// same days written as CSV (their formatting on top).
void BM_TenYearTableDays(benchmark::State& state) {
    const TideState st = Tokyo();
    size_t sink = 0;
    for (auto _ : state)
        ForEachTableDay(st, TenYearsFrom, TenYearsDays,
                        [&](const TablePort&, const TableDay& day) { sink += day.tides.size(); });
    benchmark::DoNotOptimize(sink);
    CountDays(state, TenYearsDays);
}
BENCHMARK(BM_TenYearTableDays)->Unit(benchmark::kMillisecond);

void BM_TenYearCsv(benchmark::State& state) {
    const TideState st = Tokyo();
    std::string out, error;
    for (auto _ : state) {
        if (!WriteTideTable(st, TenYearsFrom, {2033, 12, 31}, TableFormat::Csv, out, error, {"20240101T000000Z"}))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(out.data());
    }
    CountDays(state, TenYearsDays);
}
BENCHMARK(BM_TenYearCsv)->Unit(benchmark::kMillisecond);

// A hundred years as CSV, the longest table written (2000-01-01 to
// 2099-12-31: 36 525 days).
void BM_HundredYearCsv(benchmark::State& state) {
    const TideState st = Tokyo();
    std::string out, error;
    for (auto _ : state) {
        if (!WriteTideTable(st, {2000, 1, 1}, {2099, 12, 31}, TableFormat::Csv, out, error, {"20240101T000000Z"}))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
    CountDays(state, 36525);
}
BENCHMARK(BM_HundredYearCsv)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
