/*
 * Checks how a job's pay is divided between its drivers. A share holds an amount, a unit of '%' or
 * '$', and a fixed part added or taken off; the first tests read, print and total such shares. The
 * later ones build a JobSplit from a made-up job, where a share is found by stop, service and
 * driver column, and follow it through adding and removing drivers, stored XML and the overpayment
 * check.
 */
#include "jobactions/SplitRules.h"

#include "jobs/TZELJob.h"
#include "link/LayoutOptions.h"
#include "link/ReferenceData.h"
#include "support/RegionalFigures.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(SplitRules, DefaultSharesFollowThePreferenceList)
{
    struct Case {
        int pref;
        std::optional<int> first;
        std::optional<int> simple;
    };
    // The two defaults differ only at preference 0, where the first driver opens at 50 but the
    // simple split at 0. Preferences 6 and -1 have no default and give nullopt, not 0.
    const Case cases[] = {
        {0, 50, 0}, {1, 50, 50}, {2, 30, 30}, // a configured 30/70 opens at 30, not 20
        {3, 70, 70}, {4, 20, 20}, {5, 80, 80}, {6, std::nullopt, std::nullopt}, {-1, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DefaultFirstDriverShare(c.pref), c.first) << c.pref;
        EXPECT_EQ(SimpleSplitDefaultPercentage(c.pref), c.simple) << c.pref;
    }
    // Only the shares the simple split lists have an item of their own.
    EXPECT_EQ(SimpleSplitItemOfPercentage(20), 2);
    EXPECT_EQ(SimpleSplitItemOfPercentage(30), -1);
    EXPECT_EQ(SimpleSplitPercentageOfItem(3), 80);
}

TEST(SplitRules, ShareTextsReadAndPrint)
{
    struct Case {
        const char *typed;
        SplitShare share;
        const char *printed;
    };
    // A bare number is a percentage, and a text that begins with a sign is all fixed part, so "-3"
    // is 0% less 3. Unreadable text gives 0%, while an empty one keeps a blank unit, although both
    // print as "0%".
    const Case cases[] = {
        {"50", {50, '%', 0}, "50%"},
        {" 50% ", {50, '%', 0}, "50%"},
        {"$20", {20, '$', 0}, "$20.00"},
        {"$12.5", {12.5f, '$', 0}, "$12.50"},
        {"$20+5", {0, '$', 5}, "$0.00+5.00"}, // the money part must be a plain number
        {"+5", {0, '%', 5}, "0%+5.00"},
        {"10-2", {10, '%', -2}, "10%-2.00"},
        {"-3", {0, '%', -3}, "0%-3.00"},
        {"50%+5", {50, '%', 5}, "50%+5.00"},
        {"abc", {0, '%', 0}, "0%"},
        {"", {0, ' ', 0}, "0%"},
    };
    for (const Case &c : cases) {
        const SplitShare s = ParseSplitShare(QString::fromLatin1(c.typed));
        EXPECT_EQ(s, c.share) << c.typed;
        EXPECT_EQ(PrintSplitShare(s), QLatin1StringView(c.printed)) << c.typed;
    }
}

// A money share and its fixed parts print in the region's form and read back
// to the same cents, amounts of a thousand and more too.
TEST(SplitRules, MoneySharesReadBackAsPrintedInEveryRegion)
{
    for (const auto &region : corvane::test::FigureLocales) {
        const corvane::test::RegionalScope scope(region.locale);
        for (const bool grouped : {false, true}) {
            const QString typed = QLatin1Char('$') + corvane::test::RegionalFigure(region.locale, "1234.5", grouped);
            const SplitShare s = ParseSplitShare(typed);
            EXPECT_EQ(s, (SplitShare{1234.5f, '$', 0})) << region.name << " " << typed.toStdString();
            EXPECT_EQ(ParseSplitShare(PrintSplitShare(s)), s) << region.name;
        }
        const SplitShare withFixed = ParseSplitShare(QStringLiteral("40+") +
                                                     corvane::test::RegionalFigure(region.locale, "1500.25", true));
        EXPECT_EQ(withFixed, (SplitShare{40, '%', 1500.25f})) << region.name;
        EXPECT_EQ(ParseSplitShare(PrintSplitShare(withFixed)), withFixed) << region.name;
        const SplitShare deducted{0, '%', -1200};
        EXPECT_EQ(ParseSplitShare(PrintSplitShare(deducted)), deducted) << region.name;
        // The server keeps one form, a point and no grouping, and reads it back.
        const SplitShare money{1234.5f, '$', 0};
        EXPECT_EQ(WireSplitShare(money), QStringLiteral("$1234.50")) << region.name;
        EXPECT_EQ(WireSplitShare(withFixed), QStringLiteral("40%+1500.25")) << region.name;
        EXPECT_EQ(WireSplitShare(deducted), QStringLiteral("0%-1200.00")) << region.name;
        // The wire text is read while the region's own format is still in force, so the parser has
        // to take the point form as well as the regional one.
        for (const SplitShare &s : {money, withFixed, deducted})
            EXPECT_EQ(ParseSplitShare(WireSplitShare(s)), s) << region.name;
    }
}

TEST(SplitRules, RowTotalsAddPercentagesAndFixedParts)
{
    const auto total = [](std::initializer_list<const char *> typed) {
        std::vector<SplitShare> row;
        for (const char *t : typed)
            row.push_back(ParseSplitShare(QString::fromLatin1(t)));
        return SplitRowTotal(row);
    };
    // The percentages add to 50 + 30 = 80 and the fixed parts to 2.00; the $10 is in neither sum.
    EXPECT_EQ(total({"50%", "$10", "30%+2.00"}), QStringLiteral("80%+2.00"));
    EXPECT_EQ(total({"60", "10-2", ""}), QStringLiteral("70%-2.00"));
    EXPECT_EQ(total({"", ""}), QStringLiteral("0%"));
}

// Builds a job for driver 100 with the same services, coded S0, S1 and so on, at each stop. It
// sets no shares; the tests fill them through JobSplit.
TZELJob jobOfStops(int stops, int services)
{
    TZELJob job;
    job.driver = 100;
    for (int p = 0; p < stops; ++p) {
        TStop s;
        s.SSuburb = QStringLiteral("Suburb %1").arg(p);
        for (int q = 0; q < services; ++q) {
            TService line;
            line.Code = QStringLiteral("S%1").arg(q);
            s.SServices.push_back(line);
        }
        job.Stops.push_back(s);
    }
    return job;
}

// The percentages of every service of every stop for the first `columns` columns.
std::vector<std::vector<float>> amounts(const JobSplit &split, int columns)
{
    // Only the amount is copied, so a wrong unit or fixed part would not show in these rows.
    std::vector<std::vector<float>> out;
    for (size_t p = 0; p < split.stops().size(); ++p)
        for (int q = 0; q < split.stops()[p].services; ++q) {
            std::vector<float> row;
            for (int c = 0; c < columns; ++c)
                row.push_back(split.share(int(p), q, c).amount);
            out.push_back(row);
        }
    return out;
}

TEST(SplitRules, NewDriversTakeTheirDefaultShares)
{
    struct Case {
        int pref;
        float first, second;
    };
    // The preference gives the first driver's share and the newcomer takes the rest: 3 gives 70
    // and leaves 30. Preference 7 has no default, so the first driver keeps 100 and the new one
    // starts at 0.
    const Case cases[] = {{3, 70, 30}, {0, 50, 50}, {1, 50, 50}, {2, 30, 70}, {7, 100, 0}};
    for (const Case &c : cases) {
        JobSplit split = JobSplit::fromJob(jobOfStops(3, 2));
        split.setDefaults(100);
        EXPECT_EQ(split.addDriver(200, c.pref), 1);
        for (const std::vector<float> &row : amounts(split, 2))
            EXPECT_EQ(row, (std::vector<float>{c.first, c.second})) << c.pref;
    }

    // A third driver halves the second driver's share and keeps the first's.
    JobSplit split = JobSplit::fromJob(jobOfStops(2, 1));
    split.setDefaults(100);
    split.addDriver(200, 3);
    EXPECT_EQ(split.addDriver(300, 3), 2);
    EXPECT_EQ(split.storedColumns(), 3);
    for (const std::vector<float> &row : amounts(split, 3))
        EXPECT_EQ(row, (std::vector<float>{70, 15, 15}));
}

TEST(SplitRules, BikeRidersArePaidAFixedAmount)
{
    // The bike values are global state, set up before the split is made and cleared at the end for
    // the tests that follow. They are in hundredths: 800 for S0 becomes 8, and the default of
    // 1200, used for S1, becomes 12.
    __global_specific = QStringLiteral("Fyrel");
    pugi::xml_document doc;
    doc.load_string("<fyrelbikes default='1200'><service code='S0' value='800'/></fyrelbikes>");
    LoadFyrelValues(doc.first_child());
    EXPECT_TRUE(IsFyrelBikeRider(512));
    EXPECT_FALSE(IsFyrelBikeRider(516));

    JobSplit split = JobSplit::fromJob(jobOfStops(3, 2));
    split.setDefaults(100);
    split.addDriver(512, 3);
    for (int p = 0; p < 3; ++p) {
        // The rider in column 1 holds 0% and a negative fixed part at every stop, whatever
        // preference 3 would give. The matching +8 on the first driver is expected only for S0 at
        // stops 0 and 1.
        EXPECT_EQ(split.share(p, 0, 0), SplitShare::percent(100, p <= 1 ? 8 : 0)) << p;
        EXPECT_EQ(split.share(p, 1, 0), SplitShare::percent(100)) << p;
        EXPECT_EQ(split.share(p, 0, 1), SplitShare::percent(0, -8)) << p;
        EXPECT_EQ(split.share(p, 1, 1), SplitShare::percent(0, -12)) << p;
    }
    __global_specific.clear();
    ResetReferenceData();
}

TEST(SplitRules, DeletingAColumnKeepsSharesWithTheirDrivers)
{
    JobSplit split = JobSplit::fromJob(jobOfStops(3, 1));
    split.setDefaults(100);
    split.addDriver(200, 3);
    split.addDriver(300, 3);
    // Stop 2 gets 9 where the other stops hold 15, so a removal that moved just one stop's shares
    // would show below.
    split.setShare(2, 0, 2, ParseSplitShare(QStringLiteral("9")));
    // Driver 300 moves from column 2 to column 1 with his own 15; he does not take over the 15 of
    // the removed driver.
    split.removeColumn(1);
    EXPECT_EQ(split.driver(0), 100);
    EXPECT_EQ(split.driver(1), 300);
    EXPECT_EQ(split.storedColumns(), 2);
    // Every stop, not only the one shown, moves the third driver's share along.
    EXPECT_EQ(split.share(1, 0, 1).amount, 15);
    EXPECT_EQ(split.share(2, 0, 1).amount, 9);
}

TEST(SplitRules, StoredSplitsApplyAndSaveLegByLeg)
{
    JobSplit split = JobSplit::fromJob(jobOfStops(2, 2));
    pugi::xml_document reply;
    // Some entries do not fit the job: serv2 where a stop has two services, seq 99, and leg 5 of a
    // two-stop job. They are passed over without failing the reply. The element named x still
    // counts as a driver, so the name does not matter.
    reply.load_string("<advancedsplit STATUS='SUCCESS'>"
                      "<leg legno='1'><driver driver='100' seq='0' serv0='60' serv1='$5' serv2='9'/>"
                      "<x driver='200' seq='1' serv0='40+3'/><driver driver='300' seq='99' serv0='1'/></leg>"
                      "<leg legno='5'><driver driver='400' seq='0' serv0='1'/></leg></advancedsplit>");
    ASSERT_TRUE(split.applyStored(reply.first_child()));
    EXPECT_EQ(split.storedColumns(), 2);
    EXPECT_EQ(split.share(1, 0, 1), SplitShare::percent(40, 3));
    EXPECT_EQ(split.share(1, 1, 0), (SplitShare{5, '$', 0}));

    pugi::xml_document out;
    pugi::xml_node root = out.append_child("advancedsplit");
    // Leg 0 had nothing stored and setDefaults was not called, yet it is written, with 0%
    // throughout. The stored "$5" goes out in the wire form as "$5.00".
    split.writeLegs(root, 2);
    std::ostringstream text;
    root.print(text, "", pugi::format_raw);
    EXPECT_EQ(text.str(), "<advancedsplit>"
                          "<leg legno=\"0\"><driver driver=\"100\" seq=\"0\" serv0=\"0%\" serv1=\"0%\"/>"
                          "<driver driver=\"200\" seq=\"1\" serv0=\"0%\" serv1=\"0%\"/></leg>"
                          "<leg legno=\"1\"><driver driver=\"100\" seq=\"0\" serv0=\"60%\" serv1=\"$5.00\"/>"
                          "<driver driver=\"200\" seq=\"1\" serv0=\"40%+3.00\" serv1=\"0%\"/></leg>"
                          "</advancedsplit>");

    // With the middle column left out (Move Job), seq counts 0, 1.
    pugi::xml_document moved;
    split.addDriver(300, 3);
    // The 3 counts the column left out, index 1, as well. Driver 300 sits in column 2 but is
    // written with seq 1, so the numbers sent have no gap.
    split.writeLegs(moved.append_child("advancedsplit"), 3, 1);
    pugi::xml_node leg = moved.first_child().first_child();
    EXPECT_EQ(leg.first_child().next_sibling().attribute("driver").as_int(), 300);
    EXPECT_EQ(leg.first_child().next_sibling().attribute("seq").as_int(), 1);
}

TEST(SplitRules, OverPaidFindsTheLastServiceAbove100)
{
    JobSplit split = JobSplit::fromJob(jobOfStops(3, 1));
    split.setShare(1, 0, 0, ParseSplitShare(QStringLiteral("60")));
    split.setShare(1, 0, 1, ParseSplitShare(QStringLiteral("50")));
    split.setShare(1, 0, 2, ParseSplitShare(QStringLiteral("$500")));
    // 60 + 50 = 110 at stop 1; the $500 is no percentage and is not counted.
    EXPECT_EQ(split.overPaid(3), 110.0f);
    // Without column 1 only the 60 is left, which is not above 100, so there is nothing to report.
    EXPECT_EQ(split.overPaid(3, 1), std::nullopt);
    split.setShare(2, 0, 0, ParseSplitShare(QStringLiteral("120")));
    EXPECT_EQ(split.overPaid(3), 120.0f);
}

}
