// List-channel ingest: frames pushed by the development server over loopback,
// read, blanked, parsed and dispatched by TDListComms to a handler that
// counts, each message acknowledged back to the server.

#include "devserver/ListServer.h"
#include "link/Globals.h"
#include "link/ListFrame.h"
#include "link/TDListComms.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <benchmark/benchmark.h>

namespace {

// Does next to no work per item, so the time measured is that of the channel. The count is never
// reset; callers compare it with a running target.
class Counter : public TListCommsHandler {
public:
    qint64 items = 0;
    void ListEvent(int func, const pugi::xml_node &, int) override
    {
        if (func == lcInsert)
            ++items;
    }
};

// A job item about the size the server pushes.
QString jobItem(int n)
{
    // The number fills every %1, so id, book and ref1 agree within an item. The driver stays
    // within 1 to 90: item 1000 gets 1000 % 90 + 1 = 11.
    return QStringLiteral(
               "<item type=\"Insert\" list=\"joblist\" id=\"%1\" subid=\"1210107\">"
               "<job book=\"%1\" bday=\"1210107\" cust=\"ACME01\" serv=\"STD\" drno=\"%2\" bflags=\"oT\" "
               "time_r=\"070120211030\" time_b=\"070120210955\" time_a=\"0\" chg=\"4550\" pay=\"2875\" "
               "sarea=\"3\" fromsub=\"SOUTHBANK\" tosub=\"FOOTSCRAY\" ref1=\"PO 88%1\" caller=\"JANE\" "
               "mstatus=\"\" box=\"\" pcs=\"2\" wgt=\"14\"/></item>")
        .arg(n)
        .arg(n % 90 + 1);
}

// Frames of `perFrame` items each, `frames` of them, as the bytes on the wire.
QByteArray stream(int frames, int perFrame)
{
    QByteArray out;
    // Runs on across frames, so no book repeats within a stream: 40 frames of 100 items cover 1000
    // to 4999.
    int n = 1000;
    for (int f = 0; f < frames; ++f) {
        QString text;
        // Several items need a common root element to be one XML document; a lone item is its own
        // root and goes without the wrapper.
        if (perFrame > 1)
            text += QStringLiteral("<bulk>");
        for (int i = 0; i < perFrame; ++i)
            text += jobItem(n++);
        if (perFrame > 1)
            text += QStringLiteral("</bulk>");
        out += listframe::Frame(text.toLatin1());
    }
    return out;
}

void ListChannelIngest(benchmark::State &state)
{
    const int perFrame = static_cast<int>(state.range(0));
    // Single-item frames get a higher count so that an iteration still carries a fair load: 2,000
    // items against 40 * 100 = 4,000 in bulk.
    const int frames = perFrame == 1 ? 2000 : 40;

    devserver::ListServer server;
    if (!server.listen()) {
        state.SkipWithError("cannot listen on loopback");
        return;
    }
    // The address and port globals are filled in before StartComms, with the port the server
    // actually got.
    __global_server_address = QStringLiteral("127.0.0.1");
    __global_kavr_port = QString::number(server.port());
    TDListComms comms;
    Counter counter;
    comms.RegisterList(QStringLiteral("joblist"), &counter, false);
    comms.StartComms();
    // Waiting has to pump this thread's event loop, or the socket events would not be handled. It
    // gives up after ten seconds, and the last call to done() still accepts a condition met just
    // as the time ran out.
    const auto settle = [&](const std::function<bool()> &done) {
        QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    };
    // Besides the subscription, everything sent while connecting must be acknowledged. Otherwise a
    // late acknowledgement would be counted towards the first timed frames.
    if (!settle([&] { return server.subscriberCount(QStringLiteral("joblist")) == 1; })
        || !settle([&] { return server.acknowledgements() == server.messagesSent(); })) {
        state.SkipWithError("the channel did not connect");
        return;
    }
    // Built once, outside the timed loop; each iteration sends the same bytes again.
    const QByteArray bytes = stream(frames, perFrame);
    const int connection = server.connections().first();

    qint64 items = 0;
    qint64 acks = server.acknowledgements();
    for (auto _ : state) {
        const qint64 target = counter.items + qint64(frames) * perFrame;
        server.sendRaw(connection, bytes);
        // Both ends must be finished: the handler has seen every item, and the server has one
        // acknowledgement per frame, not per item. A bulk iteration therefore waits for 4,000
        // items but only 40 acknowledgements.
        if (!settle([&] { return counter.items >= target && server.acknowledgements() >= acks + frames; })) {
            state.SkipWithError("frames went missing");
            return;
        }
        acks += frames;
        items += qint64(frames) * perFrame;
    }
    state.counters["items/s"] = benchmark::Counter(double(items), benchmark::Counter::kIsRate);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()) * frames, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
    // Ends the channel while the handler and the server it works with still exist.
    comms.FinishComms();
}

}

// Wall time is used because CPU time would leave out any waiting on the sockets.
BENCHMARK(ListChannelIngest)->ArgName("items_per_frame")->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
