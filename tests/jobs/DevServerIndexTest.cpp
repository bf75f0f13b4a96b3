// The development server finds kept list items, touched bookings and the
// booking of a stop by key, and answers as it did when it looked through
// everything.

#include "support/TestMain.h"

#include "devserver/JobStore.h"
#include "devserver/ListServer.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

#include <QDate>

#include <gtest/gtest.h>

using devserver::ListItem;
using devserver::ListServer;

namespace {

QString Keys(const QList<ListItem> &items)
{
    QStringList out;
    for (const ListItem &i : items)
        out << QStringLiteral("%1/%2:%3").arg(i.id).arg(i.subid).arg(i.content);
    return out.join(u' ');
}

}

TEST(DevServerIndex, KeptItemsKeepTheirOrderAndAreFoundByKey)
{
    ListServer lists;
    struct Step {
        const char *type;
        int id, subid;
        const char *content;
        const char *after;
    } steps[] = {
        {"Insert", 1, 10, "a", "1/10:a"},
        {"Insert", 2, 10, "b", "1/10:a 2/10:b"},
        {"Insert", 1, 11, "c", "1/10:a 2/10:b 1/11:c"},
        {"Insert", 1, 10, "A", "1/10:A 2/10:b 1/11:c"}, // same key: changed in place
        {"Delete", 2, 10, "", "1/10:A 1/11:c"},
        {"Delete", 9, 9, "", "1/10:A 1/11:c"},          // nothing of that key
        {"Insert", 2, 10, "B", "1/10:A 1/11:c 2/10:B"}, // back at the end
        {"insert", 1, 11, "C", "1/10:A 1/11:C 2/10:B"}, // the type in any case
        {"Clear", 0, 0, "", ""},
        {"Insert", -1, 10, "n", "-1/10:n"},
    };
    for (const Step &s : steps) {
        lists.push(QStringLiteral("JobList"),
                   ListItem{QString::fromLatin1(s.type), s.id, s.subid, QString::fromLatin1(s.content)});
        EXPECT_EQ(Keys(lists.listItems(QStringLiteral("joblist"))), QString::fromLatin1(s.after))
            << s.type << " " << s.id << "/" << s.subid;
    }
    ASSERT_NE(lists.findItem(QStringLiteral("JOBLIST"), -1, 10), nullptr);
    EXPECT_EQ(lists.findItem(QStringLiteral("joblist"), -1, 10)->content, "n");
    EXPECT_EQ(lists.findItem(QStringLiteral("joblist"), 1, 10), nullptr);
    EXPECT_EQ(lists.findItem(QStringLiteral("other"), -1, 10), nullptr);

    // Items set as a whole are found too; of two with one key, the first.
    lists.setListItems(QStringLiteral("complete"), {ListItem{QStringLiteral("Insert"), 5, 1, QStringLiteral("x")},
                                                    ListItem{QStringLiteral("Insert"), 5, 1, QStringLiteral("y")}});
    ASSERT_NE(lists.findItem(QStringLiteral("complete"), 5, 1), nullptr);
    EXPECT_EQ(lists.findItem(QStringLiteral("complete"), 5, 1)->content, "x");
}

TEST(DevServerIndex, TouchedBookingsAndTheBookingOfAStop)
{
    devserver::JobStore store;
    const QDate day(2026, 3, 11);
    store.seed(day);
    const int jobDay = JobDayFromDate(day);
    bool all = false;
    store.takeTouched(&all);
    EXPECT_TRUE(all) << "a seeded store is looked at whole";
    EXPECT_TRUE(store.takeTouched(&all).empty());
    EXPECT_FALSE(all);

    // Handing a booking out touches it; so does adding one.
    ASSERT_TRUE(store.booking(1002, jobDay));
    EXPECT_FALSE(store.booking(999999, jobDay));
    store.putBooking(3000, jobDay,
                     QStringLiteral("<booking book=\"3000\"><puaddress stopid=\"9100\"/>"
                                    "<stopaddress stopid=\"9101\"/></booking>"));
    EXPECT_EQ(store.takeTouched(&all), (std::set<std::pair<int, int>>{{1002, jobDay}, {3000, jobDay}}));

    // A stop is found in its booking, also after the booking changed its stops.
    EXPECT_EQ(XMLGetNodeInteger(store.bookingOfStop(9101), "book"), 3000);
    EXPECT_EQ(store.takeTouched(&all), (std::set<std::pair<int, int>>{{3000, jobDay}}));
    store.putBooking(3000, jobDay, QStringLiteral("<booking book=\"3000\"><puaddress stopid=\"9100\"/></booking>"));
    EXPECT_FALSE(store.bookingOfStop(9101));
    store.putBooking(3001, jobDay, QStringLiteral("<booking book=\"3001\"><stopaddress stopid=\"9101\"/></booking>"));
    EXPECT_EQ(XMLGetNodeInteger(store.bookingOfStop(9101), "book"), 3001);
    pugi::xml_node moved = store.booking(3000, jobDay).append_child("stopaddress");
    moved.append_attribute("stopid") = 9200;
    EXPECT_EQ(XMLGetNodeInteger(store.bookingOfStop(9200), "book"), 3000);
    EXPECT_FALSE(store.bookingOfStop(0));
    EXPECT_FALSE(store.bookingOfStop(424242));

    store.clear();
    store.takeTouched(&all);
    EXPECT_TRUE(all);
}
