#pragma once

#include "drivers/ZoneMoves.h"

#include <QString>

// The driver list's requests of the server.

// The `mydrvs` command: the driver into ("insert") or out of ("delete") a
// zone list. The reply is not read; the change shows when the server pushes
// the zone list. details says where the despatcher asked for it.
void SendDriverZoneCommand(const QString &command, int drno, int list, const QString &details);

// Asks on the list channel for the driver to be put into a zone list; false
// when the list channel is not connected.
bool RequestDriverInZoneList(int drno, int list);

// Sends the changes in order: commands with details, requests on the list channel.
void SendZoneChanges(int drno, const zonemoves::ZoneChanges &changes, const QString &details);
