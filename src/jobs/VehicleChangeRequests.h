#pragma once

#include "link/CommandAnswer.h"

#include <QString>

namespace pugi {
class xml_node;
}

// A driver's vehicle change, from the driver's own window or a firm's job
// form: the `setvehicle` command and its announcement on the list channel.
namespace vehiclechange {

// The answer a reply that came (its root, empty when unreadable) gives: the root's first element, refused
// when it is missing or its STATUS is "FAILED" (any case).
CommandAnswer ReadVehicleChangeReply(const pugi::xml_node &replyRoot);

// Sends the driver's truck and trailer registrations as typed.
CommandAnswer SendVehicleChange(int drNumber, const QString &rego, const QString &trego);

// The error a refusal or a missing answer shows.
QString VehicleChangeRefusal(const CommandAnswer &answer);

// What follows a change the server took: the change inserted into the list
// "drrego" on the main list connection (a `drrego` element with `number`,
// `trego` and `rego`, in that order), and kept in the driver's record.
void KeepVehicleChange(int drNumber, const QString &rego, const QString &trego);

}
