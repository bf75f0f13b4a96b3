#pragma once

#include "jobactions/Screens/TActionDialog.h"

class QPlainTextEdit;
class TListJob;
class TZELJob;

// "Cancel Job": the reason for cancelling; the caller cancels the job.
class TFCancelJob : public TActionDialog {
    Q_OBJECT
public:
    explicit TFCancelJob(const TZELJob &job, QWidget *parent = nullptr);

    QPlainTextEdit *Reason = nullptr;
    void accept() override;
};

bool CancelJobDetails(const QPoint &at, const TZELJob &job, QString &reason);
bool CancelJobDetailsJL(const QPoint &at, const TListJob &job, QString &reason);
