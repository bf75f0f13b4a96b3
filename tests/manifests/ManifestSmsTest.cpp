// The manifest SMS: composing a message from a template, the send time, who
// is texted, and the dialog against the development server.
#include "PlanningFixture.h"

#include "support/ChildConsole.h"
#include "support/DiskCalls.h"
#include "support/TestClock.h"

#include "link/UnansweredJournal.h"
#include "link/Clock.h"
#include "manifests/ManifestSmsRequests.h"
#include "manifests/ManifestSmsRules.h"
#include "manifests/Screens/TFManifestSendSMS.h"
#include "platform/PrivateFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <cerrno>

using planningtest::Job;

namespace {

// Set in the console's process of the kill test: the place of its private folder.
constexpr char kKilledAmidSms[] = "CORVANE_TEST_KILLED_AMID_SMS";

// Texts sent at 14:05 today: the clock is put there, so that their
// {TIMESTAMP} is today's whatever the hour the test runs at.
SmsContext SentAtFivePastTwo()
{
    // The two numbers are the default window as hour and minute digits: 900 and 1700 come out of
    // {WINDOW} as "9:00 am - 5:00 pm" for a job that names no window of its own.
    return {corvane::test::FixClockAt(QTime(14, 5)), 900, 1700};
}

// What is passed in `more` goes after the common attributes; the space closing the last literal
// keeps the two apart, so the caller passes whole attributes without a leading blank. bday and
// ready both hold 5 March 2021, so the dates expected below fit either of them.
TListJob SmsJob(const QString &more = QString())
{
    return Job(QStringLiteral("book=\"4711\" bday=\"1210305\" froms=\"Alpha\" tos=\"Beta\" fname=\"Acme Dock\" "
                              "tname=\"Jo Smith\" cref1=\"PO-1\" cref2=\"R2\" caller=\"Jo\" brand=\"Brelvin\" "
                              "ready=\"050320210930\" ") + more);
}

}

TEST(ManifestSmsRules, PlaceholdersOfADeliveryAndAPickupOnlyJob)
{
    // {DATE} follows the default locale: the Australian one gives 5/03/2021, with no zero before
    // the day. The default belongs to the whole process, so it is put back at the end of the test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    const SmsContext context = SentAtFivePastTwo();
    // The last entry is in lower case on purpose: placeholders match by exact case, and one that
    // isn't known stays in the text as it was written.
    const QString all = QStringLiteral("{JOBNO}|{SUBURB}|{PUADDRESS1}|{REFERENCE1}|{REFERENCE2}|{DATE}|{DATE2}|"
                                       "{WINDOW}|{TIMESTAMP}|{CALLER}|{PICKUP/DEL}|{BRAND}|{jobno}");
    // On a delivery {SUBURB} is the receiving suburb (tos, Beta) and {PUADDRESS1} the sender's
    // name (fname, Acme Dock). The clock's 14:05 becomes 02:05 pm, with a leading zero that the
    // times of {WINDOW} don't have.
    EXPECT_EQ(GetSMSText(SmsJob(), all, context),
              QStringLiteral("4711|Beta|Acme Dock|PO-1|R2|5/03/2021|05/03|9:00 am - 5:00 pm|02:05 pm|Jo|del|Brelvin|{jobno}"));
    // The flags turn the job round: {SUBURB} now comes from froms (Alpha) and {PUADDRESS1} from
    // tname (Jo Smith). The job's own 1230 and 1300 win over the 900 and 1700 of the context.
    const TListJob pickup = SmsJob(QStringLiteral("bflags=\"cy\" mandws=\"1230\" mandwf=\"1300\""));
    EXPECT_EQ(GetSMSText(pickup, QStringLiteral("{SUBURB} {PUADDRESS1} {PICKUP/DEL} {WINDOW}"), context),
              QStringLiteral("Alpha Jo Smith pick up 12:30 pm - 1:00 pm"));
    // A value holding a later placeholder is replaced again by that row.
    TListJob nested = SmsJob();
    // The reference row puts {CALLER} into the text, and the caller row, which runs after it,
    // turns that into Jo. The order of the rows is therefore part of the result.
    nested.cref1 = QStringLiteral("{CALLER}");
    EXPECT_EQ(GetSMSText(nested, QStringLiteral("{REFERENCE1}"), context), QStringLiteral("Jo"));
    // The checks above are EXPECT and not ASSERT, so this line is reached even when one of them
    // fails, and later tests don't inherit the Australian locale.
    QLocale::setDefault(QLocale::system());
}

TEST(ManifestSmsRules, SendTimeWithinAndOutsideTheSmsHours)
{
    const QDate day(2021, 3, 5);
    // The leading true switches the restriction on; the times are the first and the last moment at
    // which a message may go.
    const SmsHours hours{true, QTime(8, 0), QTime(18, 0)};
    // After the finish the message waits for the next day's start (19:30 gives 08:00 on the 6th);
    // before the start it waits for the same day's (06:00 gives 08:00 on the 5th). Both ends count
    // as inside, so at exactly 08:00 or 18:00 it keeps the present time.
    struct Case {
        QTime now;
        QDateTime expected;
    } cases[] = {
        {QTime(19, 30), QDateTime(day.addDays(1), QTime(8, 0))},
        {QTime(6, 0), QDateTime(day, QTime(8, 0))},
        {QTime(12, 0), QDateTime(day, QTime(12, 0))},
        {QTime(8, 0), QDateTime(day, QTime(8, 0))},
        {QTime(18, 0), QDateTime(day, QTime(18, 0))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SmsSendTime(false, {}, hours, QDateTime(day, c.now)), c.expected) << c.now.toString().toStdString();
    const QDateTime picked(day.addDays(1), QTime(8, 0));
    // Noon lies inside the hours and would be the answer by itself, so getting the next morning
    // shows that the picked time wins when the first argument is true.
    EXPECT_EQ(SmsSendTime(true, picked, hours, QDateTime(day, QTime(12, 0))), picked);
    // With the first argument false the picked time is ignored, and default hours restrict
    // nothing. The result is then empty, which the line below words as ASAP.
    EXPECT_FALSE(SmsSendTime(false, picked, SmsHours{}, QDateTime(day, QTime(12, 0))));
    EXPECT_EQ(SmsSendTimeLine(picked), QStringLiteral("SMS will be sent at 06/03/2021 08:00"));
    EXPECT_EQ(SmsSendTimeLine(std::nullopt), QStringLiteral("SMS will be sent ASAP"));
}

TEST(ManifestSmsRules, TextableJobsAndTheMessageLength)
{
    // The jobs are told apart by index: 0 to 4 are plain deliveries, 5 and 6 carry the y flag, and
    // 7 has a number made of blanks only.
    std::vector<TListJob> jobs;
    for (int i = 0; i < 5; ++i)
        jobs.push_back(Job(QStringLiteral("book=\"%1\" sms=\"0400\"").arg(i)));
    jobs.push_back(Job(QStringLiteral("book=\"5\" sms=\"0400\" bflags=\"y\"")));
    jobs.push_back(Job(QStringLiteral("book=\"6\" sms=\"0400\" bflags=\"y\"")));
    jobs.push_back(Job(QStringLiteral("book=\"7\" sms=\"  \"")));
    // The result holds indexes into the list, not jobs. The y jobs count only when pickups are
    // asked for, and index 7 is left out both times because a number of blanks is no number.
    EXPECT_EQ(TextableJobs(jobs, false).size(), 5u);
    EXPECT_EQ(TextableJobs(jobs, true), (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6}));

    // 160 characters is what fits in a single SMS, so the limit itself still passes and 161 is the
    // first length that is too long.
    EXPECT_FALSE(SmsTooLong(QString(160, u'x')));
    EXPECT_TRUE(SmsTooLong(QString(161, u'x')));
    EXPECT_EQ(SmsCharCount(QString(161, u'x')), QStringLiteral("161 Chars"));
}

TEST(ManifestSmsRules, TemplatesReadSortedByTitle)
{
    pugi::xml_document stored;
    // The titles are out of order, one element name has a capital T, and one element is no
    // template. Both templates must be read, the third element skipped, and the blanks round Z
    // trimmed.
    stored.load_string("<zel><template title='zeta' text=' Z ' replyTo='z@x'/><Template title='Alpha' text='A'/>"
                       "<other/></zel>");
    const std::vector<ttemplate> t = ReadSmsTemplates(stored.document_element());
    // An ASSERT, because the lines after it index into the list.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].Title, QStringLiteral("Alpha"));
    EXPECT_EQ(t[1].Text, QStringLiteral("Z"));
    // The place keeps the list sorted: beta falls between Alpha (0) and zeta (1), so it would go
    // in at 1.
    EXPECT_EQ(SmsTemplateInsertAt(t, QStringLiteral("beta")), 1u);
}

namespace {

// Gives each dialog test the same eight jobs and one stored template. Jobs 900 to 904 are
// deliveries with a number, 905 and 906 have the y flag, and 907 has no number. That makes 5
// messages by default and 7 with pickups; the counts in the tests rest on this.
class ManifestSmsDialogTest : public PlanningServerTest {
protected:
    void SetUp() override
    {
        // Runs first, so that the values below are laid over what the base sets and not the other
        // way round.
        PlanningServerTest::SetUp();
        files.insert(QString::fromLatin1(SmsTemplatesFile),
                     QStringLiteral("<zel><template title=\"Window\" replyTo=\"ops@x\" text=\"Due {WINDOW} job {JOBNO}\"/></zel>"));
        // The jobs below name no window, so these two supply the "9:00 am - 5:00 pm" that the
        // expected messages contain.
        PrefManifestDefaultStart = 900;
        PrefManifestDefaultFinish = 1700;
        // %1 stands twice in the text and one arg fills both, so the phone number ends in the job
        // number: job 900 gets 04000900. A message can then be matched to its job by either.
        for (int i = 0; i < 5; ++i)
            jobs.push_back(Job(QStringLiteral("book=\"%1\" bday=\"%2\" sms=\"04000%1\" tos=\"Beta\"").arg(900 + i).arg(today())));
        for (int i = 5; i < 7; ++i)
            jobs.push_back(Job(QStringLiteral("book=\"%1\" bday=\"%2\" sms=\"04000%1\" bflags=\"y\"").arg(900 + i).arg(today())));
        // Must stay the last job: the tests that need one without a number take it with
        // jobs.back().
        jobs.push_back(Job(QStringLiteral("book=\"907\" bday=\"%1\" sms=\"\"").arg(today())));
    }
    // The `sms` requests the server received, described.
    QStringList smsRequests() const
    {
        // Goes through everything the server has received since its list was last cleared, in
        // order of arrival. Requests that were refused are in it too, so its size counts attempts
        // and not successes.
        QStringList out;
        for (const devserver::Received &r : server.received())
            if (r.element == QLatin1String("sms"))
                out << manifesttest::Describe(r.xmlText);
        return out;
    }
    void chooseTemplate(TFManifestSendSMS &d)
    {
        // Setting the index from code doesn't emit activated, which Qt keeps for a choice made by
        // the user, so the signal is sent by hand. Without it the template would be selected but
        // not loaded.
        d.cmbTemplate->setCurrentIndex(0);
        emit d.cmbTemplate->activated(0);
    }
    std::vector<TListJob> jobs;
};

}

TEST_F(ManifestSmsDialogTest, ManifestModeTextsTheCountedJobsInOrder)
{
    // No single job is given (nullptr), which puts the dialog in manifest mode; the title checked
    // next tells the two modes apart.
    TFManifestSendSMS dialog(jobs, nullptr, QStringLiteral("Send SMS for all DELIVERY jobs on manifest 5001 North"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("SMS Customers for Manifest"));
    // The operator is anna, who is not among the administrators here, so the template can be used
    // but neither changed nor saved.
    EXPECT_FALSE(dialog.btnSaveTemplate->isEnabled());
    EXPECT_TRUE(dialog.memTemplate->isReadOnly());
    EXPECT_EQ(dialog.lblSendTime->text(), QStringLiteral("SMS will be sent ASAP"));
    chooseTemplate(dialog);
    EXPECT_EQ(dialog.edtReplyTo->text(), QStringLiteral("ops@x"));
    // The example is the template filled in for the job being looked at, which at first is the
    // first one, 900; hence there is nothing before it to go back to.
    EXPECT_EQ(dialog.memExample->toPlainText(), QStringLiteral("Due 9:00 am - 5:00 pm job 900"));
    EXPECT_FALSE(dialog.btnPrev->isEnabled());
    dialog.btnNext->click();
    EXPECT_EQ(dialog.lblJob->text(), QStringLiteral("901"));
    EXPECT_TRUE(dialog.btnPrev->isEnabled());

    // The answer has to be queued before the click, because the question is asked and answered
    // inside it and the messages have gone by the time it returns.
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    dialog.btnSend->click();
    EXPECT_EQ(corvane::test::dialogs().shownTexts(),
              (QStringList{QStringLiteral("Are you sure you want to send 5 SMS messages out for this manifest?"),
                           QStringLiteral("5 SMS Messages have been sent")}));
    const QStringList sent = smsRequests();
    ASSERT_EQ(sent.size(), 5);
    // No earliesttime is in the request, as the send time is ASAP; the held messages of the next
    // test do have one. caller is empty because these jobs name none.
    EXPECT_EQ(sent[0], QStringLiteral("sms phone=04000900 text=Due 9:00 am - 5:00 pm job 900 replyTo=ops@x book=900 bday=%1 "
                                      "caller= optr=anna setcontacted=true addnote=true")
                           .arg(today()));
    EXPECT_TRUE(sent[4].contains(QStringLiteral("book=904")));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ManifestSmsDialogTest, PickupsAsWellAndAHoldUntilTheSmsHours)
{
    // Hours from midnight to midnight leave only that instant inside, so the test finds itself
    // outside them at practically whatever time it runs and the message is put off to the next
    // day's 00:00.
    PrefManRestrictSMSTime = true;
    PrefManSMSStart = QTime(0, 0);
    PrefManSMSFinish = QTime(0, 0);
    TFManifestSendSMS dialog(jobs, nullptr, QString());
    chooseTemplate(dialog);
    EXPECT_TRUE(dialog.lblSendTime->text().startsWith(QStringLiteral("SMS will be sent at ")));
    // Adds jobs 905 and 906 to the five deliveries, which makes 7; job 907 still has no number and
    // stays out.
    dialog.chkPickups->setChecked(true);
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    dialog.btnSend->click();
    EXPECT_TRUE(corvane::test::dialogs().wasShown(
        QStringLiteral("Are you sure you want to send 7 SMS messages out for this manifest?")));
    const QStringList sent = smsRequests();
    ASSERT_EQ(sent.size(), 7);
    // Outside the hours: midnight of the next day, the start of its window.
    const QString tomorrow = LocalToday().addDays(1).toString(QStringLiteral("ddMMyyyy")) + QStringLiteral("0000");
    // The time is sent as day, month, year, hour and minute without separators, so midnight on 6
    // March 2021 would read 060320210000. sent[6] is the last one, a pickup.
    EXPECT_TRUE(sent[6].endsWith(QStringLiteral("earliesttime=") + tomorrow)) << sent[6].toStdString();
}

TEST_F(ManifestSmsDialogTest, NoSendsNothingAndNobodyToTextSendsNothing)
{
    {
        // An empty message goes to nobody: said before anything is asked.
        TFManifestSendSMS empty(jobs, nullptr, QString());
        // No answer is queued here: the template is checked before the question, so the one box
        // shown is the complaint.
        empty.memTemplate->clear();
        empty.btnSend->click();
        EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{QStringLiteral("SMS Template must be filled in.")});
        // Cleared so that the count in the next block starts from nothing.
        corvane::test::dialogs().clear();
    }
    {
        TFManifestSendSMS dialog(jobs, nullptr, QString());
        chooseTemplate(dialog);
        corvane::test::dialogs().queueAnswer(platform::DialogAnswer::No);
        dialog.btnSend->click();
        // After a No the question itself is the only box: no report of messages sent follows it.
        EXPECT_EQ(corvane::test::dialogs().shownTexts().size(), 1);
        EXPECT_FALSE(dialog.isVisible());
    }
    // The only job has no number, so the count is 0. The question is asked all the same, and a Yes
    // leads to the closing words without any request.
    const std::vector<TListJob> none{jobs.back()};
    TFManifestSendSMS dialog(none, nullptr, QString());
    chooseTemplate(dialog);
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    dialog.btnSend->click();
    EXPECT_TRUE(corvane::test::dialogs().wasShown(
        QStringLiteral("Are you sure you want to send 0 SMS messages out for this manifest?")));
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("Your SMS has been sent")));
    EXPECT_TRUE(smsRequests().isEmpty());
}

TEST_F(ManifestSmsDialogTest, OneJobIsTextedEvenWithABlankNumberAndARefusalIsReported)
{
    const TListJob blank = jobs.back();
    // An empty list with a pointer to one job selects the single mode. The copy is declared before
    // the dialog and so outlives it.
    TFManifestSendSMS dialog({}, &blank, QStringLiteral("Send SMS for ONLY job 907 on manifest 5001 North"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("SMS Customer"));
    EXPECT_FALSE(dialog.btnNext->isEnabled());
    EXPECT_EQ(dialog.lblJob->text(), QStringLiteral("907"));
    chooseTemplate(dialog);
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    dialog.btnSend->click();
    // In this mode the job isn't filtered by its number, so the request does go out with an empty
    // phone, and the question ends in "to " with nothing after it.
    EXPECT_EQ(smsRequests().size(), 1);
    // The server refuses a message without a number: the despatcher is told.
    EXPECT_EQ(corvane::test::dialogs().shownTexts(),
              (QStringList{QStringLiteral("Are you sure you want to send this one text message to "),
                           QStringLiteral("Failed to send SMS: No phone number")}));
}

// A message the server refuses is counted; one it never answers may have
// reached the gateway all the same: it is said so, and the rest wait.
TEST_F(ManifestSmsDialogTest, ManifestModeReportsTheMessagesTheServerDidNotTakeOrDidNotAnswer)
{
    // In both cases the second message, for job 901, goes wrong. A refusal is a clear answer, so
    // the rest still go (5 calls, 1 failed); a hang-up leaves it in doubt, so sending stops (2
    // calls, 902 to 904 unsent). The hang-up must stay last: the doubt it leaves is what the end
    // of the test uses, and in an earlier round it would bring an extra question into the next.
    const struct {
        const char *second;
        devserver::Reply reply;
        int calls;
        QString shown;
    } cases[] = {
        {"refused", devserver::Reply::zel(QStringLiteral("<sms STATUS=\"FAILED\" REASON=\"Gateway busy\"/>")), 5,
         QStringLiteral("1 of 5 SMS messages could not be sent: Gateway busy")},
        {"not answered", devserver::Reply::hangUp(), 2,
         QStringLiteral("No answer came in time, so the SMS for job 901 may have gone through.\r"
                        "3 of 5 SMS messages were not sent, those for jobs 902, 903, 904.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.second);
        corvane::test::dialogs().clear();
        int calls = 0;
        // Holds calls and c by reference, both gone once the round is over. It has to be replaced
        // before anything else is sent, which the next round or the handler after the loop does.
        server.registerHandler(QStringLiteral("despatch"), QStringLiteral("sms"), [&](const devserver::Request &) {
            return ++calls == 2 ? c.reply : devserver::Reply::zel(QStringLiteral("<sms STATUS=\"SUCCESS\"/>"));
        });
        TFManifestSendSMS dialog(jobs, nullptr, QString());
        chooseTemplate(dialog);
        corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
        dialog.btnSend->click();
        EXPECT_EQ(calls, c.calls);
        // Entry 0 is the question, so the report is entry 1. value gives an empty string when
        // there is none, so the check fails instead of reading past the end.
        EXPECT_EQ(corvane::test::dialogs().shownTexts().value(1), c.shown);
    }

    // Sent again from a window opened afresh: the message that may have gone
    // through asks first, with No ready, and on No only the others go.
    corvane::test::dialogs().clear();
    // The received list still holds the messages of the loop; the length is kept so that only
    // those sent from here on are looked at.
    const qsizetype before = server.received().size();
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("sms"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<sms STATUS=\"SUCCESS\"/>"));
    });
    TFManifestSendSMS again(jobs, nullptr, QString());
    chooseTemplate(again);
    // Only the first question has an answer queued. The one about job 901 has none and ends as a
    // No, which is why 901 is missing from the list below.
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    again.btnSend->click();
    const std::vector<platform::DialogRecord> &asked = corvane::test::dialogs().shown();
    ASSERT_GE(asked.size(), 2u);
    EXPECT_TRUE(asked[1].text.startsWith(QStringLiteral("No answer came when the SMS \"Due ")))
        << asked[1].text.toStdString();
    EXPECT_TRUE(asked[1].text.contains(QStringLiteral("for job 901 to 04000901"))) << asked[1].text.toStdString();
    EXPECT_EQ(asked[1].defaultButton, platform::DialogAnswer::No);
    // Takes the job number out of the raw request: the text after the first book=" up to the next
    // quote, so book="902" gives 902.
    QStringList sentFor;
    for (const devserver::Received &r : server.received().mid(before))
        if (r.element == QLatin1String("sms"))
            sentFor << r.xmlText.section(QStringLiteral("book=\""), 1, 1).section(u'"', 0, 0);
    EXPECT_EQ(sentFor, (QStringList{QStringLiteral("900"), QStringLiteral("902"), QStringLiteral("903"),
                                    QStringLiteral("904")}))
        << "the one in doubt is not sent again unasked";
}

// SMS confirmed with one Yes that cannot be put on file as one act: none
// goes, the window says why as it says a refusal and stays, its template
// kept, for another try. A disk that fills while the second is out stops
// the third, which could not be marked on file as going: those left are said
// not sent, with why. Nothing is left on file either way.
TEST_F(ManifestSmsDialogTest, SmsThatCannotBePutOnFileDoNotGo)
{
    // With fullFrom 0 nothing can be put on file and nothing goes, 5 of 5. With 2 the disk fills
    // during the second request, which is still answered, so 2 go and 3 of 5 don't. The window
    // stays open only where none went.
    const struct {
        const char *name;
        int fullFrom; // the message whose request fills the disk; 0: full from the start
        int sent;
        const char *said;
        bool stays;
    } cases[] = {
        {"the act not on file", 0, 0, "5 of 5 SMS messages could not be sent: It was not sent: ", true},
        {"the disk full as the second goes", 2, 2, "3 of 5 SMS messages could not be sent: It was not sent: ", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearReceived();
        corvane::test::dialogs().clear();
        int calls = 0;
        server.registerHandler(QStringLiteral("despatch"), QStringLiteral("sms"), [&](const devserver::Request &) {
            // calls is 1 at the first request, so a fullFrom of 0 never matches here and is dealt
            // with before the click instead.
            if (++calls == c.fullFrom)
                corvane::test::fillDisk();
            return devserver::Reply::zel(QStringLiteral("<sms STATUS=\"SUCCESS\"/>"));
        });
        TFManifestSendSMS dialog(jobs, nullptr, QStringLiteral("Send SMS for all DELIVERY jobs on manifest 5001 North"));
        chooseTemplate(dialog);
        // Done only after the dialog is built and its template loaded, so that nothing but the
        // sending meets the full disk.
        if (c.fullFrom == 0)
            corvane::test::fillDisk();
        corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
        dialog.btnSend->click();
        // Ends the full disk before the next round, whose first two messages have to get on file.
        corvane::test::watchDisk(nullptr);
        EXPECT_EQ(smsRequests().size(), c.sent);
        const QStringList shown = corvane::test::dialogs().shownTexts();
        ASSERT_EQ(shown.size(), 2) << shown.join('|').toStdString();
        // Only the start, the words "put on file" and the system's own error text at the end are
        // fixed; the wording between them is left open.
        EXPECT_TRUE(shown[1].startsWith(QLatin1String(c.said)) && shown[1].contains(QLatin1String("put on file"))
                    && shown[1].endsWith(QLatin1String("No space left on device).")))
            << shown[1].toStdString();
        EXPECT_EQ(dialog.result() != QDialog::Accepted, c.stays);
        EXPECT_EQ(dialog.memTemplate->toPlainText(), QStringLiteral("Due {WINDOW} job {JOBNO}"));
        EXPECT_TRUE(QDir(unanswered::Folder()).entryList({QStringLiteral("*.json")}, QDir::Files).isEmpty());
    }
}

TEST_F(ManifestSmsDialogTest, AdministratorsSaveTemplatesAndCountsTurnMaroonAboveOneMessage)
{
    // Set before the dialog is made, since its template must be open for editing from the start.
    // The other tests leave anna out, and there it is read-only.
    PrefAdminUsers = QStringList{QStringLiteral("anna")};
    TFManifestSendSMS dialog(jobs, nullptr, QString());
    ASSERT_FALSE(dialog.memTemplate->isReadOnly());
    dialog.memTemplate->setPlainText(QString(161, u'x'));
    EXPECT_EQ(dialog.lblTemplateCount->text(), QStringLiteral("161 Chars"));
    EXPECT_TRUE(dialog.lblTemplateCount->font().bold());
    dialog.memTemplate->setPlainText(QStringLiteral("Hi "));
    // setPlainText leaves the cursor at the start, and the placeholder buttons insert at the
    // cursor; without this move the text would become "{JOBNO}Hi ".
    dialog.memTemplate->moveCursor(QTextCursor::End);
    for (QToolButton *b : dialog.findChildren<QToolButton *>())
        if (b->text() == QLatin1String("{JOBNO}"))
            b->click();
    EXPECT_EQ(dialog.memTemplate->toPlainText(), QStringLiteral("Hi {JOBNO}"));
    EXPECT_FALSE(dialog.lblTemplateCount->font().bold());

    dialog.edtReplyTo->setText(QStringLiteral(" me@x "));
    // Saving asks for a title; this is the text given as the answer, and so it has to be queued
    // before the click.
    corvane::test::dialogs().queueText(QStringLiteral("Alpha"));
    dialog.btnSaveTemplate->click();
    // Alpha sorts before Window, so it takes place 0 and the older template moves down, with the
    // selection on the one just saved.
    EXPECT_EQ(dialog.cmbTemplate->itemText(0), QStringLiteral("Alpha"));
    EXPECT_EQ(dialog.cmbTemplate->currentIndex(), 0);
    // The file is written anew as a whole, with both templates in title order and the attributes
    // of each in alphabetical order, although Window was stored with its title first. The blanks
    // round the reply address are trimmed.
    EXPECT_EQ(files.value(QString::fromLatin1(SmsTemplatesFile)),
              QStringLiteral("<zel><template replyTo=\"me@x\" text=\"Hi {JOBNO}\" title=\"Alpha\"/>"
                             "<template replyTo=\"ops@x\" text=\"Due {WINDOW} job {JOBNO}\" title=\"Window\"/></zel>"));
}

// Five SMS confirmed with one Yes are one act: on file whole before the
// first goes. A console killed while the second waits for its answer leaves
// it so, and the next start says each message with its job and number, and
// every choice of the window as it was made: the first went through, the
// second may have, the other three were never sent; those three go only on
// a Yes (No is ready), with the texts first composed, and the act is said
// once either way.
TEST_F(ManifestSmsDialogTest, AManifestsSmsCutByAKillAreSaidMessageByMessageAndThoseNeverSentGoOnlyWhenAsked)
{
    // The test runs in two processes. The outer one goes past this block and starts the same test
    // again with the variable set; that inner one sends from here and is killed. Its private
    // folder is the place named by the variable, so what it put on file is still there for the
    // outer one.
    if (qEnvironmentVariableIsSet(kKilledAmidSms)) {
        platform::PrivateFolder::setPlace(qEnvironmentVariable(kKilledAmidSms));
        // The site stops answering after the first message.
        server.registerHandler(QStringLiteral("despatch"), QStringLiteral("sms"), [this](const devserver::Request &) {
            server.holdRequests(QStringLiteral("despatch"), QStringLiteral("sms"));
            return devserver::Reply::zel(QStringLiteral("<sms STATUS=\"SUCCESS\"/>"));
        });
        QObject::connect(&server, &devserver::DevServer::requestHeld, [] { SayTheChildConsoleWaits(); });
        TFManifestSendSMS dialog(jobs, nullptr, QStringLiteral("Send SMS for all DELIVERY jobs on manifest 5001 North"));
        chooseTemplate(dialog);
        corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
        dialog.btnSend->click();
        ADD_FAILURE() << "the console was to be killed while it waited";
        return;
    }
    // No send window is opened in this process, so what sends the messages left on file has to be
    // registered before they are offered.
    RegisterSmsPartSender();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString left = KillThisTestWhileItWaits(root.path(), kKilledAmidSms);
    ASSERT_FALSE(left.isEmpty());
    const QString what = QStringLiteral("the 5 SMS to the customers of the manifest");
    const auto sms = [](int book) {
        return QStringLiteral("The SMS \"Due 9:00 am - 5:00 pm job %1\" for job %1 to 04000%1").arg(book);
    };
    // The states follow from the moment of the kill: 900 had its answer, 901 was out without one,
    // and 902 to 904 had not been started.
    const QString details = QStringList{
        QStringLiteral("The 5 SMS to the customers of the manifest"),
        QStringLiteral("    Description: Send SMS for all DELIVERY jobs on manifest 5001 North"),
        QStringLiteral("    Template: Window"),
        QStringLiteral("    SMS Template: Due {WINDOW} job {JOBNO}"),
        QStringLiteral("    SMS Reply To E-Mail Address: ops@x"),
        QStringLiteral("    Send time: SMS will be sent ASAP"),
        QStringLiteral("    SMS Pickups As Well: No"),
        QStringLiteral("    ") + sms(900) + QStringLiteral(": went through"),
        QStringLiteral("    ") + sms(901) + QStringLiteral(": may have gone through"),
        QStringLiteral("    ") + sms(902) + QStringLiteral(": never sent"),
        QStringLiteral("    ") + sms(903) + QStringLiteral(": never sent"),
        QStringLiteral("    ") + sms(904) + QStringLiteral(": never sent"),
    }.join(u'\n');
    const struct {
        const char *answer;
        platform::DialogAnswer given;
        QStringList sent;
        QStringList saidAfter;
    } cases[] = {
        {"No, ready for Return", platform::DialogAnswer::No, {}, {}},
        {"Yes",
         platform::DialogAnswer::Yes,
         {QStringLiteral("902"), QStringLiteral("903"), QStringLiteral("904")},
         {QStringLiteral("Of %1, sent now: 3 went through (job 902, job 903, job 904).").arg(what)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        // Puts the entry back for each answer, because saying it uses it up: at the end of a round
        // nothing is left from before.
        ASSERT_TRUE(TakeLeftEntry(left, unanswered::Folder(), unanswered::ThisServer()));
        server.clearReceived();
        corvane::test::dialogs().clear();
        corvane::test::dialogs().queueAnswer(c.given);
        // Lets this process stand in for a console just started: what it knows from its own run is
        // dropped first, and only then is the leftover said.
        unanswered::ForgetThisRun();
        unanswered::SayLeftFromBefore();
        const std::vector<platform::DialogRecord> &shown = corvane::test::dialogs().shown();
        // Two boxes come either way, the report and the question; a Yes adds one with the outcome,
        // so 2 for No and 3 for Yes.
        ASSERT_EQ(shown.size(), 2u + c.saidAfter.size()) << corvane::test::dialogs().shownTexts().join('|').toStdString();
        EXPECT_EQ(shown[0].text, QStringLiteral("When the console last ended, it was sending %1: job 900 went through; job "
                                                "901 may have gone through; 3 were never sent (job 902, job 903, job 904).")
                                     .arg(what));
        EXPECT_EQ(shown[0].details, details);
        EXPECT_EQ(shown[1].text,
                  QStringLiteral("Of %1, 3 were never sent: job 902, job 903, job 904.\rSend them now?").arg(what));
        EXPECT_EQ(shown[1].defaultButton, platform::DialogAnswer::No);
        QStringList said;
        for (size_t i = 2; i < shown.size(); ++i)
            said << shown[i].text;
        EXPECT_EQ(said, c.saidAfter);
        // Stays empty for No. For Yes the requests match those the window would have sent, with
        // the window times and the operator as first composed; 901 is not among them, as it may
        // have gone through.
        QStringList expected;
        for (const QString &book : c.sent)
            expected << QStringLiteral("sms phone=04000%1 text=Due 9:00 am - 5:00 pm job %1 replyTo=ops@x book=%1 bday=%2 "
                                       "caller= optr=anna setcontacted=true addnote=true")
                            .arg(book)
                            .arg(today());
        EXPECT_EQ(smsRequests(), expected);
        EXPECT_TRUE(unanswered::LeftFromBefore().empty()) << "said once";
    }
}
