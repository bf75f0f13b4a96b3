#pragma once

#include "drivers/DeviceAccessRules.h"
#include "link/UnansweredJournal.h"
#include "link/UnansweredSend.h"

#include <optional>
#include <vector>

// A device's Save and a change of the despatch users left unanswered, kept
// with what was typed and looked for at the next start: the device service
// and the server's file say whether the change is there, value by value.
namespace deviceaccess {

inline constexpr char DeviceLookUpKind[] = "device";
inline constexpr char UsersLookUpKind[] = "despatch-users";

// The Save's fields, and what its look-up reads (the proxy as the window's
// boxes gave it).
void DeviceOnFile(UnansweredSend::Send &words, Tab tab, const TDevice &listed, const DeviceMeant &meant,
                  const QString &proxyServer, const QString &proxyPort);
// Each user added, changed or removed, as typed; a new password is named
// among the fields, never kept, nor anything made from it (its look-up
// says that it may have to be set again).
void UsersOnFile(UnansweredSend::Send &words, const std::vector<TUser> &before, const std::vector<TUser> &after);

std::optional<unanswered::Finding> LookUpDevice(const unanswered::Entry &entry);
std::optional<unanswered::Finding> LookUpUsers(const unanswered::Entry &entry);
// The look-ups; and a despatch users' change as an earlier build put it on
// file, with the digest of each user's password, is made as this build
// writes it the moment a start reads it (a password it gave is then said to
// be set again).
void RegisterLookUps();

}
