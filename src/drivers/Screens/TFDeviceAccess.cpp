/*
 * Shows the devices and the despatch users a company has on its service, and sends edits back. The
 * device lists live in m_lists, which three grid models read and redisplay() sorts and repaints;
 * choosing a row copies it into the side boxes, and SaveClick sends what the boxes hold. Users
 * live in m_users, and a change to them is saved as a whole new list. Both kinds of save go
 * through an object that tells a refusal from no answer; after no answer, a timer reads the lists
 * again until the outcome can be told or the tries run out. Requests can outlast the window, so
 * code after several of them checks a QPointer first, and m_changes lets a background read notice
 * that a press came in between.
 */
#include "drivers/Screens/TFDeviceAccess.h"

#include "board/FormEscape.h"
#include "board/Frames/WorkPanelExport.h"
#include "drivers/DeviceAccessOnFile.h"
#include "drivers/DeviceAccessRequests.h"
#include "drivers/Screens/DeviceGridModel.h"
#include "drivers/Screens/TFDeviceHistory.h"
#include "link/UnansweredSend.h"
#include "link/FieldRules.h"
#include "link/FigureFields.h"
#include "link/LayoutOptions.h"
#include "link/ProxySettings.h"
#include "platform/AnswerWait.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"
#include "platform/Workbook.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkProxy>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using deviceaccess::Tab;

namespace {

// Sent to the service exactly as spelled here, since SaveClick takes the box's text as the status.
// The read back then compares that text with the listed status letter for letter.
const QStringList DeviceStatuses = {QStringLiteral("confirmed"), QStringLiteral("deleted"), QStringLiteral("pending")};

QTableView *makeDeviceGrid(QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

}

namespace {

// A few seconds apart, for about two minutes: a site paused longer is
// looked at again with Refresh or the next press.
int rereadIntervalMs = 4000;
constexpr int RereadTries = 30;
// Each read back gives up sooner than a press's request: it holds no one up,
// and the window closes without waiting long for it.
constexpr int RereadDeviceTimeoutMs = 3000;
// In seconds, as LoadDespatchUsers is given it; the device limit above is in milliseconds.
constexpr int RereadUsersTimeoutSeconds = 3;

// Compares what the side boxes can change, not the id: callers have already matched that. The
// number counts on the Drivers tab alone, as the other tabs neither show nor send one.
bool sameDevice(const TDevice &a, const TDevice &b, deviceaccess::Tab tab)
{
    return a.name == b.name && a.status == b.status && a.config == b.config
           && (tab != deviceaccess::Tab::Drivers || a.number == b.number);
}

}

// The value is shared by every window of this kind. A window already open takes it up at its next
// rereadLater(), not in the middle of a wait.
void TFDeviceAccess::setRereadInterval(int ms)
{
    rereadIntervalMs = ms;
}

// Builds the widgets only; the first request waits for FormShow(). The tabs must exist before the
// side boxes are used, because the grid handlers and SelectRow() ask currentTab() where they are.
TFDeviceAccess::TFDeviceAccess(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Device Access"));
    setSizeGripEnabled(true);

    companyLabel = new QLabel(this);
    proxyBox = new QWidget(this);
    proxyServer = new QLineEdit(__global_proxy_server, proxyBox);
    proxyPort = new QLineEdit(__global_Proxy_port > 0 ? QString::number(__global_Proxy_port) : QString(), proxyBox);
    proxyPort->setMaximumWidth(70);
    auto *proxyRow = new QHBoxLayout(proxyBox);
    proxyRow->setContentsMargins(0, 0, 0, 0);
    proxyRow->addWidget(new QLabel(QStringLiteral("Proxy Server"), proxyBox));
    proxyRow->addWidget(proxyServer);
    proxyRow->addWidget(new QLabel(QStringLiteral("Proxy Port"), proxyBox));
    proxyRow->addWidget(proxyPort);
    proxyBox->setVisible(__global_Proxy_port > 0);
    // Fills only boxes that the program's own settings left empty. This matters even when the
    // proxy row is hidden, because proxy() reads the two boxes for each request whether they can
    // be seen or not.
    const QNetworkProxy system = SystemHttpProxy();
    if (system.type() == QNetworkProxy::HttpProxy) {
        if (proxyServer->text().isEmpty())
            proxyServer->setText(system.hostName());
        if (proxyPort->text().isEmpty())
            proxyPort->setText(QString::number(system.port()));
    }

    tabs = new QTabWidget(this);
    // The tabs must be added in the order of the Tab values, since currentTab() and TabChanged()
    // simply cast the index: position 3 has to be the users page.
    tabs->addTab(buildDeviceTab(driversGrid, m_driversModel, Tab::Drivers), QStringLiteral("Drivers"));
    tabs->addTab(buildDeviceTab(repsGrid, m_repsModel, Tab::SalesReps), QStringLiteral("Sales Reps"));
    tabs->addTab(buildDeviceTab(despatchGrid, m_despatchModel, Tab::Despatch), QStringLiteral("Despatch"));
    tabs->addTab(buildUsersTab(), QStringLiteral("Despatch Users"));
    // Connected after the tabs are added. The first addTab makes its page current and signals it,
    // and TabChanged() would then reach for side boxes and buttons that are created further down.
    connect(tabs, &QTabWidget::currentChanged, this, &TFDeviceAccess::TabChanged);
    connect(driversGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFDeviceAccess::SortByColumn);

    showDeleted = new QCheckBox(QStringLiteral("Show Deleted"), this);
    exportButton = new QPushButton(QStringLiteral("Export Excel"), this);
    refreshButton = new QPushButton(QStringLiteral("Refresh"), this);
    connect(exportButton, &QPushButton::clicked, this, &TFDeviceAccess::ExportExcelClick);
    connect(refreshButton, &QPushButton::clicked, this, &TFDeviceAccess::RefreshClick);

    auto *top = new QHBoxLayout;
    top->addWidget(companyLabel);
    top->addStretch(1);
    top->addWidget(proxyBox);
    auto *middle = new QHBoxLayout;
    middle->addWidget(tabs, 1);
    middle->addWidget(buildSide());
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(showDeleted);
    bottom->addStretch(1);
    bottom->addWidget(exportButton);
    bottom->addWidget(refreshButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    resize(1120, 520);

    // Shown first, then filled: a list that fails closes the window, which
    // must already be up for that.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !m_formShown)
            FormShow();
    });

    // Single shot, so a slow answer cannot let ticks pile up: reread() starts the next wait itself
    // when it has finished and there is still something to look for.
    m_rereadTimer = new QTimer(this);
    m_rereadTimer->setSingleShot(true);
    m_rereadTimer->setInterval(rereadIntervalMs);
    connect(m_rereadTimer, &QTimer::timeout, this, &TFDeviceAccess::reread);
}

TFDeviceAccess::~TFDeviceAccess() = default;

// Fills in the grid and model members passed by reference, so each can be used by gridOf() and
// modelOf() once this returns.
QWidget *TFDeviceAccess::buildDeviceTab(QTableView *&grid, DeviceGridModel *&model, Tab tab)
{
    auto *page = new QWidget(this);
    grid = makeDeviceGrid(page);
    model = new DeviceGridModel(tab, this);
    // The model is given the list's address this once. Later loads assign into m_lists and call
    // redisplay() instead of handing the rows over again, so m_lists has to live as long as the
    // models.
    model->setRows(&m_lists.of(tab));
    grid->setModel(model);
    if (tab == Tab::Drivers) {
        const int widths[] = {100, 50, 120, 120, 90, 75, 125, 60};
        for (int c = 0; c < 8; ++c)
            grid->setColumnWidth(c, widths[c]);
    } else if (tab == Tab::Despatch) {
        const int widths[] = {110, 20, 130, 130, 100, 80};
        for (int c = 0; c < 6; ++c)
            grid->setColumnWidth(c, widths[c]);
    } else {
        grid->setColumnWidth(0, 110);
        grid->setColumnWidth(1, 160);
    }
    // Two guards: a grid behind another tab must not fill the shared side boxes, and a row that
    // redisplay() makes current again must not overwrite what is being typed.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, tab](const QModelIndex &current) {
                if (currentTab() == tab && !m_keepingChoice)
                    SelectRow(current.isValid() ? current.row() : -1);
            });
    // A click on the row that is already current sends no row change, yet it has to fill the boxes
    // again, for instance after they were emptied.
    connect(grid, &QTableView::clicked, this, [this, tab](const QModelIndex &index) {
        if (currentTab() == tab)
            SelectRow(index.row());
    });
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(grid);
    return page;
}

QWidget *TFDeviceAccess::buildSide()
{
    sideBoxes = new QWidget(this);
    numberLabel = new QLabel(QStringLiteral("Number :"), sideBoxes);
    numberEdit = new QLineEdit(sideBoxes);
    nameEdit = new QLineEdit(sideBoxes);
    statusBox = new QComboBox(sideBoxes);
    statusBox->addItems(DeviceStatuses);
    // A combo box chooses its first item when it is filled from empty; -1 takes that back, so no
    // status looks chosen before a device is.
    statusBox->setCurrentIndex(-1);
    configBox = new QComboBox(sideBoxes);
    saveButton = new QPushButton(QStringLiteral("Save"), sideBoxes);
    platform::NameFinishingButton(saveButton);
    historyButton = new QPushButton(QStringLiteral("Show History"), sideBoxes);
    connect(saveButton, &QPushButton::clicked, this, &TFDeviceAccess::SaveClick);
    connect(historyButton, &QPushButton::clicked, this, &TFDeviceAccess::ShowHistoryClick);

    auto *form = new QGridLayout(sideBoxes);
    form->setContentsMargins(4, 24, 4, 4);
    form->addWidget(numberLabel, 0, 0);
    form->addWidget(numberEdit, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Name :"), sideBoxes), 1, 0);
    form->addWidget(nameEdit, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("Status :"), sideBoxes), 2, 0);
    form->addWidget(statusBox, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("Config :"), sideBoxes), 3, 0);
    form->addWidget(configBox, 3, 1);
    form->addWidget(saveButton, 4, 1);
    form->addWidget(historyButton, 5, 1);
    form->setRowStretch(6, 1);
    sideBoxes->setFixedWidth(240);
    return sideBoxes;
}

QWidget *TFDeviceAccess::buildUsersTab()
{
    auto *page = new QWidget(this);
    usersList = new QListWidget(page);
    userEdit = new QLineEdit(page);
    // A password is typed, never shown.
    passwordEdit = new QLineEdit(page);
    passwordEdit->setEchoMode(QLineEdit::Password);
    customersEdit = new QLineEdit(page);
    driversEdit = new QLineEdit(page);
    auto *add = new QPushButton(QStringLiteral("Add"), page);
    auto *del = new QPushButton(QStringLiteral("Delete"), page);
    auto *modify = new QPushButton(QStringLiteral("Modify"), page);
    // Fires for changes made by code as well as by the mouse, which is why the list is refilled
    // with its signals blocked elsewhere.
    connect(usersList, &QListWidget::currentRowChanged, this, &TFDeviceAccess::UsersSelect);
    connect(add, &QPushButton::clicked, this, &TFDeviceAccess::AddUserClick);
    connect(del, &QPushButton::clicked, this, &TFDeviceAccess::DeleteUserClick);
    connect(modify, &QPushButton::clicked, this, &TFDeviceAccess::ModifyUserClick);

    auto *edits = new QVBoxLayout;
    const auto labelled = [&](const QString &caption, QLineEdit *edit) {
        edits->addWidget(new QLabel(caption, page));
        edits->addWidget(edit);
    };
    labelled(QStringLiteral("Username"), userEdit);
    labelled(QStringLiteral("Password"), passwordEdit);
    labelled(QStringLiteral("Customers Available (comma Separated)"), customersEdit);
    labelled(QStringLiteral("Drivers Available (comma Separated)"), driversEdit);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addWidget(modify);
    buttons->addStretch(1);
    edits->addLayout(buttons);
    edits->addStretch(1);

    auto *usersColumn = new QVBoxLayout;
    usersColumn->addWidget(new QLabel(QStringLiteral("Users"), page));
    usersColumn->addWidget(usersList);
    auto *l = new QHBoxLayout(page);
    l->addLayout(usersColumn, 1);
    l->addLayout(edits, 2);
    return page;
}

// The index is kept within 0 to 3 before the cast, so -1, which Qt gives for no page, counts as
// Drivers.
Tab TFDeviceAccess::currentTab() const
{
    return Tab(qBound(0, tabs->currentIndex(), 3));
}

// Users has no grid and falls through to the drivers' one, so callers must deal with that tab
// first, as selectedRow() does. The same holds for modelOf().
QTableView *TFDeviceAccess::gridOf(Tab tab) const
{
    return tab == Tab::SalesReps ? repsGrid : (tab == Tab::Despatch ? despatchGrid : driversGrid);
}

DeviceGridModel *TFDeviceAccess::modelOf(Tab tab) const
{
    return tab == Tab::SalesReps ? m_repsModel : (tab == Tab::Despatch ? m_despatchModel : m_driversModel);
}

// Gives -1 on the users tab, with no current row, or when the current row lies beyond the list.
// With three devices left and row 4 still current, the answer is -1, so callers may index the list
// with any result that is not negative.
int TFDeviceAccess::selectedRow() const
{
    if (currentTab() == Tab::Users)
        return -1;
    const QModelIndex current = gridOf(currentTab())->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    return row < int(m_lists.of(currentTab()).size()) ? row : -1;
}

// Runs once the window is up. RefreshClick() may close the window when the list fails, hence the
// look at m_closing before a first row is chosen.
void TFDeviceAccess::FormShow()
{
    m_formShown = true;
    companyLabel->setText(QStringLiteral("Company : %1").arg(__global_devicecompanyid));
    // Setting a tab that is already current sends no signal, so TabChanged() cannot be relied on
    // to fill the config names at the start.
    configBox->clear();
    configBox->addItems(deviceaccess::ConfigNames(Tab::Drivers));
    configBox->setCurrentIndex(-1);
    tabs->setCurrentIndex(0);
    RefreshClick();
    // SelectRow() is called as well as setCurrentIndex(), because the grid sends no row change if
    // row 0 is current already, and the boxes would stay empty.
    if (!m_closing && !m_lists.devices.empty()) {
        driversGrid->setCurrentIndex(m_driversModel->index(0, 0));
        SelectRow(0);
    }
}

// Read from the boxes at each request, so an edited server or port applies from the next one on.
QNetworkProxy TFDeviceAccess::proxy()
{
    return DeviceServiceProxy(SystemHttpProxy(), proxyServer->text(), proxyPort->text());
}

// Empties the grids, then fills them from a fresh listing. An unreadable or failed answer closes
// the window; an empty listing is only reported, and the window stays open with empty grids.
void TFDeviceAccess::RefreshClick()
{
    // Counted before the request, so a background reread still waiting for its answer sees the
    // difference and drops it instead of replacing the newer lists.
    ++m_changes;
    // The chosen ids in m_chosen are kept, which lets the second redisplay() find the same devices
    // again in the new lists.
    m_lists = deviceaccess::DeviceLists();
    redisplay();
    const platform::HttpReply answer = deviceservice::List(__global_devicecompanyid, proxy());
    const deviceaccess::ListOutcome outcome =
        answer.ok ? deviceaccess::ReadDeviceList(answer.text(), showDeleted->isChecked(), m_lists)
                  : deviceaccess::ListOutcome::Unreadable;
    if (outcome == deviceaccess::ListOutcome::Unreadable) {
        platform::Dialogs::error(QStringLiteral("Failed to get devices list"));
        m_closing = true;
        reject();
        return;
    }
    if (outcome == deviceaccess::ListOutcome::Empty)
        platform::Dialogs::error(QStringLiteral("Failed to load devices"));
    redisplay();
    // The device the boxes showed is no longer listed: nothing is chosen.
    if (currentTab() != Tab::Users && selectedRow() < 0)
        SelectRow(-1);
}

// Brings the grids in line with m_lists after a load, an edit or a new sort order. The current row
// is found again by device id, since positions change: a device that moves from row 2 to row 5
// gets row 5 made current. The boxes are left alone.
void TFDeviceAccess::redisplay()
{
    // Only the drivers' list is sorted; the other two keep the order they were loaded in.
    deviceaccess::SortDevices(m_lists.devices, sortBy);
    // A new order must not leave the boxes showing a device no row is chosen
    // for: Save would then change nothing, or another device.
    m_keepingChoice = true;
    // Users is left out on purpose: it has no grid of its own and no entry in m_chosen.
    for (const Tab tab : {Tab::Drivers, Tab::SalesReps, Tab::Despatch}) {
        modelOf(tab)->redisplay();
        const std::vector<TDevice> &list = m_lists.of(tab);
        const QString &chosen = m_chosen[size_t(tab)];
        const auto at = std::find_if(list.begin(), list.end(), [&](const TDevice &d) { return d.id == chosen; });
        if (!chosen.isEmpty() && at != list.end())
            gridOf(tab)->setCurrentIndex(modelOf(tab)->index(int(at - list.begin()), 0));
    }
    m_keepingChoice = false;
}

void TFDeviceAccess::SortByColumn(int column)
{
    sortBy = column;
    redisplay();
}

// The match is on the whole text without regard to case, so "Confirmed" finds "confirmed". A text
// not in the box gives -1, which shows no choice at all.
void TFDeviceAccess::setComboText(QComboBox *box, const QString &text)
{
    box->setCurrentIndex(box->findText(text, Qt::MatchFixedString));
}

void TFDeviceAccess::clearBoxes()
{
    numberEdit->clear();
    nameEdit->clear();
    statusBox->setCurrentIndex(-1);
    configBox->setCurrentIndex(-1);
}

// Copies a device into the side boxes and remembers its id for redisplay(). A row outside the
// list, or the users tab, empties the boxes instead, and on a device tab also forgets the chosen
// id.
void TFDeviceAccess::SelectRow(int row)
{
    const Tab tab = currentTab();
    const std::vector<TDevice> &list = m_lists.of(tab);
    if (tab == Tab::Users || row < 0 || row >= int(list.size())) {
        if (tab != Tab::Users)
            m_chosen[size_t(tab)].clear();
        clearBoxes();
        return;
    }
    const TDevice &d = list[size_t(row)];
    m_chosen[size_t(tab)] = d.id;
    // Elsewhere the number box is hidden, and SaveClick ignores whatever text is left in it.
    if (tab == Tab::Drivers)
        numberEdit->setText(QString::number(d.number));
    nameEdit->setText(d.name);
    setComboText(statusBox, d.status);
    setComboText(configBox, d.config);
}

// Sends the boxes as a change to the selected device. The send object is given two functions, one
// that sends and one that reads the list back, and afterwards each outcome is handled in turn:
// found already made, no answer, stopped, refused, failed, and stored. Only the first and the last
// empty the boxes; in the others the typed text remains for another try.
void TFDeviceAccess::SaveClick()
{
    const Tab tab = currentTab();
    const int row = selectedRow();
    if (row < 0)
        return;
    // A number the service cannot keep would leave the device with no driver.
    qint64 number = 0;
    if (tab == Tab::Drivers && !TakeFieldWhole(numberEdit, DriverNumberRule(QStringLiteral("Number")), number))
        return;
    deviceservice::DeviceChange change;
    change.id = m_lists.of(tab)[size_t(row)].id;
    // The service is sent a config file name, which depends on the tab, while the lists hold the
    // name shown in the box. Both are therefore kept: the file name in the change, the shown name
    // in config.
    change.configfile = configBox->currentIndex() < 0 ? QString() : deviceaccess::ConfigFileOf(tab, configBox->currentText());
    if (tab == Tab::Drivers && !numberEdit->text().trimmed().isEmpty())
        change.driver = QString::number(number);
    change.name = nameEdit->text();
    change.status = statusBox->currentIndex() < 0 ? QString() : statusBox->currentText();
    const QString config = configBox->currentIndex() < 0 ? QString() : configBox->currentText();
    // The window can be closed and destroyed while a request waits, so no member may be touched
    // after the send until this pointer has been checked.
    const QPointer<TFDeviceAccess> self(this);
    const TDevice &listed = m_lists.of(tab)[size_t(row)];
    const deviceaccess::DeviceMeant meant{change.driver.isEmpty() ? 0 : int(number), change.name, change.status, config};
    UnansweredSend::Send words = deviceaccess::ChangeWords(tab, listed, meant);
    deviceaccess::DeviceOnFile(words, tab, listed, meant, proxyServer->text(), proxyPort->text());
    const CommandAnswerWith<platform::HttpReply> updated = deviceChanges.send(
        words,
        [&] {
            // Marks the lists as about to change, so a reread that began before this save discards
            // its now outdated answer.
            ++m_changes;
            CommandAnswerWith<platform::HttpReply> a;
            a.value = deviceservice::Update(__global_devicecompanyid, change, proxy());
            a.answered = !a.value.unanswered;
            a.accepted = a.value.ok;
            return a;
        },
        [&] {
            // An unreadable list and a device missing from it both come back empty, and neither
            // proves that the change was lost, so the outcome is left open.
            const std::optional<TDevice> held = readBack(tab, change.id);
            if (!self || !held)
                return UnansweredSend::Found::CannotTell;
            // Each value has to agree before the change counts as made. If the name was stored but
            // the status differs, the answer is No.
            const bool same = held->name == change.name && held->status == change.status && held->config == config
                              && (tab != Tab::Drivers || held->number == int(number));
            return same ? UnansweredSend::Found::Yes : UnansweredSend::Found::No;
        });
    if (!self)
        return;
    // The read back has already put the service's own values into m_lists, so no row needs editing
    // here as it does after an ordinary save.
    if (deviceChanges.foundWent()) {
        m_chosen[size_t(tab)].clear();
        clearBoxes();
        redisplay();
        formescape::Saved(this);
        return;
    }
    // No answer is not a failure: the service may have stored it. The boxes
    // keep what was typed, and the next Save reads the list back first.
    if (deviceChanges.gotNoAnswer()) {
        TDevice meant = listed;
        meant.name = change.name;
        meant.status = change.status;
        meant.config = config;
        if (tab == Tab::Drivers)
            meant.number = int(number);
        // Both the values before and the values meant are kept: rereadDevices() settles the matter
        // when the listed device equals either of them.
        m_awaitedDevice = AwaitedDevice{tab, listed, meant};
        rereadLater();
        return;
    }
    if (deviceChanges.stopped())
        return;
    if (!deviceChanges.refusal().isEmpty()) {
        platform::Dialogs::error(QStringLiteral("Failed to save the device\r") + deviceChanges.refusal());
        return;
    }
    const platform::HttpReply &answer = updated.value;
    // A status above 0 means the service did reply, whatever it said, so there is no longer a
    // change of unknown fate to look for.
    if (answer.status > 0)
        deviceChanges.forget();
    if (!answer.ok) {
        // Nothing reached the service: the despatcher's changes stay in the boxes.
        platform::Dialogs::error(QStringLiteral("Failed to save the device\r") + answer.error);
        return;
    }
    if (!deviceservice::Succeeded(answer)) {
        // The service kept nothing: said, and the boxes keep what was typed.
        const QString reason =
            deviceservice::AnswerText(answer).remove(QRegularExpression(QStringLiteral("<[^>]*>"))).trimmed();
        // Tags were stripped from the answer and only its first 200 characters are shown; if
        // nothing but tags came, the message stands without a reason.
        platform::Dialogs::error(QStringLiteral("Failed to save the device")
                                 + (reason.isEmpty() ? QString() : QStringLiteral("\r") + reason.left(200)));
        return;
    }
    // Found again: the lists may have been refreshed while the service answered.
    std::vector<TDevice> &list = m_lists.of(tab);
    const auto held = std::find_if(list.begin(), list.end(), [&](const TDevice &d) { return d.id == change.id; });
    // The stored values are put into the list by hand, which spares a second request. If a refresh
    // has dropped the device meanwhile, there is nothing to edit.
    if (held != list.end()) {
        TDevice &d = *held;
        d.name = change.name;
        d.config = config;
        d.status = change.status;
        if (tab == Tab::Drivers)
            d.number = int(number);
    }
    // The boxes are emptied: nothing stays chosen for a second Save to blank.
    m_chosen[size_t(tab)].clear();
    clearBoxes();
    redisplay();
    formescape::Saved(this);
}

// Fetches the lists anew and returns the device as the service now holds it. Nothing is returned
// when the window has gone, when the answer fails or cannot be read, or when the id is not listed.
// The result is a copy, because the next load or sort would move the entry.
std::optional<TDevice> TFDeviceAccess::readBack(Tab tab, const QString &id)
{
    const QPointer<TFDeviceAccess> self(this);
    ++m_changes;
    const platform::HttpReply answer = deviceservice::List(__global_devicecompanyid, proxy());
    // Read into a separate object first, so an unreadable answer leaves the lists on screen as
    // they were.
    deviceaccess::DeviceLists fresh;
    if (!self || !answer.ok
        || deviceaccess::ReadDeviceList(answer.text(), showDeleted->isChecked(), fresh)
               == deviceaccess::ListOutcome::Unreadable)
        return std::nullopt;
    m_lists = std::move(fresh);
    redisplay();
    const std::vector<TDevice> &list = m_lists.of(tab);
    const auto at = std::find_if(list.begin(), list.end(), [&](const TDevice &d) { return d.id == id; });
    return at == list.end() ? std::nullopt : std::optional<TDevice>(*at);
}

void TFDeviceAccess::ShowHistoryClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const TDevice &d = m_lists.of(currentTab())[size_t(row)];
    const platform::HttpReply answer = deviceservice::History(__global_devicecompanyid, d.id, proxy());
    std::vector<DeviceEvent> events;
    // The answer's text alone decides the outcome. A refusal and an unreadable answer are reported
    // in the same words, but only the unreadable one closes the window, as it does in
    // RefreshClick().
    switch (deviceaccess::ReadHistory(deviceservice::AnswerText(answer), events)) {
    case deviceaccess::HistoryOutcome::Refused:
        platform::Dialogs::error(QStringLiteral("Failed to get History Information"));
        return;
    case deviceaccess::HistoryOutcome::Unreadable:
        platform::Dialogs::error(QStringLiteral("Failed to get History Information"));
        m_closing = true;
        reject();
        return;
    case deviceaccess::HistoryOutcome::Listed:
        ShowDeviceHistory(events, this);
        return;
    }
}

// Writes the drivers' devices, in their present sort order, whichever device tab is in front.
void TFDeviceAccess::ExportExcelClick()
{
    platform::Workbook book;
    const QStringList headings = deviceaccess::ExportHeadings();
    for (int c = 0; c < headings.size(); ++c)
        book.setText(0, c, headings[c]);
    book.setBold(0, 0, 10);
    // Row 0 holds the headings, so the first device goes into row 1.
    int row = 1;
    for (const TDevice &d : m_lists.devices) {
        const QStringList cells = deviceaccess::ExportRow(d);
        for (int c = 0; c < cells.size(); ++c)
            book.setText(row, c, cells[c]);
        ++row;
    }
    book.fitColumns();
    workexport::SaveAndOpen(book, QStringLiteral("Driver Devices"));
}

// Adapts the shared side boxes to the new tab, or loads the users when their tab opens. Each visit
// to that tab reads the users again and clears what was typed there.
void TFDeviceAccess::TabChanged(int index)
{
    const Tab tab = Tab(qBound(0, index, 3));
    const bool devicesTab = tab != Tab::Users;
    for (QWidget *w : {static_cast<QWidget *>(sideBoxes), static_cast<QWidget *>(showDeleted),
                       static_cast<QWidget *>(exportButton), static_cast<QWidget *>(refreshButton)})
        w->setVisible(devicesTab);
    if (!devicesTab) {
        loadUsers();
        return;
    }
    numberLabel->setVisible(tab == Tab::Drivers);
    numberEdit->setVisible(tab == Tab::Drivers);
    // The names differ by tab and must be in place before SelectRow() runs, because it looks for
    // the device's config among them.
    configBox->clear();
    configBox->addItems(deviceaccess::ConfigNames(tab));
    // The boxes show the device this tab has selected, so Save never takes
    // another tab's values.
    SelectRow(selectedRow());
}

// ---- despatch users -----------------------------------------------------------------

void TFDeviceAccess::clearUserEdits()
{
    for (QLineEdit *e : {userEdit, passwordEdit, customersEdit, driversEdit})
        e->clear();
}

TUser TFDeviceAccess::userFromEdits() const
{
    return {userEdit->text().trimmed(), passwordEdit->text(), customersEdit->text().trimmed(), driversEdit->text().trimmed()};
}

// Empties the page before asking the server, so after a failed load no earlier users are left in
// the list box.
void TFDeviceAccess::loadUsers()
{
    // Blocked because clearing and refilling move the current row, and UsersSelect() would then
    // put a user into the boxes that nobody chose.
    usersList->blockSignals(true);
    usersList->clear();
    usersList->blockSignals(false);
    clearUserEdits();
    m_users.clear();
    ++m_changes;
    if (!LoadDespatchUsers(m_users))
        return;
    usersList->blockSignals(true);
    for (const TUser &u : m_users)
        usersList->addItem(u.user);
    usersList->setCurrentRow(-1);
    usersList->blockSignals(false);
}

namespace {

// Order counts as well as content: the same two users the other way round are different lists.
// Lists of unequal length are never the same, as both ends are given.
bool sameUsers(const std::vector<TUser> &a, const std::vector<TUser> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TUser &x, const TUser &y) {
        return x.user == y.user && x.password == y.password && x.customers == y.customers && x.drivers == y.drivers;
    });
}

}

// Sends the complete new list and returns true only when the change is in place and m_users holds
// it. On false the callers leave the boxes alone; the message, if one is due, has been shown here
// or by the send.
bool TFDeviceAccess::saveUsers(const std::vector<TUser> &users, const QString &saying)
{
    // The window may close while the server answers.
    const QPointer<TFDeviceAccess> self(this);
    // A save that got no answer is the file's: the next change reads the file
    // back first, and the list becomes what the server holds.
    const std::vector<TUser> before = m_users;
    UnansweredSend::Send words{.what = QStringLiteral("the list of despatch users"),
                               .happened = QStringLiteral("been saved"),
                               .verb = QStringLiteral("Save"),
                               .inFull = deviceaccess::UsersChangeWords(before, users)};
    deviceaccess::UsersOnFile(words, before, users);
    // Counted here as well as in the send, so that a running reread is also outdated when only the
    // read back is run.
    ++m_changes;
    const CommandAnswer saved = usersChanges.send(
        words,
        [&] {
            ++m_changes;
            CommandAnswer a;
            a.accepted = SaveDespatchUsers(users, &a.reason, &a.answered, saying);
            return a;
        },
        [&] {
            std::vector<TUser> held;
            if (!LoadDespatchUsers(held) || !self)
                return UnansweredSend::Found::CannotTell;
            // The list shown becomes the server's even when it matches neither side, so the next
            // change starts from what is really stored.
            m_users = held;
            showUsers(-1);
            if (sameUsers(held, users))
                return UnansweredSend::Found::Yes;
            // Equal to the earlier list, the save did not arrive. Equal to neither, someone else
            // has written the file, and whether this save came before that cannot be known.
            return sameUsers(held, before) ? UnansweredSend::Found::No : UnansweredSend::Found::CannotTell;
        });
    if (!self)
        return false;
    // Returning false keeps the typed user in the boxes while the timer looks for the outcome.
    if (usersChanges.gotNoAnswer()) {
        m_awaitedUsers = AwaitedUsers{before, users};
        rereadLater();
        return false;
    }
    if (usersChanges.stopped())
        return false;
    if (saved) {
        m_users = users;
        return true;
    }
    platform::Dialogs::error(QStringLiteral("Failed to save despatchUsers.xml\r") + saved.reason);
    return false;
}

// Rebuilds the list box from m_users and makes the given row current, -1 meaning none. With
// signals blocked, UsersSelect() does not run, so the edit boxes keep their text; callers that
// want them empty clear them themselves.
void TFDeviceAccess::showUsers(int current)
{
    usersList->blockSignals(true);
    usersList->clear();
    for (const TUser &u : m_users)
        usersList->addItem(u.user);
    usersList->setCurrentRow(current);
    usersList->blockSignals(false);
}

// Returns true when something was refused. The checks stop at the first problem, so one message
// appears at a time. The row is the user being modified, or -1 for a new one.
bool TFDeviceAccess::refuseUserEdits(int row)
{
    if (RefuseIn(userEdit, FilledInProblem(QStringLiteral("Username"), userEdit->text()))
        || RefuseAt(userEdit, deviceaccess::UserNameProblem(m_users, userEdit->text(), row))
        || RefuseIn(passwordEdit, FilledInProblem(QStringLiteral("Password"), passwordEdit->text())))
        return true;
    const FigureRule driver = DriverNumberRule(QStringLiteral("Drivers Available"));
    // Each number in the comma separated list is checked by itself and empty parts are skipped:
    // "12,,15" checks 12 and 15. The first bad one refuses the whole box.
    for (const QString &item : driversEdit->text().split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const FigureReading r = ReadFigureAs(item, driver); !r.ok())
            return RefuseIn(driversEdit, r.error);
    return false;
}

// A row outside the list changes nothing, unlike SelectRow(), which empties its boxes.
void TFDeviceAccess::UsersSelect(int row)
{
    if (row < 0 || row >= int(m_users.size()))
        return;
    const TUser &u = m_users[size_t(row)];
    userEdit->setText(u.user);
    passwordEdit->setText(u.password);
    customersEdit->setText(u.customers);
    driversEdit->setText(u.drivers);
}

// Each change is written at once; a change the server did not keep is said
// and the list stays as the file is, the boxes as they were typed.
void TFDeviceAccess::AddUserClick()
{
    if (refuseUserEdits(-1))
        return;
    // The change is made on a copy; m_users must stay as the server has it until saveUsers()
    // reports success, because it is also the list compared against.
    std::vector<TUser> users = m_users;
    users.push_back(userFromEdits());
    if (!saveUsers(users, QStringLiteral("Saving…")))
        return;
    showUsers(-1);
    clearUserEdits();
    formescape::Saved(this);
}

void TFDeviceAccess::DeleteUserClick()
{
    const int row = usersList->currentRow();
    if (row < 0 || row >= int(m_users.size()))
        return;
    // The user goes from the server's file at once: asked first.
    if (!platform::Dialogs::destructiveQuestion(deviceaccess::DeleteUserQuestion(m_users[size_t(row)])))
        return;
    std::vector<TUser> users = m_users;
    // The row still has to mean the same user after the question was answered. reread() holds off
    // while another modal window is up, so it does not replace m_users in that time.
    users.erase(users.begin() + row);
    if (!saveUsers(users, QStringLiteral("Deleting…")))
        return;
    showUsers(-1);
    clearUserEdits();
    formescape::Saved(this);
}

// Row positions in the list box and in m_users must agree, since the row chosen in one indexes the
// other.
void TFDeviceAccess::ModifyUserClick()
{
    const int row = usersList->currentRow();
    if (row < 0 || row >= int(m_users.size()) || refuseUserEdits(row))
        return;
    std::vector<TUser> users = m_users;
    users[size_t(row)] = userFromEdits();
    if (!saveUsers(users, QStringLiteral("Saving…")))
        return;
    // The same row stays chosen and the boxes keep their text, so the user can be modified again
    // straight away.
    showUsers(row);
    formescape::Saved(this);
}

// Returns only once the window is closed. The window lives on the stack here, and its first list
// is fetched after exec() has shown it.
void RunDriverDevices()
{
    TFDeviceAccess window;
    window.exec();
}

// ---- a change that got no answer, looked for again ---------------------------------

bool TFDeviceAccess::rereading() const
{
    return m_awaitedDevice || m_awaitedUsers;
}

// Starts the full number of tries afresh, also when an earlier search is still under way. The
// interval is set again to pick up a value given after the window was built.
void TFDeviceAccess::rereadLater()
{
    m_rereadTries = 0;
    m_rereadTimer->setInterval(rereadIntervalMs);
    m_rereadTimer->start();
}

// One tick of the search for an unanswered change. It reads whichever lists are awaited, then
// starts the timer again if anything is still open.
void TFDeviceAccess::reread()
{
    // A closed window drops the search, and the timer is not started again.
    if (!isVisible() || m_closing) {
        m_awaitedDevice.reset();
        m_awaitedUsers.reset();
        return;
    }
    // The request below may let the timer fire again while it waits. That inner call leaves at
    // once, and the outer one decides about the next wait.
    if (!rereading() || m_rereadRunning)
        return;
    // Not under a press being answered or a question being asked: what they
    // work on must not change beneath them. Looked at again next time.
    const QWidget *modal = QApplication::activeModalWidget();
    // The window itself counts as the modal one when it runs through exec(), so only another modal
    // window holds the reading back.
    if (!platform::AnswerWait::waiting(this) && (!modal || modal == this)) {
        const QPointer<TFDeviceAccess> self(this);
        m_rereadRunning = true;
        if (m_awaitedDevice)
            rereadDevices();
        if (!self)
            return;
        if (m_awaitedUsers)
            rereadUsers();
        // Checked after each read, because even resetting the flag below would write to a
        // destroyed window.
        if (!self)
            return;
        m_rereadRunning = false;
    }
    // Ticks skipped for a busy window count too, so the limit is on time rather than on requests.
    // The count reaches 29 after the 29th tick and the timer starts once more; at 30 it stops,
    // about 30 times 4 seconds after the save.
    if (rereading() && ++m_rereadTries < RereadTries && isVisible())
        m_rereadTimer->start();
}

// Reads the device list once, with the short time limit, and ends the search as soon as a usable
// list arrives. A failed try shows no message.
void TFDeviceAccess::rereadDevices()
{
    const QPointer<TFDeviceAccess> self(this);
    // Remembered to spot a press during the wait: if it was 7 here and a save made it 8, this
    // answer may be older than that save and is dropped.
    const int changes = m_changes;
    const platform::HttpReply answer =
        deviceservice::List(__global_devicecompanyid, proxy(), RereadDeviceTimeoutMs);
    if (!self)
        return;
    deviceaccess::DeviceLists fresh;
    // No answer yet, or a press read or sent meanwhile: looked at again later.
    if (changes != m_changes || !answer.ok
        || deviceaccess::ReadDeviceList(answer.text(), showDeleted->isChecked(), fresh)
               == deviceaccess::ListOutcome::Unreadable)
        return;
    // Taken out before the lists are compared, so one usable list ends the timer's search whatever
    // it shows. What remains open after that is left to the next save.
    const AwaitedDevice awaited = *std::exchange(m_awaitedDevice, std::nullopt);
    m_lists = std::move(fresh);
    // The chosen row and the boxes stay as they are: the despatcher may be typing.
    redisplay();
    const std::vector<TDevice> &list = m_lists.of(awaited.tab);
    const auto at =
        std::find_if(list.begin(), list.end(), [&](const TDevice &d) { return d.id == awaited.meant.id; });
    // A device that is not listed tells nothing about the change, so it is not forgotten.
    if (at == list.end())
        return;
    // Made, or found as it was: the service has answered for it either way.
    // Changed otherwise, someone else changed it: the next Save still asks.
    if (sameDevice(*at, awaited.meant, awaited.tab) || sameDevice(*at, awaited.before, awaited.tab))
        deviceChanges.forget();
}

// Does for the users what rereadDevices() does for the devices, with the same count to detect a
// press in between.
void TFDeviceAccess::rereadUsers()
{
    const QPointer<TFDeviceAccess> self(this);
    const int changes = m_changes;
    std::vector<TUser> held;
    const bool loaded = LoadDespatchUsers(held, RereadUsersTimeoutSeconds);
    if (!self || !loaded || changes != m_changes)
        return;
    const AwaitedUsers awaited = *std::exchange(m_awaitedUsers, std::nullopt);
    // The chosen user stays chosen wherever the file now holds it; the boxes
    // keep what is typed.
    const int row = usersList->currentRow();
    // The name has to be taken before m_users is replaced, as the row refers to the old list. A
    // user chosen at row 2 whom the file now holds first is then found at row 0; if the name is
    // gone, no row is chosen.
    const QString chosen = row >= 0 && row < int(m_users.size()) ? m_users[size_t(row)].user : QString();
    m_users = std::move(held);
    const auto at = std::find_if(m_users.begin(), m_users.end(), [&](const TUser &u) { return u.user == chosen; });
    showUsers(chosen.isEmpty() || at == m_users.end() ? -1 : int(at - m_users.begin()));
    // Either match settles what became of the save. If the file differs from both, the change
    // stays open and the next save still reads the file back.
    if (sameUsers(m_users, awaited.meant) || sameUsers(m_users, awaited.before))
        usersChanges.forget();
}
