// An amount typed with GST, split into its charge and GST by the rule each
// form keeps, in whole cents: credits as the negation of the same amount
// owed, half cents away from nothing, and the largest amounts the server
// keeps whole.

#include "jobs/Gst.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <string>


TEST(GstSplitTest, EachFormsRuleInWholeCentsAndCreditsAsTheNegationOfTheAmountOwed)
{
    using corvane::test::money;
    using R = InclusiveRule;
    const struct {
        const char *form;
        R rule;
        double value, divisor;
        const char *amount, *charge, *gst;
    } cases[] = {
        // GST to the cent, the charge the rest: the two make the amount.
        {"Set Time", R::GstToTheCent, 10, 11, "110.00", "100.00", "10.00"},
        {"Set Time", R::GstToTheCent, 10, 11, "1358.02", "1234.56", "123.46"},
        {"Set Time", R::GstToTheCent, 10.5, 10.5238, "1358.02", "1228.98", "129.04"},
        {"Create Docket", R::GstToTheCent, 10, 11, "100.00", "90.91", "9.09"},
        {"Create Docket", R::GstToTheCent, 10, 11, "0.05", "0.05", "0.00"},
        {"Create Docket", R::GstToTheCent, 10, 11, "0.06", "0.05", "0.01"},
        {"Create Docket", R::GstToTheCent, 10, 0, "100.00", "100.00", "0.00"}, // no divisor, no GST
        {"Brox Job Modify", R::GstToTheCent, 11.1111, 10, "0.05", "0.04", "0.01"}, // GST of half a cent
        {"Brox Job Modify", R::GstToTheCent, 10, 11, "0.005", "0.01", "0.00"},     // the amount to the cent first
        {"Brox Job Modify", R::GstToTheCent, 10, 11, "21474836.47", "19522578.61", "1952257.86"},
        // The charge raised a cent while it falls short, the GST on it: 10.00 shows as 10.01.
        {"Book Job", R::ChargeUpGstOnCharge, 10, 11, "10.00", "9.10", "0.91"},
        {"Book Job", R::ChargeUpGstOnCharge, 10, 11, "11.00", "10.00", "1.00"},
        {"Book Job", R::ChargeUpGstOnCharge, 10, 11, "1.00", "0.91", "0.09"},
        {"Book Job", R::ChargeUpGstOnCharge, 10, 11, "0.05", "0.05", "0.01"}, // GST of half a cent
        {"Modify Job", R::ChargeUpGstOnCharge, 10, 11, "100.01", "90.92", "9.09"},
        {"Modify Job", R::ChargeUpGstOnCharge, 10, 11, "0.01", "0.01", "0.00"},
        {"Modify Job", R::ChargeUpGstOnCharge, 10, 11, "21474836.47", "19522578.61", "1952257.86"},
        // The same charge, the GST cut to the cent: 10.00 stays 10.00.
        {"DWE Job Modify", R::ChargeUpGstCut, 10, 11, "10.00", "9.10", "0.90"},
        {"DWE Job Modify", R::ChargeUpGstCut, 10, 11, "11.00", "10.00", "1.00"},
        {"OGU Job Modify", R::ChargeUpGstCut, 10, 11, "0.01", "0.01", "0.00"},
        {"OGU Job Modify", R::ChargeUpGstCut, 15, 23 / 3.0, "115.00", "100.00", "15.00"},
        {"Sollen Job Modify", R::ChargeUpGstCut, 0, 0, "5.00", "5.00", "0.00"},
        {"Sollen Job Modify", R::ChargeUpGstCut, 10, 11, "21474836.47", "19522578.61", "1952257.86"},
    };
    for (const auto &c : cases) {
        for (const bool credit : {false, true}) {
            const std::string what = std::string(c.form) + (credit ? " -" : " ") + c.amount;
            const Currency amount = credit ? -money(c.amount) : money(c.amount);
            const GstSplit s = SplitInclusive(amount, c.rule, c.value, c.divisor);
            EXPECT_EQ(s.charge, credit ? -money(c.charge) : money(c.charge)) << what;
            EXPECT_EQ(s.gst, credit ? -money(c.gst) : money(c.gst)) << what;
        }
    }
}
