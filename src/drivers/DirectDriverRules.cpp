/*
 * Turns a driver's jobs into grid rows, and a row into the text sent for it. A job not picked up,
 * or with fewer than three stops, gives one row; a picked-up job of three or more gives a row for
 * each later stop with no time yet, so none once they are all done.
 */
#include "drivers/DirectDriverRules.h"

#include "jobs/TListJob.h"

namespace directdriver {

namespace {

QString PlaceText(const QString &suburb, const QString &name)
{
    return name.trimmed().isEmpty() ? suburb : suburb + QStringLiteral(", ") + name;
}

}

std::vector<Row> Rows(const std::vector<const TListJob *> &jobs, bool showOwnNo)
{
    std::vector<Row> out;
    for (const TListJob *j : jobs) {
        if (!j)
            continue;
        const QString userno = j->userno;
        // A blank own number falls back to the booking number, so a row is never left without one.
        const QString number = showOwnNo && !userno.trimmed().isEmpty() ? userno : QString::number(j->book);
        const bool pickedUp = j->time_p.isValid();
        if (j->stops.size() < 3 || !pickedUp) {
            Row r;
            r.jobNo = number;
            r.book = j->book;
            r.bday = j->bday;
            if (pickedUp) {
                r.location = PlaceText(j->tosub, j->tname);
                r.subno = j->tos;
            } else {
                r.location = PlaceText(j->fromsub, j->fname);
                r.subno = j->frs;
            }
            out.push_back(r);
            continue;
        }
        // Stop 0 gets no row here. With four stops and only stop 2 timed, the rows carry stop 1
        // and stop 3.
        for (size_t s = 1; s < j->stops.size(); ++s) {
            const TListJobStop &stop = j->stops[s];
            if (stop.time_p.isValid())
                continue;
            Row r;
            r.jobNo = number;
            r.location = PlaceText(stop.sub, stop.name);
            r.subno = stop.subno;
            r.book = j->book;
            r.bday = j->bday;
            r.stop = int(s);
            out.push_back(r);
        }
    }
    return out;
}

// For example "GO TO", job 512 and "RYDE, Depot" give "GO TO JOB 512- RYDE, Depot".
QString JobDirection(const QString &quick, const Row &row)
{
    // The grid's "Direct" cell is always empty.
    return quick + QStringLiteral(" JOB ") + row.jobNo + QStringLiteral("- ") + row.location;
}

}
