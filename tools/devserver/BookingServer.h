#pragma once

#include <QObject>
#include <QSet>

namespace devserver {

class DespatchListStore;
class DevServer;
class JobStore;

// Puts the jobs the console books (and later modifies) into the job list,
// as the despatch server does, so that a new booking reaches the boards.
class BookingServer : public QObject {
public:
    BookingServer(DevServer &server, JobStore &store, DespatchListStore &lists);

    // Pushes every job of the day booked through the server since it started.
    void publishBookings();

private:
    JobStore &m_store;
    DespatchListStore &m_lists;
    QSet<int> m_seeded; // (book) of jobs the store held before any booking
};

}
