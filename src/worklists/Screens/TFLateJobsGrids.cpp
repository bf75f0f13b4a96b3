// The late jobs window's grids: the monitor's hand-over, the columns and
// their menus, the header clicks that choose the sort orders, and the
// clicks on jobs.
#include "worklists/Screens/TFLateJobs.h"

#include "board/TFLaunch.h"
#include "board/TFZELDespatch.h"
#include "board/grid/ColumnStretch.h"
#include "board/grid/JobGridModel.h"
#include "jobactions/Frames/TframeJobDetails.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/JobDay.h"
#include "link/ZELTools.h"
#include "platform/DialogOwner.h"
#include "worklists/LateMonitor.h"
#include "worklists/Screens/LateJobsCells.h"

#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace latejobsgrids {

const JobKey *KeyAt(const std::vector<JobKey> &keys, int row)
{
    // Returns a pointer into the vector itself, so it holds only until that list is next replaced
    // or shortened. With 3 keys, rows 0 to 2 give a key; -1 and 3 give null, which callers take as
    // "no job here".
    return row >= 0 && row < int(keys.size()) ? &keys[size_t(row)] : nullptr;
}

// Quits a loop when the window closes. The window is modal, as a dialog is,
// and closes on Escape as a dialog does, wherever in it the keyboard is (the
// job page, which would keep the key to itself, included); the job details'
// options, open, close on their own Escape first.
class CloseWatch : public QObject {
public:
    // The loop is held by reference, so it must outlive this object; openJobDetails declares the
    // loop first, and locals are destroyed in reverse order.
    CloseWatch(QWidget *window, QEventLoop &loop) : m_window(window), m_loop(loop)
    {
        window->installEventFilter(this);
        // Keys are delivered to whichever object has the keyboard, so only a filter on the
        // application sees an Escape pressed inside a child of the window.
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == m_window && (type == QEvent::Close || type == QEvent::Hide))
            QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection);
        // Told by where the keyboard is, not by the object the key goes to,
        // which may be one of the web engine's own, of no type to ask.
        if (type == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            const QWidget *focus = QApplication::focusWidget();
            // With no focus widget the active window decides. A popup or other window with the
            // focus has a different window(), so its Escape falls through to it.
            if ((focus ? focus->window() : QApplication::activeWindow()) == m_window) {
                m_window->close();
                // Swallows the key, so that the widget with the focus does not act on the same
                // Escape as well.
                return true;
            }
        }
        return false;
    }

private:
    QWidget *m_window;
    QEventLoop &m_loop;
};

}

// Rebuilds a grid from its keys in their order, so row n of the model is keys[n]. The click and
// cell text methods rely on this when they index the same vector by row.
void TFLateJobs::showRows(JobGridModel *model, const std::vector<JobKey> &keys)
{
    std::vector<SJob> rows;
    rows.reserve(keys.size());
    QSet<JobKey> changed;
    for (const JobKey &k : keys) {
        SJob r;
        r.key = k;
        r.visible = true;
        rows.push_back(r);
        // Each key is passed as changed, even when it was in the grid before, because a job's
        // details can differ while its key stays the same.
        changed.insert(k);
    }
    model->setRows(std::move(rows), changed);
}

void TFLateJobs::updateCount(QLabel *count, int &last, int jobs)
{
    // The last count is stored plus one: 7 jobs store 8, and a further 7 leaves the label alone.
    // The starting value of -1 matches no count, so even a first count of 0 (stored as 1) sets the
    // text.
    if (last == jobs + 1)
        return;
    last = jobs + 1;
    count->setText(QStringLiteral("%1 jobs").arg(jobs));
}

// Takes both lists afresh from the monitor. The captions stay as they are, since a hand-over does
// not alter the chosen sort; PUUpdateScreen and DELUpdateScreen set them after a header click.
void TFLateJobs::UpdateScreen()
{
    m_lp = m_thread->latePickups();
    m_lj = m_thread->lateDeliveries();
    updateCount(PUCount, LastPUCount, int(m_lp.size()));
    showRows(m_puModel, m_lp);
    updateCount(DELCount, LastDelCount, int(m_lj.size()));
    showRows(m_delModel, m_lj);
}

void TFLateJobs::PUUpdateScreen()
{
    m_lp = m_thread->latePickups();
    updateCount(PUCount, LastPUCount, int(m_lp.size()));
    PUCaption->setText(QStringLiteral("Late Pickups - by ") + GetSortType(PUSortOrder, PUReverseSort));
    showRows(m_puModel, m_lp);
}

void TFLateJobs::DELUpdateScreen()
{
    m_lj = m_thread->lateDeliveries();
    updateCount(DELCount, LastDelCount, int(m_lj.size()));
    DELCaption->setText(QStringLiteral("Late Deliveries - by ") + GetSortType(DELSortOrder, DELReverseSort));
    showRows(m_delModel, m_lj);
}

void TFLateJobs::jobRemoved(const JobKey &key)
{
    // The job goes from every grid before the cache frees it.
    const auto drop = [&](std::vector<JobKey> &keys, JobGridModel *model) {
        // Only a grid that held the key is rebuilt; the others keep their rows untouched.
        if (std::erase(keys, key))
            showRows(model, keys);
    };
    drop(m_lp, m_puModel);
    drop(m_lj, m_delModel);
    drop(drJobs, m_drModel);
}

void TFLateJobs::listCleared()
{
    m_lp.clear();
    m_lj.clear();
    drJobs.clear();
    showRows(m_puModel, m_lp);
    showRows(m_delModel, m_lj);
    showRows(m_drModel, drJobs);
}

QString TFLateJobs::pickupCellText(int row, int kind) const
{
    const JobKey *k = latejobsgrids::KeyAt(m_lp, row);
    // The job is looked up at each call and not kept, so a key whose job is no longer found, like
    // a row out of range or a missing handler, gives an empty text.
    const TListJob *j = k && jlHandler ? static_cast<const TJobListHandler *>(jlHandler)->FindActiveJob(k->book, k->bday)
                                       : nullptr;
    return j ? m_puCells->cellText(*j, kind, GetTimeNow()) : QString();
}

QString TFLateJobs::deliveryCellText(int row, int kind) const
{
    const JobKey *k = latejobsgrids::KeyAt(m_lj, row);
    const TListJob *j = k && jlHandler ? static_cast<const TJobListHandler *>(jlHandler)->FindActiveJob(k->book, k->bday)
                                       : nullptr;
    return j ? m_delCells->cellText(*j, kind, GetTimeNow()) : QString();
}

// ---- columns ------------------------------------------------------------------------

void TFLateJobs::fixColumns(QTableView *view, JobGridModel *model, std::vector<TZELColumn> &table,
                            std::vector<TZELColumn> &active)
{
    active = ActiveColumns(table);
    // The columns go to the model before the widths are set, because a width can only be applied
    // to a section that exists. From here i counts positions in active, not entries of table.
    model->setColumns(active);
    for (int i = 0; i < int(active.size()); ++i)
        view->setColumnWidth(i, active[size_t(i)].width);
    model->headingsChanged();
}

void TFLateJobs::FixPickupColumns()
{
    fixColumns(LatePUList, m_puModel, PUcolumns, activePUcolumns);
}

void TFLateJobs::FixDeliveryColumns()
{
    fixColumns(LateDropList, m_delModel, Dropcolumns, activeDropcolumns);
}

void TFLateJobs::keepWidths(const QTableView *view, const JobGridModel *model, std::vector<TZELColumn> &table) const
{
    for (int i = 0; i < model->columnCount(); ++i)
        for (TZELColumn &c : table)
            if (c.kind == model->kindOf(i))
                c.width = ColumnStretch::ownWidth(view, i);
}

QMenu *TFLateJobs::columnsPopup(QMenu *menu, std::vector<TZELColumn> &table, bool pickup)
{
    // Clearing deletes the old actions the menu owns, and their connections with them, so
    // reopening does not pile up items.
    menu->clear();
    for (int i = 0; i < int(table.size()); ++i) {
        QAction *a = menu->addAction(table[size_t(i)].name);
        a->setCheckable(true);
        // Checked before the connection is made; otherwise filling the menu would fire toggled and
        // rebuild the grid for each enabled column.
        a->setChecked(table[size_t(i)].enabled);
        // i is captured by value and is an index into the whole table, which is what PUColumnClick
        // and DropColumnClick expect.
        connect(a, &QAction::toggled, this, [this, i, pickup](bool on) {
            if (pickup)
                PUColumnClick(i, on);
            else
                DropColumnClick(i, on);
        });
    }
    return menu;
}

QMenu *TFLateJobs::AvailableColumnsPopup()
{
    return columnsPopup(LMDButton7->menu(), PUcolumns, true);
}

QMenu *TFLateJobs::AvailableDropColumnsPopup()
{
    return columnsPopup(LMDButton1->menu(), Dropcolumns, false);
}

void TFLateJobs::LMDButton7Click()
{
    // Must come before any item is toggled: a toggle runs fixColumns, which sets the widths from
    // the table and would undo those the user has dragged.
    keepWidths(LatePUList, m_puModel, PUcolumns);
    AvailableColumnsPopup();
}

void TFLateJobs::LMDButton1Click()
{
    keepWidths(LateDropList, m_delModel, Dropcolumns);
    AvailableDropColumnsPopup();
}

void TFLateJobs::PUColumnClick(int entry, bool on)
{
    if (entry < 0 || entry >= int(PUcolumns.size()))
        return;
    PUcolumns[size_t(entry)].enabled = on;
    FixPickupColumns();
    LatePUList->viewport()->update();
}

void TFLateJobs::DropColumnClick(int entry, bool on)
{
    if (entry < 0 || entry >= int(Dropcolumns.size()))
        return;
    Dropcolumns[size_t(entry)].enabled = on;
    FixDeliveryColumns();
    LateDropList->viewport()->update();
}

// ---- sorting --------------------------------------------------------------------------

void TFLateJobs::LatePUListHeaderClick(int column)
{
    // The order comes from the column's kind, not its position, which shifts as columns are
    // switched on and off.
    const int order = PickupOrderOfKind(m_puModel->kindOf(column));
    // Compared before PUSortOrder is overwritten. From order 2 forwards, a click giving 2 reverses
    // it and another turns it back; a click giving 5 starts forwards.
    PUReverseSort = order == PUSortOrder ? !PUReverseSort : false;
    PUSortOrder = order;
    // The monitor sorts its own list first, as PUUpdateScreen then fetches that list again.
    m_thread->sortPickups(PUSortOrder, PUReverseSort);
    PUUpdateScreen();
}

void TFLateJobs::LateDropListHeaderClick(int column)
{
    const int order = DeliveryOrderOfKind(m_delModel->kindOf(column));
    DELReverseSort = order == DELSortOrder ? !DELReverseSort : false;
    DELSortOrder = order;
    m_thread->sortDeliveries(DELSortOrder, DELReverseSort);
    DELUpdateScreen();
}

void TFLateJobs::DriverJobsHeaderClick(int column)
{
    // Unlike the late lists, the order here follows from the column number itself, and the
    // window's own drJobs is sorted, not a list fetched again.
    const int order = DriverJobsOrderOfColumn(column);
    DJReverseSort = order == DJSortOrder ? !DJReverseSort : false;
    DJSortOrder = order;
    m_thread->sortDriverJobs(drJobs, DJSortOrder, DJReverseSort);
    showRows(m_drModel, drJobs);
}

// ---- clicks ----------------------------------------------------------------------------

void TFLateJobs::showJobOf(const JobKey &key)
{
    if (FZELDespatch)
        FZELDespatch->ShowJob(key.book, key.bday, true, false);
}

void TFLateJobs::LatePUListClick(int row)
{
    lateListClick(m_lp, row);
}

void TFLateJobs::LateDropListClick(int row)
{
    lateListClick(m_lj, row);
}

void TFLateJobs::lateListClick(const std::vector<JobKey> &rows, int row)
{
    const JobKey *k = latejobsgrids::KeyAt(rows, row);
    const TListJob *j = k && jlHandler ? jlHandler->GetActiveJob(k->book, k->bday) : nullptr;
    if (!j) {
        // A click that finds no job also empties the driver pane, so it does not go on showing the
        // driver of an earlier selection.
        clearDriver();
        return;
    }
    // k points into the list's vector, so the key is copied before the calls below and does not
    // depend on that list staying unchanged.
    const JobKey key = *k;
    // A job with no driver number above 0 clears the pane in ShowDriver, yet the job itself is
    // still shown.
    ShowDriver(j->drno);
    showJobOf(key);
}

void TFLateJobs::DriverJobsClick(int row)
{
    if (const JobKey *k = latejobsgrids::KeyAt(drJobs, row))
        showJobOf(*k);
}

// Runs the details window modally in a local event loop and returns once it is closed. key may
// refer into a grid's vector, which a hand-over can replace while the loop runs, so it is read
// only before exec().
void TFLateJobs::openJobDetails(const JobKey &key)
{
    TFLaunch window(wtJobDetails);
    // This window's own, so that a window manager keeps it above this one,
    // which stays on top.
    platform::BelongTo(&window, this);
    auto *panel = qobject_cast<TframeJobDetails *>(window.frame);
    // A frame of another type, or none, ends here before anything is shown.
    if (!panel)
        return;
    // The job number and date are in place before RefreshJob starts.
    panel->pendingJobno = key.book;
    panel->pendingDate = DateFromJobDay(JobDayFromYearFirst(key.bday));
    window.resize(800, 500);
    panel->attach(&window);
    panel->RefreshJob->start(10);
    QEventLoop loop;
    const latejobsgrids::CloseWatch watch(&window, loop);
    // Set before show(), since Qt ignores a change of modality on a visible window until it is
    // hidden and shown again.
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    loop.exec();
    // Detached while the window and its frame still exist; both go out of use when this method
    // returns.
    panel->detach();
}

void TFLateJobs::LatePUListDblClick(int row)
{
    if (const JobKey *k = latejobsgrids::KeyAt(m_lp, row))
        openJobDetails(*k);
}

void TFLateJobs::LateDropListDblClick(int row)
{
    if (const JobKey *k = latejobsgrids::KeyAt(m_lj, row))
        openJobDetails(*k);
}

void TFLateJobs::DriverJobsDblClick(int row)
{
    if (const JobKey *k = latejobsgrids::KeyAt(drJobs, row))
        openJobDetails(*k);
}

void TFLateJobs::clearDriver()
{
    // 0 stands for no driver; ShowDriver stores a number only once its details are found.
    currentDriver = 0;
    for (QLabel *l : {DrNo, DrName, DrStatus, DrLastMsg})
        l->clear();
    drJobs.clear();
    showRows(m_drModel, drJobs);
}

void TFLateJobs::ShowDriver(int drno)
{
    // Numbers of 0 or below are not looked up, and count the same as a driver without details.
    const TdriverDetails *d = drno > 0 ? GetDriverDetails(drno) : nullptr;
    if (!d) {
        clearDriver();
        return;
    }
    currentDriver = drno;
    DrNo->setText(d->despno);
    DrName->setText(d->drname);
    DrStatus->setText(d->GetDriverNoNameDescription());
    DrLastMsg->setText(d->drLastMessage);
    drJobs = m_thread->driverJobs(drno);
    showRows(m_drModel, drJobs);
}
