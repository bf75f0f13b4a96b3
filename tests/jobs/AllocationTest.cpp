// DCPreallocate and DCConfirm: their checks one by one, the questions and
// boxes with their texts, and what reaches the server.
#include "DespatchFixture.h"

#include "jobs/DespatchCommandHooks.h"
#include "link/Clock.h"
#include "support/JobListPush.h"

#include <functional>

namespace {

using devserver::Reply;
using devserver::Request;
using platform::DialogAnswer;

// Adds one helper to the shared fixture: it boils the received requests down to a list of names,
// so a test can compare what was sent, and in which order, in a single line.
class AllocationTest : public DespatchTest {
protected:
    // Commands sent, by their `command` (or element when none).
    QStringList sentCommands() const
    {
        QStringList out;
        // A request is listed by its command when it has one, so the payload record of
        // PayloadCheck, a cor element with command=add, appears as "add" and not as "cor".
        for (const auto &r : commands())
            out << (r.command.isEmpty() ? r.element : r.command);
        return out;
    }
};

// ---- preallocation ----

TEST_F(AllocationTest, PreallocationRefusesAFinishedDriverButNotOneFinishingToday)
{
    TdriverDetails *d = addDriver(20, QStringLiteral("T20"));
    // Yesterday is the nearest date that counts as finished. The refusal is local: its box is
    // shown and nothing is sent.
    d->drfinish = LocalToday().addDays(-1);
    EXPECT_FALSE(DCPreallocate(20, listJob()));
    EXPECT_EQ(dialogs().shownTexts(),
              QStringList{QStringLiteral("Driver T20 has finished work on %1").arg(ZELPrintDate(d->drfinish))});
    EXPECT_TRUE(commands().isEmpty());

    // The same driver with today's date passes, so the finish date itself is still a working day.
    d->drfinish = LocalToday();
    EXPECT_TRUE(DCPreallocate(20, listJob()));
    EXPECT_EQ(sentCommands(), QStringList{QStringLiteral("preallocate")});
}

// With two companies set up, a driver of another company is refused unless an exception applies.
// Each allowed row differs from the refused "other company" row in one field, so that field alone
// must lift the refusal.
TEST_F(AllocationTest, CrossCompanyRuleAndItsExceptions)
{
    PrefNoCrossCompany = true;
    __global_companycount = 2;
    // The blanks and capitals are deliberate: the driver's "abc" has to match this entry, so
    // neither may count in the comparison.
    __global_companyCodes[0] = QStringLiteral(" ABC ");
    __global_companyCodes[1] = QStringLiteral("XYZ");
    TdriverDetails *d = addDriver(20, QStringLiteral("20"));
    const QString refusal = QStringLiteral("You can not allocate jobs from one company directly to another companies drivers");

    struct Case {
        const char *name;
        QString drcompany, draffil, rate;
        int companies;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"same company, any case", QStringLiteral("abc"), QString(), QStringLiteral("STD"), 2, true},
        {"other company", QStringLiteral("XYZ"), QString(), QStringLiteral("STD"), 2, false},
        {"affiliated", QStringLiteral("XYZ"), QStringLiteral("cR"), QStringLiteral("STD"), 2, true},
        {"return rate", QStringLiteral("XYZ"), QString(), QStringLiteral("rtn"), 2, true},
        {"extra pickup rate", QStringLiteral("XYZ"), QString(), QStringLiteral("Xpu"), 2, true},
        {"single company", QStringLiteral("XYZ"), QString(), QStringLiteral("STD"), 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs().clear();
        // Requests pile up on the server from case to case, so without this the count of 0 or 1 at
        // the end of the loop would include those of earlier cases.
        server.clearReceived();
        d->drcompany = c.drcompany;
        d->draffil = c.draffil;
        __global_companycount = c.companies;
        // A fresh job for each case keeps the rate of one row from reaching the next.
        TListJob j = listJob();
        j.rate = c.rate;
        EXPECT_EQ(DCPreallocate(20, j), c.allowed);
        EXPECT_EQ(dialogs().wasShown(refusal), !c.allowed);
        EXPECT_EQ(commands().size(), c.allowed ? 1 : 0);
    }
}

// A refusal whose message contains "banned" is put to the user as a question. Yes sends the
// request again with override=true, and a further refusal asks again, so the exchange goes on
// until the server accepts or the user says No.
TEST_F(AllocationTest, BannedPreallocationAsksAndResendsWithOverrideUntilNo)
{
    int calls = 0;
    // Refuses the override as well, so only the queued No can end the exchange: request, Yes,
    // request with override, No makes two calls.
    server.setFallbackHandler([&](const Request &r) {
        ++calls;
        return statusReply(r, QStringLiteral("FAILED"), QStringLiteral("err"), QStringLiteral("message=\"Driver banned from ACME\""));
    });
    dialogs().queueAnswer(DialogAnswer::Yes);
    dialogs().queueAnswer(DialogAnswer::No);
    // A marker value: when the user's No ends a banned preallocation, the server's "err" text must
    // not end up in DCError.
    DCError = QStringLiteral("unchanged");

    EXPECT_FALSE(DCPreallocate(20, listJob()));
    const QString question = QStringLiteral("Failed to Pre-Allocate job 1234 from NEWTOWN\rDriver banned from ACME\rDo you want to do this anyway?");
    EXPECT_EQ(dialogs().shownTexts(), (QStringList{question, question}));
    // An assertion that stops the test, because both requests are indexed below.
    ASSERT_EQ(calls, 2);
    EXPECT_FALSE(describe(commands()[0]).contains(QStringLiteral("override")));
    // The resent request repeats the whole preallocation with the override added. The day is
    // written 07012021 here, while the cor request in PayloadCheck carries the bday of job 1234 as
    // 1210107.
    EXPECT_EQ(describe(commands()[1]), QStringLiteral("job command=preallocate book=1234 bday=07012021 optr=kate override=true area=5 driver=20"));
    EXPECT_EQ(DCError, QStringLiteral("unchanged"));
}

TEST_F(AllocationTest, BannedThenAcceptedWithOverride)
{
    // The answer depends on the request itself: the plain one is refused, the one with
    // override=true accepted. One Yes therefore leads to success after two requests.
    server.setFallbackHandler([](const Request &r) {
        if (r.attribute(QStringLiteral("override")) == QLatin1StringView("true"))
            return statusReply(r, QStringLiteral("SUCCESS"));
        return statusReply(r, QStringLiteral("FAILED"), QString(), QStringLiteral("message=\"banned\""));
    });
    dialogs().queueAnswer(DialogAnswer::Yes);
    EXPECT_TRUE(DCPreallocate(20, listJob()));
    EXPECT_EQ(commands().size(), 2);
}

// A refusal without "banned" in its message ends at once in an error box. The two texts of the
// reply go different ways: the message is shown, while the error text goes to DCError.
TEST_F(AllocationTest, OtherPreallocationRefusalShowsTheMessageAndKeepsTheError)
{
    answerAll(QStringLiteral("FAILED"), QStringLiteral("E42 not on shift"), QStringLiteral("message=\"Driver is Banned\""));
    TListJob j = listJob();
    // The blanks around the suburb must be gone from the box, which says "from CITY".
    j.fromsub = QStringLiteral("  CITY  ");
    EXPECT_FALSE(DCPreallocate(20, j));
    // "Banned" is not "banned": no override question.
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("Failed to Pre-Allocate job 1234 from CITY\rDriver is Banned")});
    EXPECT_EQ(dialogs().shown().front().kind, platform::DialogKind::Error);
    EXPECT_EQ(DCError, QStringLiteral("E42 not on shift"));
}

// A preallocation whose answer did not come may have gone through: said so,
// in the request's own terms, never as a failure.
TEST_F(AllocationTest, APreallocationTimeOutIsSaidAsMayHaveGoneThrough)
{
    // The connection drops without a reply, so the caller cannot tell whether the server acted.
    // DCPreallocate still returns false, and the wording of the box carries the doubt.
    server.setFallbackHandler([](const Request &) { return Reply::hangUp(); });
    EXPECT_FALSE(DCPreallocate(20, listJob()));
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("No answer came in time, so the preallocation of job 1234 "
                                                                 "to driver 20 may have gone through.\rIt is not sent again "
                                                                 "unless you say so.")});
    // A warning, where a refusal by the server shows an error box.
    EXPECT_EQ(dialogs().shown().front().icon, platform::DialogIcon::Warning);
}

// ---- confirmation: the checks one by one ----

struct CheckCase {
    const char *name;
    // Runs after the preferences, layout options and driver list have been reset and driver 12
    // added, so it may change globals and that driver as well as the job.
    std::function<void(TListJob &)> setup;
    // Queued before the call and used up in order, one for each question. A refusal needs none.
    std::vector<DialogAnswer> answers;
    QStringList shown; // texts, in order
    bool result;
    bool confirmed; // the confirmation reached the server
};

// A table of single checks, most with a partner row at the limit or under an exemption where the
// same check stays silent. Each row fixes the boxes shown, the result and whether the confirmation
// was sent.
TEST_F(AllocationTest, ConfirmationChecksInTurn)
{
    const QDate today = LocalToday();
    const auto tomorrow = QDateTime(today.addDays(1), QTime(10, 0));
    // Every question names the job first.
    const QString job = QStringLiteral("Job 1234 from NEWTOWN to MARLFORD\r");

    const std::vector<CheckCase> cases = {
        {"no checks apply", [](TListJob &) {}, {}, {}, true, true},
        {"no driver refused before any question",
         [](TListJob &j) {
             // A job two days ahead would also raise the future date question. Just the missing
             // driver is reported, which shows that this check comes first and ends the
             // confirmation.
             PrefConfirmFutureAlloc = true;
             j.time = LocalNow().addDays(2);
             j.drno = 0;
         },
         {}, {job + QStringLiteral("This job has no driver to allocate it to.\rPreallocate it to a driver first.")}, false, false},
        {"max distance asked, No",
         [](TListJob &j) {
             __global_alloc_maxdist = 50;
             __global_maxdist_message = QStringLiteral("Too far?");
             j.basis = QStringLiteral("D");
             // One over the limit of 50 asks. The next row, at exactly 50, does not, so the limit
             // itself is allowed.
             j.qty = 51;
         },
         {DialogAnswer::No}, {job + QStringLiteral("Too far?")}, false, false},
        {"max distance at the limit",
         [](TListJob &j) {
             __global_alloc_maxdist = 50;
             j.basis = QStringLiteral("D");
             j.qty = 50;
         },
         {}, {}, true, true},
        {"max distance of another basis",
         [](TListJob &j) {
             __global_alloc_maxdist = 50;
             // Ten times the limit passes, because the distance limit applies to basis D and not
             // to this one.
             j.basis = QStringLiteral("F");
             j.qty = 500;
         },
         {}, {}, true, true},
        {"max distance without a message asks the empty text",
         [](TListJob &j) {
             // The distance check does not depend on its message being set: 6 against 5 still
             // asks, and the box then holds just the line naming the job.
             __global_alloc_maxdist = 5;
             j.basis = QStringLiteral("D");
             j.qty = 6;
         },
         {DialogAnswer::Yes}, {job}, true, true},
        {"future date asked",
         [&](TListJob &j) {
             PrefConfirmFutureAlloc = true;
             j.time = tomorrow;
         },
         {DialogAnswer::No}, {job + QStringLiteral("This job is for a future date. Are you sure you want to allocate this?")}, false, false},
        {"tomorrow at lorimes is not asked",
         [&](TListJob &j) {
             PrefConfirmFutureAlloc = true;
             // The odd capitals show that the setting is compared without regard to case. It
             // exempts tomorrow's jobs from the future date question.
             __global_specific = QStringLiteral("LoriMes");
             j.time = tomorrow;
         },
         {}, {}, true, true},
        {"the day after tomorrow at lorimes is asked",
         [&](TListJob &j) {
             PrefConfirmFutureAlloc = true;
             __global_specific = QStringLiteral("lorimes");
             // One day further and the exemption no longer holds, so the question is back.
             j.time = tomorrow.addDays(1);
         },
         {DialogAnswer::Yes}, {job + QStringLiteral("This job is for a future date. Are you sure you want to allocate this?")}, true, true},
        {"despatch note asked",
         [](TListJob &j) {
             PrefDespatchNoteOnAllocation = true;
             // The blank at the end is kept in the question, yet a note of nothing but blanks, as
             // in the next row, counts as no note.
             j.despnote = QStringLiteral("Fragile ");
         },
         {DialogAnswer::No}, {job + QStringLiteral("Fragile \rDo you still want to allocate this job?")}, false, false},
        {"despatch note of blanks not asked",
         [](TListJob &j) {
             PrefDespatchNoteOnAllocation = true;
             j.despnote = QStringLiteral("   ");
         },
         {}, {}, true, true},
        {"finished driver refused",
         [&](TListJob &) { dlHandler->GetDriverDetails(12)->drfinish = today.addDays(-1); },
         {},
         {QStringLiteral("Driver D12 Finished on %1, you can't allocate work to them")
              .arg(QLocale().toString(today.addDays(-1), QLocale::ShortFormat))},
         false, false},
        {"driver finishing today allowed", [&](TListJob &) { dlHandler->GetDriverDetails(12)->drfinish = today; }, {}, {}, true, true},
        {"carry weight asked",
         [](TListJob &j) {
             dlHandler->GetDriverDetails(12)->drMaxCarryWeight = 500;
             // 501 against 500 asks, and the next row with exactly 500 passes, so a driver may
             // carry his full maximum.
             j.wgt = 501;
         },
         {DialogAnswer::No},
         {job + QStringLiteral("This job is greater than the drivers maximum carry weight of 500kgs\rDo you still want to allocate this job?")},
         false, false},
        {"carry weight at the limit",
         [](TListJob &j) {
             dlHandler->GetDriverDetails(12)->drMaxCarryWeight = 500;
             j.wgt = 500;
         },
         {}, {}, true, true},
        {"dangerous goods asked",
         [](TListJob &j) {
             PrefWarnDG = true;
             j.dg = QStringLiteral("3");
         },
         {DialogAnswer::Yes}, {job + QStringLiteral("This load contains Dangerous Goods. Driver does not have placards. Ok to continue?")}, true, true},
        {"dangerous goods with placards",
         [](TListJob &j) {
             PrefWarnDG = true;
             j.dg = QStringLiteral("3");
             // The driver's flag is what silences the question: the job and the preference are the
             // same as in the row before.
             dlHandler->GetDriverDetails(12)->isdg = true;
         },
         {}, {}, true, true},
    };

    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Setups write to globals, so everything they may touch is put back before each case. The
        // driver is added after the reset and before the setup, since several setups change the
        // cached driver 12 directly.
        ResetPreferences();
        ResetLayoutOptions();
        ResetDriverListHandler();
        addDriver(12, QStringLiteral("D12"));
        dialogs().clear();
        server.clearReceived();
        for (DialogAnswer a : c.answers)
            dialogs().queueAnswer(a);

        TListJob j = listJob();
        c.setup(j);
        EXPECT_EQ(DCConfirm(j, false), c.result);
        EXPECT_EQ(dialogs().shownTexts(), c.shown);
        // The whole list is compared, so a refused case must send nothing at all and an accepted
        // one nothing besides the confirmation.
        EXPECT_EQ(sentCommands(), c.confirmed ? QStringList{QStringLiteral("confirm")} : QStringList());
    }
}

// On a moving board another job may come into the cache while the question
// is up, or the job under the question leave the list and another take its
// place: Yes confirms the job the question named while it stands, and
// nothing at all once it has left, which is said.
TEST_F(AllocationTest, YesConfirmsTheJobTheQuestionNamed)
{
    // A job that has a userno is named with it in brackets after the number. The job of the table
    // above is named without one.
    const QString question = QStringLiteral("Job 1234 (PO-92850) from NEWTOWN to MARLFORD\rThis load contains Dangerous "
                                            "Goods. Driver does not have placards. Ok to continue?");
    for (const bool leaves : {false, true}) {
        SCOPED_TRACE(leaves ? "the job leaves" : "another job comes");
        PrefWarnDG = true;
        addDriver(12, QStringLiteral("D12"));
        dialogs().clear();
        server.clearReceived();
        holdJob(QStringLiteral("book=\"%1\" bday=\"%2\" driver=\"12\" dg=\"3\" userno=\"PO-92850\" froms=\"NEWTOWN\" "
                               "tos=\"MARLFORD\"").arg(kBook).arg(kDay));
        const TListJob *held = jlHandler->GetActiveJob(kBook, kDay);
        ASSERT_NE(held, nullptr);
        // A copy, because the held pointer leads into the job list and the job may be deleted from
        // it while the question is up.
        const TListJob named = *held;
        // Runs while the question is on screen. One pass only adds job 10662; the other first
        // deletes job 1234, so the newcomer stands in its place when Yes is given.
        dialogs().whileOpen = [leaves](const platform::DialogRecord &) {
            if (leaves)
                corvane::test::PushListJob(lcDelete, kBook, kDay);
            holdJob(QStringLiteral("book=\"10662\" bday=\"%1\" driver=\"12\" froms=\"CITY\"").arg(kDay));
        };
        dialogs().queueAnswer(DialogAnswer::Yes);
        // Yes is not enough by itself: the job must still be in the list after the answer, or the
        // result is false and a second box says that it has left.
        EXPECT_EQ(DCConfirm(named, false), !leaves);
        const QStringList said = leaves ? QStringList{question, QStringLiteral("Job 1234 has left the list")}
                                        : QStringList{question};
        EXPECT_EQ(dialogs().shownTexts(), said);
        if (leaves) {
            EXPECT_EQ(sentCommands(), QStringList());
            continue;
        }
        ASSERT_EQ(sentCommands(), QStringList{QStringLiteral("confirm")});
        // The blanks on both sides make sure that the whole number matches, and so that job 1234
        // was confirmed and not the newcomer.
        EXPECT_TRUE(describedCommands().first().contains(QStringLiteral(" book=1234 "))) << describedCommands().first().toStdString();
    }
}

// Driver 12 is never added here. Dangerous goods, a huge weight and five hours on the clock
// against a limit of one minute raise no question without his details, and no hours request goes
// out either.
TEST_F(AllocationTest, ChecksSkipADriverMissingFromTheCache)
{
    PrefWarnDG = true;
    PrefCheckMinutesOnAllocation = 1;
    TListJob j = listJob();
    j.dg = QStringLiteral("2");
    j.wgt = 100000;
    driverCounterStart[12] = LocalNow().addSecs(-5 * 3600);
    EXPECT_TRUE(DCConfirm(j, false));
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(sentCommands(), QStringList{QStringLiteral("confirm")});
}

// A driver holding an allocated job of one listed customer may not get a job of another listed
// customer for the same day. Each allowed row removes one part of that condition.
TEST_F(AllocationTest, MixedFreightLoads)
{
    PrefMixedFreightCustomerList = QStringList{QStringLiteral("ACME"), QStringLiteral("BETA")};
    addDriver(12, QStringLiteral("D12"));
    const QDateTime now = LocalNow();
    const QString today = XMLGetStringDateTime(now);
    const QString yesterday = XMLGetStringDateTime(now.addDays(-1));
    // The customers are named as the jobs hold them: "acme" stays in small letters although the
    // list has "ACME", so matching the list ignores case.
    const QString refusal = QStringLiteral("Driver D12 has a job for customer BETA already assigned\rYou cannot allocate jobs for acme to this driver as well");

    struct Case {
        const char *name;
        QString held; // attributes of a job the driver already has
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"same customer", QStringLiteral("client=\"Acme\" ready=\"%1\" timea=\"%1\"").arg(today), true},
        {"other listed customer", QStringLiteral("client=\"BETA\" ready=\"%1\" timea=\"%1\"").arg(today), false},
        {"other listed customer another day", QStringLiteral("client=\"BETA\" ready=\"%1\" timea=\"%1\"").arg(yesterday), true},
        {"other listed customer only preallocated", QStringLiteral("client=\"BETA\" ready=\"%1\"").arg(today), true},
        {"unlisted customer", QStringLiteral("client=\"GAMMA\" ready=\"%1\" timea=\"%1\"").arg(today), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the job list afresh, so that job 77 of the previous case cannot affect this one.
        InitJobListHandler();
        dialogs().clear();
        holdJob(QStringLiteral("book=\"77\" bday=\"%1\" driver=\"12\" %2").arg(kDay).arg(c.held));
        TListJob j = listJob();
        j.client = QStringLiteral("acme");
        j.time = now;
        EXPECT_EQ(DCConfirm(j, false), c.allowed);
        EXPECT_EQ(dialogs().wasShown(refusal), !c.allowed);
    }

    // A customer outside the list is never checked.
    InitJobListHandler();
    // This held job would block a listed customer such as ACME, so the confirmation passes because
    // DELTA is not in the list.
    holdJob(QStringLiteral("book=\"77\" bday=\"%1\" driver=\"12\" client=\"BETA\" ready=\"%2\" timea=\"%2\"").arg(kDay).arg(today));
    TListJob other = listJob();
    other.client = QStringLiteral("DELTA");
    other.time = now;
    EXPECT_TRUE(DCConfirm(other, false));
}

// The driver's payload, gvm less tare, is compared with his allocated work plus the new job.
// Reaching the payload is enough to ask, and the user's answer is recorded on the server either
// way.
TEST_F(AllocationTest, PayloadCheck)
{
    __global_cor = true;
    TdriverDetails *d = addDriver(12, QStringLiteral("D12"));
    d->gvm = 12;
    d->tare = 4; // payload 8 t
    const QString now = XMLGetStringDateTime(LocalNow());
    // Gives each job a timea, which marks it as allocated. Job 5 below is added without this
    // helper because it must lack one.
    const auto hold = [&](int book, const QString &extra) {
        holdJob(QStringLiteral("book=\"%1\" bday=\"%2\" driver=\"12\" timea=\"%3\" %4").arg(book).arg(kDay).arg(now, extra));
    };
    hold(1, QStringLiteral("dwgt=\"2999\" timep=\"%1\"").arg(now)); // on board, 2 t
    hold(2, QStringLiteral("dwgt=\"3000\""));                        // to pick up, 3 t
    hold(3, QStringLiteral("dwgt=\"9000\" timec=\"%1\"").arg(now));  // completed: not counted
    hold(kBook, QStringLiteral("dwgt=\"9000\""));                   // the job itself: not counted
    holdJob(QStringLiteral("book=\"5\" bday=\"%1\" driver=\"12\" dwgt=\"9000\"").arg(kDay)); // preallocated: not counted

    TListJob j = listJob();
    // Tonnes are cut to whole numbers before the new job is added: 2 + 3 + 2 = 7. The raw weights,
    // 2999 + 3000 + 2999 = 8998, would come to 8 and ask.
    j.dwgt = 2999; // 2 t: 7 < 8 passes silently
    EXPECT_TRUE(DCConfirm(j, false));
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(sentCommands(), QStringList{QStringLiteral("confirm")});

    const QString question = QStringLiteral("Job 1234 from NEWTOWN to MARLFORD\rDrivers Payload is 8, current allocated work + this "
                                            "job is 8\rAre you sure you want to allocate this job?");
    j.dwgt = 3000; // 8 = 8 asks
    server.clearReceived();
    dialogs().queueAnswer(DialogAnswer::No);
    EXPECT_FALSE(DCConfirm(j, false));
    EXPECT_EQ(dialogs().shownTexts(), QStringList{question});
    // No still sends a record, of type abortallocation, but no confirmation. Its figures follow
    // from the jobs above: two counted jobs of 5 t together, one of them on board with 2 t, and 3
    // t for this job.
    EXPECT_EQ(describedCommands(),
              QStringList{QStringLiteral("cor command=add driver=12 type=abortallocation payload=8 book=1234 bday=1210107 adweight=5 "
                                         "acount=2 odweight=2 ocount=1 assigndwgt=3 optr=kate")});

    server.clearReceived();
    dialogs().queueAnswer(DialogAnswer::Yes);
    EXPECT_TRUE(DCConfirm(j, false));
    // After Yes the record goes out first, now with type allocation, and the confirmation follows.
    EXPECT_EQ(sentCommands(), (QStringList{QStringLiteral("add"), QStringLiteral("confirm")}));
    EXPECT_TRUE(describe(commands()[0]).contains(QStringLiteral("type=allocation ")));
}

TEST_F(AllocationTest, DriverHoursQuestion)
{
    // In minutes, so five hours.
    PrefCheckMinutesOnAllocation = 300;
    TdriverDetails *d = addDriver(12, QStringLiteral("D12"));
    const QDateTime now = LocalNow();
    // The extra 30 seconds put the time in the middle of a minute, so a short delay before the
    // check still gives six hours and no odd minutes.
    driverCounterStart[12] = now.addSecs(-6 * 3600 - 30); // six hours ago

    // The server knows better when he started: two hours ago, so no question.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("drhours"), [&](const Request &r) {
        // The start wins over the minutes: two hours is below the limit, although 900 minutes
        // would be far above it. The cached start is left alone, as the next step still counts six
        // hours from it.
        return statusReply(r, QStringLiteral("SUCCESS"), QString(),
                           QStringLiteral("started=\"%1\" mins=\"900\"").arg(XMLGetStringDateTime(now.addSecs(-2 * 3600 - 30))));
    });
    EXPECT_TRUE(DCConfirm(listJob(), false));
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(describedCommands().first(), QStringLiteral("drhours command=today drno=12"));

    // Without a start the reply's minutes add to the cache's: 6 h + 30 min.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("drhours"), [](const Request &r) {
        // 360 + 30 = 390 minutes, shown as 06:30 worked. The hours available make up the rest of
        // twelve, 05:30.
        return statusReply(r, QStringLiteral("SUCCESS"), QString(), QStringLiteral("mins=\"30\""));
    });
    d->drBreakStart = now.addSecs(-20 * 60 - 30);
    dialogs().queueAnswer(DialogAnswer::No);
    EXPECT_FALSE(DCConfirm(listJob(), false));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shownTexts().first(),
              QStringLiteral("Job 1234 from NEWTOWN to MARLFORD\rDriver D12 Fred Smith\r\rDRIVER ON BREAK - Break Started at %1 (20 Mins)\rStarted work @%2 Driver has "
                             "worked 06:30 hours and has 05:30 hours available\r\rAre you sure you want to allocate this job?")
                  .arg(ZELPrintTime(d->drBreakStart), ZELPrintTime(driverCounterStart[12])));

    // A refused hours request leaves the cache's start: 6 h still reaches 5 h.
    PrefCheckMinutesOnAllocation = 360;
    d->drBreakStart = QDateTime();
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("drhours"),
                           [](const Request &r) { return statusReply(r, QStringLiteral("FAILED"), QStringLiteral("x")); });
    dialogs().clear();
    dialogs().queueAnswer(DialogAnswer::Yes);
    EXPECT_TRUE(DCConfirm(listJob(), false));
    EXPECT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().shownTexts().first().contains(QStringLiteral("worked 06:00 hours and has 06:00 hours available")));

    // Jobs twelve hours or more away are not checked.
    dialogs().clear();
    TListJob later = listJob();
    // Thirteen hours ahead is past the twelve hour bound. The hours worked are unchanged and would
    // otherwise raise the question again.
    later.time = now.addSecs(13 * 3600);
    EXPECT_TRUE(DCConfirm(later, false));
    EXPECT_TRUE(dialogs().shown().empty());
}

// ---- confirmation: the answer ----

TEST_F(AllocationTest, AcceptedConfirmationTellsThePanelsThenShowsTheAlertThenSelectsTheDriver)
{
    PrefAutoSelectDriverOnAllocate = true;
    QStringList order;
    // Each hook notes how many boxes had been shown when it ran. That places it before the alert
    // (0 boxes) or after it (1 box), which the order of the hooks alone would not tell.
    despatchCommandHooks().SendMessageToDriver = [&](int drno) {
        order << QStringLiteral("message %1 (%2 boxes)").arg(drno).arg(dialogs().shown().size());
    };
    despatchCommandHooks().SelectDriver = [&](int drno) {
        order << QStringLiteral("select %1 (%2 boxes)").arg(drno).arg(dialogs().shown().size());
    };
    answerAll(QStringLiteral("SUCCESS"), QString(), QStringLiteral("ALERT=\"Driver has 9 jobs\""));
    EXPECT_TRUE(DCConfirm(listJob(), false));
    EXPECT_EQ(order, (QStringList{QStringLiteral("message 12 (0 boxes)"), QStringLiteral("select 12 (1 boxes)")}));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown().front().kind, platform::DialogKind::Information);
    EXPECT_EQ(dialogs().shown().front().text, QStringLiteral("Driver has 9 jobs"));
}

// The order is the reverse of an accepted confirmation: the driver is selected first and the box
// comes after. No message hook runs, and the ALERT of a refused reply is not shown.
TEST_F(AllocationTest, RefusedConfirmationSelectsTheDriverThenShowsTheReason)
{
    PrefAutoSelectDriverOnAllocate = true;
    int selected = 0, told = 0;
    despatchCommandHooks().SelectDriver = [&](int drno) {
        selected = drno;
        // Checked inside the hook, because once DCConfirm has returned the box is there and the
        // order can no longer be seen.
        EXPECT_TRUE(dialogs().shown().empty());
    };
    despatchCommandHooks().SendMessageToDriver = [&](int) { ++told; };
    answerAll(QStringLiteral("FAILED"), QStringLiteral("Driver logged off"), QStringLiteral("ALERT=\"ignored\""));
    EXPECT_FALSE(DCConfirm(listJob(), false));
    EXPECT_EQ(selected, 12);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(DCError, QStringLiteral("Driver logged off"));
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("Failed to allocate job: Driver logged off")});
    EXPECT_EQ(dialogs().shown().front().kind, platform::DialogKind::Error);
}

// A confirmation answered with an error child is not reported; one whose
// answer did not come is said as may have gone through, not as a failure.
// Either way the driver is chosen.
TEST_F(AllocationTest, ALostConfirmationIsNoFailureAndStillSelectsTheDriver)
{
    PrefAutoSelectDriverOnAllocate = true;
    int selected = 0;
    despatchCommandHooks().SelectDriver = [&](int drno) { selected = drno; };
    DCError = QStringLiteral("kept");
    // The two lambdas have different types, so both are wrapped in the same std::function type to
    // let the loop run over them.
    for (auto reply : {std::function<Reply(const Request &)>([](const Request &r) { return errorChild(r); }),
                       std::function<Reply(const Request &)>([](const Request &) { return Reply::hangUp(); })}) {
        // Cleared for each reply, so the second pass cannot succeed on the selection made by the
        // first.
        selected = 0;
        server.setFallbackHandler(reply);
        EXPECT_FALSE(DCConfirm(listJob(), false));
        EXPECT_EQ(selected, 12);
    }
    // The boxes of both passes are counted together. One in all, with the time-out wording, means
    // the error child raised none.
    ASSERT_EQ(dialogs().shownTexts().size(), 1) << dialogs().shownTexts().join('|').toStdString();
    EXPECT_TRUE(dialogs().shownTexts().constFirst().startsWith(QStringLiteral("No answer came in time, so the allocation of job 1234 to driver 12 ")))
        << dialogs().shownTexts().constFirst().toStdString();
    EXPECT_EQ(DCError, QStringLiteral("kept"));
}

// The driver is selected once a confirmation has been sent, whatever becomes of it. A No to a
// check ends before that, so the selection stays as it was even with the preference on.
TEST_F(AllocationTest, ARefusedCheckSelectsNoDriver)
{
    PrefAutoSelectDriverOnAllocate = true;
    PrefWarnDG = true;
    addDriver(12, QStringLiteral("D12"));
    bool selected = false;
    despatchCommandHooks().SelectDriver = [&](int) { selected = true; };
    TListJob j = listJob();
    j.dg = QStringLiteral("1");
    dialogs().queueAnswer(DialogAnswer::No);
    EXPECT_FALSE(DCConfirm(j, false));
    EXPECT_FALSE(selected);
}

}
