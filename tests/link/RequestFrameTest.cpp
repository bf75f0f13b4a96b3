// The request frame's own parts: documents of any root and elements, the
// connection and content types a request travels with, and the replies of
// requests sent without waiting.
#include "devserver/DevServer.h"
#include "link/DespatchCommand.h"
#include "link/OwnJobChanges.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "support/TestClock.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using devserver::DevServer;
using devserver::Reply;
using devserver::Request;

namespace {

class RequestFrameTest : public ::testing::Test {
protected:
    // The request frame's own requests, with no window around them.
    const corvane::test::WordlessSendsAllowed m_requestsAlone;
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        own.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        // Replies get a second (five units) even on a busy machine; the
        // silent request still times out well inside its wait.
        own.timeoutUnitMs = 200;
        server.setFallbackHandler([this](const Request &r) {
            got = r;
            return Reply::zel(QStringLiteral("<%1 STATUS=\"SUCCESS\" by=\"%2\"/>").arg(r.element, r.module));
        });
    }

    DevServer server;
    TFZELP own; // a connection of a panel's own, never FZELP
    Request got;
};

struct BuildCase {
    const char *name;
    std::function<QString()> text;
    const char *expected;
};

TEST(RequestFrameBuild, DocumentsOfAnyShapeAreBuiltWithoutAConnection)
{
    const BuildCase cases[] = {
        {"one element, command first",
         [] { return DespatchCommand(QStringLiteral("m"), "job", QStringLiteral("pod"), 5).book(7).flag("x", false).requestText(); },
         "<zel><job command=\"pod\" book=\"7\"/></zel>"},
        {"a root of its own carries the attributes",
         [] {
             return DespatchCommand(QStringLiteral("GetSuburbList"), 60, "suburb")
                 .attribute("order", QStringLiteral("code"))
                 .number("company", 2)
                 .requestText();
         },
         "<suburb order=\"code\" company=\"2\"/>"},
        {"elements under the root in turn",
         [] {
             DespatchCommand c(QStringLiteral("despatch"), 25);
             c.addElement("printerlist");
             c.addElement("box").attribute("command", QStringLiteral("list"));
             return c.requestText();
         },
         "<zel><printerlist/><box command=\"list\"/></zel>"},
        {"a further element of the same name",
         [] {
             DespatchCommand c(QStringLiteral("complete"));
             c.book(1).nextElement(QStringLiteral("complete")).book(2);
             return c.requestText();
         },
         "<zel><job command=\"complete\" book=\"1\"/><job command=\"complete\" book=\"2\"/></zel>"},
    };
    for (const BuildCase &c : cases)
        EXPECT_EQ(c.text(), QString::fromUtf8(c.expected)) << c.name;
}

TEST_F(RequestFrameTest, ARequestGoesOnItsOwnConnectionAndKeepsItsReply)
{
    TFZELP *const main = FZELP;
    FZELP = nullptr; // nothing here may go on the main connection
    DespatchCommand first(QStringLiteral("zelpisam"), "dd2", QStringLiteral("read"), 5);
    first.via(&own);
    ASSERT_TRUE(first.send(DCConvention::Standard));
    EXPECT_EQ(got.module, QStringLiteral("zelpisam"));
    EXPECT_EQ(got.body, QByteArray("<zel><dd2 command=\"read\"/></zel>\n"));

    DespatchCommand second(QStringLiteral("search"), "SEARCH", QString(), 5);
    ASSERT_TRUE(second.via(&own).send(DCConvention::Sent));
    // The connection's document has moved on; the first reply has not.
    EXPECT_EQ(XMLGetNodeRawString(first.reply(), u"by"), QStringLiteral("zelpisam"));
    EXPECT_EQ(XMLNodeName(second.replyFirst()), QStringLiteral("SEARCH"));

    // Without a connection nothing is sent and nothing answered.
    DespatchCommand none(QStringLiteral("despatch"), "job", QString(), 5);
    EXPECT_FALSE(none.send(DCConvention::Sent));
    EXPECT_FALSE(none.answered());
    FZELP = main;
}

TEST_F(RequestFrameTest, PicturesComeBackAsFilesAndUploadsFollowTheDocument)
{
    QTemporaryDir dir;
    const QByteArray picture("GIF89a\x00\x01", 8);
    server.setFallbackHandler([&](const Request &r) {
        got = r;
        return r.module == QLatin1String("signature") ? Reply::file(picture, QStringLiteral("image/gif"))
                                                      : Reply::zel(QStringLiteral("<sig STATUS=\"SUCCESS\"/>"));
    });

    const QString target = dir.filePath(QStringLiteral("sig.gif"));
    DespatchCommand fetch(QStringLiteral("signature"), "signature", QString(), 5);
    fetch.attribute("id", QStringLiteral("12")).via(&own).replyAs(zelGIF, target);
    ASSERT_TRUE(fetch.send(DCConvention::Sent));
    EXPECT_EQ(got.headerLines.at(3), QStringLiteral("Response-Type: image/gif"));
    EXPECT_EQ(fetch.replyFile(), target);
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), picture);
    // A later XML exchange on the connection is not written over the picture.
    EXPECT_TRUE(own.globalFilename.isEmpty());

    DespatchCommand upload(QStringLiteral("addsig"), 5, "sig");
    upload.number("remoteId", 9).via(&own).upload(zelMIXEDGIF, target);
    ASSERT_TRUE(upload.send(DCConvention::Sent));
    EXPECT_EQ(got.headerLines.at(1), QStringLiteral("Content-Type: mixed/xml+gif"));
    EXPECT_EQ(got.body, QByteArray("<sig remoteId=\"9\"/>") + picture);
    EXPECT_TRUE(own.globalFilename.isEmpty());
}

TEST_F(RequestFrameTest, ARequestSentWithoutWaitingHandsItsReplyToItsCallback)
{
    int calls = 0;
    bool answered = false;
    QString by;
    {
        DespatchCommand request(QStringLiteral("booking"), "booking", QStringLiteral("STATUS"), 5);
        ASSERT_TRUE(request.via(&own).post([&](const DespatchReply &reply) {
            ++calls;
            answered = reply.answered();
            by = XMLGetNodeRawString(reply.reply(), u"by");
        }));
    } // the request itself may go: its reply comes all the same
    ASSERT_TRUE(corvane::test::waitFor([&] { return calls > 0; }, 5000));
    EXPECT_TRUE(answered);
    EXPECT_EQ(by, QStringLiteral("booking"));

    server.setFallbackHandler([](const Request &) { return Reply::silence(); });
    calls = 0;
    DespatchCommand silent(QStringLiteral("search"), "SEARCH", QString(), 2);
    ASSERT_TRUE(silent.via(&own).post([&](const DespatchReply &reply) {
        ++calls;
        answered = reply.answered();
    }));
    ASSERT_TRUE(corvane::test::waitFor([&] { return calls > 0; }, 5000));
    EXPECT_FALSE(answered) << "a time-out is no answer";
    EXPECT_EQ(calls, 1);

    TFZELP *const main = FZELP;
    FZELP = nullptr;
    DespatchCommand nowhere(QStringLiteral("search"), "SEARCH", QString(), 2);
    EXPECT_FALSE(nowhere.post([&](const DespatchReply &) { ++calls; }));
    FZELP = main;
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1) << "a request never sent never calls back";
}


// The jobs a change names are the despatcher's own from the moment it goes
// until a while after its answer, by whatever attribute put the number
// there, and so is a job its answer names (a booking's); a read names none.
TEST_F(RequestFrameTest, TheJobsAChangeNamesAreTheDespatchersOwnUntilItSettles)
{
    ResetOwnJobChanges();
    const OwnJobChanges &changes = OwnJobChanges::instance();
    struct Case {
        const char *name;
        std::function<void(DespatchCommand &)> build;
        bool reads;
        int book, day, otherDay; // awaited on day (0: any), not on otherDay (0: none to try)
    };
    const Case cases[] = {
        {"a job and its day", [](DespatchCommand &c) { c.book(7).bday(9000); }, false, 7, 9000, 9001},
        {"a number put there by name, any day", [](DespatchCommand &c) { c.number("book", 8); }, false, 8, 0, 0},
        {"the second element's job", [](DespatchCommand &c) { c.book(5).nextElement(QStringLiteral("x")).book(6); },
         false, 6, 0, 0},
        {"a read", [](DespatchCommand &c) { c.book(9).bday(9000); }, true, 9, 9000, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool whileGoing = false;
        server.setFallbackHandler([&](const Request &r) {
            whileGoing = changes.awaited(c.book, c.day);
            return Reply::zel(QStringLiteral("<%1 STATUS=\"SUCCESS\"/>").arg(r.element));
        });
        DespatchCommand request(QStringLiteral("despatch"), "job", QStringLiteral("change"), 5);
        c.build(request);
        if (c.reads)
            request.reads();
        ASSERT_TRUE(request.via(&own).send(DCConvention::Standard));
        EXPECT_EQ(whileGoing, !c.reads) << "while it goes";
        EXPECT_EQ(changes.awaited(c.book, c.day), !c.reads) << "answered";
        if (c.otherDay) {
            EXPECT_FALSE(changes.awaited(c.book, c.otherDay)) << "another day's job of that number";
        }
        corvane::test::MoveSteadyClockOn(OwnJobChanges::SettleMs);
        EXPECT_FALSE(changes.awaited(c.book, c.day)) << "settled";
    }

    // A booking: the number comes in its answer.
    server.setFallbackHandler([](const Request &) {
        return Reply::zel(QStringLiteral("<booking STATUS=\"BOOKED\" book=\"11\"/>"));
    });
    DespatchCommand booking(QStringLiteral("booking"), "booking", QStringLiteral("ADD"), 5);
    booking.bday(9000);
    ASSERT_TRUE(booking.via(&own).send(DCConvention::Sent));
    EXPECT_TRUE(changes.awaited(11, 9000));
    corvane::test::MoveSteadyClockOn(OwnJobChanges::SettleMs);
    EXPECT_FALSE(changes.awaited(11, 9000));
}

}
