/*
 * Follows an update from the published version file to the swapped program: an offer is parsed,
 * compared with a running version, downloaded by UpdateClient and moved into place by ApplyUpdate.
 * The parsing, comparing and naming functions are tested on plain values, while the UpdateDownload
 * fixture adds an HTTP server on the loopback address and a small program file in a temporary
 * directory. Client and server meet through the settings in BrelvinKey, which have to be written
 * before ReadUpdateServiceSettings is called for a client. Switches on the server, such as its
 * signing key or truncation, can be changed between two downloads of the same client.
 */
#include "devserver/UpdateHttpServer.h"
#include "devserver/UpdateSigning.h"
#include "link/AppTools.h"
#include "link/Globals.h"
#include "link/VerInfo/TFDownload.h"
#include "link/VerInfo/TVerInfo.h"
#include "link/VerInfo/UpdateService.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The name has to match as a whole but in any case, so "other" is passed over and "ZELX" is no
// match. The entry may sit inside a version element or be the root itself.
TEST(UpdateService, ReadsTheFirstZelEntryOfEitherShape)
{
    // An empty filesize still gives an offer, with size 0, while a major of "x" gives no offer at
    // all.
    const struct { const char *xml; bool found; int major, minor, build; qint64 size; } cases[] = {
        {"<version><application name='other' major='9' minor='9' build='9'/>"
         "<application name='zel' major='7' minor='10' build='0' filename='corvane' filesize='12'/></version>",
         true, 7, 10, 0, 12},
        {"<application name='ZEL' major='7' minor='9' build='32' filename='corvane' filesize=''/>", true, 7, 9, 32, 0},
        {"<version><application name='ZEL' major='x' minor='9' build='32'/></version>", false, 0, 0, 0, 0},
        {"not xml", false, 0, 0, 0, 0},
        {"<version><application name='ZELX' major='7' minor='9' build='32'/></version>", false, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        const auto offer = ParseVersionFile(QByteArray(c.xml));
        // Stops the test on a mismatch, because the fields below can be read only from an offer
        // that exists.
        ASSERT_EQ(offer.has_value(), c.found) << c.xml;
        if (!offer)
            continue;
        EXPECT_EQ(offer->major, c.major);
        EXPECT_EQ(offer->minor, c.minor);
        EXPECT_EQ(offer->build, c.build);
        EXPECT_EQ(offer->filesize, c.size);
    }
}

TEST(UpdateService, ComparesVersionsAsNumbers)
{
    const ProgramVersion running{7, 9, 31};
    // 7.10.0 beats 7.9.31 because 10 is greater than 9 as a number; compared as text, "10" would
    // sort before "9".
    EXPECT_TRUE(IsNewerOffer({7, 10, 0, {}, {}, 0}, running));
    EXPECT_FALSE(IsNewerOffer({7, 9, 31, {}, {}, 0}, running));
    EXPECT_TRUE(IsNewerOffer({7, 9, 32, {}, {}, 0}, running));
    // The major part decides first, so 6.99.999 stays older than 7.9.31 however large its other
    // parts are.
    EXPECT_FALSE(IsNewerOffer({6, 99, 999, {}, {}, 0}, running));
    // A negative part disqualifies the offer, even though its major 8 is above the running 7.
    EXPECT_FALSE(IsNewerOffer({8, -1, 0, {}, {}, 0}, running));
    // The minor part is padded to two digits and the build to three, so 7, 9, 32 becomes 7.09.032.
    EXPECT_EQ(OfferText({7, 9, 32, {}, {}, 0}), QStringLiteral("Version 7.09.032 available"));
    // A megabyte is 1,000,000 bytes here: 1500000 shows as 1.5, where 1048576 to the megabyte
    // would give 1.4. A total of 0 is printed as it is.
    EXPECT_EQ(TFDownload::progressText(1500000, 0), QStringLiteral("Downloaded 1.5mb of 0.0mb"));
    EXPECT_TRUE(TVerInfo().hasVerInfo());
    // A file without version information is not an error; its label falls back to zeros in the
    // same padded form.
    EXPECT_FALSE(TVerInfo(QStringLiteral("/bin/sh")).hasVerInfo());
    EXPECT_EQ(TVerInfo(QStringLiteral("/bin/sh")).versionLabel(), QStringLiteral("Version 0.00.000"));
}

TEST(UpdateService, PublishedNamesCannotLeaveTheFolder)
{
    // Both kinds of slash end a folder part and just the last part is kept. A name of ".." leaves
    // nothing, which comes back as an empty string.
    EXPECT_EQ(SafeDownloadName(QStringLiteral("../../etc/passwd")), QStringLiteral("passwd"));
    EXPECT_EQ(SafeDownloadName(QStringLiteral("..\\ZEL.exe")), QStringLiteral("ZEL.exe"));
    EXPECT_EQ(SafeDownloadName(QStringLiteral("..")), QString());
}

// Gives each test its own server, settings, temporary directory and old program, so that no
// download or swap is seen by the next test.
class UpdateDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        // Listening comes before the URL is written, because the URL carries the port the server
        // is on.
        ASSERT_TRUE(server.listen());
        BrelvinKey().writeString(QStringLiteral("UpdateURL"), QStringLiteral("http://127.0.0.1:%1").arg(server.port()));
        // The site's key, and the service signing what it publishes with it.
        BrelvinKey().writeString(QStringLiteral("UpdatePublicKey"), devserver::DevUpdatePublicKeyFile());
        QFile privateKey(devserver::DevUpdateKeyFile());
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // signing key.
        ASSERT_TRUE(privateKey.open(QIODevice::ReadOnly));
        signingKey = privateKey.readAll();
        server.setSigningKey(signingKey);
        program = dir.filePath(QStringLiteral("corvane"));
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The literal is split after \x7f because a hex escape takes in as many hex digits as
        // follow, and the E of ELF is one.
        f.write("\x7f" "ELF old");
    }
    // Some tests move into the temporary directory, which is deleted along with the fixture, so
    // the process has to leave it first.
    void TearDown() override { QDir::setCurrent(cwd); }
    // Latin-1 maps each byte to one character, so binary content can be compared and turned back
    // with toLatin1 unchanged. A file that cannot be opened reads as an empty string.
    QString readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    devserver::UpdateHttpServer server;
    // Kept so that tests can sign content themselves and switch the server's signing off and on
    // again.
    QByteArray signingKey;
    const QString cwd = QDir::currentPath();
    QTemporaryDir dir;
    QString program;
    const QByteArray newProgram = QByteArray("\x7f" "ELF new build");
};

TEST_F(UpdateDownload, DownloadSwapAndReportOnTheNextStart)
{
    // The file size in the entry is the real length of the program, because the download below is
    // given the offer's own figure.
    server.publish(QStringLiteral("version.xml"),
                   "<version><application name='ZEL' major='99' minor='0' build='1' filename='corvane.new' filesize='"
                       + QByteArray::number(newProgram.size()) + "' description='Faster'/></version>");
    server.publish(QStringLiteral("corvane.new"), newProgram);

    UpdateClient client(ReadUpdateServiceSettings());
    const auto offer = ParseVersionFile(client.fetchVersionFile());
    ASSERT_TRUE(offer.has_value());
    EXPECT_TRUE(IsNewerOffer(*offer, {1, 0, 0}));
    EXPECT_TRUE(CanWriteIn(dir.path()));

    // The request uses the name as published, but the local path is built from its last part
    // alone.
    const QString local = dir.filePath(SafeDownloadName(offer->filename));
    QString error;
    ASSERT_TRUE(client.download(offer->filename, offer->filesize, local, {}, &error)) << error.toStdString();
    ASSERT_TRUE(ApplyUpdate(local, program, &error)) << error.toStdString();
    EXPECT_EQ(readAll(program).toLatin1(), newProgram);
    // The download arrives as plain data, so the swap has to leave the program with execute
    // permission.
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    // The first call reports the swap, and after it ZEL.old is gone. The second has nothing left
    // to report, so the message is given once.
    EXPECT_EQ(FinishPreviousUpdate(dir.path()), QStringLiteral("UPDATE SUCCESSFUL"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("ZEL.old"))));
    EXPECT_EQ(FinishPreviousUpdate(dir.path()), QString());
}

TEST_F(UpdateDownload, BrokenDownloadsAreRefusedAndLeaveNothing)
{
    server.publish(QStringLiteral("short"), newProgram);
    server.publish(QStringLiteral("text"), QByteArray("MZ not for this machine"));
    const QString local = dir.filePath(QStringLiteral("dl"));
    QString error;

    UpdateClient client(ReadUpdateServiceSettings());
    // Claims 19 bytes where the server has 14, so the transfer itself succeeds and the length
    // gives it away.
    EXPECT_FALSE(client.download(QStringLiteral("short"), newProgram.size() + 5, local, {}, &error));
    // A size of 0 makes no claim about the length, so the content has to be the reason: it begins
    // with MZ instead of \x7f ELF.
    EXPECT_FALSE(client.download(QStringLiteral("text"), 0, local, {}, &error));
    EXPECT_FALSE(client.download(QStringLiteral("missing"), 0, local, {}, &error));
    // The reply is cut at three bytes, and with size 0 the client has no expected length from the
    // offer to compare it with.
    server.setTruncateAt(3);
    EXPECT_FALSE(client.download(QStringLiteral("short"), 0, local, {}, &error));
    // Truncation is switched off again so that the next failure comes from the credentials alone.
    server.setTruncateAt(-1);
    server.setCredentials(QStringLiteral("zel"), QStringLiteral("other"));
    EXPECT_FALSE(client.download(QStringLiteral("short"), 0, local, {}, &error));
    // A version file that cannot be fetched comes back as empty bytes, with no error text.
    EXPECT_TRUE(client.fetchVersionFile().isEmpty());
    // The attempts share one local path, so nothing may be left there after the last one.
    EXPECT_FALSE(QFileInfo::exists(local));
    EXPECT_EQ(readAll(program), QStringLiteral("\x7f" "ELF old"));
}

TEST_F(UpdateDownload, AFailedMovePutsTheRunningProgramBack)
{
    QString error;
    // The file to install is missing, so the move fails. The program must then hold its old bytes
    // under its own name, with no ZEL.old left beside it.
    EXPECT_FALSE(ApplyUpdate(dir.filePath(QStringLiteral("does-not-exist")), program, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(program), QStringLiteral("\x7f" "ELF old"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("ZEL.old"))));
}

// With the site's key named, only a download signed with it is taken: an
// unsigned or wrongly signed one is refused in words and leaves nothing.
TEST_F(UpdateDownload, WithASiteKeyOnlyASignedDownloadIsTaken)
{
    server.publish(QStringLiteral("corvane.new"), newProgram);
    // One byte longer than what is signed below, so the signature is genuine but belongs to other
    // content.
    server.publish(QStringLiteral("tampered"), newProgram + "!");
    server.publish(QStringLiteral("tampered.sig"), devserver::SignDetached(signingKey, newProgram));
    const QString local = dir.filePath(QStringLiteral("dl"));
    const QString notSigned = QStringLiteral("The update was not installed: it is not signed.");
    const QString mismatch = QStringLiteral("The update was not installed: its signature does not match the site's update key.");

    const struct {
        const char *what;
        QString file;
        bool signing;
        QString keyFile; // empty: the development key
        QString error;   // empty: taken
    } cases[] = {
        {"signed", QStringLiteral("corvane.new"), true, {}, {}},
        {"unsigned", QStringLiteral("corvane.new"), false, {}, notSigned},
        {"signed over other bytes", QStringLiteral("tampered"), true, {}, mismatch},
        {"a private key named", QStringLiteral("corvane.new"), true, devserver::DevUpdateKeyFile(),
         QStringLiteral("The update was not installed: the site's update key %1 is not a public key.")
             .arg(devserver::DevUpdateKeyFile())},
        {"key missing", QStringLiteral("corvane.new"), true, dir.filePath(QStringLiteral("none.pem")),
         QStringLiteral("The update was not installed: the site's update key %1 cannot be read.")
             .arg(dir.filePath(QStringLiteral("none.pem")))},
    };
    for (const auto &c : cases) {
        // Set anew in each round, because the unsigned row leaves the server with no key and the
        // next row needs it back.
        server.setSigningKey(c.signing ? signingKey : QByteArray());
        // Read afresh so that one row's key file does not carry over to the next.
        UpdateServiceSettings settings = ReadUpdateServiceSettings();
        if (!c.keyFile.isEmpty())
            settings.publicKeyFile = c.keyFile;
        UpdateClient client(settings);
        QString error;
        EXPECT_EQ(client.download(c.file, 0, local, {}, &error), c.error.isEmpty()) << c.what;
        // Each failing row here counts as a refusal, with its own message and no file left at the
        // local path.
        EXPECT_EQ(client.refused(), !c.error.isEmpty()) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(QFileInfo::exists(local), c.error.isEmpty()) << c.what;
        // Removes the file a successful row left, so that the next row's check starts from
        // nothing.
        QFile::remove(local);
    }

    // The download window says why it refused.
    server.setSigningKey(QByteArray());
    // RunFileDownload is given a published name and no folder, and the file is looked for in the
    // current directory.
    QDir::setCurrent(dir.path());
    QString saved;
    EXPECT_FALSE(RunFileDownload(QStringLiteral("corvane.new"), 0, QString(), &saved));
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{notSigned});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("corvane.new"))));
}

// Without the site's key nothing is downloaded, so nothing can be installed
// or run: a script the service offers is never fetched (and a plain transfer
// failure still shows no box).
TEST_F(UpdateDownload, WithoutASiteKeyNothingIsDownloaded)
{
    BrelvinKey().writeString(QStringLiteral("UpdatePublicKey"), QString());
    server.publish(QStringLiteral("corvane.new"), "#!/bin/sh\necho replaced\n");
    // Counted beforehand, so an equal count afterwards shows that the refusal comes before any
    // request is sent.
    const int before = server.requestCount();
    QDir::setCurrent(dir.path());
    QString saved;
    EXPECT_FALSE(RunFileDownload(QStringLiteral("corvane.new"), 0, QString(), &saved));
    EXPECT_EQ(server.requestCount(), before) << "nothing fetched";
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{NoUpdateKeyMessage()});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("corvane.new"))));
    EXPECT_FALSE(CanInstallUpdates(ReadUpdateServiceSettings()));

    // With the key back in place, a missing file is an ordinary transfer failure. The earlier box
    // is cleared first, or it would still be listed.
    BrelvinKey().writeString(QStringLiteral("UpdatePublicKey"), devserver::DevUpdatePublicKeyFile());
    corvane::test::dialogs().clear();
    EXPECT_FALSE(RunFileDownload(QStringLiteral("missing"), 0, QString(), &saved));
    EXPECT_TRUE(corvane::test::dialogs().shown().empty());
}

// The service's credentials go only to its own origin: a redirect elsewhere
// (another loopback address, port or scheme) is not followed, so the other
// end never sees the request; one within the origin is.
TEST_F(UpdateDownload, RedirectsLeaveNeitherTheOriginNorItsCredentials)
{
    QTcpServer elsewhere;
    // Still a loopback address, but a different host from the server's 127.0.0.1.
    ASSERT_TRUE(elsewhere.listen(QHostAddress(QStringLiteral("127.0.0.2"))));
    int reached = 0;
    QObject::connect(&elsewhere, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *s = elsewhere.nextPendingConnection()) {
            ++reached;
            // A complete reply whose four bytes begin like a program, so a followed redirect would
            // be answered and counted.
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\n\x7f" "ELF");
            s->disconnectFromHost();
        }
    });
    const QByteArray other = "http://127.0.0.2:" + QByteArray::number(elsewhere.serverPort());
    const QByteArray origin = "127.0.0.1:" + QByteArray::number(server.port());
    server.publish(QStringLiteral("corvane.new"), newProgram);
    // Published by hand under the name that is asked for, because "moved" is a redirect and not
    // published content.
    server.publish(QStringLiteral("moved.sig"), devserver::SignDetached(signingKey, newProgram));
    const QString local = dir.filePath(QStringLiteral("dl"));
    const auto refusal = [](const QByteArray &to) {
        return QStringLiteral("The update service sent the request on to %1, another address; it was not followed.")
            .arg(QString::fromLatin1(to));
    };
    // The first three rows leave the origin by host, by port and by scheme. The last two stay
    // inside it, once with a full address and once with a bare path.
    const struct {
        const char *what;
        QByteArray location;
        QString error; // empty: taken
    } cases[] = {
        {"another host", other + "/corvane.new", refusal(other + "/corvane.new")},
        {"another port", "http://127.0.0.1:" + QByteArray::number(elsewhere.serverPort()) + "/corvane.new",
         refusal("http://127.0.0.1:" + QByteArray::number(elsewhere.serverPort()) + "/corvane.new")},
        {"another scheme", "https://" + origin + "/corvane.new", refusal("https://" + origin + "/corvane.new")},
        {"the same origin", "http://" + origin + "/corvane.new", {}},
        {"a path of the same origin", "/corvane.new", {}},
    };
    for (const auto &c : cases) {
        server.redirect(QStringLiteral("moved"), c.location);
        UpdateClient client(ReadUpdateServiceSettings());
        QString error;
        EXPECT_EQ(client.download(QStringLiteral("moved"), 0, local, {}, &error), c.error.isEmpty()) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(QFileInfo::exists(local), c.error.isEmpty()) << c.what;
        QFile::remove(local);
    }
    // The version file follows the same rule, but its refusal shows as empty bytes.
    server.redirect(QStringLiteral("version.xml"), other + "/version.xml");
    EXPECT_TRUE(UpdateClient(ReadUpdateServiceSettings()).fetchVersionFile().isEmpty());
    // New connections are announced through this thread's event loop, so it is run once more
    // before the count is trusted to be final.
    QCoreApplication::processEvents();
    EXPECT_EQ(reached, 0);
}
