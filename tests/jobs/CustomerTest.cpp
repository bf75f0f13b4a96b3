/*
 * Checks that a customer record is read from XML, that its rates are found by code, and that a
 * stop can be copied with the help of those rates. The same short rate list serves all three
 * tests, so a change to it affects the reading, the lookup and the copying.
 */
#include "JobXml.h"

#include "jobs/TCustomer.h"
#include "jobs/TStop.h"

#include <gtest/gtest.h>

namespace {

// The document is gone when this returns, so the customer must hold its own copies. Both arguments
// go into one arg() call because Qt then leaves any percent marks inside them alone.
TCustomer readCustomer(const QString &attrs, const QString &children = QString())
{
    const auto doc = parseXml(QStringLiteral("<customer %1>%2</customer>").arg(attrs, children));
    return TCustomer::fromXML(doc->document_element());
}

// STD appears twice in different case to show which one a lookup finds, and the note between the
// rates must be skipped. STD names AD as its added drop; HR names none.
const char *const Rates =
    R"(<rates><rate code="STD" desc="Standard" base="Flat" addrop="AD" rateno="1" cost="2500" prepaid="yes"/>
       <note code="X"/>
       <rate code="AD" desc="Added drop" base="F" rateno="7" cost="900"/>
       <rate code="std" desc="Second standard" rateno="2"/>
       <rate code="HR" desc="Hourly" base="T" rateno="4" cost="6000" per="60"/></rates>)";

}

TEST(Customer, ReadsDetailsReferencesAndRates)
{
    const TCustomer c = readCustomer(
        R"(cname="Acme Pty Ltd" clno="ACME" company="2" iaddr1="PO Box 1" daddr0="1 George St" daddr2="Level 2"
           dsub="SYDNEY" dsubno="101" bphone="02 9876 5432" bcont="Jo" econt="Al" bf="12.50" billto="HEAD"
           bal0="100" bal8="-5.25" cbank="Bank" cbranch="City" crstat="4 no credit")",
        QStringLiteral("<references><ref value=\"PO-1\"/><other value=\"x\"/><ref value=\" PO-2 \"/></references>") +
            QString::fromLatin1(Rates));
    EXPECT_EQ(c.name, "Acme Pty Ltd");
    EXPECT_EQ(c.clno, "ACME");
    EXPECT_EQ(c.company, "2");
    EXPECT_EQ(c.iaddr[1], "PO Box 1");
    EXPECT_EQ(c.daddr[0], "1 George St");
    EXPECT_EQ(c.daddr[2], "Level 2");
    EXPECT_EQ(c.dsuburb, "SYDNEY");
    EXPECT_EQ(c.dsubno, 101);
    EXPECT_EQ(c.bphone, "02 9876 5432");
    EXPECT_EQ(c.econt, "Al");
    EXPECT_EQ(c.bf, *Currency::parse(u"12.50"));
    EXPECT_EQ(c.billto, "HEAD");
    // Balances are read as whole currency units with decimals, not as cents: "100" is 100.00.
    EXPECT_EQ(c.cbal[0], Currency::fromUnits(100));
    EXPECT_EQ(c.cbal[8], *Currency::parse(u"-5.25"));
    EXPECT_EQ(c.crstat, "4 no credi"); // ten characters; the record refuses nothing itself
    // The ref values are trimmed, and the other element among them is passed over.
    EXPECT_EQ(c.references, (QStringList{"PO-1", "PO-2"}));
    ASSERT_EQ(c.rates.size(), 4u); // only the rate children
    EXPECT_EQ(c.rates[0].base, "Flat");
    EXPECT_EQ(c.rates[0].addrop, "AD");
    EXPECT_TRUE(c.rates[0].prepaid);
    EXPECT_EQ(c.rates[0].cost, 2500);
    EXPECT_EQ(c.rates[3].per, 60);
}

// The first match in list order wins, so STD gives rate 1 and not the later std with number 2. An
// unknown or empty code gives a null pointer, which callers must check for.
TEST(Customer, GetRateByTrimmedCodeWithoutCase)
{
    const TCustomer c = readCustomer(QString(), QString::fromLatin1(Rates));
    const struct {
        const char *code;
        int rateno; // 0: none
    } cases[] = {{"STD", 1}, {" std ", 1}, {"hr", 4}, {"AD", 7}, {"XX", 0}, {"", 0}};
    for (const auto &k : cases) {
        const TRate *r = c.GetRate(QString::fromLatin1(k.code));
        EXPECT_EQ(r ? r->rateno : 0, k.rateno) << k.code;
    }
    EXPECT_EQ(TCustomer().GetRate("STD"), nullptr);
}

// The copy takes the address and the first service line, but nothing that belongs to the original
// visit: stop id, arrival, stop times and the line's driver stay blank. Where the customer's rate
// names an added drop, the code and rate number change to it, STD becoming AD with number 7.
TEST(StopCopy, PrimaryServiceOnlyTakesTheAddedDropRate)
{
    const TCustomer customer = readCustomer(QString(), QString::fromLatin1(Rates));
    TStop from;
    from.SAddress = "3 Church St";
    from.SSuburb = "PARRAMATTA";
    from.SCode = 202;
    from.stopid = 502;
    from.NArrive = QDateTime(QDate(2021, 1, 7), QTime(10, 0));
    // Gives the source a stop time and a second line, so the checks below prove they were left
    // behind.
    from.SStopTimes.push_back({});
    from.SServices.resize(2);
    from.SServices[0].Code = "STD";
    from.SServices[0].desc = "Standard";
    from.SServices[0].charge = Currency::fromUnits(25);
    from.SServices[0].qty = Currency::fromUnits(1);
    from.SServices[0].drno = 9;

    const struct {
        const char *code;
        char basis;
        const TCustomer *customer;
        const char *expectCode;
        // The number is filled in only when the added drop replaces the code. HR stays 0 although
        // the customer's HR rate has number 4.
        int expectRateno;
        int expectQty;
    } cases[] = {
        {"STD", 'F', &customer, "AD", 7, 1}, // STD names AD as its added drop
        {"HR", 'T', &customer, "HR", 0, 0},  // an hourly line starts at no time
        {"STD", 'F', nullptr, "STD", 0, 1},  // no customer, no change
        {"XX", 'F', &customer, "XX", 0, 1},  // a rate the customer lacks
    };
    for (const auto &c : cases) {
        from.SServices[0].Code = QString::fromLatin1(c.code);
        from.SServices[0].basis = QLatin1Char(c.basis);
        TStop to;
        to.AssignPrimaryServiceOnly(from, c.customer);
        EXPECT_EQ(to.SAddress, "3 Church St");
        EXPECT_EQ(to.SCode, 202);
        EXPECT_EQ(to.stopid, 0);
        EXPECT_FALSE(to.NArrive.isValid());
        EXPECT_TRUE(to.SStopTimes.empty());
        ASSERT_EQ(to.SServices.size(), 1u) << c.code;
        const TService &line = to.SServices[0];
        EXPECT_EQ(line.Code, c.expectCode) << c.code;
        EXPECT_EQ(line.rateno, c.expectRateno) << c.code;
        EXPECT_EQ(line.qty, Currency::fromUnits(c.expectQty)) << c.code;
        // The charge is copied as it stands. The AD rate's own cost of 900 does not replace the
        // 25, even when the code changes.
        EXPECT_EQ(line.charge, Currency::fromUnits(25));
        EXPECT_EQ(line.drno, 0);
    }
}
