/*
 * Works out the content of a printed manifest without drawing it. Live jobs and closed manifest
 * jobs are first brought to one entry form by the EntryOf overloads, so PlanReport need not know
 * where they came from. PrintList merges non-job stops into the jobs beforehand, and the order it
 * gives fixes stop numbers, distances and shading. PlanReport then makes one block per entry and
 * adds up the totals that SummaryTexts words. Heading prepares the page's top texts separately
 * from the same header.
 */
#include "manifests/ManifestReportRules.h"

#include "jobs/Suburbs.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TListJob.h"
#include "link/LayoutOptions.h"
#include "link/TextTools.h"
#include "link/ZELTools.h"
#include "link/tman.h"

namespace ManifestReportRules {

namespace {

bool EntryPickupOnly(const ReportEntry &e)
{
    return e.bflags.contains(QLatin1Char('y'));
}

// Where the run stops for an entry: a pickup-only job at its pickup.
int EntrySuburb(const ReportEntry &e)
{
    return EntryPickupOnly(e) ? e.frs : e.tos;
}

QString WindowCaption(int start, int finish)
{
    return PrintTimeHHMM(start) + QStringLiteral(" - ") + PrintTimeHHMM(finish);
}

// The fields a listed job and a manifest's job both carry under one name.
template <typename Job>
ReportEntry SharedEntry(const Job &job)
{
    // The client, references, time window and handling time are left to the EntryOf overloads,
    // since the two job types keep them under different names.
    ReportEntry e;
    e.book = job.book;
    e.bday = job.bday;
    e.caller = job.caller;
    e.rate = job.rate;
    e.basis = job.basis;
    e.sms = job.sms;
    e.bflags = job.bflags;
    e.fromsub = job.fromsub;
    e.fname = job.fname;
    e.faddr = job.faddr;
    e.finstr = job.finstr;
    e.tosub = job.tosub;
    e.tname = job.tname;
    e.taddr = job.taddr;
    e.tinstr = job.tinstr;
    e.frs = job.frs;
    e.tos = job.tos;
    e.company = job.company;
    e.pcs = job.pcs;
    e.wgt = job.wgt;
    e.dwgt = job.dwgt;
    e.qty = job.qty;
    return e;
}

// Always yields five lines: name, address and the instructions in pieces of 30, 30 and the
// remainder. Forty characters fill one line and ten of the next, leaving the last empty; beyond 90
// the last line simply grows longer.
void FillAddress(QString &suburb, std::array<QString, 5> &lines, const QString &sub, const QString &name,
                 const QString &address, const QString &instructions)
{
    suburb = sub;
    lines = {name, address, instructions.mid(0, 30), instructions.mid(30, 30), instructions.mid(60)};
}

}

ReportEntry EntryOf(const TListJob &job)
{
    ReportEntry e = SharedEntry(job);
    e.isStop = job.isStop;
    e.client = job.client;
    e.ref1 = job.cref1;
    e.ref2 = job.cref2;
    // The window comes from the job's manifest times, the same mandws that PrintList sorts stops
    // by.
    e.dws = job.mandws;
    e.dwf = job.mandwf;
    // Handling time is that of the second stop; a job with fewer stops gets 0, and PlanReport then
    // prints no handling text.
    e.handling = job.stops.size() > 1 ? job.stops[1].handletime : 0;
    e.stopName = job.stopName;
    e.stopadd1 = job.stopadd1;
    e.stopadd2 = job.stopadd2;
    return e;
}

// isStop stays false, so entries made from a closed manifest's jobs are all jobs.
ReportEntry EntryOf(const tmanjob &job)
{
    ReportEntry e = SharedEntry(job);
    e.client = job.cust;
    e.ref1 = job.ref1;
    e.ref2 = job.ref2;
    e.dws = job.dws;
    e.dwf = job.dwf;
    e.handling = job.handlingTime;
    return e;
}

std::vector<TListJob> PrintList(const std::vector<TListJob> &jobs, const std::vector<TListJob> &stops)
{
    std::vector<TListJob> list = jobs;
    for (const TListJob &stop : stops) {
        // The comparison is strict, so a stop goes after entries with an equal start: with jobs at
        // 900 and 1100, a stop at 900 lands between them. Stops with equal starts keep their own
        // order for the same reason. The jobs are not sorted, so the first later entry decides
        // even if earlier times follow it.
        const auto later = std::find_if(list.begin(), list.end(), [&](const TListJob &e) { return e.mandws > stop.mandws; });
        list.insert(later, stop);
    }
    return list;
}

QString HeadingSuburbName(int company, int suburb)
{
    // An unknown suburb gives an empty name, and Heading then leaves out the whole line for it.
    const TSuburb *s = GetSuburbByNumber(company, suburb);
    if (!s)
        return {};
    return __global_usa ? s->abbrev : s->name.trimmed();
}

HeadingTexts Heading(const ReportHeader &header)
{
    HeadingTexts h;
    // Description and date are filled in by one call, so a percent sign with a digit in the
    // description is not taken for a place marker.
    h.manifestNumber = QStringLiteral("Manifest %1 %2 %3").arg(header.mno).arg(header.description, DisplayZELDate(header.mdate));
    if (!header.startSuburb.isEmpty())
        h.startSuburb = QStringLiteral("Start Suburb ") + header.startSuburb;
    if (!header.finishSuburb.isEmpty())
        h.finishSuburb = QStringLiteral("Finish Suburb ") + header.finishSuburb;
    if (header.allocDriver > 0)
        h.driver = QStringLiteral("Allocated To ") + GetDriverDisplayNumber(header.allocDriver);
    h.additionalInfo = header.note;
    return h;
}

ReportPlan PlanReport(const std::vector<ReportEntry> &entries, const ReportHeader &header, const DistanceFn &distance)
{
    ReportPlan plan;
    // Without a distance function every leg counts as 0 km, so the plan can still be made.
    const auto km = [&](int company, int from, int to) { return distance ? distance(company, from, to) : 0; };
    const int count = int(entries.size());
    for (int i = 0; i < count; ++i) {
        const ReportEntry &e = entries[size_t(i)];
        ReportBlock b;
        // A history report lays out every entry as a job, whatever its isStop flag says.
        b.isStop = e.isStop && !header.history;
        const QString stopNo = QStringLiteral("Stop %1").arg(i + 1);
        if (b.isStop) {
            b.stop = {stopNo, e.stopName, e.stopadd1, e.stopadd2, e.fromsub, WindowCaption(e.dws, e.dwf)};
        } else {
            JobBlock &j = b.job;
            const bool pickup = EntryPickupOnly(e);
            j.stopNo = stopNo;
            j.jobNo = QString::number(e.book);
            j.jobDate = DisplayZELDate(e.bday);
            j.service = e.rate;
            j.clno = e.client;
            j.ref1 = e.ref1;
            j.ref2 = e.ref2;
            j.smsCaption = e.sms.trimmed().isEmpty() ? QString() : QStringLiteral("SMS");
            j.sms = e.sms;
            j.caller = e.caller;
            if (pickup) {
                // A pickup-only job shows its pickup in the main address and leaves the separate
                // from-address empty.
                j.pickupMark = header.history ? QStringLiteral("**** PICKUP ****") : QStringLiteral("* PICKUP *");
                FillAddress(j.suburb, j.address, e.fromsub + QLatin1Char(' ') + GetSuburbPostCode(e.company, e.frs),
                            e.fname, e.faddr, e.finstr);
            } else {
                FillAddress(j.fsuburb, j.faddress, e.fromsub, e.fname, e.faddr, e.finstr);
                FillAddress(j.suburb, j.address, e.tosub + QLatin1Char(' ') + GetSuburbPostCode(e.company, e.tos),
                            e.tname, e.taddr, e.tinstr);
            }
            j.window = WindowCaption(e.dws, e.dwf);
            // Dead weight is held in grams and shown in whole kilograms, rounded down: 5 pieces,
            // 30 weight and 2500 grams print as 5 / 30 / 2.
            if (e.dwgt > 0) {
                j.pcsCaption = QStringLiteral("PCS/WGT/DWGT");
                j.pcsWgt = QStringLiteral("%1 / %2 / %3").arg(e.pcs).arg(e.wgt).arg(e.dwgt / 1000);
            } else {
                j.pcsCaption = QStringLiteral("PCS/WGT");
                j.pcsWgt = QStringLiteral("%1 / %2").arg(e.pcs).arg(e.wgt);
            }
            j.chargeQty = QStringLiteral("%1 %2").arg(e.qty).arg(ZELGetRateBasis(e.basis));
            if (e.handling > 0)
                j.handling = QStringLiteral("%1 min").arg(e.handling);
            const int here = EntrySuburb(e);
            // The distance runs from the entry printed just before, which may be a non-job stop.
            // The first entry measures from the start suburb, and when there is none its distance
            // and caption stay empty.
            if (i > 0) {
                j.distCaption = QStringLiteral("DIST");
                j.dist = QString::number(km(e.company, EntrySuburb(entries[size_t(i - 1)]), here));
            } else if (header.startSubno > 0) {
                j.distCaption = QStringLiteral("DIST");
                j.dist = QString::number(km(e.company, header.startSubno, here));
            }
            // The way back is added only when the last entry is a job, and only if it is more than
            // 0 km, as in 12 (8km Return).
            if (i == count - 1 && header.finishSubno > 0) {
                const int back = km(e.company, here, header.finishSubno);
                if (back > 0)
                    j.dist += QStringLiteral(" (%1km Return)").arg(back);
            }
            // Pieces, weights and quantity are summed for jobs only, whereas the stop count below
            // includes non-job stops.
            plan.totals.pieces += e.pcs;
            plan.totals.weight += e.wgt;
            plan.totals.deadWeight += e.dwgt;
            plan.totals.chargeQty += e.qty;
        }
        ++plan.totals.stops;
        // Read before the block is added, so the size is this block's index: 0, 2, 4 and so on are
        // shaded.
        b.shaded = plan.blocks.size() % 2 == 0;
        plan.blocks.push_back(std::move(b));
    }
    return plan;
}

QStringList SummaryTexts(const ReportTotals &totals)
{
    // Grams are summed first and divided once, so the total can exceed the sum of the printed
    // blocks: two jobs of 1500 grams each show 1 but total 3.
    return {QStringLiteral("STOPS: %1").arg(totals.stops), QStringLiteral("PIECES: %1").arg(totals.pieces),
            QStringLiteral("WEIGHT: %1").arg(totals.weight), QStringLiteral("DEAD WEIGHT: %1").arg(totals.deadWeight / 1000),
            QStringLiteral("CHG QTY: %1").arg(totals.chargeQty)};
}

}
