// The job details panel against the development site while the job it shows
// changes elsewhere (at this console, or on the site as another console or a
// driver's mobile changes it): the page, and the forms its buttons open, are
// those of the job as it now is.

#include "support/DevSiteFixture.h"
#include "support/ModalWatch.h"
#include "support/TestMain.h"

#include "devserver/DespatchCommandServer.h"
#include "devserver/JobStore.h"
#include "jobactions/Frames/TframeJobDetails.h"
#include "jobedit/Screens/TFJobMod.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/ZELTools.h"
#include "timeprice/Screens/TFSetTime.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;

class JobDetailsFollowsTheJobTest : public ::testing::Test, protected DevSiteFixture {
protected:
    void SetUp() override
    {
        TframeJobDetails::useBrowser = false;
        ASSERT_TRUE(startSite()) << siteError.toStdString();
        panel = std::make_unique<TframeJobDetails>();
        panel->frmJobDetailsCreate(nullptr);
    }
    void TearDown() override
    {
        panel.reset();
        stopSite();
    }

    static QDate today() { return LocalToday(); }

    // An allocated job of today's, as a click on its row shows it.
    std::optional<TListJob> showAllocatedJob()
    {
        std::optional<TListJob> job;
        std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
            if (!job && j.drno > 0 && j.time_a.isValid() && j.bday == jobDay(today()))
                job = j;
        });
        if (!job)
            return job;
        panel->frmJobDetailsShowJob(&*job, false, false);
        EXPECT_TRUE(waitFor([&] { return !panel->zelpbusy && panel->myJob && panel->myJob->book == job->book; }));
        return job;
    }

    // What "$" (Change Job Fee's) opens for the job shown: whether the form
    // offers the ready time's change and the stop buttons.
    struct FeesForm {
        bool opened = false, readyTimeOffered = false, stopsOffered = false;
    };
    FeesForm openFeesForm()
    {
        FeesForm seen;
        ModalWatch<TFJobMod> watch([&](TFJobMod &f) {
            seen.opened = true;
            seen.readyTimeOffered = f.Button10 && !f.Button10->isHidden();
            seen.stopsOffered = !f.Button7->isHidden() || !f.Button8->isHidden();
            f.reject();
        });
        panel->LMDSpeedButton4Click();
        return seen;
    }

    // A `job` command applied on the site, as another console's or the server's own.
    bool onSite(const QString &command, int book, const QString &more = QString())
    {
        QString why;
        const bool done = site.despatch().applyCommand(
            QStringLiteral("<job command=\"%1\" book=\"%2\" bday=\"%3\" optr=\"elsewhere\" %4/>")
                .arg(command)
                .arg(book)
                .arg(jobDay(today()))
                .arg(more),
            &why);
        EXPECT_TRUE(done) << command.toStdString() << ": " << why.toStdString();
        return done;
    }

    std::unique_ptr<TframeJobDetails> panel;
};

// Each change in turn on one job; after each the page shows it and "$"
// opens the form a job in that state gets: no ready time change and no
// stop buttons for a completed job.
TEST_F(JobDetailsFollowsTheJobTest, ThePageAndItsFeesFormFollowTheJobShown)
{
    const std::optional<TListJob> job = showAllocatedJob();
    ASSERT_TRUE(job);
    const int book = job->book, first = job->drno;
    int other = 0;
    for (const std::unique_ptr<TdriverDetails> &d : dlHandler->driverList())
        if (!other && d->drNumber > 0 && d->drNumber != first)
            other = d->drNumber;
    ASSERT_GT(other, 0);
    const auto current = [&] { return listJob(book, today()); };

    struct Step {
        const char *name;
        std::function<bool()> change;
        bool completed;
        int driver;
    };
    const Step steps[] = {
        {"completed at the console", [&] { return DCComplete(*current(), QDateTime(), QDateTime()); }, true, first},
        {"uncompleted at the console", [&] { return DCUncompleteJob(*current()); }, false, first},
        {"moved to another driver at the console", [&] { return DCMoveJob(other, *current()); }, false, other},
        {"completed on the site", [&] { return onSite(QStringLiteral("complete"), book); }, true, other},
        {"uncompleted on the site", [&] { return onSite(QStringLiteral("uncomplete"), book); }, false, other},
        {"deallocated on the site", [&] { return onSite(QStringLiteral("deallocate"), book); }, false, 0},
        {"allocated again on the site",
         [&] {
             return onSite(QStringLiteral("preallocate"), book, QStringLiteral("driver=\"%1\"").arg(first))
                 && onSite(QStringLiteral("confirm"), book, QStringLiteral("driver=\"%1\"").arg(first));
         },
         false, first},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        dialogs().clear();
        ASSERT_TRUE(s.change()) << dialogs().shownTexts().join(u'|').toStdString();
        ASSERT_TRUE(waitFor([&] {
            return !panel->zelpbusy && panel->myJob && panel->myJob->timeC.isValid() == s.completed
                && panel->myJob->driver == s.driver;
        })) << "the page still shows the job as it was";
        EXPECT_EQ(panel->currentBook, book);
        EXPECT_EQ(panel->currentFromDocket, s.completed);
        EXPECT_EQ(panel->pageText().contains(QLatin1String("Completed:")), s.completed);

        const FeesForm form = openFeesForm();
        ASSERT_TRUE(form.opened);
        EXPECT_EQ(form.readyTimeOffered, !s.completed);
        EXPECT_EQ(form.stopsOffered, !s.completed);

        // Chosen again in its list: the same job, nothing asked again.
        const int sent = int(site.server().received().size());
        const std::optional<TListJob> again = current();
        ASSERT_TRUE(again);
        panel->frmJobDetailsShowJob(&*again, false, s.completed);
        EXPECT_EQ(int(site.server().received().size()), sent);
        EXPECT_EQ(panel->myJob->timeC.isValid(), s.completed);
    }
}

// Set Time with a price typed by hand: the job details show the new price
// with the levy of the new price, not the old one's.
TEST_F(JobDetailsFollowsTheJobTest, ASetTimeThatChangesThePriceShowsTheNewTotals)
{
    const std::optional<TListJob> job = showAllocatedJob();
    ASSERT_TRUE(job);
    const Loaded before = statusLoad(job->book, today());
    ASSERT_TRUE(before.ok);
    const TStop *drop = before.job.GetStopNo(1);
    ASSERT_TRUE(drop && !drop->SServices.empty());
    const Currency typed = drop->SServices[0].charge + *Currency::parse(u"55");

    ModalWatch<TFSetTime> times([&](TFSetTime &f) {
        f.manual(1)->setChecked(true);
        f.field(6, 1)->setText(PrintDollar(typed));
        emit f.field(6, 1)->editingFinished();
        f.Button1Click();
    });
    panel->LMDSpeedButton7Click();
    ASSERT_TRUE(waitForListJob(job->book, today(), [&](const std::optional<TListJob> &j) { return j && j->chg != job->chg; }))
        << dialogs().shownTexts().join(u'|').toStdString();

    const Loaded after = statusLoad(job->book, today());
    ASSERT_TRUE(after.ok);
    // A line priced anew takes the site's levy of its new price; the others keep theirs.
    Currency ex, gst, levy, levygst;
    ASSERT_EQ(after.job.Stops.size(), before.job.Stops.size());
    for (std::size_t s = 0; s < after.job.Stops.size(); ++s) {
        const std::vector<TService> &was = before.job.Stops[s].SServices;
        for (std::size_t k = 0; k < after.job.Stops[s].SServices.size(); ++k) {
            const TService &line = after.job.Stops[s].SServices[k];
            ex = ex + line.charge;
            gst = gst + line.gst;
            if (k < was.size() && was[k].charge == line.charge) {
                levy = levy + was[k].levy;
                levygst = levygst + was[k].levygst;
                continue;
            }
            const auto [cents, gstCents] = devserver::JobStore::levyOf(line.basis, line.charge.floorCents());
            levy = levy + Currency::fromCents(cents);
            levygst = levygst + Currency::fromCents(gstCents);
        }
    }
    ASSERT_EQ(PrintDollar(after.job.GetStopNo(1)->SServices[0].charge), PrintDollar(typed));
    EXPECT_EQ(PrintDollar(after.job.levy), PrintDollar(levy)) << "the levy of the new price";
    EXPECT_EQ(PrintDollar(after.job.levygst), PrintDollar(levygst));
    EXPECT_NE(PrintDollar(after.job.levy), PrintDollar(before.job.levy));
    const QString priceEx = PrintDollar(ex + levy), priceInc = PrintDollar(ex + gst + levy + levygst);
    // The panel reads the priced job again by itself.
    EXPECT_TRUE(waitFor([&] { return panel->pageText().contains(priceEx); })) << priceEx.toStdString();
    EXPECT_TRUE(panel->pageText().contains(priceInc)) << priceInc.toStdString();
    // The lists' price with the levy, as the pricing summary shows it.
    EXPECT_TRUE(waitForListJob(job->book, today(), [&](const std::optional<TListJob> &j) {
        return j && j->nettCharge == ex + levy;
    }));
}

}
