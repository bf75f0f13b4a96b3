#pragma once

#include <QString>

// The machine's host name and the dotted IPv4 text of its first address (a
// non-loopback one when there is one); false with a reason when the host
// name cannot be read.
bool GetIPFromHost(QString &hostName, QString &ipAddr, QString &error);
