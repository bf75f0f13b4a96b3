#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class TListJob;
class tmanjob;

// What the printed manifest says, without the report: its entries in print
// order, the text of every block, the distances between stops, the shading
// and the totals. A manifest prints live from the builder (its jobs with its
// non-job stops among them) or closed, from the jobs the server listed.
namespace ManifestReportRules {

// One entry: a job, or in the live manifest a non-job stop.
struct ReportEntry {
    bool isStop = false;
    int book = 0, bday = 0;
    QString client, ref1, ref2, caller, rate, basis, sms, bflags;
    QString fromsub, fname, faddr, finstr;
    QString tosub, tname, taddr, tinstr;
    int frs = 0, tos = 0, company = 0;
    int dws = 0, dwf = 0;
    int pcs = 0, wgt = 0, dwgt = 0, qty = 0;
    int handling = 0; // minutes
    QString stopName, stopadd1, stopadd2;
};
ReportEntry EntryOf(const TListJob &job);
ReportEntry EntryOf(const tmanjob &job);

// The builder's print list: copies of the jobs in order, each stop put
// before the first entry whose window starts later than its own (at the end
// when none does), the stops taken in their list's order.
std::vector<TListJob> PrintList(const std::vector<TListJob> &jobs, const std::vector<TListJob> &stops);

struct ReportHeader {
    bool history = false;
    int mno = 0;
    int mdate = 0; // job day
    QString description;
    QString startSuburb, finishSuburb; // names
    int startSubno = 0, finishSubno = 0;
    int allocDriver = 0;
    QString note;
};

// The name a manifest's heading gives its start or finish suburb in the
// manifest's company: the suburb's own name, without the postcode the suburb
// lists carry (with the US option its abbreviation); empty for none.
QString HeadingSuburbName(int company, int suburb);

struct HeadingTexts {
    QString manifestNumber, startSuburb, finishSuburb, driver, additionalInfo;
};
HeadingTexts Heading(const ReportHeader &header);

struct JobBlock {
    QString stopNo, jobNo, jobDate, service, clno;
    QString ref1, ref2, smsCaption, sms, caller;
    QString pickupMark;
    QString fsuburb;
    std::array<QString, 5> faddress;
    QString suburb;
    std::array<QString, 5> address;
    QString window, pcsCaption, pcsWgt, chargeQty, distCaption, dist, handling;
};
struct StopBlock {
    QString stopNo, name, address1, address2, address3, time;
};
struct ReportBlock {
    bool isStop = false;
    bool shaded = false; // the grey of every other block, the first one grey
    JobBlock job;
    StopBlock stop;
};
struct ReportTotals {
    int stops = 0, pieces = 0, weight = 0, deadWeight = 0, chargeQty = 0; // dead weight in grams
};
struct ReportPlan {
    std::vector<ReportBlock> blocks;
    ReportTotals totals;
};

// Whole kilometres between two suburbs of a company, as the distance grid has them.
using DistanceFn = std::function<int(int company, int fromSuburb, int toSuburb)>;
ReportPlan PlanReport(const std::vector<ReportEntry> &entries, const ReportHeader &header, const DistanceFn &distance);

// "STOPS: %d", "PIECES: %d", "WEIGHT: %d", "DEAD WEIGHT: %d" (kilograms),
// "CHG QTY: %d".
QStringList SummaryTexts(const ReportTotals &totals);

}
