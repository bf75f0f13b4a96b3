#pragma once

// The whole development site in-process on loopback, as scripts/run gives it
// to a despatcher: every request family answered, the seeded day on the
// lists. The console is logged in the way its login leaves it (reference
// data, site preferences and drivers loaded) with both list channels feeding
// its job and driver caches. Reading a job back the ways a despatcher sees
// it: the pushed list job the grids show, the job details' STATUS load and
// its page, and the job search's row.
//
// A suite that links the job details and the board (timeprice and later)
// derives a fixture from it beside its gtest base and calls startSite()
// from SetUp under ASSERT_TRUE and stopSite() from TearDown.

#include "support/TestMain.h"

#include "board/BoardInstall.h"
#include "board/Frames/JobSearchRules.h"
#include "devserver/DevSite.h"
#include "devserver/ListServer.h"
#include "jobactions/JobActionsInstall.h"
#include "jobactions/JobDetailsOptions.h"
#include "jobactions/JobDetailsPage.h"
#include "jobactions/JobDetailsRequests.h"
#include "jobedit/JobEditInstall.h"
#include "jobs/JobsInstall.h"
#include "jobs/ListCacheChannels.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "link/DespatchCommand.h"
#include "link/Globals.h"
#include "link/JobDay.h"
#include "link/LinkInstall.h"
#include "link/LoginGlobals.h"
#include "link/LoginLoad.h"
#include "link/TDListComms.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "timeprice/TimePriceInstall.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class DevSiteFixture {
protected:
    // A day smaller than scripts/run's, with jobs in every state.
    static devserver::DayPlan smallDay()
    {
        devserver::DayPlan plan;
        plan.jobs = 120;
        plan.drivers = 16;
        return plan;
    }

    virtual ~DevSiteFixture() = default;

    // The libraries the suite links, installed in build order as main()
    // installs them; a suite of a later library installs its own too.
    virtual void installLibraries()
    {
        InstallLink();
        InstallJobs();
        InstallBoard();
        InstallJobEdit();
        InstallJobActions();
        InstallTimePrice();
    }
    // What the despatcher's machine holds before the login's load.
    virtual void beforeLoad() {}

    // The site started and the console logged in to it, without list
    // channels; false (with the reason in siteError) when either failed.
    bool logIn(const devserver::DayPlan &plan)
    {
        installLibraries();
        devserver::DevSiteOptions options;
        options.plan = plan;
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

    // False (with the reason in siteError) when the site or the login failed.
    bool startSite(const devserver::DayPlan &plan = smallDay())
    {
        if (!logIn(plan))
            return false;
        first = std::make_unique<TDListComms>();
        second = std::make_unique<TDListComms>();
        channels = std::make_unique<ListCacheChannels>();
        channels->RegisterLists(*first, *second);
        first->StartComms();
        second->StartComms();
        if (!corvane::test::waitFor([&] { return jlHandler->ActiveCount() > 0 && jlHandler->CompletedCount() > 0; })
            || !settled()) {
            siteError = QStringLiteral("the job lists did not arrive");
            return false;
        }
        return true;
    }
    void stopSite()
    {
        if (channels && first && second)
            channels->UnregisterLists(*first, *second);
        channels.reset();
        first.reset();
        second.reset();
        FZELP = nullptr;
        FDD2ZELP = nullptr;
        zelp.reset();
        dd2.reset();
        details.reset();
        __global_server_address.clear();
        __global_kavr_port.clear();
    }

    // Every list message the site pushed has been taken and acknowledged.
    bool settled()
    {
        devserver::ListServer &lists = site.lists();
        return corvane::test::waitFor([&] { return lists.acknowledgements() == lists.messagesSent(); });
    }

    static int jobDay(const QDate &day) { return JobDayFromDate(day); }

    // The job as the list pushed it (the active list, else the completed one).
    static std::optional<TListJob> listJob(int book, const QDate &day)
    {
        return jlHandler->CopyJob(book, jobDay(day));
    }
    // Waits until the cached job (or its absence, for a null test) meets test.
    static bool waitForListJob(int book, const QDate &day, const std::function<bool(const std::optional<TListJob> &)> &test)
    {
        return corvane::test::waitFor([&] { return test(listJob(book, day)); });
    }

    // The job details' STATUS load on their own connection, the full job
    // made from it and the page built from it with every option on.
    struct Loaded {
        bool ok = false;
        TZELJob job;
        QString page;
    };
    Loaded statusLoad(int book, const QDate &day)
    {
        Loaded out;
        bool done = false;
        auto holder = std::make_shared<pugi::xml_document>();
        QString failed;
        const bool posted = PostJobDetailsLoad(details.get(), book, day, false, 10, [&, holder](const DespatchReply &reply) {
            done = true;
            if (const pugi::xml_node b = XMLFindChild(reply.replyRoot(), "booking"))
                holder->append_copy(b);
        }, &failed);
        if (!posted || !corvane::test::waitFor([&] { return done; }))
            return out;
        const pugi::xml_node booking = holder->document_element();
        if (!booking || XMLGetNodeString(booking, "command").compare(u"ERROR", Qt::CaseInsensitive) == 0)
            return out;
        out.ok = true;
        out.job = TZELJob::fromXML(booking, false);
        JobDetailsOptions all;
        all.notes = true;
        all.allocDetails = true;
        all.showQty = true;
        out.page = JobDetailsPage::Build(booking, out.job, all).html();
        return out;
    }

    // The job search's row of the cached job, one text per column.
    static QStringList searchRow(const TListJob &job)
    {
        QStringList cells;
        for (int c = 0; c < jsColumnCount; ++c)
            cells << JobSearchCell(job, c, false);
        return cells;
    }

    devserver::DevSite site;
    QString siteError;
    std::unique_ptr<TFZELP> zelp, dd2, details;
    std::unique_ptr<TDListComms> first, second;
    std::unique_ptr<ListCacheChannels> channels;
};
