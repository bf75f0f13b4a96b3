#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPair>
#include <QTcpServer>
#include <QTcpSocket>

#include <deque>
#include <memory>
#include <vector>

namespace corvane::test {

// A request as the peer received it; header names in lower case.
struct HttpRequestSeen {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
};

struct HttpAnswer {
    int status = 200;
    QByteArray reason = "OK";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    enum class Kind { Answer, Silent, Drop } kind = Kind::Answer; // Silent never answers; Drop closes at once
};

// A web service on a loopback port for the HTTP clients' tests: it takes
// one request a connection, records it and gives the next queued answer,
// or the standing one when none is queued (200 with an empty body unless
// set). It runs on the test's event loop, which the client under test keeps
// turning while it waits.
class HttpPeer {
public:
    HttpPeer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                take(socket);
        });
    }

    QString url(const QString &path = QString()) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    quint16 port() const { return m_server.serverPort(); }

    void queue(HttpAnswer answer) { m_answers.push_back(std::move(answer)); }
    void setStandingAnswer(HttpAnswer answer) { m_standing = std::move(answer); }
    const std::vector<HttpRequestSeen> &requests() const { return m_requests; }

private:
    void take(QTcpSocket *socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            HttpRequestSeen seen;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            seen.method = first.value(0);
            seen.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    seen.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
            }
            const qsizetype length = seen.headers.value("content-length").toLongLong();
            if (buffer->size() < end + 4 + length)
                return;
            seen.body = buffer->mid(end + 4, length);
            buffer->clear();
            m_requests.push_back(seen);
            answer(socket);
        });
    }

    void answer(QTcpSocket *socket)
    {
        HttpAnswer a = m_standing;
        if (!m_answers.empty()) {
            a = m_answers.front();
            m_answers.pop_front();
        }
        if (a.kind == HttpAnswer::Kind::Silent)
            return;
        if (a.kind == HttpAnswer::Kind::Drop) {
            socket->abort();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + a.reason + "\r\n";
        for (const auto &[name, value] : a.headers)
            out += name + ": " + value + "\r\n";
        out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
        socket->write(out);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    std::deque<HttpAnswer> m_answers;
    HttpAnswer m_standing;
    std::vector<HttpRequestSeen> m_requests;
};

}
