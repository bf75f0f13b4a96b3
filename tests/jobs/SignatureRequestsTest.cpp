// A signature comes as a picture file; one that does not come leaves no file
// under its name, neither part of it nor what an earlier fetch put there.
#include "DespatchFixture.h"

#include "jobs/SignatureRequests.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Adds file helpers and a temporary directory to the despatch fixture; the directory and its
// pictures go when the test object is destroyed.
class SignatureRequestsTest : public DespatchTest {
protected:
    // A file that cannot be opened reads as empty, so callers that must tell it from an empty file
    // check for existence.
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void plant(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
};

TEST_F(SignatureRequestsTest, ASignatureComesIntoItsFileAndOneThatDoesNotLeavesNone)
{
    const QString file = dir.filePath(QStringLiteral("woxsignature7.gif"));
    server.registerHandler(QStringLiteral("signature"), QStringLiteral("signature"), [](const devserver::Request &r) {
        return devserver::Reply::file("GIF89a " + r.attribute(QStringLiteral("id")).toLatin1());
    });
    // The planted text has 20 bytes and the new picture 8, so the exact comparison also shows that
    // no old tail remains.
    plant(file, "an earlier signature");
    ASSERT_TRUE(FetchSignature(7, file));
    EXPECT_EQ(contents(file), "GIF89a 7");
    ASSERT_FALSE(server.received().isEmpty());
    EXPECT_EQ(server.received().last().xmlText, QStringLiteral("<zel><signature id=\"7\"/></zel>"));

    const struct {
        const char *what;
        devserver::Reply (*reply)(const devserver::Request &);
    } failures[] = {
        {"the connection dropped", [](const devserver::Request &) { return devserver::Reply::hangUp(); }},
        {"the picture cut short",
         [](const devserver::Request &) {
             // The reply is framed whole before its last 10 bytes are cut, and the connection then
             // closes on the incomplete picture.
             const QByteArray whole = devserver::Reply::frame("GIF89a and the rest of the picture", "binary/data");
             return devserver::Reply::raw(whole.left(whole.size() - 10)).thenHangUp();
         }},
    };
    for (const auto &f : failures) {
        server.registerHandler(QStringLiteral("signature"), QStringLiteral("signature"), f.reply);
        // Planted anew for each case, because the previous failure removed the file and the check
        // for its absence would otherwise prove nothing.
        plant(file, "an earlier signature");
        EXPECT_FALSE(FetchSignature(7, file)) << f.what;
        EXPECT_FALSE(QFile::exists(file)) << f.what;
    }
}

}
