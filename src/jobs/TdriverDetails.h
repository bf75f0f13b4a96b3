#pragma once

#include "link/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace pugi {
class xml_node;
}
class TDriverJob;

// Driver states (drloggedon); 0 before the first state arrives.
enum : int {
    dsPickup = 1,
    dsDrop = 2,
    dsClear = 3,
    dsLoggedOff = 4,
    dsLoggedon = 5,
    dsHolding = 6,
    dsLocation = 7,
    dsHeadingTo = 8,
};

// One driver as the console knows him: identity, contact, vehicle, pay
// rates, and the state, location and job counts the driver lists keep current.
class TdriverDetails {
public:
    TdriverDetails() = default;
    // From a "record" element of the driver file.
    explicit TdriverDetails(const pugi::xml_node &record);

    // Copies identity, contact, vehicle and engagement details, the from/to
    // suburbs, the late counts, display number, GPS time, rostered start,
    // colour and availability.
    void Assign(const TdriverDetails &d);
    // His record as the driver file (with the vehicles, the available
    // drivers and the top-ups) gives it now, in place of the one held: what
    // the pushed lists and the job lists keep of him stays, and his home's
    // place on the map stays while his address is the same.
    void TakeRecord(TdriverDetails &&record);
    // He has a first action today (dlFirstAction).
    bool startedWork() const;
    // drJobs := the allocated jobs in the driver cache's index that count for
    // him, leaving ignore out.
    void CountCompleteJobs(const TDriverJob *ignore);

    // Map icon and colours from the site's vehicle type rules.
    QString GetIconColour() const;
    QString GetIcon() const;
    int GetVacantColour(int defaultColour) const;

    // Where he is and his work: drJobs + drMulti jobs, or the jobs a list
    // shows as his when it counts them itself.
    QString GetDriverNoNameDescription() const;
    QString GetDriverNoNameDescription(int jobs) const;
    QString GetDriverDescription() const;
    QString GetDriverDescription(int jobs) const;
    // The home address as a map query ("+" for blanks).
    QString GetDriverAddressNoPostcode() const;
    QString GetDriverAddress() const;
    // despno, or the number when it is empty.
    QString GetDriverDisplayNumber() const;

    QString drno;     // number as text
    QString despno;   // display (radio) number, at most 5
    QString drcompany;
    int despnono = 0; // numeric despno when it starts with a digit
    int drNumber = 0; // the key, 1..9999
    QString drname;
    QString drfname, drsname;
    QDate drstart, drfinish;
    QDateTime drBreakStart;
    QString drclass; // vehicle type code
    QString drmobile, drmob;
    QString dremail;
    QString drphone;
    QString drlic;
    QDate drlexpires, drDOB;
    QString draffil;
    QString drbname;
    QString drmake, drmodel, dryear;
    QString drrego, drtrego;
    QString drcomm;
    QString drequip;
    QString drmobid; // blank: driver without mobile
    QDateTime drUpdated;
    QString drAddress, drComment;
    Currency drPay;
    Currency drMinPay, drDailyRate, drHourlyRate, drWeeklyCustCharge;
    Currency drPPay, drPCharge;
    Currency drPHours;
    int drDaysWorked = 0;
    Currency drEarn, drWeeklyEarn, drAEarn;
    Currency drTodayEarn; // pay of today's allocated and completed work
    int drDocCount = 0;
    int drBreak = 0;
    QString droverridecolour;
    QString drBearers, drAngles, drLoadBinders, drTailGate, drPLTSp, drDims;
    int drregoExp = 0;
    QString drbpcode, drpcode;
    QString drbisph, drtfn, dracn, drabn, drbfax;
    QString drbaddr;
    QString carrier, battery;
    QString device;
    QString payBasis;
    int payQty = 0;
    int drloggedon = 0;
    QString drlocation;
    int drJobs = 0;
    Currency drCharge; // charges of his completed jobs
    int drMulti = 0, drPreAlloc = 0;
    int drMaxCarryWeight = 0;
    bool visible = false; // on one of the despatcher's lists
    int drClearSub = 0, drClearComp = 0;
    QDateTime drClearTime;
    QString drfromsub, drtosub, drtostate;
    QString drFromSubAbbrev, drToSubAbbrev;
    int drfromsubno = 0, drtosubno = 0, drfromsubcomp = 0;
    int drlatep = 0, drlatedrop = 0, drlateishp = 0, drlateishdrop = 0;
    int gvm = 0, tare = 0;
    double volume = 0;
    double homelat = 0, homelong = 0;
    bool plottedDot = false, addressError = false;
    bool isdg = false;
    double drlat = 0, drlong = 0;
    QString drgpslocation;
    QDateTime drgpsupdated;
    int drTempCount = 0, drTempCount2 = 0;
    QTime drRosteredStartTime; // midnight when not valid
    QString drLastMessage;
    QDateTime drLastMessageTime;
    bool drAvailable = true;
    QString lastMapColour;
};

// The numeric value of a display number: its number when it starts with a
// digit and converts, else 0.
int DisplayNumberValue(const QString &despno);
