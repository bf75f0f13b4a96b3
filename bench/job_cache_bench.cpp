// Job-list ingest: raw list frames pushed over loopback by a server running
// on a thread of its own (in real use it is another machine), read by the
// list channel and applied by jlHandler with ten job listeners attached. The
// time taken is the console thread's own CPU time over warm rounds (the
// server's copy of the bytes is made before the clock starts), beside the rate at which
// the XML parser alone reads the same frames and their ratio, the rate of
// the parse plus one look at every attribute, the memory a cached job
// takes, and the cost of reading the local time.

#include "jobs/DriverListHandlers.h"
#include "jobs/ListCacheChannels.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "link/Clock.h"
#include "link/Globals.h"
#include "link/ListFrame.h"
#include "link/TDListComms.h"
#include "link/XMLValues.h"

#include "ThreadedListServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

namespace {

constexpr int kJobs = 10000;
constexpr int kPerFrame = 100;
constexpr int kListeners = 10;
const int kDay = 1260311;

// A job item with the attributes the server sends for a busy day's job.
QString jobItem(int book, int variant)
{
    const int driver = book % 97 + 1;
    return QStringLiteral(
               "<item type=\"Insert\" list=\"joblist\" id=\"%1\" subid=\"%2\">"
               "<job book=\"%1\" bday=\"%2\" ready=\"110320260930\" timeb=\"110320260855\" timea=\"%3\" "
               "timeap=\"\" timep=\"\" timec=\"\" podt=\"\" podname=\"\" driver=\"%4\" driver2=\"0\" despno=\"%4\" "
               "mdrno1=\"0\" mdrno2=\"0\" sa=\"3\" company=\"0\" client=\"ACME%5\" cname=\"Acme Freight Pty Ltd\" "
               "connote=\"CN%1\" froms=\"SOUTHBANK\" tos=\"FOOTSCRAY\" pu=\"120\" dp=\"340\" fromp=\"3006\" "
               "top=\"3011\" fromstate=\"VIC\" tostate=\"VIC\" serv=\"STD\" basis=\"F\" serv0=\"XTRA\" serv1=\"\" "
               "pickupbat=\"\" deliverbat=\"\" timesup=\"180\" delay=\"%6\" fname=\"Acme Warehouse\" "
               "faddr=\"12 Dock Rd\" finstr=\"Ring on arrival\" tname=\"Beta Retail\" taddr=\"4 High St\" "
               "tinstr=\"Rear door\" bflags=\"oT\" lineinfo=\"\" qty=\"1\" chg=\"4550\" pay=\"2875\" pcs=\"2\" "
               "wgt=\"14\" dwgt=\"14.5\" vol=\"0.12\" sms=\"0400111222\" dg=\"\" wtpu=\"0\" wtdel=\"0\" dlevy=\"0\" "
               "levy=\"120\" baseCharge=\"4400\" adv=\"0\" mstat=\"\" box=\"\" boxno=\"0\" pri=\"False\" "
               "hlght=\"False\" colour=\"\" userno=\"PO88%1\" cref1=\"REF-%1\" cref2=\"\" caller=\"JANE\" "
               "despnote=\"\" vehicle=\"VAN\" manid=\"0\" manseq=\"0\">"
               "<stop sub=\"SOUTHBANK\" subno=\"120\" name=\"Acme Warehouse\" addr=\"12 Dock Rd\" pcode=\"3006\" "
               "lat=\"-37.8230\" long=\"144.9640\" stopid=\"%7\" geocode_confidence=\"90\"/>"
               "<stop sub=\"FOOTSCRAY\" subno=\"340\" name=\"Beta Retail\" addr=\"4 High St\" pcode=\"3011\" "
               "lat=\"-37.8000\" long=\"144.9000\" stopid=\"%8\" geocode_confidence=\"85\"/>"
               "</job></item>")
        .arg(book)
        .arg(kDay)
        .arg(book % 3 ? QStringLiteral("110320260940") : QString())
        .arg(driver)
        .arg(book % 50)
        .arg(variant)
        .arg(book * 2)
        .arg(book * 2 + 1);
}

// kJobs job items in bulk frames of kPerFrame, as the bytes on the wire.
QByteArray stream(int variant)
{
    QByteArray out;
    for (int first = 0; first < kJobs; first += kPerFrame) {
        QString text = QStringLiteral("<bulk>");
        for (int i = first; i < first + kPerFrame; ++i)
            text += jobItem(100000 + i, variant);
        text += QStringLiteral("</bulk>");
        out += listframe::Frame(text.toLatin1());
    }
    return out;
}

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs the console's event loop, sleeping while nothing arrives, until done.
bool settle(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(30000);
    QTimer tick;
    tick.start(50); // wakes the wait now and then to look at the deadline
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

// Ten listeners that look at what they are told, as panels do.
qint64 g_told = 0;
void attachListeners()
{
    for (int i = 0; i < kListeners; ++i)
        jlHandler->AddJobListHandler(
            [](int action, int book, int, TListJob *job) {
                if (job && job->book == book)
                    ++g_told;
                else if (action == lcDelete)
                    ++g_told;
            },
            false);
}

std::map<std::string, double> g_rates;

// variant 0: every item a new job for a fresh cache; 1: every item new values of a held job.
void JobCacheIngest(benchmark::State &state)
{
    const bool changes = state.range(0) == 1;
    ThreadedListServer server;
    if (server.port() == 0) {
        state.SkipWithError("cannot listen on loopback");
        return;
    }
    __global_server_address = QStringLiteral("127.0.0.1");
    __global_kavr_port = QString::number(server.port());
    InitJobListHandler();
    ResetDriverListHandler();
    attachListeners();
    ListCacheChannels channels;
    TDListComms comms;
    comms.RegisterList(QStringLiteral("joblist"), &channels.JobList(), false);
    comms.StartComms();
    if (!settle([&] { return server.requests() >= 1; })) {
        state.SkipWithError("the channel did not connect");
        return;
    }
    const QByteArray first = stream(0);
    const QByteArray second = stream(7);
    const int frames = kJobs / kPerFrame;

    qint64 items = 0;
    qint64 acks = server.acknowledgements();
    if (changes) {
        server.send(first);
        acks += frames;
        settle([&] { return server.acknowledgements() >= acks; });
    }
    int round = 0;
    double wall = 0;
    // One round: the bytes are handed to the server beforehand, so the time
    // is the console thread's own (read, parse, build, tell the listeners).
    const auto ingest = [&](double *cpu) {
        if (!changes)
            jlHandler->JobListHandler(lcClear, pugi::xml_node(), 0);
        const QByteArray &bytes = changes && (round++ % 2) ? first : second;
        server.stage(bytes);
        acks += frames;
        const auto wallStart = std::chrono::steady_clock::now();
        const double start = threadSeconds();
        server.release();
        if (!settle([&] { return server.acknowledgements() >= acks; }))
            return false;
        if (cpu) {
            *cpu = threadSeconds() - start;
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        }
        return true;
    };
    // The first rounds fill the allocator's pools and the caches of dates and
    // texts; they are not what a running console pays, so they are not timed.
    for (int warm = 0; warm < 2; ++warm)
        if (!ingest(nullptr)) {
            state.SkipWithError("frames went missing");
            return;
        }
    for (auto _ : state) {
        double cpu = 0;
        if (!ingest(&cpu)) {
            state.SkipWithError("frames went missing");
            return;
        }
        state.SetIterationTime(cpu);
        items += kJobs;
    }
    if (jlHandler->ActiveCount() != kJobs)
        state.SkipWithError("the cache does not hold every job");
    state.counters["items/s"] = benchmark::Counter(double(items), benchmark::Counter::kIsRate);
    state.counters["wall items/s"] = wall > 0 ? double(items) / wall : 0;
    state.SetBytesProcessed(qint64(state.iterations()) * first.size());
    comms.FinishComms();
}

// What the channel does before any handler runs: blank, parse, find the
// inserted items; each is handed to onItem.
template <class F>
qint64 parseFrames(const QByteArray &bytes, F onItem)
{
    qint64 items = 0;
    listframe::Reader reader(64 * 1024 * 1024);
    reader.append(bytes);
    QByteArray body;
    pugi::xml_document doc;
    while (reader.next(body) == listframe::Reader::Frame) {
        listframe::BlankControls(body);
        doc.load_buffer(body.constData(), size_t(body.size()));
        for (const pugi::xml_node item : doc.document_element().children())
            if (XMLNameIs(item, "item") && XMLGetNodeString(item, "type") == QLatin1String("Insert")) {
                ++items;
                onItem(item);
            }
    }
    return items;
}

void XmlParseOnly(benchmark::State &state)
{
    const QByteArray bytes = stream(0);
    qint64 items = 0;
    for (auto _ : state)
        items += parseFrames(bytes, [](const pugi::xml_node &) {});
    benchmark::DoNotOptimize(items);
    state.counters["items/s"] = benchmark::Counter(double(items), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}

// The parse and one look at every attribute of every item (its name and its
// value), as any reader of the parsed tree must take: the least any cache
// fed from the tree can cost.
void XmlParseAndVisit(benchmark::State &state)
{
    const QByteArray bytes = stream(0);
    qint64 items = 0;
    std::size_t seen = 0;
    const auto visit = [&](const pugi::xml_node &e) {
        for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
            seen += std::size_t(*a.name()) + std::size_t(*a.value());
    };
    for (auto _ : state)
        items += parseFrames(bytes, [&](const pugi::xml_node &item) {
            for (const pugi::xml_node job : item.children()) {
                visit(job);
                for (const pugi::xml_node stop : job.children())
                    visit(stop);
            }
        });
    benchmark::DoNotOptimize(seen);
    state.counters["items/s"] = benchmark::Counter(double(items), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}

// Heap bytes per held job, kJobs jobs applied straight to the cache.
void CacheMemoryPerJob(benchmark::State &state)
{
    for (auto _ : state) {
        InitJobListHandler();
        TJobListHandler::ReleaseSpareNodes();
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        for (int first = 0; first < kJobs; first += kPerFrame) {
            QString text = QStringLiteral("<bulk>");
            for (int i = first; i < first + kPerFrame; ++i)
                text += jobItem(100000 + i, 0);
            text += QStringLiteral("</bulk>");
            pugi::xml_document doc;
            const QByteArray utf8 = text.toLatin1();
            doc.load_buffer(utf8.constData(), size_t(utf8.size()));
            for (const pugi::xml_node item : doc.document_element().children())
                jlHandler->JobListHandler(lcInsert, item, 0);
        }
        const size_t after = mallinfo2().uordblks;
        state.counters["bytes/job"] = double(after - before) / kJobs;
        state.counters["jobs"] = jlHandler->ActiveCount();
        state.counters["sizeof"] = double(sizeof(TListJob));
    }
}

// What asking for the local "now" costs: panels ask per job or query in a pass.
void LocalNowReading(benchmark::State &state)
{
    qint64 sum = 0;
    for (auto _ : state)
        sum += LocalNow().time().msec();
    benchmark::DoNotOptimize(sum);
}

// Keeps the items/s of the two rates to print their ratio at the end.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const auto it = r.counters.find("items/s");
            if (it != r.counters.end())
                g_rates[r.benchmark_name()] = it->second.value;
        }
    }
};

}

BENCHMARK(JobCacheIngest)->ArgName("changes")->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(XmlParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(XmlParseAndVisit)->Unit(benchmark::kMillisecond);
BENCHMARK(CacheMemoryPerJob)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LocalNowReading);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    double parse = 0;
    for (const auto &[name, rate] : g_rates)
        if (name.rfind("XmlParseOnly", 0) == 0)
            parse = rate;
    for (const auto &[name, rate] : g_rates)
        if (parse > 0 && (name.rfind("JobCacheIngest", 0) == 0 || name.rfind("XmlParseAndVisit", 0) == 0))
            std::printf("%s: %.0f items/s, %.0f items/s parse only, ratio %.2f\n", name.c_str(), rate, parse,
                        rate / parse);
    return 0;
}
