#pragma once

#include "jobactions/Screens/TActionDialog.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

class TListJob;

// "Set POD": the proof-of-delivery (or customer reference) time and name of
// one delivery stop.
class TFSetPOD : public TActionDialog {
    Q_OBJECT
public:
    TFSetPOD(const TListJob &job, int stopno, const QDateTime &t, const QString &name, const QString &heading,
             QWidget *parent = nullptr);

    QLineEdit *PODDate = nullptr;
    QLineEdit *PODTime = nullptr;
    QLineEdit *PODName = nullptr;
    QDate _podDate;
    QTime _podTime;
    QString _podName;
    bool dateRefused = false;

    bool PODDateExit();
    void PODTimeExit();
    void accept() override;
};

// False for no job or no such stop (nothing to set), and on Cancel.
bool SetPODInfo(const TListJob *job, int stopno, QDateTime &t, QString &name);
bool SetReferenceInfo(const TListJob *job, int stopno, QDateTime &t, QString &name);
// Asks the server to raise the query that tells the customer of the proof
// of delivery; nothing for a blank name. True when the server accepted it;
// without an answer, said as may have gone through, and the same query is
// asked about before it goes again.
bool SendPODQuery(const TListJob &job, int stopno, const QDateTime &t, const QString &name);
