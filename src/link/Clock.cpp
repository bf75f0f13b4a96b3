#include "link/Clock.h"

#include <atomic>
#include <ctime>

namespace {
// Milliseconds added to the real clock; tests set it.
std::atomic<qint64> g_offsetMs{0};
// Bumped when a test moves the clock, so no thread keeps a reading from before.
std::atomic<quint64> g_generation{0};

// The local date-time of the last millisecond asked for on this thread.
// Turning an instant into local time costs microseconds (the C library looks
// at the zone each time), and a pass over the day's jobs or queries asks for
// "now" thousands of times within the same few milliseconds. The reading is
// kept with the zone the C library last read, so a zone set afresh (tzset)
// is never answered from before.
struct LastReading {
    qint64 msecs = 0;
    quint64 generation = ~quint64(0);
    const char *standardName = nullptr;
    const char *summerName = nullptr;
    long westOfUtc = 0;
    QDateTime local;
};
thread_local LastReading t_last;
}

QDateTime LocalNow()
{
    const qint64 msecs = LocalNowMSecs();
    const quint64 generation = g_generation.load(std::memory_order_acquire);
    LastReading &last = t_last;
    if (last.msecs != msecs || last.generation != generation || last.standardName != tzname[0]
        || last.summerName != tzname[1] || last.westOfUtc != timezone) {
        last.local = QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime);
        // The conversion reads the zone: note it as it stands now.
        last.msecs = msecs;
        last.generation = generation;
        last.standardName = tzname[0];
        last.summerName = tzname[1];
        last.westOfUtc = timezone;
    }
    return last.local;
}

qint64 LocalNowMSecs()
{
    return QDateTime::currentMSecsSinceEpoch() + g_offsetMs.load(std::memory_order_relaxed);
}

QDate LocalToday()
{
    return LocalNow().date();
}

void SetLocalClockForTest(const QDateTime &t)
{
    g_offsetMs.store(t.isValid() ? t.toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch() : 0,
                     std::memory_order_relaxed);
    g_generation.fetch_add(1, std::memory_order_release);
}
