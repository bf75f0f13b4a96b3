/*
 * Paints a label's text cut to its width and shows the whole in a tip only when it is cut.
 */
#include "board/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

void ElidedLabel::setLeastText(const QString &text)
{
    if (text == m_least)
        return;
    m_least = text;
    // The layout keeps the old minimum width until it is told to ask again.
    updateGeometry();
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    // The margins are added because the text is drawn inside them. Without a least text the width
    // may shrink to 0.
    const int least = m_least.isEmpty() ? 0 : fontMetrics().horizontalAdvance(m_least) + m.left() + m.right();
    return QSize(least, QLabel::minimumSizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    const QRect r = contentsRect();
    p.drawText(r, int(alignment()) | Qt::TextSingleLine, fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
}

bool ElidedLabel::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        if (fontMetrics().horizontalAdvance(text()) > contentsRect().width())
            QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        // Handled here in both cases, so QLabel shows no tip of its own.
        return true;
    }
    return QLabel::event(e);
}
