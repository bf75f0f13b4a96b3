/*
 * Turns docket records into list jobs and works out what the completed work and work order grids
 * show for them. ReadDocketBatch walks a reply and hands each record to CreateListJobFromDocket;
 * the fields filled there are what CellText, RowColour and SortByCompletion read later. WorkOrder
 * takes jobs already loaded and flattens them into dated rows. Nothing is kept between calls, so
 * the callers own the jobs throughout.
 */
#include "drivers/CompletedWorkRules.h"

#include "board/BoardColours.h"
#include "jobs/FieldText.h"
#include "link/Preferences.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <pugixml.hpp>

#include <algorithm>

namespace completedwork {

namespace {

QString DocketText(const pugi::xml_node &r, const char *name, int length)
{
    return FieldText(XMLGetNodeString(r, QLatin1StringView(name)), length);
}

constexpr int LightRed = 0x8080FF;
constexpr int Crimson = 0x4021D1;

}

std::optional<TListJob> CreateListJobFromDocket(const pugi::xml_node &r, bool usePodTime)
{
    if (XMLGetNodeInteger(r, u"d_blink") >= 1)
        return std::nullopt;
    TListJob j;
    // No stops are filled in from a docket, so WorkOrder treats such a job as a plain pickup and
    // delivery.
    j.stops.clear();
    j.fromsystem = 0;
    j.sa = 0;
    j.servarea = 0;
    j.book = XMLGetNodeInteger(r, u"d_doc");
    j.bday = XMLGetNodeInteger(r, u"d_docday");
    j.basis = DocketText(r, "d_basis", 3);
    j.userno = DocketText(r, "d_userno", 20);
    j.drno = XMLGetNodeInteger(r, u"d_driv");
    j.time_p = XMLGetNodeDateTime(r, u"d_t_pu");
    j.time_a = XMLGetNodeDateTime(r, u"d_t_alloc");
    j.time_b = XMLGetNodeDateTime(r, u"d_t_booked");
    // A proof-of-delivery time in 1970 or earlier is taken as not set, and the delivery time below
    // then fills the gap.
    if (usePodTime) {
        const QDateTime pod = XMLGetNodeDateTime(r, u"d_t_pod");
        if (pod.isValid() && pod.date().year() > 1970)
            j.time_c = pod;
    }
    if (!j.time_c.isValid())
        j.time_c = XMLGetNodeDateTime(r, u"d_t_del");
    j.time = XMLGetNodeDateTime(r, u"d_bookedfor");
    j.client = DocketText(r, "d_client", 20);
    j.CustName = DocketText(r, "d_custname", 20);
    j.fromsub = DocketText(r, "d_from", 30);
    j.tosub = DocketText(r, "d_to", 30);
    j.rate = DocketText(r, "d_rate", 10);
    // Any text at all in the flag counts, whatever it says; either flag closes the job to Editable
    // and decides its row colour.
    j.invoiced = !XMLGetNodeString(r, u"d_apflg").isEmpty();
    j.paid = !XMLGetNodeString(r, u"d_dpflg").isEmpty();
    j.fname = DocketText(r, "d_sender", 31);
    j.faddr = DocketText(r, "d_fromaddr", 31);
    j.tname = DocketText(r, "d_receiver", 31);
    j.taddr = DocketText(r, "d_toaddr", 31);
    j.qty = XMLGetNodeInteger(r, u"d_amount");
    j.pay = Currency::fromCents(XMLGetNodeInteger(r, u"d_pay"));
    j.chg = Currency::fromCents(XMLGetNodeInteger(r, u"d_chg"));
    return j;
}

DocketBatch ReadDocketBatch(const pugi::xml_node &docket, bool usePodTime)
{
    DocketBatch batch;
    // A missing element or another status leaves success false and the count at 0, which ends the
    // search in SearchDockets.
    if (!docket || XMLGetNodeString(docket, u"status").compare(u"Success", Qt::CaseInsensitive) != 0)
        return batch;
    batch.success = true;
    for (pugi::xml_node r = XMLFirstElement(docket); r; r = XMLNextElement(r)) {
        if (!XMLNameIs(r, u"record"))
            continue;
        // Counted before linked dockets are dropped, because the count decides whether another
        // batch is asked for: 30 records with 5 linked ones give 25 jobs but still a full batch.
        ++batch.records;
        if (std::optional<TListJob> j = CreateListJobFromDocket(r, usePodTime))
            batch.jobs.push_back(std::move(*j));
    }
    return batch;
}

bool FromCache(const QDate &picked, const QDate &today, bool showTodaysDockets)
{
    return picked >= today && !showTodaysDockets;
}

QString Heading(int column)
{
    // The texts must stand in the order of the Column enum, as the column number is the index.
    static const char *const headings[ColumnCount] = {"JobNo", "Client", "From Company", "From", "To Company", "To",
                                                      "Rate", "Qty", "Ready", "Alloc", "Pickup", "Complete"};
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(headings[column]) : QString();
}

QString RateText(const QString &rate, const QString &bflags)
{
    // The test is case-sensitive: the small f is a separate flag, read by RowColour. With both F
    // and R set, the fixed price wins and a rate of "A" shows as "A f".
    if (bflags.contains(QLatin1Char('F')))
        return rate + QStringLiteral(" f");
    if (bflags.contains(QLatin1Char('R')))
        return rate + QStringLiteral(" ret");
    return rate;
}

QString CellText(const TListJob &j, int column, bool showOwnNo)
{
    switch (column) {
    case ColJobNo: return showOwnNo ? j.userno.str() : QString::number(j.book);
    case ColClient: return j.CustName;
    case ColFromCompany: return j.fname;
    case ColFrom: return j.fromsub;
    case ColToCompany: return j.tname;
    case ColTo: return j.tosub;
    case ColRate: return RateText(j.rate, j.bflags);
    case ColQty: return j.qty >= 1 ? j.GetQTY() : QString();
    case ColReady: return PrintShortTime(j.time);
    case ColAlloc: return PrintShortTime(j.time_a);
    case ColPickup: return PrintShortTime(j.time_p);
    case ColComplete: return PrintShortTime(j.time_c);
    default: return QString();
    }
}

QColor RowColour(const TListJob &j, int dangerousGoodsColour)
{
    // The first match wins, so an invoiced or paid job hides its other colours, and the service's
    // own colour comes last. ColourNone means no colour is set and lets the next test decide.
    if (j.invoiced || j.paid)
        return ColourOf(LightRed);
    if (j.bflags.contains(QLatin1Char('f')))
        return ColourOf(Crimson);
    if (!j.dg.isEmpty() && dangerousGoodsColour != ColourNone)
        return ColourOf(dangerousGoodsColour);
    if (j.svc && j.svc->color != ColourNone)
        return ColourOf(j.svc->color);
    return {};
}

bool IsRemote(const TListJob &j)
{
    const QString id = j.remoteId.str().trimmed();
    return !id.isEmpty() && id != QLatin1String("0");
}

void SortByCompletion(std::vector<TListJob> &jobs)
{
    // Stable, so jobs completed at the same moment keep the order they came in.
    std::stable_sort(jobs.begin(), jobs.end(), [](const TListJob &a, const TListJob &b) {
        if (a.time_c.isValid() != b.time_c.isValid())
            return a.time_c.isValid();
        return a.time_c > b.time_c;
    });
}

std::vector<TTmpTime> WorkOrder(const std::vector<const TListJob *> &completed,
                                const std::vector<const TListJob *> &active, int drno, const QDate &today,
                                bool showOwnNo)
{
    std::vector<TTmpTime> rows;
    const auto add = [&](const QDateTime &t, const QString &suburb, const QString &text, const TListJob &j) {
        // Every row passes through here, so an event with no time, or on another day, is dropped
        // even when the job's other events are listed.
        if (t.isValid() && t.date() == today)
            rows.push_back({t, suburb, text, j.book, j.bday});
    };
    const auto jobText = [&](const char *what, const TListJob &j) {
        return QString::fromLatin1(what) + (showOwnNo ? j.userno.str() : QString::number(j.book));
    };
    const auto walk = [&](const std::vector<const TListJob *> &jobs, bool done) {
        for (const TListJob *j : jobs) {
            if (!j || j->drno != drno)
                continue;
            // Below three stops the job's own times tell the whole story. An active job gets its
            // pickup only, since its delivery is still to come.
            if (j->stops.size() < 3) {
                add(j->time_p, j->fromsub, jobText("Pickup Job ", *j), *j);
                if (done)
                    add(j->time_c, j->tosub, jobText("Delivered Job ", *j), *j);
                continue;
            }
            // From three stops on, each stop gives its own row, numbered from 1, and the job's own
            // pickup and completion times are not used. A job of four stops with two visited today
            // gives two rows, whether completed or active.
            for (size_t s = 0; s < j->stops.size(); ++s) {
                const TListJobStop &stop = j->stops[s];
                add(stop.time_p, stop.sub,
                    QStringLiteral("Stop %1 Job %2").arg(s + 1).arg(showOwnNo ? j->userno.str() : QString::number(j->book)),
                    *j);
            }
        }
    };
    // Completed jobs go first and the sort is stable, so at equal times their rows stand above
    // those of active jobs.
    walk(completed, true);
    walk(active, false);
    std::stable_sort(rows.begin(), rows.end(), [](const TTmpTime &a, const TTmpTime &b) { return a.t < b.t; });
    return rows;
}

}
