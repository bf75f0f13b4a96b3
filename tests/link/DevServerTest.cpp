/*
 * Runs a development server on the loopback address and talks to it in two ways. The fixture's
 * client sends despatch commands and reads back which handler answered; raw sockets send
 * hand-written bytes to exercise framing. The server must be listening before the client or a
 * socket is given its port, which SetUp sees to for the client.
 */
#include "devserver/DevServer.h"
#include "link/DespatchCommand.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "support/TestMain.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

using devserver::DevServer;
using devserver::Reply;
using devserver::Request;

class DevServerTest : public ::testing::Test {
protected:
    // Requests of no window's, as the development server takes them.
    const corvane::test::WordlessSendsAllowed m_requestsAlone;
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
    }
    // Sends one command and folds the outcome into a string a test can compare: the name of the
    // first reply element, a space, then its "by" attribute. A reply without that attribute ends
    // in the space, and a failed send gives "failed".
    QString ask(const char *module, const char *element, const char *command = "")
    {
        DespatchCommand request(QString::fromLatin1(module), element, QString::fromLatin1(command), 5);
        if (!request.via(&zelp).send(DCConvention::Sent))
            return QStringLiteral("failed");
        const pugi::xml_node answer = request.replyRoot().first_child();
        return XMLNodeName(answer) + QLatin1Char(' ') + XMLGetNodeRawString(answer, u"by");
    }

    DevServer server;
    TFZELP zelp;
};

Reply by(const char *name)
{
    return Reply::zel(QStringLiteral("<r by=\"%1\"/>").arg(QString::fromLatin1(name)));
}

TEST_F(DevServerTest, TheMostSpecificHandlerAnswersAndEveryRequestIsRecorded)
{
    // Module, element and command are matched without regard to case: the handler for "Despatch"
    // and "JOB" below answers despatch/job, and "CONFIRM" finds "confirm". An empty element name
    // takes whatever the module has no closer handler for.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("confirm"),
                           [](const Request &) { return by("command"); });
    server.registerHandler(QStringLiteral("Despatch"), QStringLiteral("JOB"), [](const Request &) { return by("element"); });
    server.registerHandler(QStringLiteral("despatch"), QString(), [](const Request &) { return by("module"); });

    EXPECT_EQ(ask("despatch", "job", "CONFIRM"), QStringLiteral("r command"));
    EXPECT_EQ(ask("despatch", "job", "cancel"), QStringLiteral("r element"));
    EXPECT_EQ(ask("despatch", "logon"), QStringLiteral("r module"));
    // Nothing registered: the element comes back marked "ERROR", so it counts as absent.
    EXPECT_EQ(ask("booking", "booking"), QStringLiteral("booking "));
    EXPECT_FALSE(zelp.GetFirstNode(QStringLiteral("booking")));
    server.setFallbackHandler([](const Request &) { return by("fallback"); });
    EXPECT_EQ(ask("booking", "booking"), QStringLiteral("r fallback"));

    // The five calls of ask are the five records; GetFirstNode only looks at the last reply. The
    // command is recorded in the case it was sent in, although matching ignores case.
    ASSERT_EQ(server.received().size(), 5);
    EXPECT_EQ(server.received()[0].module, QStringLiteral("despatch"));
    EXPECT_EQ(server.received()[0].element, QStringLiteral("job"));
    EXPECT_EQ(server.received()[0].command, QStringLiteral("CONFIRM"));
    EXPECT_EQ(server.received()[0].xmlText, QStringLiteral("<zel><job command=\"CONFIRM\"/></zel>"));
    // The client keeps its connection open between requests, so five requests need one accept.
    EXPECT_EQ(server.acceptedConnections(), 1);
}

TEST_F(DevServerTest, SessionsMapIdsToUsers)
{
    const QString a = server.openSession(QStringLiteral("kim"));
    const QString b = server.openSession(QStringLiteral("lee"));
    EXPECT_NE(a, b);
    EXPECT_EQ(server.sessionUser(a), QStringLiteral("kim"));
    EXPECT_TRUE(server.sessionUser(QStringLiteral("nope")).isEmpty());
    // The handler looks the user up from the session id that came with the request, so the reply
    // shows that the client's authid reached the server.
    server.registerHandler(QStringLiteral("despatch"), QString(), [&](const Request &r) {
        return Reply::zel(QStringLiteral("<r by=\"%1\"/>").arg(server.sessionUser(r.sessionId)));
    });
    zelp.authid = b;
    EXPECT_EQ(ask("despatch", "logon"), QStringLiteral("r lee"));
}

TEST_F(DevServerTest, MalformedRequestsDropTheConnection)
{
    // A wrong method, a negative length, a body that is not XML, and a header that runs to 10000
    // bytes without a blank line to end it.
    const QByteArray bad[] = {
        "GET / HTTP/1.1\n\n",
        "POST /m ZELP/1.0\nContent-Length: -1\n\n",
        "POST /m ZELP/1.0\nContent-Length:5\n\nhello",
        "POST /m ZELP/1.0\n" + QByteArray(10000, 'x'),
    };
    for (const QByteArray &wire : bad) {
        SCOPED_TRACE(wire.left(30).toStdString());
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), server.requestPort());
        ASSERT_TRUE(corvane::test::waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.write(wire);
        // The test never closes the socket itself, so reaching the unconnected state means the
        // server hung up.
        EXPECT_TRUE(corvane::test::waitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
    }
    EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(DevServerTest, RequestsArrivingTogetherAreAnsweredInOrder)
{
    // Each reply is held back by the same delay, so the second request is already waiting while
    // the first is unanswered.
    server.setFallbackHandler([](const Request &r) { return Reply::zel(QStringLiteral("<%1/>").arg(r.element)).delayed(20); });
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), server.requestPort());
    ASSERT_TRUE(corvane::test::waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    // Both requests go out in one write, and only the content length separates them:
    // <zel><a/></zel> is 5 + 4 + 6 = 15 bytes.
    socket.write("POST /m ZELP/1.0\nContent-Length: 15\n\n<zel><a/></zel>POST /m ZELP/1.0\nContent-Length: 15\n\n<zel><b/></zel>");
    const QByteArray expected = Reply::frame("<zel><a/></zel>") + Reply::frame("<zel><b/></zel>");
    QByteArray got;
    EXPECT_TRUE(corvane::test::waitFor([&] {
        // Replies may arrive in pieces, so each poll adds to what came before. Waiting for at
        // least the expected size lets surplus bytes show up in the comparison below.
        got += socket.readAll();
        return got.size() >= expected.size();
    }));
    EXPECT_EQ(got, expected);
}

}
