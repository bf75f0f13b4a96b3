#pragma once

#include "manifests/RunSheetRecords.h"

#include <optional>

namespace pugi {
class xml_node;
}

// The `runsheet` requests of the run sheet builder (module "runsheet").
namespace RunSheetRequests {

// The run sheets the server holds, in reply order; none when no reply came.
std::optional<std::vector<TRunSheet>> ListRunSheets();
// The stops of one run sheet with their start and end address actions;
// none when no reply came.
std::optional<std::vector<std::unique_ptr<TrsStop>>> LoadRunSheet(int rsid);

// The replies, read from the reply's root: every `rs` (any case) directly
// under it or inside a `runsheet` element.
std::vector<TRunSheet> ReadRunSheets(const pugi::xml_node &root);
// The `rss` stops of the first element inside the `runsheet` element, each
// with its `rsa` actions; nothing without a `runsheet` element.
std::vector<std::unique_ptr<TrsStop>> ReadRunSheetStops(const pugi::xml_node &root);

}
