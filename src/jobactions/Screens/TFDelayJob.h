#pragma once

#include "jobactions/Screens/TActionDialog.h"

class QSpinBox;
class TZELJob;

// "Delay Job": the minutes to add to the job's ETA and the reason.
class TFDelayJob : public TActionDialog {
    Q_OBJECT
public:
    explicit TFDelayJob(const TZELJob &job, QWidget *parent = nullptr);

    QSpinBox *DelayTime = nullptr;
    QLineEdit *Reason = nullptr;

    void accept() override;
};

bool SetJobDelay(const QPoint &at, const TZELJob &job, int &minutes, QString &reason);
