#pragma once

#include "devserver/DayRandom.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>

namespace devserver {

class DaySeeder;
class DespatchCommandServer;
class DespatchListStore;
class JobStore;
class ListServer;

// Keeps a seeded day moving while the consoles watch: new bookings arrive,
// jobs are preallocated, confirmed, picked up and completed, drivers move,
// take breaks, log on and off, send messages, and queries come in. Every
// change goes through the job commands and list pushes the consoles' own
// commands use, so what the consoles see is what they would see of a busy
// site. One change per tick on the owner's thread; the same seeded day and
// the same steps give the same changes.
class LiveDay : public QObject {
    Q_OBJECT
public:
    LiveDay(DaySeeder &day, ListServer &lists, DespatchListStore &store, DespatchCommandServer &commands,
            JobStore *jobs = nullptr, QObject *parent = nullptr);

    // A change every paceMs milliseconds.
    void start(int paceMs);
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    // Makes one change now; what it did, in a few words.
    QString step();
    int steps() const { return m_steps; }

private:
    struct Job {
        int book = 0, bday = 0, driver = 0, company = 0, pu = 0, dp = 0;
        bool allocated = false, pickedUp = false, box = false, advanced = false;
        QString froms, tos, userno;
    };

    QList<Job> activeJobs() const;
    // One despatch command on the job, as a console (despatcher, when given) sends it.
    bool command(const QString &name, const Job &job, int driver = 0, const QString &despatcher = QString());
    QString book();
    QString preallocate(const QList<Job> &jobs);
    QString confirm(const QList<Job> &jobs);
    QString pickup(const QList<Job> &jobs);
    QString complete(const QList<Job> &jobs);
    QString move();
    QString changeState();
    QString message();
    QString query(const QList<Job> &jobs);

    // Drivers whose state is one of these, of the company when it has any.
    QList<int> driversIn(const QList<int> &statuses, int company = -1) const;
    void placeDriver(int drno, int company, int suburb, int status);
    void pushMessage(int drno, const QString &text, const Job *job = nullptr);
    void setBreak(int drno, bool on);

    DaySeeder &m_day;
    ListServer &m_lists;
    DespatchListStore &m_store;
    DespatchCommandServer &m_commands;
    JobStore *m_jobs;
    DayRandom m_random;
    QTimer m_timer;
    int m_steps = 0;
    int m_activeLimit = 0;
    std::deque<int> m_messages; // pushed message ids, oldest first
    std::deque<int> m_queries;
};

}
