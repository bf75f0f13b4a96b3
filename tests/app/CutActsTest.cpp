// An act of several requests confirmed as one (a booking and its note, a
// text and the driver's move, a reply or a forward and its text to the
// driver, a query and its mask, a manifest's SMS, a shift's replacement),
// cut by a kill (a crash, a power cut: nothing of the console runs after
// it) after any of its parts: the next start says every part, and offers
// again, with No ready, each that was never sent and can be, which Yes
// sends. Each cut runs as a console of its own (this test again) against
// a paused site that holds the part's request; this process's site stands
// for the one that woke.

#include "support/ChildConsole.h"
#include "support/DevSiteFixture.h"
#include "support/TestMain.h"

#include "devserver/DevSite.h"
#include "devserver/DriverDetailsServer.h"
#include "devserver/JobStore.h"
#include "drivers/Screens/DriverHoursPage.h"
#include "drivers/Screens/TFDirectDriver.h"
#include "drivers/Screens/TFDriverDetails.h"
#include "drivers/Screens/DriverMessageEdit.h"
#include "jobedit/Frames/TStopAddress.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/Screens/TFJobMod.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/UnansweredJournal.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TFZELP.h"
#include "link/ZELTools.h"
#include "manifests/Screens/TFManifestSendSMS.h"
#include "platform/PrivateFolder.h"
#include "worklists/QueryRequests.h"
#include "worklists/QueryRules.h"
#include "worklists/Screens/TFQueryHandler.h"
#include "worklists/Screens/TFQueryJob.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;

// Set in the console's process: the place of its private folder.
constexpr char kCutAct[] = "CORVANE_TEST_CUT_ACT";

// One part's request as the site receives it.
struct PartRequest {
    // All three are plain string literals, compared by their text and never owned. An empty
    // command stands for any command when receivedOf looks for the request; holdPart compares it
    // as it is written.
    const char *module;
    const char *element;
    const char *command;
};

// What the next start makes of one part: words of the box that say it (a
// pattern); when it is offered again, the question (a pattern) and what the
// request a Yes sends carries; where the box's details say it otherwise
// than as its state, their words for it.
struct PartSaid {
    // Searched for anywhere in the first box's text, so a fragment of a sentence is enough.
    QString said;
    // Empty when the part must not be offered. Otherwise it is looked for only in the Yes/No boxes
    // that follow the first box.
    QString offered = {};
    // Needed whenever offered is set. Left out, its strings are null pointers, and the test does
    // not get as far as reading them only because offered is empty too.
    PartRequest sent = {};
    // Plain text, not patterns, and all of it must stand in one and the same request.
    QStringList carrying = {};
    // A pattern for the end of one indented line of the details, after its colon; empty skips that
    // check.
    QString detail = {};
    // It reached the site that woke: nothing of it goes again.
    bool reached = false;
};

// The fixture serves both processes. The console to be killed starts a site of its own, holds one
// request there and sends the act. The process that killed it then uses its own site as the one
// that woke, takes over the journal entry left behind and checks what a start makes of it.
class CutActsTest : public ::testing::Test, protected DevSiteFixtureUpTo<HookFiller::Settings> {
protected:
    void SetUp() override { ASSERT_TRUE(startSite()) << siteError.toStdString(); }
    void TearDown() override
    {
        // The form goes while its site still runs, and the customer search that book() plants is
        // taken out again with the other pickers.
        form.reset();
        ResetJobEditPickers();
        stopSite();
    }

    // An act: its parts' requests in order; what the console does to send
    // it; what the site that woke holds, for a cut after a part (the words
    // the expectations take); and what the next start makes of each part.
    struct Act {
        // Also the key by which the console's process finds its act, so it must differ from the
        // other names and hold no "|", which parts it from the cut.
        const char *name;
        // The cut is an index into these: cut 0 holds the first request, so the first part is
        // unanswered and the later ones are not yet sent.
        std::vector<PartRequest> parts;
        // Runs only in the process that is killed, and is not expected to return.
        std::function<void()> send;
        // Runs after the kill and before said, whose patterns may need the job or query number it
        // returns.
        std::function<QString(std::size_t cut)> wake;
        // One entry for each part, in the order of parts. As a rule a part before the cut went
        // through, the part at the cut may have gone through and is not offered, lest it be done
        // twice, and the parts after it were never sent and are offered. Where the server can be
        // asked (a booking, its note, a query, a shift) the answer found there takes the place of
        // "may have".
        std::function<std::vector<PartSaid>(std::size_t cut, const QString &woke)> said;
        // The cuts it is killed at; none named: after each of its parts.
        std::vector<std::size_t> cuts = {};
    };

    // The first driver in the list who is not logged off, or 0 when there is none, which the act
    // that uses it checks for.
    static int loggedOnDriver()
    {
        for (const auto &d : dlHandler->driverList())
            if (d->drloggedon != dsLoggedOff)
                return d->drNumber;
        return 0;
    }
    // The first active job with a driver. Both processes choose for themselves, so the
    // expectations fit only because the development day gives both the same first job. With none,
    // acts() is empty and the test fails at once.
    static std::optional<TListJob> jobOfADriver()
    {
        std::optional<TListJob> pick;
        jlHandler->ForEachActiveJob([&](const TListJob &j) {
            if (!pick && j.drno > 0)
                pick = j;
        });
        return pick;
    }
    static QString driverShown(int drno) { return GetDriverDisplayNumber(drno).trimmed(); }
    // Driver numbers and messages go into patterns as literal text, so anything special in them
    // must be escaped.
    static QString esc(const QString &text) { return QRegularExpression::escape(text); }

    // Book Job for ACME with a return and a note; the note only when noted.
    void book(bool noted)
    {
        // Answers the customer search without a window, so that the form goes on with ACME and
        // nobody has to choose.
        jobEditPickers().ZELCustomerSearch = [](QWidget *, QString &code, QString &name, int) {
            code = QStringLiteral("ACME");
            name = QStringLiteral("Acme Pty Ltd");
            return true;
        };
        form = std::make_unique<TFJobMod>();
        form->SetupBook(std::nullopt, false);
        form->show();
        // The customer must be on the form before the rest is filled in.
        ASSERT_TRUE(waitFor([this] { return !form->CustomerCode->text().isEmpty(); }));
        form->visibleStops[0]->edit[0]->setText(QStringLiteral("Acme Warehouse"));
        form->visibleStops[0]->edit[1]->setText(QStringLiteral("10 Pitt St"));
        form->visibleStops[1]->edit[0]->setText(QStringLiteral("Beta House"));
        form->visibleStops[1]->edit[1]->setText(QStringLiteral("3 Church St"));
        // The suburb is put straight into the job, as no suburb is picked on the form here.
        form->myJob.Stops[1].SSuburb = QStringLiteral("MARLFORD");
        form->myJob.Stops[1].SCode = 2;
        form->Ref1->setText(QStringLiteral("BJ1-REF"));
        // Setting a text in code does not leave the field, so the handler for leaving it is called
        // by hand, as CodeExit is for the service below.
        form->StopFieldExit(form->Ref1);
        form->serviceFields[0].code->setText(QStringLiteral("STD"));
        form->CodeExit(0);
        form->Button11->click(); // "Set Return"
        // The repricing is done now instead of when the timer fires, so that it cannot come in
        // between the filling and the click.
        form->RepriceTimer->stop();
        form->RepriceTimerTimer();
        if (noted) {
            TNote note;
            // The code, the operator cut to 20 characters and the words are the same as in the
            // note stored by the act whose note reached the job; the words are also what the
            // resent note is checked for.
            note.code = QStringLiteral("GEN");
            note.optr = __global_zelusername.left(20);
            note.created = GetTimeNow();
            note.note = QStringLiteral("BJ1 note leave at rear gate");
            form->usernote = note;
        }
        // When the site answers, the booking is complete as the click returns, and callers read
        // the job number from the form straight after. In the console to be killed, the held
        // request keeps the click from returning.
        QTest::mouseClick(form->Button3, Qt::LeftButton);
    }

    // A query of the driver of a job on the board, as the Queries panel gives it.
    static std::optional<query::TQuery> driversQuery(const TListJob &job)
    {
        // The query is raised on the site before the act starts, as a reply or forward needs a
        // real query number. The hold set by holdPart is for the reply or the forward, so this
        // request gets its answer.
        const CommandAnswerWith<int> made =
            SendNewQueryToDriver(job.book, DateFromJobDay(job.bday), true, job.drno, QStringLiteral("Gate locked"));
        if (!made)
            return std::nullopt;
        query::TQuery q;
        q.id = made.value;
        q.raised = Q_DRIVER;
        q.jobno = job.book;
        q.date = job.bday;
        q.dno = job.drno;
        // dno above is the driver's number itself; this is the number as people see it, which also
        // names the sender below.
        q.drno = driverShown(job.drno);
        q.fromoptr = QStringLiteral("Drv ") + q.drno;
        q.data = QStringLiteral("Gate locked");
        return q;
    }

    // Built afresh in each process, which then uses only its own half: send in the console, wake
    // and said in the process that killed it. The lambdas run after this method has returned, so
    // they copy the locals they need and reach the fixture through this.
    std::vector<Act> acts()
    {
        const std::optional<TListJob> job = jobOfADriver();
        if (!job)
            return {};
        const QString driver = driverShown(job->drno);
        // Already a pattern, with its brackets escaped. The message and the move below are plain
        // text and go through esc() where they are used.
        const QString booking = QStringLiteral("the booking for ACME \\(reference BJ1-REF\\)");
        // Three jobs of the board texted for a manifest.
        std::vector<TListJob> texted;
        jlHandler->ForEachActiveJob([&](const TListJob &j) {
            if (texted.size() < 3) {
                texted.push_back(j);
                // Only the copy gets the number, not the job on the board. Job 1234 gives 04000
                // and 01234, so 0400001234; job 123456 keeps its last five digits and gives
                // 0400023456.
                texted.back().sms = QStringLiteral("04000%1").arg(j.book % 100000, 5, 10, QLatin1Char('0'));
            }
        });
        // Uses at(), so a board with fewer than three jobs throws here and does not read past the
        // end.
        const auto sms = [texted](std::size_t i) { return QStringLiteral("job %1").arg(texted.at(i).book); };
        const QString smsWhat = QStringLiteral("the 3 SMS to the customers of the manifest");
        // A driver in a zone list, and a suburb of another zone.
        int moved = 0, zoneList = -1, subno = 0;
        // Takes the first driver not logged off who is in a zone list, and remembers which list.
        // The lists are asked by four digits, so driver 7 is looked for as 0007. Once moved is
        // set, the inner loop does nothing for the remaining drivers.
        for (const auto &d : dlHandler->driverList())
            for (int i = 0; moved == 0 && i < int(__global_sazones.size()); ++i)
                if (d->drloggedon != dsLoggedOff
                    && dlHandler->ChannelHolds(i, QStringLiteral("%1").arg(d->drNumber, 4, 10, QLatin1Char('0')))) {
                    moved = d->drNumber;
                    zoneList = i;
                }
        // Starts at 1, so that subno 0 can mean none was found. Entries below zero are passed
        // over, and so is the driver's present zone, as the act needs a real move.
        for (std::size_t s = 1; subno == 0 && s < __global_zonemap.size(); ++s)
            if (__global_zonemap[s] >= 0 && __global_zonemap[s] != zoneList)
                subno = int(s);
        const QString message = QStringLiteral("the message \"Go to the depot\" to driver %1").arg(driverShown(moved));
        const QString move = QStringLiteral("the move of driver %1 to the zone of WEST DEPOT").arg(driverShown(moved));
        const int hoursDriver = loggedOnDriver();
        // The day comes from the console's clock, by which the shifts are dated, not straight from
        // the machine's.
        const QDate today = GetTimeNow().date();

        return {
            {"Book Job with a return and a note",
             {{"booking", "booking", "ADD"}, {"notes", "notes", ""}},
             [this] { book(true); },
             [this](std::size_t cut) {
                 // The site woke and booked it: the same job, booked here.
                 if (cut == 0) {
                     // Booked without the note, since the killed console had not sent it.
                     book(false);
                     // Kept beyond this cut: the next cut and the next act speak of the same job,
                     // so the order of the cuts and of these two acts matters.
                     bookedHere = form->myJob.book;
                     form.reset();
                     return QString::number(bookedHere);
                 }
                 // Booked and answered, its note never reached the site: the
                 // job as booked, without the note a Yes gave it before.
                 for (const int day : site.jobs().jobDays())
                     if (site.jobs().jobNumbers(day).contains(bookedHere))
                         for (pugi::xml_node stored = site.jobs().booking(bookedHere, day), n = stored.child("note"); n;) {
                             // The next note is fetched first, because a removed node can no
                             // longer lead to its sibling.
                             const pugi::xml_node next = n.next_sibling("note");
                             stored.remove_child(n);
                             n = next;
                         }
                 return QString::number(bookedHere);
             },
             [booking](std::size_t cut, const QString &woke) -> std::vector<PartSaid> {
                 // The details say the booking as the box does.
                 if (cut == 0)
                     return {{", but it was booked: job " + woke + "\\.", {}, {}, {}, "booked: job " + woke},
                             {"The note was never sent\\.",
                              "Of " + booking + ", the note was never sent\\.\rSend it now\\?",
                              {"notes", "notes", ""},
                              {"number=\"" + woke + "\"", "note=\"BJ1 note leave at rear gate\""}}};
                 // Its note left unanswered is read back on the job, and not there, offered.
                 return {{booking + " had been booked: job " + woke + "\\.", {}, {}, {}, "booked: job " + woke},
                         {"The job does not hold its note: the note was never sent\\.",
                          "Of " + booking + ", the note was never sent\\.\rSend it now\\?",
                          {"notes", "notes", ""},
                          {"number=\"" + woke + "\"", "note=\"BJ1 note leave at rear gate\""}}};
             }},
            {"Book Job with a note that reached the job",
             {{"booking", "booking", "ADD"}, {"notes", "notes", ""}},
             [this] { book(true); },
             [this](std::size_t) {
                 // The site woke and stored the note it held on the job booked.
                 if (bookedHere == 0) {
                     // Only needed when no earlier cut has booked the job, for example when this
                     // act is run without the one above.
                     book(false);
                     bookedHere = form->myJob.book;
                     form.reset();
                 }
                 const std::optional<TListJob> listed = jlHandler->CopyJob(bookedHere, JobDayFromDate(GetTimeNow().date()));
                 // Has the same code, operator and words as the note the killed console was
                 // sending, so that it can be recognised as that one.
                 const TFZELP::Note note{QStringLiteral("GEN"), __global_zelusername.left(20), GetTimeNow(), 0,
                                         QStringLiteral("BJ1 note leave at rear gate")};
                 // An EXPECT, because a function that returns a value cannot use ASSERT. If the
                 // job is not listed, the note is not tried at all.
                 EXPECT_TRUE(listed && FZELP->AddZELPNote(bookedHere, listed->bday, &note)) << bookedHere;
                 return QString::number(bookedHere);
             },
             [booking](std::size_t, const QString &woke) -> std::vector<PartSaid> {
                 // Read back on the job and held there: said so, never offered, never sent again.
                 return {{booking + " had been booked: job " + woke + "\.", {}, {}, {}, "booked: job " + woke},
                         {"The job holds its note\.", {}, {}, {}, "on the job", true}};
             },
             {1}},
            {"Direct Driver's text and move",
             {{"brelvinmobile", "sendmessage", ""}, {"despatch", "mydrvs", ""}},
             [=] {
                 ASSERT_GT(moved, 0) << "a driver in a zone list";
                 ASSERT_GT(subno, 0) << "a suburb of another zone";
                 // Set here so that the move follows the text whatever the preference was; without
                 // the move the act would have one part.
                 PrefNoChannelChange = false;
                 auto *w = new TFDirectDriver(moved, nullptr);
                 w->show();
                 w->Reply->setText(QStringLiteral("Go to the depot"));
                 // The number decides the zone the driver goes to. The name is only what the
                 // question shows, and need not be that suburb's own.
                 w->subno = subno;
                 w->subName = QStringLiteral("WEST DEPOT");
                 QTest::mouseClick(w->Send, Qt::LeftButton);
             },
             [](std::size_t) { return QString(); },
             [=](std::size_t cut, const QString &) -> std::vector<PartSaid> {
                 // The box names the message by its driver alone; the question also quotes its
                 // words, hence the separate message text.
                 const QString text = QStringLiteral("the message to driver %1").arg(esc(driverShown(moved)));
                 if (cut == 0)
                     return {{text + " may have gone through"},
                             {esc(move) + " was never sent",
                              "Of " + esc(message) + ", " + esc(move) + " was never sent\\.\rSend it now\\?",
                              {"despatch", "mydrvs", ""},
                              {"driver=\"" + QString::number(moved) + "\""}}};
                 return {{text + " went through"}, {esc(move) + " may have gone through"}};
             }},
            {"the Query Handler's reply and its text to the driver",
             {{"despatch", "query", "replyquery"}, {"brelvinmobile", "sendmessage", ""}},
             [=] {
                 const std::optional<query::TQuery> q = driversQuery(*job);
                 ASSERT_TRUE(q.has_value());
                 auto *w = new TFQueryHandler(*q);
                 w->show();
                 w->Reply->setPlainText(QStringLiteral("Use the side gate"));
                 QTest::mouseClick(w->btnSend, Qt::LeftButton);
             },
             [](std::size_t) { return QString(); },
             [=](std::size_t cut, const QString &) -> std::vector<PartSaid> {
                 // The same words serve twice, in the statement that the text was never sent and
                 // in the question that offers it.
                 const QString text = "the text of the reply to driver " + esc(driver);
                 if (cut == 0)
                     return {{"the reply on the query may have gone through"},
                             {text + " was never sent", text + " was never sent\\.\rSend it now\\?",
                              {"brelvinmobile", "sendmessage", ""}, {"Use the side gate"}}};
                 return {{"the reply on the query went through"}, {text + " may have gone through"}};
             }},
            {"the Query Handler's forward and its text to the driver",
             {{"despatch", "query", "forwardquery"}, {"brelvinmobile", "sendmessage", ""}},
             [=] {
                 const std::optional<query::TQuery> q = driversQuery(*job);
                 ASSERT_TRUE(q.has_value());
                 auto *w = new TFQueryHandler(*q);
                 w->show();
                 // The forward goes to the driver, which is what gives the act its second part,
                 // the text.
                 w->toDriver = true;
                 w->Reply->setPlainText(QStringLiteral("Please check the gate"));
                 QTest::mouseClick(w->btnForward1, Qt::LeftButton);
             },
             [](std::size_t) { return QString(); },
             [=](std::size_t cut, const QString &) -> std::vector<PartSaid> {
                 const QString text = "the text of the query to driver " + esc(driver);
                 if (cut == 0)
                     return {{"the forward may have gone through"},
                             {text + " was never sent", text + " was never sent\\.\rSend it now\\?",
                              {"brelvinmobile", "sendmessage", ""}, {"Please check the gate"}}};
                 return {{"the forward went through"}, {text + " may have gone through"}};
             }},
            {"Query Job's mask and its query",
             {{"latejobs", "version", ""}, {"despatch", "query", "newquery"}},
             [=] {
                 const std::optional<TZELJob> loaded = LoadJobByJobNo(job->book, job->bday);
                 ASSERT_TRUE(loaded.has_value());
                 auto *w = new TFQueryJob(*loaded);
                 w->show();
                 // This makes the mask the first request. The forward below is sent without it and
                 // has no such part.
                 w->keys.press(7); // the customer's mask
                 w->Memo->setPlainText(QStringLiteral("Where is the driver?"));
                 QTest::mouseClick(w->btnSend, Qt::LeftButton);
             },
             [](std::size_t) { return QString(); },
             [](std::size_t cut, const QString &) -> std::vector<PartSaid> {
                 if (cut == 0)
                     return {{"the customer's mask may have gone through"},
                             {"the query was never sent", "the query was never sent\\.\rSend it now\\?",
                              {"despatch", "query", "newquery"}, {"Where is the driver?"}}};
                 return {{"the customer's mask went through"}, {"the query may have gone through"}};
             }},
            {"Query Job's forward and its text to the driver",
             {{"despatch", "query", "newquery"}, {"brelvinmobile", "sendmessage", ""}},
             [=] {
                 const std::optional<TZELJob> loaded = LoadJobByJobNo(job->book, job->bday);
                 ASSERT_TRUE(loaded.has_value());
                 auto *w = new TFQueryJob(*loaded);
                 w->show();
                 w->Memo->setPlainText(QStringLiteral("Are you on your way?"));
                 QTest::mouseClick(w->btnForward, Qt::LeftButton);
             },
             [=](std::size_t cut) {
                 // The site woke and made the query held: its number.
                 if (cut != 0)
                     return QString();
                 // The same job, day, driver and words as the killed console's query, so that it
                 // is found on the job as the one that console was sending.
                 const std::optional<TZELJob> loaded = LoadJobByJobNo(job->book, job->bday);
                 if (!loaded)
                     return QString();
                 const CommandAnswerWith<int> made = SendNewQueryToDriver(job->book, QueryJobLogDay(*loaded), true, job->drno,
                                                                          QStringLiteral("Are you on your way?"));
                 // If the query could not be made the number is empty, and the pattern that names
                 // it then fails.
                 return made ? QString::number(made.value) : QString();
             },
             [=](std::size_t cut, const QString &woke) -> std::vector<PartSaid> {
                 // At the cut before the answer the killed console did not know the query's
                 // number, so the text could not be finished. The box may begin a sentence with
                 // it, hence the first letter in either case. With query 12 the text sent on Yes
                 // must hold ":12]Are you on your way?".
                 const QString text = "the text of the query to driver " + esc(driver);
                 // Its text names the query by the number its answer gives:
                 // the query is looked for on the job, then its text offered.
                 if (cut == 0)
                     return {{"The server holds it as query " + woke + "\\.", {}, {}, {}, "on the server: query " + woke},
                             {"[Tt]" + text.mid(1) + " was never sent",
                              text + " was never sent\\.\rSend it now\\?",
                              {"brelvinmobile", "sendmessage", ""},
                              {":" + woke + "]Are you on your way?"}}};
                 return {{"the query went through"}, {text + " may have gone through"}};
             }},
            {"a manifest's SMS",
             {{"despatch", "sms", ""}, {"despatch", "sms", ""}, {"despatch", "sms", ""}},
             [=] {
                 ASSERT_EQ(texted.size(), 3u);
                 auto *w = new TFManifestSendSMS(texted, nullptr, QStringLiteral("Send SMS for the manifest"));
                 w->show();
                 w->memTemplate->setPlainText(QStringLiteral("Due today, job {JOBNO}"));
                 w->chkPickups->setChecked(true);
                 // The send asks first, and the answer must be waiting before the click, since
                 // nothing after the click gets to run.
                 dialogs().queueAnswer(platform::DialogAnswer::Yes);
                 QTest::mouseClick(w->btnSend, Qt::LeftButton);
             },
             [](std::size_t) { return QString(); },
             [=](std::size_t cut, const QString &) -> std::vector<PartSaid> {
                 // Builds the expectation for one unsent SMS. The box names a single one directly
                 // ("job 5 was never sent") and several in brackets ("were never sent (job 5, job
                 // 6)"), so the pattern takes either, and [^)]* keeps the search inside the
                 // brackets. The request is told from the other SMS by its book number.
                 const auto offered = [&](std::size_t i, const QString &question) {
                     return PartSaid{sms(i) + " was never sent|were never sent \\([^)]*" + sms(i), "Of " + smsWhat + ", " + question,
                                     {"despatch", "sms", ""}, {"book=\"" + QString::number(texted[i].book) + "\""}};
                 };
                 // Two SMS are left, and both parts must find themselves in the same question,
                 // which covers them together.
                 if (cut == 0)
                     return {{sms(0) + " may have gone through"},
                             offered(1, "2 were never sent: .*" + sms(1) + ".*\\.\rSend them now\\?"),
                             offered(2, "2 were never sent: .*" + sms(2) + "\\.\rSend them now\\?")};
                 if (cut == 1)
                     return {{sms(0) + " went through"},
                             {sms(1) + " may have gone through"},
                             offered(2, sms(2) + " was never sent\\.\rSend it now\\?")};
                 // The two answered SMS share one bracket: the first stands right after it opens,
                 // the second further on. With the last one held, nothing is left to offer.
                 return {{"went through \\(" + sms(0)}, {"went through \\([^)]*" + sms(1)}, {sms(2) + " may have gone through"}};
             }},
            {"Driver Hours' replacement of a shift",
             {{"despatch", "drhours", "delete"}, {"despatch", "drhours", "add"}},
             [=, this] {
                 ASSERT_GT(hoursDriver, 0);
                 // The console's own site gets the old shift first, so that the page has something
                 // to replace.
                 site.driverDetails().addHours({hoursDriver, QDateTime(today, QTime(22, 10)),
                                                QDateTime(today, QTime(23, 0)), QStringLiteral("REG1"), 0, 0, QString()});
                 ShowDriverDetails(hoursDriver);
                 QApplication::setActiveWindow(FDriverDetails);
                 QTest::mouseClick(FDriverDetails->pageButtons[TFDriverDetails::PageHours], Qt::LeftButton);
                 // The page must have finished loading before anything is typed into it.
                 ASSERT_TRUE(waitFor([] { return FDriverDetails->runOption == 0; }, 5000));
                 DriverHoursPage &page = *FDriverDetails->hoursPage;
                 // The same start as the stored shift, which makes this a replacement (a delete,
                 // then an add) and not a second shift.
                 QTest::keyClicks(page.DriverStart, QStringLiteral("22:10"));
                 QTest::keyClicks(page.DriverFinish, QStringLiteral("23:20"));
                 QTest::mouseClick(page.btnAdd, Qt::LeftButton);
             },
             [=, this](std::size_t cut) {
                 // This site never had the shift; the one that woke after
                 // the add holds the new one.
                 site.driverDetails().hours.removeIf([&](const devserver::DriverDetailsServer::Hours &h) {
                     // Also clears what the cut before left: its Yes added the new shift to this
                     // same site.
                     return h.drno == hoursDriver && h.start == QDateTime(today, QTime(22, 10));
                 });
                 // At cut 0 the site is left with no shift from 22:10, as if the delete had
                 // arrived though its answer did not. At cut 1 the add had arrived too.
                 if (cut == 1)
                     site.driverDetails().addHours({hoursDriver, QDateTime(today, QTime(22, 10)),
                                                    QDateTime(today, QTime(23, 20)), QStringLiteral("REG1"), 0, 0, QString()});
                 return QString();
             },
             [](std::size_t cut, const QString &) -> std::vector<PartSaid> {
                 // Here the server is asked which shift it holds, so even a part left unanswered
                 // gets a definite word.
                 const QString replacing = "was being replaced by one from 22:10 to 23:20\\.";
                 // Nothing goes before he is told: the new shift is offered, the old one put back if he declines.
                 if (cut == 0)
                     return {{replacing + " The server holds no shift from 22:10 for him: the old one \\(from 22:10 to 23:00\\) "
                                          "had been deleted"},
                             {"the new one was not added\\.",
                              "the new shift was never sent\\.\rSend it now\\? If not, the shift from 22:10 to 23:00 is put "
                              "back\\.",
                              {"despatch", "drhours", "add"},
                              {"2320\""}}};
                 // The new shift is found on the server, so there is nothing to offer and nothing
                 // to put back.
                 return {{replacing}, {"The server holds the new one\\."}};
             }},
        };
    }

    // In the console's process: the part cut's request held by the site (an
    // earlier part's of the same request let through), said once it is.
    void holdPart(const Act &act, std::size_t cut)
    {
        devserver::DevServer &server = site.server();
        const PartRequest r = act.parts[cut];
        // How many earlier parts have exactly the same request. For the third SMS of the manifest
        // this is 2; the other acts have requests that differ, so it is 0.
        int before = 0;
        for (std::size_t i = 0; i < cut; ++i)
            before += qstrcmp(act.parts[i].module, r.module) == 0 && qstrcmp(act.parts[i].element, r.element) == 0
                      && qstrcmp(act.parts[i].command, r.command) == 0;
        // Takes the request by value, because it may be called after holdPart has returned.
        const auto hold = [&server, r] {
            server.holdRequests(QLatin1String(r.module), QLatin1String(r.element), QLatin1String(r.command));
        };
        if (before == 0) {
            hold();
        } else {
            // Shared, so that the count lives on with the connection after this method ends.
            auto seen = std::make_shared<int>(0);
            QObject::connect(&server, &devserver::DevServer::requestReceived, &server,
                             [=](const QString &module, const QString &element) {
                                 // The signal gives no command, so the count goes by module and
                                 // element alone. The hold is set as the last earlier request
                                 // comes in: for the third SMS, at the second, so that the next
                                 // one is caught.
                                 if (module == QLatin1String(r.module) && element == QLatin1String(r.element)
                                     && ++*seen == before)
                                     hold();
                             });
        }
        // Tells the process that waits outside that the kill can come now. It must be connected
        // before the act is sent, as the send stays waiting for its answer.
        QObject::connect(&server, &devserver::DevServer::requestHeld, &server, [] { SayTheChildConsoleWaits(); });
    }

    // The requests of that name this site received, each as its text.
    QStringList receivedOf(const PartRequest &r)
    {
        // Compares without regard to case, and gives the requests in the order they are recorded.
        QStringList out;
        for (const devserver::Received &x : site.server().received())
            if (x.module.compare(QLatin1String(r.module), Qt::CaseInsensitive) == 0
                && x.element.compare(QLatin1String(r.element), Qt::CaseInsensitive) == 0
                && (!*r.command || x.command.compare(QLatin1String(r.command), Qt::CaseInsensitive) == 0))
                out << x.xmlText;
        return out;
    }

    static bool holds(const QString &text, const QString &pattern)
    {
        // An unanchored search; an invalid pattern matches nothing and so fails the check.
        return QRegularExpression(pattern).match(text).hasMatch();
    }

    // Held by the fixture so that the job number can be read after book() has returned.
    std::unique_ptr<TFJobMod> form;
    int bookedHere = 0; // the job the site that woke booked
};

}

// One test plays both sides. With the variable set it is the console that sends one act and waits
// to be killed; without it, it starts such a console for each cut and then acts as the next start.
TEST_F(CutActsTest, EveryPartOfAnActCutByAKillIsSaidOrOfferedAtTheNextStart)
{
    std::vector<Act> all = acts();
    ASSERT_FALSE(all.empty());
    if (qEnvironmentVariableIsSet(kCutAct)) {
        // The journal must be written where the other process looks for it after the kill.
        platform::PrivateFolder::setPlace(qEnvironmentVariable(kCutAct));
        // The act's name and the cut, for example "a manifest's SMS|2" for the hold on the third
        // SMS.
        const QStringList row = qEnvironmentVariable(kChildConsoleRow).split(u'|');
        ASSERT_EQ(row.size(), 2);
        const auto act = std::find_if(all.begin(), all.end(), [&](const Act &a) { return row[0] == QLatin1String(a.name); });
        ASSERT_NE(act, all.end());
        // The hold comes before the send, or the request would be answered and the act would run
        // to its end.
        holdPart(*act, row[1].toUInt());
        act->send();
        // Reached only when the send came back, so the request was not held; the boxes shown help
        // to tell why.
        ADD_FAILURE() << "the console was to be killed while it waited: " << dialogs().shownTexts().join('|').toStdString();
        return;
    }
    // The acts and cuts run one after another on the same site, so each wake has to allow for what
    // the earlier ones left there.
    for (const Act &act : all) {
        std::vector<std::size_t> cuts = act.cuts;
        // Tests act.cuts and not the copy being filled: an act that names its cuts keeps just
        // those, and one with three parts and none named gets 0, 1 and 2.
        for (std::size_t cut = 0; cuts.size() < act.parts.size() && act.cuts.empty(); ++cut)
            cuts.push_back(cut);
        for (const std::size_t cut : cuts) {
            SCOPED_TRACE(std::string(act.name) + ", cut after part " + std::to_string(cut + 1));
            QTemporaryDir root;
            ASSERT_TRUE(root.isValid());
            const QString left =
                KillThisTestWhileItWaits(root.path(), kCutAct, QStringLiteral("%1|%2").arg(QLatin1String(act.name)).arg(cut));
            ASSERT_FALSE(left.isEmpty());
            dialogs().clear();
            // Must come before said, which puts this result into its patterns.
            const QString woke = act.wake(cut);
            const std::vector<PartSaid> said = act.said(cut, woke);
            ASSERT_EQ(said.size(), act.parts.size()) << "every part said or offered";
            // The console starts again with its private folder as the kill left it.
            ASSERT_TRUE(TakeLeftEntry(left, unanswered::Folder(), unanswered::ThisServer()));
            // After wake, whose own bookings, notes and queries would otherwise count as sent
            // again.
            site.server().clearReceived();
            // Drops any boxes wake brought up, so that the first box shown is the start's own.
            dialogs().clear();
            // The question's default is No, so a Yes has to be given for the parts offered to be
            // sent and checked.
            dialogs().queueAnswer(platform::DialogAnswer::Yes);
            // This process has been running all along; to stand for a fresh start it lets go of
            // its own run before it says what was left.
            unanswered::ForgetThisRun();
            unanswered::SayLeftFromBefore();
            const std::vector<platform::DialogRecord> shown = dialogs().shown();
            ASSERT_FALSE(shown.empty());
            // The first box says what became of every part; the question comes after it.
            const QString box = shown.front().text;
            int offered = 0;
            for (std::size_t p = 0; p < said.size(); ++p) {
                SCOPED_TRACE("part " + std::to_string(p + 1));
                EXPECT_TRUE(holds(box, said[p].said)) << box.toStdString() << "\nsays not " << said[p].said.toStdString();
                if (!said[p].detail.isEmpty()) {
                    // Looks for a whole indented line, for example one that ends in ": booked: job
                    // 12", so that a longer number does not pass for it.
                    EXPECT_TRUE(holds(shown.front().details, "\n    [^\n]*: " + said[p].detail + "(\n|$)"))
                        << shown.front().details.toStdString();
                }
                if (said[p].reached) {
                    EXPECT_TRUE(receivedOf(act.parts[p]).isEmpty()) << "not sent twice: "
                                                                  << receivedOf(act.parts[p]).join('\n').toStdString();
                }
                if (said[p].offered.isEmpty())
                    continue;
                // Counts parts, not questions: two unsent SMS make 2 here and still one question.
                ++offered;
                // Starts after the first box, which only says what happened.
                const auto asked = std::find_if(shown.begin() + 1, shown.end(), [&](const platform::DialogRecord &d) {
                    return d.buttons == platform::DialogButtons::YesNo && holds(d.text, said[p].offered);
                });
                ASSERT_NE(asked, shown.end()) << dialogs().shownTexts().join('|').toStdString();
                EXPECT_EQ(asked->defaultButton, platform::DialogAnswer::No);
                const QStringList sent = receivedOf(said[p].sent);
                // One request must carry all the pieces; pieces spread over several requests do
                // not count.
                EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [&](const QString &x) {
                    return std::all_of(said[p].carrying.begin(), said[p].carrying.end(),
                                       [&](const QString &c) { return x.contains(c); });
                })) << "sent on Yes: " << sent.join('\n').toStdString();
            }
            const auto questions = std::count_if(shown.begin(), shown.end(), [](const platform::DialogRecord &d) {
                return d.buttons == platform::DialogButtons::YesNo;
            });
            // However many parts are offered they are asked about together, and when none is, no
            // question may come up.
            EXPECT_EQ(questions, offered ? 1 : 0) << dialogs().shownTexts().join('|').toStdString();
            // With the entry gone, another start would not offer the same parts again, and the
            // next cut begins with nothing left over.
            EXPECT_TRUE(unanswered::LeftFromBefore().empty()) << "said once";
        }
    }
}
