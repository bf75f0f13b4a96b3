#pragma once

// The allocated rows of every visible driver, kept per driver in ready-time
// order, so that a pushed change moves only its own row and the grid's rows
// (a group row per driver, his jobs under it, idle drivers between) are laid
// out from the kept order instead of sorting and grouping every job again.

#include "board/Frames/AllocatedOrder.h"
#include "board/grid/SJob.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class TListJob;
class TdriverDetails;

namespace allocated {

class DriverRows {
public:
    // The job's row under its driver where the ready-time order puts it;
    // a row it had (under any driver) goes first. Returns the driver it had, or -1.
    int place(const JobKey &key, const TListJob &job);
    // Takes the job's row out; its driver, or -1 when it had none.
    int remove(const JobKey &key);
    void clear();
    bool contains(const JobKey &key) const { return m_driverOf.contains(key); }
    qsizetype size() const { return m_driverOf.size(); }
    // The keys of a driver's rows in ready-time order.
    std::vector<JobKey> rowsOf(int drno) const;
    bool hasRows(int drno) const { return m_drivers.count(drno) > 0; }
    // The driver lies between two drivers with rows, where an idle driver shows.
    bool between(int drno) const;

    // A driver's group caption; captions of idle drivers by number, ascending.
    using CaptionOf = std::function<QString(int drno)>;
    using Vacant = std::vector<std::pair<int, QString>>;
    // The grid's rows, as sorting every row by driver number and ready time
    // (both reversed with reverse) and grouping them by driver would give:
    // each driver's group row and his jobs, and between two drivers in
    // ascending order the idle drivers numbered between them.
    std::vector<SJob> gridRows(bool reverse, const CaptionOf &caption, const Vacant &vacant) const;

private:
    struct Entry {
        TimeKey time;
        JobKey key;
    };
    struct Placed {
        int drno = 0;
        TimeKey time;
    };
    static bool Before(const Entry &a, const Entry &b);
    std::map<int, std::vector<Entry>> m_drivers;
    QHash<JobKey, Placed> m_driverOf;
};

// Drivers' group and "VACANT" captions, made again only when what they
// show of the driver changed: every flush asks for all of them.
class DriverCaptions {
public:
    // DriverGroupCaption of the driver.
    QString group(const TdriverDetails &d);
    // VacantCaptionSince of the driver; serverDay is the day its time is
    // printed against (the server's date now).
    QString vacant(const TdriverDetails &d, const QDateTime &since, const QDate &serverDay);
    // The driver's group caption as last made no longer fits him.
    bool groupChanged(const TdriverDetails &d) const;
    void clear();

private:
    struct Shown {
        QString despno, drname, drlocation, drfromsub, drtosub;
        QDateTime since;
        QDate day;
        QString caption;
    };
    QHash<int, Shown> m_group, m_vacant;
};

}
