#pragma once

#include "link/CommandAnswer.h"

#include <QString>

#include <functional>
#include <optional>

namespace pugi {
class xml_node;
}

struct PriceParts;

namespace pricingsummary {

struct PriceEdit;

// The job's booking (`booking` "STATUS"), posted without waiting: done runs
// later with the price parts of its reply, or none when no reply came or it
// holds no booking. False, and done never runs, when it could not be sent.
bool PostBookingPrice(int book, int bday, std::function<void(std::optional<PriceParts>)> done);
// The price parts of a booking reply: its `booking` element's fee, gst,
// levy and levygst (dollars); none without one, or when it says FAILED.
std::optional<PriceParts> ReadBookingPrice(const pugi::xml_node &root);

// Sends `instantprice` "pelkoprice" with the grid's edit of the job:
// answered when a reply came, accepted unless it refused (its reason the
// message to show).
CommandAnswer SendInstantPrice(const PriceEdit &edit);
// The message a reply of it gives: none unless its first element is missing
// or says FAILED (with the server's REASON).
std::optional<QString> ReadInstantPriceReply(const pugi::xml_node &root);

}
