#pragma once

// The development site with the console logged in (DevSiteLogin), every
// library up to the suite's own installed, and reading a job back the ways a
// despatcher sees it: the pushed list job the grids show, the job details'
// STATUS load and its page, and the job search's row.
//
// A suite that links the job details (jobactions and later) derives a
// fixture from DevSiteFixtureUpTo<its library>, or from DevSiteFixture (up
// to the time forms), beside its gtest base and calls startSite() from
// SetUp under ASSERT_TRUE and stopSite() from TearDown.

#include "support/DevSiteLogin.h"

#include "board/Frames/JobSearchRules.h"
#include "jobactions/JobDetailsOptions.h"
#include "jobactions/JobDetailsPage.h"
#include "jobactions/JobDetailsRequests.h"
#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "link/DespatchCommand.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

#include <QStringList>

#include <functional>
#include <map>
#include <optional>

template <HookFiller last> class DevSiteFixtureUpTo : public DevSiteLogin {
    static_assert(last >= HookFiller::JobActions, "the job details are read back");

protected:
    void installLibraries() override { InstallUpTo<last>(); }

    static int jobDay(const QDate &day) { return JobDayFromDate(day); }

    // How many jobs of each driver, of the active or the completed list, pass the test.
    static std::map<int, int> jobsByDriver(bool completed, const std::function<bool(const TListJob &)> &test)
    {
        std::map<int, int> count;
        const auto each = [&](const TListJob &j) {
            if (j.drno > 0 && test(j))
                ++count[j.drno];
        };
        if (completed)
            jlHandler->ForEachCompletedJob(each);
        else
            jlHandler->ForEachActiveJob(each);
        return count;
    }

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
};

using DevSiteFixture = DevSiteFixtureUpTo<HookFiller::TimePrice>;
