/*
 * Sends despatch query requests through the client's own functions to a loopback server and checks
 * both ends: the attributes the server received and the answer the caller gets back. Requests go
 * out through the global request object that the fixture sets up, and the server's record of them
 * is read back with lastAttributes and receivedFrom. The last test also opens two list channels of
 * its own to follow a query as the server pushes its changes. Pushes arrive separately from the
 * answers, so that test waits on counts before it compares anything.
 */
#include "QueryFixture.h"

#include "link/Preferences.h"
#include "worklists/QueryRequests.h"
#include "worklists/QueryRules.h"

#include <functional>

namespace {

using corvane::test::Query;

// The fixture's servers and channel are members, so each test starts with its own set and no
// requests or threads carry over from the test before.
class QueryRequests : public QueryFixture {};

// Runs a table of send calls and compares the whole attribute list of each request, so a missing,
// extra or reordered attribute fails as surely as a wrong value.
TEST_F(QueryRequests, EveryFormAsTheServerReceivesIt)
{
    // This text turns up in none of the expected messages: msg has to come from the argument of
    // the send call, not from the query being answered.
    query::TQuery q = Query(77, Q_RADIO, Q_RADIO, 4567, QStringLiteral(" Where is it? "));
    // The day as a number with the years counted from 1900: 121, 01, 07 is 7 January 2021. Forms
    // that answer q send it unchanged as bday=1210107, while forms given a QDate send eight
    // digits, 20210106 for the day below. The two days differ so that a mix-up shows.
    q.date = 1210107;
    q.fromoptr = QStringLiteral("bob");
    // Goes out day first as time=070120210930, but just in the reply to a query raised by despatch
    // and in the forward to bookings. The copy with raised set to Q_OPTR is there to show the
    // reply without it.
    q.time = QDateTime(QDate(2021, 1, 7), QTime(9, 30));
    query::TQuery fromBookings = q;
    fromBookings.raised = Q_OPTR;
    const QDate day(2021, 1, 6);
    // Every form opens the thread it answers first.
    queries.seedDay(QDate(2021, 1, 7));

    // The cases also fix how text and status are shaped. Outer blanks and a trailing carriage
    // return are trimmed from msg, a blank delete text becomes the "DELETED BY" line with the
    // user's name, and false for the open flag gives status=0. The panel delete sends book, bday
    // and tooptr as 0, 0 and empty although q has them, leaving the id to identify the query.
    struct Case {
        const char *name;
        // Calls that return a CommandAnswerWith<int> are narrowed to the plain answer here, so the
        // new query's number is not seen in this table; NewQueryNumberAndFailures checks it.
        std::function<CommandAnswer()> send;
        // Held in sending order, because lastAttributes returns them that way and the list
        // comparison is ordered.
        QStringList attributes;
    } cases[] = {
        {"new query to bookings", [&] { return SendNewQueryToBookings(4567, day, QStringLiteral(" Ring first ")); },
         {"command=newquery", "book=4567", "bday=20210106", "status=1", "tooptr=", "fromoptr=anna", "raised=2",
          "destination=1", "msg=Ring first"}},
        {"log entry", [&] { return SendLogQuery(4567, day, QStringLiteral("Logged")); },
         {"command=logquery", "book=4567", "bday=20210106", "status=1", "fromoptr=anna", "tooptr=", "raised=2",
          "destination=3", "msg=Logged"}},
        {"new query to the driver, closed", [&] { return SendNewQueryToDriver(4567, day, false, 12, QStringLiteral("Go")); },
         {"command=newquery", "book=4567", "bday=20210106", "status=0", "tooptr=12", "fromoptr=anna", "raised=2",
          "destination=0", "msg=Go"}},
        {"reply to despatch's query", [&] { return SendReplyQuery(q, QStringLiteral("Done")); },
         {"command=replyquery", "time=070120210930", "book=4567", "bday=1210107", "status=1", "tooptr=bob", "id=77",
          "fromoptr=anna", "raised=2", "destination=1", "msg=Done"}},
        {"reply to bookings' query", [&] { return SendReplyQuery(fromBookings, QStringLiteral("Done")); },
         {"command=replyquery", "book=4567", "bday=1210107", "status=1", "tooptr=bob", "id=77", "fromoptr=anna",
          "raised=2", "destination=1", "msg=Done"}},
        {"reply to a driver", [&] { return SendDriverReply(q, QStringLiteral("12"), Q_DRIVER, QStringLiteral("Yes")); },
         {"command=replyquery", "book=4567", "bday=1210107", "status=1", "fromoptr=anna", "tooptr=12", "id=77",
          "raised=2", "destination=0", "msg=Yes"}},
        {"forward to bookings", [&] { return SendForwardToBookings(q, QStringLiteral("Over to you")); },
         {"command=forwardquery", "book=4567", "bday=1210107", "time=070120210930", "status=1", "tooptr=", "id=77",
          "fromoptr=anna", "raised=2", "destination=1", "msg=Over to you"}},
        {"forward to the driver and close", [&] { return SendForwardToDriver(q, false, 12, QStringLiteral("Go")); },
         {"command=forwardquery", "book=4567", "bday=1210107", "status=0", "fromoptr=anna", "tooptr=12", "id=77",
          "raised=2", "destination=0", "msg=Go"}},
        {"delete from the handler", [&] { return SendHandlerDelete(q, QStringLiteral("  ")); },
         {"command=handlequery", "book=4567", "bday=1210107", "status=1", "fromoptr=anna", "tooptr=bob", "id=77",
          "raised=2", "destination=3", "msg=**** DELETED BY anna ****"}},
        {"delete from the panel", [&] { return SendPanelDelete(q); },
         {"command=handlequery", "book=0", "bday=0", "status=1", "fromoptr=anna", "tooptr=", "id=77", "raised=2",
          "destination=3", "msg=**** DELETED BY anna ****"}},
        {"extras", [&] { return SendExtrasQuery(4567, 1210107, QStringLiteral("12"), QString(), QStringLiteral("15"), QStringLiteral("Extras\r")); },
         {"command=newquery", "detail=extras", "book=4567", "bday=1210107", "status=1", "tooptr=", "weight=12",
          "pwait=", "dwait=15", "fromoptr=anna", "raised=2", "destination=1", "msg=Extras"}},
    };
    // Query 77 is set up again on each pass, so that a case which closes or deletes it does not
    // affect the next one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The server knows query 77 as an open one of the job.
        lists.setListItems(QStringLiteral("query"), {devserver::ListItem{QStringLiteral("Insert"), 77, 0,
                                                     corvane::test::QueryRecordXml(77, 1, 2, QStringLiteral("book=\"4567\" bday=\"1210107\""))}});
        const CommandAnswer outcome = c.send();
        EXPECT_TRUE(outcome.accepted && !outcome.silent) << outcome.reason.toStdString();
        EXPECT_EQ(lastAttributes(), c.attributes);
        // receivedFrom matches the module without regard to case, so this comparison is what pins
        // the lower-case spelling.
        EXPECT_EQ(receivedFrom(QStringLiteral("despatch")).last().module, QStringLiteral("despatch"));
    }

    // With this preference on, the same reply to a driver goes out under a different command that
    // also closes the query. The command is the first attribute, hence value(0), which gives an
    // empty string rather than failing if nothing was sent.
    PrefDeleteDriverQueryOnReply = true;
    SendDriverReply(q, QStringLiteral("12"), Q_DRIVER, QStringLiteral("Yes"));
    EXPECT_EQ(lastAttributes().value(0), QStringLiteral("command=replyandclosequery"));
}

// Follows a new query through four outcomes: accepted, refused with a reason, unanswered, and
// answered without the expected element.
TEST_F(QueryRequests, NewQueryNumberAndFailures)
{
    const CommandAnswerWith<int> created = SendNewQueryToDriver(10, QDate(2026, 3, 11), true, 12, QStringLiteral("Go"));
    EXPECT_TRUE(created.accepted && !created.silent);
    EXPECT_GT(created.value, 0);
    // The number in the answer must be the one the server filed the thread under. The pointer is
    // null for an unknown number, so this has to stop the test before the next line uses it.
    ASSERT_TRUE(queries.thread(created.value));
    EXPECT_EQ(queries.thread(created.value)->lines.first().msg, QStringLiteral("Go"));

    queries.refuseNext(QStringLiteral("Job is locked"));
    // A refusal carries no query number: value stays 0, and the server's reason ends up in the
    // brackets of the first dialog text below.
    const CommandAnswerWith<int> refused = SendNewQueryToBookings(10, QDate(2026, 3, 11), QStringLiteral("x"));
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.value, 0);
    ReportQueryFailure(refused);

    // Replaces the query server's own handler for this request, so from here on the thread store
    // takes no part in the answers.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("query"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    const CommandAnswer lost = SendLogQuery(10, QDate(2026, 3, 11), QStringLiteral("x"));
    EXPECT_FALSE(lost.answered);
    // Said once, in what the despatcher did: no failure after it.
    ReportQueryFailure(lost);
    EXPECT_EQ(corvane::test::dialogs().shownTexts(),
              (QStringList{"Failed to send query [Job is locked]",
                           "No answer came in time, so the log entry \"x\" on job 10 may have gone through.\rIt "
                           "is not sent again unless you say so."}));

    // An answer the server gives without the element it is read from shows
    // nothing (sent again, as the despatcher says, after the one unanswered).
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("query"),
                           [](const devserver::Request &) { return devserver::Reply::zel(QStringLiteral("<other/>")); });
    // Queued before the call because the question comes up inside it: the job, day and text match
    // the entry that went unanswered, and Yes lets it be sent again.
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::Yes);
    const CommandAnswer silent = SendLogQuery(10, QDate(2026, 3, 11), QStringLiteral("x"));
    // Silent and accepted go together here, so a caller that tests accepted alone would not notice
    // that the answer lacked its element.
    EXPECT_TRUE(silent.silent);
    EXPECT_TRUE(silent.accepted);
}

// Builds two threads on job 300 and one on job 301, then reads them back as history before
// checking the customer mask and the text to a driver.
TEST_F(QueryRequests, HistoryMaskAndDriverTexts)
{
    const QDate day(2026, 3, 11);
    const int first = SendNewQueryToBookings(300, day, QStringLiteral("Ring first")).value;
    query::TQuery q = Query(first, Q_RADIO, Q_OPTR, 300);
    // The forward names its job day from this field, in the same numeric form as the 1260311 used
    // for this day further down.
    q.date = JobDayFromDate(day);
    SendForwardToBookings(q, QStringLiteral("Still waiting"));
    const int second = SendNewQueryToBookings(300, day, QStringLiteral("Second thread")).value;
    SendNewQueryToBookings(301, day, QStringLiteral("Another job"));

    // Asking by id gives that thread alone: the opening message and the forwarded text, the latter
    // with subid 1. History sends its day as 11032026, day first, unlike the bday of the other
    // query forms.
    const auto one = RequestQueryHistory(300, day, first);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->size(), 2u);
    EXPECT_EQ(lastAttributes(), (QStringList{"command=history", QStringLiteral("book=300"), "bday=11032026",
                                             QStringLiteral("id=%1").arg(first)}));
    EXPECT_EQ((*one)[1].data, QStringLiteral("Still waiting"));
    EXPECT_EQ((*one)[1].subid, 1);
    // An id of -1 asks for all threads of the job: two lines from the first and one from the
    // second make three, with job 301 left out and the later thread last.
    const auto all = RequestQueryHistory(300, day, -1);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 3u);
    EXPECT_EQ(all->back().id, second);
    // An empty result and no result mean different things: the optional holds an empty list when
    // the server replied with a failure.
    const auto unknown = RequestQueryHistory(300, day, 12345);
    ASSERT_TRUE(unknown) << "a reply came";
    EXPECT_TRUE(unknown->empty()) << "its status is failed";

    SendQueryCustomerMask(300, day);
    const devserver::Received mask = server.received().last();
    EXPECT_EQ(mask.module, QStringLiteral("latejobs"));
    pugi::xml_document doc;
    doc.load_string(mask.xmlText.toUtf8().constData());
    // The version element must come before setmask, so the nodes are walked in order rather than
    // looked up by name. Its id need only be present; the value is not fixed.
    const pugi::xml_node version = doc.document_element().first_child();
    EXPECT_STREQ(version.name(), "version");
    EXPECT_STREQ(version.attribute("version").value(), "1.0");
    EXPECT_TRUE(version.attribute("id"));
    const pugi::xml_node setmask = version.next_sibling();
    EXPECT_STREQ(setmask.name(), "setmask");
    EXPECT_STREQ(setmask.attribute("bday").value(), "11032026");
    EXPECT_STREQ(setmask.attribute("command").value(), "CUSTOMER");

    // The bracketed prefix is part of the message and must arrive unchanged, with the user name
    // added from the login global.
    SendQueryTextToDriver(QStringLiteral("12"), QStringLiteral("![300:20260311:5]Go"));
    EXPECT_EQ(lastAttributes(QStringLiteral("sendmessage")),
              (QStringList{"driver=12", "message=![300:20260311:5]Go", "username=anna"}));
    EXPECT_EQ(receivedFrom(QStringLiteral("brelvinmobile")).size(), 1);
}

}

namespace {

// What one console's list channel has been told of the list "query".
struct QueryWatcher {
    // Changes to a query arrive as further lcInsert items, so each one adds a line to seen instead
    // of replacing the last. The handler captures this and the channel is given its address, so a
    // watcher must stay where it was built. The list is registered before the channel starts.
    QueryWatcher()
    {
        handler.setFunction([this](int func, const pugi::xml_node &item, int) {
            const pugi::xml_node r = XMLFirstElement(item);
            if (func == lcInsert)
                seen << QStringLiteral("%1 %2>%3 claimed %4: %5")
                            .arg(XMLGetNodeString(r, "id"), XMLGetNodeString(r, "fromoptr"),
                                 XMLGetNodeString(r, "destination"), XMLGetNodeString(r, "claimed"),
                                 XMLGetNodeString(r, "msg"));
            else if (func == lcDelete)
                seen << QStringLiteral("%1 gone").arg(XMLGetNodeString(r, "id"));
        });
        channel.RegisterList(QStringLiteral("query"), &handler, true);
        channel.StartComms();
    }
    // Ends the channel while seen and handler still exist, since the handler writes to seen.
    ~QueryWatcher() { channel.FinishComms(); }
    TListCommsFunction handler;
    TDListComms channel;
    QStringList seen;
};

// Follows one query from creation to deletion and expects both consoles to be told the same four
// things in the same order.
TEST_F(QueryRequests, TwoConsolesSeeOneQueryClaimedAndAnswered)
{
    QueryWatcher first, second;
    // The fixture's own channel is not started here, so the two subscribers are the watchers. Both
    // must be on the list before the query is created, or one could miss the first push.
    ASSERT_TRUE(corvane::test::waitFor([&] { return lists.subscriberCount(QStringLiteral("query")) == 2; }));
    query::TQuery q = Query(0, Q_OPTR, Q_RADIO, 300);
    // The server assigns the number, so the query starts with id 0 and takes its real one from the
    // answer; the reply and the delete below depend on it.
    q.id = SendNewQueryToBookings(300, QDate(2026, 3, 11), QStringLiteral("ETA please")).value;
    q.date = 1260311;
    ASSERT_TRUE(corvane::test::waitFor([&] { return first.seen.size() == 1 && second.seen.size() == 1; }));

    // One console answers: both see the query claimed by that despatcher and
    // waiting on bookings; bookings answer, and both see it back with despatch.
    ASSERT_TRUE(SendReplyQuery(q, QStringLiteral("Asking the customer")).accepted);
    // This call does work as well as being checked: no request in the test sends the bookings'
    // answer, and this server step supplies it. It must come after the reply and before the
    // delete.
    EXPECT_FALSE(queries.liveStep().isEmpty());
    SendPanelDelete(q);
    const QString n = QString::number(q.id);
    // The claim is empty at first, which leaves the gap before the colon, then names anna from her
    // reply on and stays hers when bookings answer. The number after the arrow is who the query
    // waits on, 1 for bookings and 2 for despatch.
    const QStringList expected = {n + QStringLiteral(" anna>1 claimed : ETA please"),
                                  n + QStringLiteral(" anna>1 claimed anna: Asking the customer"),
                                  n + QStringLiteral(" bookings>2 claimed anna: Customer confirms, go ahead"),
                                  n + QStringLiteral(" gone")};
    ASSERT_TRUE(corvane::test::waitFor([&] { return first.seen.size() == 4 && second.seen.size() == 4; }));
    EXPECT_EQ(first.seen, expected);
    EXPECT_EQ(second.seen, expected);
    const devserver::QueryServer::Thread *t = queries.thread(q.id);
    ASSERT_TRUE(t);
    // The delete adds a line of its own to the thread: question, reply, bookings' answer and
    // deletion make four. The thread can still be looked up once closed.
    EXPECT_EQ(t->lines.size(), 4);
    EXPECT_FALSE(t->open);
}

}
