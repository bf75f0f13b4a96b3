/*
 * Checks the rules for completed work, which are plain functions without a window. Docket records
 * in XML become list jobs, one by one or as a batch; list jobs then become cell texts, row colours
 * and the time-ordered list of a driver's day. Two helpers build the input: one parses a record
 * from its attributes, the other makes a finished job with stops. The work date decides between
 * the job cache and the dockets.
 */
#include "drivers/CompletedWorkRules.h"
#include "link/Preferences.h"

#include "DriverFixtures.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

using corvane::test::At;
using corvane::test::FixClock;

namespace {

// Wraps the attributes in a single record element and converts that. The result is empty when the
// record is not to be shown as a job.
std::optional<TListJob> DocketJob(const char *attributes, bool usePod = false)
{
    pugi::xml_document doc;
    doc.load_string((QByteArray("<record ") + attributes + "/>").constData());
    return completedwork::CreateListJobFromDocket(doc.document_element(), usePod);
}

// Stops are ten minutes apart from the pickup time, but the second has no time, as if it had not
// been visited: a pickup at 08:00 with three stops gives 08:00, none and 08:20. The booking day is
// the same for every job, so tests that need another day set it through the times.
TListJob CompletedJob(int book, int drno, const QDateTime &pickup, const QDateTime &done, int stops = 2)
{
    TListJob j;
    j.book = book;
    j.bday = 1260311;
    j.drno = drno;
    j.time_p = pickup;
    j.time_c = done;
    j.fromsub = QStringLiteral("FROM%1").arg(book);
    j.tosub = QStringLiteral("TO%1").arg(book);
    j.userno = QStringLiteral("U%1").arg(book);
    j.stops.clear();
    for (int s = 0; s < stops; ++s) {
        TListJobStop stop;
        stop.sub = QStringLiteral("STOP%1").arg(s + 1);
        stop.time_p = s == 1 ? QDateTime() : pickup.addSecs(600 * s);
        j.stops.push_back(stop);
    }
    return j;
}

}

TEST(CompletedWorkRules, ADocketRecordBecomesAListJob)
{
    // Times are written as day, month, year, hour and minute, so 110320260915 is 09:15 on 11 March
    // 2026. The basis is cut to three letters, blanks around the client go, and amounts are whole
    // cents.
    const std::optional<TListJob> j = DocketJob(
        "d_doc='1234' d_docday='1260311' d_basis='TIME' d_userno='OWN-77' d_driv='12' d_t_pu='110320260915' "
        "d_t_alloc='110320260900' d_t_booked='110320260830' d_t_del='110320261005' d_bookedfor='110320260845' "
        "d_client=' ACME ' d_custname='Acme Widgets' d_from='PARRAMATTA' d_to='RYDE' d_rate='STD' d_apflg='' "
        "d_dpflg='Y' d_sender='Acme Dock' d_fromaddr='1 High St' d_receiver='Bob' d_toaddr='2 Low Rd' d_amount='90' "
        "d_pay='12345' d_chg='20050' d_blink='0'");
    ASSERT_TRUE(j);
    EXPECT_EQ(j->book, 1234);
    EXPECT_EQ(j->bday, 1260311);
    EXPECT_EQ(j->basis.str(), "TIM");
    EXPECT_EQ(j->userno.str(), "OWN-77");
    EXPECT_EQ(j->drno, 12);
    EXPECT_EQ(j->time_p, At(9, 15));
    EXPECT_EQ(j->time_a, At(9, 0));
    EXPECT_EQ(j->time_b, At(8, 30));
    EXPECT_EQ(j->time_c, At(10, 5));
    EXPECT_EQ(j->time, At(8, 45));
    EXPECT_EQ(j->client.str(), "ACME");
    EXPECT_EQ(j->CustName.str(), "Acme Widgets");
    EXPECT_EQ(j->fromsub.str(), "PARRAMATTA");
    EXPECT_EQ(j->tosub.str(), "RYDE");
    EXPECT_FALSE(j->invoiced);
    EXPECT_TRUE(j->paid);
    EXPECT_EQ(j->fname.str(), "Acme Dock");
    EXPECT_EQ(j->taddr.str(), "2 Low Rd");
    EXPECT_EQ(j->qty, 90);
    EXPECT_EQ(j->pay, Currency::fromCents(12345));
    EXPECT_EQ(j->chg, Currency::fromCents(20050));
    EXPECT_TRUE(j->stops.empty());

    // A record whose d_blink is 1 or 3 gives no job, while 0, as above, or no such attribute gives
    // one.
    EXPECT_FALSE(DocketJob("d_doc='1' d_blink='1'"));
    EXPECT_FALSE(DocketJob("d_doc='1' d_blink='3'"));
}

TEST(CompletedWorkRules, TheProofOfDeliveryTimeStandsForTheCompletionOnlyAfter1970)
{
    // The proof of delivery time is used only when asked for and when it holds a real time.
    // Midnight on 1 January 1970 counts as no time, as does an empty value, and the delivery time
    // is used instead.
    const struct {
        const char *attributes;
        bool usePod;
        QDateTime done;
    } cases[] = {
        {"d_t_pod='110320261030' d_t_del='110320261005'", true, At(10, 30)},
        {"d_t_pod='110320261030' d_t_del='110320261005'", false, At(10, 5)},
        {"d_t_pod='010119700000' d_t_del='110320261005'", true, At(10, 5)},
        {"d_t_pod='' d_t_del='110320261005'", true, At(10, 5)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DocketJob(c.attributes, c.usePod)->time_c, c.done) << c.attributes;
}

TEST(CompletedWorkRules, ADocketBatchSaysWhetherMoreMayCome)
{
    pugi::xml_document doc;
    doc.load_string("<docket status='success'><record d_doc='1'/><other/><record d_doc='2' d_blink='1'/><record d_doc='3'/></docket>");
    const completedwork::DocketBatch batch = completedwork::ReadDocketBatch(doc.document_element(), false);
    EXPECT_TRUE(batch.success);
    // All three record elements count, including the one that gives no job, while the other
    // element is passed over. So the number of records can be larger than the number of jobs, here
    // 3 against 2.
    EXPECT_EQ(batch.records, 3);
    ASSERT_EQ(batch.jobs.size(), 2u);
    EXPECT_EQ(batch.jobs[1].book, 3);
    doc.load_string("<docket status='EOF'><record d_doc='1'/></docket>");
    // The EOF status is not a success even though a record came with it, so the caller can tell
    // the last batch. A missing node is treated the same way.
    EXPECT_FALSE(completedwork::ReadDocketBatch(doc.document_element(), false).success);
    EXPECT_FALSE(completedwork::ReadDocketBatch(pugi::xml_node(), false).success);
}

TEST(CompletedWorkRules, RowsTextsAndColours)
{
    TListJob j = CompletedJob(77, 12, At(9, 0), At(9, 40));
    j.userno = QStringLiteral("OWN7");
    j.rate = QStringLiteral("STD");
    j.basis = QStringLiteral("T");
    j.qty = 90;
    // F wins over R when both are set, and only capitals count here: "fq" adds nothing to the
    // rate.
    const struct {
        const char *rate, *flags, *shown;
    } rates[] = {{"STD", "F", "STD f"}, {"STD", "RF", "STD f"}, {"STD", "R", "STD ret"}, {"STD", "fq", "STD"}};
    for (const auto &c : rates)
        EXPECT_EQ(completedwork::RateText(c.rate, c.flags), QString::fromLatin1(c.shown)) << c.flags;
    FixClock();
    EXPECT_EQ(completedwork::CellText(j, completedwork::ColJobNo, false), "77");
    EXPECT_EQ(completedwork::CellText(j, completedwork::ColJobNo, true), "OWN7");
    // With basis T the quantity is in minutes, so 90 reads as 1:30. A zero quantity leaves the
    // cell empty.
    EXPECT_EQ(completedwork::CellText(j, completedwork::ColQty, false), "1:30");
    EXPECT_EQ(completedwork::CellText(j, completedwork::ColComplete, false), "09:40");
    j.qty = 0;
    EXPECT_EQ(completedwork::CellText(j, completedwork::ColQty, false), "");

    const int dgColour = 0x00FF00;
    auto svc = std::make_shared<THighlightService>();
    svc->color = 0x0000FF;
    // The cases run from the strongest colour to none: invoiced or paid, then a small f among the
    // flags, then dangerous goods in the site's colour, then the highlighted service. A capital F
    // does not count as the small one, unlike in the rate text. Site and service colours have red
    // in the low byte, so 0x0000FF is red.
    const struct {
        bool invoiced, paid;
        const char *flags, *dg;
        bool highlighted;
        QColor colour;
    } colours[] = {
        {true, false, "f", "Y", true, QColor(255, 128, 128)},
        {false, true, "", "", false, QColor(255, 128, 128)},
        {false, false, "xf", "Y", true, QColor(209, 33, 64)},
        {false, false, "F", "Y", true, QColor(0, 255, 0)},
        {false, false, "", "", true, QColor(255, 0, 0)},
        {false, false, "", "", false, QColor()},
    };
    for (const auto &c : colours) {
        TListJob k = j;
        k.invoiced = c.invoiced;
        k.paid = c.paid;
        k.bflags = QString::fromLatin1(c.flags);
        k.dg = QString::fromLatin1(c.dg);
        k.svc = c.highlighted ? svc : nullptr;
        EXPECT_EQ(completedwork::RowColour(k, dgColour), c.colour) << c.flags << c.dg;
    }
    // Without a site colour dangerous goods leave the row as it is.
    TListJob dg = j;
    dg.dg = QStringLiteral("Y");
    EXPECT_FALSE(completedwork::RowColour(dg, ColourNone).isValid());
    TListJob invoiced = j;
    invoiced.invoiced = true;
    EXPECT_FALSE(completedwork::Editable(invoiced));
    EXPECT_TRUE(completedwork::Editable(j));
}

TEST(CompletedWorkRules, TodaysWorkComesFromTheCacheUnlessTheSiteShowsDockets)
{
    const QDate today(2026, 3, 11);
    EXPECT_TRUE(completedwork::FromCache(today, today, false));
    // A later day also comes from the cache; only days before today need the dockets, unless the
    // site asks for dockets throughout.
    EXPECT_TRUE(completedwork::FromCache(today.addDays(1), today, false));
    EXPECT_FALSE(completedwork::FromCache(today.addDays(-1), today, false));
    EXPECT_FALSE(completedwork::FromCache(today, today, true));
}

TEST(CompletedWorkRules, TheWorkOrderListsTodaysEventsInTimeOrder)
{
    const TListJob twoStops = CompletedJob(10, 5, At(9, 0), At(9, 30));
    const TListJob threeStops = CompletedJob(11, 5, At(8, 0), At(8, 50), 3);
    const TListJob yesterday = CompletedJob(12, 5, At(9, 0, -1), At(9, 5, -1));
    const TListJob otherDriver = CompletedJob(13, 6, At(7, 0), At(7, 5));
    const TListJob active = CompletedJob(14, 5, At(9, 10), QDateTime());
    const TListJob notPickedUp = CompletedJob(15, 5, QDateTime(), QDateTime());
    // Job 12 falls out by the day of its times and job 13 by its driver. Job 14 is still under way
    // and gives only its pickup, and job 15 has no times and gives no row. Rows of different jobs
    // mix by time, so job 14's pickup at 09:10 stands between the pickup and the delivery of job
    // 10.
    const std::vector<completedwork::TTmpTime> rows = completedwork::WorkOrder(
        {&twoStops, &threeStops, &yesterday, &otherDriver}, {&active, &notPickedUp}, 5, At(0, 0).date(), false);
    QStringList shown;
    for (const auto &r : rows)
        shown << r.t.toString("HH:mm") + ' ' + r.suburb + ' ' + r.description;
    // Three stops: a row per visited stop (the second was never done).
    EXPECT_EQ(shown, QStringList({"08:00 STOP1 Stop 1 Job 11", "08:20 STOP3 Stop 3 Job 11", "09:00 FROM10 Pickup Job 10",
                                  "09:10 FROM14 Pickup Job 14", "09:30 TO10 Delivered Job 10"}));
    // The last argument swaps the job number for the customer's own number, U11 for 11. The order
    // stays by time, so the 08:00 stop comes first and the 09:30 delivery last.
    const auto own = completedwork::WorkOrder({&twoStops, &threeStops}, {}, 5, At(0, 0).date(), true);
    EXPECT_EQ(own.front().description, "Stop 1 Job U11");
    EXPECT_EQ(own.back().description, "Delivered Job U10");
}
