/*
 * Collects what is needed to mark a job futile: a number allocated by the server and a reason
 * typed by the user. SetFutile fetches the number before it shows the dialog and gives up if none
 * comes. Number and reason go back to the caller only when the dialog is accepted.
 */
#include "jobactions/Screens/TFFutileJob.h"

#include "board/WindowPlacement.h"
#include "jobactions/ActionRequests.h"
#include "jobs/JobAct.h"
#include "jobs/TListJob.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QLabel>
#include <QLineEdit>

TFFutileJob::TFFutileJob(const TListJob &job, QWidget *parent)
    : TActionDialog(QStringLiteral("Futile Reason"), QStringLiteral("Futile Reason"), parent)
{
    addDetail(QStringLiteral("Job Number :"), QString::number(job.book));
    addDetail(QStringLiteral("Job Date :"), DisplayZELDate(job.bday));
    addDetail(QStringLiteral("Suburb :"), job.fromsub);
    addDetail(QStringLiteral("Address :"), QStringList{job.fname, job.faddr, job.finstr}.join(QLatin1Char('\n')));
    FutileNumber = new QLabel;
    addField(QStringLiteral("Futile Number :"), FutileNumber);
    Reason = new QLineEdit;
    addField(QStringLiteral("Reason"), Reason);
    Reason->setFocus();
}

// On failure futileno and its label keep their former values.
bool TFFutileJob::RequestFutileNumber()
{
    const std::optional<int> number = NextFutileNumber();
    if (!number)
        return false;
    futileno = *number;
    FutileNumber->setText(QString::number(futileno));
    return true;
}

// An empty reason is refused and the dialog stays open, so an accepted dialog has a reason.
void TFFutileJob::accept()
{
    if (Reason->text().isEmpty()) {
        refuse();
        return;
    }
    TActionDialog::accept();
}

// The two output parameters are written only when this returns true; a null job, a missing number
// or Cancel leaves them as they were.
bool SetFutile(int x, int y, const TListJob *job, int &futileno, QString &reason)
{
    if (!job)
        return false;
    // Answered on the job as the lists hold it then (TActionDialog).
    const JobAct act(job->book, job->bday);
    TFFutileJob form(*job);
    PlaceWholeAt(&form, QPoint(x, y));
    if (!form.RequestFutileNumber()) {
        platform::Dialogs::error(QStringLiteral("Failed to allocate a futile number"));
        return false;
    }
    if (form.exec() != QDialog::Accepted)
        return false;
    futileno = form.futileno;
    reason = form.Reason->text();
    return true;
}
