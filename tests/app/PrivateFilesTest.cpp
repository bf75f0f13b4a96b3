// What the console writes for a while (replies saved as files, the pictures
// of its pages, exported workbooks) stays the despatcher's own: nothing goes
// through the system's temporary folder, which every user of the machine
// shares, and nobody else can read it.
#include "support/ScopedEnv.h"
#include "support/TestMain.h"

#include "board/Frames/WorkPanelExport.h"
#include "devserver/DevServer.h"
#include "drivers/DriverDetailsRequests.h"
#include "drivers/DriverDetailsRules.h"
#include "drivers/ExtraChargesRequests.h"
#include "drivers/ExtraChargesRules.h"
#include "jobactions/AttachmentFiles.h"
#include "jobactions/JobDetailsPage.h"
#include "jobactions/JobDetailsRequests.h"
#include "jobs/SignatureRequests.h"
#include "link/DespatchCommand.h"
#include "link/TFZELP.h"
#include "manifests/ClosedManifestsRequests.h"
#include "platform/PrivateFolder.h"
#include "platform/Shell.h"
#include "platform/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace {

// Runs each test against a local server with TMPDIR pointed at a folder made for that test, so the
// links planted there stand in for what another user could leave in a shared temporary folder.
// Both the server and the global FZELP are set up afresh for each test.
class PrivateFiles : public ::testing::Test {
protected:
    // The server has to be listening before its port is read for zelp, and zelp is pointed at it
    // before FZELP makes it reachable from the code under test.
    void SetUp() override
    {
        // One stock reply will do for pictures and documents alike, since the first test checks
        // where a file lands and who may read it, never what it holds.
        server.setFallbackHandler([](const devserver::Request &) {
            return devserver::Reply::file("picture or document", QStringLiteral("image/gif"));
        });
        ASSERT_TRUE(server.listen());
        zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = &zelp;
    }
    void TearDown() override
    {
        // FZELP points at a member of the fixture, so it is cleared before that member is
        // destroyed.
        FZELP = nullptr;
        platform::Shell::reset();
    }

    devserver::DevServer server;
    TFZELP zelp;
    QStringList planted;
    // The shared temporary folder, one of the test's own.
    QTemporaryDir shared;
    // Declared after shared because members are built in order and this one needs its path. The
    // shared folder itself is therefore made under the temporary path in force before the change.
    corvane::test::ScopedEnv tmpdir{"TMPDIR", shared.path()};
};

TEST_F(PrivateFiles, NothingIsWrittenOrReadThroughTheSharedTemporaryFolder)
{
    // A link under every name the console writes, planted in the shared
    // folder, to a file of someone else's.
    QTemporaryDir other;
    // TMPDIR is already changed here, so other lies inside the test's shared folder.
    const QString target = other.filePath(QStringLiteral("someone else's"));
    {
        QFile t(target);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("planted");
    }
    // The numbers in these names match the ids used by the writers below: signatures 5, 7 and 88,
    // photo 6, job 1001 and run sheet 42.
    QStringList names{"woxsignature5.gif", "woxsignature7.gif", "woxphoto6.jpg", "Job 1001 pod.pdf", "modsig88.gif", "man42.jpg"};
    for (int n = 0; n < 10; ++n)
        names << QStringLiteral("smile%1.bmp").arg(n);
    for (const QString &name : names) {
        const QString link = QDir(QDir::tempPath()).filePath(name);
        ASSERT_TRUE(QFile::link(target, link)) << name.toStdString();
        planted << link;
    }

    QString opened;
    // Records the path and reports success, so no viewer is started. It holds a local by reference
    // and may be called only while this test body runs.
    platform::Shell::setOpener([&](const QUrl &url) {
        opened = url.toLocalFile();
        return true;
    });
    struct Writer {
        const char *what;
        std::function<QStringList()> write; // the files it wrote
    };
    const Writer writers[] = {
        {"a job's signature",
         [&] {
             const QString f = AttachmentFiles::GetSignatureFilename(5);
             FetchSignature(5, f, &zelp);
             return QStringList{f};
         }},
        {"a job's photo",
         [&] {
             const QString f = AttachmentFiles::GetPhotoFilename(6);
             FetchPhoto(&zelp, QStringLiteral("6"), 400, f);
             return QStringList{f};
         }},
        {"an attached document",
         [] {
             const QString f = platform::Shell::savedFileName(AttachmentFiles::LocalCopyName(1001, QStringLiteral("C:\\scans\\pod.pdf")));
             FetchAttachment(9, f);
             return QStringList{f};
         }},
        {"a driver's signature",
         [] {
             const QString f = driverdetails::GetSignatureFilename(7);
             FetchSignature(7, f);
             return QStringList{f};
         }},
        {"an extra charge's signature",
         [] {
             const QString f = extracharges::GetSignatureFilename(88);
             FetchSignature(88, f);
             return QStringList{f};
         }},
        {"a run sheet's photo",
         [] {
             const QString f = RunsheetPhotoPath(42);
             FetchRunsheetPhoto(42, f);
             return QStringList{f};
         }},
        {"the rating faces",
         [] {
             // Takes no file name, so the paths are asked for afterwards: ten of them, for faces 1
             // to 5, each with the face itself and with 0 as second argument.
             JobDetailsPage::EnsureFacePictures();
             QStringList faces;
             for (int face = 1; face <= 5; ++face)
                 faces << JobDetailsPage::GetStarFilename(face, face) << JobDetailsPage::GetStarFilename(face, 0);
             return faces;
         }},
        {"an exported workbook",
         [&] {
             platform::Workbook book(QStringLiteral("Manifest"));
             book.setText(0, 0, QStringLiteral("Manifest 5001"));
             // The saved path is not returned, so it is taken from the opener. If nothing were
             // opened, the empty name would fail the checks below.
             workexport::SaveAndOpen(book, QStringLiteral("Manifest 5001"));
             return QStringList{opened};
         }},
    };
    const QString folder = platform::PrivateFolder::path();
    // Canonical paths resolve links, so a private folder that was merely another route to the
    // shared one would be caught.
    ASSERT_NE(QFileInfo(folder).canonicalFilePath(), QFileInfo(QDir::tempPath()).canonicalFilePath());
    for (const Writer &w : writers) {
        const QStringList files = w.write();
        for (const QString &file : files) {
            const QFileInfo info(file);
            EXPECT_EQ(info.path(), folder) << w.what << ": " << file.toStdString();
            // isFile() follows links and is true for a link to a file, hence the separate test for
            // a link.
            EXPECT_TRUE(info.isFile() && !info.isSymLink()) << w.what << ": " << file.toStdString();
            // Masks out the user's own read and write bits and expects nothing to remain. Mode
            // 0600 leaves nothing; 0644 would leave read for group and others, and 0700 the
            // execute bits.
            EXPECT_EQ(info.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                      QFile::Permissions())
                << w.what << ": " << file.toStdString() << " is for the user alone";
        }
    }
    // A folder of mode 0700 passes; 0750 would leave read and execute for the group.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions());
    // A link that had been replaced by a real file would have no target. Writing through a link
    // leaves it intact, so the target's contents are compared as well.
    for (const QString &link : planted)
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), target) << link.toStdString() << " left as it was";
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), "planted");
}

// A file the console made in its folder and sends (a scanned page, a
// driver's picture) is read back through the folder as checked: a link or
// another user's file under a name there is not sent. A file the despatcher
// chose elsewhere goes as it is.
TEST_F(PrivateFiles, AnUploadReadsBackOnlyWhatTheConsoleMade)
{
    QTemporaryDir other;
    // True only if the file opened and took every byte, so a case built on it cannot start from a
    // partial file.
    const auto put = [](const QString &path, const QByteArray &data) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
    };
    const QString target = other.filePath(QStringLiteral("someone else's.jpg"));
    const QString chosen = other.filePath(QStringLiteral("chosen.jpg"));
    ASSERT_TRUE(put(target, "planted") && put(chosen, "chosen"));
    const QString folder = platform::PrivateFolder::path();
    struct Case {
        const char *what;
        std::function<QString()> file; // empty: the case cannot be made here
        QByteArray sent;               // empty: nothing is sent
    };
    const Case cases[] = {
        {"a scanned page it wrote",
         [] {
             const QString f = platform::Shell::tempFileName(QStringLiteral("scan"), QStringLiteral("jpg"));
             return platform::PrivateFolder::writeFile(f, "scanned") ? f : QString();
         },
         "scanned"},
        {"a link under a name in its folder",
         [&] {
             const QString f = folder + QStringLiteral("/scan-link.jpg");
             return QFile::link(target, f) ? f : QString();
         },
         {}},
        {"another user's file in its folder",
         [&] {
             // The conditions run left to right: an ordinary user stops at the first, before any
             // file is made, and the file must exist before chown can give it away.
             const QString f = folder + QStringLiteral("/scan-foreign.jpg");
             // Only the superuser can give a file away.
             return ::geteuid() == 0 && put(f, "planted") && ::chown(QFile::encodeName(f).constData(), 65534, 65534) == 0
                        ? f
                        : QString();
         },
         {}},
        {"a file the despatcher chose", [&] { return chosen; }, "chosen"},
    };
    // The request frame's upload alone, with no window around it.
    const corvane::test::WordlessSendsAllowed uploadAlone;
    for (const Case &c : cases) {
        const QString file = c.file();
        if (file.isEmpty())
            continue;
        // Without this, the request from the scanned page would still be counted when the link
        // case expects none.
        server.clearReceived();
        DespatchCommand request(QStringLiteral("zelpsavebinaryfiles"), "driverpicture", QString(), 5);
        request.via(&zelp).upload(zelMIXEDJPG, file).send(DCConvention::Sent);
        // A refused file must mean no request at all, not one with an empty body.
        if (c.sent.isEmpty()) {
            EXPECT_TRUE(server.received().isEmpty()) << c.what;
        } else {
            // Stops the test unless exactly one request came, as first() needs a non-empty list.
            // Only the end of the body is compared, so whatever precedes the file's bytes is left
            // open.
            ASSERT_EQ(server.received().size(), 1) << c.what;
            EXPECT_TRUE(server.received().first().body.endsWith(c.sent)) << c.what;
        }
    }
}

}
