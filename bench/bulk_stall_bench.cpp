// The longest time the window waits while a 100,000-item bulk is applied:
// the items are pushed over loopback by a server on a thread of its own,
// read by the list channel and applied by jlHandler, with ten job listeners
// and a grid feed attached as the panels attach them. A zero-time probe timer
// runs beside it; the longest gap between two of its turns is the longest
// stall of the event loop. The feed's flushes count the grid repaints.

#include "board/grid/JobListFeed.h"
#include "jobs/ListCacheChannels.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "link/Globals.h"
#include "link/ListFrame.h"
#include "link/TDListComms.h"

#include "ThreadedListServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

constexpr int kItems = 100000;
constexpr int kListeners = 10;

// A job item as lean as a busy site's list sends it: key, times, driver and
// the texts a work panel shows.
QByteArray jobItem(int book, int variant)
{
    return QStringLiteral("<item type=\"Insert\" list=\"joblist\" id=\"%1\" subid=\"0\">"
                          "<job book=\"%1\" bday=\"1260311\" ready=\"110320260930\" timeb=\"110320260855\" "
                          "driver=\"%2\" sa=\"3\" client=\"ACME%3\" cname=\"Acme Freight\" froms=\"SOUTHBANK\" "
                          "tos=\"FOOTSCRAY\" serv=\"STD\" chg=\"4550\" pay=\"2875\" pcs=\"2\" wgt=\"14\" "
                          "delay=\"%4\" bflags=\"oT\"/></item>")
        .arg(book)
        .arg(book % 97 + 1)
        .arg(book % 50)
        .arg(variant)
        .toLatin1();
}

QByteArray marker(const char *type)
{
    return QByteArray("<item type=\"") + type + "\" list=\"joblist\"/>";
}

// shape 0: one bulk of every item; 1: one frame per item; 2: a refresh of the
// whole list (refreshing, clear, the items in one bulk, refreshed).
QByteArray stream(int shape, int variant)
{
    QByteArray out;
    if (shape == 1) {
        for (int i = 0; i < kItems; ++i)
            out += listframe::Frame(jobItem(100000 + i, variant));
        return out;
    }
    QByteArray bulk = "<bulk>";
    if (shape == 2)
        bulk += marker("refreshing") + marker("Clear");
    for (int i = 0; i < kItems; ++i)
        bulk += jobItem(100000 + i, variant);
    if (shape == 2)
        bulk += marker("refreshed");
    bulk += "</bulk>";
    return listframe::Frame(bulk);
}

int frames(int shape)
{
    return shape == 1 ? kItems : 1;
}

bool settle(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(60000);
    QTimer tick;
    tick.start(50);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

void BulkStall(benchmark::State &state)
{
    const int shape = int(state.range(0));
    ThreadedListServer server;
    if (server.port() == 0) {
        state.SkipWithError("cannot listen on loopback");
        return;
    }
    __global_server_address = QStringLiteral("127.0.0.1");
    __global_kavr_port = QString::number(server.port());
    InitJobListHandler();
    ResetDriverListHandler();
    qint64 told = 0;
    for (int i = 0; i < kListeners; ++i)
        jlHandler->AddJobListHandler([&](int, int, int, TListJob *) { ++told; }, false);
    int flushes = 0;
    JobListFeed feed(JobListFeed::List::Active, {}, [&](const QSet<JobKey> &, bool) { ++flushes; });
    feed.subscribe(false);
    ListCacheChannels channels;
    TDListComms comms;
    comms.RegisterList(QStringLiteral("joblist"), &channels.JobList(), false);
    comms.StartComms();
    if (!settle([&] { return server.requests() >= 1; })) {
        state.SkipWithError("the channel did not connect");
        return;
    }
    // The connect began a refresh for the listeners; end it as the server would.
    server.send(listframe::Frame("<bulk>" + marker("refreshing") + marker("refreshed") + "</bulk>"));
    if (!settle([&] { return server.acknowledgements() >= 1 && !feed.refreshing(); })) {
        state.SkipWithError("the first refresh did not end");
        return;
    }
    const QByteArray bytes[2] = {stream(shape, 0), stream(shape, 7)};

    // The probe: the gap between two of its turns is how long the loop was held.
    QElapsedTimer sinceTurn;
    qint64 longest = 0;
    bool measuring = false;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (measuring)
            longest = std::max(longest, sinceTurn.nsecsElapsed());
        sinceTurn.restart();
    });

    qint64 acks = server.acknowledgements();
    double worstMs = 0;
    int worstFlushes = 0;
    int round = 0;
    for (auto _ : state) {
        const QByteArray &b = bytes[round++ % 2];
        std::string copy(b.constData(), size_t(b.size())); // made before the clock starts
        acks += frames(shape);
        longest = 0;
        flushes = 0;
        sinceTurn.start();
        measuring = true;
        probe.start();
        QElapsedTimer wall;
        wall.start();
        server.send(std::move(copy));
        if (!settle([&] { return server.acknowledgements() >= acks; })) {
            state.SkipWithError("frames went missing");
            return;
        }
        // The last flush runs on the turn after the acknowledgement.
        settle([&] { return !feed.pending(); });
        state.SetIterationTime(double(wall.nsecsElapsed()) * 1e-9);
        measuring = false;
        probe.stop();
        worstMs = std::max(worstMs, double(longest) / 1e6);
        worstFlushes = std::max(worstFlushes, flushes);
    }
    if (jlHandler->ActiveCount() != kItems)
        state.SkipWithError("the cache does not hold every job");
    state.counters["longest stall ms"] = worstMs;
    state.counters["flushes"] = worstFlushes;
    state.counters["items/s"] = benchmark::Counter(double(kItems) * double(state.iterations()), benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(told);
    comms.FinishComms();
}

}

BENCHMARK(BulkStall)->ArgName("shape")->Arg(0)->Arg(1)->Arg(2)->Iterations(4)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
