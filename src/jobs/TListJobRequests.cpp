// The list job's own request to the server.
#include "jobs/TListJob.h"

#include "link/DespatchCommand.h"
#include "link/XMLValues.h"

bool TListJob::GetBarcodes()
{
    // The old list is dropped before the request goes out, so a false return leaves the job with
    // no barcodes rather than the previous ones.
    barcodes.clear();
    DespatchCommand track(QStringLiteral("listbarcodes"), "track");
    track.reads();
    track.book(book).bdayInteger(bday);
    if (!track.send(DCConvention::Sent))
        return false;
    for (const pugi::xml_node &child : XMLChildElements(track.reply()))
        barcodes.append(XMLGetNodeString(child, "item"));
    return true;
}
