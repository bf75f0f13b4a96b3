#pragma once

#include "drivers/ZoneMoves.h"
#include "jobs/UnansweredJournal.h"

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

// The driver into the zone list of the suburb's zone, out of the others, as
// the zone lists he is in stand now.
void MoveDriverToSuburbZone(int drno, int subno, const QString &details);
// That move as the part of a direct driver's answer that follows its text,
// kept on file until it is made; suburb as the despatcher chose it.
unanswered::Part ZoneMovePart(int drno, int subno, const QString &suburb);
// Makes such a move at the next start when it was never made.
void RegisterZoneMoveSender();
