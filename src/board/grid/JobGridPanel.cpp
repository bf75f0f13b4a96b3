#include "board/grid/JobGridPanel.h"

#include "board/grid/ColumnFit.h"
#include "board/grid/ColumnStretch.h"
#include "board/grid/GridView.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/JobListFeed.h"
#include "board/grid/RowChoice.h"
#include "jobs/DragRoute.h"
#include "jobs/DriverDropRule.h"
#include "jobs/TDragDrop.h"
#include "jobs/TZELJob.h"
#include "jobs/TdriverDetails.h"
#include "jobs/WorkListsServices.h"
#include "link/Globals.h"
#include "link/Preferences.h"
#include "platform/HandInput.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <utility>

namespace {

// Every job grid's drags pass here first, before any filter its panel set
// on its rows (in whatever order): the rule of drops on a job's row is
// asked for all.
class JobRowDrops : public QObject {
public:
    static void install()
    {
        static QPointer<JobRowDrops> one;
        if (one || !qApp)
            return;
        one = new JobRowDrops(qApp);
        qApp->installEventFilter(one);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        auto *rows = qobject_cast<QWidget *>(watched);
        auto *view = rows ? qobject_cast<QTableView *>(rows->parentWidget()) : nullptr;
        if (!view || view->viewport() != rows)
            return false;
        for (QWidget *p = view->parentWidget(); p; p = p->parentWidget())
            if (auto *panel = qobject_cast<JobGridPanel *>(p))
                return panel->JobList == view && panel->refusesRowDrop(event);
        return false;
    }

private:
    using QObject::QObject;
};

}

JobGridPanel::JobGridPanel(QWidget *parent) : TPanelBase(parent) {}

bool JobGridPanel::refusesRowDrop(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto *de = static_cast<QDropEvent *>(event);
    const TDragDrop *d = TDragDrop::From(de->mimeData());
    if (!d || !JobList)
        return false;
    const bool driverRule = !d->lj && d->drv && driverDrop() != DriverDrop::Own;
    if (!driverRule && !dropsOnJobRow(*d))
        return false;
    const QPoint at = de->position().toPoint();
    const int row = JobList->indexAt(at).row();
    QString why;
    if (m_model->goneAt(row)) {
        // The job aimed at left while the drag was on its way: the drop
        // would act on nothing, or on another job had the rows closed up.
        if (const TListJob *held = m_model->shownJobAt(row))
            why = driverdroprule::JobLeftBeforeDrop(*held);
    } else if (const TListJob *job = driverRule ? m_model->jobAt(row) : nullptr) {
        why = driverdroprule::DriverDropRefused(*job, d->drv->drNumber,
                                                driverDrop() == DriverDrop::Offered
                                                    ? driverdroprule::DriverOnJob::Offered
                                                    : driverdroprule::DriverOnJob::Refused);
    }
    if (why.isEmpty())
        return false;
    if (type != QEvent::Drop) {
        // Taken as it passes, so that its drop comes here to be told why it
        // sends nothing.
        de->acceptProposedAction();
        return true;
    }
    dragroute::Refuse(de, JobList->viewport(), why);
    return true;
}

JobGridPanel::~JobGridPanel()
{
    // The grid lays itself out again (its bars moving, its headers sizing)
    // as the widgets close, after this panel has gone.
    if (!JobList)
        return;
    for (QObject *part : std::initializer_list<QObject *>{
             JobList, JobList->verticalScrollBar(), JobList->horizontalScrollBar(), JobList->verticalHeader(),
             JobList->horizontalHeader(), JobList->selectionModel(), RowChoice::of(JobList)})
        if (part)
            part->disconnect(this);
}

QTableView *JobGridPanel::buildJobGrid(int bgColour, const TZELColumnDef *defs, int count, JobListKind list)
{
    Q_ASSERT(m_newCells);
    m_model = new JobGridModel(std::move(m_newCells), list, this);
    JobList = MakeGridView(this, m_model, ColourOf(bgColour));
    JobList->setObjectName(QStringLiteral("JobList"));
    JobList->horizontalHeader()->setSectionsClickable(true);
    JobList->horizontalHeader()->setHighlightSections(false);
    JobList->setAcceptDrops(true);
    JobList->viewport()->setAcceptDrops(true);
    JobList->viewport()->installEventFilter(this);
    // A drop on a job's row that the rule says would send nothing (a driver
    // on a job that takes none, anything on a job that left) is told why,
    // whatever the panel's own drop.
    JobRowDrops::install();
    JobList->installEventFilter(this);
    ColumnStretch::install(JobList);
    connect(JobList->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { HeadingClicked(m_model->kindOf(section)); });
    // Only the despatcher's own moves are clicks: a row the grid or the
    // panel moved to by itself is shown, never opened or broadcast.
    const auto clicked = [this] {
        if (currentRow() >= 0 && chosenRow() == currentRow())
            JobListClick();
    };
    connect(JobList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, clicked);
    // A press on the row the grid had moved to by itself moves nothing.
    connect(RowChoice::of(JobList), &RowChoice::currentChosen, this, clicked);
    // The toolbar stands by its row whatever moved or resized the rows.
    connect(JobList->verticalHeader(), &QHeaderView::sectionResized, this, [this] { followRowToolbar(); });
    // A grid scrolled by rows settles where its rows stand only as it lays
    // itself out, after a row above the top changed height.
    if (auto *grid = qobject_cast<GridTableView *>(JobList))
        connect(grid, &GridTableView::laidOut, this, [this] { followRowToolbar(); });
    connect(JobList->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { followRowToolbar(); });
    connect(JobList->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { followRowToolbar(); });
    connect(JobList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { followRowToolbar(); });
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] { followRowToolbar(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { followRowToolbar(); });
    connect(m_model, &GridModel::heldRowsChanged, this, [this] {
        if (!m_model->rowsHeld())
            keepOpenRowWithItsJob();
    });

    m_reveal = new QTimer(this);
    m_reveal->setSingleShot(true);
    connect(m_reveal, &QTimer::timeout, this, [this] {
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            m_reveal->start(QApplication::doubleClickInterval());
        else
            revealNow();
    });

    columns = MakeColumnTable(defs, count);
    m_feed = new JobListFeed(
        list, [this](int a, const JobKey &k, const TListJob *j) { onItem(a, k, j); },
        [this](const QSet<JobKey> &touched, bool all) {
            m_flushTouched = all ? nullptr : &touched;
            onFlush();
            m_flushTouched = nullptr;
        },
        this);
    m_feed->keepLeavingJobsOf(m_model);
    return JobList;
}

void JobGridPanel::stopFeed()
{
    delete m_feed;
    m_feed = nullptr;
}

bool JobGridPanel::Create(QWidget *)
{
    processExits = false;
    driverEnterMode = false;
    dontUpdate = false;
    sortorder = defaultSortOrder();
    reverseSort = 0;
    oldUnallocRow = -1;
    if (ControlPanel)
        ControlPanel->hide();
    beforeSettings();
    loadSettings();
    FixActiveColumns();
    m_feed->subscribe(replayOnCreate());
    flushNow();
    afterFirstRows();
    processExits = true;
    return true;
}

bool JobGridPanel::Destroy()
{
    m_feed->unsubscribe();
    if (ControlPanel)
        ControlPanel->hide();
    clearRows();
    m_model->setRows({}, {});
    return true;
}

void JobGridPanel::flushNow()
{
    m_feed->flushNow();
}

void JobGridPanel::readColumnSettings(const platform::Registry &reg, const QString &defaultPrefix)
{
    // A column without a saved width starts at its design width in the
    // grid's font as it stands now.
    FitDesignWidths(columns, JobList);
    for (TZELColumn &c : columns) {
        const QString k = QString::number(c.kind);
        if (reg.valueExists(QStringLiteral("col") + k))
            c.width = reg.readInteger(QStringLiteral("col") + k);
        const QString e = QStringLiteral("enabled") + k;
        c.enabled = reg.valueExists(e) ? reg.readBool(e) : ReadDefaultBool(defaultPrefix + k, c.enabled);
    }
}

void JobGridPanel::writeColumnSettings(platform::Registry &reg) const
{
    for (const TZELColumn &c : columns) {
        reg.writeInteger(QStringLiteral("col%1").arg(c.kind), c.width);
        reg.writeBool(QStringLiteral("enabled%1").arg(c.kind), c.enabled);
    }
    for (int j = 0; j < int(activecolumns.size()); ++j)
        reg.writeInteger(QStringLiteral("col%1").arg(activecolumns[size_t(j)].kind), gridColumnWidth(j));
}

int JobGridPanel::gridColumnWidth(int column) const
{
    return ColumnStretch::ownWidth(JobList, column);
}

void JobGridPanel::keepGridWidths()
{
    for (int j = 0; j < int(activecolumns.size()); ++j)
        for (TZELColumn &c : columns)
            if (c.kind == activecolumns[size_t(j)].kind)
                c.width = gridColumnWidth(j);
}

void JobGridPanel::FixActiveColumns()
{
    activecolumns = ActiveColumns(columns);
    m_model->setColumns(activecolumns);
    for (int j = 0; j < int(activecolumns.size()); ++j)
        JobList->setColumnWidth(j, activecolumns[size_t(j)].width);
}

int JobGridPanel::currentRow() const
{
    const QModelIndex i = JobList->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void JobGridPanel::setCurrentRow(int row)
{
    dontUpdate = true;
    JobList->setCurrentIndex(m_model->index(row, 0));
    dontUpdate = false;
}

int JobGridPanel::chosenRow() const
{
    const RowChoice *choice = RowChoice::of(JobList);
    return choice ? choice->chosenRow() : -1;
}

const SJob *JobGridPanel::chosenJobRow() const
{
    const SJob *r = m_model->rowAt(chosenRow());
    return r && !r->group ? r : nullptr;
}

std::optional<TListJob> JobGridPanel::chosenJob() const
{
    const SJob *r = chosenJobRow();
    return r ? cached(r->key) : std::nullopt;
}

std::optional<TListJob> JobGridPanel::cached(const JobKey &key) const
{
    if (const TListJob *j = m_model->job(key))
        return *j;
    return std::nullopt;
}

void JobGridPanel::chooseRow(int row)
{
    if (RowChoice *choice = RowChoice::of(JobList)) {
        const bool was = dontUpdate;
        dontUpdate = true;
        choice->choose(row);
        dontUpdate = was;
    }
    // A row chosen elsewhere (a job found, the focus key) is shown, also
    // in rows the panel has only just rebuilt.
    if (auto *grid = qobject_cast<GridTableView *>(JobList))
        grid->bringRowIntoView(row);
}

void JobGridPanel::chooseFirstJob()
{
    const SJob *first = m_model->rowAt(0);
    chooseRow(first && first->group && m_model->rowCount() > 1 ? 1 : 0);
}

bool JobGridPanel::placeRowToolbar(const RowToolbarRule &rule)
{
    if (!ControlPanel)
        return false;
    const SJob *chosen = chosenJobRow();
    const int row = chosen ? chosenRow() : -1;
    const std::optional<QPoint> at = RowToolbarPlace(*JobList, row, ControlPanel->sizeHint(), rule);
    // A row that holds the toolbar (any row, or an open one where it stands
    // inside), only out of view: the toolbar waits for it.
    const bool holds = row >= 0 && (!rule.insideExpanded || JobList->rowHeight(row) > JobList->verticalHeader()->defaultSectionSize());
    m_toolbarAwaits = !at && holds ? chosen->key : JobKey{};
    if (!at) {
        ControlPanel->hide();
        return false;
    }
    ControlPanel->resize(ControlPanel->sizeHint());
    ShowRowToolbar(*ControlPanel, *JobList, row, *at);
    ShowToolbarOverflow(*ControlPanel, JobList->viewport()->width() - at->x());
    return true;
}

void JobGridPanel::hideRowToolbar()
{
    ControlPanel->hide();
    ControlPanel->setEnabled(true);
    toolbarShown(false);
}

bool JobGridPanel::keepToolbarOfGoneJob()
{
    if (ControlPanel->isHidden() || !ControlPanel->rect().contains(ControlPanel->mapFromGlobal(QCursor::pos())))
        return false;
    if (ControlPanel->isEnabled()) {
        ControlPanel->setEnabled(false);
        ControlPanel->installEventFilter(this);
    }
    return true;
}

void JobGridPanel::ShowToolbar(bool show, bool focusLoss)
{
    if (!ControlPanel)
        return;
    const auto hide = [this] { hideRowToolbar(); };
    if (HideIcons && HideIcons->isChecked()) {
        hide();
        return;
    }
    const int row = currentRow();
    if (!show || row < 0) {
        if (!show || !keepToolbarOfGoneJob())
            hide();
        if (!show && focusLoss && row >= 0 && !PrefLeaveAddressExpanded)
            closeOpenRow();
        return;
    }
    // The toolbar acts on the chosen job only, beside its row.
    const SJob *chosen = chosenJobRow();
    const TListJob *job = chosen ? m_model->job(chosen->key) : nullptr;
    if (!job) {
        if (!keepToolbarOfGoneJob())
            hide();
        return;
    }
    ControlPanel->setEnabled(true);
    SetButtons(*job);
    QPalette p = ControlPanel->palette();
    p.setColor(QPalette::Window, SelectedJobFill());
    ControlPanel->setPalette(p);
    if (!placeRowToolbar({PrefShowAddr, toolbarInset})) {
        hide();
        return;
    }
    lastJob = *job;
    toolbarShown(true);
}

void JobGridPanel::toolbarShown(bool on)
{
    if (!m_look || m_look->toolbarVisible == on)
        return;
    m_look->toolbarVisible = on;
    JobList->viewport()->update();
}

bool JobGridPanel::rowToolbarUp() const
{
    if (!ControlPanel)
        return false;
    const SJob *chosen = chosenJobRow();
    return !ControlPanel->isHidden() || (chosen && m_toolbarAwaits.book && chosen->key == m_toolbarAwaits);
}

bool JobGridPanel::clickedCurrentRowAgain(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_rowAtPress = static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton ? currentRow() : -1;
        return false;
    case QEvent::MouseButtonDblClick: m_rowAtPress = -1; return false;
    case QEvent::MouseButtonRelease: {
        const auto *me = static_cast<const QMouseEvent *>(event);
        const int pressed = std::exchange(m_rowAtPress, -1);
        return me->button() == Qt::LeftButton && pressed >= 0 && pressed == currentRow()
               && JobList->indexAt(me->position().toPoint()).row() == pressed;
    }
    default: return false;
    }
}

void JobGridPanel::revealRow(int row)
{
    const SJob *r = m_model->rowAt(row);
    if (!r || r->group)
        return;
    m_revealKey = r->key;
    // While a click may still become a double click the rows stay where
    // they were drawn (as the item views' own scrolling waits): the second
    // press lands on the row the first one chose. Only the hand puts the
    // reveal off: the panel asking again as its list changes leaves the
    // time the press set, else a busy list would put it off for good and
    // scroll the row away under a pointer that has come to rest on it.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        m_reveal->start(QApplication::doubleClickInterval() + 100);
        return;
    }
    if (m_reveal->isActive())
        return;
    revealNow();
}

void JobGridPanel::revealNow()
{
    const int row = m_revealKey.book ? m_model->rowOf(m_revealKey) : -1;
    m_revealKey = {};
    auto *grid = qobject_cast<GridTableView *>(JobList);
    if (grid && row >= 0 && row == chosenRow())
        grid->revealRowFoot(row);
}

void JobGridPanel::followRowToolbar()
{
    if (m_followDue)
        return;
    m_followDue = true;
    QTimer::singleShot(0, this, [this] {
        m_followDue = false;
        if (rowToolbarUp())
            ShowToolbar(true, false);
    });
}

bool JobGridPanel::pressChoseCurrentRow() const
{
    return m_pressed.isValid() && m_pressed.row() == currentRow() && (m_pressed.flags() & Qt::ItemIsEnabled);
}

bool JobGridPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The hand has gone from a toolbar kept, greyed, after its job left.
    if (ControlPanel && watched == ControlPanel && event->type() == QEvent::Leave) {
        ControlPanel->removeEventFilter(this);
        if (!ControlPanel->isEnabled())
            hideRowToolbar();
    }
    if (JobList && watched == JobList && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        gridFocusChanged(*static_cast<const QFocusEvent *>(event));
    if (JobList && watched == JobList->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<const QMouseEvent *>(event)->position().toPoint();
        m_pressed = JobList->indexAt(at);
        if (m_focusPress == FocusPress::Awaited)
            m_focusPress = PressOnItem(JobList, at) ? FocusPress::OnRow : FocusPress::OnNoRow;
    }
    if (m_reopenWaits && JobList) {
        const QEvent::Type type = event->type();
        if (watched == JobList->viewport() && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick))
            m_reopenWaits = false; // the press chooses for itself
        else if ((watched == JobList->viewport() && type == QEvent::Leave)
                 || (watched == JobList && (type == QEvent::ShortcutOverride || type == QEvent::KeyPress)))
            reopenForKeyboard();
    }
    return TPanelBase::eventFilter(watched, event);
}

bool JobGridPanel::pointerOverRows() const
{
    const QWidget *rows = JobList->viewport();
    return rows->isVisible() && rows->rect().contains(rows->mapFromGlobal(QCursor::pos()));
}

void JobGridPanel::reopenForKeyboard()
{
    m_reopenWaits = false;
    if (!JobList->hasFocus())
        return;
    reopenChosenRow();
    ShowToolbar(true, true);
}

void JobGridPanel::gridFocusChanged(const QFocusEvent &event)
{
    // A menu of the grid or of its toolbar opening and closing leaves the
    // row and its toolbar as they stand.
    if (event.reason() == Qt::PopupFocusReason)
        return;
    if (event.lostFocus()) {
        m_toolbarAwaits = {};
        m_reopenWaits = false;
        // Taken by a press elsewhere, which may yet become a drag onto these
        // rows (a driver dragged from the Driver List onto the open job): the
        // rows stay as drawn until that press is over, the drop landing on
        // the job drawn under it.
        if (event.reason() == Qt::MouseFocusReason) {
            awaitPressEnd();
            return;
        }
        m_lossAwaitsPress = false;
        gridFocusLost(event.reason());
        return;
    }
    // Back before the press that took it was over: nothing was lost.
    m_lossAwaitsPress = false;
    // The window came forward with the pointer over the rows, most likely
    // by a press on them that has still to arrive: nothing may open and
    // slide the rows under it first. The row opens again when a key comes
    // or the pointer leaves the rows; a press chooses its own.
    if (event.reason() == Qt::ActiveWindowFocusReason && pointerOverRows()) {
        m_reopenWaits = true;
        return;
    }
    // The press that brings the focus reaches the rows after it.
    m_focusPress = event.reason() == Qt::MouseFocusReason ? FocusPress::Awaited : FocusPress::None;
    if (m_focusDue)
        return;
    // Once the event that brought the focus is handled: a press on a row
    // chooses that row where it was drawn, before anything opens and moves
    // the rows under it; a press below the last row acts on nothing: the
    // job chosen before stays chosen for the keys, its row and toolbar
    // closed.
    m_focusDue = true;
    QTimer::singleShot(0, this, [this] {
        m_focusDue = false;
        if (std::exchange(m_focusPress, FocusPress::None) == FocusPress::OnNoRow)
            return;
        reopenForKeyboard();
    });
}

void JobGridPanel::awaitPressEnd()
{
    if (std::exchange(m_lossAwaitsPress, true))
        return;
    platform::WhenPressEnds(this, [this] {
        if (!std::exchange(m_lossAwaitsPress, false) || JobList->hasFocus())
            return;
        gridFocusLost(Qt::MouseFocusReason);
    });
}

const SJob *JobGridPanel::GetCurrentJob() const
{
    const SJob *r = m_model->rowAt(currentRow());
    return r && !r->group ? r : nullptr;
}

QPoint JobGridPanel::cellScreenPoint(int column) const
{
    const QRect r = JobList->visualRect(m_model->index(currentRow(), column));
    return r.isValid() ? JobList->viewport()->mapToGlobal(r.topLeft()) : JobList->mapToGlobal(QPoint(0, 0));
}

void JobGridPanel::queryJob(const TListJob &job) const
{
    std::unique_ptr<TZELJob> full = job.CreateZELJob();
    const QPoint p = JobList->mapToGlobal(QPoint(100, JobList->height() / 2 - 145));
    RunQueryJob(p.x(), p.y(), full.get(), nullptr);
}

std::optional<bool> JobGridPanel::driverEntryKey(QChar key)
{
    const char16_t c = key.unicode();
    if (c == '.') {
        if (driverEnterMode)
            m_entryBox->clear();
        driverEnterMode = !driverEnterMode;
        return false;
    }
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if ((letter && driverEnterMode) || (c >= '0' && c <= '9') || c == 'R' || c == 'r') {
        m_entryBox->setText(m_entryBox->text() + key.toUpper());
        return true;
    }
    if (c == 8) {
        m_entryBox->setText(m_entryBox->text().chopped(m_entryBox->text().isEmpty() ? 0 : 1));
        return true;
    }
    return std::nullopt;
}

void JobGridPanel::clearEntry()
{
    driverEnterMode = false;
    if (m_entryBox)
        m_entryBox->clear();
}
