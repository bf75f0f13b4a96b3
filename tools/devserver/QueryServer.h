#pragma once

#include "devserver/DevServer.h"
#include "devserver/DespatchListStore.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <map>

namespace devserver {

class ListServer;

// The development server's query threads: answers the console's `query`
// requests (new, log, reply, forward, delete, history) and keeps the open
// queries in the list "query" of the list port, so that every console sees
// one query raised, claimed, answered and closed. Threads it has not seen
// before are taken from what the list already holds (the seeded day's
// queries). With startLive() bookings and drivers raise queries and answer
// the ones put to them while the consoles watch.
class QueryServer : public QObject {
    Q_OBJECT
public:
    struct Line {
        int subid = 0;
        QString fromoptr;
        QString tooptr;
        QDateTime created;
        QString msg;
        int raised = 0;
        int destination = 0;
    };
    struct Thread {
        int id = 0;
        int book = 0;
        int bday = 0; // the job day integer
        QList<Line> lines;
        bool open = false;
    };

    // store: the day's jobs and drivers, for the job particulars of new
    // queries and for the live day; may be null.
    explicit QueryServer(ListServer &lists, const DespatchListStore *store = nullptr, QObject *parent = nullptr);

    void install(DevServer &server);

    // Queries of every kind on the day's jobs and drivers: a driver's query
    // on a job, one despatch put to bookings, a log-off request, a unit
    // status, a message without a job and a bookings query without a job.
    void seedDay(const QDate &day);

    // Every paceMs a party raises or answers a query.
    void startLive(int paceMs);
    void stop() { m_timer.stop(); }
    // One live change; what it did, in a few words.
    QString liveStep();

    // The next `query` request is refused with this error.
    void refuseNext(const QString &error) { m_refuse = error; }
    const Thread *thread(int id) const;
    // Texts sent to mobiles: driver and message.
    const QList<QPair<QString, QString>> &driverTexts() const { return m_driverTexts; }

private:
    Reply handle(const Request &r);
    Reply history(const Request &r);
    Thread *adopt(int id);
    void adoptJob(int book, int bday);
    // Raises a new thread; its number.
    int raise(int book, int bday, const Line &first, const QString &mask, bool open);
    // The open query's item as the consoles see it, after the thread's last line.
    void publish(const Thread &t, const QString &claimed = QString(), const QString &mask = QString());
    void withdraw(int id);
    const ListRecord *findJob(int book, int bday) const;

    ListServer &m_lists;
    const DespatchListStore *m_store;
    std::map<int, Thread> m_threads;
    std::map<int, ListRecord> m_items; // the open queries' records, by number
    std::map<int, int> m_itemKeys;     // the subid their list items are kept under
    int m_nextId = 90001;
    QString m_refuse;
    QList<QPair<QString, QString>> m_driverTexts;
    QTimer m_timer;
    int m_liveTurn = 0;
};

}
