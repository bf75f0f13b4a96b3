/*
 * Asks for a new ETD time and a reason, and gives back the ETD with its offset in minutes.
 * newtimeExit turns the typed text into selectedTime; accept() insists on a reason, then has
 * ChangeEtd combine that time with the job's timeR, timeB and today's date. A refusal at either
 * point keeps the dialog open. SetJobETD copies the results out after OK, so the caller's
 * variables stay untouched on a cancel.
 */
#include "jobactions/Screens/TFSetJobETD.h"

#include "jobactions/ActionRules.h"
#include "jobs/JobAct.h"
#include "jobs/TZELJob.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/ZELTools.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

TFSetJobETD::TFSetJobETD(const TZELJob &job, QWidget *parent)
    : TActionDialog(QStringLiteral("Change ETD Time"), QStringLiteral("Job ETD"), parent), m_timeR(job.timeR),
      m_timeB(job.timeB)
{
    addDetailHeading(QStringLiteral("Stop Details"));
    addDetail(QStringLiteral("Job Number :"), QString::number(job.book));
    addDetail(QStringLiteral("Job Date :"), ZELPrintDate(job.bday));
    addDetailHeading(QStringLiteral("Stop Address"));
    // A job without stops shows empty lines; front() must not be called on an empty list.
    const TStop *stop = job.Stops.empty() ? nullptr : &job.Stops.front();
    addDetail(QStringLiteral("Suburb :"), stop ? stop->SSuburb : QString());
    addDetail(QStringLiteral("Address :"), stop ? stop->SAddress : QString());

    currentETDTime = new QLabel(job.timeE.isValid() ? ZELPrintTime(job.timeE) : QStringLiteral("NOT SET"));
    addField(QStringLiteral("Current ETD Time :"), currentETDTime);
    newtime = new QLineEdit;
    addField(QStringLiteral("New ETD Time :"), newtime);
    Reason = new QLineEdit;
    addField(QStringLiteral("Reason for Change"), Reason);
    onExit(newtime, [this] { newtimeExit(); });
    newtime->setFocus();
}

void TFSetJobETD::newtimeExit()
{
    QTime t;
    if (newtime->text().trimmed().isEmpty())
        return;
    // Seconds are dropped, so the chosen time falls on a whole minute. A refused text also clears
    // a time accepted earlier, so accept() cannot go on with that one.
    if (ValidTime(newtime, t, true))
        selectedTime = QTime(t.hour(), t.minute());
    else
        selectedTime = QTime();
}

void TFSetJobETD::accept()
{
    // OK by its shortcut leaves the time field without a focus change.
    if (QApplication::focusWidget() == newtime)
        newtimeExit();
    if (Reason->text().isEmpty()) {
        refuse();
        return;
    }
    // An empty or unreadable time gives no ETD rather than midnight.
    const std::optional<EtdChange> change = ChangeEtd(m_timeR, m_timeB, selectedTime, LocalToday());
    if (!change) {
        refuse();
        newtime->setFocus();
        return;
    }
    // Stored before the base accept() ends the dialog, as SetJobETD reads both members once exec()
    // has returned.
    etd = change->etd;
    minutes = change->minutes;
    TActionDialog::accept();
}

bool SetJobETD(const QPoint &at, const TZELJob &job, int &minutes, QString &reason, QDateTime &etd)
{
    // Answered on the job as the lists hold it then (TActionDialog).
    const JobAct act(job.book, JobDayFromDate(job.bday));
    TFSetJobETD form(job);
    form.placeAt(at);
    if (form.exec() != QDialog::Accepted)
        return false;
    minutes = form.minutes;
    reason = form.Reason->text();
    etd = form.etd;
    return true;
}
