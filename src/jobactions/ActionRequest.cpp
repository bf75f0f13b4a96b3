/*
 * Writes a request straight into the main connection's document, sends it, and copies the reply
 * into a document of its own for the reading methods. The order is construction, add() with
 * attr(), then send() once. No other request may be started on that connection in between, since
 * it would use the same document.
 */
#include "jobactions/ActionRequest.h"

#include "link/TFZELP.h"
#include "link/XMLValues.h"

namespace {
constexpr int kTimeoutSeconds = 25;
}

ActionRequest::ActionRequest()
{
    m_ready = FZELP && FZELP->InitXML(QStringLiteral("zel"));
}

pugi::xml_node ActionRequest::add(const char *element)
{
    if (!m_ready)
        return {};
    return FZELP->xml.document_element().append_child(element);
}

void ActionRequest::attr(pugi::xml_node e, const char *name, const QString &value)
{
    XMLSetAttribute(e, QLatin1StringView(name), value);
}

void ActionRequest::attr(pugi::xml_node e, const char *name, int value)
{
    XMLSetAttribute(e, QLatin1StringView(name), XMLGetString(value));
}

bool ActionRequest::send()
{
    if (!m_ready)
        return false;
    // Cleared before the message goes out, so whatever the outcome a second send() returns false
    // and add() gives an empty node.
    m_ready = false;
    if (!FZELP->MessageZEL(QStringLiteral("despatch"), zelXML, zelXML, kTimeoutSeconds))
        return false;
    // The connection's document belongs to whoever sends next.
    const pugi::xml_node zel = XMLFindSelfOrSibling(FZELP->xml.document_element(), u"zel");
    if (zel)
        m_reply.append_copy(zel);
    return true;
}

pugi::xml_node ActionRequest::first() const { return XMLFirstElement(root()); }

pugi::xml_node ActionRequest::element(const char *name) const
{
    // An ERROR answer is passed over, and the search goes on to later elements of the same name.
    for (pugi::xml_node e = XMLFindChild(root(), QLatin1StringView(name)); e; e = XMLNextSibling(e, QLatin1StringView(name)))
        if (XMLGetNodeString(e, u"command").compare(u"ERROR", Qt::CaseInsensitive) != 0)
            return e;
    return {};
}

bool ActionRequest::succeeded(const pugi::xml_node &e)
{
    return e && XMLGetNodeString(e, u"STATUS").compare(u"SUCCESS", Qt::CaseInsensitive) == 0;
}
