#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace devserver {

class DevServer;
class ListServer;
class TrailServer;

// What the server keeps of a driver's day beyond the job lists: the GPS
// trail his mobile reported (driving between his jobs, standing still at
// each pickup and drop), the messages between him and despatch, and the
// docket file of the completed jobs.
//
// Answers `despatch` `mobmess` "list" (a driver's messages of a job day) and
// `zelpisam` `docket` "search" and "read" (the completed jobs of a driver
// between two days, thirty a batch, "Success" while there are more, then
// "EOF"); the dockets are read from the list port's completed jobs when asked.
class TrailDayServer {
public:
    struct Message {
        QDateTime stamp;
        int book = 0;
        int fromdrno = 0; // 1: from the driver
        QString optr;
        QString text;
    };

    static constexpr int DocketBatch = 30;

    explicit TrailDayServer(ListServer &lists);

    // Trails and messages for every driver with a picked-up or completed job
    // on the lists, up to now.
    void seed(TrailServer &trails, const QDateTime &now);
    void addMessage(int drno, int jobDay, const Message &m);

    // The object must outlive the registration.
    void install(DevServer &server);

private:
    struct KeptMessage {
        int drno;
        int jobDay;
        Message message;
    };
    QStringList dockets(int drno, const QDate &from, const QDate &to) const;

    ListServer &m_lists;
    QList<KeptMessage> m_messages;
    QHash<QString, QStringList> m_unread; // per session: the dockets of its search not read yet
};

}
