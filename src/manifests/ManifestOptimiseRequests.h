#pragma once

#include "manifests/ManifestOptimiseRules.h"

#include <QString>

#include <vector>

class TListJob;

namespace ManifestOptimiseRequests {

// The `address` command "check" with one element per stop (none at all is
// sent as it is). False after "Failed to validate addresses".
bool CheckAddresses(const std::vector<AddressCheckStop> &stops);

// The server's estimate of the job's driver pay as "12.34"; empty when the
// server gives no answer for this job ("Failed to calculate driver pay" when
// the request could not be sent).
QString EstimatePay(const TListJob &job);

}
