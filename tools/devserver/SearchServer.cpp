/*
 * Answers customer searches from the job store's customers and address-list requests from the
 * fixed table below, building each reply as XML under a `zel` root. Requests reach the two local
 * functions through the lambdas registered at the end; customer requests of another type go on to
 * `customerDetails`. The lambdas hold the store by reference, so it must outlive the handlers.
 */
#include "devserver/SearchServer.h"

#include "devserver/DevServer.h"
#include "devserver/JobHandlers.h"
#include "devserver/JobStore.h"
#include "link/XMLValues.h"

namespace devserver {

namespace {

struct Common {
    const char *clno; // empty for a global address
    const char *name, *addr1, *subname;
    int postcode, subno;
};

const Common commonAddresses[] = {
    {"ACME", "ACME WAREHOUSE", "10 Pitt St", "KENFORD", 2001, 1},
    {"ACME", "ACME RETURNS", "2 Dock Rd", "LANGWOOD", 2003, 3},
    {"ACME", "ABBOTT MOTORS", "55 High St", "KENFORD", 2001, 1},
    {"BETA", "BETA FREIGHT", "7 Blaxland Rd", "LANGWOOD", 2003, 3},
    {"", "CENTRAL DEPOT", "1 Depot Way", "KENFORD", 2001, 1},
    {"", "AIRPORT FREIGHT", "Terminal 3", "LANGWOOD", 2003, 3},
};

Reply customerSearch(const JobStore &store, const Request &r)
{
    const QString field = r.attribute(QStringLiteral("field")).toLower();
    const QString value = r.attribute(QStringLiteral("value"));
    // A limit that is missing, zero or not a number reads as 0 and is raised to 1, so such a
    // search returns at most one customer.
    const int limit = qMax(r.attribute(QStringLiteral("limit")).toInt(), 1);
    // Any field other than code or phone, including a missing one, searches the name.
    const char *attr = field == QLatin1String("code") ? "clno" : field == QLatin1String("phone") ? "bphone" : "cname";
    pugi::xml_document doc;
    pugi::xml_node search = doc.append_child("zel").append_child("search");
    int items = 0;
    for (pugi::xml_node c = store.customers().document_element().first_child(); c && items < limit;
         c = c.next_sibling()) {
        // This is a match anywhere in the text, ignoring case: "bot" finds "ABBOTT". An empty
        // value is contained in every text, so it lists customers from the top up to the limit.
        if (!XMLGetNodeString(c, attr).contains(value, Qt::CaseInsensitive))
            continue;
        pugi::xml_node m = search.append_child("customer");
        XMLSetAttribute(m, "clno", XMLGetNodeString(c, "clno"));
        XMLSetAttribute(m, "cname", XMLGetNodeString(c, "cname"));
        XMLSetAttribute(m, "suburb", XMLGetNodeString(c, "dsub"));
        XMLSetAttribute(m, "phone", XMLGetNodeString(c, "bphone"));
        ++items;
    }
    // The count is of the customers in this reply, so it stops at the limit and does not tell
    // whether more would have matched.
    XMLSetAttribute(search, "items", QString::number(items));
    return Reply::xml(doc);
}

Reply commonAddressList(const Request &r)
{
    const bool global = r.attribute(QStringLiteral("global")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    const QString clno = r.attribute(QStringLiteral("clno"));
    pugi::xml_document doc;
    pugi::xml_node customer = doc.append_child("zel").append_child("customer");
    for (const Common &a : commonAddresses) {
        // A global request keeps the rows without a customer code and ignores `clno`; otherwise
        // the code must match in full, ignoring case. So "beta" gives BETA FREIGHT alone, while
        // "bet" gives nothing and leaves `customer` empty.
        if (global ? *a.clno != 0 : clno.compare(QLatin1String(a.clno), Qt::CaseInsensitive) != 0)
            continue;
        pugi::xml_node e = customer.append_child("COMMON");
        XMLSetAttribute(e, "name", QString::fromLatin1(a.name));
        XMLSetAttribute(e, "addr1", QString::fromLatin1(a.addr1));
        XMLSetAttribute(e, "subname", QString::fromLatin1(a.subname));
        XMLSetAttribute(e, "postcode", QString::number(a.postcode));
        XMLSetAttribute(e, "subno", QString::number(a.subno));
    }
    return Reply::xml(doc);
}

}

void installSearchHandlers(DevServer &server, const JobStore &store)
{
    server.registerHandler(QStringLiteral("search"), QStringLiteral("SEARCH"),
                           [&store](const Request &r) { return customerSearch(store, r); });
    server.registerHandler(QStringLiteral("customer"), QStringLiteral("customer"), [&store](const Request &r) {
        if (r.attribute(QStringLiteral("type")).compare(QLatin1String("common"), Qt::CaseInsensitive) == 0)
            return commonAddressList(r);
        return customerDetails(store, r);
    });
}

}
