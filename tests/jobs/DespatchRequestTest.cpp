// Every command's request as the server receives it: element, attributes and
// their order, value forms.
#include "DespatchFixture.h"

#include "jobs/DespatchCommandHooks.h"
#include "jobs/Suburbs.h"
#include "jobs/TZELJob.h"
#include "link/TAsset.h"
#include "link/tman.h"

#include <functional>

namespace {

// One row of the table below. `run` sends a single command and `expected` is the whole request as
// describe() renders it, so a missing, extra or reordered attribute fails the row.
struct RequestCase {
    const char *name;
    std::function<bool()> run;
    // Values appear unquoted, so "podname=J Smith" is one attribute. An attribute called `time`
    // reads NOW only when it has twelve digits and lies within two minutes of the server clock.
    // The four digits of "time=2105" therefore stay as sent.
    QString expected;
};

// Builds a local time. The proof of delivery row passes 14:35:50 and expects 070120211435, so
// seconds are dropped from the request, not rounded up.
QDateTime At(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

class DespatchRequestTest : public DespatchTest {};

// Runs each row against the fixture's SUCCESS reply, so the returned bool is expected to be true
// throughout and the real check is the text of the request.
TEST_F(DespatchRequestTest, EveryCommandSendsItsElementAndAttributesInOrder)
{
    // The blanks round BB are deliberate. The suburb position row passes index 1 and expects
    // "company=BB", which shows that the index counts from zero and that the code is trimmed
    // before it is sent.
    __global_companyCodes[0] = QStringLiteral("AA");
    __global_companyCodes[1] = QStringLiteral(" BB ");
    __global_companycount = 2;

    // Allocated job 1234 of 7/1/2021 with driver 12, area 5.
    const TListJob j = listJob();
    // Still carries driver 12 and area 5, but is advanced and has no `time_a`. The rows that use
    // it expect "area=0" and no driver attribute, so neither stored value may leak into the
    // request.
    TListJob advanced = j;
    advanced.advanced = true;
    advanced.time_a = QDateTime();
    TListJob booked = j;
    // Booked on the 5th for a job day of the 7th. Commands that name a job by its booking day must
    // send 05012021 for this copy. With plain `j`, which has no `time_b` set, the same commands
    // fall back to the job day, 07012021.
    booked.time_b = At(2021, 1, 5, 16, 0);

    // A full job holds its day as a QDate, not as a packed number. Its values all differ from
    // those of `j`, so a field taken from the wrong job would show in the expected text.
    TZELJob full;
    full.book = 88;
    full.bday = QDate(2021, 2, 3);
    full.servarea = 9;
    full.driver = 7;
    full.timeA = At(2021, 2, 3, 10, 0);

    // Job day the 7th, booked on the 6th: the force sequence row expects 06012021, so the booking
    // day is used for this type too.
    tmanjob mj;
    mj.book = 55;
    mj.bday = kDay;
    mj.driver = 30;
    mj.time_b = At(2021, 1, 6, 8, 0);

    TAsset asset;
    asset.id = 9;
    // The suburb's `comp` goes out as the number 2, unlike the suburb position command, which
    // turns an index into a company code.
    TSuburb sub;
    sub.code = 300;
    sub.comp = 2;

    // DCRecomendDriver takes only a driver number, and the job comes from this hook. The lambda
    // refers to locals of this test, so it may be called only while the test body is running.
    const TListJob *selected = &j;
    despatchCommandHooks().selectedJob = [&] { return selected; };

    // The job day as ddMMyyyy. kDay packs the same date as (year - 1900) * 10000 + month * 100 +
    // day, so 121, 01, 07 gives 1210107. The force to box and asset rows spell out that packed
    // number because those two commands send it unconverted.
    const QString head = QStringLiteral("book=1234 bday=07012021");
    // The lambdas capture by reference and run in the loop below, so the jobs above must keep
    // their values until then. Paired rows pin down optional attributes: a split share of 30 sends
    // "dperc=30" while 0 sends no `dperc`, and manifest driver 0 or an invalid clear time likewise
    // leaves its attribute out.
    const std::vector<RequestCase> cases = {
        {"pickup", [&] { return DCPickup(j, 1); }, "job command=pickup " + head + " driver=12 optr=kate legno=1"},
        {"unpickup", [&] { return DCUnPickup(j, 0); }, "job command=unpickup " + head + " driver=12 optr=kate legno=0"},
        {"pod", [&] { return DCPOD(j, 2, At(2021, 1, 7, 14, 35, 50), QStringLiteral(" J Smith ")); },
         "job command=pod " + head + " driver=12 legno=2 podname=J Smith time=070120211435 optr=kate"},
        {"setstatus", [&] { return DCSetMobStatus(j, QStringLiteral("  ")); }, "job command=setstatus " + head + " driver=12 optr=kate status="},
        {"complete", [&] { return DCComplete(j, QDateTime(), QDateTime()); }, "job command=complete " + head + " driver=12 optr=kate"},
        {"futile", [&] { return DCFutile(j); }, "job command=futile " + head + " driver=12 optr=kate"},
        {"uncomplete by booking day", [&] { return DCUncompleteJob(booked); },
         "job command=uncomplete book=1234 bday=05012021 driver=12 optr=kate"},
        {"uncomplete by job day", [&] { return DCUncompleteJob(j); }, "job command=uncomplete " + head + " driver=12 optr=kate"},
        {"cancel", [&] { return DCCancelJob(kBook, QDate(2021, 1, 7), 0, false, 5, QStringLiteral(" Lost "), true); },
         "job command=cancel " + head + " reason=Lost optr=kate docket=1 area=5"},
        {"cancel advanced with driver", [&] { return DCCancelJob(kBook, QDate(2021, 1, 7), 12, true, 5, QStringLiteral("Dup"), false); },
         "job command=cancel driver=12 " + head + " reason=Dup optr=kate area=0"},
        {"vehicle", [&] { return DCSetVehicle(j, QStringLiteral("VAN")); },
         "job command=vehicle " + head + " optr=kate area=5 vehicle=VAN driver=12"},
        {"vehicle advanced unallocated", [&] { return DCSetVehicle(advanced, QStringLiteral("UTE")); },
         "job command=vehicle " + head + " optr=kate area=0 vehicle=UTE"},
        {"despatch note", [&] { return DCSetDespatchNote(j, QStringLiteral("Ring first")); },
         "job command=despatchnote " + head + " optr=kate area=5 despatchnote=Ring first driver=12"},
        {"despatch note advanced unallocated", [&] { return DCSetDespatchNote(advanced, QStringLiteral("x")); },
         "job command=despatchnote " + head + " optr=kate area=0 despatchnote=x"},
        {"despatch note of a full job", [&] { return DCSetDespatchNote(full, QStringLiteral("Gate 4")); },
         "job command=despatchnote book=88 bday=03022021 optr=kate area=9 despatchnote=Gate 4 driver=7"},
        {"split", [&] { return DCSplitJob(20, j, 30); }, "job command=split " + head + " driver=12 driver2=20 optr=kate dperc=30"},
        {"split without share", [&] { return DCSplitJob(20, j, 0); }, "job command=split " + head + " driver=12 driver2=20 optr=kate"},
        {"move", [&] { return DCMoveJob(20, j); }, "job command=move " + head + " driver=12 driver2=20 optr=kate"},
        {"switch area", [&] { return DCMoveSA(j, 7); }, "job command=switcharea " + head + " optr=kate area=5 movearea=7"},
        {"deallocate", [&] { return DCDeallocate(j); }, "job command=deallocate " + head + " area=5 optr=kate driver=12"},
        {"deallocate preallocated", [&] { return DCDeallocate(advanced); }, "job command=deallocate " + head + " area=0 optr=kate"},
        {"box preallocate", [&] { return DCPreAllocateBoxJob(20, j); },
         "job command=boxpreallocate optr=kate driver=20 time=NOW " + head},
        {"box unpreallocate", [&] { return DCDeallocateBoxJob(j); },
         "job command=boxunpreallocate optr=kate driver=12 time=NOW " + head},
        {"box allocate", [&] { return DCAllocateBoxJob(20, kBook, kDay, true, 40); },
         "job command=boxallocate optr=kate driver=20 time=NOW " + head + " dperc=40 override=true"},
        {"box allocate plain", [&] { return DCAllocateBoxJob(20, kBook, kDay, false, 0); },
         "job command=boxallocate optr=kate driver=20 time=NOW " + head},
        {"force to box", [&] { return DCSendJobToBox(j, 2); },
         "job command=forcetobox optr=kate driver=12 time=NOW book=1234 bday=1210107 boxno=2"},
        {"asset", [&] { return DCAddAsset(j, asset); }, "asset command=add optr=kate book=1234 bday=1210107 asset=9"},
        {"manifest", [&] { return DCManifestAllocate(booked, 77, 3, 20); },
         "job command=manifestmanifest book=1234 bday=05012021 optr=kate manifestid=77 manifestseq=3 driver=20"},
        {"manifest without driver", [&] { return DCManifestAllocate(j, 77, 3, 0); },
         "job command=manifestmanifest " + head + " optr=kate manifestid=77 manifestseq=3"},
        {"unmanifest", [&] { return DCManifestDeAllocate(booked); }, "job command=manifestunmanifest book=1234 bday=05012021 optr=kate"},
        {"force sequence", [&] { return DCManifestForceSequence(j, 77, 4); },
         "job command=manifestforcesequence " + head + " optr=kate manifestid=77 manifestseq=4"},
        {"force sequence of a manifest job", [&] { return DCManifestForceSequenceMJ(mj, 77, 5); },
         "job command=manifestforcesequence book=55 bday=06012021 optr=kate driver=30 manifestid=77 manifestseq=5"},
        {"delivery window", [&] { return DCManifestSetDeliveryWindow(j, 900, 1730); },
         "job command=manifestdeliverywindow " + head + " optr=kate dws=900 dwf=1730"},
        {"docket lock", [&] { return DCTestDocketLock(booked); }, "docketlock command=test book=1234 bday=05012021 optr=kate"},
        {"suburb position", [&] { return DCUpdateLatLong(4321, QStringLiteral("-33.5"), QStringLiteral("151.25"), 1); },
         "job command=addsublatlong subno=4321 lat=-33.5 long=151.25 company=BB"},
        {"driver clear", [&] { return DCSetDriverClear(12, sub, At(2021, 1, 7, 21, 5)); },
         "job command=drclear driver=12 suburb=300 company=2 optr=kate time=2105"},
        {"driver clear without time", [&] { return DCSetDriverClear(12, sub, QDateTime()); },
         "job command=drclear driver=12 suburb=300 company=2 optr=kate"},
        {"driver heading", [&] { return DCSetDriverHeadTo(12, sub); }, "job command=drheadto driver=12 suburb=300 company=2 optr=kate"},
        {"driver hold", [&] { return DCSetDriverHold(12, sub); }, "job command=drhold driver=12 suburb=300 company=2 optr=kate"},
        {"log on", [&] { return DCSetDriverLogOn(12, true); }, "job command=logon driver=12 optr=kate onoff=on"},
        {"log off", [&] { return DCSetDriverLogOn(12, false); }, "job command=logon driver=12 optr=kate onoff=off"},
        {"recommend", [&] { return DCRecomendDriver(12); }, "recommend driver=12 " + head},
        {"preallocate", [&] { return DCPreallocate(20, j); }, "job command=preallocate " + head + " optr=kate area=5 driver=20"},
        {"confirm", [&] { return DCConfirm(j, false); }, "job command=confirm " + head + " optr=kate area=5 driver=12 time=NOW"},
        {"override", [&] { return DCConfirm(j, true); }, "job command=override " + head + " optr=kate area=5 driver=12 time=NOW"},
    };

    for (const RequestCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the previous row's request, so the count below covers this command alone.
        server.clearReceived();
        EXPECT_TRUE(c.run());
        // Must be fatal, because first() needs a non-empty list. It also catches a command that
        // sends more than one request.
        ASSERT_EQ(commands().size(), 1);
        EXPECT_EQ(describe(commands().first()), c.expected);
    }
    // Checked once after the loop, when the row's trace is gone, so the dialog texts are printed
    // to help find the command that showed one.
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join(u'|').toStdString();
}

// The company count decides, not the code table: a code is present at index 0, yet with a count of
// 1 no company attribute is expected.
TEST_F(DespatchRequestTest, SingleCompanySiteSendsNoCompanyWithASuburbPosition)
{
    __global_companycount = 1;
    __global_companyCodes[0] = QStringLiteral("AA");
    EXPECT_TRUE(DCUpdateLatLong(4321, QStringLiteral("1"), QStringLiteral("2"), 0));
    EXPECT_EQ(lastCommand(), QStringLiteral("job command=addsublatlong subno=4321 lat=1 long=2"));
}

// The preference changes only the plain confirmation, which becomes "confirmoroverride". An
// explicit override is still sent as "override".
TEST_F(DespatchRequestTest, ForcedAllocationConfirmsOrOverrides)
{
    PrefForceAllocation = true;
    EXPECT_TRUE(DCConfirm(listJob(), false));
    // The blank at the end of the prefix closes the attribute value, so a longer command name that
    // merely begins the same way would not match.
    EXPECT_TRUE(lastCommand().startsWith(QStringLiteral("job command=confirmoroverride ")));
    EXPECT_TRUE(DCConfirm(listJob(), true));
    EXPECT_TRUE(lastCommand().startsWith(QStringLiteral("job command=override ")));
}

// Covers both ways of having no job: first with no hook set by the test, then with a hook that
// returns null. Both must return false before a request goes out.
TEST_F(DespatchRequestTest, RecommendationWithoutASelectedJobSendsNothing)
{
    EXPECT_FALSE(DCRecomendDriver(12));
    despatchCommandHooks().selectedJob = [] { return static_cast<const TListJob *>(nullptr); };
    EXPECT_FALSE(DCRecomendDriver(12));
    EXPECT_TRUE(commands().isEmpty());
}

}
