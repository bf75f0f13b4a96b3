#pragma once

#include "devserver/DevServer.h"
#include "devserver/ListServer.h"

#include <QList>
#include <QString>

#include <map>
#include <vector>

namespace devserver {

class DespatchListStore;

// The drivers' stop sequences as their mobiles hold them, on the list
// "seq" (slot 0: the order the device shows), and the despatch module's
// re-sequencing (`drivermessage` with a `sequence` "resequence") and
// optimisation (`optimise`), each of which pushes the driver's new
// sequence.
class StopSequenceServer {
public:
    StopSequenceServer(ListServer &lists, DespatchListStore &store);

    // A sequence for every driver with allocated work: his open stops by
    // allocation, except that a driver with several jobs has not yet taken
    // his latest one on his device.
    void seed();
    void install(DevServer &server);

    // The driver's slot-0 sequence as last pushed.
    std::vector<int> sequence(int drno) const;
    // The next request of that kind is refused with this reason.
    void failNextResequence(const QString &reason) { m_failResequence = reason; }
    void failNextOptimise(const QString &reason) { m_failOptimise = reason; }

private:
    Reply resequence(const Request &request);
    Reply optimise(const Request &request);
    void publish(int drno, const std::vector<int> &stopids);

    ListServer &m_lists;
    DespatchListStore &m_store;
    std::map<int, std::vector<int>> m_sequences;
    QString m_failResequence;
    QString m_failOptimise;
};

}
