#pragma once

#include "jobedit/JobEditHooks.h"
#include "link/CommandAnswer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace pugi {
class xml_node;
}
class TFZELP;

// The pickers' requests, with the reading of their replies.

// `customer` "common": the frequent addresses of the customer, or every
// customer's with global; none when no reply came.
std::optional<std::vector<TAddress>> LoadCommonAddresses(const QString &clno, bool global);
// The `COMMON` entries of a `customer` reply element, or of its first child
// when that is a `COMMON` holding them.
std::vector<TAddress> ReadCommonAddresses(pugi::xml_node customer);

// What a customer search found: the count the server gave and the rows
// (code, name, suburb, phone) it sent, no more than the count.
struct CustomerMatches {
    int items = 0;
    std::vector<QStringList> rows;
};
// `SEARCH` for customers whose field ("code", "name" or "phone") starts
// with value (10 at most) to "search" on connection (2 s), without waiting;
// done runs with the answer. False when it could not be sent.
bool PostCustomerSearch(TFZELP &connection, const QString &field, const QString &value,
                        std::function<void(const CommandAnswerWith<CustomerMatches> &answer)> done);
// The answer in a reply's `zel` root (empty when no reply came): refused for
// an "ERROR" `search`, with its `error`; silent when there is no `search`.
CommandAnswerWith<CustomerMatches> ReadCustomerSearch(const pugi::xml_node &root);
