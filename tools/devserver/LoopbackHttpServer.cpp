/*
 * Accepts connections on the loopback address and hands the socket to the subclass's serve
 * whenever data arrives. A request sent in pieces can therefore reach serve several times.
 */
#include "devserver/LoopbackHttpServer.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace devserver {

LoopbackHttpServer::LoopbackHttpServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections.
        while (QTcpSocket *s = m_server->nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
            // Deletion is deferred because the socket is still emitting its own signal.
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

bool LoopbackHttpServer::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 LoopbackHttpServer::port() const
{
    return m_server->serverPort();
}

QString LoopbackHttpServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

}
