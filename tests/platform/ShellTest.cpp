/*
 * Checks how Shell opens a file with an outside program, using small shell scripts as that
 * program. Its answer comes later through a callback, so the tests wait with waitFor;
 * helpersRunning() tells when the script itself has ended, which may be well after the answer. An
 * exit code of 0, or a script still running when the patience is over, counts as opened, while
 * another exit code, a kill or a missing program does not. openSaved() turns such a failure into a
 * message that names the file.
 */
#include "platform/Shell.h"

#include "support/ScriptProgram.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

using namespace platform;
using corvane::test::dialogs;
using corvane::test::waitFor;
using corvane::test::WriteScript;

namespace {

// Sends this process's terminal output to a file while it lives, so that a
// test can see what would have reached the terminal.
class TerminalCapture {
public:
    // Works on descriptors 1 and 2 and not on the C++ streams, because a program started meanwhile
    // inherits the descriptors. Text already buffered is flushed first, so that it goes to the
    // terminal and not into the file.
    explicit TerminalCapture(const QString &path)
    {
        std::fflush(stdout);
        std::fflush(stderr);
        // Copies of the real output, kept so that the destructor can put them back.
        m_out = dup(1);
        m_err = dup(2);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        ::close(fd);
    }
    // Flushes before switching back, or text still buffered would miss the file and turn up on the
    // terminal.
    ~TerminalCapture()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(m_out, 1);
        dup2(m_err, 2);
        ::close(m_out);
        ::close(m_err);
    }

private:
    int m_out = -1;
    int m_err = -1;
};

class ShellOpener : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The name is the same each time, so a new script takes the place of the one before.
    QString script(const QString &body) { return WriteScript(dir.path(), QStringLiteral("opener"), body); }
    // The opener's answer for path, once it has one.
    std::optional<bool> open(const QString &path)
    {
        // Stays empty when waitFor gives up, which keeps "no answer" apart from "not opened".
        std::optional<bool> answer;
        Shell::openFile(path, [&answer](bool opened) { answer = opened; });
        waitFor([&] { return answer.has_value(); });
        return answer;
    }
    QTemporaryDir dir;
};

}

TEST_F(ShellOpener, AnswersWithTheOpenersExitAndKeepsItsOutputOffTheTerminal)
{
    const QString book = dir.filePath(QStringLiteral("Allocated Work 1.xlsx"));
    // Each script writes its first argument here before it does anything else.
    const QString given = dir.filePath(QStringLiteral("given"));
    const struct {
        const char *body;
        bool opened;
    } cases[] = {
        {"exit 0", true},
        // xdg-open with no program for the type: chatter on both channels.
        {"echo 'xdg-mime: no method available'; echo 'gio: not supported' >&2; exit 3", false},
        {"exit 4", false},
        {"kill -9 $$", false},
    };
    const QString output = dir.filePath(QStringLiteral("terminal"));
    for (const auto &c : cases) {
        // arg() fills in %1 alone; '%s' and $1 pass through to the shell. Quoting "$1" keeps the
        // spaces of the path as they were given.
        Shell::setOpenerProgram(script(QStringLiteral("printf '%s' \"$1\" > '%1'\n").arg(given) + QLatin1String(c.body)));
        std::optional<bool> answer;
        {
            // The capture ends with this block, so that the checks below read a finished file and
            // their own failures reach the terminal.
            TerminalCapture capture(output);
            answer = open(book);
        }
        ASSERT_TRUE(answer.has_value()) << c.body;
        EXPECT_EQ(*answer, c.opened) << c.body;
        QFile terminal(output);
        ASSERT_TRUE(terminal.open(QIODevice::ReadOnly));
        EXPECT_EQ(terminal.readAll().toStdString(), "") << c.body;
        QFile argument(given);
        ASSERT_TRUE(argument.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(argument.readAll()), book) << "the file's own path, spaces and all";
    }

    // A program that cannot be started must still bring an answer, and that answer is false.
    Shell::setOpenerProgram(dir.filePath(QStringLiteral("no-such-opener")));
    EXPECT_EQ(open(book), std::optional<bool>(false));
}

TEST_F(ShellOpener, AnOpenerStillRunningAfterItsPatienceHasOpenedTheFile)
{
    // As xdg-open does without a desktop session: it waits for the program it started.
    const QString ended = dir.filePath(QStringLiteral("ended"));
    // The answer is due after 200 ms, the marker file after 2 seconds and the failing exit
    // straight after it.
    Shell::setOpenerProgram(script(QStringLiteral("sleep 2\ntouch '%1'\nexit 1").arg(ended)));
    Shell::setHelperPatience(200);
    int answers = 0;
    std::optional<bool> answer;
    Shell::openFile(dir.filePath(QStringLiteral("book.xlsx")), [&](bool opened) {
        ++answers;
        answer = opened;
    });
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    EXPECT_FALSE(QFile::exists(ended)) << "answered before the opener ended";
    // Waiting for the script's end gives its exit code 1 the chance to bring a second answer,
    // which the count below would show.
    ASSERT_TRUE(waitFor([&] { return Shell::helpersRunning() == 0; })) << "the opener never ended";
    EXPECT_TRUE(QFile::exists(ended));
    EXPECT_EQ(answers, 1) << "its late failure is not told";
}

TEST_F(ShellOpener, ASavedFileNoProgramOpensIsNamedToTheDespatcher)
{
    const QString book = dir.filePath(QStringLiteral("Allocated Work 1.xlsx"));
    Shell::setOpenerProgram(script(QStringLiteral("exit 0")));
    Shell::openSaved(book);
    // Success shows nothing that could be waited for, so the test waits for the script's end;
    // looking sooner would prove nothing.
    ASSERT_TRUE(waitFor([] { return Shell::helpersRunning() == 0; })) << "the opener never ended";
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join('|').toStdString();

    Shell::setOpenerProgram(script(QStringLiteral("exit 3")));
    Shell::openSaved(book);
    ASSERT_TRUE(waitFor([] { return !dialogs().shown().empty(); }));
    EXPECT_EQ(dialogs().shown().front().kind, DialogKind::Information) << "a save that worked";
    EXPECT_EQ(dialogs().shown().front().text,
              QStringLiteral("The file was saved as %1 but no program opened it.").arg(book));
}
