// The development site's levy on a job written again over a kept one (a
// modify): a line whose price changed is levied on its new price, a line
// whose price stayed keeps its levy, and the job's levy is their sum.

#include "support/TestMain.h"

#include "devserver/JobStore.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

#include <QDate>

#include <gtest/gtest.h>

#include <pugixml.hpp>

namespace {

TEST(DevSiteLevy, AModifiedLineIsLeviedOnItsNewPrice)
{
    const QDate day(2021, 1, 7);
    devserver::JobStore store;
    store.seed(day);
    // Job 1002 as the console writes it back: the weight line priced anew.
    pugi::xml_document written;
    written.load_string(R"(<booking cust="ACME">
        <puaddress subno="1" stopid="5003">Acme Warehouse</puaddress>
        <stopaddress subno="2" stopid="5004">Beta House<service code="STD" fee="2500" gst="250"/><service
            code="WT" fee="3000" gst="300"/></stopaddress>
        <stopaddress subno="3" stopid="5005">Gamma Pty<service code="AD" fee="900" gst="90"/></stopaddress>
        </booking>)");
    ASSERT_TRUE(store.replaceBooking(1002, JobDayFromDate(day), written.document_element()));

    const pugi::xml_node job = store.booking(1002, JobDayFromDate(day));
    struct Line {
        const char *code;
        const char *levy, *levygst;
    } expected[] = {
        {"STD", "50", "5"}, // as it was
        {"WT", "60", "6"},  // 2 % of 30.00, in place of 2 % of 20.00
        {"AD", "18", "1"},  // as it was
    };
    std::size_t n = 0;
    for (pugi::xml_node stop = XMLFindChild(job, "stopaddress"); stop; stop = XMLNextSibling(stop, "stopaddress"))
        for (pugi::xml_node line = XMLFindChild(stop, "service"); line; line = XMLNextSibling(line, "service"), ++n) {
            ASSERT_LT(n, std::size(expected));
            SCOPED_TRACE(expected[n].code);
            EXPECT_EQ(XMLGetNodeString(line, "code"), QLatin1String(expected[n].code));
            EXPECT_EQ(XMLGetNodeString(line, "levy"), QLatin1String(expected[n].levy));
            EXPECT_EQ(XMLGetNodeString(line, "levygst"), QLatin1String(expected[n].levygst));
        }
    EXPECT_EQ(n, std::size(expected));
    EXPECT_EQ(XMLGetNodeString(job, "levy"), QStringLiteral("1.28"));
    EXPECT_EQ(XMLGetNodeString(job, "levygst"), QStringLiteral("0.12"));
}

}
