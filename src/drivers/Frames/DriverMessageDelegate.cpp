/*
 * Paints one message cell, choosing its background by precedence: the active selection's blue,
 * then the colour the model gives for the message, then the palette's base. The text is cut to fit
 * in the same font it is drawn with.
 */
#include "drivers/Frames/DriverMessageDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

DriverMessageDelegate::DriverMessageDelegate(std::function<bool()> active, QObject *parent)
    : QStyledItemDelegate(parent), m_active(std::move(active))
{
}

void DriverMessageDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The view's own palette is preferred to the option's, and the option's serves when there is
    // no view.
    const QPalette &pal = view ? view->palette() : option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    QColor background = pal.color(QPalette::Base);
    QColor text = pal.color(QPalette::Text);
    // An empty callback counts as not active, since calling it would throw. A selected row in an
    // inactive grid falls through to its message's colour and keeps only the frame.
    if (selected && m_active && m_active()) {
        background = QColor(0x3D, 0x95, 0xFF);
        text = Qt::yellow;
    } else if (const QVariant kind = index.data(Qt::BackgroundRole); kind.isValid()) {
        background = kind.value<QColor>();
    }
    painter->save();
    painter->fillRect(option.rect, background);
    QFont font = view ? view->font() : option.font;
    // Only the boldness is taken from the model's font; family and size stay the view's.
    font.setBold(index.data(Qt::FontRole).value<QFont>().bold());
    painter->setFont(font);
    painter->setPen(text);
    const QRect textRect = option.rect.adjusted(4, 0, -2, 0);
    const QString shown = QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    if (selected) {
        painter->setPen(pal.color(QPalette::Dark));
        const QRect r = option.rect.adjusted(0, 0, -1, -1);
        painter->drawLine(r.topLeft(), r.topRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        if (index.column() == 0)
            painter->drawLine(r.topLeft(), r.bottomLeft());
        if (index.column() == index.model()->columnCount() - 1)
            painter->drawLine(r.topRight(), r.bottomRight());
    }
    // Gives back the font and pen as they were, so they do not carry over into the next cell.
    painter->restore();
}
