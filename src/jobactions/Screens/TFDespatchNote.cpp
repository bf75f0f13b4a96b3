/*
 * Edits the note text of one job and sends the new text from the dialog itself. A constructor
 * copies either a TListJob or a TZELJob, and both pass the same kinds of value to build, which
 * lays out the rows. On OK, accept sends through the SetDespatchNote overload for the copy that is
 * held, and a failed send leaves the dialog open.
 */
#include "jobactions/Screens/TFDespatchNote.h"

#include "jobs/DespatchCommands.h"
#include "jobs/JobAct.h"
#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "link/JobDay.h"

#include <QLineEdit>
#include <QPushButton>

// Each constructor sets one of myJob and zelJob. accept relies on that: it tests myJob and
// otherwise dereferences zelJob.
TFDespatchNote::TFDespatchNote(const TListJob &job, QWidget *parent)
    : TActionDialog(QStringLiteral("Despatch Note"), QStringLiteral("Change Despatch Note"), parent),
      myJob(std::make_unique<TListJob>(job))
{
    build(job.book, job.CustName, job.rate, job.fromsub, job.tosub, job.despnote);
}

TFDespatchNote::TFDespatchNote(const TZELJob &job, QWidget *parent)
    : TActionDialog(QStringLiteral("Despatch Note"), QStringLiteral("Change Despatch Note"), parent),
      zelJob(std::make_unique<TZELJob>(job))
{
    build(job.book, job.cname, job.GetPrimaryServiceCode(), job.GetFromSub(), job.GetToSub(), job.despnote);
}

TFDespatchNote::~TFDespatchNote() = default;

void TFDespatchNote::build(int book, const QString &customer, const QString &service, const QString &from,
                           const QString &to, const QString &note)
{
    Button1->setDefault(true);
    addDetail(QStringLiteral("Job Number :"), QString::number(book));
    addDetail(QStringLiteral("Customer :"), customer);
    addDetail(QStringLiteral("Service Code :"), service);
    addDetail(QStringLiteral("Pickup Suburb :"), from);
    addDetail(QStringLiteral("Delivery Suburb :"), to);
    despatchNote = new QLineEdit(note);
    // QLineEdit also cuts a longer note that is already in the field to this length.
    despatchNote->setMaxLength(60);
    addField(QStringLiteral("Despatch Note"), despatchNote);
    despatchNote->setFocus();
}

void TFDespatchNote::accept()
{
    const QString text = despatchNote->text();
    const int book = myJob ? myJob->book : zelJob->book;
    // The quoted wording trims the text, while SetDespatchNote receives it as typed. Returning
    // early keeps the typed note on screen.
    if (!sendChange({.what = QStringLiteral("the despatch note of job %1").arg(book),
                     .happened = QStringLiteral("been changed"),
                     .verb = QStringLiteral("Change"),
                     .inFull = QStringLiteral("the despatch note \"%1\" for job %2").arg(text.trimmed()).arg(book)},
                    QStringLiteral("Failed to change the despatch note"),
                    [&] { return myJob ? SetDespatchNote(*myJob, text) : SetDespatchNote(*zelJob, text); }))
        return;
    TActionDialog::accept();
}

bool ChangeDespatchNote(const QPoint &p, const TListJob &j)
{
    // Answered on the job as the lists hold it then (TActionDialog).
    const JobAct act(j.book, j.bday);
    TFDespatchNote form(j);
    form.placeAt(p);
    return form.exec() == QDialog::Accepted;
}

bool ChangeDespatchNote(const QPoint &p, const TZELJob &j)
{
    // TZELJob keeps its day as a date, so it is converted to the job day that JobAct takes.
    const JobAct act(j.book, JobDayFromDate(j.bday));
    TFDespatchNote form(j);
    form.placeAt(p);
    return form.exec() == QDialog::Accepted;
}
