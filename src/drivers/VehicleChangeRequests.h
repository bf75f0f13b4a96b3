#pragma once

#include "jobs/CommandAnswer.h"

#include <QString>

namespace pugi {
class xml_node;
}

// A driver's vehicle change: the `setvehicle` command and its announcement
// on the list channel.
namespace vehiclechange {

// The answer a reply that came (its root, empty when unreadable) gives: the root's first element, refused
// when it is missing or its STATUS is "FAILED" (any case).
CommandAnswer ReadVehicleChangeReply(const pugi::xml_node &replyRoot);

// Sends the driver's truck and trailer registrations as typed.
CommandAnswer SendVehicleChange(int drNumber, const QString &rego, const QString &trego);

// The error a refusal or a missing answer shows.
QString VehicleChangeRefusal(const CommandAnswer &answer);

// Inserts the change into the list "drrego" on the main list connection:
// a `drrego` element with `number`, `trego` and `rego`, in that order.
bool AnnounceVehicleChange(int drNumber, const QString &rego, const QString &trego);

}
