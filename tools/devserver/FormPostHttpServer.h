#pragma once

#include "devserver/LoopbackHttpServer.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

namespace pugi {
class xml_document;
class xml_node;
}

namespace devserver {

// A loopback HTTP service that answers form POSTs to one path with XML, and
// anything else with "404 Not Found". A request is read whole (by its
// Content-Length) before it is answered, and the connection is then closed.
class FormPostHttpServer : public LoopbackHttpServer {
    Q_OBJECT
public:
    FormPostHttpServer(QByteArray path, QByteArray contentType, QObject *parent = nullptr);
    ~FormPostHttpServer() override;

    int requestCount() const { return m_requests; }

protected:
    // The reply's body to the decoded form of a POST to the path.
    virtual QByteArray answer(const QHash<QString, QString> &form) = 0;

    // Calls each with every suburb of the data folder's "suburbs.xml".
    static bool ForEachSuburb(const QString &dataDir, QString *error,
                              const std::function<void(const pugi::xml_node &suburb)> &each);
    // The document without indentation or line breaks.
    static QByteArray RawXml(const pugi::xml_document &doc);

private:
    void serve(QTcpSocket *socket) override;

    QByteArray m_path;
    QByteArray m_contentType;
    int m_requests = 0;
};

}
