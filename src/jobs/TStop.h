#pragma once

#include "jobs/TService.h"
#include "jobs/TStopAddInfo.h"
#include "jobs/TStopTime.h"
#include "link/Currency.h"

#include <QDateTime>
#include <QString>

#include <vector>

#include <pugixml.hpp>

class TCustomer;

// One stop of a full job: stop 0 is the pickup, the others deliveries.
class TStop {
public:
    // A stop of a booking reply: `puaddress` (pickup true) or `stopaddress`.
    // withpay changes nothing.
    static TStop fromXML(const pugi::xml_node &xml, bool pickup, bool withpay = true);

    // Line servno (0-based); nullptr when there is none, unless add, which
    // appends empty lines until it exists. The pointer lasts until the next
    // change of SServices.
    TService *GetServNumber(int servno, bool add);

    // Becomes a copy of stop for a further drop: no new times, no stop id, no
    // reported times or extra information, and only the first service line,
    // whose quantity is cleared for an hourly ("T") rate and which takes the
    // customer's added-drop rate when its rate names one.
    void AssignPrimaryServiceOnly(const TStop &stop, const TCustomer *customer);

    QString SAddress; // lines separated by line feeds
    QString SSuburb;
    int SCode = 0;    // suburb number
    int SPostcode = 0;
    QString SPODName;
    QDateTime SPODTime;
    int SSigId = 0;
    QDateTime SArrive, SLeave;
    QDateTime NArrive, NLeave; // entered on a job-modify screen
    QDateTime StopDone;        // pickup time (stop 0) or stop time
    int pieces = 0;
    int weight = 0; // whole kilograms, as the server keeps them
    QString ref1, ref2, ownno; // at most 20 each
    bool isPickup = false;
    std::vector<TService> SServices;
    int stopid = 0;
    std::vector<TStopTime> SStopTimes;
    std::vector<TStopAddInfo> sStopAddInfo;
};
