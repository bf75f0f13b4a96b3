#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace devserver {

// The route planner's export tables in a SQLite file, as a planner would
// leave them after exporting tours: what the console's tour import reads in
// the development run and in the tests.
struct PtvTour {
    struct Stop {
        QString orderId; // prefix_job_yyyymmdd
        QDateTime serviceStart;
        double lat = 0, lon = 0;
        int drivingPeriod = -1, predDistance = -1, servicePeriod = 0;
        QString volume, weight;
    };
    QString reference;
    QString name;
    QDateTime start;
    QStringList drivers; // one resource row each
    QString vehicle, driveFactor;
    QString processCode = QStringLiteral("20");
    QString actionCode = QStringLiteral("NEW");
    QList<Stop> stops;
};

// Creates the tables when missing and adds the tours; false with the
// driver's error otherwise.
bool WritePtvTours(const QString &path, const QList<PtvTour> &tours, QString *error = nullptr);
// The process code of a tour's export header; empty when there is none.
QString PtvProcessCode(const QString &path, const QString &reference);

// A fresh file of three tours over jobs (book, bday) of the day, planned from
// 8:00, with an order the console does not know and a tour of two drivers;
// too few jobs are shared out so that each tour has some.
bool WriteDevelopmentTours(const QString &path, const QList<std::pair<int, int>> &jobs, QString *error = nullptr);
class BoardServer;
// The site's layout as served names the file as its route planner's database.
bool AddPtvOption(BoardServer &board, const QString &path, QString *error = nullptr);

}
