#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace corvane::test {

// Reads a grid's first column heading each time the watched window hides, as
// a style, a layout or a screen reader may while the window is deleted: by
// then the window's own members are gone, and the headings must still be
// there to read.
class HeadingsOnHide : public QObject {
public:
    void watch(QWidget *window, QAbstractItemView *grid, int column = 0)
    {
        m_grid = grid;
        m_column = column;
        window->installEventFilter(this);
    }
    QStringList seen;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // A grid that let go of its model first answers nothing, safely.
        if (e->type() == QEvent::Hide && m_grid)
            seen << (m_grid->model() ? m_grid->model()->headerData(m_column, Qt::Horizontal, Qt::DisplayRole).toString()
                                     : QString());
        return false;
    }

private:
    QPointer<QAbstractItemView> m_grid;
    int m_column = 0;
};

}
