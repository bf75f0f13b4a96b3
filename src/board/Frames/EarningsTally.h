#pragma once

#include "jobs/JobKey.h"
#include "link/Currency.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>

#include <map>
#include <memory>
#include <utility>

class TDriverListHandler;
class TJobListHandler;
class TListJob;

// The day a completed job's pay is earned on: the day of its completion
// time (none without one).
QDate CompletionDay(const TListJob &job);

// Every driver's pay of allocated work, kept from the job lists' pushes:
// active jobs sum into drAEarn, completed jobs into drEarn, and into
// drTodayEarn every active job (whatever day it was booked for: it is the
// work in hand) with the jobs completed since midnight, by their completion
// time; jobs not allocated (or preallocated only) and jobs of drivers not in
// the cache add nothing. Each pushed job takes back what it added before and
// adds what it adds now, so a push costs the drivers it touched, not a walk
// of the day. Completed work is kept by day, so a new day needs no walk
// either.
class EarningsTally {
public:
    enum class List { Active, Completed };
    // A job as pushed to the list; null when it left the list. Gives the
    // drivers whose sums it changed.
    QList<int> jobChanged(List list, const JobKey &key, const TListJob *job);
    // Gives the drivers that had sums in the list.
    QList<int> clear(List list);
    // drAEarn, drEarn and drTodayEarn of every driver in the cache from the
    // sums, today being the server's date.
    void apply(TDriverListHandler &drivers, const QDate &today) const;
    // The same for one driver, when the cache holds him.
    void apply(TDriverListHandler &drivers, int drno, const QDate &today) const;

private:
    struct Share {
        int drno = 0;
        Currency pay;
        qint64 day = 0; // CompletionDay as a Julian day; 0 for active work and for none
    };
    struct Sums {
        QHash<JobKey, Share> shares;
        QHash<int, Currency> byDriver;
        std::map<std::pair<int, qint64>, Currency> byDriverDay;
    };
    Sums &sums(List list) { return list == List::Active ? m_active : m_completed; }
    Currency todayOf(int drno, const QDate &today) const;
    Sums m_active, m_completed;
};

// The same sums worked out afresh from every job the lists hold.
void RecomputeEarnings(TDriverListHandler &drivers, const TJobListHandler &jobs, const QDate &today);

// The one tally every open earnings panel shows, kept in the shared driver
// records: it follows both job lists from the first panel's opening to the
// last one's closing, so a panel that opens or closes changes nothing the
// others show. The figures are written only once both lists are in the
// tally, and from then on a push brings the figures of the drivers it
// touched up to date at once, as the server's pay counter is: "This Week"
// never counts a completed job both as active work and on the counter.
class EarningsFeed : public QObject {
    Q_OBJECT
public:
    // The feed of the open panels, started when there is none; null while
    // there is no job cache yet. It stops with the last share let go.
    static std::shared_ptr<EarningsFeed> share();
    ~EarningsFeed() override;

    // Every driver's figures written again (a driver new to the cache gets his).
    void applyAll();

signals:
    // A driver's figures were written anew.
    void driverChanged(int drno);

private:
    EarningsFeed();
    void follow(EarningsTally::List list, int action, const JobKey &key, const TListJob *job);

    EarningsTally m_tally;
    quint64 m_activeListener = 0, m_completedListener = 0; // on jlHandler
    bool m_bothIn = false;
};
