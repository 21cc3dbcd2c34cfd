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

#include "../tests/offscreen.h"
#include "shortcuts.h"
#include "text_files.h"
#include "startup.h"

namespace varnokel {
namespace {

namespace fs = std::filesystem;

// A temporary data folder for one benchmark. It holds an INI that names 13東京.TD2 as the port and a
// shortcut.dat of 100 records. Its destructor removes the folder and everything in it.
struct BenchFolder {
    fs::path dir;
    BenchFolder() {
        char tmpl[] = "/tmp/varnokel-bench-XXXXXX";
        // mkdtemp creates the folder and rewrites the six X's in tmpl with a unique suffix, so two
        // runs at once never share a folder.
        dir = mkdtemp(tmpl);
        std::ofstream(dir / "VARNOK.INI") << "[GraphStyle]\r\nPort=13東京.TD2\r\n";
        // 100 shortcuts and a few ports.
        ShortcutTree tree;
        PortList ports;
        // For record i: month is 1+i%12, day is 1+i%28 (so the day is valid in every month),
        // period is 1+i%3, and odd i use 13東京. For example, i=13 gives 2024-02-14, 13東京, period 2.
        for (int i = 0; i < 100; ++i)
            tree.TreeSort(1, 1, ShortcutRecord(2024, static_cast<int16_t>(1 + i % 12), static_cast<int16_t>(1 + i % 28),
                                               i % 2 ? "13東京.TD2" : "01函館.td2", static_cast<int16_t>(1 + i % 3)));
        // 47那覇 is listed as a port although no record uses it.
        for (const char* p : {"13東京.TD2", "01函館.td2", "47那覇.td2"}) ports.Add(p);
        std::ofstream(dir / "shortcut.dat", std::ios::binary) << ShortcutFileBytes(tree, ports);
    }
    ~BenchFolder() { fs::remove_all(dir); }
    ShellPaths Paths() const { return {dir.string(), VARNOKEL_SHIPPED_DT, dir.string()}; }
};

// Messages are dropped, so no box waits for a click during a timed loop.
ShellServices Quiet() {
    ShellServices s;
    s.message = [](QWidget*, const QString&) {};
    return s;
}

// Each pass builds a fresh state and window, so the constructor and BuildPortMenus are timed
// together. DoNotOptimize keeps the menu lookup from being discarded.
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

// The argument (1, 2 or 3) is the period. The window is started once, outside the timing. After
// that the date moves forward one day per pass, and repaint draws the graph at once instead of
// queuing it.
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
        // Hiding and destroying the window are left out of the time, so each pass measures only
        // start-up and the first drawn view.
        state.PauseTiming();
        w->hide();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToFirstView)->Unit(benchmark::kMillisecond);

// A shortcut file of n different shortcuts over 20 ports, a year of dates
// and the three periods.
std::string ManyShortcuts(int n) {
    // Five bases times the suffix i%4 give 20 names. For example, i=6 gives "01函館2.TD2".
    const char* ports[] = {"13東京", "01函館", "47那覇", "27大阪", "14横浜"};
    std::string file;
    for (int i = 0; i < n; ++i) {
        std::string port = ports[i % 5];
        port += std::to_string(i % 4);
        port += ".TD2";
        std::string encoded;
        // Year is 2000+i%27, month is 1+(i/27)%12, day is 1+(i/324)%28, and period is 1+i%3. For
        // example, i=6 gives 2006-01-01, period 1. Each record is encoded to CP932 and ends in
        // CRLF.
        Utf8ToCp932(ShortcutRecord(static_cast<int16_t>(2000 + i % 27), static_cast<int16_t>(1 + i / 27 % 12),
                                   static_cast<int16_t>(1 + i / 324 % 28), port, static_cast<int16_t>(1 + i % 3)),
                    encoded);
        file += encoded + "\r\n";
    }
    return file;
}

// Loading n shortcuts into the window (reading the file, the sorted tree,
// the tree widget).
void BM_LoadShortcuts(benchmark::State& state) {
    BenchFolder f;
    // This replaces the 100-record shortcut.dat that the folder's constructor wrote.
    std::ofstream(f.dir / "shortcut.dat", std::ios::binary) << ManyShortcuts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Building the window is paused, so only LoadShortcuts is timed.
        state.PauseTiming();
        TideState st;
        auto w = std::make_unique<MainWindow>(st, f.Paths(), Quiet());
        state.ResumeTiming();
        w->LoadShortcuts();
        benchmark::DoNotOptimize(w->Shortcuts().nodes.size());
        state.PauseTiming();
        // The count is checked with the clock stopped. A load that drops records ends the run with
        // an error instead of giving a fast, wrong time.
        if (w->Shortcuts().Records().size() != static_cast<size_t>(state.range(0))) state.SkipWithError("lost shortcuts");
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadShortcuts)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Another sort order of n shortcuts (the toolbar's "za", then "az").
void BM_ResortShortcuts(benchmark::State& state) {
    BenchFolder f;
    std::ofstream(f.dir / "shortcut.dat", std::ios::binary) << ManyShortcuts(static_cast<int>(state.range(0)));
    TideState st;
    MainWindow w(st, f.Paths(), Quiet());
    w.LoadShortcuts();
    // Alternating "za" and "az" makes every pass a real change of order.
    bool down = true;
    for (auto _ : state) {
        w.ShortcutToolbar(down ? "za" : "az");
        down = !down;
    }
}
BENCHMARK(BM_ResortShortcuts)->Arg(10000)->Unit(benchmark::kMillisecond);

// The tree alone: n records sorted in (no widgets).
void BM_TreeSortMany(benchmark::State& state) {
    // The file is parsed once, outside the timing. Each pass sorts the same entries into an empty
    // tree and port list.
    const ShortcutFileEntries entries = ParseShortcutFile(ManyShortcuts(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        ShortcutTree tree;
        PortList ports;
        LoadShortcutEntries(entries, 1, 1, tree, ports);
        benchmark::DoNotOptimize(tree.nodes.data());
    }
}
BENCHMARK(BM_TreeSortMany)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnokel

int main(int argc, char** argv) {
    varnokel::test::PrepareOffscreen();
    QApplication app(argc, argv);
    std::string error;
    // Without the view fonts the program exits with 1 before any benchmark runs.
    if (!varnokel::SetUpViewFonts(&error)) return 1;
    // Initialize removes its own flags from argv after QApplication has read the arguments.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
