#pragma once

#include <QString>

#include <optional>

namespace pugi {
class xml_node;
}

namespace pricingsummary {

struct PriceEdit;

// Sends `instantprice` "pelkoprice" with the grid's edit of the job; the
// message to show when it failed.
std::optional<QString> SendInstantPrice(const PriceEdit &edit);
// The message a reply of it gives: none unless its first element is missing
// or says FAILED (with the server's REASON).
std::optional<QString> ReadInstantPriceReply(const pugi::xml_node &root);

}
