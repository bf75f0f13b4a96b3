/*
 * Shows a cell's full text as a tooltip when its column is too narrow, through one event filter on
 * the application. A tooltip event on a view's viewport is mapped to a cell, whose text is then
 * measured in the cell's own font. The filter takes the event only when it shows a tip and
 * otherwise lets it go on.
 */
#include "platform/CellTips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QToolTip>

#include <algorithm>

namespace platform {

namespace {

// The room either side of a cell's text that the lists' drawing leaves.
constexpr int TextRoom = 8;

class CellTipWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto *view = qobject_cast<QAbstractItemView *>(static_cast<QWidget *>(watched)->parentWidget());
        if (!view || view->viewport() != watched || !view->model())
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = view->indexAt(help->pos());
        if (!index.isValid() || !index.data(Qt::ToolTipRole).isNull() || !CellTextCut(*view, index))
            return false;
        // Given the cell's rectangle, Qt hides the tip once the pointer leaves that cell.
        QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(),
                           view->visualRect(index));
        return true;
    }
};

QPointer<CellTipWatch> &cellTipWatch()
{
    static QPointer<CellTipWatch> watch;
    return watch;
}

}

bool CellTextCut(const QAbstractItemView &view, const QModelIndex &index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return false;
    QFont font = view.font();
    if (const QVariant f = index.data(Qt::FontRole); f.canConvert<QFont>())
        font = f.value<QFont>();
    const QFontMetrics fm(font);
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    // Text 95 wide in a cell 100 wide counts as cut, since 95 + 8 exceeds 100.
    return widest + TextRoom > view.visualRect(index).width();
}

void InstallCellTips()
{
    RemoveCellTips();
    qApp->installEventFilter(cellTipWatch() = new CellTipWatch(qApp));
}

void RemoveCellTips()
{
    // Deleting the filter also unhooks it from the application and clears the weak pointer, so a
    // repeated call deletes null.
    delete cellTipWatch().data();
}

}
