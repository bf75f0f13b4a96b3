/*
 * Marks a drag as one of the program's own by its format, and recovers the drag object at the drop
 * by its type.
 */
#include "jobs/TDragDrop.h"

#include "jobs/TdriverDetails.h"
#include "link/TAsset.h"
#include "link/tman.h"

TDragDrop::TDragDrop()
{
    // The data is empty because the object's fields carry the content; the entry only makes the
    // format present.
    setData(MimeType(), QByteArray());
}

QString TDragDrop::MimeType()
{
    return QStringLiteral("application/x-corvane-dragdrop");
}

const TDragDrop *TDragDrop::From(const QMimeData *data)
{
    return qobject_cast<const TDragDrop *>(data);
}

void TDragDrop::carryDriver(TdriverDetails *driver)
{
    drv = driver;
    // Noted now because the shared driver record may change before the drop.
    drvLoggedOff = driver && driver->drloggedon == dsLoggedOff;
}
