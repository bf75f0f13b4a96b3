// The driver list's zone menus, its driver selection panel and the zone
// commands they send.
#include "drivers/Frames/TFrameDriverList.h"

#include "drivers/DriverRequests.h"
#include "drivers/ZoneMoves.h"
#include "jobs/ListRefData.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"
#include "platform/AnswerWait.h"
#include "platform/Dialogs.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

// Moves drivers between zones, either the one selected in a view or those ticked in the side list
// of drivers not shown. FillChannelMenu builds the zone menu afresh for one of four kinds, and a
// click goes to the handler of that kind. The handler turns the choice into zone commands and
// hands them to sendZoneChoice, which sends them in order and says whether the choice went
// through. For the side list, success closes its panel, while failure leaves it open with the
// ticks in place.
int TFrameDriverList::zoneCount()
{
    // A zone number indexes both the zone table and the handler's channels, so the smaller size
    // bounds it. With three zones loaded the numbers run from 0 to 2, unless ChannelCount is lower
    // still.
    return std::min(int(__global_sazones.size()), TDriverListHandler::ChannelCount);
}

// Checks against ChannelCount rather than zoneCount(), so callers may also ask about the channel
// just past the last zone. Without a handler, or with a number out of range such as -1, the answer
// is false.
bool TFrameDriverList::inZone(int drno, int zone)
{
    return dlHandler && zone >= 0 && zone < TDriverListHandler::ChannelCount
           && dlHandler->ChannelHolds(zone, driverlist::ZoneKey(drno));
}

// The panel is built closed, and a width of 0 is what closeSelectionPanel and LMDSpeedButton1Click
// read as closed. The width to open to is raised here if the contents need more than the default.
void TFrameDriverList::buildSelectionPanel()
{
    DriversPanel = new QWidget(this);
    auto *v = new QVBoxLayout(DriversPanel);
    v->setContentsMargins(2, 2, 2, 2);
    auto *caption = new QLabel(QStringLiteral("Drivers Not Currently Visible"), DriversPanel);
    caption->setWordWrap(true);
    v->addWidget(caption);
    AvailableDrivers = new QListWidget(DriversPanel);
    v->addWidget(AvailableDrivers, 1);
    auto *buttons = new QHBoxLayout;
    LMDButton7 = new QToolButton(DriversPanel);
    LMDButton7->setText(QStringLiteral("Copy \u25BE"));
    LMDButton7->setToolTip(QStringLiteral("Copy this Driver to Channel"));
    LMDButton8 = new QToolButton(DriversPanel);
    LMDButton8->setText(QStringLiteral("Move \u25BE"));
    LMDButton8->setToolTip(QStringLiteral("Move This Driver to Channel"));
    buttons->addWidget(LMDButton7);
    buttons->addWidget(LMDButton8);
    buttons->addStretch(1);
    v->addLayout(buttons);
    driversPanelWidth = std::max(driversPanelWidth, DriversPanel->sizeHint().width());
    DriversPanel->setFixedWidth(0);
    // Both buttons share one menu, so it is refilled at each click; the kind given here decides
    // what its items do.
    connect(LMDButton7, &QToolButton::clicked, this, [this] {
        FillChannelMenu(AvailableChannels, ChannelMenu::CopySelected);
        AvailableChannels->popup(LMDButton7->mapToGlobal(QPoint(0, LMDButton7->height())));
    });
    connect(LMDButton8, &QToolButton::clicked, this, [this] {
        FillChannelMenu(AvailableChannels, ChannelMenu::MoveSelected);
        AvailableChannels->popup(LMDButton8->mapToGlobal(QPoint(0, LMDButton8->height())));
    });
}

void TFrameDriverList::FillChannelMenu(QMenu *menu, ChannelMenu kind)
{
    // Clearing also deletes the menu's own old actions, and their connections with them.
    menu->clear();
    const TdriverDetails *d = driverAt(selected);
    const bool ofSelected = kind == ChannelMenu::Copy || kind == ChannelMenu::Move;
    // A move needs a selected driver, so without one the menu stays empty. The copy menu still
    // lists the zones, unticked, and its handler then returns without sending.
    if (kind == ChannelMenu::Move && !d)
        return;
    const int drno = d ? d->drNumber : 0;
    const auto add = [&](const QString &caption, int list) {
        QAction *a = menu->addAction(caption);
        a->setToolTip(QString::number(list));
        a->setData(list);
        // Taken when the menu is filled, because a checkable action has already flipped its own
        // tick by the time triggered arrives. For a driver in zone 2, item 2 hands over true and
        // the click becomes a removal; for the other zones it is a copy.
        const bool in = ofSelected && d && inZone(drno, list);
        if (ofSelected) {
            a->setCheckable(true);
            a->setChecked(in);
        }
        connect(a, &QAction::triggered, this, [this, kind, list, in] {
            switch (kind) {
            case ChannelMenu::Copy: CopyDriverToChannelClick(list, in); break;
            case ChannelMenu::Move: MoveDriverToChannelClick(list); break;
            case ChannelMenu::CopySelected: CopySelectedDriversToChannelClick(list); break;
            case ChannelMenu::MoveSelected: MoveSelectedDriversToChannelClick(list); break;
            }
        });
        return a;
    };
    for (int j = 0; j < zoneCount(); ++j)
        add(__global_sazones[j].name, j);
    if (kind == ChannelMenu::Move) {
        menu->addSeparator();
        QAction *off = add(QStringLiteral("Driver Unavailable"), -1);
        // The item's list number, -1, is never a zone held, so add leaves it unticked. Its state
        // comes from the channel after the last zone instead: channel 3 when there are zones 0 to
        // 2.
        off->setChecked(inZone(drno, zoneCount()));
    }
}

void TFrameDriverList::CopyDriverToChannelClick(int list, bool checked)
{
    const TdriverDetails *d = driverAt(selected);
    if (!d)
        return;
    const int drno = d->drNumber;
    sendZoneChoice(ZoneChoiceWords(checked ? QStringLiteral("removal") : QStringLiteral("copy"), {drno}, zoneSaid(list)),
                   commandsOf(drno, zonemoves::CopyToZone(checked, list)), QStringLiteral("from copy driver to channel click"));
}

// MoveToZone works out the changes from the zones the driver is in now, read through inZone at the
// click. The "Driver Unavailable" item takes this path too, with list -1.
void TFrameDriverList::MoveDriverToChannelClick(int list)
{
    const TdriverDetails *d = driverAt(selected);
    if (!d)
        return;
    const int drno = d->drNumber;
    const zonemoves::ZoneChanges changes = zonemoves::MoveToZone([drno](int z) { return inZone(drno, z); },
                                                                 listref::ZoneWorked, zoneCount(), list);
    sendZoneChoice(ZoneChoiceWords(QStringLiteral("move"), {drno}, zoneSaid(list)), commandsOf(drno, changes),
                   QStringLiteral("from move driver to channel click"));
}

QString TFrameDriverList::zoneSaid(int list)
{
    if (list < 0)
        return QStringLiteral("\"Driver Unavailable\"");
    // A list number past the end of the zone table is said as the bare number, so 7 with five
    // zones loaded gives zone "7".
    return QStringLiteral("zone \"%1\"").arg(list < __global_sazones.size() ? __global_sazones[list].name : QString::number(list));
}

// Keeps the order of the changes, since sendZoneChoice sends them in that order and stops at the
// first that is not accepted.
std::vector<DriverZoneCommand> TFrameDriverList::commandsOf(int drno, const zonemoves::ZoneChanges &changes)
{
    std::vector<DriverZoneCommand> out;
    for (const zonemoves::ZoneChange &c : changes)
        out.push_back({drno, c});
    return out;
}

bool TFrameDriverList::sendZoneChoice(UnansweredSend::Send words, const std::vector<DriverZoneCommand> &commands,
                                      const QString &details)
{
    UnansweredSend unanswered(UnansweredSend::Scope::Record);
    // Nothing to change: the drivers are where the choice puts them. The
    // same choice that got no answer went, which is said.
    if (commands.empty()) {
        unanswered.foundGone(words);
        return true;
    }
    // Several commands are one act on file, each marked as it goes.
    if (commands.size() > 1)
        for (const DriverZoneCommand &c : commands)
            words.parts.push_back(ZoneCommandPart(c, details));
    // The panel can be destroyed while the send waits, so no member may be touched afterwards
    // until this pointer has been tested.
    const QPointer<TFrameDriverList> self(this);
    const auto send = [&details](const DriverZoneCommand &c) { return SendDriverZoneCommand(c, details); };
    const CommandAnswer answer = unanswered.send(words, [&](UnansweredSend::Act &act) {
        const platform::AnswerWait wait(this, nullptr, QStringLiteral("Moving…"));
        // The parts are filled only for two or more commands and an empty list has returned above,
        // so exactly one command is left here.
        if (words.parts.empty())
            return send(commands.front());
        // The first that gets no answer (or could not be marked as going)
        // ends the act: the rest are not sent.
        CommandAnswer a;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            // Index i names the same command in words.parts and in commands, as both were filled
            // in one order. If the second of four is not accepted, the third and fourth are never
            // sent.
            a = act.part(i, [&] { return send(commands[i]); });
            if (!a.accepted)
                break;
        }
        return a;
    });
    // False also tells the callers that the panel may be gone, which is why they touch their
    // widgets only after true.
    if (!self || unanswered.stopped())
        return false;
    // The server's answers are not read: a refusal is the console's own,
    // a choice that could not be put on file.
    if (answer.refused()) {
        platform::Dialogs::error(answer.reason);
        return false;
    }
    return true;
}

void TFrameDriverList::FillAvailableDrivers()
{
    AvailableDrivers->clear();
    // The keys of m_byDespno are in capitals, so both numbers are raised before the lookup. A
    // driver counts as shown if either one is found; an empty despno is not looked up.
    const auto shown = [this](const TdriverDetails &d) {
        return m_byDespno.contains(d.drno.toUpper()) || (!d.despno.isEmpty() && m_byDespno.contains(d.despno.toUpper()));
    };
    for (const TdriverDetails *d : driverlist::HiddenDrivers(shown, GetTimeNow().date())) {
        auto *item = new QListWidgetItem(driverlist::HiddenDriverText(*d), AvailableDrivers);
        // Without the selectable flag a row can only be ticked, so the tick is the one mark
        // checkedAvailableDrivers has to read.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, d->drNumber);
        item->setFont(QFont(QStringLiteral("Courier New"), font().pointSize()));
    }
}

std::vector<int> TFrameDriverList::checkedAvailableDrivers() const
{
    std::vector<int> out;
    for (int i = 0; i < AvailableDrivers->count(); ++i)
        if (AvailableDrivers->item(i)->checkState() == Qt::Checked)
            out.push_back(AvailableDrivers->item(i)->data(Qt::UserRole).toInt());
    return out;
}

// Each ticked driver gets one insert, whatever zones he is in. With none ticked the command list
// is empty, which sendZoneChoice counts as done, so the panel closes.
void TFrameDriverList::CopySelectedDriversToChannelClick(int list)
{
    const std::vector<int> drivers = checkedAvailableDrivers();
    std::vector<DriverZoneCommand> commands;
    for (int drno : drivers)
        commands.push_back({drno, {zonemoves::ZoneChange::Insert, list}});
    // Left open, with the drivers checked, when the choice did not go.
    if (sendZoneChoice(ZoneChoiceWords(QStringLiteral("copy"), drivers, zoneSaid(list)), commands,
                       QStringLiteral("from copy selected drivers to channel click")))
        closeSelectionPanel();
}

// One driver may need several commands, and those of all the ticked drivers are joined into a
// single act. A command that is not accepted therefore also holds back the drivers after it.
void TFrameDriverList::MoveSelectedDriversToChannelClick(int list)
{
    const std::vector<int> drivers = checkedAvailableDrivers();
    std::vector<DriverZoneCommand> commands;
    for (int drno : drivers)
        for (const DriverZoneCommand &c :
             commandsOf(drno, zonemoves::MoveSelectedToZone([drno](int z) { return inZone(drno, z); }, zoneCount(), list)))
            commands.push_back(c);
    if (sendZoneChoice(ZoneChoiceWords(QStringLiteral("move"), drivers, zoneSaid(list)), commands,
                       QStringLiteral("from move selected drivers to channel click")))
        closeSelectionPanel();
}

void TFrameDriverList::closeSelectionPanel()
{
    // slideOptionsPanel toggles, so calling it on a closed panel would open it.
    if (DriversPanel->maximumWidth() != 0 && DriversPanel->width() != 0)
        slideOptionsPanel(DriversPanel, driversPanelWidth);
    LMDSpeedButton1->setChecked(false);
}

void TFrameDriverList::LMDSpeedButton1Click()
{
    const bool opening = DriversPanel->maximumWidth() == 0 || DriversPanel->width() == 0;
    // The list is filled before the slide, so the panel opens on the drivers hidden at this
    // moment, all unticked.
    if (opening)
        FillAvailableDrivers();
    const QPointer<TFrameDriverList> self(this);
    const bool closed = slideOptionsPanel(DriversPanel, driversPanelWidth);
    if (self)
        LMDSpeedButton1->setChecked(!closed);
}
