#pragma once

#include "jobs/ListJobRecords.h"
#include "jobs/TListJob.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

// The records of a driver's run sheet as the run sheet builder lays it out:
// stops, each with its ordered actions (job legs and start/end addresses),
// and the jobs parked in the pre-allocated list. Nothing of them is sent to
// the server.

enum TrsActionType { actionJob = 0, actionBreak = 1, actionWaypoint = 2, actionSEMR = 3 };
enum TrsLineType { lineTypeBlank = 0, lineTypeStop = 1, lineTypeAction = 2, lineTypeHeader = 3, lineTypeJob = 4 };

// One leg of a job, as an action of a stop or a leg of a parked job.
struct TrsJob {
    int id = 0, seq = 0;
    int refNumber = 0; // the job number
    QString custCode;  // the customer's name
    QString address1, address2, address3, suburb, state;
    int suburbNo = 0, postcode = 0;
    QDateTime starttime, stoptime;
    int legSeq = 0; // from 1
    double Weight = 0;
    bool pickup = false;
};

// A start or end address record.
struct TrsSEMR {
    int id = 0;
    QString address;
    int postcode = 0;
    QString suburb;
};

struct TrsStop {
    int id = 0;
    int sequence = 0;
    QString address1, address2, address3, suburb, state;
    int suburbNo = 0; // -1 for a stop made from a job
    int postcode = 0;
    int totalActions = 0, totalJobs = 0, totalBreaks = 0, totalWaypoints = 0;
    int estimatedTime = 0;
    bool expanded = false;
    // The actions own what they carry (a std::shared_ptr<TrsJob> or
    // std::shared_ptr<TrsSEMR> in actionObject).
    std::vector<std::unique_ptr<TrsAction>> actionsList;
    QString name;
};

// A job parked in the pre-allocated list, with one leg per stop of the job.
struct TrsPreallocJob {
    int jobNo = 0;
    QString custCode;
    int numStops = 0;
    TListJob lj;
    std::vector<TrsJob> actionsList;
};

// One run sheet of the server's list.
struct TRunSheet {
    QString driver;
    QDateTime lastUpdate; // seconds since 1970 taken as local time
    QDate date;           // invalid when the reply's date reads as 0
    bool active = false;
    int ID = 0;
};

// What an action carries; null when it is of the other kind.
const TrsJob *ActionJob(const TrsAction &a);
const TrsSEMR *ActionSEMR(const TrsAction &a);
