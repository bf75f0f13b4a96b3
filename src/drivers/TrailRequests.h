#pragma once

#include "drivers/TrailRules.h"

#include <QDate>

#include <optional>
#include <vector>

// The trail map's requests to the server.
namespace trail {

// The driver's jobs of the day from the docket file: a search, then further
// batches while the server answers "Success"; as far as they came when a
// request fails or the server stops giving records.
std::vector<TrailJobTimes> LoadTrailJobs(int driver, const QDate &day);

// The driver's messages of the day; nothing when the request failed.
std::optional<std::vector<TrailMessage>> FetchTrailMessages(int driver, const QDate &day);

}
