#pragma once

#include "board/map/VacantCars.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class TdriverDetails;
class TListJob;

// The driver list's vacant cars: drivers clear or holding, longest free
// first (or under the rank of the suburb where they cleared), in three lists:
// every vacant car of today, those of the drivers the panel shows, and the
// cars with no work on another day (the advanced view). No widgets: the
// panel shows shown() and repaints when told through gridChanged.
class VacantCarLists {
public:
    std::vector<TVacantCar> vacantCars;
    std::vector<TVacantCar> myvacantcars;
    std::vector<TVacantCar> advvacantCars;
    // Invalid: the cars of the current state; else the day of the advanced view.
    QDateTime vacantDate;
    // "Only my Vacant Cars".
    bool onlyMine = false;
    // Whether the driver list shows the driver; every driver when empty.
    std::function<bool(int drno)> driverVisible;
    // The shown list changed.
    std::function<void()> gridChanged;
    // The server's time for the changes that do not bring one; GetTimeNow when empty.
    std::function<QDateTime()> clock;

    const std::vector<TVacantCar> &shown() const;

    // A driver record changed: add, refresh or remove its car in the lists fed now.
    void DriverChanged(TdriverDetails &d, const QDateTime &now);
    void AddClear(const TdriverDetails &d, const QDateTime &now);
    void RemoveClear(int drno);
    void AdvancedClear(const TdriverDetails &d, const QDateTime &now);
    void RemoveAdvancedClear(int drno);
    // Rebuilds the advanced view from the job and driver caches.
    void ScanAdvancedJobs(const QDateTime &now);
    // The day to show (invalid: the current state); the heading to show.
    QString VacantCarLoadDate(const QDateTime &date, const QDateTime &now);
    // The current-state lists afresh from every driver of the cache.
    void RefillCurrent(const QDateTime &now);
    void MyVacantDriversAdd(const TdriverDetails &d);
    // The same for many drivers at once, as the panel's first rebuild brings:
    // the cars go in together instead of one walk of the lists each.
    void MyVacantDriversAdd(const std::vector<const TdriverDetails *> &drivers);
    void CheckMyVacantDrivers(int drno);
    void RefigureClear();
    // Rank headings and rank order, when the site groups cars by rank.
    void AddDriverRanks(const QDateTime &now);

    // Rules each list follows.
    static QString Heading(const QDateTime &date, bool usa);
    // "now", "1 Min", "%d Mins", "%d:%.2d" or "%dd %d:%.2d".
    static QString FreeForText(qint64 minutes);
    // The rank of a suburb: -1 for a ranked table's suburb without one, 9999
    // for a number outside the table.
    static int RankNumber(int subno);
    static QString RankName(int rank);
    // Whether an allocated job keeps its driver busy on the day: another day
    // counts its jobs of that day; today those not more than 30 minutes
    // ahead; a past day every job.
    static bool CountsForDay(const TListJob &job, const QDate &day, const QDateTime &now);

private:
    TVacantCar carOf(const TdriverDetails &d) const;
    QDateTime nowTime() const;
    void changed(const QDateTime &now);
    static void sortByTime(std::vector<TVacantCar> &cars);
    static void rank(std::vector<TVacantCar> &cars);
    // Whether the lists hold rank headings and rank order at now.
    bool rankedNow(const QDateTime &now) const;
    // One car into ranked lists, where a full ranking would put it, heading
    // and all: a change of one driver costs no re-ranking of every car.
    static void putRanked(std::vector<TVacantCar> &cars, const TVacantCar &car);
    // Takes the driver's car out (and, ranked, its heading when it was the
    // rank's last car); false when it was not there.
    static bool dropCar(std::vector<TVacantCar> &cars, int drno, bool ranked);
    bool visible(int drno) const { return !driverVisible || driverVisible(drno); }
};
