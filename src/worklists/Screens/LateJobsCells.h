#pragma once

#include "board/grid/JobGridCells.h"
#include "board/grid/TZELColumn.h"
#include "worklists/LateJobRules.h"

#include <QDateTime>
#include <QString>

class TListJob;

// What the late jobs grids show of a job. The cells read the job cache's own
// job on the user-interface thread when a row is drawn; the monitor only
// says which jobs are listed.

// The grids' short time: empty for none, "hh:nn" when its day of the month
// is the server's, else "d/mm hh:nn" ("m/d hh:nn" with US dates).
QString LateShortTime(const QDateTime &t, const QDateTime &now, bool usa);
// The required time: the pickup time code's prefix ("AF ", "B4 ", "AT "),
// the ready time, and " DE" when the job has a delivery time code.
QString LateRequiredTime(const TListJob &job, const QDateTime &now, bool usa);
// Whole minutes between now and the reference, "-" in front once it has
// passed; empty without a reference.
QString LateMinutes(const QDateTime &reference, const QDateTime &now);
// "Show jobs in colour": the row's fill (priority, highlight, advanced and
// permanent jobs, the service's line colour, a later rule winning) and text
// colour (the site's unallocated-time colours); invalid colours are unset.
CellStyle LateJobColours(const TListJob &job, const QDateTime &now);

// What the late grids' look depends on besides the job.
struct LateCellOptions {
    bool allJobsInPickup = false;
    bool allJobsInDelivery = false;
    bool jobsInColour = false;
};

// The cells of the late pickup or late delivery grid.
class LateJobCells : public JobGridCells {
public:
    explicit LateJobCells(LateGrid grid) : m_grid(grid) {}

    LateCellOptions look;
    std::vector<TZELColumn> *table = nullptr; // for the headings

    QString text(const SJob &row, const TListJob &job, int kind) const override;
    CellStyle style(const SJob &row, const TListJob &job, int kind) const override;
    QString heading(int kind) const override;
    CellStyle headingStyle() const override;
    QColor selectedBackground() const override;
    void paintExtras(QPainter &p, const QRect &cell, const SJob &row, const TListJob &job, int kind) const override;

    // A cell's text at the server time now.
    QString cellText(const TListJob &job, int kind, const QDateTime &now) const;

private:
    LateGrid m_grid;
};

// The cells of the driver's jobs grid (ten fixed columns).
class DriverJobCells : public JobGridCells {
public:
    QString text(const SJob &row, const TListJob &job, int kind) const override;
    QString heading(int kind) const override;
    CellStyle headingStyle() const override;
    QColor selectedBackground() const override;

    static QString cellText(const TListJob &job, int kind, const QDateTime &now);
};
