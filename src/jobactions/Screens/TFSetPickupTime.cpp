/*
 * Asks for a new ready time, with its date, and a reason, and returns them to the caller; nothing
 * is stored or sent here. NewTimeExit does the checking when the field is left: it parses the
 * text, compares it with the booking time and then either prints the time back or empties the
 * field. ChangeReadyTime runs the dialog and answers a null job or a cancel with an invalid
 * QDateTime, leaving reason as it was.
 */
#include "jobactions/Screens/TFSetPickupTime.h"

#include "board/WindowPlacement.h"
#include "jobs/JobAct.h"
#include "jobs/TZELJob.h"
#include "link/JobDay.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QLineEdit>

TFSetPickupTime::TFSetPickupTime(const TZELJob &job, QWidget *parent)
    : TActionDialog(QStringLiteral("Change Ready Time"), QStringLiteral("Change Ready Time"), parent), m_timeB(job.timeB)
{
    addDetailHeading(QStringLiteral("Stop Details"));
    addDetail(QStringLiteral("Job Number :"), QString::number(job.book));
    addDetail(QStringLiteral("Job Date :"), ZELPrintDate(job.bday));
    const TStop *pickup = job.Stops.empty() ? nullptr : &job.Stops.front();
    addDetail(QStringLiteral("Suburb :"), pickup ? pickup->SSuburb : QString());
    addDetail(QStringLiteral("Address :"), pickup ? pickup->SAddress : QString());
    auto *current = new QLineEdit(ZELPrintDateTime(job.timeR, true));
    current->setReadOnly(true);
    addField(QStringLiteral("Current Pickup Time :"), current);
    NewTime = new QLineEdit;
    addField(QStringLiteral("New Pickup Time : HHMM DDMMYY"), NewTime);
    Reason = new QLineEdit;
    addField(QStringLiteral("Reason :"), Reason);
    onExit(NewTime, [this] { NewTimeExit(); });
    NewTime->setFocus();
}

void TFSetPickupTime::NewTimeExit()
{
    newtime = ValidateDateTime(NewTime->text(), false);
    // For a job booked at 10:00, 09:30 on that day is refused and 10:00 itself passes. The check
    // is skipped when PrefAllowAnyPickupTime is set or the job has no valid booking time.
    if (newtime.isValid() && !PrefAllowAnyPickupTime && m_timeB.isValid() && newtime < m_timeB) {
        platform::Dialogs::error(QStringLiteral("Time cannot be before booking time"));
        newtime = QDateTime();
    }
    if (!newtime.isValid()) {
        refuse();
        NewTime->setFocus();
        NewTime->selectAll();
    }
    // An accepted time is rewritten in the same form as the current one above it, which shows how
    // the typed text was understood.
    NewTime->setText(newtime.isValid() ? ZELPrintDateTime(newtime, true) : QString());
}

QDateTime ChangeReadyTime(int x, int y, const TZELJob *job, QString &reason)
{
    if (!job)
        return {};
    // Answered on the job as the lists hold it then (TActionDialog).
    const JobAct act(job->book, JobDayFromDate(job->bday));
    TFSetPickupTime form(*job);
    PlaceWholeAt(&form, QPoint(x, y));
    if (form.exec() != QDialog::Accepted)
        return {};
    reason = form.Reason->text();
    return form.newtime;
}
