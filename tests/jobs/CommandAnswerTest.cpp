/*
 * Checks how WithReason joins a console message and the server's reason into the one text shown to
 * the user.
 */
#include "link/CommandAnswer.h"
#include "support/TestMain.h"

#include <gtest/gtest.h>

// The server's reason is set apart from the console's words, however those
// end; without a reason the words stand alone, with nothing trailing.
TEST(CommandAnswer, TheServersReasonIsSetApartFromTheWords)
{
    // The end of the words picks the separator: a newline is kept as it is, a full stop or colon
    // gets a space, and other endings get a colon and a space once trailing blanks are gone. A
    // reason of blanks counts as none, and a colon that starts the reason is not doubled.
    const struct {
        const char *what, *reason, *shown;
    } cases[] = {
        {"Failed to delete manifest", "Manifest 105 still has jobs", "Failed to delete manifest: Manifest 105 still has jobs"},
        {"Failed to delete manifest ", "Manifest 105 still has jobs", "Failed to delete manifest: Manifest 105 still has jobs"},
        {"Failed to delete manifest", "", "Failed to delete manifest"},
        {"Failed to delete manifest", "  ", "Failed to delete manifest"},
        {"Failed to save job.\n", "No way", "Failed to save job.\nNo way"},
        {"Failed to save job.\n", "", "Failed to save job."},
        {"Failed to delete this time.", "Locked", "Failed to delete this time. Locked"},
        {"Failed:", "Locked", "Failed: Locked"},
        {"Error updating job", ": job 9 not found", "Error updating job: job 9 not found"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WithReason(QString::fromLatin1(c.what), QString::fromLatin1(c.reason)), QString::fromLatin1(c.shown))
            << c.what << " + " << c.reason;
}
