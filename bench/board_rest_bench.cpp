// The board at rest: the development site of 10,000 jobs and 2,000 drivers
// with one change a second runs on a thread of its own, the console's list
// channels and its two work panels on the main thread. Each iteration runs
// the event loop for some seconds of wall time; the figure is the main
// thread's CPU time per second of wall time (the timers' ticks and the
// pushed changes), in percent of a core.
#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/grid/JobGridModel.h"
#include "devserver/DevSite.h"
#include "jobs/DriverListHandlers.h"
#include "jobs/ListCacheChannels.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "link/Globals.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TDListComms.h"
#include "link/TFZELP.h"
#include "platform/TimeZone.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <ctime>
#include <memory>

namespace {

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The site, started and stopped on its own thread.
class SiteThread {
public:
    SiteThread()
    {
        m_thread.start();
        m_owner.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_owner,
            [this] {
                devserver::DevSiteOptions o;
                o.plan.jobs = 10000;
                o.plan.drivers = 2000;
                o.live = true;
                o.paceMs = 1000;
                m_site = std::make_unique<devserver::DevSite>();
                m_started = m_site->start(o);
                m_requestPort = m_site->requestPort();
                m_listPort = m_site->listPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~SiteThread()
    {
        QMetaObject::invokeMethod(&m_owner, [this] { m_site.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    bool started() const { return m_started; }
    quint16 requestPort() const { return m_requestPort; }
    quint16 listPort() const { return m_listPort; }

private:
    QThread m_thread;
    QObject m_owner;
    std::unique_ptr<devserver::DevSite> m_site;
    bool m_started = false;
    quint16 m_requestPort = 0, m_listPort = 0;
};

void BM_BoardAtRest(benchmark::State &state)
{
    SiteThread site;
    if (!site.started()) {
        state.SkipWithError("the development site did not start");
        return;
    }
    TFZELP zelp;
    zelp.setServer(QStringLiteral("127.0.0.1"), site.requestPort());
    FZELP = &zelp;
    __global_server_address = QStringLiteral("127.0.0.1");
    __global_kavr_port = QString::number(site.listPort());
    __global_zelusername = QStringLiteral("despatch");
    // Every area of the site's first company worked.
    LoadChannelInformation();
    __global_Winservareas.clear();
    for (int sa = 0; sa < 10; ++sa)
        __global_Winservareas << TServAreaName{};
    __global_companycount = 1;
    __global_channels[0] = true;
    pugi::xml_document prefs;
    prefs.load_string(R"(<zel PrefAdvancedNotice="120"><PrefDespatchChannel>
        <area name="Day" servareas="0-9." companies="0."/></PrefDespatchChannel></zel>)");
    ReadPreferences(prefs.document_element());
    InitJobListHandler();
    ResetDriverListHandler();
    InitDrivers();
    TDListComms first, second;
    ListCacheChannels channels;
    channels.RegisterLists(first, second);
    first.StartComms();
    second.StartComms();

    TFrameUnallocated unallocated;
    unallocated.resize(700, 900);
    unallocated.attach(nullptr);
    unallocated.show();
    TFrameAllocated allocated;
    allocated.resize(700, 900);
    allocated.attach(nullptr);
    allocated.ShowAllDrivers->setChecked(state.range(0) != 0);
    allocated.show();
    // The day arrives and settles before measuring.
    RunFor(8000);

    double cpu = 0, wall = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double before = ThreadCpuSeconds();
        RunFor(10000);
        cpu += ThreadCpuSeconds() - before;
        wall += double(clock.elapsed()) / 1000.0;
    }
    state.counters["cpu_pct_of_core"] = wall > 0 ? 100.0 * cpu / wall : 0;
    state.counters["unallocated_jobs"] = unallocated.jobCount;
    state.counters["allocated_rows"] = allocated.model()->rowCount();
    allocated.detach();
    unallocated.detach();
    channels.UnregisterLists(first, second);
    FZELP = nullptr;
}
BENCHMARK(BM_BoardAtRest)->ArgName("all_drivers")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kSecond)
    ->UseRealTime();

}

int main(int argc, char **argv)
{
    platform::ReadTimeZoneOnce();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
