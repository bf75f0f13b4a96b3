/*
 * Works out the times and figures of a manifest's billing docket. DocketSpan draws a start and
 * finish from the jobs, SentSpan falls back on the service lines when that span is incomplete, and
 * LoadJob turns a manifest and a span into the job to price. The other functions judge single
 * figures or the list of lines. Nothing is kept between calls.
 */
#include "manifests/DocketRules.h"

#include "jobs/Gst.h"

#include "link/Figures.h"

#include "link/JobDay.h"
#include "link/ZELTools.h"

namespace DocketRules {

namespace {

// An unset time must not win as the earliest. Only a is checked, so callers make sure that b is
// set.
bool earlier(const QDateTime &a, const QDateTime &b)
{
    return a.isValid() && a < b;
}

}

Span DocketSpan(const tman &m)
{
    Span s;
    for (const auto &p : m.manJobs) {
        const tmanjob &j = *p;
        if (!s.start.isValid())
            s.start = j.arrivePU.isValid() ? j.arrivePU : j.time_p;
        // The finish is seeded before the start can move back, so a lone job with just a pickup
        // arrival of 08:00 gives 08:00 to 08:00, with both ends set.
        if (!s.finish.isValid())
            s.finish = s.start;
        if (s.start.isValid()) {
            if (earlier(j.arriveDel, s.start))
                s.start = j.arriveDel;
            if (earlier(j.arrivePU, s.start))
                s.start = j.arrivePU;
        }
        if (j.time_c.isValid() && (!s.finish.isValid() || j.time_c > s.finish))
            s.finish = j.time_c;
        if (j.arriveDel.isValid() && (!s.finish.isValid() || j.arriveDel > s.finish))
            s.finish = j.arriveDel;
    }
    return s;
}

Span SentSpan(const Span &manifest, const std::vector<TService> &lines, const QDate &day)
{
    // Both ends or neither: a half-set span is dropped whole, not completed from the lines.
    if (manifest.start.isValid() && manifest.finish.isValid())
        return manifest;
    Span s;
    for (const TService &line : lines) {
        if (!line.cstart.isValid() || !line.cfinish.isValid())
            continue;
        const QDateTime from(day, line.cstart);
        // A line from 22:00 to 02:00 ends on the next day, and so does one from 08:00 to 08:00,
        // which counts as 24 hours. With a second line from 06:00 to 09:00 the span runs from
        // 06:00 to 02:00 the next day.
        const QDateTime to(line.cfinish > line.cstart ? day : day.addDays(1), line.cfinish);
        if (!s.start.isValid() || from < s.start)
            s.start = from;
        if (!s.finish.isValid() || to > s.finish)
            s.finish = to;
    }
    return s;
}

QString NoSpanMessage()
{
    return QStringLiteral("The manifest's jobs carry no pickup or arrival times to date the docket by. Please enter "
                          "a line's From Time and To Time.");
}

TZELJob LoadJob(const tman &m, const QDateTime &start, const QDateTime &finish)
{
    TZELJob job;
    job.book = 999999;
    job.bday = DateFromJobDay(JobDayFromYearFirst(m.manDate));
    job.dday = job.bday;
    job.company = m.manCompany;
    job.caller = QStringLiteral("Automatic");
    job.ref1 = QStringLiteral("Manifest %1").arg(m.manno).left(30);
    job.driver = m.manDriverNumber;
    job.multiDrno[0] = m.manDriverNumber;
    // Priced as booked when the run started: a job with no booking time is
    // priced at the zero date of 1899.
    job.timeB = start.isValid() ? start : QDateTime(job.bday, QTime(0, 0));
    // front() and back() need at least one job, so an empty manifest gives a job without customer
    // or stops.
    if (m.manJobs.empty())
        return job;
    const tmanjob &first = *m.manJobs.front();
    const tmanjob &last = *m.manJobs.back();
    job.clno = first.cust.left(10);

    TStop pickup;
    pickup.SAddress = QStringList{first.fname, first.faddr, first.finstr}.join(QLatin1Char('\n'));
    pickup.SSuburb = first.fromsub;
    pickup.SCode = first.frs;
    // The arrival is the docket's start, which may come from another job; the leaving time is the
    // first job's own.
    pickup.SArrive = start;
    pickup.SLeave = first.time_p;
    pickup.StopDone = first.time_p;
    pickup.pieces = first.pcs;
    pickup.isPickup = true;

    // The run ends where its last job was delivered.
    TStop delivery;
    delivery.SAddress = QStringList{last.tname, last.taddr, last.tinstr}.join(QLatin1Char('\n'));
    delivery.SSuburb = last.tosub;
    delivery.SCode = last.tos;
    delivery.SPostcode = last.topcode;
    delivery.SArrive = last.arriveDel;
    delivery.SLeave = finish;
    delivery.StopDone = finish;
    delivery.pieces = last.pcs;
    TService line;
    line.basis = QLatin1Char('T');
    // The line holds times of day only, so a span past midnight shows a finish before its start.
    // The dates remain in the pickup's SArrive and the delivery's SLeave.
    line.cstart = line.dstart = start.time();
    line.cfinish = line.dfinish = finish.time();
    delivery.SServices.push_back(line);

    job.Stops.push_back(pickup);
    job.Stops.push_back(delivery);
    return job;
}

Currency GstOn(Currency charge, double gstPercent)
{
    return GstAt(charge, gstPercent);
}

int SpanMinutes(const QTime &from, const QTime &to, int breakMinutes)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    // The break is taken off without a floor: 30 minutes less a break of 45 gives -15.
    return MyMinutesBetween(from, to) - breakMinutes;
}

LineLook LookOf(Currency charge, Currency pay, Currency qty)
{
    LineLook look;
    const bool paid = pay > Currency();
    // On a charge of 100, pay of 100 is pink, 80 orange and 60 green. Testing paid first keeps a
    // line with neither pay nor charge from showing as a loss, since 0 >= 0 would hold.
    if (paid && pay >= charge) {
        look.prices = look.pay = Look::Pink;
    } else if (paid && pay.toDouble() > 0.7 * charge.toDouble()) {
        look.prices = look.pay = Look::Orange;
    } else {
        look.pay = paid ? Look::Green : Look::Plain;
        look.prices = charge > Currency() && qty > Currency() ? Look::Green : Look::Plain;
    }
    return look;
}

bool IsTimeBasis(QChar basis)
{
    return basis == QLatin1Char('H') || basis == QLatin1Char('M') || basis == QLatin1Char('T');
}

NoCharge NoChargeQuestion(const std::vector<TService> &lines)
{
    const QString once = QStringLiteral("\rA manifest is billed once only: it cannot be billed again.\rSave the docket as it is?");
    NoCharge asked;
    QStringList free;
    bool coded = false;
    for (int n = 0; n < int(lines.size()); ++n) {
        const TService &s = lines[size_t(n)];
        if (s.Code.trimmed().isEmpty())
            continue;
        coded = true;
        if (!s.charge.isZero())
            continue;
        if (asked.line < 0)
            asked.line = n;
        free << QStringLiteral("line %1 (%2)").arg(n + 1).arg(s.Code.trimmed());
    }
    if (!coded)
        asked.question = QStringLiteral("The docket has no service on it, so it bills the manifest at %1.").arg(ShowAmount(Currency()))
                         + once;
    else if (!free.isEmpty())
        asked.question = QStringLiteral("The docket charges %1 on %2.").arg(ShowAmount(Currency()), free.join(QStringLiteral(", ")))
                         + once;
    return asked;
}

}
