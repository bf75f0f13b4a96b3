#pragma once

// The display options of the job details panel that shape its page, and the
// panel state the page reads.
struct JobDetailsOptions {
    bool references = true;
    bool pricing = true;
    bool signatures = false;
    bool weightPieces = true;
    bool notes = false;
    bool times = true;
    bool vertical = false;
    bool biggerPrice = false;
    bool allocDetails = false;
    bool biggerAddress = false;
    bool biggerDriver = false;
    bool showQty = false;
    bool checklists = false;
    bool badRatingsOnly = false;
    bool biggerDims = false;
    bool barcodes = false;
    int fontSize = 9;

    // Panel state: show pictures although Signatures is off; show the driver
    // row among the allocation details.
    bool forceSignatures = false;
    bool showDriver = false;
};
