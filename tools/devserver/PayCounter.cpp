/*
 * Keeps drivers' pay counters only as items on the list server: each change reads the held record,
 * adds a difference and pushes the whole record back, so the writer and the reader of count1 and
 * count2 must agree.
 */
#include "devserver/PayCounter.h"

#include "devserver/ListServer.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

namespace devserver {

namespace {

const QString kCounterList = QStringLiteral("counter");

void addToCounter(ListServer &lists, int drno, int jobs, Currency pay)
{
    PayCounter c = PayCounter::held(lists, drno);
    c.jobs += jobs;
    c.pay += pay;
    lists.push(kCounterList, ListItem{QStringLiteral("Insert"), drno, PayCounter::Kind, c.xml(drno)});
}

}

QString PayCounter::xml(int drno) const
{
    return QStringLiteral("<counter kind=\"%1\" id=\"%2\" count1=\"%3\" count2=\"%4\"/>")
        .arg(Kind)
        .arg(drno)
        .arg(jobs)
        .arg(pay.toString(2));
}

PayCounter PayCounter::held(const ListServer &lists, int drno)
{
    PayCounter c;
    const ListItem *item = lists.findItem(kCounterList, drno, Kind);
    pugi::xml_document doc;
    // Content that does not parse counts as no counter, so the next change starts from zero.
    if (!item || !doc.load_string(item->content.toUtf8().constData()))
        return c;
    const pugi::xml_node n = doc.document_element();
    c.jobs = XMLGetNodeInteger(n, "count1");
    c.pay = XMLGetNodeCurrency(n, "count2");
    return c;
}

PayShare PayShare::of(const pugi::xml_node &job)
{
    return {XMLGetNodeInteger(job, "driver"), XMLGetNodeCents(job, "pay")};
}

void MovePay(ListServer &lists, const PayShare &from, const PayShare &to)
{
    if (from.driver == to.driver) {
        // The job count stays put here: a price going from 50 to 65 adds 0 jobs and 15 pay, and an
        // equal price pushes nothing.
        if (to.driver > 0 && from.pay != to.pay)
            addToCounter(lists, to.driver, 0, to.pay - from.pay);
        return;
    }
    if (from.driver > 0)
        addToCounter(lists, from.driver, -1, -from.pay);
    if (to.driver > 0)
        addToCounter(lists, to.driver, 1, to.pay);
}

}
