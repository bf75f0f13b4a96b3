// The development site tells the console one story of the day: what a
// driver earns today is part of what he earns this week however his work is
// completed (at midday, and just after midnight, when the work on the road
// was booked the day before), a job booked at the console runs against its
// service's time like a seeded one, and the job form names who allocated a job.
#include "support/DevSiteFixture.h"
#include "support/QtPrinters.h"

#include "board/Frames/TframeDriverEarnings.h"
#include "devserver/DaySeeder.h"
#include "devserver/LiveDay.h"
#include "jobedit/JobFormRequests.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"

#include <gtest/gtest.h>

namespace {

using corvane::test::waitFor;

class DevelopmentDay : protected DevSiteFixture {
protected:
    // The site's day at that time of today, the clock there.
    void startAt(const QTime &time)
    {
        devserver::DayPlan plan = smallDay();
        plan.now = QDateTime(LocalToday(), time);
        ASSERT_TRUE(startSite(plan)) << siteError.toStdString();
    }

    static QDate today() { return LocalToday(); }

    // Every driver's "This Week" is at least his "Today", as the earnings
    // panel sums them from the lists when its timer ticks.
    void expectWeekHoldsToday(const char *when)
    {
        earnings.Timer1Timer();
        for (const std::unique_ptr<TdriverDetails> &d : dlHandler->driverList())
            EXPECT_GE(d->drAEarn + d->drPay, d->drEarn + d->drAEarn)
                << when << ": driver " << d->drNumber << " today " << earnings.text(*d, 1).toStdString()
                << ", this week " << earnings.text(*d, 2).toStdString();
    }

    // An active job of the day that has been picked up, as the cache holds it.
    static std::optional<TListJob> pickedUpJob()
    {
        std::optional<TListJob> found;
        std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
            if (!found && j.drno > 0 && j.time_a.isValid() && j.time_p.isValid() && j.pay > Currency())
                found = j;
        });
        return found;
    }

    static Currency payCounter(int drno)
    {
        const TdriverDetails *d = GetDriverDetails(drno);
        return d ? d->drPay : Currency();
    }

    TframeDriverEarnings earnings;
};

class DevelopmentDayTest : public ::testing::Test, protected DevelopmentDay {
protected:
    void SetUp() override { startAt(corvane::test::WorkingHour()); }
    void TearDown() override { stopSite(); }
};

// The site's day at the time of day the parameter names ("hh:mm").
class DevelopmentDayAtTest : public ::testing::TestWithParam<const char *>, protected DevelopmentDay {
protected:
    void SetUp() override { startAt(QTime::fromString(QLatin1String(GetParam()), QStringLiteral("hh:mm"))); }
    void TearDown() override { stopSite(); }
};

INSTANTIATE_TEST_SUITE_P(Clock, DevelopmentDayAtTest, ::testing::Values("12:00", "00:10"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return "At" + QString::fromLatin1(info.param).remove(u':').toStdString();
                         });

TEST_P(DevelopmentDayAtTest, ThisWeekKeepsTodaysPayAsWorkIsCompletedAndUncompleted)
{
    expectWeekHoldsToday("as seeded");

    // At the console.
    const std::optional<TListJob> job = pickedUpJob();
    ASSERT_TRUE(job);
    if (QLatin1String(GetParam()) == QLatin1String("00:10")) {
        ASSERT_LT(job->time_b.date(), today()) << "just after midnight the work on the road was booked yesterday";
    }
    const Currency counted = payCounter(job->drno);
    ASSERT_TRUE(DCComplete(*job, QDateTime(), QDateTime()));
    ASSERT_TRUE(waitFor([&] { return payCounter(job->drno) == counted + job->pay; }))
        << "the counter went from " << counted.toString().toStdString() << " to "
        << payCounter(job->drno).toString().toStdString() << " for a job paying " << job->pay.toString().toStdString();
    ASSERT_TRUE(waitForListJob(job->book, today(), [](const std::optional<TListJob> &j) { return j && j->time_c.isValid(); }));
    ASSERT_TRUE(settled());
    expectWeekHoldsToday("after a completion at the console");

    // Taken back, the job's pay leaves the week with it.
    const std::optional<TListJob> done = listJob(job->book, today());
    ASSERT_TRUE(done);
    ASSERT_TRUE(DCUncompleteJob(*done));
    ASSERT_TRUE(waitFor([&] { return payCounter(job->drno) == counted; }));
    ASSERT_TRUE(settled());
    expectWeekHoldsToday("after the completion was taken back");

    // By the drivers, as the live day moves.
    int completions = 0;
    for (int step = 0; step < 2000 && completions < 8; ++step)
        completions += site.liveDay().step().contains(QLatin1String("completed by"));
    ASSERT_EQ(completions, 8);
    ASSERT_TRUE(settled());
    expectWeekHoldsToday("after the drivers completed their work");
}

TEST_F(DevelopmentDayTest, AJobBookedAtTheConsoleRunsAgainstItsServicesTimeAndNamesWhoAllocatedIt)
{
    // A copy of a seeded job, booked as the job form books one.
    const std::optional<TListJob> seeded = pickedUpJob();
    ASSERT_TRUE(seeded);
    std::optional<TZELJob> copy = LoadJobByJobNo(seeded->book, seeded->bday);
    ASSERT_TRUE(copy);
    copy->book = 0;
    copy->driver = 0;
    const CommandAnswerWith<int> booked = SendBooking(*copy, false);
    ASSERT_TRUE(booked.accepted) << booked.reason.toStdString();
    ASSERT_TRUE(waitForListJob(booked.value, today(), [](const std::optional<TListJob> &j) { return j.has_value(); }));
    const int allowance = devserver::DaySeeder::TimesUp(listJob(booked.value, today())->rate);
    EXPECT_GT(allowance, 0);
    EXPECT_EQ(listJob(booked.value, today())->timesup, allowance);

    // Allocated at the console: the time allowed stays, and the job form
    // says who allocated it.
    const int drno = seeded->drno;
    ASSERT_TRUE(DCPreallocate(drno, *listJob(booked.value, today())));
    ASSERT_TRUE(waitForListJob(booked.value, today(), [&](const std::optional<TListJob> &j) { return j && j->drno == drno; }));
    ASSERT_TRUE(DCConfirm(*listJob(booked.value, today()), false));
    ASSERT_TRUE(waitForListJob(booked.value, today(), [](const std::optional<TListJob> &j) { return j && j->time_a.isValid(); }));
    EXPECT_EQ(listJob(booked.value, today())->timesup, allowance);

    const std::optional<TZELJob> loaded = LoadJobByJobNo(booked.value, jobDay(today()));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->timeA.isValid());
    EXPECT_EQ(loaded->optrA, QStringLiteral("despatch"));

    // Taken off the driver, the job no longer names anyone.
    ASSERT_TRUE(DCDeallocate(*listJob(booked.value, today())));
    ASSERT_TRUE(waitForListJob(booked.value, today(), [](const std::optional<TListJob> &j) { return j && !j->time_a.isValid(); }));
    EXPECT_EQ(LoadJobByJobNo(booked.value, jobDay(today()))->optrA, QString());
}

TEST_F(DevelopmentDayTest, TheDaysAllocationsNameTheDespatcherWhoMadeThem)
{
    const std::optional<TListJob> seeded = pickedUpJob();
    ASSERT_TRUE(seeded);
    const std::optional<TZELJob> job = LoadJobByJobNo(seeded->book, seeded->bday);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->optrA, devserver::DaySeeder::AllocatingDespatcher(seeded->book));
    EXPECT_FALSE(job->optrA.isEmpty());
}

}
