// The job details panel against the development site while the job it shows
// changes elsewhere (at this console, or on the site as another console or a
// driver's mobile changes it): the page, and the forms its buttons open, are
// those of the job as it now is.

#include "support/DevSiteFixture.h"
#include "support/ModalWatch.h"
#include "support/TestMain.h"

#include "devserver/DespatchCommandServer.h"
#include "jobactions/Frames/TframeJobDetails.h"
#include "jobedit/Screens/TFJobMod.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/ZELTools.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;

class JobDetailsFollowsTheJobTest : public ::testing::Test, protected DevSiteFixtureUpTo<HookFiller::JobActions> {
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

    // The panel looks at the lists' changes once the turn's are all in, on
    // a timer started as the change came: one started after it runs after it.
    static void afterPanelsLook()
    {
        bool looked = false;
        QTimer probe;
        probe.setSingleShot(true);
        QObject::connect(&probe, &QTimer::timeout, [&] { looked = true; });
        probe.start(0);
        ASSERT_TRUE(waitFor([&] { return looked; }));
    }

    // The STATUS loads of the job the site was asked for since it last forgot.
    int statusLoads(int book)
    {
        int n = 0;
        for (const devserver::Received &r : site.server().received())
            if (r.module == QLatin1String("booking") && r.xmlText.contains(QLatin1String("command=\"STATUS\""))
                && r.xmlText.contains(QStringLiteral("book=\"%1\"").arg(book)))
                ++n;
        return n;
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

// A push of the job shown, as another console's or a driver's change
// arrives: the page is read again when the push changes anything the page
// shows of it (the basic page's fields and those only the full page shows),
// and not for a push that changes nothing it shows.
TEST_F(JobDetailsFollowsTheJobTest, APushReadsThePageAgainWhenItChangesWhatThePageShows)
{
    const std::optional<TListJob> job = showAllocatedJob();
    ASSERT_TRUE(job);
    const int book = job->book;
    const auto set = [](const char *name, const char *value) {
        return [=](pugi::xml_node j) { XMLSetAttribute(j, name, QString::fromLatin1(value)); };
    };
    const struct {
        const char *what;
        std::function<void(pugi::xml_node)> change;
        bool readAgain;
    } cases[] = {
        {"a reference", set("cref1", "PO-4711"), true},
        {"the pieces", set("pcs", "7"), true},
        {"the delivery address", set("taddr", "4 Rail Pde"), true},
        {"the despatch note", set("despnote", "Ring first"), true},
        {"the driver's pay", set("pay", "123.45"), true},
        {"the second driver", set("driver2", "3"), true},
        {"the hub's box number", set("boxno", "4"), true},
        {"nothing", [](pugi::xml_node) {}, false},
        {"the row's colour", set("colour", "R"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(waitFor([&] { return !panel->zelpbusy; }));
        site.server().clearReceived();
        ASSERT_TRUE(site.despatch().changeJob(book, jobDay(today()), c.change));
        ASSERT_TRUE(settled());
        afterPanelsLook();
        if (c.readAgain) {
            EXPECT_TRUE(waitFor([&] { return statusLoads(book) > 0; }));
        } else {
            EXPECT_FALSE(panel->zelpbusy);
            EXPECT_EQ(statusLoads(book), 0);
        }
        EXPECT_EQ(panel->currentBook, book);
    }
}

}
