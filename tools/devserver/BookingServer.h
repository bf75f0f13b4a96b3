#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

namespace devserver {

class DespatchListStore;
class DevServer;
class JobStore;

// Puts the jobs the console books (and later modifies) into the job list,
// as the despatch server does, so that a new booking reaches the boards.
class BookingServer : public QObject {
public:
    BookingServer(DevServer &server, JobStore &store, DespatchListStore &lists);

    // Pushes every job of the day booked through the server since it
    // started whose booking is new or changed since it was last pushed.
    void publishBookings();

private:
    JobStore &m_store;
    DespatchListStore &m_lists;
    QSet<int> m_seeded; // (book) of jobs the store held before any booking
    // The list record last pushed per job ("book/day"): a despatch command on
    // a job (a preallocation) changes the list's job, not its booking, and
    // pushing the booking again would undo it.
    QHash<QString, QString> m_published;
};

}
