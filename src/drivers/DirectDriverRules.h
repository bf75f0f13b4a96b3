#pragma once

#include <QString>

#include <vector>

class TListJob;

// The direct driver window's rules: the rows of the driver's work it offers
// and the text a quick key makes of a row.
namespace directdriver {

// One row of the window's grid after "NO JOB": a job, or a stop still to do
// of a picked-up job of three stops or more.
struct Row {
    QString jobNo;    // the own number when shown and not blank, else the job number
    QString location; // suburb, ", " and name (the name left out when blank)
    int subno = 0;    // the suburb the driver is directed to
    int book = 0;
    int bday = 0;
    int stop = -1;    // index of the stop; -1 for a job row
};

// The rows of the allocated jobs given, in their order.
std::vector<Row> Rows(const std::vector<const TListJob *> &jobs, bool showOwnNo);

// A quick text directing the driver to a row's job or stop.
QString JobDirection(const QString &quick, const Row &row);

}
