/*
 * Shows a dialog and turns a local event loop until it finishes.
 */
#include "platform/ModalRun.h"

#include <QDialog>
#include <QEventLoop>
#include <QPointer>

namespace platform {

int RunModal(QDialog &dialog)
{
    QEventLoop loop;
    // quit() before exec() is lost, so ended remembers a close during show().
    bool ended = false;
    QObject::connect(&dialog, &QDialog::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    const bool wasModal = dialog.testAttribute(Qt::WA_ShowModal);
    dialog.setResult(0);
    dialog.setAttribute(Qt::WA_ShowModal, true);
    const QPointer<QDialog> guard(&dialog);
    dialog.show();
    if (!ended && guard)
        loop.exec(QEventLoop::DialogExec);
    // Deleted meanwhile: dialog dangles, and nothing below may touch it.
    if (!guard)
        return QDialog::Rejected;
    dialog.setAttribute(Qt::WA_ShowModal, wasModal);
    return dialog.result();
}

}
