/*
 * Checks the HTML page built for an extra charge's job, and the rules beside it for charge names,
 * search requests, answers, report rows and signatures. The page tests write a booking as XML,
 * build the page from it and compare its plain text; where escaping matters they look at the HTML
 * itself. They share a fixture that fixes the clock and asks for 24 hour times, since the page
 * words today's times differently from other days'. The rules tests need no window or server: they
 * call the functions directly with small XML documents and records.
 */
#include "drivers/ExtraChargePage.h"
#include "drivers/ExtraChargesRules.h"
#include "link/LayoutOptions.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "support/TestClock.h"
#include "support/TestValues.h"

#include <QRegularExpression>

#include <sstream>

#include <gtest/gtest.h>

namespace {

// The form booking times have in the XML: year to seconds without separators.
QString pageTime(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyyMMddHHmmss"));
}

// Takes the date from GetTimeNow, the program's own clock, so that the fixed day counts as today
// for the page as well.
QDateTime pageToday(int h, int m)
{
    return QDateTime(GetTimeNow().date(), QTime(h, m));
}

// The page of a booking written with {T(h,m)} for today's times.
QString buildPage(const QString &bookingXml, const QString &sigBlock = QString())
{
    pugi::xml_document doc;
    const QByteArray text = bookingXml.toUtf8();
    // EXPECT and not ASSERT, because an ASSERT can only stand in a function that returns nothing.
    EXPECT_TRUE(doc.load_buffer(text.constData(), size_t(text.size())));
    return extrachargepage::Build(doc.document_element(), sigBlock);
}

// The page's text without its markup, blanks made single.
QString pageText(const QString &html)
{
    QString t = html;
    // The tags go before the entities are turned back. The other way round, an escaped "&lt;b&gt;"
    // would become a tag and vanish, and a test could not see it as text.
    t.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
    t.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // The ampersand comes last, so that "&amp;lt;" ends as "&lt;" and is not decoded twice.
    t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return t.simplified();
}

class ExtraChargePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The page's times of today and yesterday, whatever the hour the test runs at.
        corvane::test::FixClockAt();
        // A global preference the page's clock times follow; without it the expected "23:50" would
        // depend on what was set before.
        Pref24hour = true;
    }
};

}

TEST_F(ExtraChargePageTest, PickupStaysAndDurations)
{
    // PICKUP-END is the suburb of the next stop. Where it follows the last time directly, nothing
    // was printed in between: no duration for a stay of 0 minutes, and no departure when only the
    // arrival is known. Without leavepu the pickup time ptime serves as the departure, so 09:00 to
    // 09:12 gives 12 minutes. A time of yesterday is followed by its day and month.
    const struct {
        const char *name;
        QString attributes;
        QString shown;
    } cases[] = {
        {"five minutes", QStringLiteral("arrivepu='%1' leavepu='%2'").arg(pageTime(pageToday(9, 0)), pageTime(pageToday(9, 5))),
         "Arrived: 09:00 Departed: 09:05 (5 mins)"},
        {"one minute", QStringLiteral("arrivepu='%1' leavepu='%2'").arg(pageTime(pageToday(9, 0)), pageTime(pageToday(9, 1))),
         "Arrived: 09:00 Departed: 09:01 (1 min)"},
        {"no time at all", QStringLiteral("arrivepu='%1' leavepu='%1'").arg(pageTime(pageToday(9, 0))), "Arrived: 09:00 Departed: 09:00 PICKUP-END"},
        {"picked up instead of leaving", QStringLiteral("arrivepu='%1' ptime='%2'").arg(pageTime(pageToday(9, 0)), pageTime(pageToday(9, 12))),
         "Arrived: 09:00 Departed: 09:12 (12 mins)"},
        {"arrived only", QStringLiteral("arrivepu='%1'").arg(pageTime(pageToday(9, 0))), "Arrived: 09:00 PICKUP-END"},
        {"yesterday", QStringLiteral("arrivepu='%1'").arg(pageTime(pageToday(23, 50).addDays(-1))),
         QStringLiteral("Arrived: 23:50 %1/%2 PICKUP-END").arg(GetTimeNow().date().addDays(-1).day()).arg(GetTimeNow().date().addDays(-1).month())},
    };
    for (const auto &c : cases) {
        // The case's attributes go into the booking element, so the cases differ in nothing else.
        const QString text = pageText(buildPage(QStringLiteral("<booking book='7' %1><puaddress suburb='KENFORD' postcode='2048'>Dock</puaddress>"
                                                       "<stopaddress suburb='PICKUP-END'/></booking>").arg(c.attributes)));
        EXPECT_TRUE(text.contains(c.shown)) << c.name << ": " << qPrintable(text);
    }
}

TEST_F(ExtraChargePageTest, StopsNotesPriceAndTimes)
{
    // The first delivery has two arrivals, 08:00 and 09:02, and leaves at 09:30; the later arrival
    // counts, hence 28 minutes. The second has an arrival alone, in arrivedrp. The booking time
    // and the time booked for are both 06:00, and the first note has a blank code and a signature
    // phrase.
    const QString html = buildPage(QStringLiteral(
        "<booking book='3001' cust='AC&lt;ME' name='Acme &amp; Sons' ref1='R1' ref2='R2' caller='Jo' userno='U9' "
        "btime='%1' fortime='%1' etatime='%2' atime='%3' ptime='%4' fee='86.50' gst='8.65'>"
        "<puaddress suburb='KENFORD' postcode='2048'>Acme\nDock 3</puaddress>"
        "<stopaddress suburb='MARLFORD' postcode='2100' stoptime='%5'>Beta House<service code='WAIT'/><service code='STD'/>"
        "<stoptime type='arrivestop' time='%6'/><stoptime type='arrivestop' time='%7'/><stoptime type='leavestop' time='%5'/></stopaddress>"
        "<stopaddress suburb='LANGWOOD' postcode='' arrivedrp='%8'>Gamma</stopaddress>"
        "<note code=' ' time='%1'>Waited &lt;b&gt;25&lt;/b&gt; minutes\nSignature ID: 88\n</note>"
        "<note code='CHG'>plain</note></booking>")
                                  .arg(pageTime(pageToday(6, 0)), pageTime(pageToday(10, 0)), pageTime(pageToday(6, 40)), pageTime(pageToday(7, 18)),
                                       pageTime(pageToday(9, 30)), pageTime(pageToday(8, 0)), pageTime(pageToday(9, 2)), pageTime(pageToday(11, 0))));
    const QString text = pageText(html);
    // Header and escaping of the server's texts.
    EXPECT_TRUE(text.contains("3001 WAIT CLNO: AC<ME REF 1: R1 CUSTNAME: Acme & Sons REF 2: R2 CALLER: Jo USER NO: U9"))
        << qPrintable(text);
    // Looked for in the HTML, because pageText turns the entities back and would hide a missing
    // escape.
    EXPECT_TRUE(html.contains("AC&lt;ME"));
    EXPECT_FALSE(html.contains("<b>25</b>"));
    // Stops in order, ONTO only before the second delivery, the last arrival of the mobile's times.
    EXPECT_TRUE(text.contains("KENFORD 2048 Acme Dock 3 PICKED UP:")) << qPrintable(text);
    EXPECT_TRUE(text.contains("MARLFORD 2100 Beta House STOP DONE:")) << qPrintable(text);
    EXPECT_TRUE(text.contains("Arrived: 09:02 Departed: 09:30 (28 mins) ONTO: LANGWOOD Gamma Arrived: 11:00")) << qPrintable(text);
    // Two deliveries give one ONTO, since the first follows the pickup and not another delivery.
    EXPECT_EQ(text.count("ONTO:"), 1);
    // Price and times: no "BOOKED FOR" when it is the booking time.
    EXPECT_TRUE(text.contains(QStringLiteral("PRICE PRICE INC: %1 PRICE EX: %2 GST: %3")
                                  .arg(PrintDollar(corvane::test::money("95.15")), PrintDollar(corvane::test::money("86.50")),
                                       PrintDollar(corvane::test::money("8.65")))))
        << qPrintable(text);
    EXPECT_FALSE(text.contains("BOOKED FOR:"));
    EXPECT_TRUE(text.contains("TIMES BOOKED:"));
    EXPECT_TRUE(text.contains("ETD:"));
    EXPECT_TRUE(text.contains("ALLOCATED:"));
    // Notes: the text before the signature phrase; an empty code line left out.
    EXPECT_TRUE(html.contains("Waited &lt;b&gt;25&lt;/b&gt; minutes<BR>"));
    EXPECT_FALSE(text.contains("Signature ID"));
    // Of the two notes only the one coded CHG gets a code line; the blank code counts as none.
    EXPECT_EQ(text.count("NOTE CODE:"), 1);
    EXPECT_TRUE(text.contains("NOTE CODE: CHG plain"));

    // An hour between the booking time and the time booked for is enough to bring the line back.
    // This booking has no addresses, notes or prices, and the page must still build.
    const QString differs = pageText(buildPage(QStringLiteral("<booking book='1' btime='%1' fortime='%2'/>").arg(pageTime(pageToday(6, 0)), pageTime(pageToday(7, 0)))));
    EXPECT_TRUE(differs.contains("BOOKED FOR:"));
}

TEST(ExtraChargesRules, KindNamesForTheListTheDetailAndTheReport)
{
    // One kind can have three wordings, so each place needs its own function: kind 4 is "Cancel",
    // "Cancel Charge" and "Cancelation". Kinds 10 and 11 have no report name, and numbers outside
    // the known range, such as 12 and -1, give empty texts everywhere.
    const struct {
        int kind;
        const char *list, *detail, *report;
    } cases[] = {
        {0, "Extra Weight", "Extra Weight Charge", "Extra Weight"},
        {4, "Cancel", "Cancel Charge", "Cancelation"},
        {7, "Waiting Time", "Waiting Time Charge", "Waiting Time"},
        {8, "Completed Time", "Completed Time Charge", "Job Time"},
        {9, "Hand Unload", "Hand Load / Unload Charge", "Hand Load/Unload"},
        {10, "Service Change", "Service Change", ""},
        {11, "Extra Man", "Extra Man", ""},
        {12, "", "", ""},
        {-1, "", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(extracharges::KindListName(c.kind), QString::fromLatin1(c.list)) << c.kind;
        EXPECT_EQ(extracharges::KindDetailName(c.kind), QString::fromLatin1(c.detail)) << c.kind;
        EXPECT_EQ(extracharges::KindReportName(c.kind), QString::fromLatin1(c.report)) << c.kind;
    }
}

TEST(ExtraChargesRules, SearchRequestInBothForms)
{
    pugi::xml_document day;
    // A valid date limits the search to that day: both ends of the range carry the same date, and
    // the ids 0 to 9999999 span the records within it. The day is written as years since 1900,
    // month and day, so 7 January 2021 is 121 01 07.
    extracharges::WriteSearch(day.append_child("drivmods"), QDate(2021, 1, 7));
    pugi::xml_document all;
    // An invalid date asks for every day: the search runs by id from the first record, and both
    // range keys stay empty.
    extracharges::WriteSearch(all.append_child("drivmods"), QDate());
    // Saved without indentation or declaration, so the comparison is exact and the order of
    // attributes and elements counts too.
    const auto text = [](const pugi::xml_document &d) {
        std::ostringstream out;
        d.save(out, "", pugi::format_raw | pugi::format_no_declaration);
        return QString::fromStdString(out.str());
    };
    // Both forms ask for the same fields; a field added to the request has to be added here once.
    const QString fields = "<filterfields><field name=\"id\"/><field name=\"date\"/><field name=\"stamp\"/>"
                           "<field name=\"drno\"/><field name=\"doc\"/><field name=\"docday\"/><field name=\"sig\"/>"
                           "<field name=\"kind\"/><field name=\"amt\"/><field name=\"abbrev\"/><field name=\"value\"/>"
                           "<field name=\"signame\"/><field name=\"desc\"/><field name=\"froms\"/><field name=\"tos\"/>"
                           "<field name=\"clno\"/><field name=\"serv\"/><field name=\"price\"/></filterfields>";
    const QString dayForm = "<drivmods command=\"search\" key=\"date\" seek=\"gteq\" resultcount=\"500\"><fromkey><date value=\"1210107\"/>"
                            "<id value=\"0\"/></fromkey><tokey><date value=\"1210107\"/><id value=\"9999999\"/></tokey>"
                            + fields + "</drivmods>";
    const QString allForm = "<drivmods command=\"search\" key=\"id\" seek=\"first\" resultcount=\"500\"><fromkey/><tokey/>" + fields
                            + "</drivmods>";
    EXPECT_EQ(text(day).toStdString(), dayForm.toStdString());
    EXPECT_EQ(text(all).toStdString(), allForm.toStdString());
}

TEST(ExtraChargesRules, RecordsAnswersAndReportLines)
{
    pugi::xml_document reply;
    // The failed element in front must not spoil the answer, because a later one reports success.
    // Inside it the element that is not a record is passed over, while a record with nothing but
    // an id still counts, which makes two.
    reply.load_string("<zel><drivmods command='ERROR'/><drivmods status='SUCCESS'>"
                      "<record id='12' drno='101' doc='3001' docday='1210107' sig='88' kind='8' amt='45' value='45' desc='Job took long' "
                      "stamp='070120211405' signame='J Smith' froms='A SUBURB NAME LONGER THAN FORTY CHARACTERS FOR SURE' tos='B' "
                      "clno='ACMEFREIGHTCO' serv='STD'/><other/><record id='13'/></drivmods></zel>");
    const extracharges::Batch batch = extracharges::ReadBatch(reply.document_element());
    ASSERT_TRUE(batch.success);
    ASSERT_EQ(batch.records.size(), 2u);
    const TDrivMods &m = batch.records[0];
    // The texts are cut to their fields' lengths, 40 characters for the suburb and 10 for the
    // customer code.
    EXPECT_EQ(m.froms.size(), 40);
    EXPECT_EQ(m.clno, "ACMEFREIGH");
    // The two dates come in different forms: docday as 1210107, the stamp as day, month, year,
    // hour and minute.
    EXPECT_EQ(m.docday.date(), QDate(2021, 1, 7));
    EXPECT_EQ(m.stamp, QDateTime(QDate(2021, 1, 7), QTime(14, 5)));
    // The cells follow the printed columns, from the job number to the description. Kind 8 appears
    // under its report name.
    EXPECT_EQ(extracharges::ReportRow(m),
              QStringList({"3001", "07/01/21", "101", "ACMEFREIGH", m.froms, "B", "STD", "14:05 07/01", "Job Time", "12", "45", "Job took long"}));
    // The switch is global for the whole program, so it is set back before other tests format
    // dates. It swaps day and month in both date cells.
    __global_usa = true;
    EXPECT_EQ(extracharges::ReportRow(m)[1], "01/07/21");
    EXPECT_EQ(extracharges::ReportRow(m)[7], "14:05 01/07");
    __global_usa = false;

    pugi::xml_document refused;
    // An answer of EOF is how a search ends: it is no success, and a record inside it is not
    // taken.
    refused.load_string("<zel><drivmods status='EOF'><record id='1'/></drivmods></zel>");
    EXPECT_FALSE(extracharges::ReadBatch(refused.document_element()).success);
    EXPECT_TRUE(extracharges::ReadBatch(refused.document_element()).records.empty());
}

TEST(ExtraChargesRules, SignatureBlockAndTheLineAfterADelete)
{
    TDrivMods m;
    // Without a signature number there is no block at all, whatever the file name.
    EXPECT_EQ(extracharges::SignatureBlock(m, "/tmp/modsig0.gif"), "");
    m.sig = 88;
    // A name of blanks counts as no name: the heading stays, with nothing after it, and the
    // picture is still shown.
    m.signame = QStringLiteral("  ");
    const QString blank = extracharges::SignatureBlock(m, "/tmp/modsig88.gif");
    EXPECT_TRUE(blank.startsWith("<b><font size=\"3\">Authorised By: </font></b><br>"));
    EXPECT_TRUE(blank.contains("<img src=\"file:///tmp/modsig88.gif\">"));
    EXPECT_TRUE(blank.endsWith("<hr>"));
    // The signer's name comes from the record, so its markup characters must be escaped before
    // they reach the page.
    m.signame = QStringLiteral("Jo <Boss> & Co");
    EXPECT_TRUE(extracharges::SignatureBlock(m, "/tmp/x.gif").contains("Authorised By: Jo &lt;Boss&gt; &amp; Co"));
    EXPECT_TRUE(extracharges::GetSignatureFilename(88).endsWith("/modsig88.gif"));

    // The arguments are the deleted row and the number of lines left. The same row is kept, as the
    // next line moves up into it; after deleting the last line, row 3 with 3 left, the new last
    // row 2 is taken, and an empty list gives -1.
    EXPECT_EQ(extracharges::LineAfterDelete(1, 3), 1);
    EXPECT_EQ(extracharges::LineAfterDelete(3, 3), 2);
    EXPECT_EQ(extracharges::LineAfterDelete(0, 0), -1);
}
