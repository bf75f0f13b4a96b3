#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// "Status": a label and a progress bar shown while a long pass runs.
class TFStatus : public QDialog {
    Q_OBJECT
public:
    explicit TFStatus(QWidget *parent = nullptr);
    QLabel *Label1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
};
