/*
 * Runs the dialog in which the despatcher enters a job's extra weight and waiting times, sends
 * them as an extras query, or answers that there are none. The constructor builds the widgets,
 * wires the buttons and calls FormShow to fill them. ConfirmClick puts the three fields through
 * FieldExit, checks that the answer still stands and sends through m_unanswered, accepting only
 * when the server took the request. The two Run functions differ in where the job comes from: one
 * copies it from the live lists, the other is handed it. Both turn an accepted dialog into true
 * and any other close into false.
 */
#include "worklists/Screens/TFQueryHandleNotify.h"

#include "jobs/JobAct.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TQuery.h"
#include "link/FieldRules.h"
#include "link/ZELTools.h"
#include "platform/ActsUnderWay.h"
#include "platform/AnswerWait.h"
#include "platform/DefaultButton.h"
#include "worklists/QueryRequests.h"
#include "worklists/QueryRules.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The number and day are kept apart from j because j may be empty. The request is sent with book
// and bday, so it works for a job that is no longer in the live lists.
TFQueryHandleNotify::TFQueryHandleNotify(std::optional<TListJob> job, int book_, int bday_, QWidget *parent)
    : QueryDialogBase(QStringLiteral("Notify Customer of Extra Charges"), parent), j(std::move(job)), book(book_),
      bday(bday_)
{
    QGridLayout *grid = nullptr;
    QGroupBox *jobBox = makeJobDetails(grid);
    addJobRows(grid, 2);
    driverNo = addDetail(grid, 1, 0, QStringLiteral("Driver No :"));

    auto *extras = new QGroupBox(QStringLiteral("Extra Charges"), this);
    auto *form = new QFormLayout(extras);
    extraWeight = new QLineEdit(extras);
    pickupWait = new QLineEdit(extras);
    deliveryWait = new QLineEdit(extras);
    // The filter is how eventFilter sees these fields lose the focus. Without it a value would be
    // checked only on confirming.
    for (QLineEdit *e : {extraWeight, pickupWait, deliveryWait}) {
        e->setMaximumWidth(90);
        e->installEventFilter(this);
    }
    form->addRow(QStringLiteral("Extra Weight :"), extraWeight);
    form->addRow(QStringLiteral("Waiting Time at Pickup :"), pickupWait);
    form->addRow(QStringLiteral("Waiting Time at Delivery :"), deliveryWait);

    details = new QueryMemo(4000, this);
    details->setFixedHeight(60);

    btnConfirm = new QPushButton(QStringLiteral("&Confirm Extras"), this);
    btnNoExtras = new QPushButton(QStringLiteral("&No Extras"), this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    // Extras confirmed or none: each its own answer, neither Enter's.
    platform::NameNoFinishingButton(this);
    // Buttons in a QDialog are autoDefault unless told otherwise, and Enter would then press one
    // of them.
    for (QPushButton *b : {btnConfirm, btnNoExtras, btnCancel})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnConfirm);
    buttons->addWidget(btnNoExtras);
    buttons->addStretch();
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(jobBox);
    layout->addWidget(extras);
    layout->addWidget(new QLabel(QStringLiteral("Extra Details :"), this));
    layout->addWidget(details);
    layout->addLayout(buttons);

    connect(btnConfirm, &QPushButton::clicked, this, &TFQueryHandleNotify::ConfirmClick);
    // Nothing is sent for "No Extras". It accepts the dialog, so the Run functions return true
    // just as after a confirmed send.
    connect(btnNoExtras, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    watchKeys();
    FormShow();
}

// Blanks every label and field first, then fills what is known. Without a job only the number and
// day appear, taken from book and bday, and the addresses and driver stay blank.
void TFQueryHandleNotify::FormShow()
{
    for (QLabel *l : {jobNumber, jobDate, driverNo, pickupSuburb, pickupAddress, deliverySuburb, deliveryAddress})
        l->clear();
    for (QLineEdit *e : {extraWeight, pickupWait, deliveryWait})
        e->clear();
    details->clear();
    if (!j) {
        jobNumber->setText(QString::number(book));
        jobDate->setText(DisplayZELDate(bday));
        return;
    }
    showListJob(*j);
    driverNo->setText(QString::number(j->drno));
}

bool TFQueryHandleNotify::eventFilter(QObject *watched, QEvent *event)
{
    // The event goes on to the base class whatever FieldExit answered, so a refused value does not
    // hold the focus change back here.
    if (event->type() == QEvent::FocusOut)
        if (auto *field = qobject_cast<QLineEdit *>(watched);
            field && (field == extraWeight || field == pickupWait || field == deliveryWait)) {
            // A window losing the focus to a message box is not leaving the field.
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // A popup such as the field's own context menu also takes the focus for a moment, so
            // it is left out too.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                FieldExit(field);
        }
    return QueryDialogBase::eventFilter(watched, event);
}

bool TFQueryHandleNotify::FieldExit(QLineEdit *field)
{
    // What is not a whole number is said and kept to be put right, never
    // dropped from the notice unseen.
    const QString name = field == extraWeight ? QStringLiteral("Extra Weight")
                         : field == pickupWait ? QStringLiteral("Waiting Time at Pickup")
                                               : QStringLiteral("Waiting Time at Delivery");
    QString error;
    // Gives the text to show, or fills error. When RefuseIn reports a refusal the method ends
    // before the field is rewritten, so the entry can be corrected.
    const QString shown = NormaliseExtraField(name, field->text(), &error);
    if (RefuseIn(field, error))
        return false;
    // Written back only when it differs, because setText moves the cursor to the end and clears
    // the undo history.
    if (shown != field->text())
        field->setText(shown);
    return true;
}

QString TFQueryHandleNotify::FormatNotifyMessage() const
{
    // The leading :: picks the free function. Without it the name would find this member, which
    // takes no arguments.
    return ::FormatNotifyMessage(extraWeight->text(), pickupWait->text(), deliveryWait->text(), details->toPlainText());
}

void TFQueryHandleNotify::ConfirmClick()
{
    // Leaving a field with a refused value does not stop the user from reaching the button, so all
    // three are checked again. The first refusal ends the confirm with nothing sent.
    for (QLineEdit *e : {extraWeight, pickupWait, deliveryWait})
        if (!FieldExit(e))
            return;
    // Answered on the job as it is now, as the completion it stands before is (ActsUnderWay.h).
    if (!platform::AnswerStands()) {
        reject();
        return;
    }
    // The entries are listed one by one under their captions, and inFull repeats them as one
    // sentence. simplified() turns line breaks in the typed details into single spaces to keep
    // that sentence on one line.
    const UnansweredSend::Send words{.fields = {{QStringLiteral("Job"), QString::number(book)},
                                                {QStringLiteral("Extra Weight"), extraWeight->text()},
                                                {QStringLiteral("Waiting Time at Pickup"), pickupWait->text()},
                                                {QStringLiteral("Waiting Time at Delivery"), deliveryWait->text()},
                                                {QStringLiteral("Extra Details"), details->toPlainText()}},
                                     .what = QStringLiteral("the notice of extra charges"),
                                     .happened = QStringLiteral("been sent"),
                                     .verb = QStringLiteral("Send"),
                                     .inFull = QStringLiteral("the notice of extra charges on job %1 (%2)")
                                                   .arg(book)
                                                   .arg(FormatNotifyMessage().simplified())};
    const CommandAnswer outcome = m_unanswered.send(words, [&] {
        return platform::WaitForAnswer(this, btnConfirm, QStringLiteral("Sending…"), [this] {
            return SendExtrasQuery(book, bday, extraWeight->text(), pickupWait->text(), deliveryWait->text(),
                                   FormatNotifyMessage());
        });
    });
    // A stopped send is neither reported nor closed, so the entries stay on screen.
    if (m_unanswered.stopped())
        return;
    ReportQueryFailure(outcome);
    // Extras the server did not take stay on screen: closing with OK would
    // have the notify query deleted and the extras lost.
    if (outcome.accepted)
        accept();
}

namespace {

bool RunQueryNotifyDialog(TFQueryHandleNotify &dialog, int x, int y)
{
    // Only both values at zero mean centred; (0, 40) is still a position.
    if (x != 0 || y != 0) {
        dialog.placeAt(QPoint(x, y));
    } else {
        dialog.btnCancel->setText(QStringLiteral("&Not Now"));
        dialog.placeCentred();
    }
    return dialog.exec() == QDialog::Accepted;
}

}

bool RunCreateNotify(int x, int y, const query::TQuery &query)
{
    // Stays empty when there is no list handler or the query has no job number. The dialog then
    // opens on the number and day alone.
    std::optional<TListJob> job;
    if (jlHandler && query.jobno > 0)
        job = jlHandler->CopyJob(query.jobno, query.date);
    TFQueryHandleNotify dialog(std::move(job), query.jobno, query.date);
    return RunQueryNotifyDialog(dialog, x, y);
}

bool RunCreateNotifyForJob(int x, int y, const TListJob &job)
{
    // A named local, so that it lasts until the dialog has closed. An unnamed temporary would end
    // on this line.
    const JobAct act(job.book, job.bday);
    TFQueryHandleNotify dialog(job, job.book, job.bday);
    return RunQueryNotifyDialog(dialog, x, y);
}
