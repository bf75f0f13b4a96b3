/*
 * Checks the functions of driverdetails that turn driver data and server XML into display text,
 * indexes and records, with no window or server involved. Plain values or a TdriverDetails go
 * straight into the text functions, while XML literals are parsed by a small helper, read into
 * rows by the Read functions, and those rows are then passed to the cell functions. Each test
 * builds its own data, so the tests share no state and can run in any order.
 */
#include "drivers/DriverDetailsRules.h"
#include "jobs/TdriverDetails.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

// The node returned is only a handle into doc, so doc must outlive it. Loading the same document
// again discards the earlier tree, which is why the tests keep the rows a reader returns and not
// its nodes.
pugi::xml_node DetailsXml(pugi::xml_document &doc, const char *text)
{
    doc.load_string(text);
    return doc.document_element();
}

}

TEST(DriverDetailsRules, TheHeaderOfADriver)
{
    TdriverDetails d;
    d.drNumber = 12;
    d.drname = QStringLiteral("Ann Lee");
    d.despno = QStringLiteral("12");
    d.drmobile = QStringLiteral("0412-345-678");
    d.drphone = QStringLiteral("0298765432");
    d.gvm = 4500;
    d.tare = 2600;
    d.volume = 18.26;
    d.drDaysWorked = 4;
    d.drPay = Currency::fromCents(12345);
    driverdetails::HeaderTexts h = driverdetails::Header(12, &d);
    EXPECT_EQ(h.number, "0012");
    EXPECT_EQ(h.name, "Ann Lee");
    // The trailing blank is part of the expected text, yet it does not make the despatch number
    // differ from driver number 12.
    EXPECT_EQ(h.despatchNo, "12 ");
    EXPECT_FALSE(h.showDespatchNo); // says no more than the number
    EXPECT_EQ(h.mobile, "0412 345 678");
    EXPECT_EQ(h.phone, "02 9876 5432");
    EXPECT_EQ(h.gvmTare, "4500 / 2600");
    // Payload is gvm less tare: 4500 - 2600 = 1900.
    EXPECT_EQ(h.payload, "1900 kgs");
    EXPECT_EQ(h.volume, "18.3");
    EXPECT_EQ(h.daysWorked, "4");
    // The number is still 12, but a company on the driver is enough to have the despatch number
    // shown.
    d.drcompany = QStringLiteral("BRV");
    EXPECT_TRUE(driverdetails::Header(12, &d).showDespatchNo);

    // A null driver is accepted: the number is still padded to four digits, the name falls back to
    // a fixed text and the mobile stays empty.
    const driverdetails::HeaderTexts unknown = driverdetails::Header(77, nullptr);
    EXPECT_EQ(unknown.number, "0077");
    EXPECT_EQ(unknown.name, "Unknown Driver");
    EXPECT_TRUE(unknown.mobile.isEmpty());

    // The weights pair goes blank only when both figures are zero, whereas the payload needs both:
    // 3000 with no tare gives "3000 / 0" and no payload, while 3000 and 900 give 2100.
    const struct {
        int gvm, tare;
        const char *gvmTare, *payload;
    } weights[] = {{0, 0, "", ""}, {3000, 0, "3000 / 0", ""}, {0, 900, "0 / 900", ""}, {3000, 900, "3000 / 900", "2100 kgs"}};
    for (const auto &c : weights) {
        EXPECT_EQ(driverdetails::GvmTareText(c.gvm, c.tare), QString::fromLatin1(c.gvmTare));
        EXPECT_EQ(driverdetails::PayloadText(c.gvm, c.tare), QString::fromLatin1(c.payload));
    }
    EXPECT_EQ(driverdetails::VolumeText(0), "");
    EXPECT_EQ(driverdetails::DataTerminalCaption(""), "Data Terminal :");
    EXPECT_EQ(driverdetails::DataTerminalCaption("MDT"), "MDT :");
    // Blanks around the number are ignored in the comparison, so " 12 " equals 12, while the
    // letter in "B12 " makes it worth showing.
    EXPECT_TRUE(driverdetails::ShowDespatchNo("B12 ", 12));
    EXPECT_FALSE(driverdetails::ShowDespatchNo(" 12 ", 12));
}

TEST(DriverDetailsRules, TheLogOnButtonMapColoursAndVehicleTypes)
{
    // State 4 is the one that offers "Log On" as a live button. With -1 the caption is the same
    // but the button is disabled, and the remaining states tried, 0 included, offer "Log Off".
    const struct {
        int state;
        const char *caption;
        bool enabled;
    } states[] = {{-1, "Log On", false}, {4, "Log On", true}, {3, "Log Off", true}, {5, "Log Off", true}, {0, "Log Off", true}};
    for (const auto &c : states) {
        const driverdetails::LogOnButton b = driverdetails::LogOnState(c.state);
        EXPECT_EQ(b.caption, QString::fromLatin1(c.caption)) << c.state;
        EXPECT_EQ(b.enabled, c.enabled) << c.state;
    }
    // An empty colour maps to entry 0, while an unknown name gives -1, so the two cases stay
    // distinct. Surrounding blanks do not prevent a match.
    EXPECT_EQ(driverdetails::MapColourIndex(""), 0);
    EXPECT_EQ(driverdetails::MapColourIndex(" cyan "), 5);
    EXPECT_EQ(driverdetails::MapColourIndex("Purple"), -1);
    EXPECT_EQ(driverdetails::MapColourValue("- none -"), "");
    EXPECT_EQ(driverdetails::MapColourValue("Orange"), "Orange");
    // Codes match regardless of case and trailing blanks, so "van" finds "VAN " at 1. A blank code
    // gives -1 even though the list itself has a blank entry at 3.
    const QStringList codes = {"CAR", "VAN ", "4T", ""};
    EXPECT_EQ(driverdetails::VehicleIndex("van", codes), 1);
    EXPECT_EQ(driverdetails::VehicleIndex("SEMI", codes), -1);
    EXPECT_EQ(driverdetails::VehicleIndex(" ", codes), -1);
    EXPECT_TRUE(driverdetails::IsOrvel("ORVEL"));
    EXPECT_FALSE(driverdetails::IsOrvel("orvelx"));
}

TEST(DriverDetailsRules, MessagesTheirKindsDatesAndSignatures)
{
    pugi::xml_document doc;
    // The four rows cover both senders with and without a booking. The element names differ on
    // purpose, since rows are read whatever they are called. Stamps run day, month, year, hour,
    // minute, with optional seconds.
    const auto rows = driverdetails::ReadMessages(DetailsXml(
        doc, "<mobmess><m stamp='110320260905' book='55' bday='1210107' fromdrno='1' optr=''>Where to?</m>"
             "<message stamp='11032026091530' book='0' bday='0' fromdrno='1'>Running late</message>"
             "<x stamp='110320260920' book='56' bday='1260311' fromdrno='0' optr='anna'>Job sent</x>"
             "<x stamp='110320260925' book='0' fromdrno='0' optr='anna'>Call base</x></mobmess>"));
    ASSERT_EQ(rows.size(), 4u);
    const char *kinds[] = {"Dr Query", "Dr Message", "Job Sent", "Message Sent"};
    // The kind comes from fromdrno and book together: from the driver, booking 55 makes a query
    // and booking 0 a message; from the base, booking 56 makes a job sent and booking 0 a message
    // sent.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(driverdetails::MessageCell(rows[i], driverdetails::MColDetails, false), QString::fromLatin1(kinds[i]));
    EXPECT_EQ(driverdetails::MessageCell(rows[1], driverdetails::MColTime, false), "09:15:30");
    // Day 1210107 is 7 January 2021: after the leading 1 come year 21, month 01 and day 07. The
    // last argument puts the month first.
    EXPECT_EQ(driverdetails::MessageCell(rows[0], driverdetails::MColJobDate, false), "7/1/21");
    EXPECT_EQ(driverdetails::MessageCell(rows[0], driverdetails::MColJobDate, true), "1/7/21");
    // A zero day or booking means none, and shows as an empty cell, not as a zero.
    EXPECT_EQ(driverdetails::MessageCell(rows[1], driverdetails::MColJobDate, false), "");
    EXPECT_EQ(driverdetails::MessageCell(rows[1], driverdetails::MColJobNo, false), "");
    EXPECT_EQ(driverdetails::MessageCell(rows[2], driverdetails::MColMessage, false), "Job sent");

    // The marker is matched with its exact case, the blank after the colon is optional, and
    // reading stops at the first character that is not a digit. Zero stands for no signature
    // found.
    const struct {
        const char *text;
        int id;
    } signatures[] = {{"POD taken. Signature ID: 12345", 12345}, {"Signature ID:12345678 more", 12345678},
                      {"Signature ID: abc", 0}, {"Signature id: 5", 0}, {"No signature", 0}};
    for (const auto &c : signatures)
        EXPECT_EQ(driverdetails::SignatureIdIn(QString::fromLatin1(c.text)), c.id) << c.text;
    EXPECT_TRUE(driverdetails::GetSignatureFilename(42).endsWith("/woxsignature42.gif"));
}

TEST(DriverDetailsRules, PaperworkFilesAndAdditionalInformation)
{
    pugi::xml_document doc;
    const auto jobs = driverdetails::ReadPaperwork(DetailsXml(
        doc, "<paperwork><job doc='88' docday='1260311' client='ACMEWIDGETS' from='RYDE' to='PARRAMATTA' rate='STD' "
             "pickup='110320260930' complete='110320261015'/></paperwork>"));
    ASSERT_EQ(jobs.size(), 1u);
    const driverdetails::TPODJob &p = jobs[0];
    EXPECT_EQ(p.jobno, 88);
    EXPECT_EQ(p.jobdate, QDate(2026, 3, 11));
    EXPECT_EQ(p.docday, "1260311");
    // The client is cut to ten characters on reading, and the question below shortens it further
    // to eight before padding it.
    EXPECT_EQ(p.client, "ACMEWIDGET");
    EXPECT_EQ(driverdetails::PaperworkCell(p, driverdetails::PColDate, false), "11/03");
    EXPECT_EQ(driverdetails::PaperworkCell(p, driverdetails::PColDate, true), "03/11");
    EXPECT_EQ(driverdetails::PaperworkCell(p, driverdetails::PColPickup, false), "09:30");
    EXPECT_EQ(driverdetails::PaperworkQuestion(p),
              "Are you sure you want to \rbe marked as \"Paper Work Received\"?\r\rBooking 88 ACMEWIDG           \rRYDE to "
              "PARRAMATTA");
    EXPECT_TRUE(driverdetails::ReadPaperworkAnswer(DetailsXml(doc, "<zel><paperwork STATUS='success'/></zel>")).accepted);
    const CommandAnswer refused =
        driverdetails::ReadPaperworkAnswer(DetailsXml(doc, "<zel><paperwork STATUS='FAILED' DESCRIPTION='Locked'/></zel>"));
    EXPECT_TRUE(refused.refused());
    EXPECT_EQ(refused.reason, "Locked");
    // An answer has three outcomes, not two: a reply without the paperwork element counts as
    // neither accepted nor refused.
    const CommandAnswer silent = driverdetails::ReadPaperworkAnswer(DetailsXml(doc, "<zel/>"));
    EXPECT_FALSE(silent.accepted || silent.refused());

    // File elements are recognised in either case, other elements are skipped, and the order of
    // the reply is kept.
    const auto files = driverdetails::ReadDriverFiles(DetailsXml(
        doc, "<job><FILE filename='licence.pdf' description='Licence' added='110320260900' id='7'/>"
             "<note filename='skip'/><file filename='van.jpg' id='8'/></job>"));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].filename, "licence.pdf");
    EXPECT_EQ(files[0].id, 7);
    EXPECT_EQ(files[1].id, 8);

    // A label gives a title line followed by a line for each value inside it. Here that makes
    // Induction, Site, Refresher and Empty, four lines; the other element and the value outside a
    // label are dropped.
    const auto lines = driverdetails::ReadAddInfo(DetailsXml(
        doc, "<zel><driveraddinfo><label name='Induction'><value name='Site' value='Done'/><other/>"
             "<value name='Refresher' value='Due'/></label><label name='Empty'/><value name='Stray' value='x'/>"
             "</driveraddinfo></zel>"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].title);
    EXPECT_EQ(lines[0].t, "Induction");
    EXPECT_EQ(lines[2].l, "Refresher");
    EXPECT_EQ(lines[2].v, "Due");
    EXPECT_TRUE(lines[3].title);
    EXPECT_EQ(lines[3].t, "Empty");
    // Labels straight under the root are read too.
    EXPECT_EQ(driverdetails::ReadAddInfo(DetailsXml(doc, "<zel><label name='A'/></zel>")).size(), 1u);
}

TEST(DriverDetailsRules, TheFullDetailsSystemNumber)
{
    // The system number appears only when drno says something other than the plain number and
    // despnono is not zero. "0012" is merely 12 padded, so it stays blank; "B12" brings out "0012"
    // until despnono becomes 0.
    TdriverDetails d;
    d.drNumber = 12;
    d.drno = QStringLiteral("0012");
    d.despnono = 12;
    EXPECT_EQ(driverdetails::FullDetails(d).systemNumber, "");
    d.drno = QStringLiteral("B12");
    EXPECT_EQ(driverdetails::FullDetails(d).systemNumber, "0012");
    d.despnono = 0;
    EXPECT_EQ(driverdetails::FullDetails(d).systemNumber, "");
}
