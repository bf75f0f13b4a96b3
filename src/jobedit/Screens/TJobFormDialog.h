#pragma once

#include <QDialog>

// What the job forms have in common as windows: Enter moves on as Tab does,
// and the rate search window follows the form when it moves.
class TJobFormDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
};
