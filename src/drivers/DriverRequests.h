#pragma once

#include "drivers/ZoneMoves.h"
#include "link/CommandAnswer.h"
#include "link/UnansweredJournal.h"
#include "link/UnansweredSend.h"

#include <QString>

#include <vector>

// The driver list's requests of the server.

// The `mydrvs` command: the driver into ("insert") or out of ("delete") a
// zone list. The reply is not read (taken when one came); the change shows
// when the server pushes the zone list. details says where the despatcher
// asked for it.
CommandAnswer SendDriverZoneCommand(const QString &command, int drno, int list, const QString &details);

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

// One `mydrvs` command of a driver.
struct DriverZoneCommand {
    int drno = 0;
    zonemoves::ZoneChange change;
};
// Sends it: its `mydrvs` "delete" or "insert".
CommandAnswer SendDriverZoneCommand(const DriverZoneCommand &command, const QString &details);
// A choice of the driver list's zone menus as a send: how it changes the
// drivers' zone lists ("move", "copy", "removal"), which drivers, and the
// zone as said ("zone \"North\"", "\"Driver Unavailable\""): "the move of
// driver 12 to zone \"North\"". Known by the drivers it moves: any other
// choice for them is asked about after one that got no answer.
UnansweredSend::Send ZoneChoiceWords(const QString &change, const std::vector<int> &drivers, const QString &zone);
// One command of several sent for one choice, kept on file until it is
// made, and made at the next start when it never was.
unanswered::Part ZoneCommandPart(const DriverZoneCommand &command, const QString &details);
void RegisterZoneCommandSender();
