/*
 * Adds one stop to a manifest: the form is checked, the stop is sent to be created, and a local
 * TListJob for it is left in newStop. Start time and duration are checked when their boxes are
 * left and again by refuseTyped() when Add is pressed. Button1Click() then builds the time window,
 * sends the request through m_unanswered and closes the dialog unless the request was stopped or
 * refused. CreateNewManifestStop() returns newStop, which is set only when the answer was good.
 */
#include "manifests/Screens/TFNewManifestStop.h"

#include "jobs/ShownFields.h"
#include "jobs/Suburbs.h"
#include "link/FieldRules.h"
#include "link/FigureFields.h"
#include "link/ZELTools.h"
#include "manifests/ManifestRequests.h"
#include "manifests/ManifestRules.h"
#include "manifests/Screens/SuburbTypeAhead.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TFNewManifestStop::TFNewManifestStop(int sequence_, int manid_, int company, QWidget *parent)
    : QDialog(parent), sequence(sequence_), manid(manid_)
{
    setWindowTitle(QStringLiteral("New Manifest Stop"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    JobNumber = new QLineEdit(QString::number(sequence), this);
    // The stop number comes from the caller and is shown for information; it can be neither edited
    // nor reached with Tab.
    JobNumber->setEnabled(false);
    JobNumber->setFocusPolicy(Qt::NoFocus);
    StopName = new QLineEdit(this);
    stopAddress1 = new QLineEdit(this);
    stopAddress2 = new QLineEdit(this);
    suburbName = new QLineEdit(this);
    startTime = new QLineEdit(this);
    Duration = new QLineEdit(this);
    auto *durationRow = new QHBoxLayout;
    durationRow->addWidget(Duration);
    durationRow->addWidget(new QLabel(QStringLiteral("minutes"), this));
    form->addRow(QStringLiteral("Stop Number:"), JobNumber);
    form->addRow(QStringLiteral("Stop Name :"), StopName);
    form->addRow(QStringLiteral("Address :"), stopAddress1);
    form->addRow(QString(), stopAddress2);
    form->addRow(QStringLiteral("Suburb :"), suburbName);
    form->addRow(QStringLiteral("Start Time :"), startTime);
    form->addRow(QStringLiteral("Duration :"), durationRow);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Add"), this);
    platform::NameFinishingButton(Button1);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text box
    // could then press one of them.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TFNewManifestStop::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    // The company is fixed for the life of the dialog; a negative one, meaning none, is taken as
    // 0.
    suburb = new SuburbTypeAhead(suburbName, {[company] { return std::max(company, 0); }, true, false}, this);
    suburb->cancel = Button2;
    for (QLineEdit *e : {StopName, stopAddress1, stopAddress2, suburbName, startTime, Duration})
        e->installEventFilter(this);
}

namespace {

// A window losing the focus to a message box (one this box's refusal
// opened) is not leaving the box.
bool leavesTheBox(QEvent *event)
{
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}

bool TFNewManifestStop::eventFilter(QObject *watched, QEvent *event)
{
    // Focus going to Button2 skips the checks, so a half-typed time or duration does not get in
    // the way of Cancel.
    if (event->type() == QEvent::FocusOut && QApplication::focusWidget() != Button2 && leavesTheBox(event)) {
        if (watched == startTime && !startTime->text().trimmed().isEmpty()) {
            // ValidTime() works on a copy, so a time that is refused leaves startdatetime as it
            // was.
            QTime t = startdatetime;
            if (ValidTime(startTime, t, true))
                startdatetime = t;
        } else if (watched == Duration) {
            qint64 minutes = 0;
            // Called for its message alone; the minutes are read again when Add is pressed.
            TakeFieldWhole(Duration, durationRule(), minutes);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// One rule serves the check on leaving the box, the check on Add and the final reading, so the
// three cannot disagree about what a valid duration is.
FigureRule TFNewManifestStop::durationRule()
{
    return WindowMinutesRule(QStringLiteral("Duration"));
}

bool TFNewManifestStop::refuseTyped()
{
    // The checks run from the top of the form down and stop at the first refusal, so one press of
    // Add brings up one complaint.
    if (RefuseIn(StopName, FilledInProblem(QStringLiteral("Stop Name"), StopName->text())))
        return true;
    // A time typed and never left is read here: Add may be the next press.
    if (!startTime->text().trimmed().isEmpty()) {
        QTime t = startdatetime;
        if (!ValidTime(startTime, t, true))
            return true;
        startdatetime = t;
    }
    qint64 minutes = 0;
    return !TakeFieldWhole(Duration, durationRule(), minutes);
}

void TFNewManifestStop::Button1Click()
{
    if (refuseTyped())
        return;
    qint64 minutes = 0;
    // refuseTyped() has just accepted this text, so the reading here is for the value.
    TakeFieldWhole(Duration, durationRule(), minutes, false);
    // An empty duration is passed on as an empty string, not as "0", which keeps "none given"
    // apart from zero minutes. A typed 45 goes in as "45".
    const ManifestRules::StopWindow window = ManifestRules::NewStopWindow(
        startdatetime, Duration->text().trimmed().isEmpty() ? QString() : QString::number(minutes));
    ManifestRequests::NewStop s;
    s.manid = manid;
    s.name = StopName->text();
    s.address1 = stopAddress1->text();
    s.address2 = stopAddress2->text();
    // Name and code are sent together from the picked suburb; without a pick neither is filled in
    // here.
    if (suburb->selected) {
        s.suburb = suburb->selected->name;
        s.subno = suburb->selected->code;
    }
    s.swindow = window.swindow;
    s.fwindow = window.fwindow;
    s.sequence = sequence;
    // Blank parts are left out, so with the second address line empty the first line and the
    // suburb are joined by a single comma.
    QStringList where;
    for (const QString &part : {s.address1, s.address2, s.suburb})
        if (!part.trimmed().isEmpty())
            where << part.trimmed();
    const QString stopWords = QStringLiteral("the stop \"%1\"").arg(StopName->text().trimmed());
    const UnansweredSend::Send words{
        .fields = unanswered::FormFields(findChild<QFormLayout *>()),
        .what = stopWords,
        .happened = QStringLiteral("been added"),
        .verb = QStringLiteral("Add"),
        .hint = QStringLiteral("The manifest's stops show whether it was, once its list is refreshed. It is not sent "
                               "again unless you say so."),
        .inFull = where.isEmpty() ? stopWords : QStringLiteral("%1 (%2)").arg(stopWords, where.join(QStringLiteral(", ")))};
    const QPointer<TFNewManifestStop> self(this);
    const CommandAnswer answer = m_unanswered.send(words, [&] { return ManifestRequests::CreateStop(s); });
    // The dialog may be destroyed while the answer is awaited. The guard is tested before any
    // member is touched, as even m_unanswered would be gone.
    if (!self)
        return;
    // Not sent at all (said by the request): what was typed stays for another try.
    if (m_unanswered.stopped() || !m_unanswered.refusal().isEmpty())
        return;
    if (answer) {
        TListJob stop;
        stop.isStop = true;
        stop.manid = manid;
        // The local record holds shortened text, 64 characters for the name and address lines and
        // 30 for the suburb, while the request carried the name and address in full.
        stop.stopName = StopName->text().left(64);
        stop.stopadd1 = stopAddress1->text().left(64);
        stop.stopadd2 = stopAddress2->text().left(64);
        stop.fromsub = suburbName->text().left(30);
        stop.mandws = window.swindow;
        // The finish kept locally is recordFinish, not the fwindow that was sent; the two must not
        // be swapped.
        stop.mandwf = window.recordFinish;
        stop.manseq = JobNumber->text().toInt();
        newStop = stop;
    }
    // Reached with a bad answer too: the window closes, but newStop stays unset and the caller
    // gets no stop to add.
    accept();
}

void TFNewManifestStop::done(int r)
{
    // Add and Cancel both end here through accept() and reject(), so the suburb list is closed
    // before the dialog on either path.
    suburb->close(suburb->popupOpen());
    QDialog::done(r);
}

std::optional<TListJob> CreateNewManifestStop(int sequence, int manid, int company, QWidget *parent)
{
    TFNewManifestStop dialog(sequence, manid, company, parent);
    // The result of exec() is not needed, since newStop alone tells whether a stop was made.
    dialog.exec();
    return dialog.newStop;
}
