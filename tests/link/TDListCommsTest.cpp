#include "link/TDListComms.h"

#include "devserver/ListServer.h"
#include "link/Globals.h"
#include "link/LinkWatch.h"
#include "link/ListFrame.h"
#include "link/ScannedXml.h"
#include "link/XMLValues.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>
#include <pugixml.hpp>

using corvane::test::waitFor;
using devserver::ListItem;
using devserver::ListServer;

namespace {

// What a handler was told: the action, and for calls with an item its
// type, list and the record's "v" attribute.
struct Event {
    int func;
    QString type;
    QString list;
    QString value;

    bool operator==(const Event &) const = default;
};

void PrintTo(const Event &e, std::ostream *os)
{
    *os << "{" << e.func << ", " << e.type.toStdString() << ", " << e.list.toStdString() << ", "
        << e.value.toStdString() << "}";
}

Event started() { return {lcStart, {}, {}, {}}; }
Event finished() { return {lcFinish, {}, {}, {}}; }

class Recorder : public TListCommsHandler {
public:
    std::vector<Event> events;
    std::function<void(int func)> then; // runs after recording

    void ListEvent(int func, const pugi::xml_node &item, int id) override
    {
        EXPECT_EQ(id, 0);
        Event e{func, {}, {}, {}};
        if (item) {
            e.type = XMLGetNodeRawString(item, u"type");
            e.list = XMLGetNodeRawString(item, u"list");
            e.value = XMLGetNodeRawString(item.first_child(), u"v");
        }
        events.push_back(e);
        if (then)
            then(func);
    }
    // The items only, leaving out the channel's own start and finish calls.
    std::vector<Event> items() const
    {
        std::vector<Event> out;
        for (const Event &e : events) {
            if (!e.type.isEmpty())
                out.push_back(e);
        }
        return out;
    }
};

ListItem insert(int id, const QString &v)
{
    return ListItem{QStringLiteral("Insert"), id, 0, QStringLiteral("<rec v=\"%1\"/>").arg(v)};
}

class ListChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetListCommsHooks();
        ASSERT_TRUE(server.listen());
        __global_server_address = QStringLiteral("127.0.0.1");
        __global_kavr_port = QString::number(server.port());
    }
    void TearDown() override
    {
        ResetListCommsHooks();
        ResetGlobals();
    }

    bool start(TDListComms &c)
    {
        c.StartComms();
        return waitFor([&] { return c.IsConnected() && server.connectionCount() == 1; });
    }
    bool subscribed(const QString &list, int n = 1)
    {
        return waitFor([&] { return server.subscriberCount(list) == n; });
    }
    // Every message the server sent has been acknowledged.
    bool allAcknowledged()
    {
        return waitFor([&] { return server.acknowledgements() >= server.messagesSent(); })
            && server.acknowledgements() == server.messagesSent();
    }
    // Connected, the lists subscribed and their first refreshes handled.
    bool open(const QStringList &lists)
    {
        if (!start(comms))
            return false;
        for (const QString &list : lists) {
            if (!subscribed(list))
                return false;
        }
        return allAcknowledged();
    }
    QStringList requestTexts() const
    {
        QStringList out;
        for (const auto &r : server.requests())
            out << r.text;
        return out;
    }

    ListServer server;
    TDListComms comms;
};

TEST_F(ListChannel, ConnectSubscribesEveryListAndRefreshesAllButDriverMessages)
{
    Recorder jobs, messages;
    server.setListItems(u"joblist"_qs, {insert(1, "a"), insert(2, "b")});
    bool lamp = false;
    ListCommsHooks().ShowConnected = [&](bool on) { lamp = on; };
    comms.RegisterList(u"joblist"_qs, &jobs, true);
    comms.RegisterList(u"drmsg"_qs, &messages, false);
    EXPECT_TRUE(jobs.events.empty()); // nothing before the connection

    ASSERT_TRUE(open({"drmsg"}));
    ASSERT_TRUE(waitFor([&] { return jobs.items().size() == 4; }));
    EXPECT_TRUE(lamp);
    EXPECT_EQ(requestTexts(), QStringList({
                                  R"(<client2brelvin type="connect" list="joblist"/>)",
                                  R"(<client2brelvin type="refresh" bulk="true" list="joblist"/>)",
                                  R"(<client2brelvin type="connect" list="drmsg"/>)",
                              }));
    EXPECT_EQ(jobs.events, (std::vector<Event>{
                               started(),
                               {lcStart, "refreshing", "joblist", ""},
                               {lcInsert, "Insert", "joblist", "a"},
                               {lcInsert, "Insert", "joblist", "b"},
                               {lcFinish, "refreshed", "joblist", ""},
                           }));
    EXPECT_EQ(messages.events, std::vector<Event>{started()});
    EXPECT_TRUE(allAcknowledged());

    // Registered on an open channel: told at once, subscribed, refreshed on request.
    Recorder counters;
    server.clearLog();
    comms.RegisterList(u"counter"_qs, &counters, false);
    EXPECT_EQ(counters.events, std::vector<Event>{started()});
    ASSERT_TRUE(subscribed(u"counter"_qs));
    EXPECT_EQ(requestTexts(), QStringList{R"(<client2brelvin type="connect" list="counter"/>)"});
}

TEST_F(ListChannel, ItemsReachTheHandlersOfTheirListAndEachMessageIsAcknowledgedOnce)
{
    Recorder first, second, other;
    comms.RegisterList(u"joblist"_qs, &first, false);
    comms.RegisterList(u"JobList"_qs, &second, false);
    comms.RegisterList(u"drvac"_qs, &other, false);
    ASSERT_TRUE(open({"joblist", "drvac"}));
    other.events.clear();
    first.events.clear();
    second.events.clear();

    struct Case {
        const char *message;
        std::vector<Event> expected;
    };
    const Case cases[] = {
        {R"(<item type="Insert" list="joblist"><rec v="1"/></item>)", {{lcInsert, "Insert", "joblist", "1"}}},
        {R"(<item type="DELETE" list="  JOBLIST "><rec v="2"/></item>)", {{lcDelete, "DELETE", "  JOBLIST ", "2"}}},
        {R"(<item type="clear" list="joblist"/>)", {{lcClear, "clear", "joblist", ""}}},
        {R"(<item type="Refreshing" list="joblist"/>)", {{lcStart, "Refreshing", "joblist", ""}}},
        {R"(<item type="refreshed" list="joblist"/>)", {{lcFinish, "refreshed", "joblist", ""}}},
        {R"(<item type="Modify" list="joblist"/>)", {}},
        {R"(<item type="Insert" list="drvac"><rec v="x"/></item>)", {}},
        {R"(<bulk><a type="Insert" list="joblist"><rec v="1"/></a><b type="Insert" list="drvac"/>)"
         R"(<c type="Delete" list="joblist"><rec v="3"/></c></bulk>)",
         {{lcInsert, "Insert", "joblist", "1"}, {lcDelete, "Delete", "joblist", "3"}}},
        {"not xml <", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        first.events.clear();
        second.events.clear();
        server.clearLog();
        // Sent on the channel whatever list the message names.
        ASSERT_EQ(server.pushText(u"joblist"_qs, QByteArray(c.message)), 1);
        ASSERT_TRUE(allAcknowledged());
        EXPECT_EQ(server.acknowledgements(), 1);
        EXPECT_EQ(first.events, c.expected);
        EXPECT_EQ(second.events, c.expected);
    }
    EXPECT_EQ(other.items().size(), 2u); // the two drvac items, to drvac only
}

TEST_F(ListChannel, BulkToAListRegisteredTwiceCallsEachHandlerPerItemInRegistrationOrder)
{
    std::vector<QString> calls;
    Recorder a, b;
    a.then = [&](int) { calls.push_back("a"); };
    b.then = [&](int) { calls.push_back("b"); };
    comms.RegisterList(u"joblist"_qs, &a, false);
    comms.RegisterList(u"joblist"_qs, &b, false);
    ASSERT_TRUE(open({"joblist"}));
    calls.clear();
    server.clearLog();

    server.pushBulk(u"joblist"_qs, {insert(1, "1"), insert(2, "2"), insert(3, "3")});
    ASSERT_TRUE(allAcknowledged());
    EXPECT_EQ(server.acknowledgements(), 1);
    EXPECT_EQ(calls, (std::vector<QString>{"a", "b", "a", "b", "a", "b"}));
}

// The server writes its lists in the code page of its replies: a name or
// street with accents reads on the board as in the job's details, whether
// the item is read by the light scan or by the XML library. Control bytes,
// and the code page's bytes that stand for none, arrive as blanks.
TEST_F(ListChannel, TextArrivesInTheServersCodePageWithControlBytesBlanked)
{
    Recorder parsed;
    QStringList scanned;
    TListCommsFunction scanning(
        [](int, const pugi::xml_node &item, int) { EXPECT_FALSE(item) << "a scannable item went to the library"; },
        [&](int func, const ScannedElement &item, int) {
            if (func != lcInsert)
                return;
            for (auto a = item.firstChild().attributesBegin(); a != item.firstChild().attributesEnd(); ++a)
                if (qstrcmp(a->name, "v") == 0)
                    scanned << QString::fromUtf8(a->value);
        });
    comms.RegisterList(u"chat"_qs, &parsed, false);
    comms.RegisterList(u"joblist"_qs, &scanning, false);
    ASSERT_TRUE(open({"chat", "joblist"}));
    parsed.events.clear();
    const QString texts[] = {QStringLiteral("12 \u00e9lan Street"), QStringLiteral("ZO\u00cb'S ORDER"),
                             QStringLiteral("\u20ac5 \u2013 Caf\u00e9 \u00ff")};
    for (const QString &t : texts) {
        server.push(u"chat"_qs, insert(1, t));
        server.push(u"joblist"_qs, insert(1, t));
    }
    server.pushText(u"chat"_qs, "<item type=\"Insert\" list=\"chat\"><rec v=\"caf\xE9\tok\x01\x7F\x81\x8D|\"/></item>");
    ASSERT_TRUE(waitFor([&] { return parsed.items().size() == 4 && scanned.size() == 3; }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parsed.items()[size_t(i)].value, texts[i]);
        EXPECT_EQ(scanned[i], texts[i]);
    }
    EXPECT_EQ(parsed.items()[3].value, QStringLiteral("caf\u00e9 ok \x7F  |"));
}

TEST_F(ListChannel, EmptyAndNulFramesAreAnsweredWithAnAcknowledgement)
{
    Recorder h;
    comms.RegisterList(u"joblist"_qs, &h, false);
    ASSERT_TRUE(open({"joblist"}));
    h.events.clear();
    const int id = server.connections().first();
    server.clearLog();

    server.sendAck(id);
    ASSERT_TRUE(waitFor([&] { return server.acknowledgements() == 1; }));
    server.sendRaw(id, listframe::Frame(QByteArray("\0<item type=\"Insert\" list=\"joblist\"/>", 37)));
    ASSERT_TRUE(waitFor([&] { return server.acknowledgements() == 2; }));
    EXPECT_TRUE(h.items().empty());
}

TEST_F(ListChannel, FramesSplitAcrossReadsOrSharingOneAreEachHandledOnce)
{
    Recorder h;
    comms.RegisterList(u"joblist"_qs, &h, false);
    ASSERT_TRUE(open({"joblist"}));
    h.events.clear();
    server.clearLog();
    const int id = server.connections().first();
    const auto frame = [](const char *v) {
        return listframe::Frame(QStringLiteral("<item type=\"Insert\" list=\"joblist\"><rec v=\"%1\"/></item>")
                                    .arg(QLatin1StringView(v))
                                    .toLatin1());
    };
    // Bytes the channel has had the chance to handle (its read handler runs first).
    qint64 handled = 0;
    QObject::connect(comms.ListSocket(), &QTcpSocket::readyRead, &comms, [&] {
        handled = comms.ListSocket()->bytesAvailable() == 0 ? handled + 1 : handled;
    });
    const auto sendAndWait = [&](const QByteArray &bytes) {
        const qint64 before = handled;
        server.sendRaw(id, bytes);
        EXPECT_TRUE(waitFor([&] { return handled > before; }));
    };
    // Header in two pieces, the body in three, each piece arriving alone.
    const QByteArray one = frame("split");
    const QList<QByteArray> pieces = {one.left(2), one.mid(2, 2), one.mid(4, 10), one.mid(14, 10), one.mid(24)};
    for (const QByteArray &p : pieces) {
        sendAndWait(p);
        if (&p != &pieces.back()) {
            EXPECT_TRUE(h.items().empty());
        }
    }
    ASSERT_TRUE(waitFor([&] { return h.items().size() == 1; }));

    // Three frames in one write, the last cut short and finished later.
    const QByteArray three = frame("x") + frame("y") + frame("z");
    sendAndWait(three.left(three.size() - 3));
    ASSERT_TRUE(waitFor([&] { return h.items().size() == 3; }));
    EXPECT_EQ(h.items().size(), 3u);
    server.sendRaw(id, three.right(3));
    ASSERT_TRUE(waitFor([&] { return h.items().size() == 4; }));

    QStringList values;
    for (const Event &e : h.items())
        values << e.value;
    EXPECT_EQ(values, QStringList({"split", "x", "y", "z"}));
    EXPECT_TRUE(waitFor([&] { return server.acknowledgements() == 4; }));
}

TEST_F(ListChannel, LargeBulkArrivesWholeAndAnOversizedFrameDropsTheConnection)
{
    Recorder h;
    comms.RegisterList(u"joblist"_qs, &h, false);
    ASSERT_TRUE(open({"joblist"}));
    h.events.clear();

    // Far beyond the 128,000 bytes a fixed receive buffer would hold.
    QList<ListItem> items;
    for (int i = 0; i < 3000; ++i)
        items << ListItem{"Insert", i, 0, QStringLiteral("<rec v=\"%1\" pad=\"%2\"/>").arg(i).arg(QString(60, 'p'))};
    server.pushBulk(u"joblist"_qs, items);
    ASSERT_TRUE(waitFor([&] { return h.items().size() == 3000; }));
    EXPECT_EQ(h.items().back().value, "2999");
    ASSERT_TRUE(allAcknowledged());

    h.events.clear();
    QByteArray header(4, '\0');
    qToLittleEndian<qint32>(TDListComms::kMaxMessage + 1, header.data());
    const qsizetype connects = server.requests(u"connect"_qs).size();
    server.sendRaw(server.connections().first(), header + QByteArray(1000, 'x'));
    // Dropped, and opened again clean by the channel itself.
    ASSERT_TRUE(waitFor([&] { return server.requests(u"connect"_qs).size() == connects + 1 && comms.IsConnected(); }));
    ASSERT_GE(h.events.size(), 2u);
    EXPECT_EQ(std::vector<Event>(h.events.begin(), h.events.begin() + 2), (std::vector<Event>{finished(), started()}));
    server.push(u"joblist"_qs, insert(7, "after"));
    ASSERT_TRUE(waitFor([&] { return !h.items().empty() && h.items().back().value == "after"; }));
}

// A message is handed over an item a turn: the event loop turns between the
// items, a message that arrives meanwhile waits for the last of them, and
// the one acknowledgement follows it. A connection lost meanwhile ends the
// message where it stands.
TEST_F(ListChannel, ABulkIsHandedOverManyTurnsInOrderAndAcknowledgedOnce)
{
    Recorder h;
    comms.RegisterList(u"joblist"_qs, &h, false);
    ASSERT_TRUE(open({"joblist"}));
    h.events.clear();
    comms.sliceMs = 0;
    int turns = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { ++turns; });
    probe.start(0);
    std::vector<int> turnOf;
    const qint64 acks = server.acknowledgements();
    qint64 acksDuring = -1;
    h.then = [&](int func) {
        if (func != lcInsert)
            return;
        turnOf.push_back(turns);
        if (h.items().size() == 1)
            server.push(u"joblist"_qs, insert(99, "after"));
        if (h.items().size() == 30)
            acksDuring = server.acknowledgements();
    };
    QList<ListItem> items;
    QStringList expected;
    for (int i = 0; i < 30; ++i) {
        items << insert(i, QString::number(i));
        expected << QString::number(i);
    }
    server.pushBulk(u"joblist"_qs, items);
    ASSERT_TRUE(waitFor([&] { return h.items().size() == 31; }));
    ASSERT_TRUE(allAcknowledged());
    QStringList values;
    for (const Event &e : h.items())
        values << e.value;
    EXPECT_EQ(values, expected + QStringList{"after"});
    EXPECT_GE(turnOf[29] - turnOf[0], 29) << "a turn between every two items";
    EXPECT_EQ(acksDuring, acks) << "nothing acknowledged before the last item";
    EXPECT_EQ(server.acknowledgements(), acks + 2);

    // Lost in the middle: the rest of the message goes nowhere.
    h.events.clear();
    h.then = [&](int func) {
        if (func == lcInsert && h.items().size() == 5)
            server.dropConnections();
    };
    server.setListItems(u"joblist"_qs, {});
    server.pushBulk(u"joblist"_qs, items);
    const auto lost = [&] { return std::find(h.events.begin(), h.events.end(), finished()); };
    ASSERT_TRUE(waitFor([&] { return lost() != h.events.end(); }));
    const auto itemsBefore = std::count_if(h.events.begin(), lost(), [](const Event &e) { return !e.type.isEmpty(); });
    EXPECT_LE(itemsBefore, 6);
}

TEST_F(ListChannel, RegisteringTheSameHandlerTwiceDeliversEachItemOnce)
{
    Recorder h;
    comms.RegisterList(u"query"_qs, &h, true);
    comms.RegisterList(u" QUERY"_qs, &h, true);
    server.setListItems(u"query"_qs, {insert(1, "q1")});
    ASSERT_TRUE(open({"query"}));
    ASSERT_TRUE(allAcknowledged());
    EXPECT_EQ(server.requests(u"refresh"_qs).size(), 1);
    EXPECT_EQ(h.items().size(), 3u); // refreshing, the item, refreshed

    // Again on the open channel: the list is fetched again, still once per item.
    h.events.clear();
    server.clearLog();
    comms.RegisterList(u"query"_qs, &h, true);
    ASSERT_TRUE(waitFor([&] { return h.items().size() == 3; }));
    ASSERT_TRUE(allAcknowledged());
    EXPECT_EQ(h.items()[1], (Event{lcInsert, "Insert", "query", "q1"}));

    h.events.clear();
    server.push(u"query"_qs, insert(2, "q2"));
    ASSERT_TRUE(allAcknowledged());
    EXPECT_EQ(h.items().size(), 1u);
}

TEST_F(ListChannel, UnregisterRemovesTheFirstRegistrationAndUnsubscribesWithTheLast)
{
    Recorder a, b;
    comms.RegisterList(u"seq"_qs, &a, false);
    comms.RegisterList(u"seq"_qs, &b, false);
    ASSERT_TRUE(open({"seq"}));
    EXPECT_EQ(server.requests(u"connect"_qs).size(), 1);
    a.events.clear();
    b.events.clear();

    comms.UnregisterList(u" SEQ "_qs);
    EXPECT_EQ(a.events, std::vector<Event>{finished()});
    server.push(u"seq"_qs, insert(1, "s"));
    ASSERT_TRUE(allAcknowledged());
    EXPECT_EQ(a.items().size(), 0u);
    EXPECT_EQ(b.items().size(), 1u); // b still fed
    EXPECT_TRUE(server.requests(u"disconnect"_qs).isEmpty());

    comms.UnregisterList(u"seq"_qs);
    EXPECT_EQ(b.events.back(), finished());
    ASSERT_TRUE(subscribed(u"seq"_qs, 0));
    comms.UnregisterList(u"seq"_qs); // nothing left: nothing happens
}

TEST_F(ListChannel, DisconnectTellsEveryHandlerAndTheChannelReconnectsAtOnce)
{
    Recorder jobs, messages;
    std::vector<bool> lamp;
    ListCommsHooks().ShowConnected = [&](bool on) { lamp.push_back(on); };
    comms.RegisterList(u"joblist"_qs, &jobs, true);
    comms.RegisterList(u"drmsg"_qs, &messages, true);
    ASSERT_TRUE(open({"drmsg"}));
    ASSERT_TRUE(allAcknowledged());
    jobs.events.clear();
    messages.events.clear();
    server.clearLog();

    // No timer and no StartComms: the channel opens a new connection itself.
    server.dropConnections();
    ASSERT_TRUE(waitFor([&] { return server.requests(u"connect"_qs).size() == 2 && comms.IsConnected(); }));
    ASSERT_TRUE(allAcknowledged());
    EXPECT_EQ(jobs.events.front(), finished());
    EXPECT_EQ(jobs.events[1], started());
    EXPECT_EQ(messages.events, (std::vector<Event>{finished(), started()}));
    EXPECT_EQ(requestTexts(), QStringList({
                                  R"(<client2brelvin type="connect" list="joblist"/>)",
                                  R"(<client2brelvin type="refresh" bulk="true" list="joblist"/>)",
                                  R"(<client2brelvin type="connect" list="drmsg"/>)",
                              }));
    EXPECT_EQ(lamp, (std::vector<bool>{true, false, true}));

    // While the main window closes, a lost connection is neither reported nor reopened.
    ListCommsHooks().MainWindowClosing = [] { return true; };
    jobs.events.clear();
    server.dropConnections();
    ASSERT_TRUE(waitFor([&] { return !comms.IsOpen(); }));
    EXPECT_TRUE(jobs.events.empty());
    EXPECT_EQ(lamp.size(), 3u);
    EXPECT_FALSE(comms.ReconnectPending());
}

TEST_F(ListChannel, FinishCommsUnsubscribesButKeepsTheRegistrations)
{
    Recorder h;
    comms.RegisterList(u"complete"_qs, &h, false);
    ASSERT_TRUE(open({"complete"}));
    h.events.clear();

    comms.FinishComms();
    EXPECT_EQ(h.events.front(), finished());
    ASSERT_TRUE(waitFor([&] { return server.connectionCount() == 0 && !comms.IsOpen(); }));
    EXPECT_EQ(server.requests(u"disconnect"_qs).size(), 1);

    ASSERT_TRUE(start(comms));
    EXPECT_TRUE(subscribed(u"complete"_qs));
}

TEST_F(ListChannel, InsertAndDeleteRequestsAreWellFormedAndRelayed)
{
    Recorder h;
    comms.RegisterList(u"drrego"_qs, &h, false);
    ASSERT_TRUE(open({"drrego"}));
    h.events.clear();
    server.clearLog();

    pugi::xml_document record;
    record.load_string(R"(<drrego number="12" trego="x" v="ABC"/>)");
    ASSERT_TRUE(comms.InsertListItem(u"drrego"_qs, 12, 0, record.document_element()));
    ASSERT_TRUE(waitFor([&] { return h.items().size() == 1; }));
    EXPECT_EQ(h.items()[0], (Event{lcInsert, "Insert", "drrego", "ABC"}));
    EXPECT_EQ(server.requests().back().text,
              R"(<client2brelvin type="insert" list="drrego" id="12" subid="0"><drrego number="12" trego="x" v="ABC"/></client2brelvin>)");

    // Names and text cannot break the request, nor add elements to it, even
    // when the text happens to be well-formed XML.
    ASSERT_TRUE(comms.InsertListItem(u"a\"b<c"_qs, 1, 2, u"R&D <team>"_qs));
    ASSERT_TRUE(comms.InsertListItem(u"chat"_qs, 1, 2, u"fish & chips"_qs));
    ASSERT_TRUE(comms.InsertListItem(u"chat"_qs, 1, 2, u"<drrego number=\"1\"/>"_qs));
    ASSERT_TRUE(comms.DeleteListItem(u"x&y"_qs, 3, 4));
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 5; }));
    const auto r = server.requests();
    EXPECT_EQ(r[1].list, "a\"b<c");
    EXPECT_EQ(r[1].content, "R&amp;D &lt;team&gt;");
    EXPECT_EQ(r[2].content, "fish &amp; chips");
    EXPECT_EQ(r[3].content, "&lt;drrego number=\"1\"/&gt;");
    EXPECT_EQ(r[4].type, "delete");
    EXPECT_EQ(r[4].list, "x&y");
    EXPECT_EQ(r[4].id, 3);
    EXPECT_EQ(r[4].subid, 4);

    ASSERT_TRUE(comms.DeleteListItem(u"drrego"_qs, 12, 0));
    ASSERT_TRUE(waitFor([&] { return h.items().size() == 2; }));
    EXPECT_EQ(h.items()[1], (Event{lcDelete, "Delete", "drrego", "ABC"}));
}

TEST_F(ListChannel, WritingOnAClosedChannelFailsWithAMessage)
{
    EXPECT_FALSE(comms.WriteRequest(R"(<client2brelvin type="chatmsg" from="me" to="*" message="hi"/>)"));
    EXPECT_TRUE(corvane::test::dialogs().wasShown("Failed to write"));
}

// A handler that pumps events (a request waiting for its reply) must not see
// the next messages nested inside its own call; they come after it, in order,
// though no further read event announces them.
TEST_F(ListChannel, MessagesArrivingWhileAHandlerWaitsAreHandledAfterItInOrder)
{
    Recorder h;
    int depth = 0, deepest = 0;
    h.then = [&](int func) {
        if (func != lcInsert)
            return;
        ++depth;
        deepest = std::max(deepest, depth);
        if (h.items().size() == 1) {
            // Both messages are waiting on the socket before this handler returns.
            server.push(u"joblist"_qs, insert(2, "2"));
            EXPECT_TRUE(waitFor([&] { return comms.ListSocket()->bytesAvailable() > 0; }));
            const qint64 first = comms.ListSocket()->bytesAvailable();
            server.push(u"joblist"_qs, insert(3, "3"));
            EXPECT_TRUE(waitFor([&] { return comms.ListSocket()->bytesAvailable() > first; }));
        }
        --depth;
    };
    comms.RegisterList(u"joblist"_qs, &h, false);
    ASSERT_TRUE(open({"joblist"}));
    h.events.clear();

    server.push(u"joblist"_qs, insert(1, "1"));
    ASSERT_TRUE(waitFor([&] { return h.items().size() == 3; }));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(h.items()[1].value, "2");
    EXPECT_EQ(h.items()[2].value, "3");
    EXPECT_TRUE(allAcknowledged());
}

TEST_F(ListChannel, HandlersMayLeaveDuringACallOrBeDestroyedWhileRegistered)
{
    Recorder stays;
    auto leaves = std::make_unique<Recorder>();
    leaves->then = [&](int func) {
        if (func == lcInsert)
            comms.UnregisterList(u"joblist"_qs);
    };
    comms.RegisterList(u"joblist"_qs, leaves.get(), false);
    comms.RegisterList(u"joblist"_qs, &stays, false);
    ASSERT_TRUE(open({"joblist"}));
    leaves->events.clear();
    stays.events.clear();

    server.pushBulk(u"joblist"_qs, {insert(1, "1"), insert(2, "2")});
    ASSERT_TRUE(allAcknowledged());
    EXPECT_EQ(leaves->items().size(), 1u);
    EXPECT_EQ(stays.items().size(), 2u);

    auto doomed = std::make_unique<Recorder>();
    comms.RegisterList(u"drloc"_qs, doomed.get(), false);
    ASSERT_TRUE(subscribed(u"drloc"_qs));
    doomed.reset();
    ASSERT_TRUE(subscribed(u"drloc"_qs, 0));
    server.pushText(u"joblist"_qs, R"(<item type="Insert" list="drloc"><rec v="1"/></item>)");
    EXPECT_TRUE(allAcknowledged());

    // And the other way round: a channel that goes first leaves its handlers free.
    Recorder outlives;
    auto channel = std::make_unique<TDListComms>();
    channel->RegisterList(u"chat"_qs, &outlives, false);
    channel.reset();
}

// After the request connection was refused, a list channel that connects
// again and finishes a refresh shows the server working: the connection-lost
// window closes on that. A refresh on a connection older than the loss
// proves nothing.
TEST_F(ListChannel, ARefreshOnANewConnectionShowsTheServerBack)
{
    Recorder jobs;
    comms.RegisterList(u"joblist"_qs, &jobs, true);
    ASSERT_TRUE(open({"joblist"}));
    int back = 0;
    QObject::connect(&LinkWatch::instance(), &LinkWatch::back, &comms, [&] { ++back; });
    LinkWatch::instance().lost();

    const auto refreshes = [&] { return std::count(jobs.events.begin(), jobs.events.end(),
                                                   Event{lcFinish, u"refreshed"_qs, u"joblist"_qs, {}}); };
    comms.RegisterList(u"joblist"_qs, &jobs, true); // asked again on the same connection
    ASSERT_TRUE(waitFor([&] { return refreshes() == 2; }));
    EXPECT_TRUE(LinkWatch::instance().isLost());

    server.dropConnections();
    ASSERT_TRUE(waitFor([&] { return refreshes() == 3; }));
    EXPECT_FALSE(LinkWatch::instance().isLost());
    EXPECT_EQ(back, 1);
}

}

// A channel that connects again after losing its connection says the
// server is back with its lists once every list it asked for afresh has
// come back whole, once, and from the event loop; its first connection, a
// list asked for again on the same connection and the driver messages
// (subscribed, never asked for whole) say nothing.
TEST_F(ListChannel, AReconnectionSaysTheListsAreBackOnceEveryListIsBackWhole)
{
    Recorder jobs, completed, messages;
    comms.RegisterList(u"joblist"_qs, &jobs, true);
    comms.RegisterList(u"complete"_qs, &completed, true);
    comms.RegisterList(u"drmsg"_qs, &messages, true);
    const auto refreshes = [](const Recorder &r, const QString &list) {
        return std::count(r.events.begin(), r.events.end(), Event{lcFinish, u"refreshed"_qs, list, {}});
    };
    int back = 0;
    std::vector<std::pair<qsizetype, qsizetype>> wholeWhenBack;
    QObject::connect(&LinkWatch::instance(), &LinkWatch::listsBack, &comms, [&] {
        ++back;
        wholeWhenBack.emplace_back(refreshes(jobs, u"joblist"_qs), refreshes(completed, u"complete"_qs));
    });
    ASSERT_TRUE(open({"joblist", "complete", "drmsg"}));
    comms.RegisterList(u"joblist"_qs, &jobs, true);
    ASSERT_TRUE(waitFor([&] { return refreshes(jobs, u"joblist"_qs) == 2; }));

    server.dropConnections();
    ASSERT_TRUE(waitFor([&] { return back > 0; })) << "refreshed: " << refreshes(jobs, u"joblist"_qs) << " and "
                                                    << refreshes(completed, u"complete"_qs);
    EXPECT_EQ(wholeWhenBack, (std::vector<std::pair<qsizetype, qsizetype>>{{3, 2}}));
    // Said once: a later refresh on the same connection is no reconnection.
    comms.RegisterList(u"complete"_qs, &completed, true);
    ASSERT_TRUE(waitFor([&] { return refreshes(completed, u"complete"_qs) == 3; }));
    ASSERT_TRUE(allAcknowledged());
    QCoreApplication::processEvents();
    EXPECT_EQ(back, 1);
}
