#include "jobs/TService.h"

#include "jobs/FieldText.h"
#include "link/XMLValues.h"

namespace {

Currency fromCents(const pugi::xml_node &xml, const char *name)
{
    return XMLGetNodeCurrency(xml, name).dividedBy(100);
}

}

TService TService::fromXML(const pugi::xml_node &xml, bool)
{
    TService s;
    s.rateno = XMLGetNodeInteger(xml, "servno");
    s.Code = FieldText(XMLGetNodeString(xml, "code"), 10);
    s.desc = FieldText(XMLGetNodeString(xml, "name"), 20);
    const QChar b = XMLGetNodeChar(xml, "basis");
    s.basis = b.isNull() ? QLatin1Char(' ') : b;
    s.scharge = fromCents(xml, "schfee");
    s.charge = fromCents(xml, "fee");
    s.gst = fromCents(xml, "gst");
    s.dpay = XMLHasAttribute(xml, "pay") ? fromCents(xml, "pay") : fromCents(xml, "dpay");
    s.qty = Currency::fromDouble(XMLGetNodeDouble(xml, "units"));
    s.levy = fromCents(xml, "levy");
    s.levygst = fromCents(xml, "levygst");
    return s;
}

bool TService::IsTimeBased() const
{
    return basis == QLatin1Char('H') || basis == QLatin1Char('M') || basis == QLatin1Char('T');
}
