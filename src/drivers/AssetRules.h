#pragma once

#include "link/ReferenceData.h"

#include <QDate>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class TJobListHandler;
class TListJob;

// The rules of the asset panel, the asset look-up pop-up and the vehicle
// change dialog, apart from their widgets.
namespace assetrules {

// Whether the panel's day counts at all: a day on or before 30/12/1899 (the
// zero day) or no day counts every job.
bool AnyDay(const QDate &day);

// Whether a job's assets count as used on the panel's day: never a job the
// mobile reported futile ("F") or one marked costed; on any day every job;
// on a day after today only that day's jobs; else the jobs of today and
// earlier. A job's day is the date of its ready time.
bool CountsForUsage(const TListJob &job, const QDate &currentDate, const QDate &today);

// Sets every asset's count to the number of counted active jobs that carry
// it (an asset id unknown to the list is passed over).
void CountUsage(const TAssetList &assets, const TJobListHandler &jobs, const QDate &currentDate, const QDate &today);

// The "Jobs" cell: the count when above 0, else empty.
QString UsageText(int count);

// The assets the look-up offers, sorted by code without regard to case: the
// trailers (category "TRAILER", any case) for a trailer box, else all the others.
TAssetList LookupAssets(const TAssetList &all, bool trailers);

// Type-ahead: the first code, in the list's order, whose first n characters
// (n the length of the typed text) are not below the typed text without
// regard to case; -1 when none is or the typed text is blank.
int TypeAheadRow(const QStringList &codes, const QString &typed);

// Where the pop-up goes under an edit box (all in screen coordinates): its
// top-left one pixel above the box's bottom-left corner; moved left to end
// at the desktop's right edge; above the box (its bottom two pixels above
// the box's top) when it would reach past the desktop's bottom.
QPoint PopupPlace(const QRect &edit, const QSize &popup, const QRect &desktop);

// Where the vehicle dialog goes for a screen point: at the point, or pulled
// back to 30 pixels inside an edge it would come within 10 pixels of.
QPoint VehicleDialogPlace(const QPoint &p, const QSize &dialog, const QSize &screen);

// "Despatch No :": the despatch number (at most 6 characters), a blank and
// the company, at most 10 characters in all.
QString DespatchNoText(const QString &despno, const QString &company);
// Shown only when it says more than the driver's number.
bool ShowDespatchNo(const QString &text, int drNumber);

}
