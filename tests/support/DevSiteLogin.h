#pragma once

// The whole development site in-process on loopback, as scripts/run gives it
// to a despatcher: every request family answered, the seeded day on the
// lists. The console is logged in the way its login leaves it (reference
// data, site preferences and drivers loaded) with both list channels feeding
// its job and driver caches.
//
// A suite of the board or later derives a fixture from it beside its gtest
// base and calls startSite() from SetUp under ASSERT_TRUE and stopSite()
// from TearDown; later suites use DevSiteFixture, which installs up to
// their library.

#include "support/CacheListChannels.h"
#include "support/TestClock.h"
#include "support/TestMain.h"

#include "app/InstallConsole.h"
#include "devserver/DevSite.h"
#include "devserver/ListServer.h"
#include "jobs/TJobListHandler.h"
#include "link/Globals.h"
#include "link/LoginGlobals.h"
#include "link/LoginLoad.h"
#include "link/TFZELP.h"

#include <QString>

#include <memory>

class DevSiteLogin : public CacheListChannels {
protected:
    // A day smaller than scripts/run's, with jobs in every state.
    static devserver::DayPlan smallDay()
    {
        devserver::DayPlan plan;
        plan.jobs = 120;
        plan.drivers = 16;
        return plan;
    }

    virtual ~DevSiteLogin() = default;

    // The libraries the suite links, installed as the console installs them;
    // a fixture of a later library installs up to its own.
    virtual void installLibraries() { InstallUpTo<HookFiller::Board>(); }
    // What the despatcher's machine holds before the login's load.
    virtual void beforeLoad() {}
    // What the site is started with besides the day (the route planner's file).
    virtual void siteOptions(devserver::DevSiteOptions &) {}

    // The site started and the console logged in to it, without list
    // channels; false (with the reason in siteError) when either failed.
    // The day is seeded at the plan's clock (midday today unless it names
    // one), and the clock the console and the site read is put there.
    bool logIn(const devserver::DayPlan &plan)
    {
        installLibraries();
        devserver::DevSiteOptions options;
        options.plan = plan;
        options.httpServices = httpServices;
        if (!options.plan.now.isValid())
            options.plan.now = QDateTime(LocalToday(), corvane::test::WorkingHour());
        siteOptions(options);
        SetLocalClockForTest(options.plan.now);
        if (!site.start(options, &siteError))
            return false;
        InitJobListHandler();
        zelp = std::make_unique<TFZELP>();
        zelp->setServer(QStringLiteral("127.0.0.1"), site.requestPort());
        FZELP = zelp.get();
        dd2 = std::make_unique<TFZELP>();
        dd2->setServer(QStringLiteral("127.0.0.1"), site.requestPort());
        FDD2ZELP = dd2.get();
        details = std::make_unique<TFZELP>();
        details->setServer(QStringLiteral("127.0.0.1"), site.requestPort());
        __global_server_address = QStringLiteral("127.0.0.1");
        __global_kavr_port = QString::number(site.listPort());
        __global_zelusername = QStringLiteral("despatch");
        beforeLoad();
        if (!RunLoadSequence()) {
            siteError = QStringLiteral("the login's load failed");
            return false;
        }
        return true;
    }

    // Logged in with both list channels feeding the caches; false (with the
    // reason in siteError) when the site, the login or the lists failed.
    bool startSite(const devserver::DayPlan &plan = smallDay())
    {
        if (!logIn(plan))
            return false;
        startChannels();
        if (!listsCame()) {
            siteError = QStringLiteral("the job lists did not arrive: ") + listsSoFar();
            return false;
        }
        return true;
    }

    // The day's active and completed jobs in the caches and every list
    // message taken, waited for as long as they keep coming.
    bool listsCame()
    {
        return corvane::test::waitWhileMoving(
                   [&] { return jlHandler && jlHandler->ActiveCount() > 0 && jlHandler->CompletedCount() > 0; },
                   [&] { return listsSoFar(); })
               && settled();
    }
    // What of the lists has come: the caches' jobs and the site's messages.
    QString listsSoFar()
    {
        const devserver::ListServer &lists = site.lists();
        return QStringLiteral("%1 active and %2 completed jobs cached; %3 list connections, %4 of %5 messages acknowledged")
            .arg(jlHandler ? jlHandler->ActiveCount() : -1)
            .arg(jlHandler ? jlHandler->CompletedCount() : -1)
            .arg(lists.connectionCount())
            .arg(lists.acknowledgements())
            .arg(lists.messagesSent());
    }
    void stopSite()
    {
        if (channels && first && second)
            channels->UnregisterLists(*first, *second);
        closeChannels();
        FZELP = nullptr;
        FDD2ZELP = nullptr;
        zelp.reset();
        dd2.reset();
        details.reset();
        __global_server_address.clear();
        __global_kavr_port.clear();
    }

    // The console's connections have nothing waiting: every request they
    // sent has its answer (or gave up), and what the answers set going has
    // run, requests it sent in turn included.
    bool quiet()
    {
        const auto busy = [&] { return zelp->busy() || dd2->busy() || details->busy(); };
        return corvane::test::waitFor([&] { return !busy() && corvane::test::turnsPass() && !busy(); });
    }

    // Every list message the site pushed has been taken and acknowledged,
    // waited for as long as they keep being taken.
    bool settled()
    {
        devserver::ListServer &lists = site.lists();
        return corvane::test::waitWhileMoving([&] { return lists.acknowledgements() == lists.messagesSent(); },
                                              [&] { return listsSoFar(); });
    }

    devserver::DevSite site;
    // The site's web services (updates, locate, look-up, devices) started too.
    bool httpServices = false;
    QString siteError;
    // The job details panels have a connection of their own.
    std::unique_ptr<TFZELP> zelp, dd2, details;
};
