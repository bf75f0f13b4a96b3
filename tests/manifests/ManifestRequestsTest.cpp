// The manifest command family: each request as the development server
// receives it, its answer, and the message each failure shows.
#include "ManifestFixture.h"

#include "jobs/DespatchCommands.h"
#include "jobs/TZELJob.h"
#include "link/Clock.h"
#include "manifests/ManifestRequests.h"

#include <functional>

namespace {

using manifesttest::Describe;
// What a request's answer says, in three words.
enum class Outcome { NotSent, Refused, Done };
// Whether a reply came is asked first, because accepted says something about the server only once
// it has answered.
Outcome OutcomeOf(const CommandAnswer &answer)
{
    return !answer.answered ? Outcome::NotSent : answer.accepted ? Outcome::Done : Outcome::Refused;
}

constexpr int kRequestDay = 1210107; // 7 January 2021

// Runs requests against the development server. Manifests are planted on the server directly,
// while jobs are read back through the console's own job list, as the requests would see them.
class ManifestRequestsTest : public ManifestServerTest {
protected:
    // Puts the manifest into the server without sending a command, so the last request recorded
    // stays the one under test. Returns the id the server gave it.
    int addManifest(const QString &description, int driver = 0)
    {
        devserver::ManifestServer::Manifest m;
        m.date = kRequestDay;
        m.description = description;
        m.driver = driver;
        return manifests.addManifest(m);
    }
    // Returns a copy of the job as the list holds it at that moment, so call it again after a
    // change instead of keeping an old copy. The job must be in the list, since the result is
    // dereferenced.
    TListJob job(int book) const
    {
        TListJob j = *jlHandler->GetJob(book, kRequestDay);
        return j;
    }
};

TEST_F(ManifestRequestsTest, EveryCommandSendsItsAttributesAndTheServerAnswers)
{
    // Jobs without a window of their own are allocated with these defaults, which is where dws=800
    // and dwf=1730 in the allocate request come from.
    PrefManifestDefaultStart = 800;
    PrefManifestDefaultFinish = 1730;
    // The y flag makes 1234 a pickup, so the optimise request names its pickup suburb 10, while
    // 1235 goes out with its delivery suburb 20.
    addJob(1234, kRequestDay, QStringLiteral("bflags=\"y\""));
    addJob(1235, kRequestDay);
    const int north = addManifest(QStringLiteral("North"));
    // The expected requests below spell out manid=101, so another id would make the whole table
    // wrong; the test stops here instead.
    ASSERT_EQ(north, 101);
    ASSERT_TRUE(DCManifestAllocate(job(1234), north, -1, 0));
    ASSERT_TRUE(DCManifestAllocate(job(1235), north, -1, 0));
    // Sequences count from 0, so the second job allocated holds 1. The table needs both jobs in
    // place, as the allocate case sends seq=0 for job 1234.
    ASSERT_TRUE(cachedJob(1235, kRequestDay, [](const TListJob &j) { return j.manid == 101 && j.manseq == 1; }));

    tman header;
    header.manid = north;
    header.manDate = kRequestDay;
    header.manCompany = 1;
    header.manStartSuburb = 10;
    header.manFinishSuburb = 30;
    // The blanks at both ends must not reach the server: the requests show description=South.
    header.manDescription = QStringLiteral(" South ");
    header.manDriverNumber = 12;
    header.manBillingDocket = 0;
    header.note = QStringLiteral("Dock 4");

    TZELJob docket;
    docket.book = 999999;
    docket.bday = QDate(2021, 1, 7);
    docket.clno = QStringLiteral("ACME");
    docket.driver = 12;
    // The first stop is the pickup and goes out as puaddress; the second becomes stopaddress with
    // stopno=1, its index in this list.
    docket.Stops.resize(2);
    docket.Stops[0].SCode = 10;
    docket.Stops[0].SAddress = QStringLiteral("Dock 1");
    docket.Stops[1].SCode = 20;
    docket.Stops[1].SAddress = QStringLiteral("Shop 2");
    TService line;
    line.Code = QStringLiteral("HR");
    line.qty = Currency::fromUnits(2);
    line.dqty = Currency::fromUnits(2);
    // Money is sent in whole cents. 120.005 is 12000.5 cents and goes out as 12000, and the GST of
    // 12.0005 goes out as 1200, so fractions of a cent do not reach the docket.
    line.charge = Currency::parse(u"120.005").value();
    line.gst = Currency::parse(u"12.0005").value();
    line.dpay = Currency::fromUnits(80);
    line.cstart = QTime(8, 0);
    line.cfinish = QTime(10, 0);
    line.cbreak = 15;
    // The real service line sits at index 1 and is sent as servno=1; the blank one before it
    // produces no service element.
    docket.Stops[1].SServices = {TService(), line};
    // Only the id, number and date are set, so the company and suburbs of the optimise request go
    // out as 0 and are not left out.
    tman billed;
    billed.manid = north;
    billed.manno = 5001;
    billed.manDate = kRequestDay;
    // Filled by the docket case inside the loop and checked after it.
    int doc = 0, docday = 0;

    // The two address lines stay empty on purpose: the request still carries address1 and
    // address2, just without text.
    ManifestRequests::NewStop stop;
    stop.manid = north;
    stop.name = QStringLiteral("Depot");
    stop.swindow = 930;
    stop.fwindow = 1015;
    stop.sequence = 1;

    ManifestRequests::AutoManifest automatic;
    automatic.description = QStringLiteral("Auto");
    automatic.date = kRequestDay;
    automatic.weight = 100;

    // Each case pairs a call with the exact request it must produce. The cases run in order
    // against one server and depend on each other: the stop is created before it is listed and
    // deleted, and a job is deallocated before the whole manifest is.
    const struct {
        const char *name;
        std::function<bool()> run;
        QString request;
    } cases[] = {
        {"new", [&] { return ManifestRequests::NewManifest(header, true).accepted; },
         "manifest command=newManifest user=anna date=1210107 company=1 startsub=10 finishsub=30 description=South "
         "driver=12 billingdoc=0 note=Dock 4 dontbill=true"},
        {"new from the route planner", [&] { return ManifestRequests::NewImportedManifest(kRequestDay, QStringLiteral("T1")).accepted; },
         "manifest command=newManifest user=anna date=1210107 company=0 description=T1"},
        {"modify", [&] { return ManifestRequests::ModifyManifest(header, false).accepted; },
         "manifest command=modifyManifest manid=101 user=anna date=1210107 company=1 startsub=10 finishsub=30 "
         "description=South driver=12 billingdoc=0 note=Dock 4"},
        {"list active", [&] { return ManifestRequests::ListActive().accepted; }, "manifest command=listactive"},
        {"list by id", [&] { return ManifestRequests::ListManifests({north, 102}).accepted; },
         "manifest command=listManifest manifestID=101 | manifest command=listManifest manifestID=102"},
        {"list by day", [&] { return ManifestRequests::ListManifestsOfDay(kRequestDay).accepted; },
         "manifest command=listManifest manifestDate=1210107"},
        {"list a range", [&] { return ManifestRequests::ListManifestRange(kRequestDay - 1, kRequestDay, true).accepted; },
         "manifest command=listManifestRange manifestStartDate=1210106 manifestFinishDate=1210107 manifestUnbilled=true"},
        {"description", [&] { return ManifestRequests::Description(north).accepted; },
         "manifest command=description id=101"},
        {"create stop", [&] { return ManifestRequests::CreateStop(stop).accepted; },
         "manifest command=createstop manid=101 name=Depot address1= address2= swindow=930 fwindow=1015 sequence=1 "
         "subsequence=0"},
        {"list stops", [&] { return ManifestRequests::ListStops(north).accepted; },
         "manifest command=listManifestStops manid=101"},
        {"delete stop", [&] { return ManifestRequests::DeleteStop(north, 1).accepted; },
         "manifest command=deletestop manid=101 sequence=1"},
        {"optimise", [&] { return ManifestRequests::OptimiseManifest(billed, {job(1234), job(1235)}).accepted; },
         "manifest command=optimiseManifest user=anna manifestid=101 manifestno=5001 date=1210107 company=0 "
         "startsuburb=0 finishsuburb=0 [job book=1234 bday=1210107 weight=30 company=0 subno=10] "
         "[job book=1235 bday=1210107 weight=30 company=0 subno=20]"},
        {"allocate", [&] { return ManifestRequests::AllocateManifest(north, 12, kRequestDay + 1, {job(1234)}).accepted; },
         "manifest command=allocateManifest user=anna manid=101 driver=12 allocationDate=1210108 "
         "[job book=1234 bday=1210107 seq=0 dws=800 dwf=1730]"},
        {"deallocate a job", [&] { return ManifestRequests::DeallocateManifestJob(north, 12, 1234, kRequestDay).accepted; },
         "manifest command=deallocateManifestJob user=anna manid=101 driver=12 booking=1234 bday=1210107"},
        {"deallocate", [&] { return ManifestRequests::DeallocateManifest(north, 12).accepted; },
         "manifest command=deallocateManifest user=anna manid=101 driver=12"},
        {"docket", [&] {
             // The two times go out as day, month, year, hour and minute run together, so 10:05 on
             // 7 January 2021 becomes 070120211005.
             const auto made = ManifestRequests::CreateDocket(billed, docket, QDateTime(QDate(2021, 1, 7), QTime(8, 0)),
                                                              QDateTime(QDate(2021, 1, 7), QTime(10, 5)));
             // The docket's number and day come back in the answer; they are copied out here
             // because the case itself can only report success or failure.
             doc = made.value.doc;
             docday = made.value.docday;
             return made.accepted;
         },
         "manifest command=manifestCreateDocket manifestid=101 manifestno=5001 cust=ACME drno=12 date=1210107 "
         "optr=anna starttime=070120210800 finishtime=070120211005 [puaddress subno=10 \"Dock 1\"] "
         "[stopaddress subno=20 stopno=1 \"Shop 2\" [service code=HR units=2 dunits=2 servno=1 schfee=0 fee=12000 "
         "gst=1200 dpay=8000 cstart=800 cfinish=1000 dstart=0 dfinish=0 dbreak=0 cbreak=15]]"},
        {"calculate", [&] { return ManifestRequests::CalculateManifest(automatic, {job(1235)}).accepted; },
         "manifest command=calculateManifest user=anna description=Auto date=1210107 company=0 startsuburb=0 "
         "finishsuburb=0 weight=100 [job book=1235 bday=1210107 weight=30 company=0 subno=20]"},
    };
    for (const auto &c : cases) {
        // Cleared for each case, so that a message can be blamed on the command that showed it.
        corvane::test::dialogs().clear();
        EXPECT_TRUE(c.run()) << c.name;
        // When one call sends several elements, they are compared as one text joined with a bar,
        // as in the listing by id.
        EXPECT_EQ(lastRequest(), c.request) << c.name;
        EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList()) << c.name;
    }
    EXPECT_GT(doc, 0);
    // The docket is dated the day it is made, so its day is today's and not the manifest's 7
    // January 2021.
    EXPECT_EQ(docday, JobDayFromDate(LocalToday()));
    // Deleting an empty manifest says so.
    const int empty = addManifest(QStringLiteral("Spare"));
    EXPECT_TRUE(ManifestRequests::DeleteManifest(empty).accepted);
    EXPECT_EQ(lastRequest(), QStringLiteral("manifest command=deleteManifest user=anna manifestid=%1").arg(empty));
    // The loop left no messages behind, so this list holds just the one from the deletion.
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{QStringLiteral("Manifest Deleted")});
}

// Each command's failure texts: when no reply comes, when the server refuses
// with a reason, and when the reply holds no element.
TEST_F(ManifestRequestsTest, EveryCommandShowsItsOwnFailureTexts)
{
    // An empty refused or noElement text means more than silence: the command must then count the
    // reply as done. The notSent text is compared for the reading commands only, as the changing
    // ones show a common message that is checked separately below.
    const struct {
        ManifestCommand command;
        const char *notSent;
        const char *refused;   // with REASON "No way"
        const char *noElement; // "" when a missing element passes quietly
    } cases[] = {
        {ManifestCommand::NewManifest, "Failed to allocate a manifest number", "Failed to create manifest",
         "Failed to create manifest"},
        {ManifestCommand::ModifyManifest, "Failed to allocate a manifest number", "Failed to modify manifest",
         "Failed to modify manifest"},
        {ManifestCommand::DeleteManifest, "Failed to delete manifest", "Failed to delete manifest: No way",
         "Failed to delete manifest"},
        {ManifestCommand::ListActive, "Failed to allocate a manifest number", "", ""},
        {ManifestCommand::ListManifest, "Failed to find manifest information", "", ""},
        {ManifestCommand::ListManifestByDay, "Failed to download Manifests", "Failed to download Manifests: No way",
         "Failed to download Manifests"},
        {ManifestCommand::ListManifestRange, "Failed to download Manifests", "Failed to download Manifests: No way",
         "Failed to download Manifests"},
        {ManifestCommand::Description, "Failed to allocate a manifest number", "", ""},
        {ManifestCommand::ListManifestStops, "", "", ""},
        {ManifestCommand::CreateStop, "Failed to add stop to manifest", "Failed to add stop to manifest: No way",
         "Failed to add stop to manifest"},
        {ManifestCommand::DeleteStop, "Failed to delete stop", "Failed to delete stop: No way", "Failed to delete stop"},
        {ManifestCommand::AllocateManifest, "Failed to allocate a manifest number", "Failed to allocate manifest: No way",
         "Failed to allocate manifest"},
        {ManifestCommand::DeallocateManifest, "Failed to deallocate a manifest", "Failed to deallocate manifest: No way",
         "Failed to deallocate manifest"},
        {ManifestCommand::DeallocateManifestJob, "Failed to deallocate a manifest",
         "Failed to deallocate manifest: No way", "Failed to deallocate manifest"},
        {ManifestCommand::CalculateManifest, "Failed to allocate a manifest number", "Failed to Create manifest: No way",
         "Failed to Create manifest"},
        {ManifestCommand::OptimiseManifest, "Failed to optimise manifest", "Failed to optimise manifest: No way",
         "Failed to optimise manifest"},
        {ManifestCommand::CreateDocket, "Failed to save job.", "Failed to save job.\nNo way", "Failed to save job."},
    };
    // Several dialogs are joined with a slash, so a failure reported twice cannot pass for one
    // reported once.
    const auto shown = [] {
        const QStringList texts = corvane::test::dialogs().shownTexts();
        return texts.isEmpty() ? QString() : texts.join(QStringLiteral(" / "));
    };
    // Sends the bare command and compares both the outcome and the message. The expected outcome
    // applies only where a text is given; with an empty text the answer must be Done.
    const auto expectOutcome = [&](ManifestCommand c, Outcome expected, const char *text, const char *what) {
        corvane::test::dialogs().clear();
        // No attributes are set, because the canned reply does not depend on what the request
        // says.
        ManifestRequest r(c);
        const Outcome o = OutcomeOf(r.send());
        const QString name = ManifestCommandName(c) + QLatin1Char(' ') + QLatin1String(what);
        EXPECT_EQ(o, *text ? expected : Outcome::Done) << qPrintable(name);
        EXPECT_EQ(shown(), QString::fromUtf8(text)) << qPrintable(name);
    };
    // Keeps the wait for a missing reply to one second, as each command in the table goes through
    // that case.
    DespatchCommand::setTimeoutSeconds(1);
    for (const auto &c : cases) {
        const QString command = ManifestCommandName(c.command);
        // The reply repeats the command's own name with a failed status, and its reason must
        // appear word for word where the table has No way in it.
        answer(command, QStringLiteral("<manifest command=\"%1\" STATUS=\"failed\" REASON=\"No way\"/>").arg(command));
        expectOutcome(c.command, Outcome::Refused, c.refused, "refused");
        // An empty body is still a reply, so it counts as refused and not as unsent, except where
        // the table lets it pass quietly.
        answer(command, QString());
        expectOutcome(c.command, Outcome::Refused, c.noElement, "without an element");
        // Takes the place of the canned answer for this command and drops the connection without
        // replying.
        server.registerHandler(QStringLiteral("despatch"), QStringLiteral("manifest"), command,
                               [](const devserver::Request &) { return devserver::Reply::hangUp(); });
        corvane::test::dialogs().clear();
        ManifestRequest r(c.command);
        EXPECT_EQ(OutcomeOf(r.send()), Outcome::NotSent) << qPrintable(command);
        // A change's missing answer is said once, in what it does, as one
        // that may have gone through, and not as failed too; a read's as failed.
        const bool reads = QStringList{"listactive", "listManifest", "listManifestRange", "description", "listManifestStops"}
                               .contains(command);
        // Sorted by the name sent on the wire: listing by id and by day both go out as
        // listManifest, so one entry covers the two.
        if (reads) {
            EXPECT_EQ(shown(), QString::fromUtf8(c.notSent)) << qPrintable(command);
        } else {
            // A change may have gone through although no answer came, so the text must not claim
            // that it failed. The absence of a slash proves a single dialog, and the last
            // condition that the message does not merely quote the request.
            EXPECT_TRUE(shown().startsWith(QLatin1String("No answer came in time, so the ")) && !shown().contains(u'/')
                        && !shown().contains(QLatin1String("the request \"")))
                << qPrintable(command) << ": " << qPrintable(shown());
        }
    }
}

TEST_F(ManifestRequestsTest, ListingByIdSkipsRefusedElementsAndReadsTheRest)
{
    addJob(1234, kRequestDay);
    const int a = addManifest(QStringLiteral("A"));
    const int b = addManifest(QStringLiteral("B"));
    // Only B gets a job, so the listing can show that jobs are attached to their own manifest and
    // not to its neighbour.
    ASSERT_TRUE(DCManifestAllocate(job(1234), b, -1, 0));
    ASSERT_TRUE(cachedJob(1234, kRequestDay, [&](const TListJob &j) { return j.manid == b; }));
    // The middle id is unknown: its element comes back "failed".
    const auto list = ManifestRequests::ListManifests({a, 999, b});
    // One refused element does not fail the whole listing: the answer is accepted with two
    // manifests, A and B, in the order they were asked for.
    ASSERT_TRUE(list.accepted);
    ASSERT_EQ(list.value.size(), 2u);
    EXPECT_EQ(list.value[0].manDescription, QStringLiteral("A"));
    EXPECT_TRUE(list.value[0].manJobs.empty());
    ASSERT_EQ(list.value[1].manJobs.size(), 1u);
    EXPECT_EQ(list.value[1].manJobs[0]->book, 1234);
    EXPECT_EQ(list.value[1].manJobs[0]->cust, QStringLiteral("ACME"));
    // The job's own details are read with the manifest, not just its number: 20 is the delivery
    // suburb.
    EXPECT_EQ(list.value[1].manJobs[0]->tos, 20);
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList());
    // No record at all: an empty list and no message.
    answer(QStringLiteral("listactive"), QStringLiteral("<manifest command=\"listactive\"/>"));
    // An accepted answer with an empty list is a valid result, so callers must not take emptiness
    // for failure.
    const auto none = ManifestRequests::ListActive();
    ASSERT_TRUE(none.accepted);
    EXPECT_TRUE(none.value.empty());
}

TEST_F(ManifestRequestsTest, AManifestJobCommandWithoutAReplyHasFailed)
{
    addJob(1234, kRequestDay);
    const int m = addManifest(QStringLiteral("A"));
    DespatchCommand::setTimeoutSeconds(1);
    // Allocating a job travels as a job command and not in the manifest family, so the handler
    // that hangs up is registered there.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("manifestmanifest"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    // Without an answer the call must return false, so that the caller does not treat the job as
    // allocated.
    EXPECT_FALSE(DCManifestAllocate(job(1234), m, -1, 0));
    despatch.setDocketLocked(1234, kRequestDay, true);
    // Puts the manifest server's own handlers back in place of the one that hangs up. From here on
    // the lock is what refuses the job.
    manifests.install(server);
    // Sent again after the one that got no answer, as the despatcher says.
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    // This time the server does answer, and refuses because the docket is locked.
    EXPECT_FALSE(DCManifestAllocate(job(1234), m, -1, 0));
    despatch.setDocketLocked(1234, kRequestDay, false);
    // The same call succeeds once the lock is gone, which shows that the two failures came from
    // the lost reply and the lock, not from the request itself.
    EXPECT_TRUE(DCManifestAllocate(job(1234), m, -1, 0));
}

TEST_F(ManifestRequestsTest, ContactMarksGoToTheLateJobsModuleAndComeBackOnTheJob)
{
    // Booked the evening before: the mark names the booking's day.
    addJob(1234, kRequestDay, QStringLiteral("timeb=\"060120211700\""));
    const TListJob j = job(1234);
    EXPECT_TRUE(ManifestRequests::SendContactedMessage(j, QStringLiteral("setmask"), QStringLiteral("CUSTOMER")));
    // The version element and the mark go out in one message. The mark's bday is 06012021, taken
    // from the booking time, although the job itself is held under 7 January.
    EXPECT_EQ(lastRequest(QStringLiteral("latejobs")),
              QStringLiteral("version version=1.0 id= | setmask book=1234 bday=06012021 command=CUSTOMER"));
    // The mark is seen on the cached job, where a customer contact shows as the flag c; clearing
    // it must take the flag away again.
    EXPECT_TRUE(cachedJob(1234, kRequestDay, [](const TListJob &x) { return x.bflags.contains(QLatin1Char('c')); }));
    // The job is read afresh, so the request is built from the copy that already carries the mark.
    EXPECT_TRUE(ManifestRequests::SendContactedMessage(job(1234), QStringLiteral("clearmask"), QStringLiteral("CUSTOMER")));
    EXPECT_TRUE(cachedJob(1234, kRequestDay, [](const TListJob &x) { return !x.bflags.contains(QLatin1Char('c')); }));
    // Registered on version, the element that opens the message, so this one reply answers for the
    // mark as well.
    server.registerHandler(QStringLiteral("latejobs"), QStringLiteral("version"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<setmask command=\"ERROR\" error=\"Job is locked\"/>"));
    });
    // A reply whose command is ERROR makes the call fail, and its error text is shown to the user
    // unchanged.
    EXPECT_FALSE(ManifestRequests::SendContactedMessage(job(1234), QStringLiteral("setmask"), QStringLiteral("DRIVER")));
    // The list has not been cleared since the test began, so it also proves that the two
    // successful marks showed nothing.
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{QStringLiteral("Job is locked")});
}

}
