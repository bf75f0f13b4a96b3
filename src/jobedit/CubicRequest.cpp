#include "jobedit/CubicRequest.h"

#include "link/TFZELP.h"
#include "link/XMLValues.h"

std::optional<double> RequestDefaultCubic(const QString &custcode, const QString &rate)
{
    if (!FZELP)
        return std::nullopt;
    FZELP->InitXML(QStringLiteral("zel"));
    pugi::xml_node req = FZELP->xml.document_element().append_child("getcubic");
    XMLSetAttribute(req, "custcode", XMLGetString(custcode));
    XMLSetAttribute(req, "abbrev", XMLGetString(rate));
    if (!FZELP->MessageZEL(QStringLiteral("despatch"), zelXML, zelXML, 25))
        return std::nullopt;
    return XMLGetNodeDouble(XMLFirstElement(FZELP->xml.document_element()), "cubic");
}
