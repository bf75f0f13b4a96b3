/*
 * Runs Dialogs::saveFileName through a chain of steps in one process and checks the path each save
 * dialog is given and the answer that comes back. HOME and XDG_CONFIG_HOME are first pointed into
 * a temporary folder, and the recording dialogs stand in for the despatcher, a queued text being
 * the file he chose. The folder last saved in is shared by the steps, so each one starts from what
 * those before it left.
 */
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

// A save dialog starts in the despatcher's documents folder (his home while
// he has none), then where he last saved, never in the folder the console
// runs in; a path it is given in full stays as it is.
TEST(SaveFolder, ASaveDialogStartsWhereTheDespatcherLastSavedElseInHisDocuments)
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
        QString suggested;
        QString starts; // what the dialog is given
        QString chosen; // empty: cancelled
    };
    // The order counts: the save of available.csv in the second step is why the third starts in
    // runs, and the cancel in the third must leave it there for the fourth.
    const Step steps[] = {
        {"no documents folder yet", [] {}, QStringLiteral("Manifest 5001"), home + QStringLiteral("/Manifest 5001"), QString()},
        {"a documents folder", [&] { QDir().mkpath(documents); }, QString(), documents,
         elsewhere + QStringLiteral("/available.csv")},
        {"after a save elsewhere", [] {}, QStringLiteral("Manifest1234.xml"), elsewhere + QStringLiteral("/Manifest1234.xml"),
         QString()},
        {"a cancelled dialog changes nothing", [] {}, QString(), elsewhere, QString()},
        {"a full path", [] {}, place.filePath(QStringLiteral("x/report.pdf")), place.filePath(QStringLiteral("x/report.pdf")),
         QString()},
        {"the folder last saved in gone", [&] { QDir(elsewhere).removeRecursively(); }, QString(), documents, QString()},
        {"a fresh start", [&] {
             // The folder is made again and saved into, so that a start in documents shows the
             // reset forgot it, not that it is missing.
             QDir().mkpath(elsewhere);
             dialogs().queueText(elsewhere + QStringLiteral("/r.pdf"));
             Dialogs::saveFileName(QStringLiteral("Save Report"));
             resetProcessState();
         },
         QString(), documents, QString()},
    };
    for (const Step &s : steps) {
        s.before();
        // Cleared after before(), because the last step shows a save dialog of its own and exactly
        // one is expected below.
        dialogs().clear();
        if (!s.chosen.isEmpty())
            dialogs().queueText(s.chosen);
        EXPECT_EQ(Dialogs::saveFileName(QStringLiteral("Export Manifest"), s.suggested), s.chosen) << s.what;
        ASSERT_EQ(dialogs().shown().size(), 1u) << s.what;
        EXPECT_EQ(dialogs().shown().front().kind, DialogKind::SaveFile) << s.what;
        EXPECT_EQ(dialogs().shown().front().text, s.starts) << s.what;
    }
}

}
