#include "jobedit/Screens/TJobFormDialog.h"

#include "jobedit/JobEditHooks.h"

#include <QKeyEvent>
#include <QMoveEvent>

void TJobFormDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TJobFormDialog::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    if (const auto &move = jobEditPickers().MoveRateSearch)
        move();
}
