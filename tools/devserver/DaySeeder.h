#pragma once

#include "devserver/DataDir.h"
#include "devserver/DayRandom.h"
#include "devserver/DespatchListStore.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>

namespace devserver {

class JobStore;

// What day to make: its size, its dice and its clock.
struct DayPlan {
    int jobs = 600;
    int drivers = 60;
    quint32 seed = 26;
    QDateTime now; // the day's clock; invalid: the workstation's (LocalNow) at seeding
};

// A busy site's day, made from a seed: drivers over the companies, service
// areas, zones and vehicle types in every state, placed around the seeded
// suburbs; jobs in every state from booked to completed, with customers,
// rates and stops that agree with the reference data. Times are set around
// the day's clock, so the day always looks current, and kept within its day:
// early in the day what would fall before it is held at its first minute
// (bookings may be older). The same plan gives the same day.
class DaySeeder {
public:
    struct Suburb {
        int company = 0;
        int code = 0;
        QString name;
        int postcode = 0;
        int zone = 0;
        double lat = 0, lng = 0;
    };
    struct Customer {
        QString clno, name;
        int company = 0;
        int suburb = 0; // index into suburbs()
        QString street;
    };
    // A driver as the live day moves him: his "drloc" record is resent whole.
    struct Driver {
        int number = 0;
        QString despno; // the number the board shows
        int company = 0;
        QString vehicle;
        ListRecord location;
        int status() const { return location.number(QStringLiteral("status")); }
    };

    // Who raised a query and to whom it goes (the parties of the "query" list).
    enum QueryParty { QueryFromDriver = 0, QueryFromBookings = 1, QueryToDespatch = 2 };

    // Driver states of the "drloc" list.
    enum Status { Pickup = 1, Drop = 2, Clear = 3, LoggedOff = 4, LoggedOn = 5, Holding = 6, HeadingTo = 8 };

    explicit DaySeeder(const DayPlan &plan, const QString &dataDir = DataDir());

    // Empties the stores and fills them with the day. jobs (full jobs,
    // customers, rates and queries) may be null.
    void seed(DespatchListStore &lists, JobStore *jobs = nullptr);
    // The same in one call, for tests and benchmarks.
    static void SeedDay(const DayPlan &plan, DespatchListStore &lists, JobStore *jobs = nullptr);

    // A new unallocated booking, ready soon after now, kept and pushed; its number.
    int book(const QDateTime &now, DespatchListStore &lists, JobStore *jobs);

    // The minutes a job of the service may take from ready to delivery (its
    // "Times Up"); a code the site does not sell as a main service gets the
    // standard service's.
    static int TimesUp(const QString &serviceCode);
    // The despatcher at the office who allocates the job of that number.
    static QString AllocatingDespatcher(int book);

    const DayPlan &plan() const { return m_plan; }
    QDate day() const { return m_now.date(); }
    int jobDay() const;
    QDateTime now() const { return m_now; }
    const QList<Suburb> &suburbs() const { return m_suburbs; }
    const QList<Customer> &customers() const { return m_customers; }
    std::map<int, Driver> &drivers() { return m_drivers; }
    DayRandom &random() { return m_random; }
    // A suburb of the company (any when it has none), as an index into suburbs().
    int suburbIndex(int company);
    // The suburb of that company and code; null when the day has none.
    const Suburb *suburbAt(int company, int code) const;
    // A driver's "drloc" record moved to the suburb, at (lat, lng) near it.
    static void PlaceIn(ListRecord &location, const Suburb &suburb, double lat, double lng);
    // Serial numbers of pushed messages and queries.
    int nextMessageId() { return ++m_messageId; }
    int nextQueryId() { return ++m_queryId; }

private:
    enum class State { Unallocated, Preallocated, Allocated, PickedUp, Completed, Late, Advanced, Box };
    void addDriverParticulars(ListRecord &r, const Driver &d, const QString &suburb);
    struct Stop {
        int suburb = 0; // index into m_suburbs
        QString name, addr;
        int stopid = 0;
    };
    struct Plan;

    void loadSuburbs(const QString &dataDir);
    void makeCustomers();
    void makeDrivers(DespatchListStore &lists);
    Plan planJob(int book, State state, bool forceAll);
    void assignDriver(Plan &p);
    // A box job's hub (from a draw of 1 to 6) and state, and the times of one
    // on its way into the box.
    void planBoxJob(Plan &p, int draw);
    // A driver of the pool for a box job, by its number; 0 for an empty pool.
    int boxDriverFor(const Plan &p, const QList<int> &pool) const;
    ListRecord listRecord(const Plan &p) const;
    // When a completed job's drop (stop 1 on) was reached and left.
    QDateTime dropArrived(const Plan &p, int stop) const;
    QDateTime dropLeft(const Plan &p, int stop) const;
    QString bookingXml(const Plan &p) const;
    void keepJob(const Plan &p, DespatchListStore &lists, JobStore *jobs, QList<ListRecord> &active,
                 QList<ListRecord> &done);
    void addQuery(const Plan &p, DespatchListStore &lists, JobStore *jobs);
    void addMessages(DespatchListStore &lists);
    // What a driver's mobile reported of the job (some jobs only).
    void reportJob(const Plan &p);
    QDateTime clamp(const QDateTime &t) const;
    QDateTime minutes(int fromNow) const { return clamp(m_now.addSecs(qint64(fromNow) * 60)); }
    int takeBook(JobStore *jobs);
    int takeStopId(JobStore *jobs);

    DayPlan m_plan;
    QDateTime m_now;
    DayRandom m_random;
    QList<Suburb> m_suburbs;
    std::map<int, QList<int>> m_suburbsOf; // company -> indexes into m_suburbs
    std::map<std::pair<int, int>, int> m_suburbAt; // (company, code) -> index into m_suburbs
    QList<Customer> m_customers;
    std::map<int, Driver> m_drivers;
    std::map<int, QList<int>> m_working; // company -> drivers on the road
    std::map<int, QList<int>> m_free;    // company -> drivers logged on without work
    std::map<int, int> m_completedCount;
    std::map<int, qint64> m_completedPay;
    QList<ListRecord> m_jobReports; // driver messages of the day's work, pushed with the others
    int m_nextBook = 10001;
    int m_nextStopId = 100001;
    int m_messageId = 0;
    int m_queryId = 0;
};

}
