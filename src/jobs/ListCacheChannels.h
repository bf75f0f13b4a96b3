#pragma once

#include "link/TDListComms.h"

#include <QString>

// The caches' list handlers as the list channels take them, and their
// registration as the main window makes it when it is shown: the driver
// cache listens to the job list (with a replay), "joblist" and the driver
// lists go on the first channel, "complete" and "drloc" on the second; each
// list is subscribed and refreshed whole.
//
// The handlers act on jlHandler and dlHandler as they are at each call.
//
// When a channel comes back after losing its connection, the driver records
// are read again (ReloadDrivers) before the channel asks for its first list;
// while the request connection is taken, once the despatch lists ("mydrvs")
// have come back whole instead, before the board hears that they have.
class ListCacheChannels {
public:
    ListCacheChannels();
    ~ListCacheChannels();
    ListCacheChannels(const ListCacheChannels &) = delete;
    ListCacheChannels &operator=(const ListCacheChannels &) = delete;

    void RegisterLists(TDListComms &first, TDListComms &second);
    // Takes the lists off both channels and the driver cache's listener off the job list.
    void UnregisterLists(TDListComms &first, TDListComms &second);

    TListCommsHandler &JobList() { return m_joblist; }
    TListCommsHandler &CompletedJobList() { return m_complete; }
    // The handler of a driver list by name ("drloc", "mydrvs"…); null for another name.
    TListCommsHandler *DriverList(const QString &name);

private:
    // The call of the first list of either channel: without an item, lcFinish
    // is a lost connection and lcStart a (re)connection.
    void linkEvent(int func, bool withItem);
    // ReloadDrivers when the request connection is free.
    void reloadDrivers();

    TListCommsFunction m_joblist, m_complete;
    bool m_driversStale = false; // lost a connection since the drivers were read
    TListCommsFunction m_drloc, m_drvac, m_counter, m_mydrvs, m_lastmess, m_driver, m_drrego;
    quint64 m_jobListener = 0;
};
