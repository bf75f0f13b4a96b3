// Login and the whole load sequence against the in-process development
// server seeded with 25,000 suburbs and 2,000 drivers: wall time per login
// and the number of requests the server answered.

#include "devserver/DespatchListStore.h"
#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "devserver/LoginService.h"
#include "devserver/RefDataServer.h"
#include "jobs/Distances.h"
#include "jobs/JobsInstall.h"
#include "jobs/Suburbs.h"
#include "jobs/TDriverListHandler.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/LoginLoad.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TFLogin.h"
#include "link/TFZELP.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int Suburbs = 25000;
constexpr int Drivers = 2000;

// The suburb-list reply of each company: the suburbs spread over the
// seeded companies, numbered 1.. within each.
QList<QByteArray> suburbReplies(int companies)
{
    QList<QString> texts(companies, QStringLiteral("<suburbs>"));
    QList<int> next(companies, 0);
    for (int i = 0; i < Suburbs; ++i) {
        // Deals the suburbs out in turn while next keeps a count per company, so codes run from 1
        // without gaps. With three companies, index 7 goes to company 1 as its code 3, and company
        // 0 ends up with 8,334 suburbs, the others with 8,333.
        const int c = i % companies;
        const int code = ++next[c];
        // The code is padded to five digits as the decimals of both coordinates, so each suburb of
        // a company has its own position: code 42 gives latitude -33.00042, postcode 2042 and zone
        // 2.
        texts[c] += QStringLiteral("<suburb code='%1' uses='0' name='SUBURB %1' abbrev='S%1' postcode='%2' zone='%3' "
                                   "siteid='0' lat='-33.%4' long='151.%4'/>")
                        .arg(code)
                        .arg(2000 + code % 800)
                        .arg(code % 20)
                        .arg(code, 5, 10, QLatin1Char('0'));
    }
    QList<QByteArray> replies;
    for (QString &t : texts)
        replies << (t + QStringLiteral("</suburbs>")).toUtf8();
    return replies;
}

// Sets up servers, settings and globals once, then logs in with a new window per iteration. Resets
// and checks run while the clock is paused.
void BM_LoginAndLoad(benchmark::State &state)
{
    QTemporaryDir dir;
    // Points the configuration at a temporary directory, so the run doesn't depend on the user's
    // own settings. It must be set before the registry is reloaded on the next line.
    qputenv("CORVANE_CONFIG_HOME", dir.path().toLocal8Bit());
    platform::Registry::reload();
    platform::ScriptedResponder dialogs;
    // The responder is a local object that is only borrowed here, so it is taken out again at the
    // end of the function.
    platform::Dialogs::setResponder(&dialogs);
    QDir::setCurrent(dir.path());

    devserver::DevServer server;
    devserver::RefDataServer refData;
    devserver::LoginService login;
    if (!server.listen() || !refData.load()) {
        state.SkipWithError("development server did not start");
        return;
    }
    refData.install(server);
    login.install(server);
    devserver::ListServer lists;
    devserver::DespatchListStore driverStore(lists);
    driverStore.install(server, &refData);
    for (int n = 1; n <= Drivers; ++n)
        driverStore.addDriver(devserver::ListRecord()
                                  .set(QStringLiteral("dr_number"), n)
                                  .set(QStringLiteral("dr_fname"), QStringLiteral("Driver%1").arg(n))
                                  .set(QStringLiteral("dr_sname"), QStringLiteral("Surname"))
                                  .set(QStringLiteral("dr_company"), QStringLiteral("BRV")));
    const QList<QByteArray> replies = suburbReplies(3);
    // Replies are prepared beforehand, so the handler only looks one up. A company that is missing
    // or not a number reads as 0 and gets the first list; an index outside the list gives an empty
    // body.
    server.registerHandler(QStringLiteral("GetSuburbList"), QStringLiteral("suburb"), [&](const devserver::Request &r) {
        return devserver::Reply::xml(QString::fromUtf8(replies.value(r.attribute(QStringLiteral("company")).toInt())));
    });

    QFile servers(dir.filePath(QStringLiteral("despatchsystems.xml")));
    servers.open(QIODevice::WriteOnly);
    servers.write(QStringLiteral("<s><company name='Bench' ip='127.0.0.1' zelp='%1' kavr='9010'/></s>")
                      .arg(server.requestPort())
                      .toUtf8());
    // Closing flushes the buffered text, so the file is complete on disk before a login starts.
    servers.close();
    BrelvinKey().writeString(QStringLiteral("UpdateURL"), QStringLiteral("http://127.0.0.1:1"));

    TFZELP zelp, dd2;
    // The globals point at objects on this stack frame and are set to null again before the
    // function returns.
    FZELP = &zelp;
    FDD2ZELP = &dd2;
    InstallJobs();

    qint64 requests = 0;
    int logins = 0;
    for (auto _ : state) {
        // Clears what an earlier login left behind, connections included, so that each iteration
        // loads from cold. Dropping the server's received list here also makes its size afterwards
        // the request count of this login alone.
        state.PauseTiming();
        ResetLoginGlobals();
        ResetReferenceData();
        ResetPreferences();
        distances::Reset();
        zelp.closeConnection();
        dd2.closeConnection();
        server.clearReceived();
        driverStore.rewindDriverReads();
        TFLogin window;
        window.prepare();
        window.show();
        // Keeps the timer from firing during the measured login.
        window.VersionTimer->stop();
        state.ResumeTiming();

        // The same edit box takes two entries in turn, each confirmed by enterPressed. The outcome
        // is checked right after the second call, so the whole load has to be finished by the time
        // it returns.
        window.Edit->setText(QStringLiteral("despatch"));
        window.enterPressed();
        window.Edit->setText(QStringLiteral("despatch"));
        window.enterPressed();

        state.PauseTiming();
        // Checks that the data arrived and not just that the window was accepted, since a partial
        // load would give a flattering time. The handler pointer is tested before it is used.
        if (window.result() != QDialog::Accepted || suburbList(0).isEmpty() || !dlHandler
            || dlHandler->driverList().size() != size_t(Drivers)) {
            state.SkipWithError("login did not complete");
            // Leaves the loop instead of returning, so that the globals and the responder below
            // are still cleared.
            break;
        }
        requests += server.received().size();
        ++logins;
        state.ResumeTiming();
    }
    // Averages over completed logins; the test avoids dividing by zero when the first one fails.
    if (logins > 0)
        state.counters["requests"] = double(requests) / logins;
    state.counters["suburbs"] = Suburbs;
    state.counters["drivers"] = Drivers;
    FZELP = nullptr;
    FDD2ZELP = nullptr;
    InitSuburbs();
    ResetDriverListHandler();
    platform::Dialogs::setResponder(nullptr);
}
// Wall time includes waiting for the server's replies. The count is fixed at five because a single
// login is a long operation with costly setup.
BENCHMARK(BM_LoginAndLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}

int main(int argc, char **argv)
{
    // Set without regard to the environment and before the application is constructed, so the
    // login window never needs a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
