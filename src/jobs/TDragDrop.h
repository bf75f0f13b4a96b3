#pragma once

#include "jobs/ListJobRecords.h"

#include <QList>
#include <QMimeData>

#include <memory>
#include <optional>

class TdriverDetails;
class tmanjob;
class TAsset;

// The one drag object of every job, stop, driver and asset drag between the
// panels, carried in-process. The panel the drag leaves fills it; drop
// targets test the source flags. The dragged job and stop are copies, so a
// drop that waits for the server never holds the cache's own object: the job
// as it was when the drag began, which the drop compares with the job as it
// is now (dragroute).
class TDragDrop : public QMimeData {
    Q_OBJECT

public:
    TDragDrop();

    // The format every TDragDrop carries.
    static QString MimeType();
    // The drag object of a drop, null when the drag is not one of ours.
    static const TDragDrop *From(const QMimeData *data);

    bool fromUnalloc = false;   // unallocated work
    bool fromBox = false;       // depot drop box
    bool fromAlloc = false;     // allocated work
    bool fromMUnalloc = false;  // manifest builder, unallocated
    bool fromMAlloc = false;    // manifest builder, allocated
    bool fromRsUnalloc = false; // run-sheet builder lists
    bool fromRSAlloc = false;
    bool fromRS = false;
    bool fromAsset = false;     // asset list

    std::optional<TListJob> lj;
    std::shared_ptr<TrsDisplayLine> dispLine;
    std::shared_ptr<TrsAction> rsAction;
    std::shared_ptr<tmanjob> mj;
    TdriverDetails *drv = nullptr; // driver records live for the whole run
    bool drvLoggedOff = false;     // the driver was logged off as the drag began
    std::shared_ptr<TAsset> asset;
    std::optional<TListJobStop> stop;
    QList<TMultijob> multiple;
    int fromRow = 0;

    // Carries the driver, as he is at the drag's start.
    void carryDriver(TdriverDetails *driver);

    // The dragged job's key (0, 0 when no job is carried), to look the
    // cache's current job up again at the drop.
    int book() const { return lj ? lj->book : 0; }
    int bday() const { return lj ? lj->bday : 0; }
};
