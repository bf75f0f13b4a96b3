/*
 * Asks why a job is to be cancelled and hands the reason back to the caller. Both entry points end
 * in RunCancel, which holds an act for the job while the form is open and writes the reason only
 * after OK. The entry for a list job first builds a full job from the row, so that one form serves
 * both.
 */
#include "jobactions/Screens/TFCancelJob.h"

#include "jobs/JobAct.h"
#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "link/JobDay.h"
#include "link/ZELTools.h"

#include <QPlainTextEdit>

TFCancelJob::TFCancelJob(const TZELJob &job, QWidget *parent)
    : TActionDialog(QStringLiteral("Cancel Job"), QStringLiteral("Cancellation Reason"), parent)
{
    addDetail(QStringLiteral("Job Number :"), QString::number(job.book));
    addDetail(QStringLiteral("Job Date :"), ZELPrintDate(job.bday));
    // The first stop is shown as the pickup and the second as the delivery; a job with fewer stops
    // shows empty values instead.
    const TStop *pickup = job.Stops.size() > 0 ? &job.Stops[0] : nullptr;
    const TStop *delivery = job.Stops.size() > 1 ? &job.Stops[1] : nullptr;
    addDetailHeading(QStringLiteral("Pickup Address"));
    addDetail(QStringLiteral("Suburb :"), pickup ? pickup->SSuburb : QString());
    addDetail(QStringLiteral("Address :"), pickup ? pickup->SAddress : QString());
    addDetailHeading(QStringLiteral("Delivery Address"));
    addDetail(QStringLiteral("Suburb :"), delivery ? delivery->SSuburb : QString());
    addDetail(QStringLiteral("Address :"), delivery ? delivery->SAddress : QString());
    Reason = new QPlainTextEdit;
    addField(QStringLiteral("Reason"), Reason);
    Reason->setFocus();
}

void TFCancelJob::accept()
{
    // Checked before the base accept, which goes on to close the dialog; a refusal here keeps it
    // open.
    if (Reason->toPlainText().isEmpty()) {
        refuse();
        return;
    }
    TActionDialog::accept();
}

namespace {

bool RunCancel(const QPoint &at, const TZELJob &job, QString &reason, int bday)
{
    // Answered on the job as the lists hold it then (TActionDialog).
    const JobAct act(job.book, bday);
    // Created after the act and so destroyed before it: the act covers the form's whole life.
    TFCancelJob form(job);
    form.placeAt(at);
    if (form.exec() != QDialog::Accepted)
        return false;
    reason = form.Reason->toPlainText();
    return true;
}

}

// A full job carries its day as a date, while the act is keyed by day number.
bool CancelJobDetails(const QPoint &at, const TZELJob &job, QString &reason) { return RunCancel(at, job, reason, JobDayFromDate(job.bday)); }

bool CancelJobDetailsJL(const QPoint &at, const TListJob &job, QString &reason)
{
    // A full job for the display only.
    TZELJob shown;
    shown.book = job.book;
    shown.bday = job.time_b.date();
    TStop pickup, delivery;
    pickup.SSuburb = job.fromsub;
    // Name, address and instructions go on a line each; an empty address still leaves its blank
    // line between the other two.
    pickup.SAddress = QStringList{job.fname, job.faddr, job.finstr}.join(QLatin1Char('\n'));
    delivery.SSuburb = job.tosub;
    delivery.SAddress = QStringList{job.tname, job.taddr, job.tinstr}.join(QLatin1Char('\n'));
    shown.Stops = {pickup, delivery};
    // The list job's own day number keys the act; the date set above is only shown.
    return RunCancel(at, shown, reason, job.bday);
}
