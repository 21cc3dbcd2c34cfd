// Speed of a refresh per period, drawn on the screen image.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <cstdlib>

#include "coast.h"
#include "geo.h"
#include "month_pages.h"
#include "port_map.h"
#include "portfile.h"
#include "qt_surfaces.h"
#include "tide_clock.h"
#include "views.h"

namespace {

using namespace varnokel;

// Builds state for the Tokyo port file in the test data and times TideRefresh into the screen
// targets. period picks the view (1, 2 and 3 for the one-, seven- and forty-two-day runs below),
// bars picks bars over a line, and ratio is the device pixel ratio. Any result other than Drawn
// marks the run as failed.
void Refresh(benchmark::State& state, int16_t period, bool bars, double ratio = 1) {
    TideState st;
    InitTideState(st);
    st.DataDir = VARNOKEL_VIEWS_TEST_DATA;
    st.PortFile = "13東京.td2";
    st.PeriodKind = period;
    st.BarGraph = bars;
    ScreenViews screen(ratio);
    // Targets are taken once, so every pass redraws the same surfaces.
    ViewTargets targets = screen.Targets();
    const DateFields fields{"2024", "6", "21"};
    for (auto _ : state) {
        if (TideRefresh(st, 0, fields, targets) != RefreshResult::Drawn) state.SkipWithError("not drawn");
        // Touching the image bits keeps the drawing from being optimised away.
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
    // The refresh runs once before the loop, so only ComposeScreen is timed.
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
        // Toggling makes each pass switch between 3.1 and 2.6, so no pass repeats the previous
        // scale.
        wide = !wide;
        screen.SetScale(wide ? 3.1 : 2.6, 2);
        const QImage shown = ComposeScreen(screen);
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_RescaleFortyTwoDays)->Unit(benchmark::kMillisecond);

// The port file is loaded but no refresh is done, which is all the month-table and clock
// benchmarks need.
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
        // A fresh buffer and writer each pass make every iteration write a whole PDF from empty;
        // the counter keeps the size from the last pass.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // A4 portrait with equal margins given in millimetres.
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

// A minute of the tide clock: the clock computed and drawn (360 × 280
// pixels) at a device pixel ratio of range(0) / 2.
void BM_TideClockMinute(benchmark::State& state) {
    const TideState st = LoadedTokyo();
    const double ratio = static_cast<double>(state.range(0)) / 2;
    // Starts at a fixed Unix time and steps 60 seconds per pass, so each pass computes a new
    // minute.
    int64_t at = 1718946300;
    for (auto _ : state) {
        const auto clock = ComputeTideClock(st, at += 60);
        if (!clock) {
            state.SkipWithError("no clock");
            // The benchmark library requires leaving the loop after SkipWithError.
            break;
        }
        // The size is given as fifteen times the 360 × 280 named above.
        ImageSurface image(360 * 15, 280 * 15, 0xFFFFFF, GothicFace, 9, WindowTextColour, ratio);
        DrawTideClock(*clock, 360 * 15, 280 * 15, image);
        benchmark::DoNotOptimize(image.Image().constBits());
    }
}
// Arguments 2 and 4 give ratios 1 and 2.
BENCHMARK(BM_TideClockMinute)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// A redraw of the map of the ports (1000 × 750 pixels) at a width of
// range(0) km across, at a device pixel ratio of range(1) / 2.
void BM_MapRedraw(benchmark::State& state) {
    // The static is read once per process and shared by all twelve argument runs. A failed read
    // leaves a null pointer, and the check below catches it; the error text is dropped.
    static const auto coast = [] {
        auto c = std::make_shared<Coast>();
        std::string error;
        if (!ReadCoast(std::string(VARNOKEL_DATA_DIR) + "/coast/japan-coast.txt", *c, error)) c.reset();
        return c;
    }();
    static const std::vector<PortPosition> ports = ReadPortPositions(std::string(VARNOKEL_DATA_DIR) + "/DT");
    if (!coast || ports.empty()) {
        state.SkipWithError("no coast or ports");
        return;
    }
    PortMap map(coast, ports);
    map.SetCurrentPort("13東京.td2");
    constexpr double w = 1000 * 15, h = 750 * 15;
    const double km = static_cast<double>(state.range(0));
    // The 3000 argument selects the home view; other widths centre a view of that many km on the
    // given latitude and longitude.
    const MapView view = km >= 3000 ? HomeView(w, h) : SaneView({34.6, 135.2, km});
    ImageSurface image(static_cast<int>(w), static_cast<int>(h), 0xFFFFFF, GothicFace, 9, 0,
                       static_cast<double>(state.range(1)) / 2);
    for (auto _ : state) {
        // Clearing each pass makes every redraw start from a blank image.
        image.Clear();
        map.Draw(image, view, w, h);
        benchmark::DoNotOptimize(image.Image().constBits());
    }
}
// Four widths times three ratios make twelve runs.
BENCHMARK(BM_MapRedraw)
    ->ArgsProduct({{3000, 800, 200, 20}, {2, 3, 4}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Uses the offscreen platform unless one is already set, so the runs need no display.
    if (!platform || !*platform) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt's font and painting classes need this application object before any drawing.
    QGuiApplication app(argc, argv);
    // A font set-up failure exits with 1 before any benchmark runs.
    if (!SetUpViewFonts()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
