// A booking whose form is open over midnight, against the whole development
// site: what goes on the wire, and whether the boards and Job Search find it.
#include "board/Frames/TFJobSearch.h"
#include "devserver/DevServer.h"
#include "jobedit/BookingDayRules.h"
#include "jobedit/Frames/TStopAddress.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/JobFormRequests.h"
#include "jobedit/Screens/TFJobMod.h"
#include "jobs/TListJob.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "support/DevSiteLogin.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using corvane::test::dialogs;

class BookingDayTest : public ::testing::Test, protected DevSiteLogin {
protected:
    void SetUp() override
    {
        devserver::DayPlan plan = smallDay();
        plan.now = QDateTime(day, QTime(23, 59, 30));
        ASSERT_TRUE(startSite(plan)) << siteError.toStdString();
        jobEditPickers().ZELCustomerSearch = [](QWidget *, QString &code, QString &name, int) {
            code = QStringLiteral("ACME");
            name = QStringLiteral("Acme Pty Ltd");
            return true;
        };
        jobEditPickers().JobModModifySuburb = [](TZELJob &, TStop &stop, int, int) {
            stop.SSuburb = QStringLiteral("MARLFORD");
            stop.SCode = 2;
            return true;
        };
    }
    void TearDown() override
    {
        form.reset();
        delete FJobSearch.data();
        stopSite();
        ResetJobEditPickers();
    }

    // Book Job as the heading bar opens it, the customer chosen and the job
    // typed in, at the clock's time.
    void openBookJob(const QTime &at)
    {
        SetLocalClockForTest(QDateTime(day, at));
        form = std::make_unique<TFJobMod>();
        form->SetupBook(std::nullopt, false);
        form->show();
        ASSERT_TRUE(corvane::test::waitFor([this] { return !form->CustomerCode->text().isEmpty(); }));
        TStopAddress *pickup = form->visibleStops[0], *drop = form->visibleStops[1];
        pickup->edit[0]->setText(QStringLiteral("Acme Warehouse"));
        pickup->edit[1]->setText(QStringLiteral("10 Pitt St"));
        drop->edit[0]->setText(QStringLiteral("Beta House"));
        drop->edit[1]->setText(QStringLiteral("3 Church St"));
        emit drop->suburbClicked(drop);
        form->Ref1->setText(reference);
        form->StopFieldExit(form->Ref1);
        form->serviceFields[0].code->setText(QStringLiteral("STD"));
        form->CodeExit(0);
        priceNow();
    }
    // A copy of one of the site's jobs ("Create Job"), at the clock's time.
    void openCopy(const QTime &at)
    {
        SetLocalClockForTest(QDateTime(day, at));
        std::optional<TZELJob> job = LoadJobByJobNo(1001, JobDayFromDate(day));
        ASSERT_TRUE(job);
        job->ref1 = reference;
        form = std::make_unique<TFJobMod>();
        form->SetupBook(job, true);
        form->show();
        QCoreApplication::processEvents();
        priceNow();
    }
    void priceNow()
    {
        form->RepriceTimer->stop();
        form->RepriceTimerTimer();
    }
    void pressBookJob() { QTest::mouseClick(form->Button3, Qt::LeftButton); }

    int bookingsSent()
    {
        int n = 0;
        for (const devserver::Received &r : site.server().received())
            n += r.command.compare(QLatin1String("ADD"), Qt::CaseInsensitive) == 0;
        return n;
    }
    // The booking element of the last booking sent.
    pugi::xml_node lastBooking()
    {
        for (qsizetype i = site.server().received().size() - 1; i >= 0; --i) {
            const devserver::Received &r = site.server().received()[i];
            if (r.command.compare(QLatin1String("ADD"), Qt::CaseInsensitive) != 0)
                continue;
            sent.load_string(r.xmlText.toUtf8().constData());
            return sent.document_element().child("booking");
        }
        return {};
    }

    // Job Search, as the despatcher fills it in, by number or by reference.
    QList<int> searchFor(int book, const QString &ref)
    {
        RunJobSearch();
        TFJobSearch &w = *FJobSearch;
        w.JobNo->setText(book > 0 ? QString::number(book) : QString());
        w.Reference->setText(ref);
        QTest::mouseClick(w.SearchButton, Qt::LeftButton);
        QList<int> found;
        for (const TListJob *j : w.results())
            if (j)
                found << j->book;
        return found;
    }

    static QString stamp(const QDateTime &t) { return ConvertDateTimeToYYYYMMDDHHMMSS(t); }

    const QDate day = LocalToday();
    const QDate nextDay = day.addDays(1);
    const QString reference = QStringLiteral("MIDNIGHT-1");
    std::unique_ptr<TFJobMod> form;
    pugi::xml_document sent;
};

// Book Job, or a copy of a job, opened a moment before midnight and saved
// after it: the despatcher is asked; No sends nothing and keeps the form;
// Yes books it on the new day, ready and booked now, where the boards and
// Job Search find it.
TEST_F(BookingDayTest, SavedAfterMidnightIsBookedForTodayWhenTheDespatcherSaysSo)
{
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "Create Job" : "Book Job");
        if (copy)
            openCopy(QTime(23, 59, 30));
        else
            openBookJob(QTime(23, 59, 30));
        ASSERT_TRUE(form && form->isVisible());
        ASSERT_EQ(form->JobDate->text(), ZELDisplayDate(day));
        const int before = bookingsSent();
        const QDateTime saved(nextDay, QTime(0, 0, 17));
        SetLocalClockForTest(saved);
        const QString question = BookForTodayQuestion(day, nextDay);

        dialogs().clear();
        dialogs().queueAnswer(platform::DialogAnswer::No);
        pressBookJob();
        EXPECT_EQ(dialogs().shownTexts(), QStringList{question});
        EXPECT_EQ(dialogs().shown().front().parent, form.get()) << "over the form";
        EXPECT_EQ(bookingsSent(), before) << "nothing is sent";
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->JobDate->text(), ZELDisplayDate(day));

        dialogs().clear();
        dialogs().queueAnswer(platform::DialogAnswer::Yes);
        pressBookJob();
        ASSERT_EQ(bookingsSent(), before + 1);
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(dialogs().shownTexts(),
                  (QStringList{question, QStringLiteral("Job Booked Job number %1").arg(form->myJob.book)}));
        const pugi::xml_node booking = lastBooking();
        EXPECT_EQ(XMLGetNodeString(booking, "bday"), XMLGetStringZELDateDDMMYYYY(nextDay));
        const QDateTime ready = XMLGetZELNodeDateTime(booking, "reqtime");
        EXPECT_TRUE(ready >= saved && ready <= LocalNow()) << "ready now, not " << ready.toString().toStdString();
        EXPECT_EQ(XMLGetNodeString(booking, "btime").left(8), stamp(saved).left(8)) << "booked today";
        EXPECT_EQ(form->JobDate->text(), ZELDisplayDate(nextDay));

        const int book = form->myJob.book;
        ASSERT_TRUE(corvane::test::waitFor([&] { return jlHandler->CopyJob(book, JobDayFromDate(nextDay)).has_value(); }))
            << "on the new day's list";
        EXPECT_EQ(searchFor(book, QString()), QList<int>{book});
        EXPECT_EQ(searchFor(0, reference).count(book), 1);
        form.reset();
    }
}

// An advanced booking made at 23:58 for tomorrow morning keeps today's job
// day and its ready time without a question; one left open over midnight
// is asked about and keeps the ready time the despatcher chose.
TEST_F(BookingDayTest, AnAdvancedBookingKeepsItsReadyTime)
{
    const QDateTime readyAt(nextDay, QTime(9, 0));
    for (const bool overMidnight : {false, true}) {
        SCOPED_TRACE(overMidnight ? "saved after midnight" : "saved before midnight");
        openBookJob(QTime(23, 58));
        QTest::mouseClick(form->advancedBooking, Qt::LeftButton);
        form->newReadyDate->setDate(readyAt.date());
        form->ReadyDateExit();
        form->newReadyTime->setText(QStringLiteral("09:00"));
        form->ReadyTimeExit();
        ASSERT_EQ(form->myJob.timeR, readyAt);
        SetLocalClockForTest(overMidnight ? QDateTime(nextDay, QTime(0, 1)) : QDateTime(day, QTime(23, 58, 30)));

        dialogs().clear();
        dialogs().queueAnswer(platform::DialogAnswer::Yes);
        pressBookJob();
        ASSERT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(dialogs().wasShown(BookForTodayQuestion(day, nextDay)), overMidnight);
        const pugi::xml_node booking = lastBooking();
        const QDate bookedOn = overMidnight ? nextDay : day;
        EXPECT_EQ(XMLGetNodeString(booking, "bday"), XMLGetStringZELDateDDMMYYYY(bookedOn));
        EXPECT_EQ(XMLGetNodeString(booking, "reqtime"), stamp(readyAt));
        const int book = form->myJob.book;
        EXPECT_TRUE(corvane::test::waitFor([&] { return jlHandler->CopyJob(book, JobDayFromDate(bookedOn)).has_value(); }))
            << "on its day's list";
        form.reset();
    }
}

// A booking made on a day that is over (as a form left open over midnight
// made one) is listed as old work: it reaches the lists, Job Search finds it
// by number and by reference, and so does a console started afresh.
TEST_F(BookingDayTest, ABookingOnYesterdaysDayIsListed)
{
    SetLocalClockForTest(QDateTime(nextDay, QTime(0, 0, 17)));
    TZELJob job;
    job.clno = QStringLiteral("ACME");
    job.bday = day;
    job.ref1 = reference;
    job.timeB = job.timeR = QDateTime(day, QTime(23, 59, 30));
    job.Stops.resize(2);
    job.Stops[0].SSuburb = QStringLiteral("KENFORD");
    job.Stops[0].SCode = 1;
    job.Stops[1].SSuburb = QStringLiteral("MARLFORD");
    job.Stops[1].SCode = 2;
    job.Stops[1].SServices.resize(1);
    job.Stops[1].SServices[0].Code = QStringLiteral("STD");
    const CommandAnswerWith<int> booked = SendBooking(job, false);
    ASSERT_TRUE(booked.accepted);
    const int book = booked.value, bday = JobDayFromDate(day);
    ASSERT_TRUE(corvane::test::waitFor([&] { return jlHandler->CopyJob(book, bday).has_value(); }));
    EXPECT_EQ(searchFor(book, QString()), QList<int>{book});
    EXPECT_EQ(searchFor(0, reference), QList<int>{book});
    delete FJobSearch.data();

    // A console started afresh: its caches are filled from the lists alone.
    channels->UnregisterLists(*first, *second);
    closeChannels();
    InitJobListHandler();
    startChannels();
    ASSERT_TRUE(corvane::test::waitFor([&] { return jlHandler->CopyJob(book, bday).has_value(); }));
    EXPECT_EQ(searchFor(book, QString()), QList<int>{book});
    EXPECT_EQ(searchFor(0, reference), QList<int>{book});
}

}
