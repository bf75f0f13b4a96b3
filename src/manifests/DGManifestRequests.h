#pragma once

#include "manifests/DGManifestRules.h"

// The `dg` list request of the dangerous-goods manifest.
namespace DGManifestRequests {

struct DGListReply {
    bool answered = false; // false: no reply within the time-out
    bool refused = false;  // the reply's STATUS was "FAILED"
    QString reason;
    DGManifestRules::DGGathered gathered; // only what the server returned
};
// One `job` (book, bday as the job day in decimal) per job, in list order.
DGListReply ListDangerousGoods(const std::vector<TListJob> &jobs);

}
