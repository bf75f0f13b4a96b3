#pragma once

#include "jobs/TListJob.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace pugi {
class xml_node;
}

// The rules of the driver details window's "Completed Work" and "Work
// Order" pages, apart from their widgets: a docket record as a list job,
// what a completed job's row shows and how it is coloured, which source a
// date's work comes from, and the day's pickups and deliveries in order.
namespace completedwork {

// The list job of a docket record (an element whose attributes are the
// docket file's fields); nothing for a linked docket (d_blink 1 or more).
// With usePodTime the completion is the proof-of-delivery time when that
// falls after 1970, else the delivery time.
std::optional<TListJob> CreateListJobFromDocket(const pugi::xml_node &record, bool usePodTime);

// One batch of the docket search: the reply's `docket` element.
struct DocketBatch {
    bool success = false; // status "Success": the next batch may be asked for
    int records = 0;      // `record` children seen, linked ones included
    std::vector<TListJob> jobs;
};
DocketBatch ReadDocketBatch(const pugi::xml_node &docket, bool usePodTime);
// The search asks for this many records a batch; a shorter batch is the last.
inline constexpr int DocketBatchSize = 30;

// Today's work comes from the completed-job cache: the picked date is today
// or later and the site does not show today's dockets instead.
bool FromCache(const QDate &picked, const QDate &today, bool showTodaysDockets);

// The columns of the completed work grid, in order.
enum Column { ColJobNo, ColClient, ColFromCompany, ColFrom, ColToCompany, ColTo, ColRate, ColQty, ColReady, ColAlloc,
              ColPickup, ColComplete, ColumnCount };
QString Heading(int column);
// The rate with " f" for a fixed-price booking, else " ret" for a return.
QString RateText(const QString &rate, const QString &bflags);
// A cell's text as the grid shows it (times by PrintShortTime).
QString CellText(const TListJob &job, int column, bool showOwnNo);
// The fill of the job's row; invalid for the list's own colour.
QColor RowColour(const TListJob &job, int dangerousGoodsColour);
// Uncomplete, modify and job times are closed to invoiced or paid work.
inline bool Editable(const TListJob &job) { return !job.invoiced && !job.paid; }
// A job booked by another system, which may not be modified, deleted or given a POD here.
bool IsRemote(const TListJob &job);
// Latest completion first; jobs without one last.
void SortByCompletion(std::vector<TListJob> &jobs);

// One row of the work order: an event of one of the driver's jobs.
struct TTmpTime {
    QDateTime t;
    QString suburb;
    QString description;
    int book = 0;
    int bday = 0;

    bool operator==(const TTmpTime &) const = default;
};
// The driver's pickups and deliveries of today (by the server's clock), in
// time order, from his completed jobs and then his active ones.
std::vector<TTmpTime> WorkOrder(const std::vector<const TListJob *> &completed,
                                const std::vector<const TListJob *> &active, int drno, const QDate &today,
                                bool showOwnNo);

}
