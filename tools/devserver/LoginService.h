#pragma once

#include "devserver/DevServer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace devserver {

// The development server's side of logging in: user verification
// (zelpsecurity/verify), session logins (authenticate), the console's
// announcement (despatch/logon), the configuration values (zelpconfig) and
// the distance grid (rawdistance).
class LoginService {
public:
    struct Logon {
        QString user;
        QString ip;
    };

    // Seeded with the user "despatch" (password "despatch"), the support
    // user "brelvin" and the remote-file connection's built-in account.
    LoginService();

    void addUser(const QString &name, const QString &password, const QString &profile = QString());
    void removeUsers();
    // A value answered for getconfig; values not set answer "".
    void setConfig(const QString &major, const QString &minor, const QString &value);
    // The bytes the rawdistance module answers; empty: the request fails.
    void setDistanceGrid(const QByteArray &grid) { m_grid = grid; }

    // Registers the handlers; this object must outlive the server's use of them.
    void install(DevServer &server);

    const QList<Logon> &logons() const { return m_logons; }
    // Sessions handed out, by user (console users and session logins alike).
    QStringList sessionsOpened() const { return m_opened; }

    // A grid of that side in the console's layout: 16-bit little-endian values
    // for every pair s1 < s2, row by row.
    static QByteArray MakeDistanceGrid(int side, const std::function<int(int s1, int s2)> &distance);

private:
    struct Account {
        QString password;
        QString profile;
    };
    bool accepts(const QString &user, const QString &password) const;

    DevServer *m_server = nullptr;
    QHash<QString, Account> m_users; // by lower-case name
    QHash<QString, QString> m_config; // "major/minor" lower case
    QByteArray m_grid;
    QList<Logon> m_logons;
    QStringList m_opened;
};

}
