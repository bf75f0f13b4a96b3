#pragma once

#include "support/Hand.h"
#include "support/TypedKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>

namespace corvane::test {

// What a hand reads off a value label: a drag across its text, then
// Ctrl+C. The clipboard's text after; "before" when nothing was copied.
inline QString CopiedOff(QLabel *value)
{
    QApplication::clipboard()->setText(QStringLiteral("before"));
    Hand hand(value);
    const int middle = value->height() / 2;
    const int end = value->fontMetrics().horizontalAdvance(value->text()) + 4;
    hand.drag(value, QPoint(1, middle), QPoint(end, middle));
    TypeKeys(value->window()->windowHandle(), QStringLiteral("<Ctrl+C>"));
    return QApplication::clipboard()->text();
}

}
