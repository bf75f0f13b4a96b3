/*
 * Asks how many minutes to add to a job's ETA and why, and returns both to the caller. SetJobDelay
 * holds an act for the job around the form, and the form refuses OK until a reason is given.
 */
#include "jobactions/Screens/TFDelayJob.h"

#include "jobs/JobAct.h"
#include "jobs/TZELJob.h"
#include "link/JobDay.h"
#include "link/ZELTools.h"

#include <QLineEdit>
#include <QSpinBox>

#include <limits>

TFDelayJob::TFDelayJob(const TZELJob &job, QWidget *parent)
    : TActionDialog(QStringLiteral("Delay Job"), QStringLiteral("Delay Details"), parent)
{
    addDetailHeading(QStringLiteral("Stop Details"));
    addDetail(QStringLiteral("Job Number :"), QString::number(job.book));
    addDetail(QStringLiteral("Job Date :"), ZELPrintDate(job.bday));
    addDetailHeading(QStringLiteral("Stop Address"));
    // Only the first stop is shown; a job without stops leaves both lines empty.
    const TStop *stop = job.Stops.empty() ? nullptr : &job.Stops.front();
    addDetail(QStringLiteral("Suburb :"), stop ? stop->SSuburb : QString());
    addDetail(QStringLiteral("Address :"), stop ? stop->SAddress : QString());

    DelayTime = new QSpinBox;
    // A spin box stops at 0 and 99 by default; the full range also lets larger and negative
    // minutes through.
    DelayTime->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    DelayTime->setSingleStep(5);
    // Starts at one step: an arrow press gives 10 or 0.
    DelayTime->setValue(5);
    addField(QStringLiteral("Minutes to Add to ETA :"), DelayTime);
    Reason = new QLineEdit;
    addField(QStringLiteral("Delay Reason"), Reason);
    DelayTime->setFocus();
    // With the 5 selected, typing a number replaces it.
    DelayTime->selectAll();
}

void TFDelayJob::accept()
{
    if (Reason->text().isEmpty()) {
        refuse();
        return;
    }
    TActionDialog::accept();
}

bool SetJobDelay(const QPoint &at, const TZELJob &job, int &minutes, QString &reason)
{
    // Answered on the job as the lists hold it then (TActionDialog).
    const JobAct act(job.book, JobDayFromDate(job.bday));
    TFDelayJob form(job);
    form.placeAt(at);
    if (form.exec() != QDialog::Accepted)
        return false;
    // Written only after OK, so on cancel the caller's minutes and reason keep their values.
    minutes = form.DelayTime->value();
    reason = form.Reason->text();
    return true;
}
