/*
 * Drives the query dialogs through their own widgets, or through the functions that open them, and
 * checks three sides of an act: the request the test server received, the text sent to the driver,
 * and the box or result the despatcher sees. A test first puts drivers, jobs and query records in
 * place, then builds a dialog and presses its buttons. Refusals, held requests and a full disk are
 * set up before the press they affect, and so are the answers to boxes. Requests, texts and shown
 * boxes pile up within a test, so checks either clear them or compare with a count taken earlier.
 */
#include "QueryFixture.h"
#include "support/ChildConsole.h"
#include "support/DiskCalls.h"
#include "support/HeldAnswer.h"
#include "support/ModalWatch.h"
#include "support/ScreenOfItsOwn.h"
#include "support/TimeOutWhenHeld.h"

#include "jobactions/JobDetailsHooks.h"
#include "jobs/DespatchCommandHooks.h"
#include "jobs/TZELJob.h"
#include "link/UnansweredJournal.h"
#include "jobs/WorkListsServices.h"
#include "link/Clock.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "worklists/Screens/TFQueryHandleNotify.h"
#include "worklists/Screens/TFQueryHandler.h"
#include "worklists/Screens/TFQueryJob.h"
#include "worklists/Screens/TFQueryList.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextDocumentFragment>

#include <cerrno>
#include <functional>
#include <optional>

namespace {

using corvane::test::dialogs;
using corvane::test::PutDriver;
using corvane::test::PutListJob;
using corvane::test::Query;

const QDate kQueryDay(2026, 3, 11);
// The same day as kQueryDay in the number form that list jobs and query records carry: years since
// 1900, then month and day, so 2026-03-11 becomes 126, 03, 11. Change the two together, because
// tests put in one form and expect the other back.
const int kQueryJobDay = 1260311;

// Builds a job with the two stops the dialog needs: the first is shown as the pickup, the second
// as the delivery. A job cut down to one stop opens no dialog. A driver of 0 means the job has
// none, which hides the forward buttons.
TZELJob QueryTwoStopJob(int driver)
{
    TZELJob j;
    j.book = 4567;
    j.bday = kQueryDay;
    j.driver = driver;
    j.Stops.resize(2);
    j.Stops[0].SSuburb = QStringLiteral("KENFORD");
    j.Stops[0].SAddress = QStringLiteral("1 Pier St");
    j.Stops[1].SSuburb = QStringLiteral("MARLFORD");
    j.Stops[1].SAddress = QStringLiteral("9 Hill Rd");
    return j;
}

class QueryDialogs : public QueryFixture {
protected:
    // The texts sent to mobiles, "driver: message".
    QStringList driverTexts() const
    {
        // Flattens the fixture's pairs, in the order they are held, so that one comparison covers
        // both who was texted and what was said. The list covers the whole test so far, not just
        // the last press.
        QStringList out;
        for (const auto &[driver, message] : queries.driverTexts())
            out << driver + QStringLiteral(": ") + message;
        return out;
    }
};

TEST_F(QueryDialogs, QueryJobComposesAndSends)
{
    // The driver's number and the label shown for it differ here on purpose: the job holds 12, and
    // the buttons must show B12.
    PutDriver(12, QStringLiteral("B12"));
    TZELJob job = QueryTwoStopJob(12);
    // Puts the booking on 10 March while the job's own day stays 11 March, so the checks at the
    // end can tell which of the two days was sent.
    job.timeB = QDateTime(kQueryDay.addDays(-1), QTime(16, 0)); // booked the day before
    TFQueryJob dialog(job);
    EXPECT_EQ(dialog.jobNumber->text(), QStringLiteral("4567"));
    EXPECT_EQ(dialog.pickupSuburb->text(), QStringLiteral("KENFORD"));
    EXPECT_EQ(dialog.deliveryAddress->text(), QStringLiteral("9 Hill Rd"));
    EXPECT_EQ(dialog.btnForward->text(), QStringLiteral("Forward Drv B12"));
    EXPECT_EQ(dialog.btnForwardClose->text(), QStringLiteral("Fwd B12 and Close"));

    // Each key adds its stock phrase to the box. The expected text shows that the phrases follow
    // the order of the keys with a single space between them, and that nothing is put before the
    // first.
    for (Qt::Key k : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F7})
        QTest::keyClick(dialog.Memo, k);
    EXPECT_EQ(dialog.Memo->toPlainText(), QStringLiteral("No one home, CAN leave safe At door Can confirm address"));
    EXPECT_EQ(dialog.labels[0]->text(), QString());
    // Enter moves on and starts no line.
    QTest::keyClick(dialog.Memo, Qt::Key_Return);
    EXPECT_FALSE(dialog.Memo->toPlainText().contains(QLatin1Char('\n')));

    // Refused: the box says why, and the dialog keeps the text to try again.
    queries.refuseNext(QStringLiteral("Job is locked"));
    // The refusal set above is spent on this press, so the identical press further down goes
    // through without the text being typed again.
    dialog.btnSend->click();
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Failed to send query [Job is locked]")));
    // Compared as not accepted, rather than as rejected, because a dialog that is still open has
    // not been given a result by this press.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Memo->toPlainText(), QStringLiteral("No one home, CAN leave safe At door Can confirm address"));
    EXPECT_TRUE(dialog.btnSend->isEnabled());

    dialog.btnSend->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The F7 phrase marks the job for the customer first, on the booking day.
    const QList<devserver::Received> marks = receivedFrom(QStringLiteral("latejobs"));
    // Stops the test here if no mark arrived, since last() must not be called on an empty list.
    ASSERT_FALSE(marks.isEmpty());
    // The mark writes the day as day, month, year, so 10032026 is 10 March 2026. The query checked
    // next writes the same day as 20260310.
    EXPECT_TRUE(marks.last().xmlText.contains(QStringLiteral("bday=\"10032026\"")));
    // Compares the first three attributes in their order. The parentheses around the list keep the
    // preprocessor from taking its commas as separators of macro arguments.
    EXPECT_EQ(lastAttributes().mid(0, 3), (QStringList{"command=newquery", "book=4567", "bday=20260310"}));
}

TEST_F(QueryDialogs, QueryJobLogAndForward)
{
    PutDriver(12, QStringLiteral("12"));
    TZELJob job = QueryTwoStopJob(12);
    job.timeB = QDateTime(kQueryDay.addDays(-1), QTime(16, 0));
    {
        // A dialog that was accepted is finished with, so each act in this test gets its own
        // dialog in its own scope.
        TFQueryJob dialog(job);
        dialog.Memo->setPlainText(QStringLiteral("Logged only"));
        dialog.btnJustLog->click();
        // Logging and sending choose different days for the same job: with the booking on 10 March
        // and the job on 11 March, this request carries 20260311, where a new query carries
        // 20260310.
        EXPECT_EQ(lastAttributes().mid(0, 3), (QStringList{"command=logquery", "book=4567", "bday=20260311"}))
            << "a booking day before the job's day: the job's day";
    }
    {
        // A refused forward sends the driver nothing: there is no query to refer to.
        TFQueryJob dialog(job);
        dialog.Memo->setPlainText(QStringLiteral("Ring the bell"));
        queries.refuseNext(QStringLiteral("No driver"));
        dialog.btnForwardClose->click();
        // Checked between the two presses, so that a text sent by the refused one cannot be
        // mistaken for the text of the one that succeeds.
        EXPECT_TRUE(driverTexts().isEmpty());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        dialog.btnForwardClose->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(lastAttributes().contains(QStringLiteral("status=0")));
        ASSERT_EQ(driverTexts().size(), 1);
        // The text opens with a reference made of job number, day and query number, here 4567,
        // 20260311 and the number the server gave. Only the start and the end are compared, as
        // that last number is not fixed by the test.
        EXPECT_TRUE(driverTexts().first().startsWith(QStringLiteral("12: ![4567:20260311:")));
        EXPECT_TRUE(driverTexts().first().endsWith(QStringLiteral("]Ring the bell")));
        // A query number of 0 would mean the text was put together without the number from the
        // server's answer, leaving the driver's message tied to no query.
        EXPECT_FALSE(driverTexts().first().contains(QStringLiteral(":0]")));
    }
    TFQueryJob noDriver(QueryTwoStopJob(0));
    // isHidden() works on a dialog that has not been shown: it tells whether the button itself was
    // hidden. isVisible() would be false here for the other buttons too.
    EXPECT_TRUE(noDriver.btnForward->isHidden());
    EXPECT_TRUE(noDriver.btnForwardClose->isHidden());
}

// A query whose answer does not come may have been made all the same (the
// server made it when it woke): the dialog says so and keeps its text, and
// sends again, by any of its buttons, only when the despatcher says to.
TEST_F(QueryDialogs, QueryJobAfterNoAnswerSaysItMayHaveBeenSentAndAsksBeforeSendingAgain)
{
    // The query held back times out as it is held; the rest have their time.
    const TimeOutWhenHeld timeOut(server);
    PutDriver(12, QStringLiteral("12"));
    const QString mayHaveBeen = QStringLiteral("No answer came in time, so the query may have been sent.\r"
                                               "Look for it in the Queries panel before sending it again.");
    const QString sendAgain =
        QStringLiteral("No answer came when the query was sent, so it may have been sent already.\rSend it again?");
    // Counts the requests whose element is query since the last clearReceived(). A held request
    // counts as well, because the server received it even though its answer did not come.
    const auto queriesSent = [this] {
        int n = 0;
        for (const devserver::Received &r : server.received())
            n += r.element == QLatin1String("query");
        return n;
    };
    // A forward says its text to the driver too: never sent after it.
    const QString forwardMayHaveBeen =
        QStringLiteral("No answer came in time, so the query may have been sent.\rThe query may have gone through; the "
                       "text of the query to driver 12 was never sent. Look for it in the Queries panel before sending it "
                       "again.");
    // Holds the button as a pointer to member, because each round builds a new dialog and the same
    // entry must find the button in it.
    const struct {
        const char *button;
        QPushButton *TFQueryJob::*press;
        QString said;
    } buttons[] = {
        {"Send", &TFQueryJob::btnSend, mayHaveBeen},
        {"Just Log", &TFQueryJob::btnJustLog, mayHaveBeen},
        {"Fwd and Close", &TFQueryJob::btnForwardClose, forwardMayHaveBeen},
    };
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.button);
        dialogs().clear();
        server.clearReceived();
        TFQueryJob dialog(QueryTwoStopJob(12));
        dialog.Memo->setPlainText(QStringLiteral("Where is the parcel?"));
        // Must come before the press, as the request has to meet the hold when it arrives. The
        // press then returns once the wait for the answer has run out.
        server.holdRequests(QStringLiteral("despatch"), QStringLiteral("query"));
        (dialog.*b.press)->click();
        // Exactly one box: the first press asks nothing, since no earlier send is in doubt yet.
        EXPECT_EQ(dialogs().shownTexts(), QStringList{b.said});
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Memo->toPlainText(), QStringLiteral("Where is the parcel?"));
        server.releaseHeld(); // the server wakes and makes the query

        // A press after an unanswered one asks first, so its answer is queued before the click.
        // With No, the count below stays at the one request that was held.
        dialogs().queueAnswer(platform::DialogAnswer::No);
        (dialog.*b.press)->click();
        EXPECT_EQ(queriesSent(), 1) << "nothing is sent unasked";
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        dialogs().queueAnswer(platform::DialogAnswer::Yes);
        (dialog.*b.press)->click();
        // The three boxes in order are the notice from the first press, the question answered No
        // and the question answered Yes. A No therefore does not settle the matter, and the next
        // press asks again.
        EXPECT_EQ(dialogs().shownTexts(), (QStringList{b.said, sendAgain, sendAgain}));
        // The held request and the one sent after the Yes make two. The refused repeat adds none.
        EXPECT_EQ(queriesSent(), 2);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

// A query of no words goes nowhere: each button says so, as the query
// handler does, and the dialog stays with the focus in its box.
TEST_F(QueryDialogs, QueryJobRefusesABlankQuery)
{
    PutDriver(12, QStringLiteral("12"));
    TFQueryJob dialog(QueryTwoStopJob(12));
    dialog.show();
    // QApplication::focusWidget() reports a widget of the active window, so without showing and
    // activating the dialog the focus check below would have nothing to find.
    QApplication::setActiveWindow(&dialog);
    for (QPushButton *button : {dialog.btnSend, dialog.btnJustLog, dialog.btnForward, dialog.btnForwardClose}) {
        SCOPED_TRACE(button->text().toStdString());
        // An empty box and one holding just spaces and a tab must be treated alike, so a check for
        // an empty string would not be enough.
        for (const char *blank : {"", "  \t "}) {
            dialogs().clear();
            server.clearReceived();
            dialog.Memo->setPlainText(QString::fromLatin1(blank));
            // Clicks with the mouse rather than through click(), because a mouse press can take
            // the focus to the button. The focus check below then shows that the dialog gave it
            // back to the text box.
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("You must enter text in the query")});
            EXPECT_TRUE(server.received().isEmpty());
            EXPECT_TRUE(driverTexts().isEmpty());
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(button->isEnabled());
            EXPECT_EQ(QApplication::focusWidget(), dialog.Memo);
        }
    }
    // Words go.
    dialogs().clear();
    QTest::keyClicks(dialog.Memo, QStringLiteral("Gate code?"));
    QTest::mouseClick(dialog.btnSend, Qt::LeftButton);
    EXPECT_TRUE(dialogs().shownTexts().isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(lastAttributes().contains(QStringLiteral("command=newquery")));
}

TEST_F(QueryDialogs, EveryCallerReachesTheSameQueryJob)
{
    TZELJob job = QueryTwoStopJob(0);
    int shown = 0;
    // RunQueryJob does not return until its dialog closes, so the checks and the closing press are
    // handed over beforehand and run while the dialog is open. A callback that left the dialog
    // open would leave the call waiting.
    ModalWatch<TFQueryJob> watch([&](TFQueryJob &d) {
        ++shown;
        EXPECT_EQ(d.jobNumber->text(), QStringLiteral("4567"));
        d.btnCancel->click();
    });
    EXPECT_FALSE(workListServices().RunQueryJob(10, 10, &job, nullptr));
    EXPECT_EQ(shown, 1);
    // The second opening gets its own watch. The count of 2 below also shows that the first watch
    // did not act on this dialog a second time.
    ModalWatch<TFQueryJob> again([&](TFQueryJob &d) {
        ++shown;
        d.btnCancel->click();
    });
    EXPECT_FALSE(RunQueryJob(10, 10, &job, nullptr));
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(RunQueryJob(10, 10, nullptr, nullptr));
    job.Stops.resize(1);
    EXPECT_FALSE(RunQueryJob(10, 10, &job, nullptr)) << "one stop: nothing opens";
    // Still 2 after the call with no job and the call with a single stop, so neither of them
    // opened a dialog. The false they return would not prove it alone, since Cancel gives false
    // too.
    EXPECT_EQ(shown, 2);
}

TEST_F(QueryDialogs, HandlerRepliesToADriver)
{
    PutDriver(12, QStringLiteral("12"));
    // The job has left the live lists: no addressee, logged, to no driver.
    query::TQuery gone = Query(91, Q_DRIVER, Q_RADIO, 55, QStringLiteral("Gate locked"));
    gone.fromoptr = QStringLiteral("Drv 12");
    lists.setListItems(QStringLiteral("query"), {devserver::ListItem{QStringLiteral("Insert"), 91, 0,
                                                 corvane::test::QueryRecordXml(91, 0, 2, QStringLiteral("book=\"55\" bday=\"1260311\""))}});
    {
        TFQueryHandler dialog(gone);
        EXPECT_EQ(dialog.btnSend->text(), QStringLiteral("Reply to Drv"));
        EXPECT_EQ(dialog.btnForward1->text(), QStringLiteral("Fwd to Bookings"));
        EXPECT_TRUE(dialog.btnForward2->isHidden());
        EXPECT_EQ(dialog.History->rowCount(), 0) << "no thread without the job";
        // Building the dialog for such a query sends no despatch request, which also gives the
        // sends below a clean start.
        EXPECT_EQ(receivedFrom(QStringLiteral("despatch")).size(), 0);

        dialog.Reply->setPlainText(QStringLiteral("   "));
        dialog.btnSend->click();
        EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("You must enter text in the query")});
        EXPECT_NE(dialog.result(), QDialog::Accepted);

        dialog.Reply->setPlainText(QStringLiteral("Use the side gate"));
        queries.refuseNext(QStringLiteral("Busy"));
        // This press meets the refusal and must leave the typed reply in the box, because the next
        // press sends it without retyping.
        dialog.btnSend->click();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << "a refused reply keeps the dialog";
        EXPECT_EQ(dialog.Reply->toPlainText(), QStringLiteral("Use the side gate"));
        EXPECT_TRUE(driverTexts().isEmpty()) << "the driver hears nothing the server did not record";

        dialog.btnSend->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const QStringList sent = lastAttributes();
        // contains() on a string list matches whole entries, so this demands an addressee that is
        // present and empty, not merely an attribute that begins this way.
        EXPECT_TRUE(sent.contains(QStringLiteral("tooptr=")));
        EXPECT_TRUE(sent.contains(QStringLiteral("destination=3")));
        // Traced: driver 0, then the reference of job 55, day 20260311 and query 91, then the
        // sender's name between ">>" and a colon, then the reply.
        EXPECT_EQ(driverTexts(), QStringList{QStringLiteral("0: ![55:20260311:91]>>anna: Use the side gate")});
    }

    // A job of the lists, another driver's number that nobody has.
    PutListJob(56, kQueryJobDay, QStringLiteral("driver=\"12\" froms=\"KENFORD\" tos=\"MARLFORD\""));
    query::TQuery other = Query(92, Q_DRIVER, Q_RADIO, 56, QStringLiteral("Need a hand"));
    other.date = kQueryJobDay;
    other.fromoptr = QStringLiteral("Drv 66");
    lists.setListItems(QStringLiteral("query"), {devserver::ListItem{QStringLiteral("Insert"), 92, 0,
                                                 corvane::test::QueryRecordXml(92, 0, 2, QStringLiteral("book=\"56\" bday=\"1260311\" fromoptr=\"Drv 66\" msg=\"Need a hand\""))}});
    // Shortens the text to the driver. With it set, the reply below goes as "Coming" straight
    // after the reference, where the reply above carried ">>anna: " in front.
    PrefMinQuerySend = true;
    TFQueryHandler dialog(other);
    EXPECT_EQ(dialog.pickupSuburb->text(), QStringLiteral("KENFORD"));
    EXPECT_EQ(dialog.driverNo->text(), QStringLiteral("66"));
    EXPECT_EQ(dialog.History->rowCount(), 1) << "the thread of the query";
    dialog.Reply->setPlainText(QStringLiteral("Coming"));
    dialog.btnSend->click();
    // The number taken from "Drv 66" still goes to the server as the addressee, although no such
    // driver was put in place.
    EXPECT_TRUE(lastAttributes().contains(QStringLiteral("tooptr=66")));
    EXPECT_TRUE(lastAttributes().contains(QStringLiteral("destination=0")));
    // The text itself goes to 0 and not to 66. The server's record and the text thus name
    // different drivers when the number is not known.
    EXPECT_EQ(driverTexts().last(), QStringLiteral("0: ![56:20260311:92]Coming"));
}

// A reply to a driver's query is recorded, then texted to the driver: one
// act. A console ended while the reply waited for its answer (the entry as
// it stood then) says at its next start that the reply may have gone
// through and the text was never sent, with what was typed, and sends the
// text only when the despatcher says so.
TEST_F(QueryDialogs, AReplyCutBeforeItsTextToTheDriverIsSaidAndTheTextGoesOnlyWhenAsked)
{
    PutDriver(12, QStringLiteral("12"));
    PutListJob(57, kQueryJobDay, QStringLiteral("driver=\"12\" froms=\"KENFORD\" tos=\"MARLFORD\""));
    query::TQuery q = Query(93, Q_DRIVER, Q_RADIO, 57, QStringLiteral("Gate locked"));
    q.date = kQueryJobDay;
    q.fromoptr = QStringLiteral("Drv 12");
    lists.setListItems(QStringLiteral("query"),
                       {devserver::ListItem{QStringLiteral("Insert"), 93, 0,
                                            corvane::test::QueryRecordXml(93, 0, 2, QStringLiteral("book=\"57\" bday=\"1260311\" "
                                                                                                   "fromoptr=\"Drv 12\" msg=\"Gate locked\""))}});
    // Copies the journal's entries at the moment a request is held, that is, after the reply was
    // put on file and before its answer came. It is declared outside the inner scope so that the
    // copies outlast the dialog.
    const EntriesWhenHeld left(server, unanswered::Folder());
    {
        TFQueryHandler dialog(q);
        dialog.Reply->setPlainText(QStringLiteral("Use the side gate"));
        // Holds the reply for a moment without doing anything more, then lets the answer through.
        // The dialog therefore ends normally, and the cut-off console is played afterwards from
        // the copy.
        HeldAnswer held(server, QStringLiteral("despatch"), QStringLiteral("query"), QString(), nullptr);
        dialog.btnSend->click();
        ASSERT_EQ(held.held(), 1);
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << dialogs().shownTexts().join('|').toStdString();
    }
    ASSERT_EQ(left.copies().size(), 1) << left.found();
    // The uninterrupted run did text the driver once. That text is kept as the pattern for the one
    // sent later from the entry.
    ASSERT_EQ(driverTexts().size(), 1);
    const QString text = driverTexts().constFirst();

    // Puts the copied entry back in the journal's folder as something a former console left there,
    // which is what the start-up report looks for.
    ASSERT_TRUE(TakeLeftEntry(left.copies().front(), unanswered::Folder(), unanswered::ThisServer()));
    dialogs().clear();
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    // Drops what this run remembers of its own sends before the report is asked for, so that the
    // entry is treated as left from before and not as one of this run's.
    unanswered::ForgetThisRun();
    unanswered::SayLeftFromBefore();
    const std::vector<platform::DialogRecord> &shown = dialogs().shown();
    // Three boxes are expected: what is in doubt, whether to send the text, and how the sending
    // went. The one queued Yes answers the middle one, the only question among them.
    ASSERT_EQ(shown.size(), 3u) << dialogs().shownTexts().join('|').toStdString();
    const QString what = QStringLiteral("the reply \"Use the side gate\" to the query on job 57");
    EXPECT_EQ(shown[0].text, QStringLiteral("When the console last ended, it was sending %1: the reply on the query may "
                                            "have gone through; the text of the reply to driver 12 was never sent.")
                                 .arg(what));
    for (const QString &line : {QStringLiteral("    Job: 57"), QStringLiteral("    Query: Gate locked"),
                                QStringLiteral("    Reply: Use the side gate"), QStringLiteral("    Driver: 12")})
        EXPECT_TRUE(shown[0].details.contains(line)) << line.toStdString() << " among\n" << shown[0].details.toStdString();
    EXPECT_EQ(shown[1].text, QStringLiteral("Of %1, the text of the reply to driver 12 was never sent.\rSend it now?").arg(what));
    // No is the ready answer, so a key pressed without reading does not text the driver.
    EXPECT_EQ(shown[1].defaultButton, platform::DialogAnswer::No);
    EXPECT_EQ(shown[2].text, QStringLiteral("Of %1, sent now: the text of the reply to driver 12 went through.").arg(what));
    // The list holds the text from the uninterrupted run and the one sent after the Yes. Their
    // being equal shows that the entry holds the full text, reference included.
    EXPECT_EQ(driverTexts(), (QStringList{text, text})) << "the same text, once more";
    EXPECT_TRUE(unanswered::LeftFromBefore().empty()) << "said once";
}

TEST_F(QueryDialogs, HandlerForwardsAndDeletes)
{
    PutDriver(12, QStringLiteral("B12"));
    PutListJob(57, kQueryJobDay, QStringLiteral("driver=\"12\""));
    const int day = kQueryJobDay;
    // Sets up both halves of a query on job 57: the record in the query list, from which the
    // thread is read, and the matching object given to the dialog. Number, raiser and sender go
    // into both, so that the two agree.
    auto open = [&](int id, int raised, const QString &from) {
        lists.setListItems(QStringLiteral("query"), {devserver::ListItem{QStringLiteral("Insert"), id, 0,
                                                     corvane::test::QueryRecordXml(id, raised, 2,
                                                                                   QStringLiteral("book=\"57\" bday=\"1260311\" fromoptr=\"%1\" msg=\"Opening\" time=\"110320260900\"").arg(from))}});
        query::TQuery q = Query(id, raised, Q_RADIO, 57, QStringLiteral("Opening"));
        q.date = day;
        q.fromoptr = from;
        // The label shown on the buttons and the number the text is sent to are separate fields,
        // so both are filled in.
        q.drno = QStringLiteral("B12");
        q.dno = 12;
        return q;
    };

    // Bookings' query on a job with a driver: forward it to the driver.
    {
        TFQueryHandler dialog(open(93, Q_OPTR, QStringLiteral("bookings")));
        EXPECT_EQ(dialog.btnSend->text(), QStringLiteral("Reply to Optr"));
        EXPECT_EQ(dialog.btnForward1->text(), QStringLiteral("Fwd to Drv B12"));
        EXPECT_EQ(dialog.btnForward2->text(), QStringLiteral("Fwd B12 and Close"));
        EXPECT_EQ(dialog.Reply->toPlainText(), QStringLiteral("Opening"));
        // The box starts with the query's own text, as just checked. Emptying it tests the case of
        // a forward with nothing typed, which falls back to that text instead of being refused as
        // blank.
        dialog.Reply->clear();
        dialog.btnForward2->click();
        const QStringList sent = lastAttributes();
        // A forward from the handler sends the day in its number form, 1260311, while the queries
        // that the other dialog sends write it as 20260311.
        EXPECT_EQ(sent.mid(0, 6), (QStringList{"command=forwardquery", "book=57", "bday=1260311", "status=0",
                                               "fromoptr=anna", "tooptr=12"}));
        EXPECT_TRUE(sent.contains(QStringLiteral("msg=Opening"))) << "nothing typed: the query's own text";
        // The text has two lines, the forwarding user's and then the query's own under its
        // sender's name. With nothing typed, both carry the same words.
        EXPECT_EQ(driverTexts().last(), QStringLiteral("12: ![57:20260311:93]anna: Opening\rbookings: Opening"));
    }

    // A driver's query: a clicked line of its thread is what goes to bookings;
    // the driver is told after the server took it.
    PrefInformDriverOfQueryForward = true;
    {
        TFQueryHandler dialog(open(94, Q_DRIVER, QStringLiteral("Drv B12")));
        ASSERT_EQ(dialog.History->rowCount(), 1);
        // Choosing a line of the thread puts its text in the query box.
        dialog.HistoryClick(0);
        EXPECT_EQ(dialog.QueryBox->toPlainText(), QStringLiteral("Opening"));
        dialog.Reply->clear();
        queries.refuseNext(QStringLiteral("Bookings closed"));
        // Texts from the block above are still in the list, so the refused forward is judged by
        // the count not changing, not by an empty list.
        const int before = int(driverTexts().size());
        dialog.btnForward1->click();
        EXPECT_EQ(driverTexts().size(), before) << "no notice of a forward that did not happen";
        dialog.btnForward1->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The value 1 marks a query bound for bookings. In the same attribute a reply to a driver
        // carries 0 and a logged one 3.
        EXPECT_TRUE(lastAttributes().contains(QStringLiteral("destination=1")));
        EXPECT_EQ(driverTexts().last(), QStringLiteral("12: Your query has been forwarded on, we will get back to you shortly"));
    }

    // Restricted deletes: a query addressed elsewhere is not this console's to delete.
    PrefRestrictDeletes = true;
    {
        query::TQuery toBookings = open(95, Q_RADIO, QStringLiteral("anna"));
        toBookings.destination = Q_OPTR;
        TFQueryHandler dialog(toBookings);
        // Taken after the dialog is built, so that requests made while opening it are not charged
        // to the delete.
        const int before = int(server.received().size());
        dialog.btnDelete->click();
        EXPECT_TRUE(dialogs().wasShown(QStringLiteral("You cannot delete this query, it's not for you")));
        EXPECT_EQ(int(server.received().size()), before);
        // The dialog closes as accepted though nothing was deleted, so Accepted from this dialog
        // does not prove that a deletion went to the server.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    {
        TFQueryHandler dialog(open(96, Q_DRIVER, QStringLiteral("Drv B12")));
        // With the reply box empty, the deletion supplies a message of its own that names who
        // deleted the query.
        dialog.Reply->clear();
        dialog.btnDelete->click();
        EXPECT_TRUE(lastAttributes().contains(QStringLiteral("msg=**** DELETED BY anna ****")));
    }
    // The log's query on a job without a driver offers no forward.
    PutListJob(58, kQueryJobDay, QString());
    // A query raised by the log, with no text, on a job put in the lists without a driver. There
    // is no driver to forward to and nothing to fill the reply box with.
    query::TQuery logged = Query(97, Q_LOG, Q_RADIO, 58);
    logged.date = day;
    TFQueryHandler plain(logged);
    EXPECT_TRUE(plain.btnForward1->isHidden());
    EXPECT_TRUE(plain.btnForward2->isHidden());
    EXPECT_EQ(plain.Reply->toPlainText(), QString());
}

// A reply left unanswered is asked about before a reply or a forward goes,
// never before a deletion: a Yes given to "Send it again?" deletes nothing.
// A deletion left unanswered is asked about before another deletion.
TEST_F(QueryDialogs, HandlerAsksAboutAnUnansweredSendOnlyBeforeTheSameAct)
{
    const TimeOutWhenHeld timeOut(server);
    PutDriver(12, QStringLiteral("B12"));
    PutListJob(57, kQueryJobDay, QStringLiteral("driver=\"12\""));
    lists.setListItems(QStringLiteral("query"), {devserver::ListItem{QStringLiteral("Insert"), 98, 0,
                                                 corvane::test::QueryRecordXml(98, 0, 2, QStringLiteral("book=\"57\" bday=\"1260311\" msg=\"Opening\""))}});
    query::TQuery q = Query(98, Q_OPTR, Q_RADIO, 57, QStringLiteral("Opening"));
    q.date = kQueryJobDay;
    q.fromoptr = QStringLiteral("bookings");
    // Counts by command rather than by element, because replies and deletions both arrive as
    // queries and this test has to tell them apart.
    const auto sent = [this](const char *command) {
        int n = 0;
        for (const devserver::Received &r : server.received())
            n += r.command == QLatin1String(command);
        return n;
    };

    TFQueryHandler dialog(q);
    dialog.Reply->setPlainText(QStringLiteral("Use the side gate"));
    server.holdRequests(QStringLiteral("despatch"), QStringLiteral("query"));
    dialog.btnSend->click();
    // Lifts the hold, so the deletion below needs a hold of its own.
    server.releaseHeld();
    ASSERT_EQ(sent("replyquery"), 1);
    ASSERT_EQ(dialogs().shownTexts().size(), 1) << "the reply's no answer is said";
    EXPECT_TRUE(dialogs().shownTexts().first().startsWith(QStringLiteral("No answer came in time, so the reply")));

    // Deleting asks nothing of the reply, and deletes.
    server.holdRequests(QStringLiteral("despatch"), QStringLiteral("query"));
    dialog.btnDelete->click();
    server.releaseHeld();
    EXPECT_EQ(sent("handlequery"), 1);
    // Two boxes in all: the reply's notice and now the deletion's. A question about the reply
    // would have made it three, with no answer queued for it.
    ASSERT_EQ(dialogs().shownTexts().size(), 2) << dialogs().shownTexts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(dialogs().shownTexts().last().startsWith(QStringLiteral("No answer came in time, so the query's deletion")))
        << dialogs().shownTexts().last().toStdString();

    // Another deletion asks about the one that may have gone, with No taken.
    dialogs().queueAnswer(platform::DialogAnswer::No);
    dialog.btnDelete->click();
    // Still the one deletion that was held. The No stopped the second before it reached the
    // server.
    EXPECT_EQ(sent("handlequery"), 1) << "nothing is deleted again unasked";
    ASSERT_EQ(dialogs().shownTexts().size(), 3);
    EXPECT_TRUE(dialogs().shownTexts().last().contains(QStringLiteral("Delete it again?")))
        << dialogs().shownTexts().last().toStdString();
}

// An act left unanswered (a reply to a driver's query and its text, a query
// forwarded to the job's driver and its text) is asked about before the very
// same act goes from a window opened afresh, with No ready, the driver it
// goes to and the text it carries counted as what it sends.
TEST_F(QueryDialogs, AnActLeftUnansweredIsAskedAboutFromAWindowOpenedAfresh)
{
    const TimeOutWhenHeld timeOut(server);
    PutDriver(12, QStringLiteral("12"));
    PutListJob(57, kQueryJobDay, QStringLiteral("driver=\"12\" froms=\"KENFORD\" tos=\"MARLFORD\""));
    query::TQuery q = Query(93, Q_DRIVER, Q_RADIO, 57, QStringLiteral("Gate locked"));
    q.date = kQueryJobDay;
    q.fromoptr = QStringLiteral("Drv 12");
    lists.setListItems(QStringLiteral("query"),
                       {devserver::ListItem{QStringLiteral("Insert"), 93, 0,
                                            corvane::test::QueryRecordXml(93, 0, 2, QStringLiteral("book=\"57\" bday=\"1260311\" "
                                                                                                   "fromoptr=\"Drv 12\" msg=\"Gate locked\""))}});
    // Leaves out requests for a thread's history, which share the element, so that the count
    // covers just the acts themselves.
    const auto queriesSent = [this] {
        int n = 0;
        for (const devserver::Received &r : server.received())
            n += r.element == QLatin1String("query") && r.command != QLatin1String("history");
        return n;
    };
    const struct {
        const char *act;
        // Each call builds a window, fills it in, presses and destroys it. The memory of an
        // unanswered act must therefore live outside the dialog, or the second call would send
        // without asking.
        std::function<void()> press; // in a window opened afresh
    } acts[] = {
        {"a reply to the driver's query",
         [&] {
             TFQueryHandler dialog(q);
             dialog.Reply->setPlainText(QStringLiteral("Use the side gate"));
             dialog.btnSend->click();
         }},
        {"a query forwarded to the job's driver",
         [&] {
             TFQueryJob dialog(QueryTwoStopJob(12));
             dialog.Memo->setPlainText(QStringLiteral("Is the gate open?"));
             dialog.btnForward->click();
         }},
    };
    for (const auto &a : acts) {
        SCOPED_TRACE(a.act);
        dialogs().clear();
        server.clearReceived();
        server.holdRequests(QStringLiteral("despatch"), QStringLiteral("query"));
        a.press();
        server.releaseHeld();
        ASSERT_EQ(queriesSent(), 1);
        // One box, the notice that no answer came. In the second round this also shows that the
        // reply left in doubt by the first raises no question for a different act.
        ASSERT_EQ(dialogs().shownTexts().size(), 1) << dialogs().shownTexts().join('|').toStdString();
        dialogs().clear();
        // Nothing is queued for this box. The count staying at 1 shows that, without a Yes, the
        // act is not repeated.
        a.press();
        EXPECT_EQ(queriesSent(), 1) << "nothing is sent unasked";
        ASSERT_EQ(dialogs().shown().size(), 1u) << dialogs().shownTexts().join('|').toStdString();
        EXPECT_TRUE(dialogs().shownTexts().constFirst().startsWith(QStringLiteral("No answer came when ")))
            << dialogs().shownTexts().constFirst().toStdString();
        EXPECT_EQ(dialogs().shown().front().defaultButton, platform::DialogAnswer::No);
    }
}

// The query or reply answered, its text to the driver left unanswered: said
// as may have gone through, the window kept, and at the next press the text
// alone is asked about, No ready; the query or reply does not go again.
TEST_F(QueryDialogs, ATextToTheDriverLeftUnansweredIsSaidAndAskedAboutAtTheNextPress)
{
    const TimeOutWhenHeld timeOut(server);
    PutDriver(12, QStringLiteral("12"));
    PutListJob(58, kQueryJobDay, QStringLiteral("driver=\"12\" froms=\"KENFORD\" tos=\"MARLFORD\""));
    query::TQuery q = Query(94, Q_DRIVER, Q_RADIO, 58, QStringLiteral("Gate locked"));
    q.date = kQueryJobDay;
    q.fromoptr = QStringLiteral("Drv 12");
    lists.setListItems(QStringLiteral("query"),
                       {devserver::ListItem{QStringLiteral("Insert"), 94, 0,
                                            corvane::test::QueryRecordXml(94, 0, 2, QStringLiteral("book=\"58\" bday=\"1260311\" "
                                                                                                   "fromoptr=\"Drv 12\" msg=\"Gate locked\""))}});
    const auto queriesSent = [this] {
        int n = 0;
        for (const devserver::Received &r : server.received())
            n += r.element == QLatin1String("query") && r.command != QLatin1String("history");
        return n;
    };
    const struct {
        const char *act;
        // Returns the filled-in dialog and reports through the reference which button to press.
        // The two dialogs keep that button in members of their own classes, which the loop cannot
        // reach through QDialog.
        std::function<std::unique_ptr<QDialog>(QPushButton *&)> open;
    } acts[] = {
        {"Query Job's Fwd and Close",
         [](QPushButton *&press) {
             auto dialog = std::make_unique<TFQueryJob>(QueryTwoStopJob(12));
             dialog->Memo->setPlainText(QStringLiteral("Is the gate open?"));
             press = dialog->btnForwardClose;
             // Moving the pointer hands over ownership without moving the dialog itself, so the
             // button stored just above stays valid.
             return std::unique_ptr<QDialog>(std::move(dialog));
         }},
        {"the Query Handler's Reply to Drv",
         [&](QPushButton *&press) {
             auto dialog = std::make_unique<TFQueryHandler>(q);
             dialog->Reply->setPlainText(QStringLiteral("Use the side gate"));
             press = dialog->btnSend;
             return std::unique_ptr<QDialog>(std::move(dialog));
         }},
    };
    for (const auto &a : acts) {
        SCOPED_TRACE(a.act);
        dialogs().clear();
        server.clearReceived();
        // Texts from the first round remain in the list during the second, so the later checks
        // count upward from here.
        const qsizetype texts = driverTexts().size();
        QPushButton *press = nullptr;
        const std::unique_ptr<QDialog> dialog = a.open(press);
        // Holds just the message to the driver's mobile. The query or reply goes to another
        // service and is answered as usual, which gives the half-finished state this test is
        // about.
        server.holdRequests(QStringLiteral("brelvinmobile"), QStringLiteral("sendmessage"));
        press->click();
        ASSERT_EQ(dialogs().shownTexts().size(), 1) << dialogs().shownTexts().join('|').toStdString();
        EXPECT_TRUE(dialogs().shownTexts().constFirst().contains(QStringLiteral("to driver 12 may have gone through")))
            << dialogs().shownTexts().constFirst().toStdString();
        EXPECT_NE(dialog->result(), QDialog::Accepted) << "not closed as if done";
        server.releaseHeld(); // the site wakes and texts the driver
        // The held text did go out once the hold was lifted, so sending it again would reach the
        // driver twice. That is why the next press has to ask.
        ASSERT_EQ(driverTexts().size(), texts + 1);

        dialogs().clear();
        dialogs().queueAnswer(platform::DialogAnswer::No);
        press->click();
        ASSERT_EQ(dialogs().shown().size(), 1u) << dialogs().shownTexts().join('|').toStdString();
        EXPECT_TRUE(dialogs().shownTexts().constFirst().contains(QStringLiteral("driver 12")))
            << dialogs().shownTexts().constFirst().toStdString();
        EXPECT_EQ(dialogs().shown().front().defaultButton, platform::DialogAnswer::No);
        EXPECT_EQ(driverTexts().size(), texts + 1) << "nothing is sent unasked";
        dialogs().queueAnswer(platform::DialogAnswer::Yes);
        press->click();
        // One query over three presses: the later two concern the text alone.
        EXPECT_EQ(queriesSent(), 1) << "what was answered does not go again";
        // The first text and the one sent after the Yes. The press answered No added none.
        EXPECT_EQ(driverTexts().size(), texts + 2);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
}

TEST_F(QueryDialogs, NotifyKeepsExtrasTheServerRefused)
{
    PutListJob(60, kQueryJobDay, QStringLiteral("driver=\"12\" froms=\"KENFORD\" faddr=\"1 Pier St\""));
    // Copies the job out of the lists. The pointer is used without a check, so the job has to be
    // put in place first.
    const TListJob job = *jlHandler->GetJob(60, kQueryJobDay);

    // From the completion command: centred, "&Not Now".
    bool sawRefusal = false;
    // Runs while RunCreateNotify waits for its dialog. It has to end by closing that dialog, here
    // with Cancel after two presses of Confirm that do not go through.
    ModalWatch<TFQueryHandleNotify> watch([&](TFQueryHandleNotify &d) {
        EXPECT_EQ(d.btnCancel->text(), QStringLiteral("&Not Now"));
        EXPECT_EQ(d.pickupSuburb->text(), QStringLiteral("KENFORD"));
        d.extraWeight->setText(QStringLiteral("012"));
        // Letters are said and kept, and nothing goes until they are put right.
        d.deliveryWait->setText(QStringLiteral("abc"));
        d.btnConfirm->click();
        // value(0) gives an empty string when no box was shown, so a missing message fails the
        // comparison instead of reading past the end of the list.
        EXPECT_EQ(dialogs().shownTexts().value(0), QStringLiteral("Waiting Time at Delivery: \"abc\" is not a whole "
                                                                  "number. Please enter a whole number such as 1,500."));
        EXPECT_EQ(d.deliveryWait->text(), QStringLiteral("abc"));
        d.deliveryWait->clear();
        // Set after the press with bad letters, which sends nothing. The refusal is therefore met
        // by the second press.
        queries.refuseNext(QStringLiteral("Job invoiced"));
        d.btnConfirm->click();
        // Recorded here because the dialog is gone once the call returns. The weight typed as 012
        // must still be there in its tidied form, 12.
        sawRefusal = d.isVisible() && d.extraWeight->text() == QStringLiteral("12");
        d.btnCancel->click();
    });
    EXPECT_FALSE(RunCreateNotify(0, 0, job)) << "not confirmed: the caller raises its query";
    EXPECT_TRUE(sawRefusal) << "the dialog stays with what was entered";
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Failed to send query [Job invoiced]")));
    // Picks the seventh to ninth attributes. Waits that were left blank are sent as empty
    // attributes, not left out and not sent as 0.
    EXPECT_EQ(lastAttributes().mid(6, 3), (QStringList{"weight=12", "pwait=", "dwait="}));

    ModalWatch<TFQueryHandleNotify> confirm([&](TFQueryHandleNotify &d) {
        d.pickupWait->setText(QStringLiteral("20"));
        d.btnConfirm->click();
    });
    EXPECT_TRUE(workListServices().RunCreateNotify(0, 0, job));
    // The message is a heading followed by a line for the extra that was filled in. The weight and
    // the delivery wait, left blank this time, get no line.
    EXPECT_TRUE(lastAttributes().contains(QStringLiteral("msg=Notify Customer of Additional Charges\rWaiting time at pickup: 20")));

    // A notify query whose job has left the lists: its number and day only.
    query::TQuery q = Query(98, Q_OPTR, Q_RADIO, 61);
    q.date = kQueryJobDay;
    q.flgNotify = true;
    ModalWatch<TFQueryHandleNotify> left([&](TFQueryHandleNotify &d) {
        EXPECT_EQ(d.jobNumber->text(), QStringLiteral("61"));
        EXPECT_EQ(d.jobDate->text(), DisplayZELDate(kQueryJobDay));
        EXPECT_EQ(d.btnCancel->text(), QStringLiteral("&Cancel"));
        // Confirms with no extras filled in, and this is accepted and sent.
        d.btnConfirm->click();
    });
    EXPECT_TRUE(RunCreateNotify(20, 20, q));
    EXPECT_EQ(lastAttributes().mid(2, 2), (QStringList{"book=61", "bday=1260311"}));
}

TEST_F(QueryDialogs, NotifyFieldsTakeWholeNumbers)
{
    TFQueryHandleNotify dialog(std::nullopt, 61, kQueryJobDay);
    // What is typed, what the field holds afterwards, and whether a box refuses it. Leading zeros
    // go, so 007 leaves 7, and a plain 0 is emptied as no extra at all. Letters stay so that they
    // can be corrected.
    struct Case {
        const char *typed;
        const char *left;
        bool refused;
    } cases[] = {{"007", "7", false}, {"0", "", false}, {"letters", "letters", true}, {"", "", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        corvane::test::dialogs().clear();
        dialog.extraWeight->setText(QLatin1String(c.typed));
        // FieldExit returns true when the field may be left, hence the negation. An empty field
        // may be left as well.
        EXPECT_EQ(dialog.FieldExit(dialog.extraWeight), !c.refused);
        EXPECT_EQ(dialog.extraWeight->text(), QLatin1String(c.left));
        EXPECT_EQ(corvane::test::dialogs().shown().size(), c.refused ? 1u : 0u);
    }
    // Confirm with a field refused sends nothing.
    dialog.pickupWait->setText(QStringLiteral("abc"));
    // Calls the handler directly, with the other fields empty, so the one bad field is enough to
    // stop the send.
    dialog.ConfirmClick();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(server.received().isEmpty());
    dialog.pickupWait->clear();
    // "&No Extras" closes with OK and sends nothing.
    dialog.btnNoExtras->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(QueryDialogs, ThreadsOfAJob)
{
    // Keeps the number the server gave the first query, because the forward below must name it to
    // join the same thread.
    const int first = SendNewQueryToBookings(70, kQueryDay, QStringLiteral("First thread")).value;
    query::TQuery q = Query(first, Q_RADIO, Q_OPTR, 70);
    q.date = kQueryJobDay;
    SendForwardToBookings(q, QStringLiteral("Chasing"));
    SendNewQueryToBookings(70, kQueryDay, QStringLiteral("Second thread"));

    TFQueryList window;
    window.LoadQueries(70, kQueryDay);
    // Two threads make five rows: a heading and "Second thread", then a heading, "Chasing" and
    // "First thread". The newer thread comes first, and within a thread the newer line does.
    ASSERT_EQ(window.QueryList.size(), 5u);
    EXPECT_TRUE(window.QueryList[0].heading);
    EXPECT_TRUE(window.QueryList[0].data.startsWith(QStringLiteral("Thread created by anna at ")));
    EXPECT_EQ(window.QueryList[1].data, QStringLiteral("Second thread"));
    EXPECT_EQ(window.QueryList[3].data, QStringLiteral("Chasing")) << "latest line first";
    // A heading runs across the full five columns, so its text is not cut to the width of the
    // first.
    EXPECT_EQ(window.Grid->columnSpan(0, 0), 5);
    // Another day's line shows its date beside its time, whole.
    const QString dated = QueryTimeText(QDateTime(QDate(2024, 12, 30), QTime(23, 58)),
                                        QDateTime(QDate(2024, 12, 31), QTime(0, 20)), false);
    // Measures with the grid's own font and allows 8 pixels beyond the text itself.
    EXPECT_LE(window.Grid->fontMetrics().horizontalAdvance(dated) + 8, window.Grid->columnWidth(qtTime)) << dated.toStdString();

    QHeaderView *rows = window.Grid->verticalHeader();
    // Row 3 is "Chasing", an ordinary line. Clicking it raises its height from 18 to 70 to show it
    // opened.
    window.GridClick(3);
    EXPECT_EQ(rows->sectionSize(3), 70);
    window.GridClick(3);
    EXPECT_EQ(rows->sectionSize(3), 70) << "a second click leaves it open";
    // Row 2 is the heading of the first thread. Clicking it shuts the open row and leaves none
    // open, which oldRow records as -1.
    window.GridClick(2);
    EXPECT_EQ(rows->sectionSize(3), 18);
    EXPECT_EQ(window.oldRow, -1) << "a heading opens nothing";
    EXPECT_EQ(rows->sectionSize(2), 18);
    // Far beyond the five rows: such a click must be ignored and not used as an index into the
    // list.
    window.GridClick(40);
    EXPECT_EQ(window.oldRow, -1);

    // A job without queries: the heading row alone, and a click does nothing.
    TFQueryList empty;
    empty.LoadQueries(71, kQueryDay);
    EXPECT_TRUE(empty.QueryList.empty());
    // The grid still has its heading row to click, while the list behind it is empty, so row 0 has
    // no entry to look up.
    empty.GridClick(0);
    EXPECT_EQ(empty.oldRow, -1);

    int opened = 0;
    ModalWatch<TFQueryList> watch([&](TFQueryList &w) {
        // Read inside the callback, as the window does not outlast the call that opens it. Five
        // again shows that this route loads the same threads.
        opened = int(w.QueryList.size());
        w.btnDone->click();
    });
    workListServices().ShowAllJobQueries(QPoint(5, 5), 70, kQueryDay);
    EXPECT_EQ(opened, 5);
}


// The query dialogs head the delivery stop "Delivery Address", in words.
TEST_F(QueryDialogs, TheDeliveryHeadingReadsAsWords)
{
    const query::TQuery query = Query(93, Q_OPTR, Q_RADIO, 55, QStringLiteral("Gate locked"));
    const std::unique_ptr<QueryDialogBase> made[] = {
        std::make_unique<TFQueryJob>(QueryTwoStopJob(12)),
        std::make_unique<TFQueryHandler>(query),
        std::make_unique<TFQueryHandleNotify>(std::nullopt, 55, kQueryJobDay),
    };
    for (const auto &dialog : made) {
        QStringList captions;
        for (const QLabel *l : dialog->findChildren<QLabel *>())
            captions << QTextDocumentFragment::fromHtml(l->text()).toPlainText();
        EXPECT_TRUE(captions.contains(QStringLiteral("Delivery Address"))) << dialog->windowTitle().toStdString();
        // Joins the captions so that a single search finds the misspelling wherever it stands,
        // even inside a longer caption.
        EXPECT_FALSE(captions.join(u'|').contains(QLatin1String("Deliovery")));
    }
}

// Wherever the list they open from lies, the query dialogs open wholly on the
// free area of a 1366 × 768 screen, their whole window's foot 30 pixels above
// the screen's.
TEST_F(QueryDialogs, TheDialogsOpenWhollyOnTheScreen)
{
    // When the helper returns false, the test ends here and places nothing. The checks below count
    // on a screen of this size.
    if (!corvane::test::OnScreenOfSize(QSize(1366, 768)))
        return;
    // The console's main window, framed by the window system already.
    QWidget board(nullptr, Qt::Window);
    board.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The whole screen and the part left free by panels are kept apart: a dialog must fit in the
    // free part, but the gap at its foot is measured from the whole.
    const QRect whole = screen->geometry(), free = screen->availableGeometry();
    TZELJob job = QueryTwoStopJob(12);
    const query::TQuery query = Query(93, Q_OPTR, Q_RADIO, 55, QStringLiteral("Gate locked"));
    // Makers instead of finished dialogs, because each place gets a new window that has not been
    // shown or moved before.
    const struct {
        const char *name;
        std::function<std::unique_ptr<QueryDialogBase>()> make;
    } dialogsToPlace[] = {
        {"Query Job", [&] { return std::make_unique<TFQueryJob>(job); }},
        {"Query Handler", [&] { return std::make_unique<TFQueryHandler>(query); }},
        {"Extra Charges", [] { return std::make_unique<TFQueryHandleNotify>(std::nullopt, 55, kQueryJobDay); }},
    };
    // The first place is on the screen but too near the corner for a dialog to fit, the second is
    // past the corner, and the third has its start off the top left.
    const struct {
        const char *where;
        QPoint at;
    } places[] = {
        {"the list at the screen's foot", free.bottomRight() - QPoint(300, 20)},
        {"the list's corner beyond the screen", free.bottomRight() + QPoint(200, 300)},
        {"above and left of the screen", free.topLeft() - QPoint(50, 50)},
    };
    for (const auto &d : dialogsToPlace) {
        for (const auto &p : places) {
            SCOPED_TRACE(std::string(d.name) + " from " + p.where);
            const std::unique_ptr<QueryDialogBase> dialog = d.make();
            dialog->placeAt(p.at);
            dialog->show();
            // The frame belongs to the window system, so its size can be relied on only once the
            // window is on the screen. Measuring earlier could leave out the title bar.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
            const QRect r = dialog->frameGeometry();
            EXPECT_TRUE(free.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
            // QRect counts bottom() as the last row inside. With the screen's top at 0, a height
            // of 768 gives 767, so the frame may reach down to row 737 at most.
            EXPECT_LE(r.bottom(), whole.bottom() - 30);
        }
        // Where there is room, the corner goes where it was asked.
        const std::unique_ptr<QueryDialogBase> dialog = d.make();
        // Near the top left there is room for the dialog, so a correction here would be a needless
        // shift. The frame's corner, not that of the contents, must land on the point asked for.
        dialog->placeAt(free.topLeft() + QPoint(10, 10));
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        EXPECT_EQ(dialog->frameGeometry().topLeft(), free.topLeft() + QPoint(10, 10)) << d.name;
    }
}
}

// A reply to a driver's query that cannot be put on file as one act goes
// nowhere: neither the reply nor its text to the driver, the refusal said as
// any refusal and the dialog kept with what was typed. Once on file, a text
// that cannot be marked on file as going does not go: said, and the dialog
// closes on the reply the server recorded. Nothing is left on file.
TEST_F(QueryDialogs, AReplyThatCannotBePutOnFileSendsNeitherItNorItsText)
{
    PutDriver(12, QStringLiteral("12"));
    PutListJob(58, kQueryJobDay, QStringLiteral("driver=\"12\" froms=\"KENFORD\" tos=\"MARLFORD\""));
    query::TQuery q = Query(94, Q_DRIVER, Q_RADIO, 58, QStringLiteral("Gate locked"));
    q.date = kQueryJobDay;
    q.fromoptr = QStringLiteral("Drv 12");
    lists.setListItems(QStringLiteral("query"),
                       {devserver::ListItem{QStringLiteral("Insert"), 94, 0,
                                            corvane::test::QueryRecordXml(94, 0, 2, QStringLiteral("book=\"58\" bday=\"1260311\" "
                                                                                                   "fromoptr=\"Drv 12\" msg=\"Gate locked\""))}});
    // The two cases differ in when writing to disk begins to fail: before the press, or while the
    // reply is waiting for its answer. The second gets one reply to the server, the first none.
    const struct {
        const char *name;
        bool fullOnceTheReplyWent; // else from the start
        int replies;
        const char *said;
        bool closes;
    } cases[] = {
        {"the act not on file", false, 0, "Failed to send query [It was not sent: ", false},
        {"the disk full once the reply went", true, 1, "The reply was not texted to the driver.\rIt was not sent: ", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs().clear();
        TFQueryHandler dialog(q);
        dialog.Reply->setPlainText(QStringLiteral("Use the side gate"));
        // Taken once the dialog is built, so that what it fetched on opening is not counted as a
        // reply.
        const qsizetype before = receivedFrom(QStringLiteral("despatch")).size();
        {
            // Filled in for the second case alone. It fills the disk when the reply reaches the
            // server, by which time the reply is already on file and the text is not yet marked as
            // going.
            std::optional<HeldAnswer> held;
            if (c.fullOnceTheReplyWent)
                held.emplace(server, QStringLiteral("despatch"), QStringLiteral("query"), QString(), corvane::test::fillDisk);
            else
                corvane::test::fillDisk();
            dialog.btnSend->click();
        }
        // Ends the disk failure before the checks and before the next round, which would otherwise
        // begin with a full disk and not test what it names.
        corvane::test::watchDisk(nullptr);
        EXPECT_EQ(receivedFrom(QStringLiteral("despatch")).size() - before, c.replies);
        EXPECT_TRUE(driverTexts().isEmpty()) << driverTexts().join('|').toStdString();
        ASSERT_FALSE(dialogs().shownTexts().isEmpty());
        const QString said = dialogs().shownTexts().constFirst();
        // The box must give the reason from the system as well as the plain sentence, so that the
        // despatcher learns the disk is full.
        EXPECT_TRUE(said.startsWith(QLatin1String(c.said)) && said.contains(QLatin1String("No space left on device")))
            << dialogs().shownTexts().join('|').toStdString();
        // Compares two truth values, so it checks both that the second case closes and that the
        // first does not.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.closes);
        EXPECT_EQ(dialog.Reply->toPlainText(), QStringLiteral("Use the side gate"));
        // An entry left here would be reported at the next start as an act in doubt, though in
        // both cases the outcome is already known and has been said.
        EXPECT_TRUE(QDir(unanswered::Folder()).entryList({QStringLiteral("*.json")}, QDir::Files).isEmpty());
    }
}
