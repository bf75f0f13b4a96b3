#include "board/TLayoutPanel.h"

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
    if (colour < 0 || colour > 0xFFFFFF)
        return;
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}
