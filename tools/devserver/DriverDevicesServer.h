#pragma once

// The development server's side of the driver device windows: the drivers'
// extra charges (the ISAM file `drivmods`: search in batches, delete), a job
// with charges and a signature to show them against, and the despatch users
// file "despatchUsers.xml".

#include "devserver/DevServer.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

namespace devserver {

class BoardServer;
class JobStore;
class RefDataServer;

class DriverDevicesServer {
public:
    // One record of `drivmods`, as its fields are written.
    using Record = QMap<QString, QString>;

    // Registers the handlers after board and refData have registered theirs
    // (the users file is read through board's `xml` and saved beside
    // refData's files); either may be null.
    void install(DevServer &server, BoardServer *board, RefDataServer *refData);

    // The day's charges against jobs of store (a job with charges among
    // them) by the given drivers, and the users file.
    void seed(JobStore &store, const QDate &day, const QList<int> &drivers);

    // Records, in id order; tests add their own.
    QList<Record> &records() { return m_records; }
    Record &addRecord(int id, const QDate &day, int drno, int doc, int kind, const QString &value, const QString &desc);
    // Records a search answer at most, before the client must ask again.
    void setBatchSize(int size) { m_batch = size; }
    // The users file as last saved (or seeded).
    QString usersFile() const { return m_users; }
    void setUsersFile(const QString &xml);

    Reply search(const Request &r) const;
    Reply remove(const Request &r);

private:
    BoardServer *m_board = nullptr;
    QList<Record> m_records;
    QString m_users;
    int m_batch = 500;
};

}
