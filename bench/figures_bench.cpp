// Figures shown and read back: 100,000 amounts through ShowAmount, figures
// through ShowFigure and shown amounts read back through ReadFigure, in the
// workstation's own locale (as the console runs; LANG chooses it) and in a
// locale set as the default, as the tests set one.

#include "link/Figures.h"

#include <QLocale>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFigures = 100000;

// Amounts of every size a day holds, from cents to the millions.
Currency amountAt(int i)
{
    return Currency::fromCents((std::int64_t(i) * 7919) % 250000000 - (i % 13 == 0 ? 5000 : 0));
}

void useLocale(const benchmark::State &state)
{
    QLocale::setDefault(state.range(0) == 0 ? QLocale::system() : QLocale(QLocale::German, QLocale::Germany));
}

void ShowAmounts(benchmark::State &state)
{
    useLocale(state);
    qsizetype chars = 0;
    for (auto _ : state)
        for (int i = 0; i < kFigures; ++i)
            chars += ShowAmount(amountAt(i)).size();
    benchmark::DoNotOptimize(chars);
    state.SetItemsProcessed(state.iterations() * kFigures);
}

void ShowFigures(benchmark::State &state)
{
    useLocale(state);
    qsizetype chars = 0;
    for (auto _ : state)
        for (int i = 0; i < kFigures; ++i)
            chars += ShowFigure(amountAt(i), 2).size();
    benchmark::DoNotOptimize(chars);
    state.SetItemsProcessed(state.iterations() * kFigures);
}

void ReadAmounts(benchmark::State &state)
{
    useLocale(state);
    QStringList shown;
    shown.reserve(kFigures);
    for (int i = 0; i < kFigures; ++i)
        shown << ShowAmount(amountAt(i));
    std::int64_t sum = 0;
    for (auto _ : state)
        for (const QString &text : shown)
            sum += ReadFigure(text).value_or(Currency()).raw();
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kFigures);
}

}

// Argument 0: the workstation's locale; 1: de_DE set as the default.
BENCHMARK(ShowAmounts)->ArgName("default")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ShowFigures)->ArgName("default")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAmounts)->ArgName("default")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
