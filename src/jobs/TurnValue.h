#pragma once

#include <QCoreApplication>
#include <QTimer>

// A value read from the system (the date, the locale) at most once per turn
// of the event loop, so a bulk of pushed items does not ask for it per item.
// Without an event loop there is no turn to keep it for: every get reads.
// GUI thread only, like the list channel.
template <class T>
class TurnValue {
public:
    explicit TurnValue(T (*read)()) : m_read(read) {}

    T get()
    {
        if (m_known)
            return m_value;
        const T value = m_read();
        if (QCoreApplication *app = QCoreApplication::instance()) {
            m_value = value;
            m_known = true;
            QTimer::singleShot(0, app, [this] { m_known = false; });
        }
        return value;
    }
    // Forgets the value kept for this turn (tests that move the clock).
    void reset() { m_known = false; }

private:
    T (*m_read)();
    T m_value{};
    bool m_known = false;
};
