#pragma once

#include "devserver/DespatchListStore.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <pugixml.hpp>

namespace devserver {

class DespatchListStore;
class DevServer;
class JobStore;

// Puts the jobs the console books (and later modifies) into the job list,
// as the despatch server does, so that a new booking reaches the boards.
class BookingServer : public QObject {
public:
    BookingServer(DevServer &server, JobStore &store, DespatchListStore &lists);

    // Pushes every job, whatever its day, whose booking is new or has
    // changed since it was last pushed (or, for the jobs the store held when
    // this started, since then).
    void publishBookings();

private:
    void publish(int book, int day, const pugi::xml_node &booking, bool isNew);

    JobStore &m_store;
    DespatchListStore &m_lists;
    // The booking last pushed per job ("book/day"). What the list holds
    // beyond the booking (a preallocation, an allocation, a box) is the
    // despatch commands' and stays when the booking is pushed again.
    QHash<QString, QString> m_published;
    // The list record made from each booking when it was last pushed: only
    // what a new booking changes goes over the list's job.
    QHash<QString, ListRecord> m_pushed;
    bool m_publishPending = false;
};

}
