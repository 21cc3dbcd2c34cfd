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
