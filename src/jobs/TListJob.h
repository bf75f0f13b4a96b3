#pragma once

#include "jobs/ItemText.h"
#include "jobs/TListJobStop.h"
#include "link/Currency.h"

#include <QChar>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace pugi {
class xml_node;
}
struct THighlightService;
class TAsset;
class TZELJob;
class ScannedElement;

// Colours of a list job's row (0x00BBGGRR).
namespace ListJobColour {
constexpr int Black = 0x000000;
constexpr int White = 0xFFFFFF;
constexpr int Blue = 0xFF0000;
constexpr int Aqua = 0xFFFF00;
constexpr int Lime = 0x00FF00;
constexpr int Purple = 0x800080;
constexpr int Olive = 0x008080;
constexpr int Red = 0x0000FF;
}

// A job as the live lists hold it: one flat record built from one pushed item
// of "joblist" or "complete", keyed by (book, bday). Copy it (or Assign) to
// keep it across anything that can pump the event loop; the cache may change
// or free its own object meanwhile.
class TListJob {
public:
    // Every field empty, visible set, colour black.
    TListJob();
    // From the job element of a pushed item (its first child); an empty node
    // leaves every field zero. fromsystem is the caller's origin tag.
    TListJob(const pugi::xml_node &element, int fromsystem);
    // The same from the list channel's scan of the element.
    TListJob(const ScannedElement &element, int fromsystem);
    TListJob(const TListJob &other);
    TListJob &operator=(const TListJob &other);
    TListJob(TListJob &&other) noexcept;
    TListJob &operator=(TListJob &&other) noexcept;
    ~TListJob();

    // Takes the values another list job carries between panels (not the
    // fields each screen keeps for itself, such as the barcodes or the
    // dangerous-goods lines).
    void Assign(const TListJob &d);
    // A held job takes the values of a newer item of the same key: what
    // Assign copies and the rest of what an item carries (postcode and state
    // texts, line info, project flag).
    void Update(TListJob &&n);
    // Looks the service and vehicle highlight rules up again (after the site
    // preferences were reloaded).
    void ReService();

    // ---- times and texts -----------------------------------------------------

    // Code of the n-th (0-based) asset of that category; empty when none.
    QString truck(int n) const;
    QString trailer(int n) const;
    QString equip(int n) const;
    // Whole minutes from the server's now to the due time, negative when
    // overdue; false (mins 0) when the job has no allowance or, with the ETD
    // counted from allocation, is not allocated.
    bool MinutesLeft(int &mins) const;
    bool countThisCompany() const;
    // drno is one of the extra drivers (never driver 0).
    bool MultiDriverAlloc(int drno) const;
    // Estimated delivery; invalid when there is none.
    QDateTime GetETDTime() const;
    // The same as wall-clock milliseconds (the date's day number and the
    // time of day), without a time-zone conversion: for ordering many jobs.
    // The least value when there is none.
    qint64 GetETDWallMs() const;
    QDateTime GetETDSortTime() const;
    QDateTime GetETDTimePerc(int perc) const;
    QDateTime GetETDSortTimePerc(int perc) const;
    // Estimated pickup; invalid when there is none.
    QDateTime GetETPTime() const;
    QDateTime GetETPSortTime() const;
    QDateTime GetETPTimePerc(int perc) const;
    QDateTime GetETPSortTimePerc(int perc) const;
    // The quantity as shown: "2:15" for time bases, "135" otherwise, "" for 0.
    QString GetQTY() const;
    QString GetJobSMSText(const QString &templ) const;
    // The job's number as the board's lists show it: the customer's own
    // number ("PO-52225") where the site shows those and the job has one,
    // else its number.
    QString ShownNumber() const;
    // The least geocoding confidence of a job of several stops, "85%".
    QString GetGetcodeConfidence() const;
    // Asks the server for the job's barcodes; false when no reply came.
    bool GetBarcodes();
    // A full job made from this record's own fields; nothing is requested.
    std::unique_ptr<TZELJob> CreateZELJob() const;

    // Booked in advance: flagged so, or numbered before the current numbering.
    bool IsAdvanced() const;

    // ---- fields ----------------------------------------------------------------
    // Arrays numbered 1..n in the lists (mdrno, extra, sd) keep index 0 unused.
    // Texts are ItemText: kept as the item's bytes until first read, and
    // one pointer while empty, so a cache of ten thousand jobs does not pay a
    // whole string for each of them. Fields are grouped by size so that none
    // pays for padding.

    QDateTime time;    // ready
    QDateTime time_ap; // arrived at pickup
    QDateTime time_p;  // picked up
    QDateTime time_b;  // booked
    QDateTime time_a;  // allocated (confirmed); not set while unallocated or preallocated
    QDateTime time_ac;
    QDateTime time_c;  // completed
    QDateTime time_mc; // completion reported by the mobile
    QDateTime time_pod;
    ItemText podname;
    QString despno;
    QString despno2;
    ItemText stopName, stopadd1, stopadd2;
    ItemText remoteId;
    ItemText remoteSite;
    ItemText fromsub;
    ItemText fpcode;
    ItemText fstate;
    ItemText tosub;
    ItemText tpcode;
    ItemText tstate;
    ItemText client;
    ItemText connote;
    ItemText CustName;
    ItemText rate;
    ItemText basis;
    std::array<ItemText, 6> extra; // further services 1..5
    ItemText bflags;
    ItemText fname, faddr;
    ItemText finstr;
    ItemText tname, taddr;
    ItemText tinstr;
    ItemText userno;
    ItemText cref1;
    ItemText cref2;
    ItemText caller;
    ItemText despnote;
    ItemText brand;
    ItemText vehicle;
    ItemText sms;
    ItemText dg;
    ItemText lineinfo;
    ItemText tolvanCode;
    ItemText tolvanLSC;
    ItemText todepot;
    double vol = 0;
    ItemText pickupbat;  // "A", "B", "T" or empty
    ItemText deliverbat;
    // The preference store's highlight rules; looked up again by ReService.
    std::shared_ptr<const THighlightService> svc;
    std::shared_ptr<const THighlightService> veh;
    Currency pay;
    Currency chg;
    ItemText boxstat;    // "B" counts for no driver
    std::vector<TListJobStop> stops;
    std::vector<TAsset> assets;
    QStringList barcodes;
    ItemText dgclass, dgunnumber, dgqty, dgload;
    ItemText dgdescription;
    ItemText dgweight;
    Currency baseCost;
    Currency nettCost;
    Currency baseCharge;
    Currency nettCharge;
    Currency nettChargeGST;
    std::array<int, 6> mdrno{}; // extra drivers 1..5
    std::array<int, 4> sd{}; // 1..3
    int fromsystem = 0;
    int mins = 0;      // minute of the day the job is due (may pass 1440)
    int pmins = 0;
    int timesup = 0;   // allowed minutes, at most 1000
    int delay = 0;     // extra minutes, never negative
    int frs = 0;       // pickup suburb number
    int tos = 0;       // delivery suburb number
    int frp = 0;       // pickup postcode
    int top = 0;       // delivery postcode
    int qty = 0;
    int book = 0;
    int bday = 0;
    int drno = 0;
    int drno2 = 0;
    int manid = 0;
    int manseq = 0;
    int manSubSeq = 0, mandist = 0, mantime = 0, manseqtmp = 0;
    int mandws = 0;
    int mandwf = 0;
    int sa = 0;        // service area shown and filtered on (redirected)
    int servarea = 0;  // service area as sent
    int colour = ListJobColour::Black;
    int company = 0;
    int remotebook = 0;
    int pcs = 0;
    int wgt = 0;
    int dwgt = 0;
    int minsnow = 0;
    int PUMins = 0;
    int boxno = 0;      // 0-based, -1 when not sent
    int wtpu = 0;
    int wtdel = 0;
    QChar mobstat;      // NUL when not sent; 'F' counts for no driver
    bool isStop = false;
    bool ignoreUpdate = false;
    bool pri = false;
    bool highlight = false;
    bool isCosted = false;
    bool isProjectJob = false;
    bool visible = false;
    bool handled = false;
    bool advanced = false;
    bool invoiced = false, paid = false;
    bool hasExtendedNote = false;

private:
    template <class Element>
    void ReadElement(const Element &element);
};

// A job counts for no driver when its mobile status is "F" or its box state "B".
bool JobCountsForDriver(const TListJob &job);

// Today's local date as the list caches count it: read from the clock at
// most once per event-loop turn, so a bulk of items does not ask the system
// for the date and its time zone per item. GUI thread only.
QDate ListJobToday();
// Forgets the date kept for this turn (tests that move the clock).
void ResetListJobToday();
