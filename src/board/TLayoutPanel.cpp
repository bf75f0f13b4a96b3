/*
 * Draws a layout container's caption centred over what its base class paints, and gives widgets a
 * background colour through their palette.
 */
#include "board/TLayoutPanel.h"

#include "board/BoardColours.h"

#include <QPainter>

TLayoutPanel::TLayoutPanel(QWidget *parent) : TAlignPanel(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFont(QFont(QStringLiteral("Tahoma"), 10));
}

void TLayoutPanel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TLayoutPanel::paintEvent(QPaintEvent *event)
{
    TAlignPanel::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter p(this);
    p.drawText(contentsRect(), Qt::AlignCenter, m_caption);
}

void ApplyLayoutColour(QWidget *widget, int colour)
{
    const QColor c = ColourOf(colour);
    if (!c.isValid())
        return;
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, c);
    widget->setPalette(pal);
    // A child widget does not fill its own background by default, so the palette colour alone
    // might not show.
    widget->setAutoFillBackground(true);
}
