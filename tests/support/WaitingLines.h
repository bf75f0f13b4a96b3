#pragma once

#include "support/TestClock.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QString>
#include <QTableView>

#include <functional>

namespace corvane::test {

// The mark a grid held under the pointer shows over its rows, counting the
// lines that wait above them; empty while none wait.
inline QString WaitingMark(const QTableView *view)
{
    const auto *mark = view->findChild<QLabel *>(QStringLiteral("WaitingLines"));
    return mark && mark->isVisible() ? mark->text() : QString();
}

inline QString WaitingText(int count)
{
    return QStringLiteral("\u25B2 %1 new").arg(count);
}

// Waits for pred while the steady clock, on which the console bounds a hold,
// runs on by step at each look: the hand resting as time passes, however
// fast or slow the machine.
inline bool WaitAsTimePasses(const std::function<bool()> &pred, qint64 step)
{
    return waitFor([&] {
        if (pred())
            return true;
        MoveSteadyClockOn(step);
        return false;
    });
}

}
