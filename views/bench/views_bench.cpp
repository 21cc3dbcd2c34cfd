// Speed of a refresh per period, drawn on the screen image.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#include "qt_surfaces.h"
#include "views.h"

namespace {

using namespace varnokel;

void Refresh(benchmark::State& state, int16_t period, bool bars) {
    TideState st;
    InitTideState(st);
    st.DataDir = VARNOKEL_VIEWS_TEST_DATA;
    st.PortFile = "13東京.td2";
    st.PeriodKind = period;
    st.BarGraph = bars;
    ScreenViews screen;
    ViewTargets targets = screen.Targets();
    const DateFields fields{"2024", "6", "21"};
    for (auto _ : state) {
        if (TideRefresh(st, 0, fields, targets) != RefreshResult::Drawn) state.SkipWithError("not drawn");
        benchmark::DoNotOptimize(screen.graph.Image().constBits());
    }
}

void BM_RefreshOneDayBars(benchmark::State& s) { Refresh(s, 1, true); }
void BM_RefreshOneDayLine(benchmark::State& s) { Refresh(s, 1, false); }
void BM_RefreshSevenDays(benchmark::State& s) { Refresh(s, 2, true); }
void BM_RefreshFortyTwoDays(benchmark::State& s) { Refresh(s, 3, true); }
BENCHMARK(BM_RefreshOneDayBars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshOneDayLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshSevenDays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshFortyTwoDays)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || !*platform) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    if (!SetUpViewFonts()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
