/*
 * Takes the local host name and then one IPv4 address from a single pass over the interface
 * addresses, holding a loopback address back as a fallback.
 */
#include "link/HostAddress.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

bool GetIPFromHost(QString &hostName, QString &ipAddr, QString &error)
{
    hostName = QHostInfo::localHostName().left(100);
    ipAddr.clear();
    error.clear();
    if (hostName.isEmpty()) {
        error = QStringLiteral("The host name is not available");
        return false;
    }
    QString loopback;
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        if (a.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        if (a.isLoopback()) {
            if (loopback.isEmpty())
                loopback = a.toString();
            continue;
        }
        ipAddr = a.toString();
        return true;
    }
    // Finding no IPv4 address still counts as success, so true does not show that the machine is
    // on a network.
    ipAddr = loopback.isEmpty() ? QStringLiteral("127.0.0.1") : loopback;
    return true;
}
