#pragma once

#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace devserver {

// A small HTTP service on the loopback address: each read of a connection
// goes to serve() until the peer disconnects.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    explicit LoopbackHttpServer(QObject *parent = nullptr);
    ~LoopbackHttpServer() override;

    bool listen(quint16 port = 0);
    quint16 port() const;
    QString address() const;

protected:
    virtual void serve(QTcpSocket *socket) = 0;

private:
    QTcpServer *m_server;
};

}
