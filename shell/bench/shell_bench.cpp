// Speed of the window: building it with the menus of the shipped ports, one
// command (+1日) with its refresh and repaint in each period, and start-up
// from the notice's OK to the first drawn view.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "shortcuts.h"
#include "startup.h"

namespace varnokel {
namespace {

namespace fs = std::filesystem;

struct BenchFolder {
    fs::path dir;
    BenchFolder() {
        char tmpl[] = "/tmp/varnokel-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        std::ofstream(dir / "VARNOK.INI") << "[GraphStyle]\r\nPort=13東京.TD2\r\n";
        // 100 shortcuts and a few ports.
        ShortcutTree tree;
        PortList ports;
        for (int i = 0; i < 100; ++i)
            tree.TreeSort(1, 1, ShortcutRecord(2024, static_cast<int16_t>(1 + i % 12), static_cast<int16_t>(1 + i % 28),
                                               i % 2 ? "13東京.TD2" : "01函館.td2", static_cast<int16_t>(1 + i % 3)));
        for (const char* p : {"13東京.TD2", "01函館.td2", "47那覇.td2"}) ports.Add(p);
        std::ofstream(dir / "shortcut.dat", std::ios::binary) << ShortcutFileBytes(tree, ports);
    }
    ~BenchFolder() { fs::remove_all(dir); }
    ShellPaths Paths() const { return {dir.string(), VARNOKEL_SHIPPED_DT, dir.string()}; }
};

ShellServices Quiet() {
    ShellServices s;
    s.message = [](QWidget*, const QString&) {};
    return s;
}

void BM_BuildWindowWithPortMenus(benchmark::State& state) {
    BenchFolder f;
    for (auto _ : state) {
        TideState st;
        MainWindow w(st, f.Paths(), Quiet());
        w.BuildPortMenus();
        benchmark::DoNotOptimize(w.PortMenu());
    }
}
BENCHMARK(BM_BuildWindowWithPortMenus)->Unit(benchmark::kMillisecond);

void BM_PlusOneDay(benchmark::State& state) {
    BenchFolder f;
    TideState st;
    auto w = StartMainWindow(st, f.Paths(), Quiet());
    w->SetPeriod(static_cast<int16_t>(state.range(0)));
    w->SetFields({"2024", "06", "21"});
    QWidget* graph = w->findChild<QWidget*>("picGRAPH");
    for (auto _ : state) {
        w->StepDays(1);
        graph->repaint();
    }
    w->hide();
}
BENCHMARK(BM_PlusOneDay)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_StartUpToFirstView(benchmark::State& state) {
    BenchFolder f;
    for (auto _ : state) {
        TideState st;
        auto w = StartMainWindow(st, f.Paths(), Quiet());
        w->findChild<QWidget*>("picGRAPH")->repaint();
        state.PauseTiming();
        w->hide();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToFirstView)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnokel

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        const std::string dir = "/tmp/runtime-" + std::to_string(getuid());
        mkdir(dir.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 0);
    }
    QApplication app(argc, argv);
    std::string error;
    if (!varnokel::SetUpViewFonts(&error)) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
