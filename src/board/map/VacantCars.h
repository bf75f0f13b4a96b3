#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

// One car of the vacant-cars grid: a driver clear in a ranked suburb, or one
// whose work will end in a ranked suburb (a drop car).
struct TVacantCar {
    bool group = false;
    int drno = 0;
    QString despno;
    QDateTime time;
    QString stat;
    QString location;
    int subno = 0;
    int comp = 0;
    int rank = -1;
    bool clear = false;
};

// The rank of a suburb number; -1 for none and for numbers outside the table.
int RankOfSuburb(int subno);

// The cars of the despatcher's drivers from the job and driver caches, sorted:
// clear cars first, then by rank, time and driver number.
std::vector<TVacantCar> BuildVacantCars(const QDateTime &now);

// The grid's text for a car: the name, then for a clear car how long it has been clear.
QString VacantCarText(const TVacantCar &car, const QDateTime &now);

// The row-th car (from 0) of a rank, in list order; null when there is none.
const TVacantCar *VacantCarAt(const std::vector<TVacantCar> &cars, int rank, int row);
// Rows the grid needs below its header: the most cars of any rank, at least 1.
int VacantRows(const std::vector<TVacantCar> &cars, int rankCount);
