// The board at rest: the whole console as the program starts it, logged in
// to a development site of 10,000 or 50,000 jobs and 2,000 drivers with one
// change a second (the site runs on a thread of its own, as if on another
// machine), the main window built from the site's default layout: unallocated,
// allocated, driver list, messages, queries, drop box, all allocated,
// completed and the rest. Once the board has settled (the job count steady
// for ten seconds and the main thread no longer catching up), each iteration
// runs the event loop for ten seconds of wall time; the figure is the CPU of
// every thread of the process less the site's thread, per second of wall
// time, in percent of a core, beside the main thread's share of it.
#include "ConsoleRun.h"

#include "board/Frames/TFrameAllocated.h"
#include "board/grid/JobGridModel.h"

#include <QCheckBox>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {

// Runs the event loop until the job count has stayed within the live day's
// own bookings and completions (half a percent, at least 20 jobs) for
// quietMs and the main thread spent less than a tenth of a core over the
// last two seconds (it is no longer working off what the fill left), or
// until limitMs. The seconds it took. The loop sleeps between its looks, so
// that the looking does not count as work.
double RunUntilSettled(int quietMs, int limitMs)
{
    QElapsedTimer wall;
    wall.start();
    int jobs = -1;
    qint64 jobsSince = 0, windowStart = 0;
    double windowCpu = consolerun::ClockSeconds(CLOCK_THREAD_CPUTIME_ID), lastShare = 1;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        const int n = jlHandler ? jlHandler->ActiveCount() : 0;
        if (std::abs(n - jobs) > std::max(20, n / 200)) {
            jobs = n;
            jobsSince = wall.elapsed();
        }
        if (wall.elapsed() - windowStart >= 2000) {
            const double cpu = consolerun::ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
            lastShare = (cpu - windowCpu) / (double(wall.elapsed() - windowStart) / 1000.0);
            windowCpu = cpu;
            windowStart = wall.elapsed();
        }
        if ((wall.elapsed() - jobsSince >= quietMs && lastShare < 0.1) || wall.elapsed() >= limitMs)
            loop.quit();
    });
    look.start(250);
    loop.exec();
    return double(wall.elapsed()) / 1000.0;
}

void BM_BoardAtRest(benchmark::State &state)
{
    devserver::DevSiteOptions o;
    o.plan.jobs = int(state.range(0));
    o.plan.drivers = 2000;
    o.live = true;
    o.paceMs = 1000;
    consolerun::SiteThread site(o);
    if (!site.started()) {
        state.SkipWithError(qPrintable(QStringLiteral("the development site did not start: ") + site.error()));
        return;
    }
    consolerun::Console console(site.requestPort(), site.listPort());
    if (!console.start()) {
        state.SkipWithError("the console did not log in");
        return;
    }
    auto *allocated = console.mainWindow()->findChild<TFrameAllocated *>();
    if (allocated && allocated->ShowAllDrivers)
        allocated->ShowAllDrivers->setChecked(state.range(1) != 0);
    consolerun::ConsoleClock clock(site);
    // The day arrives and settles before measuring.
    const consolerun::Filled filled = consolerun::RunUntilFull(clock, 3000, 180000);
    const double settling = RunUntilSettled(10000, 180000);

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
