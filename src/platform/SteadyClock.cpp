/*
 * Gives the steady clock's milliseconds, or a fixed value while one is held.
 */
#include "platform/SteadyClock.h"

#include <atomic>
#include <chrono>

namespace platform {

namespace {
std::atomic<bool> g_held{false};
std::atomic<qint64> g_at{0};
}

qint64 SteadyMSecs()
{
    if (g_held.load(std::memory_order_acquire))
        return g_at.load(std::memory_order_relaxed);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SetSteadyClockForTest(std::optional<qint64> at)
{
    g_at.store(at.value_or(0), std::memory_order_relaxed);
    // Stored last, with release: a thread whose acquire load sees true also sees the value just
    // put in g_at.
    g_held.store(at.has_value(), std::memory_order_release);
}

}
