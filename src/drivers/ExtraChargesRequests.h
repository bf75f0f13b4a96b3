#pragma once

#include "link/CommandAnswer.h"
#include "link/UnansweredSend.h"
#include "link/TDrivMods.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace pugi {
class xml_node;
}

// The server's side of the driver modifications window: the search of the
// ISAM file `drivmods` in batches, deletes, the job of a charge and the
// signature picture the driver captured.
namespace extracharges {

// Every modification of the day (all days when day is invalid), batch after
// batch, each request the previous answer sent back, until a request gets
// no answer or an answer another status. What came stays; the main
// connection's socket is closed afterwards.
std::vector<TDrivMods> LoadModifications(const QDate &day);

// One request with a `drivmods` delete for each id, in order: taken when
// the reply's `drivmods` says "Success", else refused with its description.
// No ids is taken at once.
CommandAnswer DeleteModifications(const std::vector<int> &ids);
// That as a send, by the modifications' confirmation numbers: "the deletion
// of modification 3456 (Toll, driver 12, job 10852)".
UnansweredSend::Send DeleteWords(const std::vector<TDrivMods> &mods);

// The job status request for the job page, without waiting: done runs with
// the reply's root (empty when none came). False when it could not be
// sent, with the request's text for the despatcher.
bool RequestJobStatus(int book, const QDate &bday, std::function<void(const pugi::xml_node &replyRoot)> done,
                      QString *requestText);

}
