/*
 * Shows a driver's contact details beside a report text and returns whether the user chose to
 * clear it. ShowMobileInfo finds the driver, runs the dialog modally and turns its result into a
 * bool; nothing is cleared here, so the caller has to act on true.
 */
#include "drivers/Screens/TFMobileInfo.h"

#include "board/FormEscape.h"
#include "drivers/Screens/DriverMessageEdit.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "platform/DefaultButton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Copies the driver's values into labels while building and keeps no reference to him, so a later
// change to his details does not show in an open window.
TFMobileInfo::TFMobileInfo(const TdriverDetails &driver, const QString &report, QWidget *parent) : QDialog(parent)
{
    formescape::EscapeAlwaysCloses(this);
    MessageWindowLook(this, QStringLiteral("Mobile Information"), QStringLiteral("TFMobileInfo"));
    auto *layout = new QVBoxLayout(this);

    auto *details = new QGroupBox(QStringLiteral("Driver Details"), this);
    auto *dg = new QGridLayout(details);
    DriverNumber = AddParticular(dg, QStringLiteral("Driver Number :"), driver.despno);
    DriverName = AddParticular(dg, QStringLiteral("Driver Name :"), driver.drname);
    layout->addWidget(details);

    auto *contact = new QGroupBox(QStringLiteral("Driver Contact Info"), this);
    auto *cg = new QGridLayout(contact);
    Mobile = AddParticular(cg, QStringLiteral("Mobile :"), driver.drmobile);
    EMail = AddParticular(cg, QStringLiteral("E-Mail :"), driver.dremail);
    Phone = AddParticular(cg, QStringLiteral("Phone :"), driver.drphone);
    layout->addWidget(contact);

    auto *results = new QGroupBox(QStringLiteral("PDA Query Results"), this);
    auto *rl = new QVBoxLayout(results);
    Report = new QPlainTextEdit(report, results);
    Report->setReadOnly(true);
    rl->addWidget(Report);
    layout->addWidget(results, 1);

    auto *buttons = new QHBoxLayout;
    ClearInfo = new QPushButton(QStringLiteral("Clear Info"), this);
    platform::NameFinishingButton(ClearInfo);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ClearInfo->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(ClearInfo);
    buttons->addWidget(Cancel);
    layout->addLayout(buttons);
    resize(420, 400);

    // The two buttons differ only in the dialog's result: accepted stands for clearing, rejected
    // for leaving the report alone.
    connect(ClearInfo, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    ClearInfo->setFocus();
}

// False covers both a cancelled window and a driver who was not found, in which case no window
// opens.
bool ShowMobileInfo(int drno, const QString &report)
{
    const TdriverDetails *driver = nullptr;
    // The number is first tried as a despatch number. If 12 is the despatch number of driver 40,
    // the details of 40 are used; a result of zero or below counts as not found.
    if (const int byDespatchNumber = GetDriverNumber(QString::number(drno)); byDespatchNumber > 0)
        driver = GetDriverDetails(byDespatchNumber);
    // Reached when no despatch number matched, or when the match had no details: the given number
    // is then taken as the driver number itself.
    if (!driver)
        driver = GetDriverDetails(drno);
    if (!driver)
        return false;
    TFMobileInfo form(*driver, report);
    return form.exec() == QDialog::Accepted;
}
