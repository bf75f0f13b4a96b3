#include "platform/FileNames.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace platform;

namespace {

int Bytes(const QString &name)
{
    return int(QFile::encodeName(name).size());
}

}

TEST(FileNames, ANumberGoesBeforeTheWholeExtension)
{
    struct Case {
        const char *name;
        const char *stem;
        const char *second;
    };
    const Case cases[] = {
        {"a.tar.gz", "a", "a (2).tar.gz"},
        {"backup.TAR.XZ", "backup", "backup (2).TAR.XZ"},
        {"Allocated Work.xlsx", "Allocated Work", "Allocated Work (2).xlsx"},
        {"Manifest 12.5.xlsx", "Manifest 12.5", "Manifest 12.5 (2).xlsx"},
        {"notes", "notes", "notes (2)"},
        {".profile", ".profile", ".profile (2)"},
        {"a.b c", "a.b c", "a.b c (2)"},
        {"tar.gz", "tar", "tar (2).gz"},
        {"scan.", "scan.", "scan. (2)"},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(FileNames::SplitName(name).stem, QString::fromUtf8(c.stem)) << c.name;
        EXPECT_EQ(FileNames::SplitName(name).stem + FileNames::SplitName(name).extension, name) << c.name;
        EXPECT_EQ(FileNames::Numbered(name, 1), name) << c.name;
        EXPECT_EQ(FileNames::Numbered(name, 2), QString::fromUtf8(c.second)) << c.name;
    }
    EXPECT_EQ(FileNames::Numbered(QStringLiteral("a.tar.gz"), 12), QStringLiteral("a (12).tar.gz"));
}

// Names past what a folder takes lose the end of their stem, by whole
// characters however many bytes each takes, and keep their extension and
// their number.
TEST(FileNames, ALongNameIsShortenedToWhatAFolderTakes)
{
    const struct {
        const char *what;
        QString name;
        QString extension;
    } cases[] = {
        {"plain letters", QString(300, QLatin1Char('a')) + QStringLiteral(".pdf"), QStringLiteral(".pdf")},
        {"two-byte letters", QString(200, QChar(0x00e9)) + QStringLiteral(".xlsx"), QStringLiteral(".xlsx")},
        {"four-byte letters", QString::fromUtf8("\xf0\x9f\x9a\x9a").repeated(80) + QStringLiteral(".tar.gz"),
         QStringLiteral(".tar.gz")},
        {"a letter and its accent", QStringLiteral("e\u0301").repeated(100) + QStringLiteral(".jpg"), QStringLiteral(".jpg")},
        {"an extension-like tail too long to keep", QStringLiteral("a.") + QString(300, QLatin1Char('b')), QString()},
    };
    for (const auto &c : cases) {
        for (int n : {1, 2, 100}) {
            const QString fitted = FileNames::Numbered(c.name, n);
            EXPECT_LE(Bytes(fitted), FileNames::MaxNameBytes) << c.what << " " << n;
            EXPECT_GT(Bytes(fitted), FileNames::MaxNameBytes - 8) << c.what << " " << n << ": cut no more than needed";
            EXPECT_TRUE(fitted.endsWith(c.extension)) << c.what << " " << n;
            if (n > 1) {
                EXPECT_TRUE(fitted.endsWith(QStringLiteral(" (%1)").arg(n) + c.extension)) << c.what << " " << n;
            }
            const QString tail = (n > 1 ? QStringLiteral(" (%1)").arg(n) : QString()) + c.extension;
            const QString kept = fitted.chopped(tail.size());
            EXPECT_TRUE(c.name.startsWith(kept)) << c.what << " " << n << ": the start of the name";
            EXPECT_FALSE(kept.back().isHighSurrogate()) << c.what << " " << n << ": whole characters";
        }
    }
    const QString accents = FileNames::Fitted(QStringLiteral("e\u0301").repeated(100) + QStringLiteral(".jpg"));
    EXPECT_EQ(accents.chopped(4).size() % 2, 0) << "each e keeps its accent";
    EXPECT_EQ(FileNames::Fitted(QStringLiteral("Allocated Work.xlsx")), QStringLiteral("Allocated Work.xlsx"));
    EXPECT_EQ(FileNames::Shortened(QString(300, QLatin1Char('x')), 20).size(), FileNames::MaxNameBytes - 20);
}

TEST(FileNames, ANameNoFileCanHaveIsRefusedInWords)
{
    const struct {
        QString name;
        const char *says;
    } cases[] = {
        {QString(), "needs a name"},
        {QStringLiteral("   "), "needs a name"},
        {QStringLiteral(".."), "names a folder"},
        {QStringLiteral("pod/1.pdf"), "\"/\""},
        {QStringLiteral("pod") + QChar(0) + QStringLiteral(".pdf"), "null character"},
        {QString(256, QLatin1Char('a')), "longer than the 255 bytes"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(FileNames::Refusal(c.name).contains(QLatin1String(c.says))) << FileNames::Refusal(c.name).toStdString();
    for (const QString &fine : {QStringLiteral("pod 1.pdf"), QStringLiteral("a:b?.jpg"), QString(255, QLatin1Char('a'))})
        EXPECT_TRUE(FileNames::Refusal(fine).isEmpty()) << fine.toStdString();
}
