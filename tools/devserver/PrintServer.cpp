/*
 * Answers the print command for connotes by looking up the named printer in the reference data on
 * each request, and replies success or failure without sending anything to a device.
 */
#include "devserver/PrintServer.h"

#include "devserver/DevServer.h"
#include "devserver/RefDataServer.h"
#include "link/XMLValues.h"

namespace devserver {

namespace {

// Why the site cannot print on printer; empty when it can.
QString Refusal(const RefDataServer *refData, const QString &printer)
{
    if (!refData)
        return {};
    for (const pugi::xml_node &p : XMLChildElements(refData->list(QStringLiteral("printers")))) {
        if (XMLGetNodeString(p, "printer").compare(printer, Qt::CaseInsensitive) != 0)
            continue;
        // An entry without the online attribute counts as online; only the text false, in upper or
        // lower case, refuses. The first entry with a matching name decides.
        if (QString::fromUtf8(p.attribute("online").as_string("True")).compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Printer %1 is not connected to the server").arg(printer);
        return {};
    }
    return QStringLiteral("There is no printer named %1").arg(printer);
}

}

void installPrintHandlers(DevServer &server, const RefDataServer *refData)
{
    // The handler keeps the refData pointer, so that object must outlive the handler's use.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("printconnote"),
                           [refData](const Request &r) {
                               const QString refusal = Refusal(refData, r.attribute(QStringLiteral("printer")));
                               if (refusal.isEmpty())
                                   return Reply::zel(QStringLiteral("<job command=\"printconnote\" STATUS=\"SUCCESS\"/>"));
                               // The refusal carries the printer name from the request, so the
                               // reply is built as a document, which escapes ampersands and
                               // quotes.
                               pugi::xml_document doc;
                               pugi::xml_node job = doc.append_child("zel").append_child("job");
                               job.append_attribute("command") = "printconnote";
                               job.append_attribute("STATUS") = "FAILED";
                               job.append_attribute("ERROR") = refusal.toUtf8().constData();
                               return Reply::xml(doc);
                           });
}

}
