/*
 * Checks how a query's XML element becomes a TQuery: its plain fields, the forms a job day may
 * take, the driver it names and a request to log off. Reading a driver consults the global list
 * behind dlHandler, so the fixture resets that list before and after each test, and a test that
 * needs a known driver adds it before reading the item. The last test applies the same reading to
 * items that a seeded JobStore publishes through a ListServer.
 */
#include "JobXml.h"

#include "devserver/JobHandlers.h"
#include "devserver/JobStore.h"
#include "devserver/ListServer.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TQuery.h"

#include <gtest/gtest.h>

using query::TQuery;

namespace {

TQuery readItem(const QString &attrs)
{
    const auto doc = parseXml(QStringLiteral("<item %1/>").arg(attrs));
    return TQuery::fromXML(doc->document_element());
}

class QueryItem : public ::testing::Test {
protected:
    void SetUp() override { ResetDriverListHandler(); }
    void TearDown() override { ResetDriverListHandler(); }

    void knowDriver(int drno, const QString &shown)
    {
        // The displayed number is also set directly on the entry AddDriver returns, so look-ups by
        // it do not depend on what the constructor takes from the record.
        const auto doc = parseXml(QStringLiteral("<record dr_number=\"%1\" dr_despno=\"%2\"/>").arg(drno).arg(shown));
        dlHandler->AddDriver(std::make_unique<TdriverDetails>(doc->document_element()))->despno = shown;
    }
};

}

TEST_F(QueryItem, ReadsTheItem)
{
    const TQuery q = readItem(
        R"(id="17" subid="2" fromoptr="anna" tooptr="bookings" claimed="bob" book="12345" bday="1210107"
           raised="1" destination="3" ownno="PO-1" drno="0" mask="N" msg="Where is it?"
           time="070120211430" opened="07012021140005")");
    EXPECT_EQ(q.id, 17);
    EXPECT_EQ(q.subid, 2);
    EXPECT_EQ(q.fromoptr, "anna");
    EXPECT_EQ(q.tooptr, "bookings");
    EXPECT_EQ(q.claimed, "bob");
    EXPECT_EQ(q.jobno, 12345);
    EXPECT_EQ(q.date, 1210107);
    EXPECT_EQ(q.raised, 1);
    EXPECT_EQ(q.destination, 3);
    EXPECT_EQ(q.userno, "PO-1");
    EXPECT_TRUE(q.drno.isEmpty());
    EXPECT_EQ(q.dno, 0);
    EXPECT_TRUE(q.flgNotify);
    EXPECT_FALSE(q.flgDriverRequest);
    EXPECT_EQ(q.data, "Where is it?");
    EXPECT_EQ(q.time, QDateTime(QDate(2021, 1, 7), QTime(14, 30)));
    EXPECT_EQ(q.opened, QDateTime(QDate(2021, 1, 7), QTime(14, 0, 5)));
}

TEST_F(QueryItem, JobDayAndNotifyForms)
{
    // A job day is held as years since 1900, then month and day: 20210107 gives (2021 - 1900) *
    // 10000 + 107 = 1210107. 991231 already has that form, and an empty day gives 0. The notify
    // flag needs a capital N, which may stand anywhere in the mask.
    const struct {
        const char *attrs;
        int date;
        bool notify;
    } cases[] = {{R"(bday="20210107" mask="xNy")", 1210107, true},
                 {R"(bday="1210107" mask="n")", 1210107, false},
                 {R"(bday="991231")", 991231, false},
                 {R"(bday="")", 0, false}};
    for (const auto &c : cases) {
        const TQuery q = readItem(QString::fromLatin1(c.attrs));
        EXPECT_EQ(q.date, c.date) << c.attrs;
        EXPECT_EQ(q.flgNotify, c.notify) << c.attrs;
    }
}

TEST_F(QueryItem, DriverShownByDisplayedNumberWhenKnown)
{
    EXPECT_EQ(readItem(R"(drno="41")").drno, "41");
    knowDriver(41, "D7");
    const TQuery q = readItem(R"(drno="41")");
    EXPECT_EQ(q.drno, "D7");
    EXPECT_EQ(q.dno, 41);
    EXPECT_EQ(readItem(R"(drno="42")").drno, "42");
}

TEST_F(QueryItem, LogOffRequest)
{
    knowDriver(41, "D7");
    // Without a drno attribute, number 41 has to come from the sender: "D7" is matched despite the
    // lower-case prefix and the trailing space.
    const TQuery q = readItem(R"(fromoptr="drv D7 " msg="!reqlogoff!")");
    EXPECT_TRUE(q.flgDriverRequest);
    EXPECT_EQ(q.dno, 41);
    EXPECT_EQ(q.data, "** DRIVER REQUESTING TO LOG OFF **");

    const TQuery fromOperator = readItem(R"(fromoptr="anna" msg="!REQLOGOFF!")");
    EXPECT_TRUE(fromOperator.flgDriverRequest);
    EXPECT_EQ(fromOperator.dno, 0);
    // The marker counts only as the whole message, not as part of a longer one.
    EXPECT_FALSE(readItem(R"(msg="please !REQLOGOFF!")").flgDriverRequest);
}

TEST_F(QueryItem, SeededQueriesAsTheListCarriesThem)
{
    devserver::JobStore store;
    store.seed(QDate(2021, 1, 7));
    devserver::ListServer lists;
    devserver::publishQueries(lists, store);
    knowDriver(15, "B15");

    std::vector<TQuery> read;
    for (const devserver::ListItem &item : lists.listItems(QStringLiteral("query"))) {
        const auto doc = parseXml(devserver::ListItemXml(QStringLiteral("query"), item));
        // ListItemXml wraps the query in an outer element, so the query itself is the first child.
        read.push_back(TQuery::fromXML(doc->document_element().first_child()));
    }
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].jobno, 1002);
    EXPECT_EQ(read[0].date, 1210107);
    EXPECT_EQ(read[0].time, QDateTime(QDate(2021, 1, 7), QTime(10, 5)));
    EXPECT_EQ(read[1].subid, 2);
    EXPECT_EQ(read[1].claimed, "anna");
    EXPECT_EQ(read[2].date, 1210107) << "sent year first";
    EXPECT_TRUE(read[2].flgDriverRequest);
    EXPECT_EQ(read[2].dno, 15);
    EXPECT_EQ(read[2].data, "** DRIVER REQUESTING TO LOG OFF **");
}
