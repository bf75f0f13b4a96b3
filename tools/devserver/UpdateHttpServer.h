#pragma once

#include "devserver/LoopbackHttpServer.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QString>

class QTcpSocket;

namespace devserver {

// The update service for tests and local runs: "/version.xml" and published
// files over HTTP on loopback, behind basic authentication.
class UpdateHttpServer : public LoopbackHttpServer {
    Q_OBJECT
public:
    explicit UpdateHttpServer(QObject *parent = nullptr);
    ~UpdateHttpServer() override;

    void setCredentials(const QString &user, const QString &password);
    void publish(const QString &name, const QByteArray &content) { m_files[name] = content; }
    // With a key, "<name>.sig" of every published file is its detached
    // signature, unless a file of that name is published itself.
    void setSigningKey(const QByteArray &privateKeyPem) { m_signingKey = privateKeyPem; }
    // Sends only this many body bytes of every file, then closes: a broken transfer.
    void setTruncateAt(qint64 bytes) { m_truncateAt = bytes; }
    // Answers a request for name with "302 Found" and this Location.
    void redirect(const QString &name, const QByteArray &location) { m_redirects[name] = location; }
    int requestCount() const { return m_requests; }

private:
    void serve(QTcpSocket *socket) override;

    QMap<QString, QByteArray> m_files;
    QMap<QString, QByteArray> m_redirects;
    QByteArray m_expectedAuth;
    QByteArray m_signingKey;
    qint64 m_truncateAt = -1;
    int m_requests = 0;
};

}
