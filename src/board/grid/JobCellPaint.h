#pragma once

#include "board/grid/JobGridCells.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QString>

#include <vector>

class QPainter;
class QRect;
class TListJob;
struct TSuburbZoneColour;

// The drawing and cell rules the job grids' cells share.
namespace jobcell {

inline bool Has(const QString &flags, char c) { return flags.contains(QLatin1Char(c)); }

// Sets slot to the colour value, unless it is none or not a colour.
void SetColour(QColor &slot, int value);
// Whether the priority and highlight backgrounds reach a cell: every cell,
// or with PrefOnlyHighlightReadyTime only the cell of readyKind.
bool HighlightsCell(int kind, int readyKind);
// The priority and highlight backgrounds, later ones winning: priority,
// highlight, and both together when both colours are set.
void PriorityBackground(const TListJob &job, QColor &background);
// Waiting for its pickup past PrefLatePUDefault minutes after its ready time.
bool LatePickupDue(const TListJob &job, const QDateTime &now);
// With PrefLowerCaseAdvanced an advance booking's texts print in lower
// case: a job number below 1000, or a ready time six minutes or more from
// its booking time, either way round. Other texts, and every text without
// the preference, unchanged.
QString AdvanceCase(const TListJob &job, const QString &text);
// The allocated grid's reading: the ready time six minutes or more after
// the booking time.
QString AdvanceCaseAfterBooking(const TListJob &job, const QString &text);
// The service text with PrefListMultipleServices: the rate and each further
// service code, then the service marks.
QString MultipleServicesText(const TListJob &job);

// The columns whose look the job's own marks set, in both work grids: a
// customer colour makes the client bold in it, a permanent job number is
// bold and italic as the site says, the service and vehicle highlights give
// their fonts and colours.
enum class MarkedField { Other, JobNo, Client, Service, Vehicle };
void FieldLook(const TListJob &job, MarkedField field, bool &bold, bool &italic, QColor &colour);

// Where a work panel's ETD counts from, as the site says: the allocation
// time or the ready time, plus the allowance; without either preference the
// ETD is the ready time itself. Not shown without an allowance (or, from the
// allocation, before the job is allocated).
struct EtdStart {
    bool shown = false;
    QDateTime from;
    bool plusAllowance = false;
};
EtdStart EtdStartOf(const TListJob &job);

// The ETD text from its start: the start's time, plus the allowance's span
// when the start counts one; empty when none is shown.
QString EtdText(const EtdStart &start, qint64 allowanceSecs);
// The minutes between now and a due time: "m" until it is due, then "-m",
// or nothing with PrefClearNegativeETDTime.
QString MinutesToDueText(const QDateTime &now, const QDateTime &due);
// The ready time as every job list writes it: empty without one; else the
// pickup kind's mark ("AF " after, "B4 " before, "AT " at), the time
// (PrintListTime: alone when onToday, each list saying what counts as
// today; in US date order with usa), and " DE" when a delivery kind is set.
QString ReadyTimeText(const TListJob &job, bool onToday, bool usa);
// A job in a hub's drop box on its way in: "P" with a hub of the list.
bool IsBoxedAtHub(const TListJob &job);
// The To column of the work grids of allocated jobs: a boxed job's hub,
// the final stop's suburb with PrefShowFinalSuburb, else the delivery suburb.
QString AllocatedToText(const TListJob &job);
// The looks the grids of allocated work (numbering their columns by
// WorkCol) give the job's marked cells, in order: the mobile status of a job
// its mobile has not answered in yellow with
// PrefHighlightJobsWithNoMobileStatus; with PrefHighlightETDTime the
// times-up cell of a job with an ETD mark on a colour by its delivery kind
// under yellow text; the marked fields' fonts and colours; and with
// PrefHighlightInternetBookingJobNumber an internet booking's job number in
// bold on PrefInternetBookingColour.
void WorkCellMarks(const TListJob &job, int kind, MarkedField field, CellStyle &style, QColor &background,
                   QColor &text);

// The job's own fields that both job panels show as they are, in the order
// both number their columns from the dead weight to the closing time.
enum class PlainField {
    DeadWeight,
    Weight,
    Priority,
    FromCompany,
    FromAddress,
    FromInstructions,
    Ref1,
    Ref2,
    OwnNumber,
    Volume,
    FromPostcode,
    FromState,
    ToPostcode,
    ToState,
    Truck,
    Trailer,
    Equip,
    Closing,
};
QString PlainFieldText(const TListJob &job, PlainField field);

// Three stops that come back to where the job started.
bool IsReturnTrip(const TListJob &job);
// What the service column adds to the rate: return, futile, notes marks.
QString ServiceSuffix(const TListJob &job);
// The suburb's zone colours; null for a suburb outside the table.
const TSuburbZoneColour *ZoneColours(int subno);
// The From (to false) or To block of an expanded row: the name, then the
// trimmed address and the trimmed 30-character pieces of the instructions,
// each only when not empty; the To block of a job of three or more stops is
// the last stop's name alone when the site shows the final suburb.
QStringList AddressBlock(const TListJob &job, bool to);

// A line under the top line of an expanded row's cell; right is what stands
// at its right edge (the driver of a further service).
struct ExpandedLine {
    QString text;
    QString right;
    bool operator==(const ExpandedLine &) const = default;
};
// What an expanded cell lists under its top line.
enum class DetailField { Other, JobNo, Client, From, To, Service, Truck, Trailer, Equip };
// How the work grids differ in those lines.
struct DetailOptions {
    bool manifestLine = true;   // the manifest sequence under the job number
    bool trimServices = false;  // further services trimmed
};
// The lines under an expanded cell's top line: the remote job and manifest
// sequence, the client's line, the address block, the further services and
// their drivers, the further assets.
std::vector<ExpandedLine> DetailLines(const TListJob &job, DetailField field, const DetailOptions &options);

// The grids' sky-blue column headings.
CellStyle HeadingStyle();

// An expanded cell's fill and ink: the look's colours (white and black when
// it has none), or when lit (the current row of the grid with the keyboard)
// the selected fill under yellow.
struct ExpandedColours {
    QColor fill;
    QColor ink;
    bool lit = false;
};
ExpandedColours ExpandedCellColours(const GridCells::ExpandedCell &e, const JobLook &look);
// An expanded cell's top line: the row's font with the field's bold and
// italic, in the field's colour over ink.
struct TopLine {
    QFont font;
    QColor colour;
};
TopLine ExpandedTopLine(const TListJob &job, MarkedField field, const QFont &font, const QColor &ink);
// Text on one line of r, vertically centred, cut with an ellipsis at the right.
void DrawElided(QPainter &p, const QRect &r, const QString &text, Qt::Alignment align);
// A line under the top one: its text, and what stands at its right.
void DrawExpandedLine(QPainter &p, const QRect &r, const ExpandedLine &line);
// The address block of an expanded From or To cell in the painter's font:
// from the grid's row height down, a line each, while they fit above the
// cell's bottom.
void DrawAddressLines(QPainter &p, const QRect &cell, const QRect &area, int lineHeight, const QStringList &lines);

// A small stand-in picture of a contact or job mark: the letter on a
// rounded box of c, 14 by 12 pixels with its top-left at (x, y).
void DrawMark(QPainter &p, int x, int y, const QColor &c, QChar letter);

// The columns of a grid that carry the job marks, and how far apart the
// contact marks stand.
struct MarkColumns {
    int contact = 0;
    int jobNo = 2;
    int service = 6;
    int contactStep = 16;
    // How many of the contact marks (contacted, 'd', delayed, 'a') a grid draws.
    int contactMarks = 4;
};
// The contact marks, the project mark and the notes, map and
// dangerous-goods marks of the job, for the column kind, from the row's top.
void PaintMarks(QPainter &p, const QRect &cell, int top, const TListJob &job, int kind, const MarkColumns &columns,
                bool hideMapIcon);

}
