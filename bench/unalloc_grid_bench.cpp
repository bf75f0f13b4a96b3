// Regroup and resort of the unallocated work, and the grid model's update
// for a bulk of changed jobs.
#include "board/Frames/UnallocatedOrder.h"
#include "board/grid/JobGridCells.h"
#include "board/grid/JobGridModel.h"
#include "jobs/TListJob.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// The cheapest cell source the model can ask: whatever the column, the text is the job's client, a
// shared QString copy, so the timings show the model's own work and not the formatting of text.
struct Cells : JobGridCells {
    QString text(const SJob &, const TListJob &j, int) const override { return j.client; }
    QString heading(int) const override { return {}; }
};

std::vector<TListJob> &Jobs()
{
    // Built once, on the first call, and shared by the benchmarks. Of hands out pointers into this
    // vector, so it must not grow or shrink afterwards.
    static std::vector<TListJob> jobs = [] {
        std::vector<TListJob> v(10000);
        const QDateTime base(QDate(2025, 1, 1), QTime(6, 0));
        for (int i = 0; i < 10000; ++i) {
            v[size_t(i)].book = 10000 + i;
            v[size_t(i)].bday = 1250101;
            // 7919 is one less than 11 times 720, so each job falls a minute before the last: job
            // 0 at 06:00, job 1 at 17:59 (719 minutes on), job 2 at 17:58, round again every 720
            // jobs.
            v[size_t(i)].time = base.addSecs((i * 7919 % 720) * 60);
            v[size_t(i)].client = QStringLiteral("C%1").arg(i % 97);
            v[size_t(i)].CustName = v[size_t(i)].client;
            v[size_t(i)].sa = 1 + i % 8;
        }
        return v;
    }();
    return jobs;
}

// Book numbers run from 10000 in vector order, so book 10042 is element 42. There is no range
// check: only keys made by Rows may be passed.
const TListJob *Of(const JobKey &k) { return &Jobs()[size_t(k.book - 10000)]; }

std::vector<SJob> Rows()
{
    std::vector<SJob> rows;
    for (const TListJob &j : Jobs()) {
        SJob s;
        s.key = {j.book, j.bday};
        s.sa = j.sa;
        rows.push_back(s);
    }
    return rows;
}

void BM_RegroupResort10000(benchmark::State &state)
{
    UnallocRules r;
    r.now = QDateTime(QDate(2025, 1, 1), QTime(9, 0));
    const std::vector<SJob> base = Rows();
    for (auto _ : state) {
        // Each pass starts from the unsorted rows, or later passes would sort rows already in
        // order. The copy is part of the time measured.
        std::vector<SJob> rows = base;
        SortUnallocated(rows, Of, int(state.range(0)), false, r);
        benchmark::DoNotOptimize(AddUnallocGroups(int(state.range(0)), rows, Of, r));
    }
}
BENCHMARK(BM_RegroupResort10000)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_ModelUpdate1000Changed(benchmark::State &state)
{
    Cells cells;
    JobGridModel model(&cells);
    model.setJobLookup(Of);
    model.setColumns({{QStringLiteral("Client"), QStringLiteral("Client"), 4, true, 40}});
    std::vector<SJob> rows = Rows();
    // The first fill stays outside the loop, so that the passes time updates of a filled model.
    model.setRows(rows, {});
    QSet<JobKey> changed;
    for (int i = 0; i < 1000; ++i)
        changed.insert(rows[size_t(i * 10)].key);
    bool flip = false;
    for (auto _ : state) {
        // Alternate between rows in place and moved rows.
        std::vector<SJob> next = rows;
        // The first pass swaps the end rows and the second puts them back, so each call brings an
        // order other than the one the model holds.
        if ((flip = !flip))
            std::swap(next.front(), next.back());
        model.setRows(std::move(next), changed);
    }
}
BENCHMARK(BM_ModelUpdate1000Changed)->Unit(benchmark::kMillisecond);

// What one repaint of a screenful asks of the model: 60 rows of 12 columns,
// each cell's text, colours and font.
void BM_ModelDataScreenful(benchmark::State &state)
{
    Cells cells;
    JobGridModel model(&cells);
    model.setJobLookup(Of);
    std::vector<TZELColumn> columns(12, {QStringLiteral("Client"), QStringLiteral("Client"), 4, true, 40});
    model.setColumns(columns);
    model.setRows(Rows(), {});
    const int roles[] = {Qt::DisplayRole, Qt::BackgroundRole, Qt::ForegroundRole, Qt::FontRole};
    for (auto _ : state) {
        // Rows from the middle of the 10,000; one pass makes 60 x 12 x 4 = 2,880 calls of data.
        for (int r = 5000; r < 5060; ++r)
            for (int c = 0; c < 12; ++c)
                for (int role : roles)
                    benchmark::DoNotOptimize(model.data(model.index(r, c), role));
    }
}
BENCHMARK(BM_ModelDataScreenful)->Unit(benchmark::kMicrosecond);

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
