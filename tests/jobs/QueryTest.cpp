#include "JobXml.h"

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
    void TearDown() override { query::queryDriverLookup() = {}; }

    void knowDriver(int drno, const QString &shown)
    {
        query::queryDriverLookup().displayedNumber = [=](int d) { return d == drno ? shown : QString(); };
        query::queryDriverLookup().driverNumber = [=](const QString &s) { return s == shown ? drno : 0; };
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
    const TQuery q = readItem(R"(fromoptr="drv D7 " msg="!reqlogoff!")");
    EXPECT_TRUE(q.flgDriverRequest);
    EXPECT_EQ(q.dno, 41);
    EXPECT_EQ(q.data, "** DRIVER REQUESTING TO LOG OFF **");

    const TQuery fromOperator = readItem(R"(fromoptr="anna" msg="!REQLOGOFF!")");
    EXPECT_TRUE(fromOperator.flgDriverRequest);
    EXPECT_EQ(fromOperator.dno, 0);
    EXPECT_FALSE(readItem(R"(msg="please !REQLOGOFF!")").flgDriverRequest);
}
