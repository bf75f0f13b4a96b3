/*
 * Edits a manifest's header, for a new manifest or an existing one, and can send it before the
 * window closes. CreateNewManifest() and ModifyManifest() both go through runManifestDialog(),
 * which sets the dialog's send callback and then runs it. On OK, done() checks the form and calls
 * send through m_unanswered; the window closes only if the answer is accepted. results() is used
 * twice: on a copy for sending, then on the caller's manifest after acceptance. selectedDriver,
 * not the text in the Driver box, is what goes into the header.
 */
#include "manifests/Screens/TFNewManifest.h"

#include "jobs/ShownFields.h"
#include "jobs/Suburbs.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/FieldRules.h"
#include "link/FigureFields.h"
#include "link/JobDay.h"
#include "link/LoginGlobals.h"
#include "link/ReferenceData.h"
#include "manifests/ManifestRecords.h"
#include "manifests/Screens/NewManifestForm.h"
#include "manifests/Screens/SuburbTypeAhead.h"
#include "platform/AnswerWait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

TFNewManifest::TFNewManifest(bool modify, QWidget *parent) : QDialog(parent), isModify(modify)
{
    setWindowTitle(modify ? QStringLiteral("Modify Manifest") : QStringLiteral("New Manifest"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    ManifestName = new QLineEdit(this);
    DateTimePicker1 = NewManifestForm::DayField(this);
    Driver = new QLineEdit(this);
    lblDriver = new QLabel(this);
    auto *driverRow = new QHBoxLayout;
    driverRow->addWidget(Driver);
    driverRow->addWidget(lblDriver, 1);
    Company = new QComboBox(this);
    StartSuburb = new QLineEdit(this);
    FinishSuburb = new QLineEdit(this);
    ChargeJobNumber = new QLineEdit(this);
    dontbill = new QCheckBox(QStringLiteral("Don't bill this manifest"), this);
    additionalInfo = new QPlainTextEdit(this);
    additionalInfo->setMaximumHeight(70);
    form->addRow(QStringLiteral("Manifest Name :"), ManifestName);
    form->addRow(QStringLiteral("Manifest Date :"), DateTimePicker1);
    form->addRow(QStringLiteral("Driver :"), driverRow);
    form->addRow(QStringLiteral("Company :"), Company);
    form->addRow(QStringLiteral("Manifest Start Suburb :"), StartSuburb);
    form->addRow(QStringLiteral("Manifest Finish Suburb :"), FinishSuburb);
    form->addRow(QStringLiteral("Charge Job Number :"), ChargeJobNumber);
    form->addRow(QString(), dontbill);
    form->addRow(QStringLiteral("Additional Info"), additionalInfo);
    layout->addLayout(form);
    layout->addLayout(NewManifestForm::Buttons(this, Button1, Button2));

    NewManifestForm::OfferDates(DateTimePicker1);
    if (!NewManifestForm::OfferCompanies(Company, form))
        Company->setCurrentIndex(-1);
    // A manifest being modified keeps its company: the box is locked here, and results() leaves
    // manCompany alone in that mode.
    Company->setEnabled(!modify);
    // Connected after the box is filled and its index reset, so those changes do not reach
    // companyChanged() while start and finish are still null.
    connect(Company, &QComboBox::currentIndexChanged, this, [this] { companyChanged(); });

    std::tie(start, finish) = NewManifestForm::OfferSuburbs(this, StartSuburb, FinishSuburb, Company, Button2);
    for (QWidget *w : {static_cast<QWidget *>(ManifestName), static_cast<QWidget *>(Driver),
                       static_cast<QWidget *>(StartSuburb), static_cast<QWidget *>(FinishSuburb),
                       static_cast<QWidget *>(ChargeJobNumber), static_cast<QWidget *>(DateTimePicker1)})
        w->installEventFilter(this);
}

void TFNewManifest::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ManifestName->setFocus();
}

void TFNewManifest::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    start->follow();
    finish->follow();
}

// Picked suburbs are stored by code, and a code is looked up together with a company. Both picks
// are therefore dropped before the other company's suburb list is set. No company chosen (-1)
// counts as 0.
void TFNewManifest::companyChanged()
{
    start->clear();
    finish->clear();
    SetMySuburbList(std::max(Company->currentIndex(), 0), false);
}

bool TFNewManifest::eventFilter(QObject *watched, QEvent *event)
{
    // Of the watched boxes, only Driver is checked on leaving; the charge job number waits for
    // refuseTyped(). Going to Button2 skips the check, so an unknown driver does not get in the
    // way of that button.
    if (watched == Driver && event->type() == QEvent::FocusOut && QApplication::focusWidget() != Button2) {
        // A window losing the focus to a message box is not leaving the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            DriverExit();
    }
    return QDialog::eventFilter(watched, event);
}

void TFNewManifest::DriverExit()
{
    // The old name and number go first, so an empty or unknown entry ends with selectedDriver at 0
    // and no other driver's name beside the box.
    lblDriver->clear();
    selectedDriver = 0;
    if (Driver->text().trimmed().isEmpty())
        return;
    if (const TdriverDetails *d = ValidateDriverNumber(Driver->text())) {
        // Either kind of number may be typed; the box then shows the despatch number, while
        // drNumber is what is kept for the manifest.
        Driver->setText(d->despno);
        lblDriver->setText(d->drname);
        selectedDriver = d->drNumber;
    } else {
        // Said and kept to be put right: a manifest is never sent with the
        // driver typed silently dropped.
        RefuseIn(Driver, unknownDriver());
    }
}

QString TFNewManifest::unknownDriver() const
{
    return QStringLiteral("Driver: \"%1\" is no driver's number or despatch number. Please enter a driver such as 101, "
                          "or leave it empty.")
        .arg(Driver->text().trimmed());
}

bool TFNewManifest::refuseTyped()
{
    // Text in the box with selectedDriver at 0 means that no driver has been matched to it.
    // DriverExit() tries once more, and says so if it fails, which covers OK being pressed without
    // the box being left first.
    if (!Driver->text().trimmed().isEmpty() && selectedDriver == 0) {
        DriverExit();
        if (selectedDriver == 0)
            return true;
    }
    // The value read is thrown away: this call is for its verdict and its message. results() reads
    // the box again.
    qint64 docket = 0;
    return !TakeFieldWhole(ChargeJobNumber, JobNumberRule(QStringLiteral("Charge Job Number")), docket);
}

void TFNewManifest::setManifest(const tman &m, bool dontBill)
{
    m_manid = m.manid;
    ManifestName->setText(m.manDescription);
    dontbill->setChecked(dontBill);
    additionalInfo->setPlainText(m.note);
    // A docket of 0 or less means none and is shown as an empty box, not as a 0.
    ChargeJobNumber->setText(m.manBillingDocket > 0 ? QString::number(m.manBillingDocket) : QString());
    // A manifest without a date is offered today.
    QDate date = m.manDate > 0 ? DateFromJobDay(JobDayFromYearFirst(m.manDate)) : LocalToday();
    // A date edit holds its value within its range, so an older manifest's day would be moved up
    // to the minimum. The minimum is lowered first: with a minimum of 10 July, a manifest of 1
    // July sets it to 24 June, and 1 July can then be shown.
    if (date < DateTimePicker1->minimumDate())
        DateTimePicker1->setMinimumDate(date.addDays(-7));
    DateTimePicker1->setDate(date);
    if (__global_companycount > 1) {
        // Selecting the manifest's own company is not a change by the user, so companyChanged()
        // must not run for it.
        const QSignalBlocker quiet(Company);
        Company->setCurrentIndex(m.manCompany);
    }
    start->setSuburb(GetSuburbByNumber(m.manCompany, m.manStartSuburb));
    finish->setSuburb(GetSuburbByNumber(m.manCompany, m.manFinishSuburb));
    if (m.manDriverNumber > 0) {
        if (const TdriverDetails *d = GetDriverDetails(m.manDriverNumber)) {
            Driver->setText(d->drno);
            lblDriver->setText(d->drname);
            selectedDriver = d->drNumber;
        }
    }
}

void TFNewManifest::results(tman &m, bool &dontBill) const
{
    m.manDescription = ManifestName->text();
    m.manDate = JobDayFromDate(DateTimePicker1->date());
    // With a single company there is nothing to choose, and a new manifest carries -1 as its
    // company. In modify mode the value already in m stands.
    if (!isModify)
        m.manCompany = __global_companycount > 1 ? Company->currentIndex() : -1;
    // A suburb box without a pick gives code 0, whatever text is in it.
    m.manStartSuburb = start->selected ? start->selected->code : 0;
    m.manFinishSuburb = finish->selected ? finish->selected->code : 0;
    dontBill = dontbill->isChecked();
    m.manDriverNumber = selectedDriver;
    m.note = additionalInfo->toPlainText();
    if (!ChargeJobNumber->text().trimmed().isEmpty())
        m.manBillingDocket = int(WholeOf(ReadFigureAs(ChargeJobNumber->text(), JobNumberRule(QString()))).value_or(0));
}

void TFNewManifest::done(int r)
{
    // MayClose() is asked for OK and Cancel alike, refuseTyped() only for OK, so a mistyped driver
    // or job number does not block Cancel. Each return here leaves the window open.
    if (!NewManifestForm::MayClose(r, start, finish, ManifestName) || (r == QDialog::Accepted && refuseTyped()))
        return;
    if (r == QDialog::Accepted && send) {
        const QString name = ManifestName->text().trimmed();
        // The form layout is not kept as a member; it is found as a child of the dialog, so rows
        // added to the form in the constructor are covered without a change here.
        const unanswered::Fields typed = unanswered::FormFields(findChild<QFormLayout *>());
        // The wording differs between a change and a new manifest, but the fields and the sending
        // are the same for both.
        const UnansweredSend::Send words = isModify
            ? UnansweredSend::Send{.fields = typed,
                                   .what = QStringLiteral("the change to the manifest"),
                                   .happened = QStringLiteral("gone through"),
                                   .verb = QStringLiteral("Save"),
                                   .inFull = QStringLiteral("the change to the manifest \"%1\"").arg(name)}
            : UnansweredSend::Send{.fields = typed,
                                   .what = QStringLiteral("the new manifest"),
                                   .happened = QStringLiteral("been made"),
                                   .verb = QStringLiteral("Make"),
                                   .inFull = QStringLiteral("the new manifest \"%1\"").arg(name)};
        const CommandAnswer sent = m_unanswered.send(
            words, [&] { return platform::WaitForAnswer(this, Button1, QStringLiteral("Saving…"), send); });
        // Without an accepted answer the dialog stays open with everything typed still in place,
        // ready for another OK.
        if (m_unanswered.stopped() || !sent.accepted)
            return;
    }
    QDialog::done(r);
}

namespace {

bool runManifestDialog(TFNewManifest &dialog, tman &m, bool &dontBill, const ManifestSend &send)
{
    // What is sent is what the dialog hands back.
    dialog.send = [&dialog, &m, &send] {
        // Each attempt fills a fresh copy made from m's header. m itself is untouched until the
        // dialog is accepted, so a refused send followed by Cancel changes nothing for the caller.
        tman typed = ManifestHeader(m);
        bool typedDontBill = false;
        dialog.results(typed, typedDontBill);
        if (send)
            return send(typed, typedDontBill);
        // With no sender given, an accepted answer is made up here, because done() closes only on
        // one.
        CommandAnswer taken;
        taken.answered = taken.accepted = true;
        return taken;
    };
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The form is read a second time, now into the caller's variables, with the same values that
    // were sent.
    dialog.results(m, dontBill);
    return true;
}

}

bool CreateNewManifest(tman &m, bool &dontBill, QWidget *parent, const ManifestSend &send)
{
    TFNewManifest dialog(false, parent);
    return runManifestDialog(dialog, m, dontBill, send);
}

bool ModifyManifest(tman &m, bool &dontBill, QWidget *parent, const ManifestSend &send)
{
    TFNewManifest dialog(true, parent);
    // The dialog is filled before it runs, and m also serves as the base for the header that is
    // sent.
    dialog.setManifest(m, dontBill);
    return runManifestDialog(dialog, m, dontBill, send);
}
