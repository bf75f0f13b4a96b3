/*
 * Lays tool buttons out in equal cells, column by column. Adding a button, resizing the bar or
 * showing or hiding a button leads to place(), which positions them anew and signals a changed
 * width.
 */
#include "jobactions/Frames/ActionColumns.h"

#include <QEvent>
#include <QToolButton>

#include <algorithm>

namespace {
constexpr int kGap = 1;
}

ActionColumns::ActionColumns(int columnWidth, QWidget *parent)
    : QWidget(parent), m_columnWidth(columnWidth), m_openWidth(columnWidth)
{
}

void ActionColumns::addButton(QToolButton *button)
{
    button->setParent(this);
    button->installEventFilter(this);
    m_buttons.append(button);
    place();
}

void ActionColumns::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

bool ActionColumns::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        place();
    return QWidget::eventFilter(watched, event);
}

void ActionColumns::place()
{
    int rowHeight = 0;
    for (const QToolButton *b : std::as_const(m_buttons))
        rowHeight = std::max(rowHeight, b->sizeHint().height());
    const int step = rowHeight + kGap;
    // A bar not laid out yet (no height) counts as tall enough for one column.
    const int perColumn = height() > 0 ? std::max(1, (height() + kGap) / std::max(1, step)) : int(m_buttons.size());
    int shown = 0;
    for (QToolButton *b : std::as_const(m_buttons)) {
        if (b->isHidden())
            continue;
        b->setGeometry((shown / perColumn) * m_columnWidth, (shown % perColumn) * step, m_columnWidth, rowHeight);
        ++shown;
    }
    // Rounds up, so 5 buttons at 2 per column take 3 columns; with none shown the width stays one
    // column.
    const int columns = std::max(1, (shown + perColumn - 1) / perColumn);
    if (columns * m_columnWidth != m_openWidth) {
        m_openWidth = columns * m_columnWidth;
        emit openWidthChanged(m_openWidth);
    }
}
