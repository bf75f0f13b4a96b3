#pragma once

#include "jobactions/Screens/TActionDialog.h"

#include <QDateTime>

class TZELJob;

// "Change Ready Time": a new ready time and the reason; the caller stores it.
class TFSetPickupTime : public TActionDialog {
    Q_OBJECT
public:
    explicit TFSetPickupTime(const TZELJob &job, QWidget *parent = nullptr);

    QLineEdit *NewTime = nullptr;
    QLineEdit *Reason = nullptr;
    QDateTime newtime; // invalid when no acceptable time was entered

    void NewTimeExit();

private:
    QDateTime m_timeB;
};

// The new ready time; invalid when cancelled.
QDateTime ChangeReadyTime(int x, int y, const TZELJob *job, QString &reason);
