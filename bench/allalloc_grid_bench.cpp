// Regroup and resort of 10,000 allocated jobs in the all allocated work
// panel's orders, beside the unallocated panel's figure (unalloc_grid_bench).
#include "board/grid/JobGridCells.h"
#include "board/grid/JobGridModel.h"
#include "jobs/TListJob.h"
#include "worklists/WorkListOrder.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// Built on the first call and then shared, so the rows and the lookup see the same jobs and the
// building happens once.
std::vector<TListJob> &AllocatedJobs()
{
    static std::vector<TListJob> jobs = [] {
        std::vector<TListJob> v(10000);
        const QDateTime base(QDate(2025, 1, 1), QTime(6, 0));
        for (int i = 0; i < 10000; ++i) {
            TListJob &j = v[size_t(i)];
            j.book = 10000 + i;
            j.bday = 1250101;
            // 37 and 400 share no factor, so drivers 1 to 400 get 25 jobs each, scattered through
            // the list: job 0 goes to driver 1, job 1 to driver 38.
            j.drno = 1 + (i * 37) % 400;
            // Spreads the times over the twelve hours from 06:00, out of order: i = 1 gives 7919 %
            // 720 = 719 minutes, or 17:59.
            j.time = base.addSecs((i * 7919 % 720) * 60);
            // Between 5 and 54 minutes after the job's time.
            j.time_a = j.time.addSecs(300 + (i % 50) * 60);
            j.client = QStringLiteral("C%1").arg(i % 97);
            j.rate = QStringLiteral("S%1").arg(i % 7);
            j.fromsub = QStringLiteral("SUBURB%1").arg(i % 311);
            j.sa = 1 + i % 8;
            j.timesup = 120;
        }
        return v;
    }();
    return jobs;
}

const TListJob *AllocatedOf(const JobKey &k)
{
    // Book numbers run on from 10000, so book 10042 is index 42. There is no range check: only
    // keys made from these jobs may be looked up.
    return &AllocatedJobs()[size_t(k.book - 10000)];
}

std::vector<SJob> AllocatedRows()
{
    std::vector<SJob> rows;
    for (const TListJob &j : AllocatedJobs()) {
        SJob s;
        s.key = {j.book, j.bday};
        rows.push_back(s);
    }
    return rows;
}

// Orders: 16 driver (the first), 2 client with groups, 6 allocation time
// with date groups, 9 from suburb, 0 overdue.
void BM_AllAllocatedRegroupResort10000(benchmark::State &state)
{
    // A fixed moment inside the jobs' span, so runs do not vary with the real clock.
    const QDateTime now(QDate(2025, 1, 1), QTime(9, 0));
    const std::vector<SJob> base = AllocatedRows();
    const int order = int(state.range(0));
    for (auto _ : state) {
        // Each round sorts a fresh copy, since sorting rows already in order would be different
        // work; the copy is part of the time measured.
        std::vector<SJob> rows = base;
        worklist::SortRows(rows, AllocatedOf, order, false, worklist::Family::AllAllocated, now);
        benchmark::DoNotOptimize(
            worklist::AddGroups(order, worklist::Family::AllAllocated, rows, AllocatedOf, false));
    }
}
BENCHMARK(BM_AllAllocatedRegroupResort10000)->Arg(16)->Arg(2)->Arg(6)->Arg(9)->Arg(0)->Unit(benchmark::kMillisecond);

// The least a grid needs: the client as the text of every column and empty headings, which keeps
// cell formatting out of the figure.
struct AllAllocatedBenchCells : JobGridCells {
    QString text(const SJob &, const TListJob &j, int) const override { return j.client; }
    QString heading(int) const override { return {}; }
};

// The whole flush: sort, groups, and the model's one update for the new rows.
void BM_AllAllocatedFlush10000(benchmark::State &state)
{
    AllAllocatedBenchCells cells;
    JobGridModel model(&cells);
    model.setJobLookup(AllocatedOf);
    model.setColumns({{QStringLiteral("Client"), QStringLiteral("Client"), 3, true, 40}});
    const QDateTime now(QDate(2025, 1, 1), QTime(9, 0));
    const std::vector<SJob> base = AllocatedRows();
    QSet<JobKey> keys;
    for (const SJob &r : base)
        keys.insert(r.key);
    int n = 0;
    for (auto _ : state) {
        std::vector<SJob> rows = base;
        // Alternates the order, 2 on the first round and 16 on the next, so each update hands the
        // model rows arranged differently from the last.
        const int order = (++n % 2) ? 2 : 16;
        worklist::SortRows(rows, AllocatedOf, order, false, worklist::Family::AllAllocated, now);
        model.setRows(worklist::AddGroups(order, worklist::Family::AllAllocated, rows, AllocatedOf, false), keys);
    }
}
BENCHMARK(BM_AllAllocatedFlush10000)->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
