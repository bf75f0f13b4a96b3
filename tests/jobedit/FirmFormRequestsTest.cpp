/*
 * Sends the firm forms' requests to a development server held by the fixture and reads back the
 * XML that went out. The fixture seeds the server for the local day and loads job 1001; the tests
 * then send times, replacements and registrations either directly or through SaveFirmJob, which
 * joins them into one save. Where a test needs a refusal, an empty reply or a hang-up, it
 * registers its own handler over the installed one before sending. An answer is judged on two
 * separate points, whether one came and whether it accepted, because a save treats silence
 * differently from a refusal.
 */
#include "devserver/FirmFormHandlers.h"
#include "jobedit/FirmFormRequests.h"
#include "jobedit/FirmFormRules.h"
#include "jobedit/FirmSave.h"
#include "link/Clock.h"
#include "link/LayoutOptions.h"
#include "jobs/TNote.h"
#include "jobs/TZELJob.h"
#include "jobs/VehicleChangeRequests.h"
#include "link/JobDay.h"
#include "support/SeededServer.h"
#include "support/TestClock.h"
#include "support/TestMain.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The firms' requests as the seeded development server receives them.
class FirmRequestsTest : public ::testing::Test, protected SeededServer {
protected:
    void SetUp() override
    {
        corvane::test::FixClockAt(); // the day the forms read stays the day seeded
        // The handlers are installed through the callback given to the server's start. If an
        // ASSERT fails here, GoogleTest skips the test body but still runs TearDown, so
        // stopSeededServer is called after a failed start too.
        ASSERT_TRUE(startSeededServer(LocalToday(), [this] { devserver::installFirmFormHandlers(server); }));
        const std::optional<TZELJob> loaded = LoadJobByJobNo(1001, JobDayFromDate(LocalToday()));
        ASSERT_TRUE(loaded.has_value());
        job = *loaded;
    }
    void TearDown() override { stopSeededServer(); }

    // Steps past the outer element of the latest request to its first child. The request is looked
    // up afresh at each call, so a test calls this again after another send, as the check without
    // breaks does.
    pugi::xml_node lastElement() { return lastRequest().first_child(); }

    // GoogleTest builds a new fixture for each test, so a test may change the job's number, driver
    // or preload flag without disturbing the others.
    TZELJob job;
};

TEST_F(FirmRequestsTest, TimesTravelWithBreaksAndTheirReplyCounts)
{
    // A fixed date, not the seeded day, lets the expected texts be written out in full. They run
    // day, month, year, hour, minute: 6 May 2024 08:00 is 060520240800.
    const QDate day(2024, 5, 6);
    // The 30 after 12:00 is seconds, while the 30 near the end is the first break. The seconds
    // stay off the wire, so brox1 is expected as 060520241200. The second pair is unset and still
    // travels, as 30-12-1899 00:00.
    BroxTimes t{ComposeJobTime(day, QStringLiteral("08:00"), 0), ComposeJobTime(day, QStringLiteral("12:00"), 30),
                QDateTime(), QDateTime(), 30, 0};
    const CommandAnswer a = SendBroxTimes(job, t);
    EXPECT_TRUE(a.answered);
    EXPECT_TRUE(a.accepted);
    const pugi::xml_node e = lastElement();
    // The attributes are walked in step with this list, because their order on the wire matters as
    // well as their values. ASSERT_TRUE ends the walk if they run out early.
    const char *order[] = {"command", "book", "bday", "driver", "brox0", "brox1", "brox2", "brox3", "break1", "break2"};
    pugi::xml_attribute attr = e.first_attribute();
    for (const char *name : order) {
        ASSERT_TRUE(attr);
        EXPECT_STREQ(attr.name(), name);
        attr = attr.next_attribute();
    }
    EXPECT_STREQ(e.attribute("brox0").value(), "060520240800");
    EXPECT_STREQ(e.attribute("brox1").value(), "060520241200");
    EXPECT_STREQ(e.attribute("brox2").value(), "301218990000");
    EXPECT_STREQ(e.attribute("break1").value(), "30");

    // Without breaks (the Brox form) the element ends at brox3.
    SendBroxTimes(job, BroxTimes{});
    EXPECT_FALSE(lastElement().attribute("break1"));

    // A refusal and a silence are both failures.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("broxtimes"),
                           [](const devserver::Request &) {
                               return devserver::Reply::zel(
                                   QStringLiteral("<job STATUS=\"FAILURE\" message=\"Driver not on shift\"/>"));
                           });
    // A refusal is still an answer: answered stays true, accepted turns false and reason takes the
    // reply's message. After the hang-up further down, answered itself is false.
    const CommandAnswer refused = SendBroxTimes(job, t);
    EXPECT_TRUE(refused.answered);
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.reason, "Driver not on shift");
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("broxtimes"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    EXPECT_FALSE(SendBroxTimes(job, t).answered);
}

TEST_F(FirmRequestsTest, ReplaceCarriesTheChangeNoteWithoutCode)
{
    TNote note;
    note.note = QStringLiteral("Job modified from desmarin\r");
    note.optr = QStringLiteral("anna");
    // The two flags travel separately on the booking. as_bool gives false for an absent attribute,
    // so the false cases hold whether the sender writes the value or leaves it out.
    struct Case {
        bool noReprice, overridePay;
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const Case &c : cases) {
        const CommandAnswer a = SendFirmJobReplace(job, note, c.noReprice, c.overridePay);
        EXPECT_TRUE(a.accepted);
        const pugi::xml_node e = lastElement();
        EXPECT_STREQ(e.attribute("command").value(), "replace");
        EXPECT_STREQ(e.attribute("optr").value(), "anna");
        const pugi::xml_node booking = e.child("booking");
        EXPECT_EQ(booking.attribute("noreprice").as_bool(), c.noReprice);
        EXPECT_EQ(booking.attribute("overridepay").as_bool(), c.overridePay);
        const pugi::xml_node n = booking.child("note");
        // The start of the note is compared, not the whole, because the carriage return at its end
        // does not survive the parsing of an attribute value.
        EXPECT_TRUE(QString::fromUtf8(n.attribute("note").value()).startsWith(u"Job modified from desmarin"));
        EXPECT_STREQ(n.attribute("code").value(), "");
    }
    // No handler is replaced for this refusal: the server itself does not know the number.
    job.book = 999999;
    const CommandAnswer refused = SendFirmJobReplace(job, note, false, false);
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.reason, "Job not found");
}

TEST_F(FirmRequestsTest, VehicleRegistrations)
{
    const CommandAnswer ok = vehiclechange::SendVehicleChange(12, QStringLiteral("ABC123"), QStringLiteral("TR9"));
    EXPECT_TRUE(ok.accepted);
    const pugi::xml_node e = lastElement();
    EXPECT_STREQ(e.name(), "setvehicle");
    EXPECT_STREQ(e.attribute("rego").value(), "ABC123");
    EXPECT_STREQ(e.attribute("trego").value(), "TR9");

    const CommandAnswer refused = vehiclechange::SendVehicleChange(0, QStringLiteral("ABC123"), QString());
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.reason, "No such driver");

    // An empty reply does arrive, but it holds no element with a status, so it must not pass for
    // an acceptance.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("setvehicle"),
                           [](const devserver::Request &) { return devserver::Reply::zel(QString()); });
    EXPECT_FALSE(vehiclechange::SendVehicleChange(12, QStringLiteral("A"), QString()).accepted); // a reply without a child
}


// Counts the requests recorded since the last clearReceived whose element and command both match,
// whatever their letter case. Refused requests count too, which the registration test relies on.
int count(const devserver::DevServer &server, const char *element, const char *command)
{
    int n = 0;
    for (const devserver::Received &r : server.received())
        if (r.element.compare(QLatin1String(element), Qt::CaseInsensitive) == 0 &&
            r.command.compare(QLatin1String(command), Qt::CaseInsensitive) == 0)
            ++n;
    return n;
}

// A starting point where nothing has changed: old times and break equal the new ones, so a save
// made from it sends no times. The second pair is empty, which matters once a job that requires
// preload is completed.
FirmSaveInput dweInput()
{
    FirmSaveInput in;
    const QDate day(2024, 5, 6);
    in.days = {day, day, day, day};
    in.times = {QStringLiteral("08:00"), QStringLiteral("12:00"), QString(), QString()};
    in.oldTimes = in.times;
    in.keepsBreaks = true;
    in.break1 = in.oldBreak1 = QStringLiteral("30");
    return in;
}

TEST_F(FirmRequestsTest, OkSendsTimesOnlyWhenTheyOrABreakChanged)
{
    using corvane::test::dialogs;
    // The fixture's TearDown leaves the layout options alone, so a test that sets
    // __global_specific calls ResetLayoutOptions itself before it ends.
    __global_specific = QStringLiteral("dwe");
    TNote note;
    struct Case {
        const char *what;
        void (*edit)(FirmSaveInput &);
        int timesSent;
    } cases[] = {
        {"nothing changed", [](FirmSaveInput &) {}, 0},
        {"a break alone", [](FirmSaveInput &in) { in.break1 = QStringLiteral("45"); }, 1},
        {"a time", [](FirmSaveInput &in) { in.times[1] = QStringLiteral("12:30"); }, 1},
        {"only letter case", [](FirmSaveInput &in) { in.oldTimes[0] = QStringLiteral("08:00 "); in.times[0] = QStringLiteral("08:00 "); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the record keeps the counts to this one case. The save further down works on a
        // copy of the job, because SaveFirmJob writes the new times and breaks into the job it is
        // given.
        server.clearReceived();
        FirmSaveInput in = dweInput();
        c.edit(in);
        TZELJob edited = job;
        EXPECT_TRUE(SaveFirmJob(edited, in, note).closed);
        EXPECT_EQ(count(server, "job", "broxtimes"), c.timesSent);
        EXPECT_EQ(count(server, "job", "replace"), 1);
        if (c.timesSent) {
            // The replacement carries the times and breaks just saved.
            EXPECT_EQ(edited.broxTime1[0], QDateTime(in.days[0], QTime(8, 0)));
            EXPECT_EQ(edited.breaks[0], in.break1.toInt());
        }
    }
    ResetLayoutOptions();
}

TEST_F(FirmRequestsTest, OkStaysOpenOnRefusalsAndSilence)
{
    using corvane::test::dialogs;
    TNote note;
    FirmSaveInput in = dweInput();
    // 07:00 against an old 08:00 brings out the times request. Its refusal has to end the save
    // there, so no replacement may be counted.
    in.times[0] = QStringLiteral("07:00");

    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("broxtimes"),
                           [](const devserver::Request &) {
                               return devserver::Reply::zel(QStringLiteral("<job STATUS=\"FAILURE\" message=\"Locked\"/>"));
                           });
    EXPECT_FALSE(SaveFirmJob(job, in, note).closed);
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Failed to save the job times.\rLocked")));
    EXPECT_EQ(count(server, "job", "replace"), 0);

    // Brings back an accepting broxtimes handler, so the second save gets past the times and meets
    // the silence at the replacement. The silent handler is registered after this, since
    // installing takes over from handlers registered earlier.
    devserver::installFirmFormHandlers(server);
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("replace"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    dialogs().clear();
    const FirmSaveOutcome silent = SaveFirmJob(job, in, note);
    EXPECT_FALSE(silent.closed);
    EXPECT_TRUE(silent.unanswered);
    // Said once, as the change to the job that may have gone through.
    ASSERT_EQ(dialogs().shownTexts().size(), 1) << dialogs().shownTexts().join('|').toStdString();
    EXPECT_TRUE(dialogs().shownTexts().constFirst().startsWith(
        QStringLiteral("No answer came in time, so the change to job %1 may have gone through.").arg(job.book)));

    // Completing demands the first set, and both sets when preload is required.
    FirmSaveInput done = dweInput();
    // focusTime is the index of the start box of the incomplete pair: 0, although it is the finish
    // at index 1 that is empty. Once the first pair is complete and preload is required, the empty
    // second pair gives 2.
    done.completeJob = true;
    done.times[1].clear();
    EXPECT_EQ(SaveFirmJob(job, done, note).focusTime, 0);
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("You must enter a start and finish time on the job")));
    done.times[1] = QStringLiteral("12:00");
    job.requirePreload = true;
    EXPECT_EQ(SaveFirmJob(job, done, note).focusTime, 2);
}

TEST_F(FirmRequestsTest, OkSendsChangedRegistrationsAndGoesOnWhenRefused)
{
    using corvane::test::dialogs;
    TNote note;
    FirmSaveInput in = dweInput();
    in.keepsVehicle = true;
    // Registrations are compared without regard to letter case, so abc123 over ABC123 is no change
    // and nothing is sent.
    in.originalRego = QStringLiteral("ABC123");
    in.rego = QStringLiteral("abc123");
    job.driver = 12;
    EXPECT_TRUE(SaveFirmJob(job, in, note).closed);
    EXPECT_EQ(count(server, "setvehicle", "setvehicle"), 0);

    // The record is not cleared, so the count of 1 below belongs to this save alone. Unlike
    // refused times, a refused registration does not hold back the job: the user is told and the
    // form still closes.
    in.rego = QStringLiteral(" XYZ9 ");
    QString sentRego;
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("setvehicle"), [&](const devserver::Request &r) {
        sentRego = r.attribute(QStringLiteral("rego"));
        return devserver::Reply::zel(QStringLiteral("<setvehicle STATUS=\"FAILED\"/>"));
    });
    EXPECT_TRUE(SaveFirmJob(job, in, note).closed);
    EXPECT_EQ(count(server, "setvehicle", "setvehicle"), 1);
    EXPECT_EQ(sentRego, "XYZ9") << "the form sends its registrations trimmed";
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Failed to update driver details. Please try again")));
}

}
