/*
 * Checks Scanner against SANE's own test backend and against shell scripts put in place of the
 * helper program that does the scanning. The fixture writes the two SANE configuration files ahead
 * of a scan, which is how a case picks its pixel depth, picture, read speed or fault. The last
 * test runs itself again in a child process, has that killed during a scan and checks what the
 * next start clears away. The helper program and the private folder's place are held for the whole
 * process, so changes made to them here in the parent are put back.
 */
#include "platform/PrivateFolder.h"
#include "platform/Scanner.h"

#include "support/ChildConsole.h"
#include "support/QtPrinters.h"
#include "support/ScriptProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

using namespace platform;

namespace {

// SANE takes its configuration folder from the environment when it first
// starts in a process, so every test here shares one folder and rewrites
// its files: "dll.conf" names the backends, "test.conf" sets SANE's own
// test scanner (two devices, a page of 80 x 100 mm).
class ScannerTest : public ::testing::Test {
protected:
    static QString configDir()
    {
        // Both statics are set up once, on the first call: the folder lasts until the process
        // ends, and the variable is set before SANE can read it, as configure() comes through here
        // before a test's first scan.
        static QTemporaryDir dir;
        static const bool set = qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
        (void)set;
        return dir.path();
    }

    // The case's own options go after the defaults, and a later line is relied on to win: "depth
    // 1" follows "depth 8", and a white picture follows the black one. Empty backends leave
    // dll.conf empty, so that SANE has no scanner to offer.
    static void configure(const QByteArray &backends, const QByteArray &testOptions = QByteArray())
    {
        write(QStringLiteral("dll.conf"), backends);
        write(QStringLiteral("test.conf"), "number_of_devices 2\n"
                                           "mode Gray\n"
                                           "depth 8\n"
                                           "resolution 50.0\n"
                                           "test-picture \"Solid black\"\n"
                                           "tl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n" +
                                               testOptions);
    }

private:
    static void write(const QString &name, const QByteArray &text)
    {
        QFile f(configDir() + QLatin1Char('/') + name);
        // Truncating drops the options of the case before. An ASSERT that fails here leaves
        // write() alone: the test is marked as failed but runs on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
};

}

TEST_F(ScannerTest, ListsAndScansFromSanesTestScanner)
{
    configure("test\n");
    QList<ScannerDevice> found;
    QString error;
    ASSERT_TRUE(Scanner::devices(&found, &error)) << error.toStdString();
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].name, QStringLiteral("test:0"));
    EXPECT_EQ(found[1].name, QStringLiteral("test:1"));
    EXPECT_FALSE(found[0].label().isEmpty());

    const struct {
        const char *name;
        QByteArray options;
        ScanSettings settings;
        QString device;
        QImage::Format format;
        // At 50 dpi 80 mm is 80 / 25.4 x 50 = 157.48 pixels and 100 mm is 196.85; at 100 dpi they
        // are 314.96 and 393.7.
        int width, height; // 80 x 100 mm at the resolution
        QColor colour;
    } cases[] = {
        {"grey, the first scanner", "", {false, 50}, QString(), QImage::Format_Grayscale8, 157, 196, Qt::black},
        {"colour at 100 dpi", "", {true, 100}, QStringLiteral("test:1"), QImage::Format_RGB888, 315, 393, Qt::black},
        {"colour in three passes", "three-pass true\n", {true, 50}, QString(), QImage::Format_RGB888, 157, 196, Qt::black},
        {"one bit a pixel, black", "depth 1\n", {false, 50}, QString(), QImage::Format_Grayscale8, 157, 196, Qt::black},
        {"one bit a pixel, white", "depth 1\ntest-picture \"Solid white\"\n", {false, 50}, QString(),
         QImage::Format_Grayscale8, 157, 196, Qt::white},
        {"sixteen bits a sample", "depth 16\ntest-picture \"Solid white\"\n", {false, 50}, QString(),
         QImage::Format_Grayscale8, 157, 196, Qt::white},
    };
    for (const auto &c : cases) {
        configure("test\n", c.options);
        QImage image;
        ASSERT_TRUE(Scanner::scan(c.device, c.settings, &image, &error)) << c.name << ": " << error.toStdString();
        EXPECT_EQ(image.format(), c.format) << c.name;
        // One pixel either way is allowed, since a length such as 196.85 may come out as 196 or
        // 197.
        EXPECT_NEAR(image.width(), c.width, 1) << c.name;
        EXPECT_NEAR(image.height(), c.height, 1) << c.name;
        // The first and the last pixel together show that the page is filled to its end. With one
        // bit a pixel both black and white are tried, since a scan that swapped the two would fail
        // here.
        EXPECT_EQ(image.pixelColor(0, 0), c.colour) << c.name;
        EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), c.colour) << c.name;
    }
}

TEST_F(ScannerTest, SaysWhyItCannotScan)
{
    // One byte a read, a fifth of a second apart: a page takes hours.
    const QByteArray endless = "read-limit true\nread-limit-size 1\nread-delay true\nread-delay-duration 200000\n";
    const struct {
        const char *name;
        QByteArray backends;
        QByteArray options;
        QString device;
        QString message;
        // A case that names no limit keeps the one ScanSettings starts with. The last case sets
        // 1500 ms, which its message words as 2 seconds.
        int timeLimitMs = ScanSettings().timeLimitMs;
    } cases[] = {
        {"no scanner at all", "", "", QString(), Scanner::noScannerMessage()},
        {"a scanner that is not there", "test\n", "", QStringLiteral("nosuch:0"),
         QStringLiteral("The scanner \"nosuch:0\" could not be opened: Invalid argument")},
        {"a jam while reading", "test\n", "read-status-code \"SANE_STATUS_JAMMED\"\n", QString(),
         QStringLiteral("The scan failed: Document feeder jammed")},
        {"a scanner that never finishes", "test\n", endless, QString(),
         QStringLiteral("The scanner did not finish within 2 seconds, so the scan was stopped. "
                        "Check the scanner and try again."),
         1500},
    };
    for (const auto &c : cases) {
        configure(c.backends, c.options);
        // The picture starts as 2 x 2 pixels, so that a null one afterwards shows the failed scan
        // emptied it and did not just leave it alone.
        QImage image(2, 2, QImage::Format_RGB32);
        QString error;
        ScanSettings settings;
        settings.timeLimitMs = c.timeLimitMs;
        EXPECT_FALSE(Scanner::scan(c.device, settings, &image, &error)) << c.name;
        EXPECT_EQ(error, c.message) << c.name;
        EXPECT_TRUE(image.isNull()) << c.name;
    }

    // Nothing of the stopped scan is left behind: the next one works.
    configure("test\n");
    QImage image;
    QString error;
    EXPECT_TRUE(Scanner::scan(QString(), ScanSettings{false, 50}, &image, &error)) << error.toStdString();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));

    // With no backend a scan fails, as the first case shows, but listing succeeds and gives an
    // empty list.
    configure("");
    // The stale entry shows that devices() replaces what the list held and does not add to it.
    QList<ScannerDevice> found{{QStringLiteral("stale"), {}, {}, {}}};
    EXPECT_TRUE(Scanner::devices(&found, &error)) << "no scanner is no failure to list";
    EXPECT_TRUE(found.isEmpty());
}

TEST_F(ScannerTest, KeepsTheEventLoopTurningWhileItScans)
{
    // Small reads with a pause before each make the scan take a while.
    configure("test\n", "read-limit true\nread-limit-size 8192\nread-delay true\nread-delay-duration 5000\n");
    // The page is about 157 x 196 = 30,772 bytes, so reads of 8192 bytes make four, each held up
    // by 5 ms: some 20 ms in which the timer can fire.
    bool ticked = false;
    // A timer of 0 ms fires only when an event loop runs. scan() returns only when the page is
    // done, so the tick has to come from a loop turning inside it.
    QTimer::singleShot(0, [&] { ticked = true; });
    QImage image;
    QString error;
    ASSERT_TRUE(Scanner::scan(QString(), ScanSettings{false, 50}, &image, &error)) << error.toStdString();
    EXPECT_TRUE(ticked);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::black));
}

// Stand-ins for the helper show what the console does when the program that
// talks to SANE hangs, dies or is missing, whatever the backend.
TEST_F(ScannerTest, EndsAHelperThatHangsOrDies)
{
    QTemporaryDir dir;
    // Writes a script into the test's folder and gives its path, ready for setHelperProgram(). The
    // scripts that hang use exec, so that sleep takes over the shell's process and ending the
    // helper ends the sleep too.
    const auto helper = [&](const char *name, const QByteArray &script) {
        return corvane::test::WriteScript(dir.path(), QString::fromLatin1(name), QString::fromLatin1(script));
    };
    // "scan DEVICE MODE DPI FILE": the page goes to $5.
    const QByteArray onePixel = "printf 'P5\\n1 1\\n255\\n\\377' > \"$5\"\n";
    // The two that hang differ in the "ok" line: once that outcome is told the page counts, though
    // the helper never ends, and scan() gives true with no error. Without it the time limit
    // decides. The page of onePixel is a grey picture of 1 x 1 whose single byte, octal 377, is
    // 255.
    const struct {
        const char *name;
        QString program;
        bool scanned;
        QString message;
    } cases[] = {
        {"hangs before its outcome", helper("hangs", "exec sleep 600\n"), false, Scanner::timeLimitMessage(1500)},
        {"hangs in SANE's shutdown after the page", helper("lingers", onePixel + "echo ok\nexec sleep 600\n"), true,
         QString()},
        {"crashes", helper("crashes", "kill -SEGV $$\n"), false,
         QStringLiteral("The scanning program stopped before it finished (it crashed).")},
        {"ends without an outcome", helper("quits", "echo working\nexit 3\n"), false,
         QStringLiteral("The scanning program stopped before it finished (exit code 3).")},
        {"is missing", dir.filePath(QStringLiteral("corvane-scan")), false,
         QStringLiteral("The scanning program corvane-scan is missing. Reinstall the console to scan.")},
    };
    for (const auto &c : cases) {
        Scanner::setHelperProgram(c.program);
        ScanSettings settings;
        // Short, because the helpers that hang are waited for until the limit.
        settings.timeLimitMs = 1500;
        QImage image;
        QString error;
        EXPECT_EQ(Scanner::scan(QString(), settings, &image, &error), c.scanned) << c.name;
        EXPECT_EQ(error, c.message) << c.name;
        EXPECT_EQ(image.isNull(), !c.scanned) << c.name;
    }
    // Looked at after all five cases, so that a folder left by a helper that hung, crashed or
    // never started would show. Hidden entries are asked for as well.
    EXPECT_TRUE(QDir(PrivateFolder::path()).entryList({QStringLiteral("scan-*")}, QDir::AllEntries | QDir::Hidden).isEmpty())
        << "each scan's folder goes with it";
    // Listing has a time limit of its own, the third argument: 2000 ms here, told as 2 seconds.
    Scanner::setHelperProgram(helper("lists-forever", "exec sleep 600\n"));
    QList<ScannerDevice> found;
    QString error;
    EXPECT_FALSE(Scanner::devices(&found, &error, 2000));
    EXPECT_EQ(error, QStringLiteral("The scanners were not found within 2 seconds. Check the scanners and try again."));
    // An empty name puts the console's own helper back. Without this the tests that follow in this
    // process would be given a script whose temporary folder is gone.
    Scanner::setHelperProgram(QString());

    // The console's own helper is found and scans again.
    EXPECT_TRUE(QFileInfo(Scanner::helperProgram()).isExecutable());
    configure("test\n");
    QImage image;
    EXPECT_TRUE(Scanner::scan(QString(), ScanSettings{false, 50}, &image, &error)) << error.toStdString();
}

namespace {

// Set in the console's process: the folder all it makes is under.
constexpr char kKilledConsoleRoot[] = "CORVANE_TEST_SCAN_ROOT";

// Sets both times of path to that many hours before now: 25 hours is 90,000 seconds back. A
// symbolic link is touched itself, not what it points to.
void TouchAgo(const QString &path, int hours)
{
    // The first entry is the time of last access, the second that of last change.
    const timespec when[2] = {{std::time(nullptr) - hours * 3600, 0}, {std::time(nullptr) - hours * 3600, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), when, AT_SYMLINK_NOFOLLOW);
}

}

// A console killed while the scanner writes its page leaves the scan's
// folder in its private folder; a start a day later removes it, and leaves
// the folder the despatcher keeps his scans in beside it. The console runs
// in a process of its own (this test again), which the stand-in for the
// scanning helper kills once it has written half a page.
TEST(ScanFolder, TheFolderOfAScanAKilledConsoleLeftGoesADayLater)
{
    // The parent finds the variable unset and goes on below; the child finds the root folder in it
    // and takes this branch, which ends with its death.
    const QString childRoot = qEnvironmentVariable(kKilledConsoleRoot);
    if (!childRoot.isEmpty()) {
        PrivateFolder::setPlace(QString()); // in the home's cache
        // The script writes the header of an 80 x 100 page and none of its bytes, then kills its
        // parent. It counts on the console having started it directly, so that $PPID is the
        // console. KILL cannot be caught, so no destructor gets to clear the scan's folder away.
        Scanner::setHelperProgram(corvane::test::WriteScript(childRoot, QStringLiteral("corvane-scan"),
                                                             QStringLiteral("printf 'P5\\n80 100\\n255\\n' > \"$5\"\n"
                                                                            "kill -KILL $PPID\n")));
        QImage image;
        Scanner::scan(QString(), ScanSettings{}, &image);
        // Reached only if the kill did not end the child. The child then leaves normally, which
        // the parent's check for CrashExit also catches.
        ADD_FAILURE() << "the console outlived its scan";
        return;
    }
    QTemporaryDir root;
    ChildConsoleFolders folders;
    ASSERT_TRUE(root.isValid() && folders.make(root.path()));
    QProcessEnvironment env = folders.environment();
    // This entry is what turns the child's run of the same test into the console that is killed.
    env.insert(QLatin1String(kKilledConsoleRoot), root.path());
    QProcess console;
    StartThisTestAlone(console, env);
    ASSERT_TRUE(console.waitForFinished(120000)) << console.readAll().toStdString();
    // QProcess reports an end by a signal as CrashExit, so a normal exit means the child was not
    // killed.
    ASSERT_EQ(console.exitStatus(), QProcess::CrashExit) << console.readAll().toStdString();

    const QString cache = folders.home + QStringLiteral("/.cache/Corvane");
    const QString tmp = cache + QStringLiteral("/tmp");
    const QStringList left = QDir(tmp).entryList({QStringLiteral("scan-*")}, QDir::Dirs);
    // One scan was started, so one folder is expected. The test must stop here otherwise, as
    // front() needs an entry.
    ASSERT_EQ(left.size(), 1) << ChildFolderEntries(tmp).join(u' ').toStdString();
    const QString scan = tmp + QLatin1Char('/') + left.front();
    EXPECT_EQ(ChildFolderEntries(scan), QStringList{QStringLiteral("page.pnm")});
    // The despatcher's folder is made as like the scan's as can be: its name also begins with
    // "scan", it holds a page.pnm and it is given the same age. What differs is the dash, as in
    // "scan-".
    const QString scans = tmp + QStringLiteral("/scans");
    ASSERT_TRUE(QDir().mkdir(scans));
    QFile pod(scans + QStringLiteral("/page.pnm"));
    ASSERT_TRUE(pod.open(QIODevice::WriteOnly) && pod.write("P5 his own") > 0);
    pod.close();
    // Done last, when all is written and closed, because making a file in a folder or writing to
    // it sets the time to now again. 25 hours is just past the day after which a scan's folder
    // goes.
    for (const QString &path : {scan + QStringLiteral("/page.pnm"), scan, pod.fileName(), scans})
        TouchAgo(path, 25);

    // path() is the tmp folder inside the place that was set, as the check below shows, so its
    // parent is the place to go back to at the end.
    const QString runPlace = QFileInfo(PrivateFolder::path()).path();
    PrivateFolder::setPlace(cache); // the next start, a day on
    EXPECT_EQ(PrivateFolder::path(), tmp);
    // The scan's folder has gone with the page in it, while scans stays although it is just as
    // old.
    EXPECT_EQ(ChildFolderEntries(tmp), (QStringList{QStringLiteral(".made"), QStringLiteral("scans")}));
    EXPECT_EQ(ChildFolderEntries(scans), QStringList{QStringLiteral("page.pnm")});
    // Back to the run's own place, or later tests would use a folder under root, which is deleted
    // when this test ends.
    PrivateFolder::setPlace(runPlace);
}
