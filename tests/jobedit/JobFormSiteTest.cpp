// The job form against the whole development site, its job lists fed by the
// list channels as a console's are.
#include "devserver/JobStore.h"
#include "jobedit/Frames/TStopAddress.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/JobFormRequests.h"
#include "jobedit/JobFormRules.h"
#include "jobedit/Screens/TFJobMod.h"
#include "jobedit/UnansweredBooking.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TListJob.h"
#include "link/UnansweredJournal.h"
#include "link/Preferences.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/PrivateFolder.h"
#include "platform/QuitSignals.h"
#include "support/ChildConsole.h"
#include "support/DevSiteLogin.h"
#include "support/HeldAnswer.h"
#include "support/TimeOutWhenHeld.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using corvane::test::dialogs;

// Set in the console's process of the quit test: the place of its private folder.
constexpr char kQuitWhileBooking[] = "CORVANE_TEST_QUIT_WHILE_BOOKING";
// Set in the console's process of the kill test: the place of its private folder.
constexpr char kKilledWhileSaving[] = "CORVANE_TEST_KILLED_WHILE_SAVING";

class JobFormSiteTest : public ::testing::Test, protected DevSiteLogin {
protected:
    void SetUp() override { ASSERT_TRUE(startSite()) << siteError.toStdString(); }
    void TearDown() override
    {
        form.reset();
        stopSite();
        ResetJobEditPickers();
    }

    // A new booking for ACME from Kenford to Marlford, its first reference ref, priced.
    void openBooking(const QString &ref)
    {
        jobEditPickers().ZELCustomerSearch = [](QWidget *, QString &code, QString &name, int) {
            code = QStringLiteral("ACME");
            name = QStringLiteral("Acme Pty Ltd");
            return true;
        };
        form = std::make_unique<TFJobMod>();
        form->SetupBook(std::nullopt, false);
        form->show();
        ASSERT_TRUE(corvane::test::waitFor([this] { return !form->CustomerCode->text().isEmpty(); }));
        form->visibleStops[0]->edit[0]->setText(QStringLiteral("Acme Warehouse"));
        form->visibleStops[0]->edit[1]->setText(QStringLiteral("10 Pitt St"));
        form->visibleStops[1]->edit[0]->setText(QStringLiteral("Beta House"));
        form->visibleStops[1]->edit[1]->setText(QStringLiteral("3 Church St"));
        form->myJob.Stops[1].SSuburb = QStringLiteral("MARLFORD");
        form->myJob.Stops[1].SCode = 2;
        form->Ref1->setText(ref);
        form->StopFieldExit(form->Ref1);
        form->serviceFields[0].code->setText(QStringLiteral("STD"));
        form->CodeExit(0);
        form->RepriceTimer->stop();
        form->RepriceTimerTimer();
    }

    // The jobs on the board whose first reference is ref.
    static int onTheBoard(const QString &ref)
    {
        int n = 0;
        jlHandler->ForEachActiveJob([&](const TListJob &j) { n += QString(j.cref1) == ref; });
        return n;
    }

    // The number of the job on the board whose first reference is ref, other than book.
    static int otherOnTheBoard(const QString &ref, int book)
    {
        int other = 0;
        jlHandler->ForEachActiveJob([&](const TListJob &j) {
            if (QString(j.cref1) == ref && j.book != book)
                other = j.book;
        });
        return other;
    }

    int adds()
    {
        int n = 0;
        for (const devserver::Received &r : site.server().received())
            n += r.command.compare(QLatin1String("ADD"), Qt::CaseInsensitive) == 0;
        return n;
    }
    int received(const char *element)
    {
        int n = 0;
        for (const devserver::Received &r : site.server().received())
            n += r.element == QLatin1String(element);
        return n;
    }

    std::unique_ptr<TFJobMod> form;
};

// A booking whose answer does not come may have been made: before anything
// is sent again it is looked for among the jobs the list channel brings, and
// taken with its number when this despatcher's booking is there; when it is
// not, booking it again is asked about, with No ready. Whatever the site
// did, the job is booked once unless the despatcher says to book it again;
// then, should the first booking have been made after all, both numbers are
// said.
TEST_F(JobFormSiteTest, ABookingWithoutAnAnswerIsLookedForOnTheBoardAndNeverBookedTwiceUnasked)
{
    // The booking whose answer is not to come times out as the site holds
    // it, or once the list has brought the job it made; every other request
    // has its full time, however busy the machine.
    devserver::DevServer &server = site.server();
    const devserver::Handler add = server.handler("booking", "booking", "ADD");
    ASSERT_TRUE(add);
    const QString mayHaveBeen = QStringLiteral(
        "No answer came in time, so the job may have been booked.\rIt is not among the jobs on the board yet. Book Job "
        "looks for it there again before anything is sent, and asks before booking it a second time.");
    const QString bookAgain = QStringLiteral("No answer came for this booking when it was sent, and it is still not "
                                             "among the jobs on the board: it may have been booked all the same.\r"
                                             "Book the job again?");
    enum class Site { BooksAndAnswersLate, BooksWhenItWakes, NeverBooks, BooksBothWhenItWakes, BooksBothUnanswered };
    const struct {
        const char *name;
        Site site;
        int adds;
        int readBack; // the job found on the board read to see who booked it
    } cases[] = {
        {"booked at once, answered too late", Site::BooksAndAnswersLate, 1, 1},
        {"booked when the site wakes, after the time-out", Site::BooksWhenItWakes, 1, 1},
        {"never booked", Site::NeverBooks, 2, 0},
        {"booked again on the despatcher's word, both when the site wakes", Site::BooksBothWhenItWakes, 2, 1},
        {"booked again on the despatcher's word, neither answered, both made", Site::BooksBothUnanswered, 2, 2},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs().clear();
        const QString ref = QStringLiteral("PO-LATE-%1").arg(++n);
        openBooking(ref);
        // The time-out comes once the list has brought the job.
        QTimer timesOutOnTheBoard;
        QObject::connect(&timesOutOnTheBoard, &QTimer::timeout, form.get(), [&] {
            if (onTheBoard(ref) == 0)
                return;
            timesOutOnTheBoard.stop();
            TFZELP::timeOutWaiting();
        });
        std::optional<TimeOutWhenHeld> timeOut;
        switch (c.site) {
        case Site::BooksAndAnswersLate:
            // Booked at once, its answer never in time.
            server.registerHandler("booking", "booking", "ADD", [&](const devserver::Request &r) {
                add(r);
                return devserver::Reply::silence();
            });
            timesOutOnTheBoard.start(0);
            break;
        case Site::BooksWhenItWakes:
        case Site::BooksBothWhenItWakes:
        case Site::BooksBothUnanswered:
            timeOut.emplace(server);
            server.holdRequests("booking", "booking", "ADD");
            break;
        case Site::NeverBooks:
            server.registerHandler("booking", "booking", "ADD",
                                   [](const devserver::Request &) { return devserver::Reply::hangUp(); });
            break;
        }
        server.clearReceived();
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        timesOutOnTheBoard.stop();
        timeOut.reset();
        server.registerHandler("booking", "booking", "ADD", add);
        QStringList told;
        if (c.site != Site::BooksAndAnswersLate) {
            told << mayHaveBeen;
            EXPECT_EQ(dialogs().shownTexts(), told);
            ASSERT_TRUE(form->isVisible());
        }
        if (c.site == Site::BooksWhenItWakes) {
            server.releaseHeld();
            ASSERT_TRUE(corvane::test::waitFor([&] { return onTheBoard(ref) == 1; }));
        }
        const bool bookedAgain =
            c.site == Site::NeverBooks || c.site == Site::BooksBothWhenItWakes || c.site == Site::BooksBothUnanswered;
        std::optional<HeldAnswer> wakes;
        if (bookedAgain) {
            // Left to the answer it has ready.
            QTest::mouseClick(form->Button3, Qt::LeftButton);
            told << bookAgain;
            EXPECT_EQ(dialogs().shown().back().defaultButton, platform::DialogAnswer::No);
            EXPECT_EQ(adds(), 1) << "nothing is sent unasked";
            EXPECT_TRUE(form->isVisible());
            dialogs().queueAnswer(platform::DialogAnswer::Yes);
            told << bookAgain;
        }
        if (c.site == Site::BooksBothUnanswered) {
            // The second gets no answer either; the site then makes both.
            timeOut.emplace(server);
            QTest::mouseClick(form->Button3, Qt::LeftButton);
            timeOut.reset();
            told << mayHaveBeen;
            EXPECT_EQ(dialogs().shownTexts(), told);
            ASSERT_TRUE(form->isVisible());
            server.releaseHeld();
            ASSERT_TRUE(corvane::test::waitFor([&] { return onTheBoard(ref) == 2; }));
        }
        if (c.site == Site::BooksBothWhenItWakes) {
            // The site wakes as the second booking comes: both are made, in
            // the order they came, and the second answered in time.
            wakes.emplace(server, QStringLiteral("booking"), QStringLiteral("booking"), QStringLiteral("ADD"), nullptr);
        }
        if (form->isVisible())
            QTest::mouseClick(form->Button3, Qt::LeftButton);
        ASSERT_EQ(form->result(), QDialog::Accepted) << dialogs().shownTexts().join('|').toStdString();
        const bool both = c.site == Site::BooksBothWhenItWakes || c.site == Site::BooksBothUnanswered;
        const int jobs = both ? 2 : 1;
        ASSERT_TRUE(corvane::test::waitFor([&] { return onTheBoard(ref) == jobs; }));
        QString booked = QStringLiteral("Job Booked Job number %1").arg(form->myJob.book);
        if (both)
            booked += QStringLiteral("\rThe booking that got no answer was made as well, as job %1: the job is booked "
                                     "twice. Cancel one of them unless both are wanted.")
                          .arg(otherOnTheBoard(ref, form->myJob.book));
        told << booked;
        EXPECT_EQ(dialogs().shownTexts(), told);
        for (const platform::DialogRecord &box : dialogs().shown())
            EXPECT_EQ(box.parent, form.get()) << "over Book Job: " << box.text.toStdString();
        EXPECT_EQ(adds(), c.adds);
        EXPECT_EQ(received("version"), c.readBack);
        EXPECT_EQ(XMLGetNodeString(site.jobs().booking(form->myJob.book, JobDayFromDate(LocalToday())), "ref1"), ref)
            << "taken with the number the site gave it";
        form.reset();
    }
}

// A booking the console's end cut before its answer is on file from before
// it went: at the next start it is looked for on the server and said, with
// the job's number when the site made it.
TEST_F(JobFormSiteTest, ABookingLeftUnansweredIsSaidWithWhatTheServerMadeOfItAtTheNextStart)
{
    RegisterJobFormLookUps();
    devserver::DevServer &server = site.server();
    const devserver::Handler add = server.handler("booking", "booking", "ADD");
    const struct {
        const char *name;
        bool booked;
    } cases[] = {{"booked when the site wakes", true}, {"never booked", false}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString ref = QStringLiteral("PO-ENDED-%1").arg(++n);
        openBooking(ref);
        std::optional<TimeOutWhenHeld> timeOut;
        if (c.booked) {
            timeOut.emplace(server);
            server.holdRequests("booking", "booking", "ADD");
        } else {
            server.registerHandler("booking", "booking", "ADD", [](const devserver::Request &) { return devserver::Reply::hangUp(); });
        }
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        timeOut.reset();
        server.registerHandler("booking", "booking", "ADD", add);
        // The console ends with the form up; the site then wakes.
        form.reset();
        if (c.booked) {
            server.releaseHeld();
            ASSERT_TRUE(corvane::test::waitFor([&] { return onTheBoard(ref) == 1; }));
        }
        dialogs().clear();
        unanswered::ForgetThisRun();
        const std::vector<unanswered::Entry> left = unanswered::LeftFromBefore();
        ASSERT_EQ(left.size(), 1u);
        const QString cut = QStringLiteral("When the console last ended, no answer had come for the booking for ACME "
                                           "(reference %1)").arg(ref);
        const std::optional<unanswered::Finding> found = LookUpBooking(left[0], 300);
        ASSERT_TRUE(found) << "the server answered";
        EXPECT_EQ(found->said,
                  c.booked ? cut + QStringLiteral(", but it was booked: job %1.").arg(otherOnTheBoard(ref, 0))
                           : cut + QStringLiteral(", and no job of it is among the jobs on the board: it was not "
                                                  "booked. Book it again if it is still wanted."));
        if (c.booked) {
            // As the start says it: once, with the rest left from before.
            unanswered::SayLeftFromBefore();
            EXPECT_EQ(dialogs().shownTexts(),
                      QStringList{cut + QStringLiteral(", but it was booked: job %1.").arg(otherOnTheBoard(ref, 0))});
        }
        unanswered::Settle(left[0].id);
    }
    EXPECT_EQ(onTheBoard(QStringLiteral("PO-ENDED-2")), 0);
}

// A logout while "Booking…" waits on a paused site: the console ends
// without a word, the booking on file in its private folder (its owner's
// alone). The site wakes and books it; the console started again says the
// job's number. The console runs in a process of its own (this test again)
// and its site goes with it: the site that woke is this process's, where
// the same booking is made.
TEST_F(JobFormSiteTest, ABookingCutByAQuitIsSaidWithItsJobNumberAtTheNextStart)
{
    const QString ref = QStringLiteral("PO-LOGOUT");
    if (!qEnvironmentVariableIsSet(kQuitWhileBooking)) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString left = RunThisTestLeavingOneEntry(root.path(), kQuitWhileBooking);
        ASSERT_FALSE(left.isEmpty());
        // The site wakes and books it.
        openBooking(ref);
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        ASSERT_EQ(form->result(), QDialog::Accepted) << dialogs().shownTexts().join('|').toStdString();
        const int book = form->myJob.book;
        form.reset();
        // The console starts again with its private folder as the quit left it.
        RegisterJobFormLookUps();
        ASSERT_TRUE(TakeLeftEntry(left, unanswered::Folder(), unanswered::ThisServer()));
        dialogs().clear();
        unanswered::SayLeftFromBefore();
        EXPECT_EQ(dialogs().shownTexts(),
                  QStringList{QStringLiteral("When the console last ended, no answer had come for the booking for ACME "
                                             "(reference %1), but it was booked: job %2.")
                                  .arg(ref)
                                  .arg(book)});
        return;
    }

    platform::PrivateFolder::setPlace(qEnvironmentVariable(kQuitWhileBooking));
    QWidget board;
    board.show();
    platform::EndOnQuitSignals([&board]() -> QWidget * { return &board; });
    openBooking(ref);
    devserver::DevServer &server = site.server();
    server.holdRequests("booking", "booking", "ADD");
    QObject::connect(&server, &devserver::DevServer::requestHeld, &board, [] { ::kill(::getpid(), SIGTERM); });
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    ASSERT_TRUE(corvane::test::waitFor([&] { return !board.isVisible(); }, 20000)) << "the console ended";
    EXPECT_TRUE(dialogs().shownTexts().isEmpty()) << dialogs().shownTexts().join('|').toStdString();
    EXPECT_EQ(onTheBoard(ref), 0);
    EXPECT_EQ(LeftOnFile(qEnvironmentVariable(kQuitWhileBooking)).size(), 1);
}

// A console killed while Book Job, or Modify Job's save, waits on a paused
// site (a crash, a power cut: nothing of the console runs after it) has the
// send on file from before it went, with every field typed. The console
// started again finds what the server made of it and says so: booked or
// not, the change held or not; Show Details lists every field as typed,
// and for a job it can read, what the job holds beside each, so that
// nothing need be typed again from memory; a change cut late in the day is
// said alike when the console starts again after midnight. The console runs
// in a process of its own (this test again) and its site goes with it:
// where the site is to wake and carry it out, this process's site is sent
// the same.
TEST_F(JobFormSiteTest, ABookingOrAChangeCutByAKillIsSaidFieldByFieldWithWhatTheServerMadeOfItAtTheNextStart)
{
    const QString ref = QStringLiteral("PO-KILLED");
    QString ref2Before, callerBefore;
    // The job the change is made to: the first on the board not yet
    // allocated; its second reference and its caller changed, as typed.
    const auto openChange = [&] {
        std::optional<TListJob> waiting;
        jlHandler->ForEachActiveJob([&](const TListJob &j) {
            if (!waiting && j.drno <= 0 && !j.time_a.isValid())
                waiting = j;
        });
        ASSERT_TRUE(waiting.has_value());
        const std::optional<TZELJob> job = LoadJobByJobNo(waiting->book, waiting->bday);
        ASSERT_TRUE(job.has_value());
        ref2Before = job->ref2;
        callerBefore = job->caller;
        form = std::make_unique<TFJobMod>();
        form->SetupModify(*job);
        form->show();
        QCoreApplication::processEvents();
        form->Ref2->setText(QStringLiteral("REF2-KILLED"));
        form->StopFieldExit(form->Ref2);
        form->Caller->setText(QStringLiteral("Night Caller"));
        form->CallerExit();
    };
    if (qEnvironmentVariableIsSet(kKilledWhileSaving)) {
        platform::PrivateFolder::setPlace(qEnvironmentVariable(kKilledWhileSaving));
        devserver::DevServer &server = site.server();
        if (qEnvironmentVariable(kChildConsoleRow) == QLatin1String("booking")) {
            openBooking(ref);
            form->Caller->setText(QStringLiteral("Jo Citizen"));
            form->CallerExit();
            server.holdRequests("booking", "booking", "ADD");
        } else {
            openChange();
            server.holdRequests("despatch", "job", "replace");
        }
        QObject::connect(&server, &devserver::DevServer::requestHeld, form.get(), [] { SayTheChildConsoleWaits(); });
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        ADD_FAILURE() << "the console was to be killed while it waited";
        return;
    }

    RegisterJobFormLookUps();
    // Every field as typed, the same for both ends of the site.
    const QStringList booked{QStringLiteral("    Customer: ACME"), QStringLiteral("    Caller: Jo Citizen"),
                             QStringLiteral("    Reference 1: PO-KILLED"),
                             QStringLiteral("    Pickup: Acme Warehouse\n        10 Pitt St"),
                             QStringLiteral("    Delivery: Beta House\n        3 Church St\n        MARLFORD"),
                             QStringLiteral("    Pieces: "), QStringLiteral("    Weight: "), QStringLiteral("    Service 1: STD")};
    const struct {
        const char *row;
        const char *child;
        bool wakes; // the site carries it out after all
        QString said; // %1: the job's number
        std::function<QStringList(int book)> details;
    } rows[] = {
        {"never booked", "booking", false,
         QStringLiteral("When the console last ended, no answer had come for the booking for ACME (reference %1), and no "
                        "job of it is among the jobs on the board: it was not booked. Book it again if it is still wanted.")
             .arg(ref),
         [&](int) { return booked; }},
        {"booked when the site wakes", "booking", true,
         QStringLiteral("When the console last ended, no answer had come for the booking for ACME (reference %1), but it "
                        "was booked: job %2.")
             .arg(ref),
         [&](int) {
             return booked + QStringList{QStringLiteral("    Reference 1: PO-KILLED  (on the server now: the same)")};
         }},
        {"never changed", "change", false,
         QStringLiteral("When the console last ended, no answer had come for the change to job %1, and the job does not "
                        "hold it as it was sent: modify the job again if it is still wanted."),
         [&](int) {
             const auto held = [](const QString &v) { return v.trimmed().isEmpty() ? QStringLiteral("nothing") : v; };
             return QStringList{
                 QStringLiteral("    Reference 2: REF2-KILLED  (on the server now: %1)").arg(held(ref2Before)),
                 QStringLiteral("    Caller: Night Caller  (on the server now: %1)").arg(held(callerBefore))};
         }},
        {"changed when the site wakes", "change", true,
         QStringLiteral("When the console last ended, no answer had come for the change to job %1, but it went through: "
                        "the job holds it."),
         [&](int) {
             return QStringList{QStringLiteral("    Reference 2: REF2-KILLED  (on the server now: the same)"),
                                QStringLiteral("    Caller: Night Caller  (on the server now: the same)")};
         }},
    };
    // The day the site was seeded on, the killed console's too: it runs on
    // this test's clock.
    const QDate day = LocalToday();
    // What was never made is looked for before this process's site makes it.
    for (const auto &r : rows) {
        // A change is read back by its job's own day: alike when the console
        // starts again the next day, just after midnight.
        const bool change = r.child == QLatin1String("change");
        for (const bool nextDay : change ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
            SCOPED_TRACE(std::string(r.row) + (nextDay ? ", started again after midnight" : ""));
            SetLocalClockForTest(QDateTime(day, corvane::test::WorkingHour()));
            QTemporaryDir root;
            ASSERT_TRUE(root.isValid());
            const QString left = KillThisTestWhileItWaits(root.path(), kKilledWhileSaving, QString::fromLatin1(r.child));
            ASSERT_FALSE(left.isEmpty());
            int book = 0;
            if (change) {
                // The job as the server held it when the form opened.
                openChange();
                book = form->myJob.book;
                if (r.wakes)
                    QTest::mouseClick(form->Button3, Qt::LeftButton);
            } else if (r.wakes) {
                openBooking(ref);
                form->Caller->setText(QStringLiteral("Jo Citizen"));
                form->CallerExit();
                QTest::mouseClick(form->Button3, Qt::LeftButton);
                ASSERT_EQ(form->result(), QDialog::Accepted) << dialogs().shownTexts().join('|').toStdString();
                book = form->myJob.book;
            }
            form.reset();
            // The console starts again with its private folder as the kill left it.
            ASSERT_TRUE(TakeLeftEntry(left, unanswered::Folder(), unanswered::ThisServer()));
            dialogs().clear();
            unanswered::ForgetThisRun();
            if (nextDay) {
                // The one clock runs on across midnight before the console starts again.
                SetLocalClockForTest(QDateTime(day, QTime(23, 59, 59, 800)));
                ASSERT_TRUE(corvane::test::waitFor([&] { return LocalToday() == day.addDays(1); }));
            }
            unanswered::SayLeftFromBefore();
            ASSERT_EQ(dialogs().shown().size(), 1u) << dialogs().shownTexts().join('|').toStdString();
            const platform::DialogRecord &said = dialogs().shown().front();
            EXPECT_EQ(said.text, r.said.contains(QLatin1Char('%')) ? r.said.arg(book) : r.said);
            for (const QString &line : r.details(book))
                EXPECT_TRUE(said.details.contains(line)) << line.toStdString() << " among\n" << said.details.toStdString();
            EXPECT_TRUE(unanswered::LeftFromBefore().empty()) << "said once";
        }
    }
}

// Console A has a job open in Modify Job when console B cancels it.
TEST_F(JobFormSiteTest, AJobCancelledElsewhereIsToldOnTheOpenFormAndSavedOnlyWhenAsked)
{
    std::optional<TListJob> waiting;
    jlHandler->ForEachActiveJob([&](const TListJob &j) {
        if (!waiting && j.drno <= 0 && !j.time_a.isValid())
            waiting = j;
    });
    ASSERT_TRUE(waiting.has_value());
    const std::optional<TZELJob> job = LoadJobByJobNo(waiting->book, waiting->bday);
    ASSERT_TRUE(job.has_value());
    form = std::make_unique<TFJobMod>();
    form->SetupModify(*job);
    form->show();
    QCoreApplication::processEvents();

    ASSERT_TRUE(DCCancelJob(waiting->book, ConvertYYYMMDDToZEL(waiting->bday), 0, false, waiting->servarea,
                            QStringLiteral("Customer cancelled"), false));
    const QString told = QStringLiteral("Job %1 has left the job list: it was cancelled, completed or moved elsewhere.")
                             .arg(JobNumberCaption(*job, false, PrefShowOwnNo));
    ASSERT_TRUE(corvane::test::waitFor([&] { return dialogs().wasShown(told); })) << dialogs().shownTexts().join('|').toStdString();
    EXPECT_TRUE(form->isVisible());

    dialogs().queueAnswer(platform::DialogAnswer::No);
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Job %1 is no longer in the job list.\rSave your changes to it anyway?")
                                       .arg(JobNumberCaption(*job, false, PrefShowOwnNo))));
    EXPECT_TRUE(form->isVisible());
}

}
