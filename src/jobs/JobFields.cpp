/*
 * Turns a job into caption and text pairs, and lists of job numbers into words. Both field
 * builders walk the job's stops, taking stop 0 as the pickup and the rest as deliveries, and hand
 * each delivery's service lines to a helper that joins their parts with commas. Captions depend on
 * the number of stops, so the same delivery is captioned differently once a job gains a third
 * stop.
 */
#include "jobs/JobFields.h"

#include "jobs/TZELJob.h"
#include "link/Figures.h"
#include "link/ZELTools.h"

#include <QStringList>

namespace unanswered {
namespace {

QString YesNo(bool yes)
{
    return yes ? QStringLiteral("Yes") : QStringLiteral("No");
}

// The stop as the form names it: the pickup, the one delivery, or by number.
QString StopName(const TZELJob &job, std::size_t i)
{
    // Numbers count the pickup as stop 1: with three stops, i = 1 gives "Stop 2".
    if (i == 0)
        return QStringLiteral("Pickup");
    return job.Stops.size() == 2 ? QStringLiteral("Delivery") : QStringLiteral("Stop %1").arg(i + 1);
}

// What goes before a delivery's own fields when there are several.
QString DropPrefix(const TZELJob &job, std::size_t i)
{
    return job.Stops.size() == 2 ? QString() : StopName(job, i) + QLatin1Char(' ');
}

QString Quantity(const TService &s, Currency qty)
{
    if (!s.IsTimeBased())
        return ShowFigureTrimmed(qty, 4);
    // A time-based quantity is held in minutes and shown as hours and minutes, the minutes padded
    // to two digits: 65 gives "1:05" and 90 gives "1:30".
    const qint64 minutes = qty.rounded(0).raw() / Currency::Scale;
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString Span(QTime from, QTime to)
{
    // Empty only when both times are missing, which is how TimeLineText knows to leave the span
    // out.
    if (!from.isValid() && !to.isValid())
        return QString();
    return ZELPrintTime(from) + QStringLiteral(" to ") + ZELPrintTime(to);
}

QString ServiceText(const TService &s)
{
    // The outer trim drops the joining space when the code or the description is blank.
    QStringList said{(s.Code.trimmed() + QLatin1Char(' ') + s.desc.trimmed()).trimmed()};
    said << QStringLiteral("Quantity ") + Quantity(s, s.qty);
    said << QStringLiteral("Amount Ex ") + ShowAmount(s.charge);
    if (s.f10)
        said << QStringLiteral("priced by hand");
    return said.join(QStringLiteral(", "));
}

// Says the customer's side first, then the driver's. Empty spans and breaks not above zero are
// left out, while both quantities, the price and the pay are said even when zero. Both quantities
// follow the line's own IsTimeBased, so they read in the same form.
QString TimeLineText(const TService &s)
{
    QStringList said{(s.Code.trimmed() + QLatin1Char(' ') + s.desc.trimmed()).trimmed()};
    if (const QString c = Span(s.cstart, s.cfinish); !c.isEmpty())
        said << QStringLiteral("customer ") + c;
    if (s.cbreak > 0)
        said << QStringLiteral("break %1 min").arg(s.cbreak);
    said << QStringLiteral("quantity ") + Quantity(s, s.qty);
    said << QStringLiteral("price ") + ShowAmount(s.charge);
    if (const QString d = Span(s.dstart, s.dfinish); !d.isEmpty())
        said << QStringLiteral("driver ") + d;
    if (s.dbreak > 0)
        said << QStringLiteral("driver break %1 min").arg(s.dbreak);
    said << QStringLiteral("driver quantity ") + Quantity(s, s.dqty);
    said << QStringLiteral("pay ") + ShowAmount(s.dpay);
    return said.join(QStringLiteral(", "));
}

}

Fields BookingFields(const TZELJob &job)
{
    Fields fields{{QStringLiteral("Customer"), (job.clno.trimmed() + QLatin1Char(' ') + job.cname.trimmed()).trimmed()},
                  {QStringLiteral("Caller"), job.caller},
                  {QStringLiteral("Reference 1"), job.ref1},
                  {QStringLiteral("Reference 2"), job.ref2},
                  {QStringLiteral("Own Number"), job.ownno}};
    if (job.timeR.isValid())
        fields.push_back({QStringLiteral("Ready Time"), ZELPrintDateTime(job.timeR, true)});
    fields.push_back({QStringLiteral("Return Job"), YesNo(job.ReturnJob)});
    if (!job.vehicle.trimmed().isEmpty())
        fields.push_back({QStringLiteral("Vehicle"), job.vehicle});
    if (!job.despatchNote.trimmed().isEmpty())
        fields.push_back({QStringLiteral("Despatch Note"), job.despatchNote});
    for (std::size_t i = 0; i < job.Stops.size(); ++i) {
        const TStop &stop = job.Stops[i];
        QString address = stop.SAddress.trimmed();
        // The line break goes in only after a non-empty address, so a stop with just a suburb does
        // not start with a blank line.
        if (!stop.SSuburb.trimmed().isEmpty())
            address += (address.isEmpty() ? QString() : QStringLiteral("\n")) + stop.SSuburb.trimmed();
        fields.push_back({StopName(job, i), address});
    }
    // Starts past the pickup, whose pieces, weight and services are not listed; a job with fewer
    // than two stops adds nothing here.
    for (std::size_t i = 1; i < job.Stops.size(); ++i) {
        const TStop &stop = job.Stops[i];
        const QString prefix = DropPrefix(job, i);
        fields.push_back({prefix + QStringLiteral("Pieces"), ShowFigure(qint64(stop.pieces))});
        fields.push_back({prefix + QStringLiteral("Weight"), ShowFigure(qint64(stop.weight))});
        for (std::size_t n = 0; n < stop.SServices.size(); ++n)
            fields.push_back({prefix + QStringLiteral("Service %1").arg(n + 1), ServiceText(stop.SServices[n])});
    }
    return fields;
}

Fields TimeFields(const TZELJob &job)
{
    Fields fields{{QStringLiteral("Job"), QString::number(job.book)},
                  {QStringLiteral("Customer"), (job.clno.trimmed() + QLatin1Char(' ') + job.cname.trimmed()).trimmed()}};
    for (std::size_t i = 1; i < job.Stops.size(); ++i) {
        const TStop &stop = job.Stops[i];
        for (std::size_t n = 0; n < stop.SServices.size(); ++n)
            fields.push_back({DropPrefix(job, i) + QStringLiteral("Line %1").arg(n + 1), TimeLineText(stop.SServices[n])});
    }
    return fields;
}

QString JobsInWords(const std::vector<int> &books)
{
    if (books.empty())
        return QStringLiteral("no jobs");
    if (books.size() == 1)
        return QStringLiteral("job %1").arg(books.front());
    QStringList numbers;
    // Stops before the last number, which goes after "and": 10201, 10202 and 10203 join as "10201,
    // 10202" first.
    for (std::size_t i = 0; i + 1 < books.size(); ++i)
        numbers << QString::number(books[i]);
    return QStringLiteral("jobs %1 and %2").arg(numbers.join(QStringLiteral(", "))).arg(books.back());
}

QString JobNumbersField(const std::vector<int> &books)
{
    QStringList numbers;
    for (int book : books)
        numbers << QString::number(book);
    return numbers.join(QStringLiteral(", "));
}

}
