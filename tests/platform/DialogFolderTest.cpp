#include "platform/Dialogs.h"
#include "platform/PrivateFolder.h"
#include "platform/StateReset.h"

#include "support/ScopedEnv.h"
#include "support/TestMain.h"

#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace platform;
using corvane::test::dialogs;
using corvane::test::ScopedEnv;

namespace {

// A file dialog, to open or to save, starts in the despatcher's documents
// folder (his home while he has none), then where he last opened a file or
// a folder last took one he saved, never in the folder the console runs in; a path it is given in full
// stays as it is, and what is chosen there moves nothing.
TEST(DialogFolder, AFileDialogStartsWhereTheDespatcherLastOpenedOrSavedElseInHisDocuments)
{
    QTemporaryDir place;
    ASSERT_TRUE(place.isValid());
    const QString home = place.filePath(QStringLiteral("home"));
    const QString documents = home + QStringLiteral("/Documents");
    const QString elsewhere = place.filePath(QStringLiteral("runs"));
    ASSERT_TRUE(QDir().mkpath(home) && QDir().mkpath(elsewhere));
    const ScopedEnv homeEnv("HOME", home);
    const ScopedEnv configEnv("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));

    struct Step {
        const char *what;
        std::function<void()> before;
        DialogKind kind;
        QString suggested;
        QString starts; // what the dialog is given
        QString chosen; // empty: cancelled
    };
    const QString sounds = place.filePath(QStringLiteral("sounds"));
    const Step steps[] = {
        {"no documents folder yet", [] {}, DialogKind::SaveFile, QStringLiteral("Manifest 5001"),
         home + QStringLiteral("/Manifest 5001"), QString()},
        {"a documents folder", [&] { QDir().mkpath(documents); }, DialogKind::OpenFile, QString(), documents,
         elsewhere + QStringLiteral("/pod.pdf")},
        {"after an open elsewhere", [] {}, DialogKind::SaveFile, QStringLiteral("Manifest1234.xml"),
         elsewhere + QStringLiteral("/Manifest1234.xml"), QString()},
        {"a cancelled dialog changes nothing", [] {}, DialogKind::OpenFile, QString(), elsewhere, QString()},
        {"a full path, chosen in", [] {}, DialogKind::OpenFile, sounds + QStringLiteral("/ding.wav"),
         sounds + QStringLiteral("/ding.wav"), sounds + QStringLiteral("/bell.wav")},
        {"after a choice in a dialog of its own place", [] {}, DialogKind::SaveFile, QString(), elsewhere,
         documents + QStringLiteral("/available.csv")},
        // A folder is where the next dialog starts once it took the file.
        {"a file chosen but not yet saved", [] {}, DialogKind::OpenFile, QString(), elsewhere, QString()},
        {"after a save",
         [&] { EXPECT_TRUE(PrivateFolder::claimSavedFile(documents + QStringLiteral("/available.csv"))); },
         DialogKind::OpenFile, QString(), documents, QString()},
        {"after a save a folder refused",
         [&] {
             dialogs().queueText(place.filePath(QStringLiteral("gone/r.pdf")));
             const QString refused = Dialogs::saveFileName(QStringLiteral("Save Report"));
             QString why;
             EXPECT_FALSE(PrivateFolder::claimSavedFile(refused, &why));
             EXPECT_FALSE(why.isEmpty());
         },
         DialogKind::SaveFile, QString(), documents, QString()},
        {"the folder last chosen in gone",
         [&] {
             EXPECT_TRUE(PrivateFolder::claimSavedFile(elsewhere + QStringLiteral("/r.pdf")));
             QDir(elsewhere).removeRecursively();
         },
         DialogKind::OpenFile, QString(), documents, QString()},
        {"a fresh start",
         [&] {
             QDir().mkpath(elsewhere);
             EXPECT_TRUE(PrivateFolder::claimSavedFile(elsewhere + QStringLiteral("/r.pdf")));
             resetProcessState();
         },
         DialogKind::SaveFile, QString(), documents, QString()},
    };
    for (const Step &s : steps) {
        s.before();
        dialogs().clear();
        if (!s.chosen.isEmpty())
            dialogs().queueText(s.chosen);
        const QString chosen = s.kind == DialogKind::OpenFile ? Dialogs::openFileName(QStringLiteral("Open"), s.suggested)
                                                               : Dialogs::saveFileName(QStringLiteral("Export Manifest"), s.suggested);
        EXPECT_EQ(chosen, s.chosen) << s.what;
        ASSERT_EQ(dialogs().shown().size(), 1u) << s.what;
        EXPECT_EQ(dialogs().shown().front().kind, s.kind) << s.what;
        EXPECT_EQ(dialogs().shown().front().text, s.starts) << s.what;
    }
}

// The print dialog's file, for a print into a file, starts where the file
// dialogs do, not in the home folder, named by the document.
TEST(DialogFolder, APrintIntoAFileStartsWhereTheFileDialogsDo)
{
    QTemporaryDir place;
    ASSERT_TRUE(place.isValid());
    const QString home = place.filePath(QStringLiteral("home"));
    const QString runs = place.filePath(QStringLiteral("runs"));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Documents")) && QDir().mkpath(runs));
    const ScopedEnv homeEnv("HOME", home);
    const ScopedEnv configEnv("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    resetProcessState();
    const auto startsAt = [](const QString &document) {
        QPrinter printer;
        printer.setDocName(document);
        const std::unique_ptr<QPrintDialog> dialog = Dialogs::makePrintDialog(printer);
        const auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        return file ? file->text() : QStringLiteral("no file box");
    };
    EXPECT_EQ(startsAt(QStringLiteral("Driver Manifest")), home + QStringLiteral("/Documents/Driver Manifest.pdf"));
    ASSERT_TRUE(PrivateFolder::claimSavedFile(runs + QStringLiteral("/labels.pdf")));
    EXPECT_EQ(startsAt(QStringLiteral("Labels")), runs + QStringLiteral("/Labels.pdf"));
    EXPECT_EQ(startsAt(QString()), runs + QStringLiteral("/print.pdf"));
    resetProcessState();
}

}
