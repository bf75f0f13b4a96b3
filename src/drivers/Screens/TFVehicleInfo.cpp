/*
 * Lets the user change the registrations of a driver's vehicle and trailer while showing his
 * details read-only. AlterDriverVehicle places and runs the dialog; its constructor fills the
 * boxes through FormShow and only then attaches the look-ups. Save lets the look-ups finish, sends
 * both values, and on an accepted answer records them locally, after which the Ok handler closes
 * the window.
 */
#include "drivers/Screens/TFVehicleInfo.h"

#include "board/WindowPlacement.h"
#include "drivers/AssetRules.h"
#include "drivers/Screens/AssetLookup.h"
#include "jobedit/Screens/JobFormWidgets.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/UnansweredSend.h"
#include "jobs/VehicleChangeRequests.h"
#include "platform/AnswerWait.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Shared by the two edit boxes and by the cut in FormShow, so that a stored value is never longer
// than the box is meant to hold.
constexpr int VehicleRegoLength = 8;

// The change as a send: "the registrations of driver 12", in full with both.
UnansweredSend::Send VehicleChangeWords(int drNumber, const QString &rego, const QString &trego)
{
    // The display number is what the user knows the driver by; it may differ from drNumber, which
    // goes to the server.
    const QString driver = GetDriverDisplayNumber(drNumber).trimmed();
    return {.fields = {{QStringLiteral("Driver"), driver},
                       {QStringLiteral("Rego Number"), rego},
                       {QStringLiteral("Trailer Rego"), trego}},
            .what = QStringLiteral("the registrations of driver %1").arg(driver),
            .happened = QStringLiteral("been changed"),
            .verb = QStringLiteral("Change"),
            .inFull = QStringLiteral("the rego \"%1\" and trailer rego \"%2\" for driver %3").arg(rego, trego, driver)};
}

// The text can be selected with the mouse, so that a phone number or address can be copied from
// the window.
QLabel *VehicleValueLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

}

// Keeps only the driver's number. The reference is used while the boxes are filled and is not held
// afterwards.
TFVehicleInfo::TFVehicleInfo(const TdriverDetails &driver, QWidget *parent) : QDialog(parent), drNumber(driver.drNumber)
{
    setWindowTitle(QStringLiteral("Change Vehicle Info"));
    auto *root = new QVBoxLayout(this);
    auto *details = new QFormLayout;
    DespatchNoLabel = new QLabel(QStringLiteral("Despatch No :"), this);
    DespatchNo = VehicleValueLabel(this);
    DriverNumber = VehicleValueLabel(this);
    DriverName = VehicleValueLabel(this);
    details->addRow(DespatchNoLabel, DespatchNo);
    details->addRow(QStringLiteral("Driver Number :"), DriverNumber);
    details->addRow(QStringLiteral("Driver Name :"), DriverName);
    root->addLayout(details);

    auto *contact = new QGroupBox(QStringLiteral("Driver Contact Info"), this);
    auto *contactRows = new QFormLayout(contact);
    Mobile = VehicleValueLabel(contact);
    Phone = VehicleValueLabel(contact);
    EMail = VehicleValueLabel(contact);
    Address = VehicleValueLabel(contact);
    Address->setWordWrap(true);
    contactRows->addRow(QStringLiteral("Mobile :"), Mobile);
    contactRows->addRow(QStringLiteral("Phone :"), Phone);
    contactRows->addRow(QStringLiteral("E-Mail :"), EMail);
    contactRows->addRow(QStringLiteral("Address :"), Address);
    root->addWidget(contact);

    auto *regos = new QFormLayout;
    Rego = jobform::lineEdit(this, VehicleRegoLength, true);
    TRego = jobform::lineEdit(this, VehicleRegoLength, true);
    regos->addRow(QStringLiteral("Rego Number :"), Rego);
    regos->addRow(QStringLiteral("Trailer Rego :"), TRego);
    root->addLayout(regos);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    OkButton = new QPushButton(QStringLiteral("Ok"), this);
    platform::NameFinishingButton(OkButton);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    OkButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    root->addLayout(buttons);

    // The window closes only if Save succeeds; after a refusal or a stopped send it stays open
    // with the values typed.
    connect(OkButton, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    FormShow(driver);
    // The look-ups come after the boxes hold the driver's registrations, so
    // that filling them runs no look-up.
    RegoLookup = AssetLookup::Attach(Rego, false);
    TRegoLookup = AssetLookup::Attach(TRego, true);
}

// Fills the window from the driver as he is now. It writes to the registration boxes, so it
// belongs before the look-ups are attached.
void TFVehicleInfo::FormShow(const TdriverDetails &driver)
{
    const QString despatchNo = assetrules::DespatchNoText(driver.despno, driver.drcompany);
    DespatchNo->setText(despatchNo);
    // The caption and its value are shown or hidden together, so that no caption is left without a
    // value.
    const bool showDespatchNo = assetrules::ShowDespatchNo(despatchNo, driver.drNumber);
    DespatchNoLabel->setVisible(showDespatchNo);
    DespatchNo->setVisible(showDespatchNo);
    DriverNumber->setText(driver.drno);
    DriverName->setText(driver.drname);
    Mobile->setText(driver.drmobile);
    Phone->setText(driver.drphone);
    EMail->setText(driver.dremail);
    Address->setText(driver.drAddress);
    // Cuts both values to eight characters: "ABC123456" would appear as "ABC12345", and that
    // shorter text is what Save would then send.
    Rego->setText(driver.drrego.left(VehicleRegoLength));
    TRego->setText(driver.drtrego.left(VehicleRegoLength));
}

// Sends both registrations even if just one was edited. Returns true only when the server accepted
// the change and it has been recorded locally.
bool TFVehicleInfo::Save()
{
    // Whatever a look-up still holds goes into its box first.
    for (AssetLookup *l : {RegoLookup, TRegoLookup})
        if (l)
            l->Leave();
    // Read after the look-ups have finished, since Leave may still change the boxes. The wording,
    // the request and the local record all use these same copies.
    const QString rego = Rego->text(), trego = TRego->text();
    const int drno = drNumber;
    const UnansweredSend::Send words = VehicleChangeWords(drno, rego, trego);
    // Any change of the driver's registrations, from a dialog opened afresh
    // too, is asked about after one that got no answer.
    UnansweredSend unanswered(UnansweredSend::Scope::Record);
    // The window may be destroyed during the wait. The values used afterwards are locals, so this
    // guard is there to stop the method from reporting success to a window that no longer exists.
    const QPointer<TFVehicleInfo> alive = this;
    const CommandAnswer a = unanswered.send(words, [&] { return platform::WaitForAnswer(
        this, OkButton, QStringLiteral("Saving…"), [&] { return vehiclechange::SendVehicleChange(drno, rego, trego); }); });
    if (!alive || unanswered.stopped())
        return false;
    // The local record is left alone on a refusal, so the driver keeps the registrations he had
    // before.
    if (!a.accepted) {
        platform::Dialogs::error(vehiclechange::VehicleChangeRefusal(a));
        return false;
    }
    // Comes after the accepted answer, so that the local driver details never run ahead of the
    // server.
    vehiclechange::KeepVehicleChange(drno, rego, trego);
    return true;
}

// Returns true when the change was saved and false when the window was cancelled.
bool AlterDriverVehicle(TdriverDetails &driver, QPoint p)
{
    TFVehicleInfo dialog(driver);
    // Sized before it is placed, because the position below is worked out from the dialog's size.
    dialog.adjustSize();
    // A point outside every screen falls back to the primary one.
    const QScreen *screen = QGuiApplication::screenAt(p) ? QGuiApplication::screenAt(p) : QGuiApplication::primaryScreen();
    // Should there be no screen at all, an area of 1600 by 1000 is assumed so that a place can
    // still be worked out.
    const QSize area = screen ? screen->size() : QSize(1600, 1000);
    PlaceWholeAt(&dialog, assetrules::VehicleDialogPlace(p, dialog.frameGeometry().size(), area));
    return dialog.exec() == QDialog::Accepted;
}
