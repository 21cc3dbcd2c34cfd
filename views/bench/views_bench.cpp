// Speed of a refresh per period, drawn on the screen image.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <cstdlib>

#include "month_pages.h"
#include "portfile.h"
#include "qt_surfaces.h"
#include "views.h"

namespace {

using namespace varnokel;

void Refresh(benchmark::State& state, int16_t period, bool bars, double ratio = 1) {
    TideState st;
    InitTideState(st);
    st.DataDir = VARNOKEL_VIEWS_TEST_DATA;
    st.PortFile = "13東京.td2";
    st.PeriodKind = period;
    st.BarGraph = bars;
    ScreenViews screen(ratio);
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

// The same on a screen of device pixel ratio 2.
void BM_RefreshOneDayBarsRatio2(benchmark::State& s) { Refresh(s, 1, true, 2); }
void BM_RefreshOneDayLineRatio2(benchmark::State& s) { Refresh(s, 1, false, 2); }
void BM_RefreshSevenDaysRatio2(benchmark::State& s) { Refresh(s, 2, true, 2); }
void BM_RefreshFortyTwoDaysRatio2(benchmark::State& s) { Refresh(s, 3, true, 2); }
BENCHMARK(BM_RefreshOneDayBarsRatio2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshOneDayLineRatio2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshSevenDaysRatio2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshFortyTwoDaysRatio2)->Unit(benchmark::kMillisecond);

// The one-day picture with its panels put together, as the window shows it.
void BM_ComposeOneDayRatio2(benchmark::State& state) {
    TideState st;
    InitTideState(st);
    st.DataDir = VARNOKEL_VIEWS_TEST_DATA;
    st.PortFile = "13東京.td2";
    st.PeriodKind = 1;
    ScreenViews screen(2);
    ViewTargets targets = screen.Targets();
    if (TideRefresh(st, 0, {"2024", "6", "21"}, targets) != RefreshResult::Drawn) state.SkipWithError("not drawn");
    for (auto _ : state) {
        const QImage shown = ComposeScreen(screen);
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_ComposeOneDayRatio2)->Unit(benchmark::kMillisecond);

// A fitted graph follows a resize: everything drawn again at a new scale.
void BM_RescaleFortyTwoDays(benchmark::State& state) {
    TideState st;
    InitTideState(st);
    st.DataDir = VARNOKEL_VIEWS_TEST_DATA;
    st.PortFile = "13東京.td2";
    st.PeriodKind = 3;
    ScreenViews screen(2);
    ViewTargets targets = screen.Targets();
    if (TideRefresh(st, 0, {"2024", "6", "21"}, targets) != RefreshResult::Drawn) state.SkipWithError("not drawn");
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        screen.SetScale(wide ? 3.1 : 2.6, 2);
        const QImage shown = ComposeScreen(screen);
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_RescaleFortyTwoDays)->Unit(benchmark::kMillisecond);

TideState LoadedTokyo() {
    TideState st;
    InitTideState(st);
    st.DataDir = VARNOKEL_VIEWS_TEST_DATA;
    st.PortFile = "13東京.td2";
    LoadPortFile(st);
    return st;
}

// A year of monthly tide tables: twelve A4 pages into a PDF.
void BM_TwelveMonthPagesPdf(benchmark::State& state) {
    const TideState st = LoadedTokyo();
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(3.53, 3.53, 3.53, 3.53),
                                         QPageLayout::Millimeter));
        if (!PrintMonthTables(st, &writer, 2024, 1, 12)) state.SkipWithError("not printed");
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
}
// One month as a picture.
void BM_MonthTablePicture(benchmark::State& state) {
    const TideState st = LoadedTokyo();
    for (auto _ : state) {
        const QImage image = MonthTableImage(st, 2024, 6);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_TwelveMonthPagesPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthTablePicture)->Unit(benchmark::kMillisecond);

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
