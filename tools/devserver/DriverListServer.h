#pragma once

#include "devserver/DevServer.h"

#include <QObject>

namespace devserver {

class DespatchListStore;
class ListServer;
struct ListRequest;

// The server's side of the per-zone driver lists ("mydrvs"): the console's
// `mydrvs` insert and delete commands (module "despatch") and its request
// on the list channel to put a driver in a zone list. Each change is pushed
// to every console on the list "mydrvs".
class DriverListServer : public QObject {
    Q_OBJECT
public:
    DriverListServer(DespatchListStore &store, ListServer &lists, QObject *parent = nullptr);
    void install(DevServer &server);

    // Zone lists run 0..50.
    static constexpr int ZoneLists = 51;

private:
    Reply zoneCommand(const Request &request);
    void onListRequest(const ListRequest &request);
    bool knownDriver(int drno) const;
    bool holds(int drno, int list) const;

    DespatchListStore &m_store;
    ListServer &m_lists;
};

}
