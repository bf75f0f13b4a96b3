/*
 * Asks the server for a customer's frequent addresses and searches its customers, turning the XML
 * replies into plain structures. The address load waits for its reply, while the customer search
 * is posted and answers later through a callback. Reading is split from sending, so each reader
 * works on any XML node handed to it.
 */
#include "jobactions/PickerRequests.h"

#include "link/DespatchCommand.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

#include <cstring>

namespace {

constexpr int AddressTimeout = 25;
constexpr int SearchTimeout = 2;

}

std::optional<std::vector<TAddress>> LoadCommonAddresses(const QString &clno, bool global)
{
    DespatchCommand request(QStringLiteral("customer"), "customer", QString(), AddressTimeout);
    request.reads();
    request.attribute("type", QStringLiteral("common"));
    // With global set the customer number is not sent at all, and clno is ignored.
    if (global)
        request.attribute("global", QStringLiteral("true"));
    else
        request.attribute("clno", clno);
    if (!request.send(DCConvention::Sent))
        return std::nullopt;
    return ReadCommonAddresses(request.reply());
}

std::vector<TAddress> ReadCommonAddresses(pugi::xml_node customer)
{
    // A first COMMON that has COMMON children is a wrapper, so the walk moves into it. One without
    // such children is itself an address and is read in place.
    if (pugi::xml_node first = customer.first_child();
        first && std::strcmp(first.name(), "COMMON") == 0 && first.child("COMMON"))
        customer = first;
    std::vector<TAddress> addresses;
    for (pugi::xml_node e = customer.child("COMMON"); e; e = e.next_sibling("COMMON")) {
        TAddress a;
        a.name = XMLGetNodeString(e, "name");
        a.addr1 = XMLGetNodeString(e, "addr1");
        a.addr2 = XMLGetNodeString(e, "addr2");
        a.addr3 = XMLGetNodeString(e, "addr3");
        a.addr4 = XMLGetNodeString(e, "addr4");
        a.suburb = XMLGetNodeString(e, "subname");
        a.postcode = XMLGetNodeInteger(e, "postcode");
        a.subno = XMLGetNodeInteger(e, "subno");
        addresses.push_back(a);
    }
    return addresses;
}

bool PostCustomerSearch(TFZELP &connection, const QString &field, const QString &value,
                        std::function<void(const CommandAnswerWith<CustomerMatches> &answer)> done)
{
    DespatchCommand request(QStringLiteral("search"), "SEARCH", QString(), SearchTimeout);
    request.reads();
    request.attribute("type", QStringLiteral("customer"))
        .attribute("field", field)
        .attribute("value", value.trimmed().toUpper())
        .attribute("kind", QStringLiteral("partial"))
        .attribute("limit", QStringLiteral("10"))
        .via(&connection);
    // The callback is moved into the handler because the reply arrives after this function has
    // returned. A missing reply gives an empty root, which the reader reports as unanswered.
    return request.post([done = std::move(done)](const DespatchReply &reply) {
        done(ReadCustomerSearch(reply.replyRoot()));
    });
}

CommandAnswerWith<CustomerMatches> ReadCustomerSearch(const pugi::xml_node &root)
{
    CommandAnswerWith<CustomerMatches> a;
    a.answered = bool(root);
    // A reply with another root name is treated like one without a search element: answered, but
    // silent.
    const bool zel = a.answered && std::strcmp(root.name(), "zel") == 0;
    const pugi::xml_node search = zel ? root.child("search") : pugi::xml_node();
    if (!search) {
        a.silent = a.answered;
        return a;
    }
    if (XMLGetNodeString(search, "command").compare(QLatin1String("ERROR"), Qt::CaseInsensitive) == 0) {
        a.reason = XMLGetNodeString(search, "error");
        return a;
    }
    a.accepted = true;
    CustomerMatches &m = a.value;
    m.items = XMLGetNodeInteger(search, "items");
    // The server's count caps the rows: with items 3 and five customer elements, the first three
    // are kept. With fewer elements than items, rows is simply shorter than the count.
    for (pugi::xml_node c = search.child("customer"); c && int(m.rows.size()) < m.items; c = c.next_sibling("customer"))
        m.rows.push_back({XMLGetNodeString(c, "clno"), XMLGetNodeString(c, "cname"), XMLGetNodeString(c, "suburb"),
                          XMLGetNodeString(c, "phone")});
    return a;
}
