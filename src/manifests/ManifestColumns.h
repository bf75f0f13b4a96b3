#pragma once

// What the columns of the manifest record grids show: one kind per value,
// whichever window's grid the column stands in (its place and heading are
// the window's column table's).

// Columns of a manifest.
enum ManifestColumn {
    mcDate,          // the manifest's day
    mcNumber,        // its number
    mcDescription,
    mcAllocated,     // when it was allocated, with the full date
    mcAllocatedBy,
    mcDriver,        // the driver, when it has one
    mcDocket,        // the billing docket
    mcDocketDate,
    mcBilledBy,
    mcNumberAndDay,  // number and day/month
    mcDriverAndName, // driver number and name
    ManifestColumnCount
};

// Columns of a manifest's job.
enum ManifestJobColumn {
    mjMarks,          // the contact and pickup-only pictures (no text)
    mjCompletedMark,  // "COMPLETED" for done work
    mjJobNo,
    mjJobDate,
    mjCust,
    mjOwnNo,
    mjOwnOrSms,       // the SMS number when the site shows it in place of the own number
    mjRef1,
    mjRef2,
    mjSuburb,         // "P/U - " and the pickup suburb for a pickup-only job
    mjPostcode,
    mjRate,
    mjDrno,
    mjDws,
    mjDwf,
    mjCompleted,
    mjPodName,
    mjSms,
    mjSmsUnlessShown, // the SMS number unless the own-number column shows it
    mjBlank,
    ManifestJobColumnCount
};
