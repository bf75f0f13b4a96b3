#pragma once

// What the drop box's printed connotes and manifests say, without the
// printing: the connote number and its barcode, the order of the jobs, the
// paper, and the texts of a manifest's titles and rows.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

class TListJob;

namespace boxprint {

// The job day and number as ddmmyyyy followed by the job number in at
// least six digits: job 12345 of 7 January 2021 is "07012021012345".
QString GetConnoteNumber(const TListJob &job);
// What the connote's Code 128 barcode carries: the site's barcode prefix,
// then the connote number.
QString ConnoteBarcodeData(const TListJob &job);

// Both reports keep each preallocated driver's jobs together (drno2 first),
// then order by job day and number, or by customer code (any case), job day
// and number.
bool ListCompareByDate(const TListJob &a, const TListJob &b);
bool ListCompareByCustomer(const TListJob &a, const TListJob &b);
void SortByDate(std::vector<TListJob> &jobs);
void SortByCustomer(std::vector<TListJob> &jobs);

// The connote's paper by the layout's "connotepaper" option: "A5" (any
// case) A5 landscape, anything else A4 portrait.
enum class ConnotePaper { A4Portrait, A5Landscape };
ConnotePaper ConnotePaperOf(const QString &option);
// Characters 30 * piece + 1 to 30 * piece + 30 of an instruction text.
QString InstructionLine(const QString &instructions, int piece);
// The ready time as "dd mmm yy" ("07 Jan 21").
QString ConnoteDate(const QDateTime &ready);

// The title of a manifest page: "Manifest for driver 0007  dd/mm/yyyy", or
// "Manifest for dd/mm/yyyy" for jobs preallocated to no driver.
QString ManifestTitle(int drno, const QDate &today);
// The hub's name for a hub's manifest; empty for all boxes or without hubs.
QString ManifestArea(int boxno, const QStringList &hubs);
// A manifest row: job number, customer code, own number, from, to,
// service, pieces and weight.
QStringList ManifestRow(const TListJob &job);
// Where a manifest row's job goes from or to: "name, suburb", or the suburb
// alone for a blank name.
QString ManifestPlace(const QString &name, const QString &suburb);
// Pieces when there are any; the weight from the dead weight in grams when
// there is one, else the weight, else empty.
QString ManifestPieces(const TListJob &job);
QString ManifestWeight(const TListJob &job);

}
