// The driver list at fleet scale: a rebuild of 2,000 drivers in each view
// with the repaint of what shows, and a burst of driver changes.
#include "drivers/Frames/DriverButtonBoard.h"
#include "drivers/Frames/TFrameDriverList.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"

#include <QApplication>
#include <QScrollArea>
#include <QTabWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr int Drivers = 2000;

// Fills the global handlers that the panel reads from. The field values come from the driver's
// index by different moduli, so they vary independently: index 107 becomes driver 207 with class
// 1T (107 % 8 = 3), state dsDrop (107 % 7 = 2), two jobs and Suburb 17, last updated seven minutes
// ago.
void MakeFleet()
{
    InitJobListHandler();
    ResetDriverListHandler();
    const char *classes[] = {"CAR", "VAN", "UTE", "1T", "2T", "4T", "BIKE", "SEMI"};
    const int states[] = {dsClear, dsPickup, dsDrop, dsLoggedOff, dsHolding, dsHeadingTo, dsLoggedon};
    for (const char *c : classes)
        __global_vehicles.append(TVehicle{QString::fromLatin1(c), QString::fromLatin1(c)});
    // Read once, so that the ages of all drivers are measured from the same moment.
    const QDateTime now = GetTimeNow();
    for (int i = 0; i < Drivers; ++i) {
        auto d = std::make_unique<TdriverDetails>();
        d->drNumber = 100 + i;
        d->drno = QString::number(d->drNumber);
        // Every tenth driver gets a despno that differs from its number and is not purely numeric:
        // index 20 has drno 120 but despno B20.
        d->despno = i % 10 == 0 ? QStringLiteral("B%1").arg(i) : d->drno;
        // Derived from despno, so it has to follow the line that sets it.
        d->despnono = DisplayNumberValue(d->despno);
        d->drname = QStringLiteral("Driver %1").arg(i);
        d->drclass = QString::fromLatin1(classes[i % 8]);
        d->drloggedon = states[i % 7];
        d->drJobs = i % 3;
        d->drfromsub = QStringLiteral("Suburb %1").arg(i % 90);
        d->drUpdated = now.addSecs(-60 * (i % 50));
        d->visible = true;
        // Ownership passes to the handler here, so d must not be used afterwards.
        dlHandler->AddDriver(std::move(d));
    }
}

// Ties the panel's attachment to its lifetime: it is attached once the fleet exists, and the
// destructor detaches it before the member itself is destroyed.
struct Fleet {
    Fleet()
    {
        MakeFleet();
        panel = std::make_unique<TFrameDriverList>();
        panel->resize(320, 900);
        panel->show();
        panel->attach(nullptr);
        // Lets the events queued by showing and attaching run now, so that they don't land in the
        // first timed loop.
        QCoreApplication::processEvents();
    }
    ~Fleet() { panel->detach(); }
    std::unique_ptr<TFrameDriverList> panel;
};

// The panel goes before the application does.
std::unique_ptr<Fleet> &FleetSlot()
{
    // Starts out empty, so no widget is made before main has built the QApplication.
    static std::unique_ptr<Fleet> fleet;
    return fleet;
}

// Builds the fleet on first use and then shares it between the benchmarks. Panel state carries
// over from one to the next, which is why each of them selects its own tab before timing.
Fleet &TheFleet()
{
    if (!FleetSlot())
        FleetSlot() = std::make_unique<Fleet>();
    return *FleetSlot();
}

void BM_Rebuild2000(benchmark::State &state)
{
    TFrameDriverList &p = *TheFleet().panel;
    p.PageControl1->setCurrentIndex(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(p.RefreshDrivers());
}
BENCHMARK(BM_Rebuild2000)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RebuildAndRepaint2000(benchmark::State &state)
{
    TFrameDriverList &p = *TheFleet().panel;
    p.PageControl1->setCurrentIndex(int(state.range(0)));
    for (auto _ : state) {
        p.RefreshDrivers();
        // Grabbing renders the panel into a pixmap straight away, so the painting is counted in
        // this iteration instead of waiting for the event loop.
        benchmark::DoNotOptimize(p.grab());
    }
}
BENCHMARK(BM_RebuildAndRepaint2000)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A broadcast that one driver logged off: the rebuild it brings, with the
// repaint of what changed.
void BM_OneDriverChangesThenARebuild(benchmark::State &state)
{
    TFrameDriverList &p = *TheFleet().panel;
    p.PageControl1->setCurrentIndex(int(state.range(0)));
    p.RefreshDrivers();
    TdriverDetails *d = dlHandler->driverList()[7].get();
    for (auto _ : state) {
        // Flips between two states, so every iteration brings a real change however often the
        // benchmark is rerun.
        d->drloggedon = d->drloggedon == dsLoggedOff ? dsLoggedon : dsLoggedOff;
        p.DrivAvailableRefresh(0);
        p.flushNow();
    }
}
BENCHMARK(BM_OneDriverChangesThenARebuild)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Every driver reports once, then the turn ends: one repaint.
void BM_BurstOfDriverChanges(benchmark::State &state)
{
    TFrameDriverList &p = *TheFleet().panel;
    p.PageControl1->setCurrentIndex(0);
    for (auto _ : state) {
        // The reported time is for the whole burst of 2,000 notifications plus one flush, not for
        // one driver.
        for (const auto &d : dlHandler->driverList())
            dlHandler->NotifyDriverChanged(d.get());
        p.flushNow();
    }
}
BENCHMARK(BM_BurstOfDriverChanges)->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv)
{
    // Qt reads the platform name when the application is constructed, so this has to come first. A
    // value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The slot is a static and would otherwise outlive app, while widgets must be destroyed before
    // the QApplication.
    FleetSlot().reset();
    return 0;
}
