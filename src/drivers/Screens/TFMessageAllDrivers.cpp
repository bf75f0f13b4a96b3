/*
 * Lets the despatcher send one text to a set of ticked drivers, as a mobile broadcast or as one
 * SMS for each driver. BuildDriverList turns the driver list, the company ticks and the all flag
 * into entries and shows one checkable row for each, so row number and entry index have to stay in
 * step. Both send methods read the ticks through checkedEntries, refuse a blank text or an empty
 * choice, and then send through the shared m_unanswered. The dialog is accepted only after an
 * accepted answer; a failed send shows an error and leaves it open.
 */
#include "drivers/Screens/TFMessageAllDrivers.h"

#include "board/WindowPlacement.h"
#include "drivers/DriverMessageRequests.h"
#include "drivers/Screens/DriverMessageEdit.h"
#include "drivers/SmsRequests.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"
#include "platform/AnswerWait.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kNoDriverTicked = QStringLiteral("No driver is ticked: tick the drivers the message is for");

}

TFMessageAllDrivers::TFMessageAllDrivers(bool all_, QWidget *parent) : QDialog(parent), all(all_)
{
    MessageWindowLook(this, QStringLiteral("Message All Drivers"), QStringLiteral("TFMessageAllDrivers"));

    QWidget *left = MessageParticularsPanel(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(MessageHeading(QStringLiteral("Send Message To Drivers")));
    Note = new QLabel(
        QStringLiteral("This will send a message to all drivers logged on this channel with handheld devices."));
    Note->setWordWrap(true);
    leftLayout->addWidget(Note);
    DriverList = new QListWidget(left);
    DriverList->setMinimumWidth(300);
    leftLayout->addWidget(DriverList, 1);
    DeselectAll = new QPushButton(QStringLiteral("Deselect All"), left);
    leftLayout->addWidget(DeselectAll);
    CompaniesLabel = new QLabel(QStringLiteral("Limit to these Companies"));
    leftLayout->addWidget(CompaniesLabel);
    Companies = new QListWidget(left);
    Companies->setMaximumHeight(90);
    leftLayout->addWidget(Companies);
    ReloadDrivers = new QPushButton(QStringLiteral("Reload Drivers"), left);
    leftLayout->addWidget(ReloadDrivers);

    auto *right = new QVBoxLayout;
    auto *quickBox = new QWidget(this);
    quickBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *quick = new QGridLayout(quickBox);
    quick->setContentsMargins(0, 0, 0, 0);
    // Kept as a member because keyPressEvent hands the same labels to TakeQuickMessage when a key
    // is pressed.
    quickLabels = AddQuickLabels(quick, messagetodriver::QuickLabels(PrefBulkDriverMsg));
    right->addWidget(quickBox);
    right->addWidget(new QLabel(QStringLiteral("Message To Drivers")));
    Message = new DriverMessageEdit(240, this);
    right->addWidget(Message, 1);
    auto *buttons = new QHBoxLayout;
    SelectAll = new QPushButton(QStringLiteral("Select All"), this);
    Send = new QPushButton(QStringLiteral("&Send"), this);
    platform::NameFinishingButton(Send);
    SendSMS = new QPushButton(QStringLiteral("&Send as SMS"), this);
    Cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    buttons->addWidget(SelectAll);
    buttons->addStretch(1);
    // SelectAll already stands left of the stretch, so the loop adds just the other three to its
    // right. Auto-default is turned off for all four, since an auto-default button would become
    // the dialog's default on taking focus; this way Send stays the default.
    for (QPushButton *b : {SelectAll, Send, SendSMS, Cancel}) {
        b->setAutoDefault(false);
        if (b != SelectAll)
            buttons->addWidget(b);
    }
    Send->setDefault(true);
    right->addLayout(buttons);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(left);
    layout->addLayout(right, 1);
    resize(820, 520);

    // Limiting by company makes sense only with more than one. Rows are added in index order, so
    // row 2 is company 2, and the loop stops at the smaller of the company count and CompanySlots.
    // With a single company the list stays empty and its controls are hidden.
    if (__global_companycount > 1) {
        for (int c = 0; c < __global_companycount && c < CompanySlots; ++c) {
            auto *item = new QListWidgetItem(__global_companies[size_t(c)], Companies);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    } else {
        CompaniesLabel->hide();
        Companies->hide();
        ReloadDrivers->hide();
    }
    // Has to follow the filling of Companies, because the first driver list is already built from
    // those ticks.
    BuildDriverList();

    connect(DeselectAll, &QPushButton::clicked, this, [this] { DeselectAllClick(); });
    connect(SelectAll, &QPushButton::clicked, this, [this] { SelectAllClick(); });
    connect(ReloadDrivers, &QPushButton::clicked, this, [this] { BuildDriverList(); });
    connect(Send, &QPushButton::clicked, this, [this] { SendClick(); });
    connect(SendSMS, &QPushButton::clicked, this, [this] { SendSMSClick(); });
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Message->clear();
    Message->setFocus();
}

// Rebuilds entries and rows from the present driver list and company ticks. Ticks the user set by
// hand are not carried over: each row starts with the checked value of its new entry.
void TFMessageAllDrivers::BuildDriverList()
{
    messagetodriver::BroadcastChoice choice;
    choice.today = GetTimeNow().date();
    choice.smsConfigured = __global_smsconfigured;
    choice.all = all;
    choice.companyCount = __global_companycount;
    // The position in companiesChecked is the company's index. Three companies with the middle one
    // unticked give true, false, true; with the company list hidden the vector stays empty.
    for (int row = 0; row < Companies->count(); ++row)
        choice.companiesChecked.push_back(Companies->item(row)->checkState() == Qt::Checked);
    // With no driver list handler this answers false, and the vector of drivers below stays empty
    // too, so no handler is ever dereferenced.
    choice.onMyChannel = [](const TdriverDetails &d) { return dlHandler && dlHandler->IsOnMyChannel(&d); };
    // Borrowed pointers: the handler's list keeps ownership, and the vector lives no longer than
    // this call.
    std::vector<const TdriverDetails *> drivers;
    if (dlHandler)
        for (const auto &d : dlHandler->driverList())
            drivers.push_back(d.get());
    // entries is replaced before the rows are made from it in the same order. checkedEntries
    // depends on that, so the list must not be sorted or added to separately.
    entries = messagetodriver::BroadcastEntries(drivers, choice);
    DriverList->clear();
    for (const messagetodriver::BroadcastEntry &e : entries) {
        auto *item = new QListWidgetItem(e.text, DriverList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.checked ? Qt::Checked : Qt::Unchecked);
    }
}

// The button's caption is the only record of which way the next click goes. While it reads
// "Deselect All" a click unticks the rows and changes it to "Select All"; the next click ticks
// them and changes it back. Rewording the caption means changing the comparison as well.
void TFMessageAllDrivers::DeselectAllClick()
{
    const bool selectAll = DeselectAll->text() == QLatin1String("Select All");
    for (int row = 0; row < DriverList->count(); ++row)
        DriverList->item(row)->setCheckState(selectAll ? Qt::Checked : Qt::Unchecked);
    DeselectAll->setText(selectAll ? QStringLiteral("Deselect All") : QStringLiteral("Select All"));
}

// Ticks the rows whatever their state, then closes the broadcast route by disabling Send, a state
// that SendClick tests too.
void TFMessageAllDrivers::SelectAllClick()
{
    for (int row = 0; row < DriverList->count(); ++row)
        DriverList->item(row)->setCheckState(Qt::Checked);
    // Every driver, handheld or not: only SMS reaches them all.
    Send->setEnabled(false);
}

// Returns copies in row order, so a caller can keep them while the window changes. The second
// bound keeps the index inside entries should the list ever hold more rows than entries.
std::vector<messagetodriver::BroadcastEntry> TFMessageAllDrivers::checkedEntries() const
{
    std::vector<messagetodriver::BroadcastEntry> out;
    for (int row = 0; row < DriverList->count() && size_t(row) < entries.size(); ++row)
        if (DriverList->item(row)->checkState() == Qt::Checked) {
            messagetodriver::BroadcastEntry e = entries[size_t(row)];
            // The text comes from the row itself, and it is this text that EntryNumber later turns
            // into the driver's number.
            e.text = DriverList->item(row)->text();
            out.push_back(e);
        }
    return out;
}

// True means the user has been told and the caller must stop; false means there is at least one
// driver to send to.
bool TFMessageAllDrivers::refuseNoneTicked(const std::vector<messagetodriver::BroadcastEntry> &ticked)
{
    if (!ticked.empty())
        return false;
    platform::Dialogs::error(kNoDriverTicked);
    return true;
}

void TFMessageAllDrivers::SendClick()
{
    // The enabled test holds even when this method is called other than by a click. A blank text
    // is refused before the ticks are looked at, so the user gets one complaint at a time.
    if (!Send->isEnabled() || RefuseBlankMessage(Message))
        return;
    const std::vector<messagetodriver::BroadcastEntry> ticked = checkedEntries();
    if (refuseNoneTicked(ticked))
        return;
    QStringList drivers;
    for (const messagetodriver::BroadcastEntry &e : ticked)
        drivers << messagetodriver::EntryNumber(e.text);
    // The window may be destroyed while the answer is awaited. The pointer then turns null, which
    // is how the code after the wait learns that its members are gone.
    const QPointer<TFMessageAllDrivers> self(this);
    // Copied before the wait, so that the text sent and the text described are the same even if
    // the box changes meanwhile.
    const QString text = Message->text();
    // Describes the send in words. For drivers 7 and 12 and the text "Call base " the full form
    // reads: the message "Call base" to drivers 7, 12. Only this form is trimmed; the field and
    // the send keep the text as typed. Both values go into one arg call, so a "%2" typed in the
    // message is not replaced.
    const UnansweredSend::Send words{
        .fields = {{QStringLiteral("Drivers"), drivers.join(QStringLiteral(", "))}, {QStringLiteral("Message"), text}},
        .what = QStringLiteral("the message to the drivers"),
        .happened = QStringLiteral("gone through"),
        .verb = QStringLiteral("Send"),
        .inFull = QStringLiteral("the message \"%1\" to drivers %2").arg(text.trimmed(), drivers.join(QStringLiteral(", ")))};
    const CommandAnswer sent = m_unanswered.send(words, [&] { return platform::WaitForAnswer(
        this, Send, QStringLiteral("Sending…"), [&] { return BroadcastDriverMessage(text, drivers); }); });
    // The order matters: m_unanswered is a member, so self has to be tested first. A stopped send
    // ends here with no error box, leaving the window as it is.
    if (!self || m_unanswered.stopped())
        return;
    if (!sent.accepted) {
        platform::Dialogs::error(SendFailureText(QStringLiteral("the message to the drivers"), sent));
        return;
    }
    accept();
}

void TFMessageAllDrivers::SendSMSClick()
{
    // Tested before the text and the ticks, since no input could make the send work. Unlike the
    // other refusals this one also closes the window.
    if (!__global_smsconfigured) {
        platform::Dialogs::error(
            QStringLiteral("SMS Sending has not been configured on your system\rPlease contact Brelvin Systems to enable"));
        reject();
        return;
    }
    if (RefuseBlankMessage(Message))
        return;
    const std::vector<messagetodriver::BroadcastEntry> ticked = checkedEntries();
    if (refuseNoneTicked(ticked))
        return;
    // The same text is repeated for each driver, paired with the mobile number of his entry and
    // the driver number read from the row.
    std::vector<DriverSms> messages;
    for (const messagetodriver::BroadcastEntry &e : ticked)
        messages.push_back({e.mobile, Message->text(), messagetodriver::EntryNumber(e.text)});
    const QPointer<TFMessageAllDrivers> self(this);
    // Two lists for two wordings: drivers holds bare numbers for the full sentence, while phones
    // holds items such as "driver 7 at 0123" for the "To" field, so the user can see where each
    // SMS goes.
    QStringList drivers, phones;
    for (const DriverSms &m : messages) {
        drivers << m.driver;
        phones << QStringLiteral("driver %1 at %2").arg(m.driver, m.phone.trimmed());
    }
    const UnansweredSend::Send words{.fields = {{QStringLiteral("To"), phones.join(QStringLiteral(", "))},
                                                {QStringLiteral("Message"), Message->text()}},
                                     .what = QStringLiteral("the SMS to the drivers"),
                                     .happened = QStringLiteral("gone through"),
                                     .verb = QStringLiteral("Send"),
                                     .inFull = QStringLiteral("the SMS \"%1\" to drivers %2")
                                                   .arg(Message->text().trimmed(), drivers.join(QStringLiteral(", ")))};
    // Uses the same m_unanswered as the broadcast, so a send left without an answer on one route
    // is known to the other.
    const CommandAnswer sent = m_unanswered.send(words, [&] {
        return platform::WaitForAnswer(this, SendSMS, QStringLiteral("Sending…"),
                                       [&] { return SendDriverSms(messages); });
    });
    if (!self || m_unanswered.stopped())
        return;
    if (!sent.accepted) {
        platform::Dialogs::error(SendFailureText(QStringLiteral("the SMS to the drivers"), sent));
        return;
    }
    accept();
}

// A key taken as a quick message stops here; any other goes on to QDialog, which needs it for
// Escape and the default button.
void TFMessageAllDrivers::keyPressEvent(QKeyEvent *event)
{
    if (!TakeQuickMessage(event, quickLabels, Message))
        QDialog::keyPressEvent(event);
}

// Runs the dialog modally on the stack and returns once it is closed. The caller is not told
// whether anything was sent.
void SendMessageToDrivers(QPoint at, bool all)
{
    TFMessageAllDrivers form(all);
    PlaceWholeAt(&form, at);
    form.exec();
}
