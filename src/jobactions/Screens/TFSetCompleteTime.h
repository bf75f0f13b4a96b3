#pragma once

#include "jobactions/Screens/TActionDialog.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

class TListJob;

// "Set Complete Time": the date and time at which a list job was completed.
class TFSetCompleteTime : public TActionDialog {
    Q_OBJECT
public:
    TFSetCompleteTime(const TListJob &job, const QDateTime &t, QWidget *parent = nullptr);

    QLineEdit *PODDate = nullptr;
    QLineEdit *PODTime = nullptr;
    QLabel *StopNumber = nullptr;
    QDate podDate;
    QTime podTime;
    bool dateRefused = false;

    bool PODDateExit();
    void PODTimeExit();
    QDateTime chosen() const { return QDateTime(podDate, podTime); }
    void accept() override;
};

bool SetCompletedTime(const TListJob &job, QDateTime &t);
