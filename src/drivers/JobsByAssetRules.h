#pragma once

#include <QDate>
#include <QString>

class TListJob;

// The rules of the jobs-by-asset window: which jobs it lists, what its
// columns show and how a heading click sorts them.
namespace jobsbyasset {

enum Column {
    ColJobNo, ColDate, ColRequired, ColCustJob, ColCustomer, ColRef1, ColRef2, ColFrom, ColTo, ColDriver,
    ColAllocated, ColPickedUp, ColCompleted, ColumnCount
};

QString Heading(int column);
// The designed width of a column in pixels.
int Width(int column);

// A job carrying the asset, on the day (the date of its ready time) or on
// any day when the day is not set; a day before the zero day matches nothing.
bool Matches(const TListJob &job, int assetId, const QDate &day);

// The cell's text; driverDespno is the despatch number of the job's driver
// when the driver list knows him.
QString CellText(const TListJob &job, int column, bool customerName, const QString &driverDespno);

// Whether a sorts before b in the column's order (ascending; ties keep
// their order).
bool SortsBefore(const TListJob &a, const TListJob &b, int column);

}
