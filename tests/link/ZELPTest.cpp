/*
 * Drives a TFZELP connection over loopback against a DevServer and checks both the bytes that go
 * out and what the caller sees come back. A test fills zelp.xml, calls MessageZEL with a module
 * name, and reads the answer from that same zelp.xml, so a request has to be built afresh before
 * it is sent. Without a callback MessageZEL waits and returns the outcome; with one it returns at
 * once and the callback gets the outcome later. Server handlers are chosen by module, with a
 * fallback for the rest. The later tests cover lost connections and the service calls built on the
 * same exchange.
 */
#include "devserver/DevServer.h"
#include "link/LinkWatch.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "platform/RequestDoor.h"
#include "support/LostWindowWatch.h"
#include "support/QtPrinters.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using devserver::DevServer;
using devserver::Reply;
using devserver::Request;

namespace {

// Members are destroyed in reverse order of declaration: the connection goes before the server it
// talks to, and m_requestsAlone, declared first, covers the whole life of both.
class ZELPTest : public ::testing::Test {
protected:
    // The connection's own requests, with no window around them.
    const corvane::test::WordlessSendsAllowed m_requestsAlone;
    void SetUp() override
    {
        // Listening comes first because the port given to the connection is read from the server
        // afterwards. A failed ASSERT here makes gtest skip the test body.
        ASSERT_TRUE(server.listen());
        zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
    }
    // The hooks live outside the fixture and some tests store lambdas that capture their own
    // locals, so they are put back to defaults before the next test can call them.
    void TearDown() override { zelpHooks() = ZELPHooks(); }

    // A zel request with one empty element.
    void build(const char *element)
    {
        // InitXML drops whatever the last exchange left in zelp.xml, which may be a reply or
        // nothing at all, and gives a new root to append to.
        zelp.InitXML();
        zelp.xml.document_element().append_child(element);
    }
    // With an empty document pugixml passes null nodes along, and the result is an empty name; the
    // failure cases compare against that.
    QString replyElement() const { return XMLNodeName(zelp.xml.document_element().first_child()); }
    // Answers with an element named after the request's.
    void echoElements()
    {
        // Because the answer carries the request's own element name, replyElement() tells which
        // request a reply belongs to. The tests on queued and late requests depend on this.
        server.setFallbackHandler([](const Request &r) { return Reply::zel(QStringLiteral("<%1 STATUS=\"SUCCESS\"/>").arg(r.element)); });
    }

    DevServer server;
    TFZELP zelp;
    // The connection's own requests, written by hand.
    const platform::ReadsByHand byHand;
};

QByteArray framed(const QByteArray &body)
{
    // The length counts the bytes of the body alone, and a blank line ends the header. A body of
    // 38 bytes gives "Content-Length: 38".
    return "ZELP/1.0 200 OK\nContent-Type: text/xml\nContent-Length: " + QByteArray::number(body.size()) + "\n\n" + body;
}

TEST_F(ZELPTest, RequestHeaderAndBodyAreFramedByteForByte)
{
    // The handler copies the request out by reference, so got holds the latest one as soon as a
    // synchronous MessageZEL has returned.
    Request got;
    server.setFallbackHandler([&](const Request &r) { got = r; return Reply::zel(QStringLiteral("<ok/>")); });

    zelp.InitXML();
    XMLSetAttribute(zelp.xml.document_element().append_child("job"), u"note", QStringLiteral("Caf\u00e9 \u20ac5"));
    ASSERT_TRUE(zelp.MessageZEL(QStringLiteral("despatch"), zelXML, zelXML, 5));

    // Every character here fits in one byte on the wire, so the character count plus one for the
    // closing newline is the byte count the header must give. In the expected body the literal is
    // split before the 5, since "\x805" would be read as one longer hex escape.
    const QString text = QStringLiteral("<zel><job note=\"Caf\u00e9 \u20ac5\"/></zel>");
    EXPECT_EQ(got.headerLines, (QStringList{QStringLiteral("POST /despatch ZELP/1.0"), QStringLiteral("Content-Type: text/xml"),
                                            QStringLiteral("Content-Length: %1").arg(text.size() + 1),
                                            QStringLiteral("Response-Type: text/xml"), QStringLiteral("Connection: persist")}));
    // Windows-1252 on the wire: one byte per character, the euro sign as 0x80.
    EXPECT_EQ(got.body, QByteArray("<zel><job note=\"Caf\xe9 \x80" "5\"/></zel>\n"));

    // The first request had no session id and sent no Session-ID line. With one set, the line goes
    // in after Response-Type and moves Connection from index 4 to index 5.
    zelp.authid = QStringLiteral("S-42");
    QTemporaryDir dir;
    // A file name is given so that the reply to the GIF request is saved inside the temporary
    // directory, which is removed with dir.
    zelp.globalFilename = dir.filePath(QStringLiteral("reply.gif"));
    ASSERT_TRUE(zelp.MessageZEL(QStringLiteral("despatch"), zelXML, zelGIF, 5));
    EXPECT_EQ(got.headerLines.at(3), QStringLiteral("Response-Type: image/gif"));
    EXPECT_EQ(got.headerLines.at(4), QStringLiteral("Session-ID: S-42"));
    EXPECT_EQ(got.headerLines.at(5), QStringLiteral("Connection: persist"));
}

TEST_F(ZELPTest, UploadsCarryTheFileAfterTheXmlOrTheLengthPrefixedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sig.gif"));
    // The length is passed explicitly because the data holds a zero byte, where a plain C string
    // would end after "GIF89a". The newline and the 0xff check that the upload is not treated as
    // text.
    const QByteArray picture("GIF89a\x00\x01\n\xff", 10);
    {
        // The inner block closes the file, which flushes it to disk before the connection reads it
        // by name.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(picture);
    }
    Request got;
    server.setFallbackHandler([&](const Request &r) { got = r; return Reply::zel(QStringLiteral("<ok/>")); });

    build("signature");
    zelp.globalFilename = path;
    ASSERT_TRUE(zelp.MessageZEL(QStringLiteral("zelpsig"), zelMIXEDGIF, zelXML, 5));
    // There is no newline after the XML in a mixed upload: the picture's first byte follows the
    // closing tag directly, and the length is the plain sum of the two parts.
    const QByteArray xmlText = "<zel><signature/></zel>";
    EXPECT_EQ(got.headerLines.at(1), QStringLiteral("Content-Type: mixed/xml+gif"));
    EXPECT_EQ(got.headerLines.at(2), QStringLiteral("Content-Length: %1").arg(xmlText.size() + picture.size()));
    EXPECT_EQ(got.body, xmlText + picture);
    EXPECT_EQ(got.attachment, picture);
    EXPECT_EQ(got.element, QStringLiteral("signature"));

    zelp.SendFile(path);
    EXPECT_EQ(got.module, QStringLiteral("zelpsavebinaryfiles"));
    EXPECT_EQ(got.headerLines.at(1), QStringLiteral("Content-Type: binary/data"));
    // SendFile sends no XML. The body starts with the file's size as decimal text, padded with
    // blanks on the left, here 10 for the ten bytes of the picture.
    EXPECT_EQ(got.body, QByteArray("              10") + picture);
    // The upload must not stay in the send buffer, or it could go out again with a later request.
    EXPECT_TRUE(zelp.sendbuf.isEmpty());
}

struct ReplyCase {
    const char *name;
    QByteArray wire;
    // Number of parts the wire bytes are cut into, so that a header or body may arrive over
    // several reads.
    int pieces;
    // Expected result of MessageZEL. It speaks of the framing alone: a well-framed body that
    // cannot be parsed as XML still counts as true, with an empty element.
    bool ok;
    const char *element; // first child of the reply's root; "" for an empty document
};

TEST_F(ZELPTest, RepliesAreReadByTheFramingRules)
{
    const QByteArray body = "<zel><answer STATUS=\"SUCCESS\"/></zel>\n"; // 38 bytes
    // The value is taken from the 17th character of the length line. "Content-Length:" is 15
    // characters, so with no blank after it "138" loses its first digit and reads as 38, the true
    // size, while "9" leaves nothing and fails. With "\r\n" line ends the value is "38" plus a
    // carriage return, which is no number. A stated length of 10 with 38 bytes following is
    // refused, not cut short.
    const ReplyCase cases[] = {
        {"whole", framed(body), 1, true, "answer"},
        {"split over many reads", framed(body), 23, true, "answer"},
        {"header names in any case", "zelp/1.0 200 OK\ncontent-length: 38\nX-Other: 1\n\n" + body, 3, true, "answer"},
        {"no blank after the colon reads from the 17th character", "Content-Length:138\n\n" + body, 1, true, "answer"},
        {"no blank after the colon, short value", "Content-Length:9\n\n" + body, 1, false, ""},
        {"zero length is no reply", "ZELP/1.0 200 OK\nContent-Length: 0\n\n", 1, false, ""},
        {"no length is no reply", "ZELP/1.0 200 OK\n\n", 1, false, ""},
        {"carriage return makes the length no number", "ZELP/1.0 200 OK\r\nContent-Length: 38\r\n\r\n" + body, 1, false, ""},
        {"negative length", "Content-Length: -5\n\n" + body, 1, false, ""},
        {"letters for a length", "Content-Length: 3x\n\n" + body, 1, false, ""},
        {"more bytes than the length", "Content-Length: 10\n\n" + body, 1, false, ""},
        {"over-long header line", "ZELP/1.0 200 OK\nX-Pad: " + QByteArray(3000, 'a') + "\nContent-Length: 38\n\n" + body, 4, false, ""},
        {"unreadable XML still answers", framed("<zel><broken"), 1, true, ""},
    };
    // The cases share one connection, so each also shows that a refused reply before it does not
    // spoil the next request.
    for (const ReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        server.setFallbackHandler([&](const Request &) { return Reply::raw(c.wire).splitInto(c.pieces, 5); });
        build("answer");
        EXPECT_EQ(zelp.MessageZEL(QStringLiteral("m"), zelXML, zelXML, 5), c.ok);
        EXPECT_EQ(replyElement(), QString::fromLatin1(c.element));
        // A failed reply never leaves the request behind to be read as its answer.
        if (!c.ok) {
            EXPECT_FALSE(zelp.xml.document_element());
        }
        EXPECT_FALSE(zelp.busy());
    }
    // None of these bad replies may put up a message box; the caller learns of them through the
    // return value.
    EXPECT_TRUE(corvane::test::dialogs().shown().empty());
}

// The box is left open; the connection still carries the next request meanwhile.
TEST_F(ZELPTest, AHugeLengthIsRefusedWithAMessageThatHoldsUpNoOtherRequest)
{
    server.registerHandler(QStringLiteral("huge"), QString(),
                           [](const Request &) { return Reply::raw("Content-Length: 300000000\n\nxx"); });
    echoElements();
    QString answeredWhileOpen;
    // Runs while the message box is up and sends a complete request from there. It would fail if
    // the box were shown while the refused request still held the connection.
    corvane::test::dialogs().whileOpen = [&](const platform::DialogRecord &) {
        build("meanwhile");
        answeredWhileOpen = zelp.MessageZEL(QStringLiteral("fast"), zelXML, zelXML, 5) ? replyElement() : QStringLiteral("failed");
    };
    build("answer");
    EXPECT_FALSE(zelp.MessageZEL(QStringLiteral("huge"), zelXML, zelXML, 5));
    // The box may come up after MessageZEL has already returned false, hence the wait. 300000000
    // bytes are shown as 300mb, in millions.
    ASSERT_TRUE(corvane::test::waitFor([] {
        return corvane::test::dialogs().wasShown(QStringLiteral("Out of memory - Oops Trying to allocate 300mb"));
    }));
    EXPECT_EQ(answeredWhileOpen, QStringLiteral("meanwhile"));
}

TEST_F(ZELPTest, BinaryRepliesAreWrittenToTheNamedOrATemporaryFile)
{
    // Thirteen bytes with a zero and a trailing newline, either of which would be lost or changed
    // if the reply were handled as text.
    const QByteArray jpeg("\xff\xd8\xff\x00jpegdata\n", 13);
    server.setFallbackHandler([&](const Request &) { return Reply::file(jpeg, QStringLiteral("image/jpg")).splitInto(3, 5); });

    build("photo");
    ASSERT_TRUE(zelp.MessageZEL(QStringLiteral("photos"), zelXML, zelJPG, 5));
    // No name was set, so the connection made up a temporary file with the extension for zelJPG
    // and left its name in globalFilename for the caller.
    EXPECT_TRUE(zelp.globalFilename.endsWith(QStringLiteral(".jpg")));
    QFile temp(zelp.globalFilename);
    ASSERT_TRUE(temp.open(QIODevice::ReadOnly));
    EXPECT_EQ(temp.readAll(), jpeg);
    // The caller owns the temporary file, so the test deletes it itself.
    temp.remove();

    QTemporaryDir dir;
    const QString named = dir.filePath(QStringLiteral("old.pdf"));
    {
        QFile f(named);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // These 29 characters are longer than the 13-byte reply. If the file were overwritten
        // without being emptied first, the tail of the old text would show up in readAll().
        f.write("an older and much longer file");
    }
    // Blanks around the name are trimmed before the file is opened, and globalFilename is left
    // holding the trimmed name.
    zelp.globalFilename = QStringLiteral("  ") + named + QStringLiteral(" ");
    ASSERT_TRUE(zelp.MessageZEL(QStringLiteral("photos"), zelXML, zelPDF, 5));
    EXPECT_EQ(zelp.globalFilename, named);
    QFile f(named);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), jpeg);
}

// A link left under the name a reply is saved as is replaced, never written
// through; the reply is for the user alone.
TEST_F(ZELPTest, ABinaryReplyReplacesALinkUnderItsName)
{
    const QByteArray gif("GIF89a-signature");
    server.setFallbackHandler([&](const Request &) { return Reply::file(gif, QStringLiteral("image/gif")); });
    QTemporaryDir dir, other;
    // The link's target sits in a second directory, so a write that followed the link would change
    // a file outside the one the reply is saved in.
    const QString target = other.filePath(QStringLiteral("someone else's"));
    {
        QFile t(target);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("planted");
    }
    const QString named = dir.filePath(QStringLiteral("woxsignature7.gif"));
    ASSERT_TRUE(QFile::link(target, named));

    build("signature");
    zelp.globalFilename = named;
    ASSERT_TRUE(zelp.MessageZEL(QStringLiteral("signature"), zelXML, zelGIF, 5));
    EXPECT_FALSE(QFileInfo(named).isSymLink());
    // No group or other bit may be set; the mask leaves out the owner's own permissions.
    EXPECT_EQ(QFileInfo(named).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    // Both ends are read back: the reply must be under the name, and the former target must still
    // hold its first content.
    QFile written(named), planted(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly) && planted.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), gif);
    EXPECT_EQ(planted.readAll(), "planted");
}

TEST_F(ZELPTest, ASyncTimeOutDropsTheConnectionSoTheLateReplyIsNeverRead)
{
    // Each reply leaves the server 300 ms after its request came.
    server.registerHandler(QStringLiteral("slow"), QString(), [](const Request &r) {
        return Reply::zel(QStringLiteral("<%1/>").arg(r.element)).delayed(300);
    });
    // A request's time-out is its last number times this unit. At 100 the "late" request gives up
    // after 1 x 100 ms, before its reply leaves at 300 ms, and the "fresh" one may take 50 x 100
    // ms = 5 s.
    zelp.timeoutUnitMs = 100;

    build("late");
    EXPECT_FALSE(zelp.MessageZEL(QStringLiteral("slow"), zelXML, zelXML, 1));
    EXPECT_FALSE(zelp.busy());
    EXPECT_FALSE(zelp.isConnected());

    // This reply leaves after the late one: had the late one been read, it would be taken for it.
    build("fresh");
    ASSERT_TRUE(zelp.MessageZEL(QStringLiteral("slow"), zelXML, zelXML, 50));
    EXPECT_EQ(replyElement(), QStringLiteral("fresh"));
    // One connection for the request that timed out and one for the next: the first was dropped,
    // not reused.
    EXPECT_EQ(server.acceptedConnections(), 2);
}

TEST_F(ZELPTest, AsyncRequestsCallBackOnceWithTheOutcome)
{
    server.registerHandler(QStringLiteral("silent"), QString(), [](const Request &) { return Reply::silence(); });
    echoElements();

    QStringList calls;
    build("search");
    // The true returned here says that the request was taken on; how it went comes through the
    // callback.
    ASSERT_TRUE(zelp.MessageZEL(QStringLiteral("search"), zelXML, zelXML, 5, [&](bool ok) {
        calls << QStringLiteral("%1 %2 busy=%3").arg(ok).arg(replyElement()).arg(zelp.busy());
    }));
    EXPECT_TRUE(zelp.busy());
    ASSERT_TRUE(corvane::test::waitFor([&] { return !calls.isEmpty(); }));
    // By the time the callback runs, the reply is in zelp.xml and the connection is free again, so
    // a callback may start the next request itself.
    EXPECT_EQ(calls, QStringList{QStringLiteral("1 search busy=0")});

    calls.clear();
    build("search");
    zelp.timeoutUnitMs = 100;
    ASSERT_TRUE(zelp.MessageZEL(QStringLiteral("silent"), zelXML, zelXML, 1, [&](bool ok) {
        calls << QStringLiteral("%1 busy=%2").arg(ok).arg(zelp.busy());
    }));
    ASSERT_TRUE(corvane::test::waitFor([&] { return !calls.isEmpty(); }));
    // A later request's whole round trip gives a second call every chance to come.
    build("after");
    ASSERT_TRUE(zelp.MessageZEL(QStringLiteral("after"), zelXML, zelXML, 50));
    // Still a single entry: the time-out reported the failure once, and neither dropping the
    // connection nor the later request reported it again.
    EXPECT_EQ(calls, QStringList{QStringLiteral("0 busy=0")});
}

TEST_F(ZELPTest, ARequestOnABusyConnectionWaitsItsTurnAndEachCallerGetsItsOwnReply)
{
    echoElements();
    server.registerHandler(QStringLiteral("slow"), QString(), [](const Request &r) {
        return Reply::zel(QStringLiteral("<%1/>").arg(r.element)).delayed(300).splitInto(4, 10);
    });

    // An asynchronous load in flight, then a synchronous request.
    QString asyncSaw;
    build("first");
    zelp.MessageZEL(QStringLiteral("slow"), zelXML, zelXML, 5, [&](bool ok) { asyncSaw = ok ? replyElement() : QStringLiteral("failed"); });
    // This overwrites zelp.xml while "first" is still under way. The first request's text must
    // therefore have been taken at its MessageZEL call, or the server would have echoed "second"
    // to both.
    build("second");
    ASSERT_TRUE(zelp.MessageZEL(QStringLiteral("fast"), zelXML, zelXML, 5));
    EXPECT_EQ(replyElement(), QStringLiteral("second"));
    ASSERT_TRUE(corvane::test::waitFor([&] { return !asyncSaw.isEmpty(); }));
    EXPECT_EQ(asyncSaw, QStringLiteral("first"));

    // A synchronous request started from an event while another one waits.
    server.clearReceived();
    QString innerSaw;
    // Started as soon as the outer request is on the wire.
    QObject::connect(&server, &DevServer::requestReceived, &zelp, [&](const QString &module) {
        // The signal also comes for the inner "fast" request, and innerSaw is filled after the
        // first pass, so the inner request is started once.
        if (module != QLatin1String("slow") || !innerSaw.isEmpty())
            return;
        innerSaw = QStringLiteral("started");
        // Puts the inner call off to the event loop, so that it runs inside the outer request's
        // wait and not in the middle of the server's signal.
        QTimer::singleShot(0, &zelp, [&] {
            build("inner");
            innerSaw = zelp.MessageZEL(QStringLiteral("fast"), zelXML, zelXML, 5) ? replyElement() : QStringLiteral("failed");
        });
    });
    build("outer");
    // The inner call is nested in this one's wait, so it has to return first although its reply
    // arrives last. When this call returns, zelp.xml must hold the outer reply again and not the
    // newer inner one.
    ASSERT_TRUE(zelp.MessageZEL(QStringLiteral("slow"), zelXML, zelXML, 5));
    EXPECT_EQ(replyElement(), QStringLiteral("outer"));
    EXPECT_EQ(innerSaw, QStringLiteral("inner"));
    EXPECT_EQ(server.receivedModules(), (QStringList{QStringLiteral("slow"), QStringLiteral("fast")}));
}

TEST_F(ZELPTest, AWaitingRequestGivesUpAtItsOwnTimeOut)
{
    server.registerHandler(QStringLiteral("silent"), QString(), [](const Request &) { return Reply::silence(); });
    echoElements();

    // The hog may run for 2 x 200 = 400 ms and the waiter for 1 x 200 = 200 ms, counted while it
    // is still queued, so the waiter gives up first.
    zelp.timeoutUnitMs = 200;
    bool firstDone = false;
    build("hog");
    zelp.MessageZEL(QStringLiteral("silent"), zelXML, zelXML, 2, [&](bool) { firstDone = true; });
    build("waiter");
    EXPECT_FALSE(zelp.MessageZEL(QStringLiteral("fast"), zelXML, zelXML, 1));
    // The waiter's failure must leave the request ahead of it alone: that one is still in flight,
    // and "fast" has not reached the server.
    EXPECT_FALSE(firstDone);
    EXPECT_TRUE(zelp.busy());
    EXPECT_EQ(server.receivedModules(), QStringList{QStringLiteral("silent")});
    // The callback captures firstDone by reference, so the test waits for it to run before its
    // locals go away.
    ASSERT_TRUE(corvane::test::waitFor([&] { return firstDone; }));
}

TEST_F(ZELPTest, WhileTheMainWindowClosesTheClosingLimitReplacesTheTimeOut)
{
    server.setFallbackHandler([](const Request &) { return Reply::silence(); });
    zelpHooks().mainWindowClosing = [] { return true; };
    zelp.closingLimitMs = 200;
    build("stuck");
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(zelp.MessageZEL(QStringLiteral("m"), zelXML, zelXML, 100));
    // Far below the request's own 100 s: the closing limit ended it.
    EXPECT_LT(waited.elapsed(), 30000);
}

TEST_F(ZELPTest, AServerHangUpFailsTheRequestAndTheNextOneReconnects)
{
    server.registerHandler(QStringLiteral("drop"), QString(), [](const Request &) { return Reply::hangUp(); });
    server.registerHandler(QStringLiteral("half"), QString(), [](const Request &) {
        // Announces 50 bytes and sends 5 before hanging up, so the header is complete and the body
        // is cut off.
        return Reply::raw("ZELP/1.0 200 OK\nContent-Length: 50\n\n<zel>").thenHangUp();
    });
    echoElements();
    for (const char *module : {"drop", "half"}) {
        SCOPED_TRACE(module);
        build("x");
        EXPECT_FALSE(zelp.MessageZEL(QString::fromLatin1(module), zelXML, zelXML, 10));
        EXPECT_FALSE(zelp.busy());
        build("after");
        ASSERT_TRUE(zelp.MessageZEL(QStringLiteral("fast"), zelXML, zelXML, 5));
        EXPECT_EQ(replyElement(), QStringLiteral("after"));
    }
}

TEST_F(ZELPTest, ARefusedConnectionReportsByLoginState)
{
    // Kept from before the close, so that the server can come back later on the port the
    // connection already knows.
    const quint16 port = server.requestPort();
    server.close();

    QList<int> lostCodes;
    zelpHooks().connectionLost = [&](int code) {
        lostCodes << code;
        EXPECT_TRUE(zelp.busy());
        // Returning false keeps the program open, and the connection then marks itself offline. It
        // is still busy while this hook runs.
        return false;
    };

    // During login a refusal is told in a plain message box and the connectionLost hook is not
    // called; afterwards it is the other way round.
    zelp.loginRunning = true;
    build("x");
    EXPECT_FALSE(zelp.MessageZEL(QStringLiteral("m"), zelXML, zelXML, 5));
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{QStringLiteral("Failed to connect to ZEL Server. Error 10061")});
    EXPECT_TRUE(lostCodes.isEmpty());

    zelp.loginRunning = false;
    build("x");
    EXPECT_FALSE(zelp.MessageZEL(QStringLiteral("m"), zelXML, zelXML, 5));
    // The hook runs after MessageZEL has returned, so the test waits for the offline flag that
    // follows it.
    ASSERT_TRUE(corvane::test::waitFor([&] { return zelp.offline; }));
    EXPECT_EQ(lostCodes, QList<int>{10061});
    EXPECT_FALSE(zelp.busy());

    // Staying open: the next request reopens the connection.
    ASSERT_TRUE(server.listen(port));
    echoElements();
    build("back");
    ASSERT_TRUE(zelp.MessageZEL(QStringLiteral("m"), zelXML, zelXML, 5));
    EXPECT_EQ(replyElement(), QStringLiteral("back"));
    EXPECT_FALSE(zelp.offline) << "the server answers again";
}

// The real connection-lost window, left up by the despatcher: the server
// comes back on its port, and the window closes by itself without asking
// anything; the console is not offline and the request asked while the
// window was up goes out then.
TEST_F(ZELPTest, TheLostWindowClosesItselfWhenTheServerIsBack)
{
    int ended = 0;
    // Stands in for ending the program, so that the test can check that the window's countdown did
    // not get that far.
    TFConnectionClosed::terminate() = [&] { ++ended; };
    const quint16 port = server.requestPort();
    server.close();
    echoElements();

    QString meanwhile;
    bool answered = false;
    // Has to exist before the request that fails, since its function does the work while the
    // window is up: it queues a request and arranges the server's return.
    LostWindowWatch watch([&] {
        build("meanwhile");
        zelp.MessageZEL(QStringLiteral("m"), zelXML, zelXML, 10, [&](bool ok) {
            answered = ok;
            meanwhile = replyElement();
        });
        // The server is back after 1.2 s, well within the 10 s the queued request may wait.
        QTimer::singleShot(1200, [&] { server.listen(port); });
    });

    build("x");
    EXPECT_FALSE(zelp.MessageZEL(QStringLiteral("m"), zelXML, zelXML, 5));
    ASSERT_TRUE(corvane::test::waitFor([&] { return answered; }));
    EXPECT_FALSE(watch.gaveUp());
    EXPECT_TRUE(watch.countdown().startsWith(QStringLiteral("Shuttting down despatch in "))) << watch.countdown().toStdString();
    EXPECT_EQ(meanwhile, QStringLiteral("meanwhile"));
    EXPECT_TRUE(watch.other().isEmpty()) << watch.other().toStdString();
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(zelp.offline);
    EXPECT_FALSE(LinkWatch::instance().isLost());
}

// The server was found working again between the refusal and the window
// (a list channel refreshed in that moment): no window comes up at all.
TEST_F(ZELPTest, NoLostWindowOnceTheServerIsBack)
{
    server.close();
    int windows = 0;
    zelpHooks().connectionLost = [&](int) {
        ++windows;
        return false;
    };
    bool failed = false;
    build("x");
    zelp.MessageZEL(QStringLiteral("m"), zelXML, zelXML, 5, [&](bool ok) {
        failed = !ok;
        // Reports the server as answering from inside the failure callback, which runs before the
        // connection decides whether to show the window.
        LinkWatch::instance().answered();
    });
    ASSERT_TRUE(corvane::test::waitFor([&] { return failed; }));
    // The connection stays busy until it has looked whether to show the window.
    ASSERT_TRUE(corvane::test::waitFor([&] { return !zelp.busy(); })) << "windows: " << windows;
    EXPECT_EQ(windows, 0);
    EXPECT_FALSE(zelp.offline);
}

// ---- Service calls ---------------------------------------------------------------

struct LoginCase {
    const char *name;
    Reply reply;
    bool ok;
    const char *authid;
    const char *reason;
    // Texts of the boxes expected, joined with "|"; an empty string means that no box may appear.
    const char *box;
};

TEST_F(ZELPTest, LoginKeepsTheSessionIdOrSaysWhy)
{
    const LoginCase cases[] = {
        {"accepted", Reply::xml(QStringLiteral("<authenticate status=\"ok\" id=\"S77\"/>")), true, "S77", "", ""},
        {"refused", Reply::xml(QStringLiteral("<authenticate STATUS=\"Fail\" reason=\"Bad password\"/>")), false, "", "Bad password", ""},
        {"empty reply", Reply::raw("ZELP/1.0 200 OK\nContent-Length: 0\n\n"), false, "", "", "Failed authentication"},
        {"unreadable reply", Reply::xml(QStringLiteral("<<<")), false, "", "", "Unknown message []"},
    };
    for (const LoginCase &c : cases) {
        SCOPED_TRACE(c.name);
        corvane::test::dialogs().clear();
        Request got;
        // The handler refers to got, which lives for one pass of the loop, so it is registered
        // again for each case.
        server.registerHandler(QStringLiteral("authenticate"), QString(), [&](const Request &r) { got = r; return c.reply; });
        // An old id is planted to show two things: Login does not send it along, and a failed
        // login clears it instead of leaving the former session in place.
        zelp.authid = QStringLiteral("old");
        QString reason;
        EXPECT_EQ(zelp.Login(QStringLiteral(" kim "), QStringLiteral(" pw "), reason), c.ok);
        // User and password are trimmed, and the request has authenticate as its root, with no zel
        // element around it.
        EXPECT_EQ(got.xmlText, QStringLiteral("<authenticate user=\"kim\" password=\"pw\" scope=\"24 hours\"/>"));
        EXPECT_TRUE(got.sessionId.isEmpty());
        EXPECT_EQ(zelp.authid, QString::fromLatin1(c.authid));
        EXPECT_EQ(reason, QString::fromLatin1(c.reason));
        EXPECT_EQ(corvane::test::dialogs().shownTexts().join(QLatin1Char('|')), QString::fromLatin1(c.box));
    }
}

TEST_F(ZELPTest, FirstNodeSkipsErrorsAndNotesAndFilesTravelAsTheServerExpects)
{
    QList<Request> got;
    server.registerHandler(QStringLiteral("notes"), QString(), [&](const Request &r) {
        got << r;
        // Comparing with a std::string compares the text; two plain char pointers would be
        // compared by address.
        return Reply::zel(r.commandElement().child("notes").attribute("code").value() == std::string("BAD")
                              ? QStringLiteral("<notes status=\"failed\"/>")
                              : QStringLiteral("<notes status=\"ok\"/>"));
    });
    server.registerHandler(QStringLiteral("zelpconfig"), QStringLiteral("getconfig"), [&](const Request &r) {
        got << r;
        return Reply::xml(QStringLiteral("<getconfig result=\"%1.%2\"/>").arg(r.attribute(QStringLiteral("major")), r.attribute(QStringLiteral("minor"))));
    });
    server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("xmlload"), [](const Request &) {
        return Reply::zel(QStringLiteral("<xmlload STATUS=\"SUCCESS\"><ranks><rank n=\"1\"/></ranks></xmlload>"));
    });
    server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("xmlsave"), [&](const Request &r) {
        got << r;
        return Reply::zel(QStringLiteral("<xmlsave command=\"ERROR\"/>"));
    });

    // The blanks around MOD are trimmed, and the time goes out as day, month, year, hour and
    // minute, so 7 January 2021 09:05 becomes 070120210905. The carriage return is written as
    // &#13; because an XML parser would turn a bare one into a newline.
    TFZELP::Note note{QStringLiteral(" MOD "), QStringLiteral("kim"), QDateTime(QDate(2021, 1, 7), QTime(9, 5)), 0, QStringLiteral("moved\rtwice")};
    EXPECT_TRUE(zelp.AddZELPNote(4711, 1210107, &note));
    // A driver other than 0 changes the command from "add" to "adddrivernote" and adds the driver
    // attribute.
    note.driver = 12;
    note.code = QStringLiteral("BAD");
    EXPECT_FALSE(zelp.AddZELPNote(4711, 1210107, &note));
    EXPECT_FALSE(zelp.AddZELPNote(4711, 1210107, nullptr));
    // Three calls but two requests: without a note AddZELPNote fails before anything is sent.
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].xmlText, QStringLiteral("<notes><version version=\"1.0\" id=\"\"/><notes command=\"add\" number=\"4711\" "
                                             "date=\"07012021\" time=\"070120210905\" optr=\"kim\" code=\"MOD\" note=\"moved&#13;twice\"/></notes>"));
    EXPECT_EQ(XMLGetNodeRawString(got[1].root().child("notes"), u"command"), QStringLiteral("adddrivernote"));
    EXPECT_EQ(XMLGetNodeRawString(got[1].root().child("notes"), u"driver"), QStringLiteral("12"));

    // The handler joins the two names it received, so the result shows that both arrived, each in
    // its own attribute.
    EXPECT_EQ(zelp.ZELGetConfigString(QStringLiteral("site"), QStringLiteral("name")), QStringLiteral("site.name"));

    // The document owns the memory; data is a mere handle into it, so holder must outlive each use
    // of data.
    pugi::xml_document holder;
    pugi::xml_node data = holder.append_child("data");
    // The reply's xmlload element is placed under data as a whole, so the file's content sits one
    // level deeper, at xmlload/ranks.
    ASSERT_TRUE(zelp.LoadFile(QStringLiteral("ranks.xml"), data));
    EXPECT_EQ(XMLGetNodeRawString(data.child("xmlload").child("ranks").child("rank"), u"n"), QStringLiteral("1"));

    got.clear();
    // SaveFile wraps the node in an xmlsave element that names the file. It returns true here
    // although the reply's element says ERROR.
    EXPECT_TRUE(zelp.SaveFile(QStringLiteral("ranks.xml"), data.child("xmlload").child("ranks")));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].xmlText, QStringLiteral("<zel><xmlsave filename=\"ranks.xml\"><ranks><rank n=\"1\"/></ranks></xmlsave></zel>"));
    // The reply's element says "ERROR": it counts as absent.
    EXPECT_FALSE(zelp.GetFirstNode(QStringLiteral("xmlsave")));
}

TEST_F(ZELPTest, ErrorTextShowsTheFailedCommandsError)
{
    // The reply is put straight into zelp.xml, as ErrorText reads what the last exchange left
    // there and needs no server.
    zelp.xml.load_string("<zel command=\"move\" status=\"FAILURE\" error=\"Driver is off\"/>");
    // The failed command is "move", so asking about "other" gives false and shows nothing. The
    // list below holds a single box, the one from the second call, with the caller's text and the
    // server's error joined by a carriage return.
    EXPECT_FALSE(zelp.ErrorText(QStringLiteral("zel"), QStringLiteral("other"), QStringLiteral("Could not move")));
    EXPECT_TRUE(zelp.ErrorText(QStringLiteral("zel"), QStringLiteral("move"), QStringLiteral("Could not move")));
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{QStringLiteral("Could not move\rDriver is off")});
}

}
