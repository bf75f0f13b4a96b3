#include "link/Clock.h"

#include <atomic>

namespace {
// Milliseconds added to the real clock; tests set it.
std::atomic<qint64> g_offsetMs{0};
}

QDateTime LocalNow()
{
    return QDateTime::currentDateTime().addMSecs(g_offsetMs.load(std::memory_order_relaxed));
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
    g_offsetMs.store(t.isValid() ? QDateTime::currentDateTime().msecsTo(t) : 0, std::memory_order_relaxed);
}
