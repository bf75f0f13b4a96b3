#include "platform/Dialogs.h"
#include "platform/StateReset.h"

#include "support/ScopedEnv.h"
#include "support/TestMain.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace platform;
using corvane::test::dialogs;
using corvane::test::ScopedEnv;

namespace {

// A file dialog, to open or to save, starts in the despatcher's documents
// folder (his home while he has none), then where he last opened or saved a
// file, never in the folder the console runs in; a path it is given in full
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
        {"after a save", [] {}, DialogKind::OpenFile, QString(), documents, QString()},
        {"the folder last chosen in gone",
         [&] {
             dialogs().queueText(elsewhere + QStringLiteral("/r.pdf"));
             Dialogs::saveFileName(QStringLiteral("Save Report"));
             QDir(elsewhere).removeRecursively();
         },
         DialogKind::OpenFile, QString(), documents, QString()},
        {"a fresh start",
         [&] {
             QDir().mkpath(elsewhere);
             dialogs().queueText(elsewhere + QStringLiteral("/r.pdf"));
             Dialogs::saveFileName(QStringLiteral("Save Report"));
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

}
