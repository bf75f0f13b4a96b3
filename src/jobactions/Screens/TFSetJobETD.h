#pragma once

#include "jobactions/Screens/TActionDialog.h"

#include <QDateTime>
#include <QTime>

class TZELJob;

// "Change ETD Time": a new ETD time of day and the reason for it.
class TFSetJobETD : public TActionDialog {
    Q_OBJECT
public:
    explicit TFSetJobETD(const TZELJob &job, QWidget *parent = nullptr);

    QLabel *currentETDTime = nullptr;
    QLineEdit *newtime = nullptr;
    QLineEdit *Reason = nullptr;
    QTime selectedTime; // invalid until a time is entered

    // After OK: the new ETD and its signed minutes from the ready time.
    QDateTime etd;
    int minutes = 0;

    void newtimeExit();
    void accept() override;

private:
    QDateTime m_timeR, m_timeB;
};

bool SetJobETD(const QPoint &at, const TZELJob &job, int &minutes, QString &reason, QDateTime &etd);
