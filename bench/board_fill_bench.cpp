// Login to a full board: the whole console as the program starts it, against
// a live development site of 10,000 or 50,000 jobs and 2,000 drivers on a
// thread of its own; from Enter on the password until the board is full and
// the console has gone quiet, the CPU of every thread of the process less the
// site's thread, the wall time, the CPU and wall time of the login and load
// alone, the requests the site answered and the slowest of its handlers.
#include "ConsoleRun.h"


#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

void BM_LoginToFullBoard(benchmark::State &state)
{
    // The day moves on while the board fills.
    consolerun::SiteThread site(consolerun::LiveDay(int(state.range(0))));
    if (!consolerun::SiteStarted(state, site))
        return;
    consolerun::Filled filled;
    double cpu = 0, siteCpu = 0, wallMs = 0, loginMs = 0, loginCpuS = 0;
    int requests = 0;
    QList<devserver::Handled> handled;
    for (auto _ : state) {
        site.run([](devserver::DevSite &s) { s.server().clearReceived(); });
        consolerun::Console console(site.requestPort(), site.listPort());
        consolerun::ConsoleClock clock(site);
        QElapsedTimer wall;
        if (!console.start([&] {
                clock.restart();
                wall.start();
            })) {
            state.SkipWithError("the console did not log in");
            return;
        }
        const double loginWallMs = double(wall.elapsed());
        const double loginCpu = clock.seconds();
        filled = consolerun::RunUntilFull(clock, 2000, 300000);
        loginMs += loginWallMs;
        loginCpuS += loginCpu;
        cpu += filled.cpu;
        siteCpu += clock.siteSeconds();
        wallMs += loginWallMs + filled.wallMs;
        site.run([&](devserver::DevSite &s) {
            requests = int(s.server().received().size());
            handled = s.server().handled();
        });
    }
    const double n = double(state.iterations());
    state.counters["console_cpu_s"] = cpu / n;
    state.counters["wall_s"] = wallMs / n / 1000.0;
    state.counters["login_s"] = loginMs / n / 1000.0;
    state.counters["login_cpu_s"] = loginCpuS / n;
    state.counters["site_cpu_s"] = siteCpu / n;
    state.counters["jobs_held"] = filled.jobs;
    state.counters["requests"] = requests;
    // The slowest kinds of request of the last round, by their longest answer.
    std::map<std::string, std::pair<qint64, int>> kinds;
    for (const devserver::Handled &h : handled) {
        auto &k = kinds[(h.module + QLatin1Char('/') + h.element + QLatin1Char('/') + h.command).toStdString()];
        k.first = std::max(k.first, h.micros);
        ++k.second;
    }
    std::vector<std::pair<qint64, std::string>> slow;
    for (const auto &[name, k] : kinds)
        slow.emplace_back(k.first, name + " x" + std::to_string(k.second));
    std::sort(slow.rbegin(), slow.rend());
    std::vector<qint64> all;
    for (const devserver::Handled &h : handled)
        all.push_back(h.micros);
    std::sort(all.begin(), all.end());
    std::printf("jobs %d: %zu requests, median answer %.2f ms, longest %.2f ms\n", int(state.range(0)), all.size(),
                all.empty() ? 0.0 : double(all[all.size() / 2]) / 1000.0, all.empty() ? 0.0 : double(all.back()) / 1000.0);
    for (std::size_t i = 0; i < slow.size() && i < 8; ++i)
        std::printf("  %8.2f ms  %s\n", double(slow[i].first) / 1000.0, slow[i].second.c_str());
}
BENCHMARK(BM_LoginToFullBoard)->ArgName("jobs")->Arg(10000)->Arg(50000)->Iterations(1)->Unit(benchmark::kSecond)
    ->UseRealTime();

}

int main(int argc, char **argv)
{
    return consolerun::RunBenchmarks(argc, argv);
}
