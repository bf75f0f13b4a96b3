/*
 * Asks which driver takes a manifest and on which day, then sends the allocation. AllocateManifest
 * runs the dialog modally: the constructor fills the form from the jobs, and leaving the driver
 * field runs DriverExit, which shows the driver's name or the reason for a refusal. OK and Cancel
 * both end in done(), which closes the dialog as accepted only once the request has succeeded. The
 * jobs are held by reference, so the caller's vector must live as long as the dialog.
 */
#include "manifests/Screens/TFManifestAllocate.h"

#include "board/FormEscape.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "jobs/ShownFields.h"
#include "manifests/ManifestAllocationOnFile.h"
#include "manifests/ManifestRequests.h"
#include "manifests/ManifestRules.h"
#include "platform/ActsUnderWay.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TFManifestAllocate::TFManifestAllocate(const std::vector<TListJob> &jobs, int manid, int manno, int date,
                                       const QString &description, QWidget *parent)
    : QDialog(parent), m_jobs(jobs), m_manid(manid), m_manno(manno)
{
    formescape::EscapeAlwaysCloses(this);
    setWindowTitle(QStringLiteral("Allocate Manifest to Driver"));
    auto *layout = new QVBoxLayout(this);
    auto *form = m_form = new QFormLayout;
    DriverNumber = new QLineEdit(this);
    DriverNumber->setFixedWidth(80);
    driverName = new QLabel(this);
    auto *driverRow = new QHBoxLayout;
    driverRow->addWidget(DriverNumber);
    driverRow->addWidget(driverName, 1);
    // The shown values take no focus, so Tab moves between the fields that can be changed and the
    // buttons.
    const auto readOnly = [this](const QString &text) {
        auto *e = new QLineEdit(text, this);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, QColor(0xFF, 0xFB, 0xF0)); // cream
        e->setPalette(p);
        return e;
    };
    ManifestNumber = readOnly(QString::number(manno));
    ManifestDescription = readOnly(description);
    manifestDate = new QDateEdit(this);
    manifestDate->setCalendarPopup(true);
    manifestDate->setDisplayFormat(QStringLiteral("d/MM/yyyy"));
    // The date arrives as a year-first number and goes through a job day to reach the QDate;
    // done() turns the picked date back into a job day, not into the year-first form.
    manifestDate->setDate(DateFromJobDay(JobDayFromYearFirst(date)));
    const ManifestRules::AllocationTotals t = ManifestRules::SumForAllocation(jobs);
    totalStops = readOnly(QString::number(t.stops));
    totalPieces = readOnly(QString::number(t.pieces));
    totalWeight = readOnly(QString::number(t.weight));
    form->addRow(QStringLiteral("Driver Number :"), driverRow);
    form->addRow(QStringLiteral("Manifest Number :"), ManifestNumber);
    form->addRow(QStringLiteral("Manifest Description :"), ManifestDescription);
    form->addRow(QStringLiteral("Manifest Date :"), manifestDate);
    form->addRow(QStringLiteral("Total Stops :"), totalStops);
    form->addRow(QStringLiteral("Total Pieces :"), totalPieces);
    form->addRow(QStringLiteral("Total Weight :"), totalWeight);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    platform::NameFinishingButton(Button1);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setDefault(true);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    // accept() and reject() both call the virtual done(), so the override below sees either
    // button.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Installed last, when Button2 exists for eventFilter to compare with.
    DriverNumber->installEventFilter(this);
}

void TFManifestAllocate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    DriverNumber->setFocus();
}

// Switching to another window or opening a popup does not count as leaving the field. By the time
// FocusOut arrives Qt already reports the new focus widget, so a move to Cancel is recognised and
// a wrong number cannot hold up the way out. The event still goes on to the base class.
bool TFManifestAllocate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DriverNumber && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && QApplication::focusWidget() != Button2)
            DriverExit();
    }
    return QDialog::eventFilter(watched, event);
}

bool TFManifestAllocate::DriverExit()
{
    const TdriverDetails *d = ValidateDriverNumber(DriverNumber->text());
    // The name is cleared so that the driver accepted before does not stay beside a refused
    // number.
    const auto refuse = [this](const QString &text) {
        driverName->clear();
        platform::Dialogs::errorIn(DriverNumber, text);
        return false;
    };
    // Finished and Ok both read through d, so the check has to answer Unknown when the lookup gave
    // null.
    switch (ManifestRules::CheckAllocationDriver(d, LocalToday())) {
    case ManifestRules::DriverCheck::Unknown:
        return refuse(QStringLiteral("Not a valid driver number"));
    case ManifestRules::DriverCheck::Finished:
        return refuse(QStringLiteral("Driver Finished Work on ") + QLocale().toString(d->drfinish, QLocale::ShortFormat));
    case ManifestRules::DriverCheck::Ok:
        break;
    }
    driverName->setText(ManifestRules::AllocationDriverLabel(*d));
    // Wide enough for the name and the days worked, now rather than once the
    // window system has answered a layout's request (which a window
    // manager may answer late, or keep to the width it gave).
    if (QLayout *l = layout()) {
        l->activate();
        // The window only grows: at width 400 with a least width of 460 it becomes 460, and a
        // shorter name later leaves it there.
        if (const int least = l->totalMinimumSize().width(); least > width()) {
            setMinimumWidth(least);
            resize(least, height());
        }
    }
    // Only a warning: 6 days pass silently, 7 are reported, and the driver is accepted either way.
    if (d->drDaysWorked > 6)
        platform::Dialogs::information(QStringLiteral("WARNING: We believe the driver has worked %1 days").arg(d->drDaysWorked));
    return true;
}

void TFManifestAllocate::done(int r)
{
    if (r != QDialog::Accepted) {
        QDialog::done(r);
        return;
    }
    // Answered on the manifest's jobs as they are now (ActsUnderWay.h).
    if (!platform::AnswerStands()) {
        // Closed as rejected, so AllocateManifest reports false and its caller does not take the
        // manifest as allocated.
        QDialog::done(QDialog::Rejected);
        return;
    }
    // Looked up again from the text, since Enter presses the default button without the focus
    // leaving the field, and then DriverExit has not seen the number.
    const TdriverDetails *d = ValidateDriverNumber(DriverNumber->text());
    if (!d) {
        platform::Dialogs::error(QStringLiteral("Failed to find driver details"));
        return;
    }
    // Goes null if the dialog is destroyed while the request is under way; it is tested below
    // before m_unanswered, which would be gone with the dialog.
    const QPointer<TFManifestAllocate> self(this);
    const UnansweredSend::Send words = ManifestAllocationWords(m_manid, m_manno, d->drNumber,
                                                               unanswered::FormFields(m_form));
    const CommandAnswer allocated = m_unanswered.send(words, [&] {
        return ManifestRequests::AllocateManifest(m_manid, d->drNumber, JobDayFromDate(manifestDate->date()), m_jobs);
    });
    // Without an answer the dialog stays, with the driver typed.
    if (!self || m_unanswered.stopped() || !allocated)
        return;
    QDialog::done(r);
}

bool AllocateManifest(const std::vector<TListJob> &jobs, int manid, int manno, int date, const QString &description,
                      QWidget *parent)
{
    TFManifestAllocate dialog(jobs, manid, manno, date, description, parent);
    return dialog.exec() == QDialog::Accepted;
}
