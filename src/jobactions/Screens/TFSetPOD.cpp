/*
 * Takes the time and name for one delivery stop, under a POD or a customer reference heading, and
 * separately raises a POD query with the server. SetPODInfo and SetReferenceInfo differ in the
 * heading alone: both go through RunPOD, which checks the stop, runs the dialog and copies time
 * and name out after OK. Date and time are read as their fields are left, the name when OK is
 * pressed. SendPODQuery does not use the dialog; it is given the time and name, sends the text
 * built from them and reports whether it was accepted.
 */
#include "jobactions/Screens/TFSetPOD.h"

#include "jobactions/ActionRequests.h"
#include "jobactions/ActionRules.h"
#include "jobs/JobAct.h"
#include "jobs/TListJob.h"
#include "link/UnansweredSend.h"
#include "link/LoginGlobals.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QLineEdit>

TFSetPOD::TFSetPOD(const TListJob &job, int stopno, const QDateTime &t, const QString &name, const QString &heading_,
                   QWidget *parent)
    : TActionDialog(QStringLiteral("Set POD"), heading_, parent)
{
    // PODStart weighs the caller's values against those on the job and the present time. Members
    // and fields start out equal, so OK without an edit gives back what was shown.
    const DateAndTime start = PODStart(t, name, job.time_pod, job.podname, GetTimeNow());
    _podDate = start.date;
    _podTime = start.time;
    _podName = start.name;

    // stopno counts deliveries from 0, while the first delivery is the second entry of stops:
    // stopno 0 reads stops[1]. The index is not checked here, so a caller must do it first, as
    // RunPOD does.
    const TListJobStop &stop = job.stops[std::size_t(stopno) + 1];
    addDetail(QStringLiteral("Job Number :"), QString::number(job.book));
    addDetail(QStringLiteral("Job Date :"), DisplayZELDate(job.bday));
    addDetail(QStringLiteral("Stop Number :"), QStringLiteral("%1 of %2").arg(stopno + 1).arg(job.stops.size()));
    addDetail(QStringLiteral("Suburb :"), stop.sub);
    addDetail(QStringLiteral("Address :"), stop.name);

    PODDate = new QLineEdit(ZELPrintDate(_podDate));
    addField(QStringLiteral("Date :"), PODDate);
    PODTime = new QLineEdit(ZELPrintTime(_podTime));
    addField(QStringLiteral("Time :"), PODTime);
    PODName = new QLineEdit(_podName);
    addField(QStringLiteral("Name :"), PODName);
    onExit(PODDate, [this] { PODDateExit(); });
    onExit(PODTime, [this] { PODTimeExit(); });
    PODName->setFocus();
    PODName->selectAll();
}

bool TFSetPOD::PODDateExit()
{
    const QDate d = ParseDate(PODDate->text());
    dateRefused = !d.isValid();
    if (dateRefused) {
        platform::Dialogs::error(QStringLiteral("Unknown date format"));
        PODDate->setFocus();
        return false;
    }
    _podDate = d;
    return true;
}

void TFSetPOD::PODTimeExit()
{
    QTime t;
    if (ValidTime(PODTime, t, true) && t.isValid())
        _podTime = t;
}

void TFSetPOD::accept()
{
    // With the focus on the date field its text is checked now; with the focus elsewhere,
    // dateRefused still holds the outcome of the last check.
    if ((QApplication::focusWidget() == PODDate && !PODDateExit()) || dateRefused)
        return;
    if (QApplication::focusWidget() == PODTime)
        PODTimeExit();
    _podName = PODName->text();
    TActionDialog::accept();
}

namespace {

// With three stops, stopno 0 and 1 pass and 2 is refused, since 2 + 1 reaches the size. t and name
// carry the starting values in and the results out, and are written after OK alone.
bool RunPOD(const TListJob *job, int stopno, QDateTime &t, QString &name, const QString &heading)
{
    // Without the stop there is nothing to set: the caller must not go on as if it had been set.
    if (!job || stopno < 0 || std::size_t(stopno) + 1 >= job->stops.size())
        return false;
    // Answered on the job as the lists hold it then (TActionDialog).
    const JobAct act(job->book, job->bday);
    TFSetPOD form(*job, stopno, t, name, heading);
    if (QWidget *main = QApplication::activeWindow())
        form.move(main->geometry().center() - form.rect().center());
    if (form.exec() != QDialog::Accepted)
        return false;
    t = QDateTime(form._podDate, form._podTime);
    name = form._podName;
    return true;
}

}

bool SetPODInfo(const TListJob *job, int stopno, QDateTime &t, QString &name)
{
    return RunPOD(job, stopno, t, name, QStringLiteral("Set POD Information"));
}

bool SetReferenceInfo(const TListJob *job, int stopno, QDateTime &t, QString &name)
{
    return RunPOD(job, stopno, t, name, QStringLiteral("Customer Reference Info"));
}

bool SendPODQuery(const TListJob &job, int, const QDateTime &t, const QString &name)
{
    if (name.trimmed().isEmpty())
        return false;
    // Built once, so the text quoted to the user in the messages is the same one that is sent.
    const QString text = PODQueryText(name, t);
    // Said whole, as no window shows it.
    const QString query = QStringLiteral("the POD query \"%1\" on job %2").arg(text).arg(job.book);
    const UnansweredSend::Send words{.fields = {{QStringLiteral("Job"), QString::number(job.book)},
                                                {QStringLiteral("Signed for by"), name},
                                                {QStringLiteral("At"), ZELPrintTime(t)}},
                                     .what = query,
                                     .happened = QStringLiteral("gone through"),
                                     .inFull = query};
    UnansweredSend unanswered;
    const CommandAnswer raised = unanswered.send(words, [&] { return RaisePODQuery(job, text); });
    if (unanswered.stopped())
        return false;
    // The server's refusal is not said; one that kept it from going is.
    if (!unanswered.refusal().isEmpty())
        platform::Dialogs::error(QStringLiteral("Failed to raise the POD query on job %1\r").arg(job.book) + unanswered.refusal());
    return raised.accepted;
}
