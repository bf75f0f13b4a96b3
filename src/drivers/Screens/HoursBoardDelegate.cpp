/*
 * Paints a whole hours board cell itself, without the base class, so the order of drawing decides
 * what covers what: background, bar, text, then the selected row's edge lines. The bar is worked
 * out from the model's minutes, not from the displayed text.
 */
#include "drivers/Screens/HoursBoardDelegate.h"

#include "drivers/HoursBoardRules.h"
#include "drivers/Screens/HoursBoardModel.h"

#include <QApplication>
#include <QPainter>

// Both limits are functions called while painting, so a changed limit shows at the next repaint.
// Neither may be empty, as calling an empty std::function throws.
HoursBoardDelegate::HoursBoardDelegate(std::function<int()> maxHours, std::function<int()> warnHours, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_maxHours(std::move(maxHours))
    , m_warnHours(std::move(warnHours))
{
}

void HoursBoardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(r, selected ? selectedBlue() : cream());

    if (index.column() == hoursboard::ColHours) {
        const int minutes = index.data(HoursBoardModel::MinutesRole).toInt();
        const hoursboard::Bar bar = hoursboard::HoursBar(minutes, m_maxHours(), m_warnHours(), r.width());
        // The shadow goes first and the fill covers most of it. In a cell from 0,0 with bottom 19
        // and a length of 50, the shadow spans 2,3 to 52,18 and the fill 0,1 to 50,15.
        if (bar.length > 0) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(bar.shadow);
            painter->drawRect(QRect(QPoint(r.left() + 2, r.top() + 3), QPoint(r.left() + bar.length + 2, r.bottom() - 1)));
            painter->setBrush(bar.fill);
            painter->drawRect(QRect(QPoint(r.left(), r.top() + 1), QPoint(r.left() + bar.length, r.bottom() - 4)));
        }
    }

    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect textRect = r.adjusted(4, 0, -2, 0);
    painter->setPen(selected ? QColor(Qt::yellow) : option.palette.color(QPalette::WindowText));
    painter->setFont(option.font);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));

    if (selected) {
        painter->setPen(option.palette.color(QPalette::Dark));
        painter->drawLine(r.topLeft(), r.topRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
    }
    painter->restore();
}
