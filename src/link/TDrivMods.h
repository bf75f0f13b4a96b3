#pragma once

#include <QDateTime>
#include <QString>

// A driver modification: an extra charge or change recorded against a driver.
class TDrivMods {
public:
    int id = 0;
    int date = 0;
    QDateTime stamp;
    int drno = 0;
    int doc = 0;
    QDateTime docday;
    int sig = 0;
    int kind = 0;
    float amt = 0;
    QString abbrev;   // at most 20 characters
    QString value;
    QString desc;
    QString signame;  // at most 32
    QString froms;    // at most 40
    QString tos;      // at most 40
    QString clno;     // at most 10
    QString serv;     // at most 10
    float fee = 0;
};
