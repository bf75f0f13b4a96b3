/*
 * Asks for the date and time at which a job was completed and hands both back through the caller's
 * QDateTime. The constructor works out a starting value and shows it in two fields; leaving a
 * field reads its text into podDate or podTime, and chosen() joins the two. accept() runs the
 * check again for a field that still has the focus, since OK can be pressed without leaving it.
 * SetCompletedTime writes the result after OK, so a cancel leaves the caller's value as it was.
 */
#include "jobactions/Screens/TFSetCompleteTime.h"

#include "jobactions/ActionRules.h"
#include "jobs/JobAct.h"
#include "jobs/TListJob.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

TFSetCompleteTime::TFSetCompleteTime(const TListJob &job, const QDateTime &t, QWidget *parent)
    : TActionDialog(QStringLiteral("Set Complete Time"), QStringLiteral("Set Completed Time"), parent)
{
    // CompleteStart chooses between t, the job's two times and the present. The members and the
    // fields start out with the same value, so OK without an edit returns it.
    const DateAndTime start = CompleteStart(t, job.time_c, job.time_pod, GetTimeNow());
    podDate = start.date;
    podTime = start.time;

    addDetailHeading(QStringLiteral("Driver Details"));
    addDetail(QStringLiteral("Job Number :"), QString::number(job.book));
    addDetail(QStringLiteral("Job Date :"), DisplayZELDate(job.bday));
    StopNumber = addDetail(QStringLiteral("Stop Number :"), QStringLiteral("%1 of %2").arg(1).arg(job.stops.size()));
    // The first delivery is the second stop; a job without one shows no stop.
    const TListJobStop *stop = job.stops.size() > 1 ? &job.stops[1] : nullptr;
    addDetail(QStringLiteral("Suburb :"), stop ? stop->sub.str() : QString());
    addDetail(QStringLiteral("Address :"), stop ? stop->name.str() : QString());

    PODDate = new QLineEdit(ZELPrintDate(podDate));
    addField(QStringLiteral("Date :"), PODDate);
    PODTime = new QLineEdit(ZELPrintTime(podTime));
    addField(QStringLiteral("Time :"), PODTime);
    onExit(PODDate, [this] { PODDateExit(); });
    onExit(PODTime, [this] { PODTimeExit(); });
    PODTime->setFocus();
    PODTime->selectAll();
}

bool TFSetCompleteTime::PODDateExit()
{
    const QDate d = ParseDate(PODDate->text());
    // The refusal is remembered because the focus may have moved on: after a bad date and a step
    // to the time field, accept() finds the focus on PODTime and this flag is what stops it.
    dateRefused = !d.isValid();
    if (dateRefused) {
        platform::Dialogs::errorIn(PODDate, QStringLiteral("Unknown date format"));
        return false;
    }
    podDate = d;
    return true;
}

void TFSetCompleteTime::PODTimeExit()
{
    QTime t;
    if (ValidTime(PODTime, t, true) && t.isValid())
        podTime = t;
}

void TFSetCompleteTime::accept()
{
    // The field being left when OK is pressed is checked first.
    if ((QApplication::focusWidget() == PODDate && !PODDateExit()) || dateRefused)
        return;
    if (QApplication::focusWidget() == PODTime)
        PODTimeExit();
    TActionDialog::accept();
}

bool SetCompletedTime(const TListJob &job, QDateTime &t)
{
    // Answered on the job as the lists hold it then (TActionDialog).
    const JobAct act(job.book, job.bday);
    TFSetCompleteTime form(job, t);
    // Centred on the active window: a window centre of (500, 400) less the form's own centre of
    // (200, 150) puts the form's corner at (300, 250).
    if (QWidget *main = QApplication::activeWindow())
        form.move(main->geometry().center() - form.rect().center());
    if (form.exec() != QDialog::Accepted)
        return false;
    t = form.chosen();
    return true;
}
