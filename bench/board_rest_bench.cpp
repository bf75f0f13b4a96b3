// The board at rest: the whole console as the program starts it, logged in
// to a development site of 10,000 or 50,000 jobs and 2,000 drivers with one
// change a second (the site runs on a thread of its own, as if on another
// machine), the main window built from the site's default layout at 1600 x
// 1000: every panel it docks (unallocated, allocated, driver earnings,
// driver list, messages, queries, drop box, all allocated, completed and the
// rest) shown and named in the report, the bench refusing to run without
// the driver earnings panel. Once the board has settled (the job count steady
// for ten seconds and the main thread no longer catching up), each iteration
// runs the event loop for ten seconds of wall time; the figure is the CPU of
// every thread of the process less the site's thread, per second of wall
// time, in percent of a core, beside the main thread's share of it.
#include "ConsoleRun.h"

#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TframeDriverEarnings.h"
#include "board/TPanelBase.h"
#include "board/grid/JobGridModel.h"

#include <QCheckBox>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

void BM_BoardAtRest(benchmark::State &state)
{
    consolerun::LiveConsole console(int(state.range(0)));
    if (!console.start(state))
        return;
    auto *allocated = console.mainWindow()->findChild<TFrameAllocated *>();
    if (allocated && allocated->ShowAllDrivers)
        allocated->ShowAllDrivers->setChecked(state.range(1) != 0);
    const auto *earnings = console.mainWindow()->findChild<TframeDriverEarnings *>();
    if (!earnings) {
        state.SkipWithError("the layout has no driver earnings panel");
        return;
    }
    consolerun::ConsoleClock clock(console.site());
    // The day arrives and settles before measuring.
    const consolerun::Filled filled = consolerun::RunUntilFull(clock, 3000, 180000);
    const double settling = consolerun::RunUntilSettled(10000, 180000);
    // What is measured: the panels the layout docks, each on screen.
    QStringList docked;
    for (const TPanelBase *panel : console.mainWindow()->findChildren<TPanelBase *>())
        if (const QString element = panel->property("layoutElement").toString(); !element.isEmpty())
            docked << element + (panel->isVisible() && !panel->rect().isEmpty() ? QString() : QStringLiteral(" (hidden)"));
    docked.sort();
    state.SetLabel(qPrintable(QStringLiteral("panels: ") + docked.join(QStringLiteral(", "))));

    double cpu = 0, mainCpu = 0, siteCpu = 0, wall = 0;
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        clock.restart();
        const double mainBefore = consolerun::ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
        consolerun::RunFor(10000);
        cpu += clock.seconds();
        siteCpu += clock.siteSeconds();
        mainCpu += consolerun::ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - mainBefore;
        wall += double(elapsed.elapsed()) / 1000.0;
    }
    state.counters["cpu_pct_of_core"] = wall > 0 ? 100.0 * cpu / wall : 0;
    state.counters["main_thread_pct"] = wall > 0 ? 100.0 * mainCpu / wall : 0;
    state.counters["site_pct"] = wall > 0 ? 100.0 * siteCpu / wall : 0;
    state.counters["settle_s"] = settling;
    state.counters["jobs_held"] = jlHandler ? jlHandler->ActiveCount() : filled.jobs;
    state.counters["allocated_rows"] = allocated ? allocated->model()->rowCount() : -1;
    state.counters["earnings_rows"] = double(earnings->drivers().size());
}
BENCHMARK(BM_BoardAtRest)
    ->ArgNames({"jobs", "all_drivers"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({50000, 0})
    ->Args({50000, 1})
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}

int main(int argc, char **argv)
{
    return consolerun::RunBenchmarks(argc, argv);
}
