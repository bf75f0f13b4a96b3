#pragma once

#include "link/CommandAnswer.h"
#include "manifests/DGManifestRules.h"

// The `dg` list request of the dangerous-goods manifest.
namespace DGManifestRequests {

// One `job` (book, bday as the job day in decimal) per job, in list order.
// Refused when the reply's STATUS is "FAILED", with its REASON; the value
// holds only what the server returned.
CommandAnswerWith<DGManifestRules::DGGathered> ListDangerousGoods(const std::vector<TListJob> &jobs);

}
