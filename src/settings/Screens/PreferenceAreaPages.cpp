/*
 * Builds the service areas page (6) and the radio channels page (7) of the Preferences window and
 * carries their values. Channels are edited in a working list whose order matches the chooser's
 * rows; ShowValues fills it from PrefChannels and StoreValues writes it back. Check marks and
 * passwords of existing channels also go straight into PrefChannels, while adding, renaming and
 * deleting wait for StoreValues. The suburb tool is shown to the support login only: LoadSuburbs
 * fills its grid, and the other three buttons work on what the grid holds.
 */
#include "settings/Screens/PreferenceAreaPages.h"

#include "board/Screens/TFServAreaNames.h"
#include "board/Screens/TFServAreaZoneMap.h"
#include "board/Screens/TFServZoneMaint.h"
#include "jobs/DespatchCommands.h"
#include "jobs/Suburbs.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/ReferenceData.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "settings/PreferenceListRules.h"
#include "settings/SettingsRequests.h"
#include "settings/Screens/TFServAreaMapping.h"
#include "settings/Screens/TFSuburbGroupEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Below this number a suburb is one of the site's own fixed places, which
// the locate service is not asked about.
constexpr int FirstLocatedSuburb = 200;

QPushButton *AreaButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    // In a dialog an auto-default button can be pressed by Enter typed in a field; this prevents
    // it.
    b->setAutoDefault(false);
    return b;
}

// Rows are not selectable because the check box alone carries the choice.
QListWidget *CheckList(QWidget *parent)
{
    auto *l = new QListWidget(parent);
    l->setSelectionMode(QAbstractItemView::NoSelection);
    return l;
}

// The layout makes content a child of the new widget, so hiding the returned widget hides the
// title and the list together.
QWidget *Titled(const QString &title, QWidget *content, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel(title, w));
    v->addWidget(content, 1);
    return w;
}

// A list can show more rows than a channel has flags. An index beyond them is ignored; the flag
// list is not extended.
void SetFlag(QList<bool> &flags, int index, bool on)
{
    if (index >= 0 && index < flags.size())
        flags[index] = on;
}

}

QString SupportLoginName()
{
    return BrelvinKey().readString(QStringLiteral("SupportUser"), QStringLiteral("support")).trimmed();
}

bool IsSupportLogin(const QString &login)
{
    // With a blank name nobody is the support login; without this test a blank login would match
    // it.
    const QString support = SupportLoginName();
    return !support.isEmpty() && login.trimmed().compare(support, Qt::CaseInsensitive) == 0;
}

PreferenceAreaPages::PreferenceAreaPages(QObject *parent)
    : QObject(parent)
{
}

// Gives nullptr for a page number that is not built here.
QWidget *PreferenceAreaPages::BuildPage(int page, QWidget *parent)
{
    if (page == 6)
        return BuildServiceAreasPage(parent);
    if (page == 7)
        return BuildChannelsPage(parent);
    return nullptr;
}

QWidget *PreferenceAreaPages::BuildServiceAreasPage(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    auto *buttons = new QGridLayout;
    // The service area and zone screens return whether to reload, and only then is the data they
    // edit read again. The other four actions just open their screen.
    const std::pair<const char *, std::function<void()>> actions[] = {
        {"Service Areas", [] { if (ServAreaNameDefinition()) InitServAreas(); }},
        {"Zone Maint", [] { if (RunServZoneMaint()) InitZones(); }},
        {"Zone Map", [] { RunServAreaZoneMap(); }},
        {"Serv Area Redirect", [] { RunServAreaMapping(); }},
        {"Colour Zones", [] { RunServZoneColourMaint(); }},
        {"Driver Ranks", [] { RunRankMaint(); }},
    };
    int n = 0;
    for (const auto &[text, action] : actions) {
        QPushButton *b = AreaButton(QString::fromLatin1(text), w);
        b->setObjectName(QString::fromLatin1(text));
        b->setMinimumWidth(140);
        // connect keeps its own copy of the action, so the local array may go out of scope once
        // the page is built.
        connect(b, &QPushButton::clicked, this, action);
        // Three buttons to a row: the fifth, n = 4, lands in row 1, column 1.
        buttons->addWidget(b, n / 3, n % 3);
        ++n;
    }
    v->addLayout(buttons);

    // One parent for the grid and its buttons lets ShowValues show or hide the whole tool at once.
    coordinatesTool = new QWidget(w);
    auto *tool = new QVBoxLayout(coordinatesTool);
    tool->setContentsMargins(0, 8, 0, 0);
    suburbGrid = new QTableWidget(0, 4, coordinatesTool);
    suburbGrid->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Postcode"), QStringLiteral("Lat"),
                                           QStringLiteral("Long")});
    suburbGrid->verticalHeader()->hide();
    suburbGrid->verticalHeader()->setDefaultSectionSize(18);
    suburbGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    suburbGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    suburbGrid->horizontalHeader()->setStretchLastSection(true);
    suburbGrid->setColumnWidth(0, 160);
    tool->addWidget(suburbGrid, 1);
    auto *row = new QHBoxLayout;
    btnLoadSuburbs = AreaButton(QStringLiteral("Load Suburbs"), coordinatesTool);
    btnGetLatLong = AreaButton(QStringLiteral("Get Lat Long"), coordinatesTool);
    btnClearAll = AreaButton(QStringLiteral("Clear All"), coordinatesTool);
    btnUpdateZel = AreaButton(QStringLiteral("UpdateZEL"), coordinatesTool);
    for (QPushButton *b : {btnLoadSuburbs, btnGetLatLong, btnClearAll, btnUpdateZel})
        row->addWidget(b);
    row->addStretch();
    tool->addLayout(row);
    v->addWidget(coordinatesTool, 1);
    v->addStretch();
    connect(btnLoadSuburbs, &QPushButton::clicked, this, &PreferenceAreaPages::LoadSuburbs);
    connect(btnGetLatLong, &QPushButton::clicked, this, &PreferenceAreaPages::GetLatLong);
    connect(btnClearAll, &QPushButton::clicked, this, &PreferenceAreaPages::ClearAll);
    connect(btnUpdateZel, &QPushButton::clicked, this, &PreferenceAreaPages::UpdateZel);
    return w;
}

QWidget *PreferenceAreaPages::BuildChannelsPage(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Channel Name :"), w));
    channelChooser = new QComboBox(w);
    channelChooser->setMinimumWidth(200);
    top->addWidget(channelChooser);
    auto *add = AreaButton(QStringLiteral("&Add"), w);
    auto *modify = AreaButton(QStringLiteral("&Modify"), w);
    auto *remove = AreaButton(QStringLiteral("&Delete"), w);
    for (QPushButton *b : {add, modify, remove})
        top->addWidget(b);
    top->addStretch();
    v->addLayout(top);

    auto *pw = new QHBoxLayout;
    pw->addWidget(new QLabel(QStringLiteral("Optional Password"), w));
    password = new QLineEdit(w);
    // The channel's password is not for the eyes of whoever stands behind.
    password->setEchoMode(QLineEdit::Password);
    password->setMaximumWidth(200);
    pw->addWidget(password);
    pw->addStretch();
    v->addLayout(pw);

    auto *lists = new QGridLayout;
    areaChecks = CheckList(w);
    companyChecks = CheckList(w);
    zoneChecks = CheckList(w);
    hubChecks = CheckList(w);
    // Kept as a member, unlike the other titled lists, because ShowValues hides it when there are
    // no companies.
    companyBox = Titled(QStringLiteral("Company"), companyChecks, w);
    lists->addWidget(Titled(QStringLiteral("Service Areas"), areaChecks, w), 0, 0);
    lists->addWidget(companyBox, 0, 1);
    lists->addWidget(Titled(QStringLiteral("Driver Zones"), zoneChecks, w), 1, 0);
    lists->addWidget(Titled(QStringLiteral("Drop Box"), hubChecks, w), 1, 1);
    v->addLayout(lists, 1);

    // This signal also fires when code changes the index. ChannelAdd relies on that to show the
    // new channel, while ShowValues and ChannelDelete block it.
    connect(channelChooser, &QComboBox::currentIndexChanged, this, &PreferenceAreaPages::ChannelChosen);
    connect(add, &QPushButton::clicked, this, &PreferenceAreaPages::ChannelAdd);
    connect(modify, &QPushButton::clicked, this, &PreferenceAreaPages::ChannelModify);
    connect(remove, &QPushButton::clicked, this, &PreferenceAreaPages::ChannelDelete);
    connect(password, &QLineEdit::editingFinished, this, &PreferenceAreaPages::PasswordLeft);
    // itemChanged does not tell a user's click from a setCheckState in code, so code that fills or
    // marks these lists must block their signals. The list is captured so that CheckChanged can
    // tell which flags are meant.
    for (QListWidget *list : {areaChecks, companyChecks, zoneChecks, hubChecks})
        connect(list, &QListWidget::itemChanged, this, [this, list](QListWidgetItem *item) {
            CheckChanged(list, list->row(item), item->checkState() == Qt::Checked);
        });
    return w;
}

// Loads the working copies and leaves no channel chosen. Widgets that are still null are skipped,
// so the page need not have been built.
void PreferenceAreaPages::ShowValues()
{
    channels.clear();
    // The second value is the channel's position in PrefChannels, through which later edits find
    // their way back to it.
    for (int i = 0; i < PrefChannels.size(); ++i)
        channels.append(ChannelEntry{PrefChannels[i], i});
    if (channelChooser) {
        // The first entry added to an empty chooser becomes the current one, which would run
        // ChannelChosen in the middle of the fill.
        const QSignalBlocker quiet(channelChooser);
        channelChooser->clear();
        for (const ChannelEntry &c : std::as_const(channels))
            channelChooser->addItem(c.channel.name);
        channelChooser->setCurrentIndex(-1);
    }
    if (password)
        password->clear();
    if (companyBox)
        companyBox->setVisible(__global_companycount != 0);
    if (coordinatesTool)
        coordinatesTool->setVisible(IsSupportLogin(__global_zelusername));
}

void PreferenceAreaPages::PreparePage(int page)
{
    // The check lists take their names from the global lists as they stand at this call, not at
    // the time the page was built.
    if (page == 7)
        FillChecks();
}

void PreferenceAreaPages::FillChecks()
{
    if (!areaChecks)
        return;
    auto fill = [](QListWidget *list, const QStringList &names) {
        // Unblocked, setting each new row to unchecked would reach CheckChanged and wipe the flags
        // of the chosen channel.
        const QSignalBlocker quiet(list);
        list->clear();
        for (const QString &n : names) {
            // Giving the list as parent already adds the item to it, and the list owns it from
            // then on.
            auto *item = new QListWidgetItem(n, list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    };
    QStringList areas, zones, companies;
    for (const TServAreaName &a : std::as_const(__global_Winservareas))
        areas << a.name;
    for (const TNamedZone &z : std::as_const(__global_sazones))
        zones << z.name;
    for (const QString &c : __global_companies) {
        // The first empty name ends the list. Skipping it instead would shift later rows away from
        // their index in the channel's company flags.
        if (c.isEmpty())
            break;
        companies << c;
    }
    fill(areaChecks, areas);
    fill(hubChecks, __global_hubs);
    fill(zoneChecks, zones);
    fill(companyChecks, companies);
    // The chosen channel keeps showing its own marks.
    ChannelChosen();
}

// Gives -1 when nothing is chosen or the page is not built. The result indexes both the chooser
// and the working list, so each change to one must be made to the other at the same position.
int PreferenceAreaPages::ChosenChannel() const
{
    const int i = channelChooser ? channelChooser->currentIndex() : -1;
    return i >= 0 && i < channels.size() ? i : -1;
}

void PreferenceAreaPages::ChannelChosen()
{
    const int i = ChosenChannel();
    // With no channel chosen the old password and marks stay on show, which is why ChannelDelete
    // clears them itself.
    if (i < 0)
        return;
    const TRadioChannel &ch = channels[i].channel;
    // Setting the text in code does not raise editingFinished, so PasswordLeft is not run by this.
    password->setText(ch.passwd);
    // Rows beyond the channel's flags are shown unchecked, and the count is tested before the flag
    // is read: with 6 rows and 4 flags, rows 4 and 5 never touch the flag list. Signals are
    // blocked so that showing a mark is not taken for a change.
    auto show = [](QListWidget *list, auto flagAt, int count) {
        const QSignalBlocker quiet(list);
        for (int r = 0; r < list->count(); ++r)
            list->item(r)->setCheckState(r < count && flagAt(r) ? Qt::Checked : Qt::Unchecked);
    };
    show(areaChecks, [&](int r) { return ch.servarea[r]; }, int(ch.servarea.size()));
    show(companyChecks, [&](int r) { return ch.companies[size_t(r)]; }, int(ch.companies.size()));
    show(zoneChecks, [&](int r) { return ch.drzones[r]; }, int(ch.drzones.size()));
    show(hubChecks, [&](int r) { return ch.hubs[r]; }, int(ch.hubs.size()));
}

void PreferenceAreaPages::CheckChanged(QListWidget *list, int index, bool on)
{
    const int i = ChosenChannel();
    if (i < 0)
        return;
    auto apply = [&](TRadioChannel &ch) {
        if (list == areaChecks)
            SetFlag(ch.servarea, index, on);
        else if (list == zoneChecks)
            SetFlag(ch.drzones, index, on);
        else if (list == hubChecks)
            SetFlag(ch.hubs, index, on);
        else if (list == companyChecks && index >= 0 && index < int(ch.companies.size()))
            ch.companies[size_t(index)] = on;
    };
    // The change is made to the working copy and then to the PrefChannels entry it came from, so
    // it counts there without waiting for StoreValues. An added channel has origin -1 and is
    // changed in the copy only.
    apply(channels[i].channel);
    const int origin = channels[i].origin;
    if (origin >= 0 && origin < PrefChannels.size())
        apply(PrefChannels[origin]);
}

void PreferenceAreaPages::PasswordLeft()
{
    const int i = ChosenChannel();
    if (i < 0)
        return;
    // Stored as typed, blanks included, and as with the check marks in both the copy and its
    // origin.
    channels[i].channel.passwd = password->text();
    const int origin = channels[i].origin;
    if (origin >= 0 && origin < PrefChannels.size())
        PrefChannels[origin].passwd = password->text();
}

void PreferenceAreaPages::ChannelAdd()
{
    QString name;
    if (!GetZoneName(name, QStringLiteral("Radio Channel Name To Add")))
        return;
    // The entry must be in the working list before the chooser gets its row, because adding the
    // first row to an empty chooser runs ChannelChosen at once. The flag lists are sized by the
    // areas, zones and hubs known now.
    channels.append(ChannelEntry{listrules::NewChannel(name, int(__global_Winservareas.size()),
                                                       int(__global_sazones.size()), int(__global_hubs.size())),
                                 -1});
    channelChooser->addItem(name);
    // Choosing the new row runs ChannelChosen, which puts up its empty password and unchecked
    // marks.
    channelChooser->setCurrentIndex(channelChooser->count() - 1);
}

void PreferenceAreaPages::ChannelModify()
{
    const int i = ChosenChannel();
    if (i < 0)
        return;
    QString name = channels[i].channel.name;
    if (!GetZoneName(name, QStringLiteral("Modify Channel Name")))
        return;
    channels[i].channel.name = name;
    // The chosen index does not change, so the marks and password on show stay. PrefChannels keeps
    // the old name until StoreValues.
    channelChooser->setItemText(i, name);
}

void PreferenceAreaPages::ChannelDelete()
{
    const int i = ChosenChannel();
    if (i < 0)
        return;
    if (!platform::Dialogs::destructiveQuestion(QStringLiteral("Are you sure you want to delete this area?")))
        return;
    // PrefChannels is not touched, so the remaining origins stay right: deleting row 1 of 3 leaves
    // rows 0 and 1 with origins 0 and 2.
    channels.removeAt(i);
    // Removing the current row makes the chooser move to a neighbour, which would otherwise load
    // that channel.
    const QSignalBlocker quiet(channelChooser);
    channelChooser->removeItem(i);
    channelChooser->setCurrentIndex(-1);
    password->clear();
    // Refilling the lists is what removes the deleted channel's marks, since nothing is chosen any
    // more.
    FillChecks();
}

// Replaces PrefChannels by the working list, so ShowValues must have run first or the stored
// channels are lost. Origins refer to the list before this rebuild; ShowValues has to run again
// before further edits.
void PreferenceAreaPages::StoreValues()
{
    PrefChannels.clear();
    for (const ChannelEntry &c : std::as_const(channels))
        PrefChannels.append(c.channel);
}

void PreferenceAreaPages::LoadSuburbs()
{
    const QList<TSuburbName> &names = suburbNames(0);
    suburbGrid->setHorizontalHeaderItem(1, new QTableWidgetItem(__global_usa ? QStringLiteral("ZipCode")
                                                                             : QStringLiteral("Postcode")));
    suburbGrid->setRowCount(int(names.size()));
    // Kept row for row with the grid, with 0 for a name that has no suburb record.
    m_suburbCodes.clear();
    // A coordinate of 0 counts as not known and leaves the cell empty, so UpdateZel passes over
    // it. Others get eight decimals: -33.5 becomes "-33.50000000".
    auto coordinate = [](double v) { return v != 0 ? QString::asprintf("%.8f", v) : QString(); };
    for (int r = 0; r < names.size(); ++r) {
        const TSuburb *s = names[r].suburb;
        m_suburbCodes.append(s ? s->code : 0);
        QString postcode;
        if (s && s->postcode != 0)
            postcode = __global_usa ? s->abbrev : QString::number(s->postcode);
        // A name without a suburb record still gets a row, showing its key and no coordinates.
        const QString texts[] = {s ? s->name : names[r].key, postcode, s ? coordinate(s->slat) : QString(),
                                 s ? coordinate(s->slong) : QString()};
        // Each cell gets an item, even for empty text, because the other buttons use the items
        // without testing for null. The grid owns them and deletes those they replace.
        for (int c = 0; c < 4; ++c)
            suburbGrid->setItem(r, c, new QTableWidgetItem(texts[c]));
    }
}

// The 0 for an unknown row lies below FirstLocatedSuburb, so GetLatLong passes over such a row.
int PreferenceAreaPages::SuburbOfRow(int row) const
{
    return row >= 0 && row < m_suburbCodes.size() ? m_suburbCodes[row] : 0;
}

// Looks up coordinates for the loaded rows and writes them into the grid only; UpdateZel is the
// step that sends them.
void PreferenceAreaPages::GetLatLong()
{
    if (suburbGrid->rowCount() == 0)
        return;
    const QString service = SuburbLocateAddress();
    if (service.isEmpty()) {
        platform::Dialogs::error(QStringLiteral("No suburb locate service is set up for this console."));
        return;
    }
    // The loop handles events between look-ups, so an enabled button could start a second run
    // inside the first.
    btnGetLatLong->setEnabled(false);
    // Lets the disabled button be painted before the first look-up holds up the window.
    QApplication::processEvents();
    for (int r = 0; r < suburbGrid->rowCount(); ++r) {
        suburbGrid->selectRow(r);
        if (SuburbOfRow(r) < FirstLocatedSuburb)
            continue;
        const auto place = LocateSuburb(service, suburbGrid->item(r, 0)->text(), suburbGrid->item(r, 1)->text());
        // When nothing is found the row keeps the coordinates it had.
        if (place) {
            suburbGrid->item(r, 2)->setText(place->first);
            suburbGrid->item(r, 3)->setText(place->second);
        }
        QApplication::processEvents();
    }
    btnGetLatLong->setEnabled(true);
}

// Empties the two coordinate columns of the grid and nothing else. UpdateZel skips the emptied
// rows, so clearing does not remove positions held by the server.
void PreferenceAreaPages::ClearAll()
{
    for (int r = 0; r < suburbGrid->rowCount(); ++r)
        for (int c : {2, 3})
            suburbGrid->item(r, c)->setText(QString());
}

// Sends each row that has both coordinates, whether or not they changed since loading. The button
// is off meanwhile because events are handled in the loop.
void PreferenceAreaPages::UpdateZel()
{
    btnUpdateZel->setEnabled(false);
    for (int r = 0; r < suburbGrid->rowCount(); ++r) {
        QApplication::processEvents();
        suburbGrid->selectRow(r);
        const QString lat = suburbGrid->item(r, 2)->text().trimmed();
        const QString lon = suburbGrid->item(r, 3)->text().trimmed();
        // A suburb without coordinates has nothing to send: sending blanks
        // would wipe the position the server holds.
        if (lat.isEmpty() || lon.isEmpty())
            continue;
        // The code comes from the list LoadSuburbs filled, so grid rows must stay in their loaded
        // order.
        DCUpdateLatLong(SuburbOfRow(r), lat, lon, 0);
    }
    btnUpdateZel->setEnabled(true);
}
