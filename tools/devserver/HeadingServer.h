#pragma once

// The development server's side of the heading bar and the despatchers'
// chat: tomorrow's permanents on request, and every chat message a console
// writes pushed back on the list "chat" to every console that follows it.

#include "devserver/DevServer.h"
#include "devserver/ListServer.h"

#include <QObject>
#include <QStringList>

namespace devserver {

class HeadingServer : public QObject {
public:
    explicit HeadingServer(ListServer &lists, QObject *parent = nullptr);

    void install(DevServer &server);

    // Who asked for permanents, in order.
    const QStringList &permanentRequests() const { return m_permanents; }
    // The next permanent request fails with this reason (empty: succeeds).
    void failNextPermanent(const QString &reason) { m_failReason = reason; }

private:
    void onListRequest(const ListRequest &r);

    ListServer &m_lists;
    QStringList m_permanents;
    QString m_failReason;
    int m_nextChat = 1;
};

}
