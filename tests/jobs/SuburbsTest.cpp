/*
 * Tests the per-company suburb tables: reading a suburb element, look-ups by number and zip code,
 * the sorted picker list, and the state a postcode belongs to. A suburb is entered twice, through
 * AddSuburb for the lists and AddCompanySuburb for the number table. These tables and the layout
 * options are shared global state, so the fixture clears them around each test; tests that switch
 * to zip codes rely on that. The last test fills the tables from the development server's reply.
 */
#include "jobs/Suburbs.h"

#include "devserver/DevServer.h"
#include "devserver/RefDataServer.h"
#include "link/TFZELP.h"

#include "link/DespatchCommand.h"
#include "link/LayoutOptions.h"
#include "link/ReferenceData.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TSuburb> suburb(int code, const char *name, int postcode, const char *abbrev = "", int site = 0)
{
    auto s = std::make_unique<TSuburb>();
    s->code = code;
    s->name = QString::fromLatin1(name);
    s->postcode = postcode;
    s->abbrev = QString::fromLatin1(abbrev);
    s->comp = site;
    return s;
}

// Both records of one suburb, as the login's load makes them.
void add(int company, int code, const char *name, int postcode, const char *abbrev = "", int site = 0)
{
    // Each call takes ownership of its record, so two equal objects are made instead of one being
    // shared.
    AddSuburb(company, suburb(code, name, postcode, abbrev, site));
    AddCompanySuburb(company, suburb(code, name, postcode, abbrev, site));
}

QStringList names(const QList<const TSuburb *> &list)
{
    QStringList out;
    for (const TSuburb *s : list)
        out << s->name;
    return out;
}

} // namespace

// Puts the global layout options, reference data and suburb tables back to their starting state on
// both sides of a test, so neither __global_usa nor a suburb carries over.
class SuburbsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLayoutOptions();
        ResetReferenceData();
        InitSuburbs();
    }
    void TearDown() override
    {
        InitSuburbs();
        ResetLayoutOptions();
        ResetReferenceData();
    }
};

TEST_F(SuburbsTest, CreateReadsTheSuburbElement)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<suburb code="812" uses="14" name="  A very long suburb name that goes on and on "
        abbrev="ABBREVIATION" postcode="2000" zone="3" siteid="2" lat="-33.86" long="151.2"/>)"));
    const TSuburb s = TSuburb::Create(doc.document_element());
    EXPECT_EQ(s.code, 812);
    EXPECT_EQ(s.use, 14);
    // Leading blanks are removed before the cut to 30 characters, so they use up none of that
    // length. The abbreviation is cut to 10.
    EXPECT_EQ(s.name, QStringLiteral("A very long suburb name that g"));
    EXPECT_EQ(s.name.size(), 30);
    EXPECT_EQ(s.abbrev, QStringLiteral("ABBREVIATI"));
    EXPECT_EQ(s.postcode, 2000);
    EXPECT_EQ(s.zone, 3);
    EXPECT_EQ(s.comp, 2);
    EXPECT_DOUBLE_EQ(s.slat, -33.86);
    EXPECT_DOUBLE_EQ(s.slong, 151.2);
}

TEST_F(SuburbsTest, NumberLookUpsAndNames)
{
    add(0, 10, "Darwin", 800);
    add(0, 11, "Sydney", 2000);
    add(0, 12, "Nowhere", 0);
    add(0, 13, "darwin", 800); // same key without regard to case

    // The name shows the postcode padded to four digits, 0800, whereas the postcode look-up and
    // the name key keep the plain 800. A postcode of 0 is left out.
    EXPECT_EQ(GetSuburbName(0, 10), QStringLiteral("Darwin 0800"));
    EXPECT_EQ(GetSuburbName(0, 12), QStringLiteral("Nowhere"));
    EXPECT_EQ(GetSuburbPostCode(0, 10), QStringLiteral("800"));
    EXPECT_EQ(GetSuburbPostCode(0, 12), QString());
    // Company -1 reads the table of company 0, while 16 is beyond the last company, 15. Suburb
    // numbers run from 1 to 25000.
    EXPECT_EQ(GetSuburbByNumber(-1, 11), GetSuburbByNumber(0, 11));
    EXPECT_NE(GetSuburbByNumber(0, 11), nullptr);
    EXPECT_EQ(GetSuburbByNumber(16, 11), nullptr);
    EXPECT_EQ(GetSuburbByNumber(0, 0), nullptr);
    EXPECT_EQ(GetSuburbByNumber(0, 25001), nullptr);
    EXPECT_EQ(GetSuburbName(0, 99), QString());

    EXPECT_EQ(suburbList(0).size(), 4);
    // Only the name list drops the duplicate: the suburb list holds all four, and number 13 can
    // still be looked up.
    ASSERT_EQ(suburbNames(0).size(), 3) << "the second Darwin 800 is not named again";
    EXPECT_EQ(suburbNames(0)[0].key, QStringLiteral("Darwin 800"));
    EXPECT_EQ(suburbNames(0)[1].key, QStringLiteral("Nowhere"));
    EXPECT_NE(GetSuburbByNumber(0, 13), nullptr);

    // With this flag set the abbreviation serves as the zip code, taking the place of the numeric
    // postcode in names and keys.
    __global_usa = true;
    add(1, 20, "Springfield", 0, "62701");
    EXPECT_EQ(GetSuburbName(1, 20), QStringLiteral("62701"));
    EXPECT_EQ(GetSuburbPostCode(1, 20), QStringLiteral("62701"));
    EXPECT_EQ(GetSuburbZipCode(1, 20), QStringLiteral("62701"));
    EXPECT_EQ(suburbNames(1)[0].key, QStringLiteral("Springfield 62701"));
}

TEST_F(SuburbsTest, NumbersAndCompaniesOutsideTheTablesAreSkippedAndReported)
{
    // Both ends are accepted: company 15 with number 25000, and company -1, which lands in company
    // 0.
    EXPECT_TRUE(AddCompanySuburb(15, suburb(25000, "Last", 1)));
    EXPECT_TRUE(AddCompanySuburb(-1, suburb(1, "First", 1)));
    EXPECT_FALSE(AddCompanySuburb(0, suburb(25001, "Beyond", 1)));
    EXPECT_FALSE(AddCompanySuburb(0, suburb(0, "Zero", 1)));
    EXPECT_FALSE(AddCompanySuburb(0, suburb(-4, "Negative", 1)));
    EXPECT_FALSE(AddCompanySuburb(16, suburb(5, "NoCompany", 1)));
    EXPECT_FALSE(AddSuburb(16, suburb(5, "NoCompany", 1)));
    // One problem for each of the five refused calls, whichever of the two functions refused it.
    EXPECT_EQ(ReferenceDataProblems().size(), 5);
    EXPECT_EQ(GetSuburbByNumber(15, 25000)->name, QStringLiteral("Last"));
    EXPECT_EQ(GetSuburbByNumber(0, 1)->name, QStringLiteral("First"));
}

TEST_F(SuburbsTest, EachLoginStartsWithEmptyNumberTables)
{
    add(3, 24000, "High", 2000);
    add(3, 7, "Low", 2000);
    ASSERT_NE(GetSuburbByNumber(3, 24000), nullptr);
    InitSuburbs();
    add(3, 5, "Again", 2000);
    // Besides the two old numbers this tries 6, next to the new entry, and 25000, the last slot,
    // neither of which was filled.
    for (int number : {24000, 7, 6, 25000})
        EXPECT_EQ(GetSuburbByNumber(3, number), nullptr) << number;
    ASSERT_NE(GetSuburbByNumber(3, 5), nullptr);
    EXPECT_EQ(GetSuburbByNumber(3, 5)->name, QStringLiteral("Again"));
    EXPECT_TRUE(suburbList(3).size() == 1 && suburbNames(3).size() == 1);
}

TEST_F(SuburbsTest, PickerListSortsAndFindsZipCodes)
{
    add(2, 1, "Zeta", 3000, "30001");
    add(2, 2, "alpha", 4000, "10001", 7);
    add(2, 3, "Beta", 2000, "20001");

    // Without other sites, alpha with its site 7 is left out, and the rest keep the order in which
    // they were added.
    SetMySuburbList(2, false);
    EXPECT_EQ(names(mySuburbList()), (QStringList{"Zeta", "Beta"})) << "other sites' suburbs left out";

    SetMySuburbList(2, true);
    // Order 0 sorts by name without regard to case and order 1 by postcode; the sort by name
    // reaches both the picker list and the company's list.
    SortSuburbs(2, 0);
    EXPECT_EQ(names(mySuburbList()), (QStringList{"alpha", "Beta", "Zeta"}));
    EXPECT_EQ(names(suburbList(2)), (QStringList{"alpha", "Beta", "Zeta"}));
    SortSuburbs(2, 1);
    EXPECT_EQ(names(mySuburbList()), (QStringList{"Beta", "Zeta", "alpha"}));

    __global_usa = true;
    // The same order now follows the zip codes 10001, 20001 and 30001 instead of the postcodes,
    // which would put Beta first.
    SortSuburbs(2, 1);
    EXPECT_EQ(names(mySuburbList()), (QStringList{"alpha", "Beta", "Zeta"}));
    ASSERT_NE(GetSuburbByZipCode(2, QStringLiteral("20001")), nullptr);
    EXPECT_EQ(GetSuburbByZipCode(2, QStringLiteral("20001"))->name, QStringLiteral("Beta"));
    // A code between two entries and one past the last both give null, not the nearest suburb.
    EXPECT_EQ(GetSuburbByZipCode(2, QStringLiteral("20000")), nullptr);
    EXPECT_EQ(GetSuburbByZipCode(2, QStringLiteral("99999")), nullptr);
}

TEST(SuburbStateTest, PostcodesGiveTheirState)
{
    // The cases sit mostly on the edges of the ranges, where neighbours differ: 2599 is NSW, 2600
    // to 2619 ACT, and 2620 NSW again. Numbers outside the known ranges give an empty state.
    const std::pair<int, const char *> cases[] = {
        {-1, ""},     {0, ""},      {1, "NT"},     {199, "NT"},   {200, "ACT"},  {299, "ACT"},
        {300, "NT"},  {999, "NT"},  {1000, ""},    {1999, ""},    {2000, "NSW"}, {2599, "NSW"},
        {2600, "ACT"}, {2619, "ACT"}, {2620, "NSW"}, {2899, "NSW"}, {2900, "ACT"}, {2920, "ACT"},
        {2921, "NSW"}, {3000, "VIC"}, {4999, "QLD"}, {5000, "SA"},  {6000, "WA"},  {7999, "TAS"},
        {8000, ""},   {9999, ""},
    };
    for (const auto &[postcode, state] : cases)
        EXPECT_EQ(GetState(postcode), QString::fromLatin1(state)) << postcode;
}

// The development server's suburb list, read as the login reads it.
TEST_F(SuburbsTest, TheServersSuburbListFillsTheTables)
{
    devserver::DevServer server;
    devserver::RefDataServer data;
    ASSERT_TRUE(data.load());
    data.install(server);
    ASSERT_TRUE(server.listen());
    TFZELP zelp;
    // The port is asked for after listen(), once the server has one.
    zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());

    int total = 0;
    for (int company = 0; company < 3; ++company) {
        DespatchCommand request(QStringLiteral("GetSuburbList"), 60, "suburb");
        request.reads();
        request.attribute("order", QStringLiteral("code"))
            .attribute("siteid", QStringLiteral("all"))
            .number("company", company)
            .via(&zelp);
        ASSERT_TRUE(request.send(DCConvention::Sent));
        pugi::xml_document reply;
        // The reply is copied into a document of its own, so that a suburb can be appended without
        // touching the request's reply.
        reply.append_copy(request.replyRoot());
        pugi::xml_node list = reply.document_element();
        pugi::xml_node blank = list.append_child("suburb");
        blank.append_attribute("code") = 24999;
        // A name of blanks only must be dropped: the total then still equals the server's own
        // count, and number 24999 stays empty.
        blank.append_attribute("name") = "   ";
        total += AddSuburbElements(company, list);
    }
    EXPECT_EQ(total, data.suburbCount()) << "nameless suburbs dropped";
    EXPECT_GE(total, 300);
    EXPECT_EQ(GetSuburbByNumber(0, 24999), nullptr);
    ASSERT_NE(GetSuburbByNumber(1, 1001), nullptr);
    EXPECT_EQ(GetSuburbByNumber(0, 1001), nullptr) << "each company has its own table";
    EXPECT_EQ(GetState(GetSuburbByNumber(1, 1001)->postcode), QStringLiteral("VIC"));
    EXPECT_EQ(GetState(GetSuburbByNumber(2, 2001)->postcode), QStringLiteral("QLD"));
    EXPECT_EQ(suburbList(0).size(), 140);
}
