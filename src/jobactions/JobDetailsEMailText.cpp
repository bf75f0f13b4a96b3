/*
 * Puts together the plain text of an e-mail about a job: a one-line subject, and a body of opening
 * text, references, vehicle, addresses, despatch note and selected notes. A custom message
 * replaces only the opening text. Lines after it begin with their own line break.
 */
#include "jobactions/JobDetailsEMailText.h"

#include "jobs/TZELJob.h"
#include "link/LayoutOptions.h"
#include "link/ZELTools.h"

namespace JobDetailsEMailText {

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Uses timeR when it is valid and timeB otherwise.
QString jobTime(const TZELJob &job)
{
    return ZELPrintDateTime(job.timeR.isValid() ? job.timeR : job.timeB, true);
}

// The address text without its trailing line breaks.
QString StripStuff(QString text)
{
    while (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// Starts with a line break, so the address stands under its label; stripping the trailing breaks
// keeps the suburb directly below the street.
QString address(const TStop &s)
{
    return CRLF + StripStuff(s.SAddress) + CRLF + s.SSuburb + QLatin1Char(' ') + QString::number(s.SPostcode);
}

}

QString Subject(const TZELJob &job)
{
    return QStringLiteral("Job #%1 for %2").arg(job.book).arg(jobTime(job));
}

QString Body(const TZELJob &job)
{
    QString body;
    if (__global_customemailmessage.isEmpty())
        body = QStringLiteral("Please respond with the drivers name and mobile number.\r\nKindly send the POD including "
                              "any additional paperwork once the job is complete ")
            + QStringLiteral("Job #%1 for %2 ").arg(job.book).arg(jobTime(job))
            + QStringLiteral("Customer Code: %1").arg(job.clno) + CRLF;
    else
        body = __global_customemailmessage + CRLF;
    body += CRLF + QStringLiteral("Reference 1: ") + job.ref1;
    body += CRLF + QStringLiteral("Reference 2: ") + job.ref2;
    if (const TStop *second = job.GetStopNo(1); second && !second->SServices.empty())
        body += CRLF + QStringLiteral("Vehicle: ") + second->SServices.front().desc + QStringLiteral(" (")
            + second->SServices.front().Code + QLatin1Char(')');
    const int stops = int(job.Stops.size());
    if (stops > 0)
        body += CRLF + CRLF + QStringLiteral("Pickup Address: ") + address(job.Stops[0]);
    // Stop 0 is the pickup. With two stops the other is the Delivery Address; with four, the
    // labels run from Stop 1 of 3 to Stop 3 of 3.
    for (int i = 1; i < stops; ++i) {
        body += CRLF + CRLF
            + (stops < 3 ? QStringLiteral("Delivery Address: ") : QStringLiteral("Stop %1 of %2: ").arg(i).arg(stops - 1));
        body += address(job.Stops[std::size_t(i)]);
    }
    if (!job.despnote.isEmpty())
        body += CRLF + job.despnote;
    // Only notes with code O, in either case, are mailed; the rest are left out.
    for (const TNote &n : job.notes)
        if (n.code.compare(u"O", Qt::CaseInsensitive) == 0)
            body += CRLF + QStringLiteral("Note - ") + n.code + QStringLiteral("created at ")
                + PrintShortTime(n.created.isValid() ? n.created : n.timestamp) + QStringLiteral(" by ") + n.optr + CRLF
                + n.note + CRLF;
    return body;
}

}
