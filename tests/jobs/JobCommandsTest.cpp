// The job state and move commands' own rules: cancellation notes, the
// completion's dialogs and query, local refusals of moves and splits, and the
// two-element deallocation.
#include "DespatchFixture.h"

#include "jobs/DespatchCommandHooks.h"
#include "jobs/WorkListsServices.h"
#include "link/Clock.h"

namespace {

using devserver::Reply;
using devserver::Request;
using platform::DialogAnswer;

// Adds a reader for the note requests, since those go to the "notes" module and not to "despatch",
// where the job and query commands go. The tests check a command's return value together with what
// the server received and which dialogs were shown.
class JobCommandsTest : public DespatchTest {
protected:
    // Notes the server received, as "number date code optr note".
    QStringList notes() const
    {
        // Built afresh from the raw requests on each call and in order of arrival, so an empty
        // list means that no note reached the server.
        QStringList out;
        for (const auto &r : server.received()) {
            if (r.module != QLatin1StringView("notes"))
                continue;
            pugi::xml_document doc;
            doc.load_string(r.xmlText.toUtf8().constData());
            // pugixml gives an empty node and "" for a missing element or attribute, so a
            // malformed note shows as blank fields in the comparison instead of crashing the test.
            const pugi::xml_node n = doc.document_element().child("notes");
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(QString::fromUtf8(n.attribute("number").value()), QString::fromUtf8(n.attribute("date").value()),
                            QString::fromUtf8(n.attribute("code").value()), QString::fromUtf8(n.attribute("optr").value()),
                            QString::fromUtf8(n.attribute("note").value()));
        }
        return out;
    }
};

// Both sides of the limit: at 16 characters the reason itself goes in the command and no note is
// written; at 17 the full reason goes into a CAN note and the command carries a fixed text
// pointing to it.
TEST_F(JobCommandsTest, CancellationReasonsUpToSixteenCharactersTravelInTheCommand)
{
    const QDate day(2021, 1, 7);
    EXPECT_TRUE(DCCancelJob(kBook, day, 12, false, 5, QStringLiteral("Customer no show"), false)); // 16
    EXPECT_TRUE(notes().isEmpty());
    EXPECT_EQ(lastCommand(), QStringLiteral("job command=cancel driver=12 book=1234 bday=07012021 reason=Customer no show optr=kate area=5"));

    const QString reason = QStringLiteral("Customer no shows"); // 17
    EXPECT_TRUE(DCCancelJob(kBook, day, 12, false, 5, reason, false));
    EXPECT_EQ(notes(), QStringList{QStringLiteral("1234 07012021 CAN kate JOB CANCELLED\rReason: Customer no shows")});
    EXPECT_EQ(lastCommand(),
              QStringLiteral("job command=cancel driver=12 book=1234 bday=07012021 reason=See Notes For Reason optr=kate area=5"));
    // The note went first.
    EXPECT_EQ(server.received().last().module, QStringLiteral("despatch"));
}

TEST_F(JobCommandsTest, CancellationLengthCountsTheBlanksAsPassed)
{
    // Trimmed, this reason has 13 characters and would fit in the command. With its two blanks at
    // each end it has 17, so the single note and the fixed reason show that the length is taken
    // before any trimming.
    EXPECT_TRUE(DCCancelJob(kBook, QDate(2021, 1, 7), 0, false, 5, QStringLiteral("  Wrong address  "), false)); // 17 untrimmed
    EXPECT_EQ(notes().size(), 1);
    EXPECT_TRUE(lastCommand().contains(QStringLiteral("reason=See Notes For Reason")));
}

TEST_F(JobCommandsTest, CancellationStopsWhenItsNoteCannotBeWritten)
{
    // The note is sent ahead of the cancel command, so its failure must end the cancellation.
    // Otherwise the job would be cancelled with a reason pointing to a note that does not exist.
    server.registerHandler(QStringLiteral("notes"), QString(),
                           [](const Request &) { return Reply::zel(QStringLiteral("<notes status=\"failed\"/>")); });
    // The reason must be longer than 16 characters (it has 20), or no note would be sent and the
    // failing handler would not be reached.
    EXPECT_FALSE(DCCancelJob(kBook, QDate(2021, 1, 7), 12, false, 5, QStringLiteral("A reason long enough"), false));
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("Failed to write note")});
    EXPECT_TRUE(commands().isEmpty());
}

TEST_F(JobCommandsTest, CompletionForTheCompletionTimeCustomerAsksTheTime)
{
    __global_completecust = QStringLiteral("acme");
    int asked = 0;
    bool choose = false;
    // The hook holds choose by reference, so setting it to true later changes the answer of this
    // same hook. The time comes in invalid because DCComplete was given no times, and the hook
    // fills it in.
    despatchCommandHooks().SetCompletedTime = [&](const TListJob &job, QDateTime &t) {
        ++asked;
        EXPECT_EQ(job.book, kBook);
        EXPECT_FALSE(t.isValid());
        t = QDateTime(QDate(2021, 1, 7), QTime(17, 45));
        return choose;
    };
    // A false answer abandons the completion even though the hook has already filled in a time:
    // the call returns false and nothing is sent.
    EXPECT_FALSE(DCComplete(listJob(), QDateTime(), QDateTime()));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(commands().isEmpty());

    choose = true;
    EXPECT_TRUE(DCComplete(listJob(), QDateTime(), QDateTime()));
    // The chosen time travels as day, month, year, hour and minute without separators: 7 January
    // 2021 17:45 becomes 070120211745.
    EXPECT_EQ(lastCommand(), QStringLiteral("job command=complete book=1234 bday=07012021 driver=12 optr=kate time=070120211745"));

    // Another customer: no dialog.
    TListJob other = listJob();
    other.client = QStringLiteral("BETA");
    EXPECT_TRUE(DCComplete(other, QDateTime(), QDateTime()));
    EXPECT_EQ(asked, 2);
}

// With the override on, the command carries usetimes and a base time: the job's time (09:00, sent
// as 070120210900), or its time_a (09:20) once the second preference is on as well. The first
// preference stays on for both halves.
TEST_F(JobCommandsTest, CompletionBaseTimeFollowsThePreferences)
{
    PrefOverridePickupAndDropTimes = true;
    TListJob j = listJob();
    j.time = QDateTime(QDate(2021, 1, 7), QTime(9, 0));
    j.time_a = QDateTime(QDate(2021, 1, 7), QTime(9, 20));
    EXPECT_TRUE(DCComplete(j, QDateTime(), QDateTime()));
    EXPECT_EQ(lastCommand(),
              QStringLiteral("job command=complete book=1234 bday=07012021 driver=12 optr=kate usetimes=true basetime=070120210900"));
    PrefOverrideBasedOnAllocate = true;
    EXPECT_TRUE(DCComplete(j, QDateTime(), QDateTime()));
    EXPECT_TRUE(lastCommand().endsWith(QStringLiteral("basetime=070120210920")));
}

TEST_F(JobCommandsTest, CompletingAQueryJobRaisesTheQueryFirst)
{
    TListJob j = listJob();
    // The Q stands second here, so the flag has to be found anywhere in the string and not just at
    // its start.
    j.bflags = QStringLiteral("oQ");
    EXPECT_TRUE(DCComplete(j, QDateTime(), QDateTime()));
    // The two commands write the same day differently. The query's bday is the year less 1900,
    // then month and day, so 7 January 2021 is 1210107; the job command uses 07012021.
    EXPECT_EQ(describedCommands(),
              (QStringList{QStringLiteral("query command=newquery book=1234 bday=1210107 status=1 tooptr= fromoptr=kate raised=1 "
                                          "destination=2 mask=N msg=Notify Customer of Extra Charges"),
                           QStringLiteral("job command=complete book=1234 bday=07012021 driver=12 optr=kate")}));
    EXPECT_TRUE(dialogs().shown().empty());

    // The flag is case-sensitive.
    server.clearReceived();
    j.bflags = QStringLiteral("q");
    EXPECT_TRUE(DCComplete(j, QDateTime(), QDateTime()));
    EXPECT_EQ(commands().size(), 1);
}

TEST_F(JobCommandsTest, TheExtraChargesDialogReplacesTheQuery)
{
    TListJob j = listJob();
    j.bflags = QStringLiteral("Q");
    // When this hook is set and returns true, it takes the place of the query, so the completion
    // is the only command sent.
    workListServices().RunCreateNotify = [](int x, int y, const TListJob &job) {
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        EXPECT_EQ(job.book, kBook);
        return true;
    };
    EXPECT_TRUE(DCComplete(j, QDateTime(), QDateTime()));
    EXPECT_EQ(commands().size(), 1);
    EXPECT_TRUE(lastCommand().startsWith(QStringLiteral("job command=complete")));
}

// The query is a side step: whether it is refused, unanswered or answered without its element,
// DCComplete still returns true. The stages build on each other, as the last one needs the
// unanswered query of the one before.
TEST_F(JobCommandsTest, AFailedQueryIsReportedAndTheCompletionStillGoes)
{
    TListJob j = listJob();
    j.bflags = QStringLiteral("Q");

    // Refused: the reply's `query` element is read.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("query"), [](const Request &r) {
        return statusReply(r, QStringLiteral("FAILED"), QStringLiteral("No such job"));
    });
    EXPECT_TRUE(DCComplete(j, QDateTime(), QDateTime()));
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("Failed to send query [No such job]")});
    EXPECT_TRUE(lastCommand().startsWith(QStringLiteral("job command=complete")));

    // Not answered.
    dialogs().clear();
    server.clearReceived();
    // A dropped connection leaves the outcome unknown, so the message must say that the query may
    // have gone through. Calling it failed would invite sending it twice.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("query"), [](const Request &) { return Reply::hangUp(); });
    EXPECT_TRUE(DCComplete(j, QDateTime(), QDateTime()));
    // Said once, in what it was, and not as failed too.
    ASSERT_EQ(dialogs().shownTexts().size(), 1) << dialogs().shownTexts().join('|').toStdString();
    EXPECT_EQ(dialogs().shownTexts()[0], QStringLiteral("No answer came in time, so the query to despatch to notify the customer of "
                                                        "job 1234's extra charges may have gone through.\rIt is not sent again "
                                                        "unless you say so."));
    EXPECT_TRUE(lastCommand().startsWith(QStringLiteral("job command=complete")));

    // Answered without the element: nothing to report but the question
    // before the query that may have gone through goes again.
    dialogs().clear();
    // Queued beforehand because the question comes up inside DCComplete. Yes lets the query go
    // again, and the single dialog expected below shows that the reply without its element adds no
    // message.
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("query"), [](const Request &r) { return errorChild(r); });
    EXPECT_TRUE(DCComplete(j, QDateTime(), QDateTime()));
    ASSERT_EQ(dialogs().shownTexts().size(), 1) << dialogs().shownTexts().join('|').toStdString();
    EXPECT_TRUE(dialogs().shownTexts()[0].startsWith(QStringLiteral("No answer came when ")));
}

TEST_F(JobCommandsTest, MovesAndSplitsToTheJobsOwnDriverAreRefusedLocally)
{
    TListJob j = listJob();
    // Driver 12 is the one the sample job already has.
    EXPECT_FALSE(DCMoveJob(12, j));
    EXPECT_FALSE(DCSplitJob(12, j, 50));
    // With a second driver set, a split is refused even for driver 20, who is neither 12 nor 30.
    // The move to 20 below still goes through, so the second driver bars only the split.
    j.drno2 = 30;
    EXPECT_FALSE(DCSplitJob(20, j, 50));
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_TRUE(DCMoveJob(20, j));
}

// One list entry with two elements means that both commands went in a single request, the
// deallocation first and then the preallocation that keeps driver 12 on the job.
TEST_F(JobCommandsTest, DeallocationKeepsTheDriverAsAPreallocationInTheSameRequest)
{
    PrefLeaveDriverNumberOnDealloc = true;
    EXPECT_TRUE(DCDeallocate(listJob()));
    EXPECT_EQ(describedCommands(),
              QStringList{QStringLiteral("job command=deallocate book=1234 bday=07012021 area=5 optr=kate driver=12 | "
                                         "job command=preallocate book=1234 bday=07012021 area=5 optr=kate driver=12")});

    // A preallocated job has no driver to keep.
    server.clearReceived();
    TListJob pre = listJob();
    // Without time_a the job counts as preallocated, so although the preference is still on, the
    // command names no driver and no preallocation follows.
    pre.time_a = QDateTime();
    EXPECT_TRUE(DCDeallocate(pre));
    EXPECT_EQ(lastCommand(), QStringLiteral("job command=deallocate book=1234 bday=07012021 area=5 optr=kate"));
}

TEST_F(JobCommandsTest, TheFirstElementOfTheReplyDecidesADeallocation)
{
    PrefLeaveDriverNumberOnDealloc = true;
    // The two elements disagree on purpose: reading the last one, or accepting any success, would
    // report a deallocation that was refused. DCError must come from the first element too.
    server.setFallbackHandler([](const Request &) {
        return Reply::zel(QStringLiteral("<job STATUS=\"FAILED\" ERROR=\"picked up\"/><job STATUS=\"SUCCESS\"/>"));
    });
    EXPECT_FALSE(DCDeallocate(listJob()));
    EXPECT_EQ(DCError, QStringLiteral("picked up"));
}

TEST_F(JobCommandsTest, DeallocatingAPickedUpJobAsksFirst)
{
    PrefConfirmDeallocate = true;
    TListJob j = listJob();
    EXPECT_TRUE(DCDeallocate(j)); // not picked up: no question
    EXPECT_TRUE(dialogs().shown().empty());

    // A valid time_p marks the job as picked up, which together with the preference brings up the
    // question.
    j.time_p = LocalNow();
    j.userno = QStringLiteral("PO-72098");
    server.clearReceived();
    // No makes the call return false before anything is sent. The same job answered with Yes then
    // sends exactly one command.
    dialogs().queueAnswer(DialogAnswer::No);
    EXPECT_FALSE(DCDeallocate(j));
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("Job 1234 (PO-72098) from NEWTOWN to MARLFORD\r"
                                                                 "This job has been marked as picked up\r"
                                                                 "Are you sure you want to deallocate")});
    EXPECT_TRUE(commands().isEmpty());

    dialogs().queueAnswer(DialogAnswer::Yes);
    EXPECT_TRUE(DCDeallocate(j));
    EXPECT_EQ(commands().size(), 1);
}

}
