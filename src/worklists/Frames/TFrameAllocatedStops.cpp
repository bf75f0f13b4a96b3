/*
 * Shows one driver's stops as two card lists and keeps them current while jobs change.
 * SelectDriver and RefreshDriver fill stopsList and allocatedList from the active jobs;
 * showDeviceRows and showDespatchRows then turn each list into rows and a key-to-position index by
 * which the models find a stop. After that the job feed reports single changes to onJobItem, which
 * edits the lists and raises flags, and onJobFlush sorts and redraws what was flagged. Whoever
 * changes a list must have its rows shown again, or the index points at old positions. Create
 * subscribes to the feeds and Destroy leaves them.
 */
#include "worklists/Frames/TFrameAllocatedStops.h"

#include "board/BoardColours.h"
#include "board/TFZELDespatch.h"
#include "board/grid/DriverGridModel.h"
#include "board/grid/GridView.h"
#include "board/grid/JobListFeed.h"
#include "jobs/Distances.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/TDListComms.h"
#include "worklists/AllocatedStopsSequence.h"
#include "worklists/StopOrderRules.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace allocatedstopsframe {

// The device pictures: an Android, an iPhone and a Windows device.
QPixmap DevicePixmap(const QString &device)
{
    const QString d = device.toUpper();
    QColor c;
    if (d == QLatin1String("A"))
        c = QColor(120, 194, 87);
    else if (d == QLatin1String("I"))
        c = QColor(90, 90, 90);
    else if (d == QLatin1String("W"))
        c = QColor(0, 120, 215);
    else
        return QPixmap();
    QPixmap pm(16, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(c.darker(150));
    p.setBrush(c);
    p.drawRoundedRect(QRectF(1, 1, 14, 18), 3, 3);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(1, 1, 14, 18), Qt::AlignCenter, d);
    return pm;
}

// Both lists are made here so that they look and take drops alike. The viewport gets acceptDrops
// as well as the view, since the pointer is over the viewport and the panel filters the events
// there.
QTableView *CardView(QWidget *parent, StopGridModel *model)
{
    QTableView *view = MakeGridView(parent, model, QColor(Qt::white));
    view->horizontalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setDefaultSectionSize(StopCardCells::CardHeight);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setAcceptDrops(true);
    view->viewport()->setAcceptDrops(true);
    return view;
}

QLabel *Caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Gathers the addresses of the jobs that ForEachActiveJob passes by reference, not copies, so the
// result is for use at once, as in RefreshDriver, and not for keeping. Without a jlHandler it is
// empty.
std::vector<const TListJob *> ActiveJobs()
{
    std::vector<const TListJob *> jobs;
    if (jlHandler)
        static_cast<const TJobListHandler *>(jlHandler)->ForEachActiveJob([&](const TListJob &j) { jobs.push_back(&j); });
    return jobs;
}

// Handed to RunDetails for both lists, so the two summaries measure with the same GetDistance.
int Distance(int company, int from, int to)
{
    return GetDistance(company, from, to);
}

}

TFrameAllocatedStops::TFrameAllocatedStops(QWidget *parent) : TPanelBase(parent)
{
    using namespace allocatedstopsframe;
    setFrameShape(QFrame::NoFrame);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    HeadingBar h = makeHeadingBar(QStringLiteral("Driver Stop Sequence"), boardcolour::PanelHeading, true);
    OptionsButton = h.options;
    DevicePicture = new QLabel(h.bar);
    DevicePicture->setFixedSize(18, 20);
    DriverNo = new QLabel(h.bar);
    QFont big = DriverNo->font();
    big.setBold(true);
    DriverNo->setFont(big);
    h.layout->insertWidget(0, DevicePicture);
    h.layout->insertWidget(1, DriverNo);
    outer->addWidget(h.bar);

    auto *info = new QWidget(this);
    auto *infoRows = new QVBoxLayout(info);
    infoRows->setContentsMargins(4, 2, 4, 2);
    infoRows->setSpacing(2);
    DriverName = new QLabel(info);
    infoRows->addWidget(DriverName);
    auto *device = new QHBoxLayout;
    device->setSpacing(6);
    Battery = new QLabel(info);
    Battery->setToolTip(QStringLiteral("Battery"));
    Carrier = new QLabel(info);
    Carrier->setToolTip(QStringLiteral("Carrier"));
    device->addWidget(Battery);
    device->addWidget(Carrier);
    device->addStretch(1);
    btnSMS = new QToolButton(info);
    btnSMS->setText(QStringLiteral("SMS Driver"));
    btnUpdate = new QToolButton(info);
    btnUpdate->setText(QStringLiteral("Update Drv"));
    btnUpdate->setToolTip(QStringLiteral("Send this order to the driver's device"));
    btnSortJobs = new QToolButton(info);
    btnSortJobs->setText(QStringLiteral("Sort Jobs"));
    btnSortJobs->setToolTip(QStringLiteral("Have the server optimise the driver's run"));
    device->addWidget(btnSMS);
    device->addWidget(btnUpdate);
    device->addWidget(btnSortJobs);
    infoRows->addLayout(device);
    outer->addWidget(info);

    // The position is checked against the list because onJobItem can shorten the list before
    // onJobFlush renews the index: position 5 in a list now holding 4 stops gives null, not a read
    // past the end.
    m_deviceModel = new StopGridModel(&m_deviceCells, [this](const StopKey &k) -> const SStop * {
        const int i = m_deviceIndex.value(k, -1);
        return i >= 0 && i < int(stopsList.size()) ? &stopsList[size_t(i)] : nullptr;
    }, this);
    // Looks in shownDespatch, so while a card is dragged the cells read the working copy and not
    // the committed order.
    m_despatchModel = new StopGridModel(&m_despatchCells, [this](const StopKey &k) -> const SStop * {
        const int i = m_despatchIndex.value(k, -1);
        const std::vector<SStop> &shown = shownDespatch();
        return i >= 0 && i < int(shown.size()) ? &shown[size_t(i)] : nullptr;
    }, this);
    const std::vector<TZELColumn> card{TZELColumn{QStringLiteral("Stop"), QString(), 0, true, 140}};
    m_deviceModel->setColumns(card);
    m_despatchModel->setColumns(card);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    auto *left = new QVBoxLayout;
    left->setSpacing(1);
    left->addWidget(Caption(QStringLiteral("Device"), this));
    drLIst = CardView(this, m_deviceModel);
    left->addWidget(drLIst, 1);
    DriverRunDetails = new QLabel(this);
    left->addWidget(DriverRunDetails);
    auto *right = new QVBoxLayout;
    right->setSpacing(1);
    right->addWidget(Caption(QStringLiteral("Despatch"), this));
    despList = CardView(this, m_despatchModel);
    right->addWidget(despList, 1);
    DespatchRunDetails = new QLabel(this);
    right->addWidget(DespatchRunDetails);
    body->addLayout(left, 1);
    body->addLayout(right, 1);

    // The options panel holds only its caption.
    OptionsPanel = makeOptionsPanel(this);
    auto *options = new QVBoxLayout(optionsBody(OptionsPanel));
    options->addWidget(Caption(QStringLiteral("Options"), OptionsPanel));
    options->addStretch(1);
    body->addWidget(OptionsPanel);
    outer->addLayout(body, 1);

    for (QTableView *v : {drLIst, despList})
        v->viewport()->installEventFilter(this);
    connect(drLIst, &QTableView::clicked, this, [this] { drLIstClick(); });
    connect(despList, &QTableView::clicked, this, [this] { despListClick(); });
    connect(btnUpdate, &QToolButton::clicked, this, &TFrameAllocatedStops::btnUpdateClick);
    connect(btnSortJobs, &QToolButton::clicked, this, &TFrameAllocatedStops::btnSortJobsClick);

    m_feed = new JobListFeed(
        JobListKind::Active, [this](int action, const JobKey &key, const TListJob *job) { onJobItem(action, key, job); },
        [this](const QSet<JobKey> &, bool) { onJobFlush(); }, this);
    m_driverFeed = new DriverListFeed([this](const QSet<int> &drivers) { onDriversChanged(drivers); }, this);
    // Nothing has been re-ordered yet; CommitResequence is what brings these two buttons out.
    setButtonsVisible(false);
}

TFrameAllocatedStops::~TFrameAllocatedStops()
{
    // A panel freed without its destroy callback still leaves the live list.
    RemoveStopsFrame(this);
    // The grids go before the cells their models read, which are members;
    // their viewports stop reporting here first, so the filter never meets
    // a grid half taken down.
    for (QTableView *v : {drLIst, despList})
        v->viewport()->removeEventFilter(this);
    // Qt deletes child objects in the base destructor, after the members of this class are gone,
    // which would be too late for the cells. An object deleted here takes itself off its parent's
    // list, so it is not deleted twice.
    delete drLIst;
    delete despList;
    delete m_deviceModel;
    delete m_despatchModel;
}

// Empties lists and labels first, so that a panel opened again after Destroy shows nothing of its
// last use. The feeds are subscribed before a driver is selected.
bool TFrameAllocatedStops::Create(QWidget *)
{
    optionsPanelWidth = closeOptionsPanel(OptionsPanel, optionsPanelWidth);
    stopsList.clear();
    allocatedList.clear();
    _allocatedList.reset();
    for (QLabel *l : {DriverName, Battery, Carrier, DriverNo, DriverRunDetails, DespatchRunDetails})
        l->clear();
    _draggedStopID = -1;
    setButtonsVisible(false);
    m_feed->subscribe(true);
    m_driverFeed->subscribe();
    // Only a panel on the main despatch screen takes this slot, and only while it is free, so a
    // second panel leaves the first one's in place. m_focusSlot remembers the taking for Destroy.
    if (FZELDespatch && FZELDespatch->IsOnMainDespatchScreen(this) && !FZELDespatch->allocatedStopsData) {
        FZELDespatch->allocatedStopsData = this;
        FZELDespatch->FocusAllocatedStops = [](QWidget *) {};
        m_focusSlot = true;
    }
    AddStopsFrame(this);
    processExits = true;
    // It shows the driver the main window last broadcast as selected, also
    // when it opens after that broadcast (a floating window from the menu).
    currentDriver = 0;
    // currentDriver had to go to 0 first, because SelectDriver returns at once for the driver
    // already held. Reopened with 7 still there, SelectDriver(7) would leave the lists as empty as
    // they were made above.
    if (FZELDespatch && FZELDespatch->selectedDriver > 0)
        SelectDriver(FZELDespatch->selectedDriver);
    return true;
}

bool TFrameAllocatedStops::Destroy()
{
    m_feed->unsubscribe();
    m_driverFeed->unsubscribe();
    RemoveStopsFrame(this);
    // The slot is given back only by the panel that took it, and only while it still points here;
    // another panel's entry stays.
    if (m_focusSlot && FZELDespatch && FZELDespatch->allocatedStopsData == this) {
        FZELDespatch->allocatedStopsData = nullptr;
        FZELDespatch->FocusAllocatedStops = nullptr;
    }
    m_focusSlot = false;
    return true;
}

// Choosing the driver already shown does nothing. A new driver drops the device marks and hides
// the buttons, which stood for the former driver's order.
bool TFrameAllocatedStops::SelectDriver(int drno)
{
    if (drno == currentDriver)
        return true;
    currentDriver = drno;
    currDrBook = 0;
    currDrBDay = 0;
    setButtonsVisible(false);
    RefreshDriver(drno);
    return true;
}

// Replaces both lists outright, also for the driver already shown, whom SelectDriver would skip.
// The lists must be in place before the rows and run details are made, as these read them.
void TFrameAllocatedStops::RefreshDriver(int d)
{
    currentDriver = d;
    DriverStopLists lists = BuildDriverStops(driverSeq, d, allocatedstopsframe::ActiveJobs());
    stopsList = std::move(lists.device);
    allocatedList = std::move(lists.despatch);
    UpdateDriverDetails();
    showDeviceRows();
    showDespatchRows();
    ShowDriverRunDetails();
    ShowDespatchRunDetails();
    // Job Details keeps the job the despatcher chose: showing a driver (or
    // his device's new order) chooses none.
}

void TFrameAllocatedStops::UpdateDriverDetails()
{
    const TdriverDetails *d = currentDriver > 0 ? GetDriverDetails(currentDriver) : nullptr;
    if (!d) {
        btnSMS->setVisible(false);
        DriverNo->clear();
        DriverName->clear();
        DevicePicture->clear();
        // Forgetting the device lets the next driver's picture come back. Otherwise, going from a
        // driver with "A" to none and then to another with "A" would find no difference and leave
        // the picture blank. An unset optional differs from every string, the empty one included.
        m_shownDevice.reset();
        return;
    }
    DriverName->setText(d->GetDriverDescription() + d->drmobile);
    Battery->setText(d->battery);
    Carrier->setText(d->carrier);
    DriverNo->setText(d->despno);
    // The line is renewed on every job change: the picture only when the device changed.
    if (m_shownDevice != d->device) {
        DevicePicture->setPixmap(allocatedstopsframe::DevicePixmap(d->device));
        m_shownDevice = d->device;
    }
    // An entry of fewer than 7 characters, an empty one included, gets no SMS button.
    btnSMS->setVisible(d->drmobile.size() >= 7);
}

void TFrameAllocatedStops::ShowDriverRunDetails()
{
    DriverRunDetails->setText(RunDetails(stopsList, allocatedstopsframe::Distance));
}

// Uses the list on show, so the figures follow a card while it is dragged.
void TFrameAllocatedStops::ShowDespatchRunDetails()
{
    DespatchRunDetails->setText(RunDetails(shownDespatch(), allocatedstopsframe::Distance));
}

void TFrameAllocatedStops::showDeviceRows()
{
    m_deviceIndex.clear();
    QSet<StopKey> keys;
    std::vector<StopRow> rows = StopRows(stopsList);
    for (const StopRow &r : rows) {
        m_deviceIndex.insert(r.key, r.index);
        keys.insert(r.key);
    }
    const std::vector<int> *seq = driverSeq.find(0, currentDriver);
    // Capped by both sizes: 6 stops with 4 entries in the driver's sequence give 4, and a driver
    // without a sequence gives 0.
    m_deviceCells.drawnRows = std::min(int(stopsList.size()), seq ? int(seq->size()) : 0);
    m_deviceCells.marked = JobKey{currDrBook, currDrBDay};
    m_deviceModel->setRows(std::move(rows), keys);
}

void TFrameAllocatedStops::showDespatchRows()
{
    m_despatchIndex.clear();
    QSet<StopKey> keys;
    std::vector<StopRow> rows = StopRows(shownDespatch());
    for (const StopRow &r : rows) {
        m_despatchIndex.insert(r.key, r.index);
        keys.insert(r.key);
    }
    m_despatchCells.marked = JobKey{currDespBook, currDespBDay};
    // Both -1 and 0 stand for no drag and become 0; a dragged stop's id is above 0, as
    // despListStartDrag refuses others.
    m_despatchCells.draggedStopId = _draggedStopID > 0 ? _draggedStopID : 0;
    m_despatchModel->setRows(std::move(rows), keys);
}

// For changes in marking only: the rows and the index stay as they are, so repainting the
// viewports is enough.
void TFrameAllocatedStops::repaintCards()
{
    m_deviceCells.marked = JobKey{currDrBook, currDrBDay};
    m_despatchCells.marked = JobKey{currDespBook, currDespBDay};
    m_despatchCells.draggedStopId = _draggedStopID > 0 ? _draggedStopID : 0;
    drLIst->viewport()->update();
    despList->viewport()->update();
}

void TFrameAllocatedStops::setButtonsVisible(bool on)
{
    btnUpdate->setVisible(on);
    btnSortJobs->setVisible(on);
}

void TFrameAllocatedStops::drLIstClick()
{
    // The row number is used straight as a position in stopsList, which needs the rows to stand in
    // the list's order, one for each stop.
    const int row = drLIst->currentIndex().row();
    if (row < 0 || row >= int(stopsList.size()))
        return;
    const TListJob &j = stopsList[size_t(row)].job;
    const int book = j.book, bday = j.bday;
    if (FZELDespatch)
        FZELDespatch->ShowJob(book, bday, false, false);
    if (book != currDrBook || bday != currDrBDay) {
        currDrBook = book;
        currDrBDay = bday;
        repaintCards();
    }
}

void TFrameAllocatedStops::despListClick()
{
    const int row = despList->currentIndex().row();
    const std::vector<SStop> &shown = shownDespatch();
    if (row < 0 || row >= int(shown.size()))
        return;
    // Copied out before ShowJob, so that nothing after the call depends on the entry still being
    // in the list.
    const int book = shown[size_t(row)].job.book, bday = shown[size_t(row)].job.bday;
    if (FZELDespatch)
        FZELDespatch->ShowJob(book, bday, false, false);
    if (book != currDespBook || bday != currDespBDay) {
        currDespBook = book;
        currDespBDay = bday;
        repaintCards();
    }
}

// One job can have several stops here, all with its book and bday: with 7 entries, 2 of them the
// job's, 5 stay in their old order and the result is 2.
int TFrameAllocatedStops::removeEntries(std::vector<SStop> &list, const JobKey &key)
{
    const auto before = list.size();
    std::erase_if(list, [&](const SStop &s) { return s.job.book == key.book && s.job.bday == key.bday; });
    return int(before - list.size());
}

// Handles one changed job by taking its old entries out and adding new ones, so that it is not
// entered twice. New entries go to the end of the list; the sort in onJobFlush puts them in place.
void TFrameAllocatedStops::onJobItem(int action, const JobKey &key, const TListJob *job)
{
    // By the device's order, as the whole list is made: a stop keeps the
    // place a fresh panel would give it.
    const auto add = [&] {
        for (SStop &e : DespatchEntries(driverSeq, 0, *job, currentDriver))
            allocatedList.push_back(std::move(e));
    };
    // Also guards the pointer: add reads *job and runs only where this is true.
    const bool qualifies = job && currentDriver > 0 && QualifiesForDespatch(*job, currentDriver);
    if ((action == lcInsert || action == lcModify) && job && currentDriver > 0) {
        // The device list follows the job too: its stops leave with the job
        // or a finished stop, and come with it.
        const int removed = removeEntries(stopsList, key);
        std::vector<SStop> device = DeviceEntries(driverSeq, *job, currentDriver);
        // A job with no stop here before or after the change leaves the flag alone, so the device
        // list is not redrawn for it.
        if (removed || !device.empty()) {
            for (SStop &e : device)
                stopsList.push_back(std::move(e));
            m_deviceChanged = true;
        }
    }
    switch (action) {
    case lcInsert:
        // A job the list sends again replaces its entries.
        if (removeEntries(allocatedList, key))
            m_despatchChanged = true;
        if (qualifies && job->drno != 0) {
            add();
            m_despatchChanged = true;
        }
        break;
    case lcDelete: {
        // The device list goes with the cache too: its entries would
        // otherwise show a job that no longer exists.
        int removed = removeEntries(allocatedList, key);
        // The working copy loses the job too, or committing the drag would bring the deleted job
        // back into allocatedList.
        if (_allocatedList)
            removed += removeEntries(*_allocatedList, key);
        if (removed)
            m_despatchChanged = true;
        if (removeEntries(stopsList, key))
            m_deviceChanged = true;
        break;
    }
    case lcClear:
        if (!allocatedList.empty() || (_allocatedList && !_allocatedList->empty()))
            m_despatchChanged = true;
        allocatedList.clear();
        // Emptied but not reset, so a drag under way still has its copy; with 0 entries
        // despListDragOver then refuses every row.
        if (_allocatedList)
            _allocatedList->clear();
        if (!stopsList.empty()) {
            stopsList.clear();
            m_deviceChanged = true;
        }
        break;
    case lcModify: {
        const int removed = removeEntries(allocatedList, key);
        if (qualifies)
            add();
        // A job that no longer qualifies adds nothing, yet its removed entries must still be taken
        // off the screen, so either condition raises the flag.
        if (qualifies || removed)
            m_despatchChanged = true;
        break;
    }
    default: break;
    }
}

// Runs for a batch of changes, so twenty changed jobs cost one sort and one redraw of a list.
// std::exchange reads and lowers the flag together. The sort comes before the rows, which record
// positions in the sorted list.
void TFrameAllocatedStops::onJobFlush()
{
    if (std::exchange(m_deviceChanged, false)) {
        SortStops(stopsList);
        showDeviceRows();
        ShowDriverRunDetails();
    }
    if (std::exchange(m_despatchChanged, false)) {
        SortStops(allocatedList);
        showDespatchRows();
        ShowDespatchRunDetails();
    }
    // His job count and state show in the driver line.
    UpdateDriverDetails();
}

void TFrameAllocatedStops::onDriversChanged(const QSet<int> &drivers)
{
    // The set may name other drivers; only the one on show has a line to renew.
    if (currentDriver > 0 && drivers.contains(currentDriver))
        UpdateDriverDetails();
}

void TFrameAllocatedStops::flushNow()
{
    m_feed->flushNow();
}
