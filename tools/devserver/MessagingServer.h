#pragma once

#include "devserver/DevServer.h"

#include <QList>
#include <QString>

#include <functional>

namespace devserver {

class DespatchListStore;
class JobStore;

// The server's side of messaging: texts to the drivers' mobiles (module
// "brelvinmobile": `sendmessage`, `broadcastmessage`), SMS (`sms`, and the
// job's known numbers, `job` "smsnumbers") and the acknowledgement of driver
// messages (`drmsg`), which deletes them from the list "drmsg" so that every
// console drops them.
class MessagingServer {
public:
    explicit MessagingServer(DespatchListStore &store, JobStore *jobs = nullptr);
    void install(DevServer &server);

    // One text as the server took it.
    struct Sent {
        QString kind;   // "sendmessage", "broadcastmessage", "sms"
        QString driver; // the driver (a broadcast: the drivers joined by blanks)
        QString text;
        QString from;   // username or optr
    };
    QList<Sent> sent;
    // Acknowledged driver messages, as "id/subid".
    QStringList acknowledged;
    // Told of each text that went to a driver's mobile (a broadcast: once
    // per driver), so that it shows in his message history.
    std::function<void(int drno, const QString &text, const QString &from)> toDriver;

    // An `sms` request (manifest planning hands on those that name no job).
    Reply sms(const Request &r);

private:
    Reply sendMessage(const Request &r);
    Reply broadcast(const Request &r);
    Reply smsNumbers(const Request &r);
    Reply acknowledge(const Request &r);

    DespatchListStore &m_store;
    JobStore *m_jobs;
};

}
