#pragma once

#include "devserver/FormPostHttpServer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QTcpSocket;

namespace devserver {

// The maker's address look-up service for tests and local runs: an HTTP
// POST to "/bulk" with the form fields lat1, lon1, lat2, lon2 ... answers
// <addresses><address id="n"><result>street, suburb</result></address>...
// with a made-up street in the nearest suburb it knows for each position.
class AddressLookupHttpServer : public FormPostHttpServer {
    Q_OBJECT
public:
    explicit AddressLookupHttpServer(QObject *parent = nullptr);
    ~AddressLookupHttpServer() override;

    // The suburbs of the data folder's "suburbs.xml" (name, lat, long).
    bool loadSuburbs(const QString &dataDir, QString *error = nullptr);
    void addSuburb(const QString &name, double lat, double lon);
    // The address of a position: a street in the nearest suburb.
    QString addressOf(double lat, double lon) const;

private:
    QByteArray answer(const QHash<QString, QString> &form) override;

    struct Place {
        QString name;
        double lat = 0, lon = 0;
    };
    QList<Place> m_places;
};

}
