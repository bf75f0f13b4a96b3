#pragma once

#include "devserver/FormPostHttpServer.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QString>

class QTcpSocket;

namespace devserver {

// The suburb locate service for tests and local runs: an HTTP POST to
// "/locate-suburb" with the form fields "suburb" and "postcode" answers
// <places><place lat=".." lon=".."/></places> from the suburbs it knows,
// and an empty <places/> for any other.
class LocateHttpServer : public FormPostHttpServer {
    Q_OBJECT
public:
    explicit LocateHttpServer(QObject *parent = nullptr);
    ~LocateHttpServer() override;

    // The suburbs of the data folder's "suburbs.xml" (name and postcode).
    bool loadSuburbs(const QString &dataDir, QString *error = nullptr);
    void setPlace(const QString &suburb, const QString &postcode, const QString &lat, const QString &lon);
    // The reply to every request, whatever it asks (scripts a malformed or many-place answer).
    void setFixedReply(const QByteArray &body) { m_fixed = body; }
    // The last form received, decoded.
    QHash<QString, QString> lastForm() const { return m_lastForm; }

private:
    QByteArray answer(const QHash<QString, QString> &form) override;
    static QString key(const QString &suburb, const QString &postcode);

    QHash<QString, QPair<QString, QString>> m_places;
    QHash<QString, QString> m_lastForm;
    QByteArray m_fixed;
};

}
