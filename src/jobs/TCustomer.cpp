/*
 * Builds a customer record from the server's reply and fetches that reply on demand. LoadCustomer
 * sends a request for one clno and hands the reply to fromXML, which copies the single fields and
 * then walks the children for the two repeating groups. GetRate searches the rates gathered by
 * that walk. Nothing is kept here between calls, so each load asks the server again.
 */
#include "jobs/TCustomer.h"

#include "jobs/FieldText.h"
#include "link/DespatchCommand.h"
#include "link/XMLValues.h"

TCustomer TCustomer::fromXML(const pugi::xml_node &xml)
{
    // ipcode is not read from the element and keeps its default of 0.
    TCustomer c;
    c.name = XMLGetNodeString(xml, "cname");
    c.clno = FieldText(XMLGetNodeString(xml, "clno"), 10);
    c.company = FieldText(XMLGetNodeString(xml, "company"), 10);
    // Elements iaddr0 to iaddr2 and daddr0 to daddr2 fill the array slots of the same index.
    for (int i = 0; i < 3; ++i) {
        c.iaddr[i] = XMLGetNodeString(xml, QStringLiteral("iaddr%1").arg(i));
        c.daddr[i] = XMLGetNodeString(xml, QStringLiteral("daddr%1").arg(i));
    }
    c.dsuburb = XMLGetNodeString(xml, "dsub");
    c.dsubno = XMLGetNodeInteger(xml, "dsubno");
    c.bphone = XMLGetNodeString(xml, "bphone");
    c.bcont = XMLGetNodeString(xml, "bcont");
    c.dphone = XMLGetNodeString(xml, "dphone");
    c.dcont = XMLGetNodeString(xml, "dcont");
    c.ephone = XMLGetNodeString(xml, "ephone");
    c.econt = XMLGetNodeString(xml, "econt");
    c.bf = XMLGetNodeCurrency(xml, "bf");
    c.billto = FieldText(XMLGetNodeString(xml, "billto"), 10);
    // Elements bal0 to bal8 fill cbal[0] to cbal[8]; the loop bound must follow the array's size.
    for (int i = 0; i < 9; ++i)
        c.cbal[i] = XMLGetNodeCurrency(xml, QStringLiteral("bal%1").arg(i));
    c.cbank = XMLGetNodeString(xml, "cbank");
    c.cbranch = XMLGetNodeString(xml, "cbranch");
    c.crstat = FieldText(XMLGetNodeString(xml, "crstat"), 10);

    // One pass takes both groups in whichever order they come. A repeated "references" or "rates"
    // element adds to the same list instead of replacing it.
    for (pugi::xml_node child = xml.first_child(); child; child = child.next_sibling()) {
        if (XMLNameIs(child, "references")) {
            for (pugi::xml_node ref = child.first_child(); ref; ref = ref.next_sibling())
                if (XMLNameIs(ref, "ref"))
                    c.references.append(XMLGetNodeString(ref, "value"));
        } else if (XMLNameIs(child, "rates")) {
            for (pugi::xml_node rate = child.first_child(); rate; rate = rate.next_sibling())
                if (XMLNameIs(rate, "rate"))
                    c.rates.push_back(TRate::fromXML(rate));
        }
    }
    return c;
}

const TRate *TCustomer::GetRate(const QString &code) const
{
    const QString key = code.trimmed();
    for (const TRate &r : rates)
        if (r.code.compare(key, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

std::optional<TCustomer> LoadCustomer(const QString &clno)
{
    // FZELP queues a request made while another waits, so there is no need
    // to wait for it to be free here.
    DespatchCommand request(QStringLiteral("customer"), "customer", QString(), 25);
    request.reads();
    request.attribute("type", QStringLiteral("details")).text("clno", clno).attribute("despatch", QStringLiteral("true"));
    // A failed send and a missing reply element both end in nullopt, so the caller cannot tell the
    // two apart.
    if (!request.send(DCConvention::Sent))
        return std::nullopt;
    const pugi::xml_node reply = request.reply();
    if (!reply)
        return std::nullopt;
    return TCustomer::fromXML(reply);
}
