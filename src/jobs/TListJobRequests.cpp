// The list job's own request to the server.
#include "jobs/TListJob.h"

#include "link/TFZELP.h"
#include "link/XMLValues.h"

bool TListJob::GetBarcodes()
{
    barcodes.clear();
    if (!FZELP || !FZELP->InitXML())
        return false;
    pugi::xml_node track = FZELP->xml.document_element().append_child("track");
    XMLSetAttribute(track, "command", QStringLiteral("listbarcodes"));
    XMLSetAttribute(track, "book", XMLGetString(book));
    XMLSetAttribute(track, "bday", XMLGetString(bday));
    if (!FZELP->MessageZEL(QStringLiteral("despatch"), zelXML, zelXML, 25))
        return false;
    const pugi::xml_node zel = XMLFindSelfOrSibling(FZELP->xml.document_element(), "zel");
    const pugi::xml_node reply =
        zel.find_child([](const pugi::xml_node &n) { return n.type() == pugi::node_element; });
    for (const pugi::xml_node child : reply.children())
        if (child.type() == pugi::node_element)
            barcodes.append(XMLGetNodeString(child, "item"));
    return true;
}
