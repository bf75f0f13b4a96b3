#pragma once

// Small widget helpers shared by the job form's source files.

#include "link/AmountBoxes.h"
#include "link/FigureFields.h"

#include <QColor>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace jobform {

// A fixed price's first row: 8421631 in the 0x00BBGGRR form.
inline const QColor FixedPriceColour(0xFF, 0x80, 0x80); // 8421631
// An amount typed by hand: 12639424 in the 0x00BBGGRR form.
inline const QColor MoneyGreen(0xC0, 0xDC, 0xC0);
// The read-only pay edits.
inline const QColor Cream(0xFF, 0xFB, 0xF0);

inline QLineEdit *lineEdit(QWidget *parent, int maxLength = 0, bool upper = false)
{
    auto *e = new QLineEdit(parent);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (upper)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
            // Still typed by the despatcher, not shown by the form.
            e->setModified(true);
        });
    return e;
}

inline QLineEdit *readOnlyEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// A total of the rows' amounts, wide enough for the largest the server keeps.
inline QLineEdit *totalEdit(QWidget *parent, bool negatives = false)
{
    QLineEdit *e = readOnlyEdit(parent);
    e->setMinimumWidth(AmountBoxWidth(e, negatives));
    return e;
}

inline QToolButton *stopButton(QWidget *parent, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

inline void setBase(QLineEdit *e, const QColor &colour)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Base, colour);
    e->setPalette(p);
}

// Runs f with the exit guard down, so the focus moves f makes do not act.
template <typename F> void withoutExits(bool &processExits, F f)
{
    const bool was = processExits;
    processExits = false;
    f();
    processExits = was;
}

}
