/*
 * Follows an attachment from its details to a file on disk. Details are built from separate fields
 * or parsed out of a note's text, and both ways give nothing when the photo id is not a number.
 * Upload checks run against real files of chosen sizes in a temporary folder, while local copy
 * names and openable types are judged from the name alone.
 */
#include "jobactions/AttachmentFiles.h"
#include "jobactions/TAttachDetail.h"
#include "link/TFZELP.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A missing filename is made from the last three digits of the id, so 12345 gives "Photo 345.jpg"
// and 7 gives "Photo 7.jpg" without padding. A given filename also fills an empty name, but a
// made-up one does not: the first case keeps its name empty.
TEST(Attachments, PhotoNaming)
{
    struct Case {
        const char *id, *name, *filename;
        bool made;
        int sigid;
        const char *expectName, *expectFile;
    } cases[] = {
        {"12345", "", "", true, 12345, "", "Photo 345.jpg"},
        {"12", "", "scan.jpg", true, 12, "scan.jpg", "scan.jpg"},
        {"7", "Front", "", true, 7, "Front", "Photo 7.jpg"},
        {"x7", "Front", "", false, 0, "", ""},
    };
    for (const Case &c : cases) {
        const auto d = TAttachDetail::Make(QLatin1String(c.id), QLatin1String(c.name), QDateTime(), QLatin1String(c.filename));
        // Ends the test on a mismatch, so the fields below are read only from details that were
        // made.
        ASSERT_EQ(d.has_value(), c.made) << c.id;
        if (!d)
            continue;
        EXPECT_EQ(d->sigid, c.sigid);
        EXPECT_EQ(d->name, QLatin1String(c.expectName));
        EXPECT_EQ(d->filename, QLatin1String(c.expectFile));
    }
}

TEST(Attachments, FromNoteLines)
{
    // Both line endings must parse alike; a carriage return left on a line would show up in the
    // name or filename compared below.
    for (const char *text : {"Name: Invoice\nFilename: inv.pdf\nPhoto ID: 77", "Name: Invoice\r\nFilename: inv.pdf\r\nPhoto ID: 77\r\n"}) {
        const auto d = TAttachDetail::FromNote(QLatin1String(text), QDateTime());
        ASSERT_TRUE(d.has_value()) << text;
        EXPECT_EQ(d->sigid, 77);
        EXPECT_EQ(d->name, QStringLiteral("Invoice"));
        EXPECT_EQ(d->filename, QStringLiteral("inv.pdf"));
    }
    EXPECT_FALSE(TAttachDetail::FromNote(QStringLiteral("Name: x\nPhoto ID: abc"), QDateTime()).has_value());
}

TEST(Attachments, UploadSizeLimitAndTypes)
{
    // Deletes the folder and the files made in it when the test ends.
    QTemporaryDir dir;
    // Creates a file of exactly the given length without writing its contents. The file is closed
    // when the lambda returns, before the check opens it by path.
    auto make = [&](const char *name, qint64 size) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.resize(size);
        return path;
    };
    // The size limit is inclusive: 5000000 bytes pass and one more is refused. The type is judged
    // first, so the oversized png gets the type message rather than the size one. Extensions match
    // in any case.
    struct Case {
        const char *name;
        qint64 size;
        bool ok;
        int type;
        const char *flag;
        // Only the beginning of the expected message; empty for accepted files.
        const char *error;
    } cases[] = {
        {"Report.PDF", 5000000, true, zelMIXEDPDF, "pdf", ""},
        {"Report2.pdf", 5000001, false, 0, "", "Maximum file size"},
        {"photo.JPEG", 10, true, zelMIXEDJPG, "photo", ""},
        {"sig.gif", 10, true, zelMIXEDGIF, "", ""},
        {"scan.png", 6000000, false, 0, "", "You must select either a JPG, PDF or a GIF file"},
    };
    for (const Case &c : cases) {
        const AttachmentFiles::UploadCheck check = AttachmentFiles::CheckUpload(make(c.name, c.size));
        EXPECT_EQ(check.error.isEmpty(), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_TRUE(check.error.startsWith(QLatin1String(c.error))) << c.name;
        }
        if (c.ok) {
            EXPECT_EQ(check.contentType, c.type) << c.name;
            EXPECT_EQ(check.flag, QLatin1String(c.flag)) << c.name;
        }
    }
    // The extension is an accepted one, so it is the failed open that gets reported.
    EXPECT_TRUE(AttachmentFiles::CheckUpload(dir.filePath(QStringLiteral("missing.pdf"))).error.startsWith(
        QStringLiteral("Failed to open file\r")));
}

// The job's number leads, so that two jobs' attachments of one name are two
// files; nothing of a folder in the name is kept.
TEST(Attachments, LocalCopyNameIsTheJobsAndNamesNoFolder)
{
    struct Case {
        int book;
        QString name;
        QString expect; // empty: refused
    };
    // 304 characters long. The expected result is 9 for "Job 1001 ", 242 letters and 4 for ".pdf",
    // 255 in all, the usual limit for one file name.
    const QString longName = QString(300, QLatin1Char('p')) + QStringLiteral(".pdf");
    const Case cases[] = {
        {1001, QStringLiteral("POD.pdf"), QStringLiteral("Job 1001 POD.pdf")},
        {2002, QStringLiteral("POD.pdf"), QStringLiteral("Job 2002 POD.pdf")},
        {0, QStringLiteral("inv.pdf"), QStringLiteral("inv.pdf")},
        {1001, QStringLiteral("../../etc/passwd"), QStringLiteral("Job 1001 passwd")},
        {1001, QStringLiteral("C:\\Windows\\evil.exe"), QStringLiteral("Job 1001 evil.exe")},
        // Longer than a folder takes: shortened, its type kept.
        {1001, longName, QStringLiteral("Job 1001 ") + QString(242, QLatin1Char('p')) + QStringLiteral(".pdf")},
        {1001, QStringLiteral("/tmp/x/"), QString()},
        {1001, QStringLiteral(".."), QString()},
        {1001, QStringLiteral("pod") + QChar(0) + QStringLiteral(".pdf"), QString()},
    };
    // Compared as standard strings so that a failure prints readable text, with the label cut to
    // 20 characters because of the long name.
    for (const Case &c : cases)
        EXPECT_EQ(AttachmentFiles::LocalCopyName(c.book, c.name).toStdString(), c.expect.toStdString()) << c.name.left(20).toStdString();
    // The extension decides, in any case; a name without one is refused.
    EXPECT_TRUE(AttachmentFiles::IsOpenableDocument(QStringLiteral("inv.PDF")));
    EXPECT_FALSE(AttachmentFiles::IsOpenableDocument(QStringLiteral("evil.exe")));
    EXPECT_FALSE(AttachmentFiles::IsOpenableDocument(QStringLiteral("run.sh")));
    EXPECT_FALSE(AttachmentFiles::IsOpenableDocument(QStringLiteral("noext")));
}

}
