/*
 * Gives grid columns a width that fits typical contents without looking at the rows. A column's
 * name is looked up for a kind of content, SampleText gives a typical value of that kind, and
 * ColumnDesignWidth measures it along with the heading. FitDesignWidths does this for a table of
 * columns, and SetDesignWidths also puts the result on a view, which must have its model by then.
 * The table's own width is the lower limit, so fitting only widens a column.
 */
#include "board/grid/ColumnFit.h"

#include "board/grid/GridCells.h"
#include "board/grid/GridModel.h"

#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace {

// Room either side of a heading: the heading row's padding and frame.
constexpr int HeadingMargin = 14;
// The text margin either side of a cell's text.
constexpr int CellMargin = 10;

// Built on the first call and kept for the rest of the run. Names are matched whole and by case,
// and different names may share a kind: "Job Number", "Job No" and "JobNo" are measured alike.
const QHash<QString, ColumnSample> &SamplesByName()
{
    static const QHash<QString, ColumnSample> byName = [] {
        const std::pair<const char *, ColumnSample> names[] = {
            {"Contact Status", ColumnSample::Icons},
            {"Contacted", ColumnSample::Icons},
            {"Minutes Left On Job", ColumnSample::Minutes},
            {"Minutes Left To Pickup", ColumnSample::Minutes},
            {"Minutes Left To ETD", ColumnSample::Minutes},
            {"Mins", ColumnSample::Minutes},
            {"Job Number", ColumnSample::JobNumber},
            {"Job No", ColumnSample::JobNumber},
            {"JobNo", ColumnSample::JobNumber},
            {"Own Number", ColumnSample::JobNumber},
            {"Own No", ColumnSample::JobNumber},
            {"Reference 1", ColumnSample::Reference},
            {"Reference 2", ColumnSample::Reference},
            {"Client", ColumnSample::ClientCode},
            {"Cust", ColumnSample::ClientCode},
            {"Company Code", ColumnSample::CompanyCode},
            {"From Suburb", ColumnSample::Suburb},
            {"To Suburb", ColumnSample::Suburb},
            {"Suburb", ColumnSample::Suburb},
            {"From", ColumnSample::Suburb},
            {"To", ColumnSample::Suburb},
            {"From Postcode", ColumnSample::Postcode},
            {"To Postcode", ColumnSample::Postcode},
            {"From State", ColumnSample::State},
            {"Completed Mark", ColumnSample::Status},
            {"To State", ColumnSample::State},
            {"Service Code", ColumnSample::ServiceCode},
            {"Rate", ColumnSample::ServiceCode},
            {"Svc", ColumnSample::ServiceCode},
            {"Mobile Data Status", ColumnSample::MobileStatus},
            {"Vehicle", ColumnSample::Vehicle},
            {"Truck", ColumnSample::Registration},
            {"Trailer", ColumnSample::Registration},
            {"Equip", ColumnSample::Registration},
            {"Ready Time", ColumnSample::ReadyTime},
            {"ReqTime", ColumnSample::ReadyTime},
            {"Ready", ColumnSample::ReadyTime},
            {"Required", ColumnSample::FullDateTime},
            {"Closing", ColumnSample::Time},
            {"Closing Time", ColumnSample::Time},
            {"Allocated Time", ColumnSample::Time},
            {"Alloc", ColumnSample::Time},
            {"ETD Time", ColumnSample::Time},
            {"Pickup Time", ColumnSample::Time},
            {"Pickup", ColumnSample::Time},
            {"Complete Time", ColumnSample::Time},
            {"Complete", ColumnSample::Time},
            {"Allocated", ColumnSample::Time},
            {"Picked Up", ColumnSample::Time},
            {"Completed", ColumnSample::Time},
            {"Booked", ColumnSample::Time},
            {"BTime", ColumnSample::Time},
            {"ATime", ColumnSample::Time},
            {"APTime", ColumnSample::Time},
            {"PTime", ColumnSample::Time},
            {"ADTime", ColumnSample::Time},
            {"Split Driver Number", ColumnSample::DriverNumber},
            {"Pre-Allocated Driver", ColumnSample::DriverNumber},
            {"Driver", ColumnSample::DriverNumber},
            {"Drno", ColumnSample::DriverNumber},
            {"Suggested Driver", ColumnSample::SuggestedDrivers},
            {"Priority", ColumnSample::Flag},
            {"Pieces", ColumnSample::Count},
            {"Dead Weight", ColumnSample::Weight},
            {"Weight", ColumnSample::Weight},
            {"Volume", ColumnSample::Volume},
            {"From Company", ColumnSample::Name},
            {"Driver Name", ColumnSample::Name},
            {"From Address", ColumnSample::Text},
            {"From Instructions", ColumnSample::Text},
            {"Despatch Note", ColumnSample::Text},
            {"Notes", ColumnSample::Text},
            {"Message", ColumnSample::Text},
        };
        QHash<QString, ColumnSample> h;
        for (const auto &[name, sample] : names)
            h.insert(QString::fromLatin1(name), sample);
        return h;
    }();
    return byName;
}

}

ColumnSample SampleOf(const QString &columnName)
{
    // Spaces around the name do not matter, but case does: " Driver " is found, "driver" is
    // Unknown and is then sized by its table width and heading alone.
    return SamplesByName().value(columnName.trimmed(), ColumnSample::Unknown);
}

// Only plain times depend on the grid. "Booked" is measured as "05:30" in a grid of one day and as
// "30/12 05:30" in a dated one, while "Ready Time" has its own sample in both.
ColumnSample SampleOf(const QString &columnName, GridTimes times)
{
    const ColumnSample sample = SampleOf(columnName);
    return sample == ColumnSample::Time && times == GridTimes::Dated ? ColumnSample::DateTime : sample;
}

// An empty result means there is no text to measure, as for icons and unknown columns. A new kind
// needs a case here, or it falls through to the empty text at the end and its contents are not
// counted.
QString SampleText(ColumnSample sample)
{
    switch (sample) {
    case ColumnSample::Unknown:
    case ColumnSample::Icons: return {};
    case ColumnSample::Minutes: return QStringLiteral("-120");
    case ColumnSample::JobNumber: return QStringLiteral("PO-12345");
    case ColumnSample::Reference: return QStringLiteral("PO-123456");
    case ColumnSample::ClientCode: return QStringLiteral("WATMOR");
    case ColumnSample::CompanyCode: return QStringLiteral("CRV");
    case ColumnSample::Suburb: return QStringLiteral("MOUNT DRUITT");
    case ColumnSample::Postcode: return QStringLiteral("2770");
    case ColumnSample::State: return QStringLiteral("NSW");
    case ColumnSample::Status: return QStringLiteral("COMPLETED");
    case ColumnSample::ServiceCode: return QStringLiteral("VAN ret+");
    case ColumnSample::MobileStatus: return QStringLiteral("AP");
    case ColumnSample::Vehicle: return QStringLiteral("VAN");
    case ColumnSample::Registration: return QStringLiteral("ABC123");
    // Another day's times show their date: the widest day and month.
    case ColumnSample::ReadyTime: return QStringLiteral("B4 30/12 05:30 DE");
    case ColumnSample::Time: return QStringLiteral("05:30");
    case ColumnSample::DateTime: return QStringLiteral("30/12 05:30");
    case ColumnSample::FullDateTime: return QStringLiteral("12:30 pm  30/12/24");
    case ColumnSample::DriverNumber: return QStringLiteral(" 1234");
    case ColumnSample::SuggestedDrivers: return QStringLiteral("0000 0000 0000");
    case ColumnSample::Flag: return QStringLiteral("Y");
    case ColumnSample::Count: return QStringLiteral("999");
    case ColumnSample::Weight: return QStringLiteral("9999");
    case ColumnSample::Volume: return QStringLiteral("12.50");
    case ColumnSample::Name: return QStringLiteral("ACME FREIGHT PTY");
    case ColumnSample::Text: return QStringLiteral("12 INDUSTRIAL AVENUE");
    }
    return {};
}

// Free text ranks above names, and the rest get 0: "From Address" gives 2, "Driver Name" 1 and
// "Suburb" 0.
int StretchRank(ColumnSample sample)
{
    switch (sample) {
    case ColumnSample::Text: return 2;
    case ColumnSample::Name: return 1;
    default: return 0;
    }
}

// Takes the widest of three: the table's width, the heading with its margin, and the sample with
// its margin and indent. With a table width of 40, a heading of 52 and a sample of 70 without
// indent, these are 40, 66 and 80, so the column gets 80.
int ColumnDesignWidth(int tableWidth, const QString &heading, ColumnSample sample, const QFontMetrics &headingFont,
                const QFontMetrics &cellFont, int textIndent)
{
    int width = tableWidth;
    // Without a heading the margin is not added either, so an untitled column is not widened for
    // nothing.
    if (!heading.isEmpty())
        width = std::max(width, headingFont.horizontalAdvance(heading) + HeadingMargin);
    const QString value = SampleText(sample);
    if (!value.isEmpty())
        width = std::max(width, cellFont.horizontalAdvance(value) + CellMargin + textIndent);
    return width;
}

// Changes the widths in place. Running it again with the same fonts and headings changes nothing,
// since each width is already the largest of its three.
void FitDesignWidths(std::vector<TZELColumn> &table, const QTableView *view, GridTimes times)
{
    // Null when the view has no model or one of another class; the table's own headings and no
    // indent are then used.
    const auto *model = qobject_cast<const GridModel *>(view->model());
    const GridCells *cells = model ? model->gridCells() : nullptr;
    // The sort column's heading is bold: measure every heading so.
    QFont headingFont = cells && cells->headingsInGridFont() ? view->font() : view->horizontalHeader()->font();
    // Headings drawn in the grid's font are measured in normal weight, the others in bold.
    headingFont.setBold(!(cells && cells->headingsInGridFont()));
    const QFontMetrics headingMetrics(headingFont);
    const QFontMetrics cellMetrics(view->font());
    for (TZELColumn &c : table) {
        // A kind of -1 ends the table; entries from there on keep the width they came with.
        if (c.kind == -1)
            break;
        // The heading measured is the one the grid shows, which may differ from the table's. The
        // sample goes by c.name, so a column with another title still gets the right kind.
        const QString heading = cells ? cells->heading(c.kind) : c.heading;
        c.width = ColumnDesignWidth(c.width, heading, SampleOf(c.name, times), headingMetrics, cellMetrics,
                              cells ? cells->textIndent(c.kind) : 0);
    }
}

// Works on its own copy of the columns, so the caller's table keeps its design widths.
void SetDesignWidths(QTableView *view, std::vector<TZELColumn> columns, GridTimes times)
{
    FitDesignWidths(columns, view, times);
    // Entry j goes to model column j, so the table must be in the order of the model's columns. A
    // column the user has moved still gets its own width.
    for (int j = 0; j < int(columns.size()); ++j)
        view->setColumnWidth(j, columns[size_t(j)].width);
}

// The width a view needs to show its columns without a sideways scroll. Room for the vertical
// scroll bar is counted whether or not it is showing: columns of 500, a frame of 1 and a bar of 17
// give 519. A row header is not included.
int ColumnsWidth(const QTableView *view)
{
    return view->horizontalHeader()->length() + 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
}
