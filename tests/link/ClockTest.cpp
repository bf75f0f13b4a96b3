#include "link/Clock.h"
#include "support/ChildConsole.h"
#include "support/TestClock.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Puts TZ (and the clock) back as the test found them.
struct ZoneScope {
    bool wasSet = qEnvironmentVariableIsSet("TZ");
    QByteArray value = qgetenv("TZ");
    explicit ZoneScope(const char *zone)
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        SetLocalClockForTest(QDateTime());
        if (wasSet)
            qputenv("TZ", value);
        else
            qunsetenv("TZ");
        tzset();
    }
};

QDateTime utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

// Readings taken while the clock runs across a change of the zone's offset
// are each the local time of their own instant: no reading carries the
// offset of the other side.
TEST(ClockTest, ReadingsFollowTheZoneAcrossASummerTimeChange)
{
    ZoneScope zone("Australia/Sydney");
    if (QDateTime(QDate(2026, 1, 15), QTime(12, 0)).offsetFromUtc() != 11 * 3600)
        GTEST_SKIP() << "no zone database";
    struct Case {
        const char *what;
        QDateTime change; // the instant the offset changes
        int before, after; // offsets in hours
    };
    const Case cases[] = {
        {"summer time ends (3:00 becomes 2:00)", utc(2026, 4, 4, 16, 0), 11, 10},
        {"summer time starts (2:00 becomes 3:00)", utc(2026, 10, 3, 16, 0), 10, 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 change = c.change.toMSecsSinceEpoch();
        SetLocalClockForTest(c.change.addMSecs(-30));
        bool sawBefore = false, sawAfter = false;
        for (int i = 0; i < 2000000 && !(sawBefore && sawAfter && LocalNowMSecs() > change + 30); ++i) {
            const qint64 from = LocalNowMSecs();
            const QDateTime now = LocalNow();
            const QDateTime again = LocalNow();
            const qint64 to = LocalNowMSecs();
            if (from < change && to >= change)
                continue; // read on the edge: either side is right
            const int offset = (to < change ? c.before : c.after) * 3600;
            ASSERT_EQ(now.timeSpec(), Qt::LocalTime);
            const qint64 at = now.toMSecsSinceEpoch();
            ASSERT_TRUE(at >= from && at <= to) << at - from;
            ASSERT_EQ(now.offsetFromUtc(), offset) << now.toString(Qt::ISODateWithMs).toStdString();
            const QDateTime wall = QDateTime::fromMSecsSinceEpoch(at, Qt::UTC).addSecs(offset);
            ASSERT_EQ(now.date(), wall.date());
            ASSERT_EQ(now.time(), wall.time());
            ASSERT_GE(again, now);
            ASSERT_EQ(LocalToday(), LocalNow().date());
            (to < change ? sawBefore : sawAfter) = true;
        }
        EXPECT_TRUE(sawBefore && sawAfter);
    }
}

// A zone set afresh, or the clock moved, takes effect on the next reading
// even within the same millisecond.
TEST(ClockTest, ANewZoneOrClockIsReadAtOnce)
{
    ZoneScope zone("UTC");
    SetLocalClockForTest(utc(2026, 1, 15, 1, 0));
    EXPECT_EQ(LocalNow().offsetFromUtc(), 0);
    qputenv("TZ", "Australia/Sydney");
    tzset();
    if (QDateTime(QDate(2026, 1, 15), QTime(12, 0)).offsetFromUtc() != 11 * 3600)
        GTEST_SKIP() << "no zone database";
    SetLocalClockForTest(utc(2026, 1, 15, 1, 0));
    const QDateTime sydney = LocalNow();
    EXPECT_EQ(sydney.offsetFromUtc(), 11 * 3600);
    EXPECT_EQ(sydney.time().hour(), 12);

    qputenv("TZ", "UTC");
    tzset();
    EXPECT_EQ(LocalNow().offsetFromUtc(), 0) << "the zone read before the change was kept";

    SetLocalClockForTest(utc(2030, 6, 1, 8, 30));
    EXPECT_EQ(LocalToday(), QDate(2030, 6, 1));
    SetLocalClockForTest(utc(2031, 7, 2, 9, 30));
    EXPECT_EQ(LocalNow().date(), QDate(2031, 7, 2)) << "the clock was moved";
}

// A console a test starts as a process of its own (the kill tests' consoles)
// reads that test's clock, as a despatcher's consoles and server read one:
// a moment before midnight on a day not the machine's, and on past it, the
// console started then reads that day, or the next once midnight is past,
// never the machine's. The console is this test again.
TEST(ClockTest, AConsoleATestStartsReadsThatTestsClock)
{
    const QDateTime at(QDate(2031, 3, 11), QTime(23, 59, 59, 500));
    constexpr char kStarted[] = "CORVANE_TEST_STARTED_ON_ITS_STARTERS_CLOCK";
    if (qEnvironmentVariableIsSet(kStarted)) {
        const QDateTime now = LocalNow();
        EXPECT_GE(now, at);
        EXPECT_LT(now, at.addSecs(120)) << now.toString(Qt::ISODateWithMs).toStdString();
        return;
    }
    SetLocalClockForTest(at);
    QTemporaryDir root;
    ChildConsoleFolders folders;
    ASSERT_TRUE(root.isValid() && folders.make(root.path()));
    QProcessEnvironment env = folders.environment();
    env.insert(QLatin1String(kStarted), QStringLiteral("1"));
    QProcess console;
    StartThisTestAlone(console, env);
    ASSERT_TRUE(console.waitForStarted());
    const bool ended = console.waitForFinished(120000);
    if (!ended)
        console.kill();
    const std::string output = QString::fromLocal8Bit(console.readAll()).toStdString();
    ASSERT_TRUE(ended) << output;
    EXPECT_EQ(console.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

}
