#pragma once

#include <QList>
#include <QString>

// One entry of the local server list "despatchsystems.xml".
struct tcompany {
    QString name;    // shown in the list; the main window's heading
    QString ip;      // the IP address, or the host name when the entry had none
    QString setting; // site suffix of the registry keys
    int kavr = 0;    // list-channel port
    int zelp = 0;    // request port
};

inline constexpr const char *ServerListFile = "despatchsystems.xml";

// The `company` children of the file's root in file order, skipping those
// with neither `ip` nor `hostname`. A missing or unreadable file gives none.
QList<tcompany> ReadServerList(const QString &path = QString::fromLatin1(ServerListFile));
