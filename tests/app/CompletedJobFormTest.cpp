// The job form opened on a completed job of the development day shows what
// the job details show of it: its references, its pickup time and its price.
#include "support/DevSiteFixture.h"

#include "jobedit/JobFormRequests.h"
#include "jobedit/Screens/TFJobMod.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TJobListHandler.h"
#include "link/LoginGlobals.h"
#include "link/ZELTools.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class CompletedJobFormTest : public ::testing::Test, protected DevSiteFixture {
protected:
    void SetUp() override
    {
        // At noon (the login's own choice) the day has completed work
        // whatever the machine's hour.
        ASSERT_TRUE(startSite()) << siteError.toStdString();
    }
    void TearDown() override
    {
        __global_includefuellevy = false;
        stopSite();
    }

    // A completed job with references, picked up, and with more than one drop
    // when the day has one, so that its later legs are seen too.
    static std::optional<TListJob> completedJob()
    {
        std::optional<TListJob> found;
        std::as_const(*jlHandler).ForEachCompletedJob([&](const TListJob &j) {
            if (!j.time_p.isValid() || j.cref1.str().isEmpty() || j.userno.str().isEmpty())
                return;
            if (!found || (found->stops.size() < 3 && j.stops.size() > found->stops.size()))
                found = j;
        });
        return found;
    }
};

TEST_F(CompletedJobFormTest, ModifyJobShowsTheReferencesPickupAndPriceOfJobDetails)
{
    const std::optional<TListJob> job = completedJob();
    ASSERT_TRUE(job);
    const QDate day = DateFromJobDay(job->bday);
    const Loaded details = statusLoad(job->book, day);
    ASSERT_TRUE(details.ok);
    const std::optional<TZELJob> loaded = LoadJobByJobNo(job->book, job->bday);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->timeC.isValid());

    // The job details' price: the lines' charges and GST with the levy.
    Currency ex, gst;
    for (const TStop &stop : loaded->Stops)
        for (const TService &line : stop.SServices) {
            ex = ex + line.charge;
            gst = gst + line.gst;
        }
    const Currency detailsEx = ex + details.job.levy, detailsInc = ex + gst + details.job.levy + details.job.levygst;
    ASSERT_GT(details.job.levy, Currency());
    EXPECT_TRUE(details.page.contains(job->cref1.str()));
    EXPECT_TRUE(details.page.contains(job->userno.str()));
    EXPECT_TRUE(details.page.contains(PrintDollar(detailsEx))) << PrintDollar(detailsEx).toStdString();
    EXPECT_TRUE(details.page.contains(PrintDollar(detailsInc))) << PrintDollar(detailsInc).toStdString();

    // The form counts the levy in its totals only where the site shows the
    // fuel levy beside them.
    for (const bool withLevy : {true, false}) {
        SCOPED_TRACE(withLevy ? "levy shown" : "levy not shown");
        __global_includefuellevy = withLevy;
        TFJobMod form;
        form.SetupModify(*loaded);
        form.show();
        QCoreApplication::processEvents();

        const struct {
            const char *field;
            QString shown, expected;
        } cases[] = {
            {"Reference 1", form.Ref1->text(), job->cref1.str()},
            {"Own Number", form.Ownno->text(), job->userno.str()},
            {"Picked Up", form.PickupTime->text(), ZELPrintDateTime(job->time_p)},
            {"Total Ex", form.TotalEx->text(), PrintDollar(withLevy ? detailsEx : ex)},
            {"Total Inc", form.TotalInc->text(), PrintDollar(withLevy ? detailsInc : ex + gst)},
        };
        for (const auto &c : cases) {
            EXPECT_FALSE(c.expected.isEmpty()) << c.field;
            EXPECT_EQ(c.shown, c.expected) << c.field;
        }

        // A later leg starts where the drop before it was done.
        for (int leg = 1; leg + 1 < int(loaded->Stops.size()); ++leg) {
            form.ShowLeg(leg);
            EXPECT_FALSE(form.PickupTime->text().isEmpty()) << "leg " << leg;
            EXPECT_TRUE(form.Ref1->text().isEmpty()) << "leg " << leg;
        }
        form.close();
    }
}

TEST_F(CompletedJobFormTest, APickupAtTheConsoleShowsOnTheFormAsOnJobDetails)
{
    std::optional<TListJob> job;
    std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
        if (!job && j.drno > 0 && j.time_a.isValid() && !j.time_p.isValid())
            job = j;
    });
    ASSERT_TRUE(job);
    const QDate day = DateFromJobDay(job->bday);
    const auto pickedUpOnForm = [&] {
        const std::optional<TZELJob> loaded = LoadJobByJobNo(job->book, job->bday);
        if (!loaded)
            return QStringLiteral("(not loaded)");
        TFJobMod form;
        form.SetupModify(*loaded);
        form.show();
        QCoreApplication::processEvents();
        return form.PickupTime->text();
    };

    ASSERT_TRUE(DCPickup(*job, 0));
    ASSERT_TRUE(waitForListJob(job->book, day, [](const std::optional<TListJob> &j) { return j && j->time_p.isValid(); }));
    const QString pickedUp = ZELPrintDateTime(listJob(job->book, day)->time_p);
    EXPECT_EQ(pickedUpOnForm(), pickedUp);
    EXPECT_EQ(statusLoad(job->book, day).job.timeP, listJob(job->book, day)->time_p);

    ASSERT_TRUE(DCUnPickup(*listJob(job->book, day), 0));
    ASSERT_TRUE(waitForListJob(job->book, day, [](const std::optional<TListJob> &j) { return j && !j->time_p.isValid(); }));
    EXPECT_EQ(pickedUpOnForm(), QString());
}

}
