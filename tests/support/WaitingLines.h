#pragma once

#include <QLabel>
#include <QString>
#include <QTableView>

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

}
