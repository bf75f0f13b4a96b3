#pragma once

#include "devserver/DevServer.h"

#include <QHash>
#include <QList>
#include <QString>

namespace devserver {

class DespatchCommandServer;

// The server's side of the job action dialogs (module "despatch"): futile
// numbers, new ready times of advance jobs, projects, stop-time
// corrections, event codes and the generation of permanent jobs. Jobs are
// looked up in the despatch lists when a command names one.
class ActionServer {
public:
    explicit ActionServer(DespatchCommandServer *despatch = nullptr) : m_despatch(despatch) {}

    // Register after the despatch commands: the futile number and the new
    // ready time take their `job` commands.
    void install(DevServer &server);

    struct Event {
        QString code, name, when;
        QStringList msgs;
    };
    // The event codes offered for every job.
    QList<Event> events = {
        {QStringLiteral("PU1"), QStringLiteral("Waiting at pickup"), QStringLiteral("Pickup"),
         {QStringLiteral("Driver waiting for goods"), QStringLiteral("Goods not ready")}},
        {QStringLiteral("DL1"), QStringLiteral("Receiver closed"), QStringLiteral("Delivery"),
         {QStringLiteral("Premises closed on arrival")}},
        {QStringLiteral("PD1"), QStringLiteral("Signature refused"), QStringLiteral("POD"), {}},
        {QStringLiteral("AT1"), QStringLiteral("Vehicle breakdown"), QStringLiteral("Any Time"),
         {QStringLiteral("Vehicle broke down, replacement sent")}},
    };

    // What the console recorded: "set" event codes, stop-time changes and
    // permanent generations, each as the request element's text.
    QStringList recorded;

    struct Project {
        QString description;
        QList<std::pair<int, int>> jobs; // book, job day
    };
    QHash<int, Project> projects;

private:
    Reply futileNumber(const Request &request);
    Reply setReadyTimes(const Request &request);
    Reply project(const Request &request);
    Reply eventCode(const Request &request);
    Reply recordAll(const Request &request);
    int projectOf(int book, int jobDay) const;

    DespatchCommandServer *m_despatch;
    int m_nextFutile = 5001;
    int m_nextProject = 1;
};

}
