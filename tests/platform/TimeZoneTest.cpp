/*
 * Checks that ReadTimeZoneOnce sets TZ only where it is unset and the file exists, and returns
 * whether it did. SavedTz takes the value before the first change and puts it back at the end,
 * whichever way the test leaves.
 */
#include "platform/TimeZone.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Restores TZ as the test found it.
struct SavedTz {
    bool wasSet = qEnvironmentVariableIsSet("TZ");
    QByteArray value = qgetenv("TZ");
    // Unset and empty are kept apart, since an empty TZ means UTC. tzset() makes the C library
    // take up the restored value.
    ~SavedTz()
    {
        if (wasSet)
            qputenv("TZ", value);
        else
            qunsetenv("TZ");
        tzset();
    }
};

TEST(TimeZoneTest, FillsOnlyAnUnsetZoneWithAFileThatExists)
{
    SavedTz saved;
    QTemporaryDir dir;
    const QByteArray missing = (dir.path() + QStringLiteral("/none")).toLocal8Bit();

    qunsetenv("TZ");
    EXPECT_FALSE(platform::ReadTimeZoneOnce(missing.constData()));
    EXPECT_FALSE(qEnvironmentVariableIsSet("TZ"));

    qputenv("TZ", "");
    EXPECT_FALSE(platform::ReadTimeZoneOnce()) << "an empty TZ is the user's UTC";
    EXPECT_EQ(qgetenv("TZ"), QByteArray());

    qputenv("TZ", "Australia/Sydney");
    EXPECT_FALSE(platform::ReadTimeZoneOnce());
    EXPECT_EQ(qgetenv("TZ"), QByteArray("Australia/Sydney"));

    const QString utc = QStringLiteral("/usr/share/zoneinfo/Etc/UTC");
    if (!QFile::exists(utc))
        GTEST_SKIP() << "no zone database";
    qunsetenv("TZ");
    const QByteArray file = utc.toLocal8Bit();
    EXPECT_TRUE(platform::ReadTimeZoneOnce(file.constData()));
    EXPECT_EQ(qgetenv("TZ"), ":" + file);
    // The two agree only if local time is UTC; left on Sydney's summer time they would be 11
    // hours, 39,600 seconds, apart.
    EXPECT_EQ(QDateTime(QDate(2026, 12, 14), QTime(9, 30)).toSecsSinceEpoch(),
              QDateTime(QDate(2026, 12, 14), QTime(9, 30), QTimeZone::utc()).toSecsSinceEpoch())
        << "local time now follows the named zone";
}

}
