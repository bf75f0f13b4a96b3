#include "platform/HttpPost.h"

#include "support/HttpPeer.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <gtest/gtest.h>

using platform::HttpPost;
using platform::HttpReply;
using corvane::test::HttpAnswer;
using corvane::test::HttpPeer;

// The posts here try the web posts' own ways with a service of the test's:
// they change nothing of the console's, and say so (reads), as the lowest
// layer alone keeps no record of what changes (link/UnansweredSend.h).

TEST(HttpPost, PostsAnEncodedFormWithBasicAuthentication)
{
    HttpPeer peer;
    peer.queue({200, "OK", {{"Content-Type", "text/xml; charset=ISO-8859-1"}}, "<list>caf\xe9 success</list>"});
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });

    const HttpReply reply = HttpPost(HttpPost::serviceUrl(peer.url(QStringLiteral("/")), QStringLiteral("ios/maintain/update.php")))
                                .field(QStringLiteral("company"), QStringLiteral("12"))
                                .field(QStringLiteral("name"), QStringLiteral("Jürgen & Sons+1 =x"))
                                .field(QStringLiteral("optr"), QString())
                                .basicAuth(QStringLiteral("corvane"), QStringLiteral("abc12345"))
                                .reads()
                                .send();

    EXPECT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.text(), QStringLiteral("<list>café success</list>")) << "in the answer's own character set";
    EXPECT_TRUE(ticked) << "the event loop turns while the post waits";
    ASSERT_EQ(peer.requests().size(), 1u);
    const auto &seen = peer.requests()[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.path, "/ios/maintain/update.php");
    EXPECT_EQ(seen.headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.body, "company=12&name=J%C3%BCrgen%20%26%20Sons%2B1%20%3Dx&optr=");
    EXPECT_EQ(seen.headers.value("authorization"), "Basic " + QByteArray("corvane:abc12345").toBase64());
    EXPECT_TRUE(seen.headers.value("accept-encoding").contains("gzip"));
}

TEST(HttpPost, SendsABodyAndReadsCompressedAndJsonAnswers)
{
    HttpPeer peer;
    const QByteArray json = R"({"suburb":"Richmond","lat":-37.82})";
    // HTTP's deflate is a zlib stream: qCompress's without its length prefix.
    peer.queue({200, "OK", {{"Content-Type", "application/json"}, {"Content-Encoding", "deflate"}}, qCompress(json).mid(4)});
    peer.queue({200, "OK", {}, "not json"});

    const HttpPost post = HttpPost(peer.url(QStringLiteral("/locate-suburb"))).body("{\"q\":1}", "application/json").reads();
    const HttpReply reply = post.send();
    ASSERT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(reply.body, json) << "inflated";
    QString error;
    EXPECT_EQ(reply.json(&error).object().value(QStringLiteral("suburb")).toString(), QStringLiteral("Richmond"));
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_EQ(peer.requests()[0].body, "{\"q\":1}");
    EXPECT_EQ(peer.requests()[0].headers.value("content-type"), "application/json");
    EXPECT_TRUE(peer.requests()[0].headers.value("authorization").isEmpty());

    const HttpReply plain = post.send();
    EXPECT_TRUE(plain.ok);
    EXPECT_TRUE(plain.json(&error).isNull());
    EXPECT_TRUE(error.startsWith(QStringLiteral("The service's answer is not JSON"))) << error.toStdString();
}

TEST(HttpPost, SaysWhyAPostFailed)
{
    HttpPeer peer;
    const QString at = QStringLiteral("127.0.0.1:%1").arg(peer.port());
    quint16 closedPort;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    const struct {
        const char *name;
        HttpAnswer answer;
        QString url;
        QString error;
        int status;
    } cases[] = {
        {"server error", {500, "Internal Server Error", {}, "oops"}, peer.url(QStringLiteral("/bulk")),
         QStringLiteral("The service at %1 answered 500 Internal Server Error").arg(at), 500},
        {"wrong account", {401, "Unauthorized", {}, {}}, peer.url(QStringLiteral("/bulk")),
         QStringLiteral("The service at %1 refused the user name or password").arg(at), 401},
        {"no answer in time", {200, "OK", {}, {}, HttpAnswer::Kind::Silent}, peer.url(QStringLiteral("/bulk")),
         QStringLiteral("The service at %1 did not answer within 0.3 seconds").arg(at), 0},
        {"connection dropped", {200, "OK", {}, {}, HttpAnswer::Kind::Drop}, peer.url(QStringLiteral("/bulk")),
         QStringLiteral("The service at %1 closed the connection without an answer").arg(at), 0},
        {"nobody listening", {}, QStringLiteral("http://127.0.0.1:%1/bulk").arg(closedPort),
         QStringLiteral("The service at 127.0.0.1:%1 could not be reached: Connection refused").arg(closedPort), 0},
        {"not a web address", {}, QStringLiteral("ftp://user:secret@127.0.0.1/bulk"),
         QStringLiteral("The service address \"ftp://127.0.0.1/bulk\" is not a web address"), 0},
        {"no address at all", {}, QString(), QStringLiteral("The service address \"\" is not a web address"), 0},
    };
    for (const auto &c : cases) {
        const size_t before = peer.requests().size();
        // Standing, not queued: Qt sends a request again once when its
        // connection is dropped before any answer.
        peer.setStandingAnswer(c.answer);
        const HttpReply reply =
            HttpPost(c.url).field(QStringLiteral("lat1"), QStringLiteral("-37.8")).timeout(300).reads().send();
        EXPECT_FALSE(reply.ok) << c.name;
        EXPECT_EQ(reply.error, c.error) << c.name;
        EXPECT_EQ(reply.status, c.status) << c.name;
        if (c.url.startsWith(peer.url()))
            EXPECT_GT(peer.requests().size(), before) << c.name;
        else
            EXPECT_EQ(peer.requests().size(), before) << c.name;
    }
}

TEST(HttpPost, FetchesIntoASinkAsTheBodyArrives)
{
    HttpPeer peer;
    const QByteArray body(200000, 'x');
    peer.queue({200, "OK", {{"Content-Type", "application/octet-stream"}}, body});
    peer.queue({200, "OK", {}, body});

    QByteArray taken;
    qint64 lastReceived = 0, lastTotal = 0;
    const HttpReply reply = HttpPost(peer.url(QStringLiteral("/corvane.new?3600")))
                                .field(QStringLiteral("ignored"), QStringLiteral("1"))
                                .basicAuth(QStringLiteral("zel"), QStringLiteral("pw"))
                                .sink([&](const QByteArray &chunk) {
                                    taken += chunk;
                                    return true;
                                })
                                .progress([&](qint64 received, qint64 total) {
                                    lastReceived = received;
                                    lastTotal = total;
                                })
                                .get();
    ASSERT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(taken, body);
    EXPECT_TRUE(reply.body.isEmpty()) << "the sink had it";
    EXPECT_EQ(lastReceived, body.size());
    EXPECT_EQ(lastTotal, body.size());
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_EQ(peer.requests()[0].method, "GET");
    EXPECT_EQ(peer.requests()[0].path, "/corvane.new?3600");
    EXPECT_TRUE(peer.requests()[0].body.isEmpty()) << "a fetch sends no form";
    EXPECT_FALSE(peer.requests()[0].headers.contains("content-type"));
    EXPECT_EQ(peer.requests()[0].headers.value("authorization"), "Basic " + QByteArray("zel:pw").toBase64());

    // A sink that cannot keep what comes stops the transfer.
    const HttpReply stopped = HttpPost(peer.url(QStringLiteral("/corvane.new")))
                                  .sink([](const QByteArray &) { return false; })
                                  .get();
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.error,
              QStringLiteral("The answer of the service at 127.0.0.1:%1 could not be kept").arg(peer.port()));
}

// A redirect within the service's origin is followed; one elsewhere is not,
// so another address never sees the request or the account.
TEST(HttpPost, FollowsRedirectsOnlyWithinTheServicesOrigin)
{
    HttpPeer peer;
    HttpPeer elsewhere;
    const QByteArray away = elsewhere.url(QStringLiteral("/list.php")).toLatin1();
    peer.queue({302, "Found", {{"Location", "/moved/list.php"}}, {}});
    peer.queue({200, "OK", {}, "moved"});
    peer.queue({307, "Temporary Redirect", {{"Location", away}}, {}});

    const HttpPost post = HttpPost(peer.url(QStringLiteral("/list.php"))).basicAuth(QStringLiteral("zel"), QStringLiteral("pw"));
    const HttpReply followed = post.get();
    ASSERT_TRUE(followed.ok) << followed.error.toStdString();
    EXPECT_EQ(followed.body, "moved");
    EXPECT_TRUE(followed.redirectedTo.isEmpty());

    const HttpReply refused = HttpPost(post).field(QStringLiteral("company"), QStringLiteral("12")).reads().send();
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.redirectedTo, QUrl(QString::fromLatin1(away)));
    EXPECT_EQ(refused.error, QStringLiteral("The service at 127.0.0.1:%1 sent the request on to %2, another address; "
                                            "it was not followed")
                                 .arg(peer.port())
                                 .arg(QString::fromLatin1(away)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(elsewhere.requests().empty());
    ASSERT_EQ(peer.requests().size(), 3u);
    EXPECT_EQ(peer.requests()[1].path, "/moved/list.php");
}
