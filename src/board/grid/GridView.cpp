#include "board/grid/GridView.h"

#include "board/BoardColours.h"
#include "board/grid/GridDelegate.h"
#include "board/grid/GridModel.h"

#include <QHeaderView>
#include <QTableView>

QTableView *MakeGridView(QWidget *parent, GridModel *model, const QColor &base)
{
    auto *view = new QTableView(parent);
    view->setModel(model);
    view->setItemDelegate(new GridDelegate(view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setMinimumSectionSize(1);
    StyleGridHeadings(view->horizontalHeader());
    QPalette p = view->palette();
    if (base.isValid())
        p.setColor(QPalette::Base, base);
    view->setPalette(p);
    return view;
}

void StyleGridHeadings(QHeaderView *header)
{
    header->setStyleSheet(QStringLiteral("QHeaderView::section { background: %1; color: white; padding-left: 4px;"
                                         " border: 1px solid %2; }")
                              .arg(boardcolour::SkyBlue.name(), boardcolour::HeadingFrame.name()));
}
