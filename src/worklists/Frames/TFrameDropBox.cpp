/*
 * Builds the grid of box jobs and keeps its rows in step with the job cache. m_jobs holds one row
 * per listed job, marks included; onItem adds and removes rows there and onFlush decides whether a
 * sort is due. SortMe either fits the changed jobs into the last sorted list or sorts everything
 * afresh, then adds the hub heading rows and passes the result to the model. Heading rows exist
 * only in the model's list, so m_jobs and m_sorted hold job rows alone. Clicks, drags and printing
 * work from these same rows.
 */
#include "worklists/Frames/TFrameDropBox.h"

#include "board/BoardColours.h"
#include "board/Frames/JobActionHooks.h"
#include "board/TFZELDespatch.h"
#include "board/grid/ColumnFit.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/SortJobRows.h"
#include "jobs/TJobListHandler.h"
#include "link/LayoutOptions.h"
#include "link/ReferenceData.h"
#include "link/TDListComms.h"
#include "link/ZELTools.h"
#include "platform/Registry.h"
#include "worklists/DropBoxColumns.h"
#include "worklists/DropBoxRules.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>

void TFrameDropBox::Install()
{
    TPanelFactory::install(QStringLiteral("dropbox"), TPanelBase::Kind<TFrameDropBox>());
}

TFrameDropBox::TFrameDropBox(QWidget *parent) : JobGridPanel(parent)
{
    buildWidgets();
}

TFrameDropBox::~TFrameDropBox()
{
    // The members that onItem and onFlush use are still whole here; they are destroyed right after
    // this body.
    stopFeed();
}

void TFrameDropBox::buildWidgets()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    const HeadingBar bar = makeHeadingBar(QStringLiteral("Drop Box"), boardcolour::PanelHeading, true);
    BoxHeading = bar.heading;
    // The panel has no options: the bar carries the print commands and, at
    // its right end, the typed driver number.
    OptionsButton = bar.options;
    OptionsButton->hide();
    PrintButton = new QToolButton(bar.bar);
    PrintButton->setText(QStringLiteral("Print connote or manifest"));
    PrintButton->setPopupMode(QToolButton::InstantPopup);
    // Stays empty until beforeSettings fills it through buildPrintMenu, which reads the hub list
    // at that time.
    PrintMenu = new QMenu(PrintButton);
    PrintButton->setMenu(PrintMenu);
    bar.layout->insertWidget(1, PrintButton);
    m_entryBox = makeEntryBox(bar.bar);
    bar.layout->addWidget(m_entryBox);
    outer->addWidget(bar.bar);

    buildJobGrid(boardcolour::CreamValue, DropBoxColumnTable, int(std::size(DropBoxColumnTable)));
    JobList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    JobList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    JobList->verticalHeader()->setDefaultSectionSize(18);
    JobList->setFont(QFont(QStringLiteral("Tahoma"), 8));
    // An unfocused grid shows its current row on the row's own colours,
    // framed; the despatcher's colours are for the grid with the keyboard.
    QPalette p = JobList->palette();
    p.setColor(QPalette::Highlight, boardcolour::Cream);
    p.setColor(QPalette::HighlightedText, Qt::black);
    JobList->setPalette(p);
    outer->addWidget(JobList, 1);

    // A panel squeezed to nothing would be lost to the despatcher.
    setMinimumSize(12, 12);

    HubMenu = new QMenu(this);
    // QMenu hides, and says so, before the chosen action is triggered. A reset done directly here
    // would take the job away before AllocateBoxJobMenuClick could read it, so it is queued to run
    // afterwards.
    connect(HubMenu, &QMenu::aboutToHide, this, [this] {
        // A dismissed menu lets the dropped job go; a chosen hub has used it by then.
        QMetaObject::invokeMethod(this, [this] { droppedJob.reset(); }, Qt::QueuedConnection);
    });
}

void TFrameDropBox::beforeSettings()
{
    // With -1 there is no earlier click for a Shift press to extend from.
    lastLeftClick = -1;
    for (TZELColumn &c : columns)
        if (c.kind == DropBoxCol::Depot)
            c.enabled = __global_dropboxdepot;
    buildPrintMenu();
}

void TFrameDropBox::buildPrintMenu()
{
    PrintMenu->clear();
    // child is the pattern for the object name of a hub's entry: "pmd%1" for the hub at index 2
    // becomes "pmd2". It is used only when there are submenus.
    struct Command {
        const char *caption;
        const char *child;
        std::function<void(int hub)> run;
    };
    // The flags read opposite ways: PrintManifest takes byDate and PrintConnotes takes byCustomer,
    // so true means by date in the first pair and by customer in the second.
    const Command commands[] = {
        {"Print Manifest By Date", "pmd%1", [this](int hub) { PrintManifest(hub, true); }},
        {"Print Manifest By Customer", "pmc%1", [this](int hub) { PrintManifest(hub, false); }},
        {"Print DG Manifest", "pdgm%1", [this](int hub) { PrintDGManifest(hub); }},
        {"Print Connotes By Date", "pcd%1", [this](int hub) { PrintConnotes(hub, false); }},
        {"Print Connotes By Customer", "pcc%1", [this](int hub) { PrintConnotes(hub, true); }},
    };
    const QStringList hubs = __global_hubs;
    for (const Command &c : commands) {
        const QString caption = QString::fromLatin1(c.caption);
        // With three hubs each caption opens a submenu whose entries pass 0, 1 and 2, the
        // positions in the hub list. With one hub or none the caption is itself the command.
        if (hubs.size() <= 1) {
            // One hub stands for itself; with none every box job is printed.
            const int hub = hubs.isEmpty() ? -1 : 0;
            QAction *a = PrintMenu->addAction(caption);
            // The function is captured by copy because the local commands table is gone by the
            // time the entry is clicked.
            connect(a, &QAction::triggered, this, [run = c.run, hub] { run(hub); });
            continue;
        }
        QMenu *sub = PrintMenu->addMenu(caption);
        for (int i = 0; i < hubs.size(); ++i) {
            QAction *a = sub->addAction(hubs[i]);
            a->setObjectName(QString::fromLatin1(c.child).arg(i));
            a->setData(i);
            connect(a, &QAction::triggered, this, [run = c.run, i] { run(i); });
        }
    }
}

void TFrameDropBox::loadSettings()
{
    platform::Registry reg = settingsKey(QStringLiteral("frmDropBox"));
    // A size that was never saved falls back to the panel's present one, so width and height can
    // be missing independently.
    const int w = reg.valueExists(QStringLiteral("width")) ? reg.readInteger(QStringLiteral("width")) : width();
    const int h = reg.valueExists(QStringLiteral("height")) ? reg.readInteger(QStringLiteral("height")) : height();
    resize(w, h);
    // A column without a saved width starts wide enough for its heading and
    // a typical value in the grid's font. Saved widths go by position; the
    // table's kinds are its positions.
    FitDesignWidths(columns, JobList);
    // Runs after the fitting above so that a saved width replaces the fitted one.
    for (TZELColumn &c : columns) {
        const QString name = QStringLiteral("col%1").arg(c.kind);
        if (reg.valueExists(name))
            c.width = reg.readInteger(name);
    }
}

void TFrameDropBox::saveSettings()
{
    platform::Registry reg = settingsKey(QStringLiteral("frmDropBox"));
    reg.writeInteger(QStringLiteral("width"), width());
    reg.writeInteger(QStringLiteral("height"), height());
    for (int j = 0; j < int(activecolumns.size()); ++j)
        reg.writeInteger(QStringLiteral("col%1").arg(j), gridColumnWidth(j));
}

void TFrameDropBox::afterFirstRows()
{
    // front() and back() are undefined on an empty list, so without active columns the cells keep
    // the kinds they had.
    if (!activecolumns.empty()) {
        m_cells.firstKind = activecolumns.front().kind;
        m_cells.lastKind = activecolumns.back().kind;
    }
}

// ---- the job listener --------------------------------------------------------------------

void TFrameDropBox::onItem(int action, const JobKey &key, const TListJob *job)
{
    switch (action) {
    case lcInsert:
        // A job already listed keeps its row, because a fresh SJob would lose the mark the
        // despatcher put on it.
        if (job && dropbox::ShownInDropBox(*job) && !m_jobs.contains(key)) {
            SJob row;
            row.key = key;
            m_jobs.insert(key, row);
            m_rowsTouched = true;
        }
        break;
    case lcDelete:
        if (m_jobs.remove(key))
            m_rowsTouched = true;
        break;
    case lcClear:
        m_jobs.clear();
        m_rowsTouched = true;
        break;
    case lcModify:
        if (job && UpdateJob(key, *job))
            m_rowsTouched = true;
        break;
    // An action not handled above counts as a change, so the next flush sorts.
    default: m_rowsTouched = true; break;
    }
}

bool TFrameDropBox::UpdateJob(const JobKey &key, const TListJob &job)
{
    // A job that is no longer a box job, or whose hub is not selected, loses its row. The result
    // of remove is false when it had none, which lets onFlush skip the sort for pushes about other
    // work.
    if (!dropbox::IsBoxJob(job) || !dropbox::HubSelected(job.boxno))
        return m_jobs.remove(key);
    if (!m_jobs.contains(key)) {
        SJob row;
        row.key = key;
        m_jobs.insert(key, row);
    }
    // True even for a row that was already there: the job's changed fields may move it in the
    // order.
    return true;
}

void TFrameDropBox::clearRows()
{
    m_jobs.clear();
}

// Only a push can be skipped here; a flush for another reason ends in a sort whether or not rows
// were touched.
void TFrameDropBox::onFlush()
{
    // A push of jobs that neither had nor get a box row leaves every row as
    // it was: most pushes are of other work.
    if (flushingPush() && !m_rowsTouched)
        return;
    m_rowsTouched = false;
    SortMe();
}

bool TFrameDropBox::Refresh()
{
    if (!jlHandler)
        return false;
    // Going through UpdateJob keeps the marks on rows already present and drops those whose hub is
    // no longer selected.
    static_cast<const TJobListHandler *>(jlHandler)->ForEachActiveJob([this](const TListJob &j) {
        if (dropbox::IsBoxJob(j))
            UpdateJob(JobKey{j.book, j.bday}, j);
    });
    SortMe();
    return true;
}

// ---- sorting and the grid -----------------------------------------------------------------

bool TFrameDropBox::insertTouched(const dropbox::JobOfKey &jobOf, const QDateTime &now)
{
    // Only a pushed change under the order of the last full sort; no order
    // of the box moves with the clock.
    Q_UNUSED(now);
    // The first call finds m_sortedAt invalid, and a newly chosen order differs from
    // m_sortedOrder; both lead SortMe to the full sort.
    if (!flushingPush() || m_sortedOrder != sortorder || !m_sortedAt.isValid())
        return false;
    std::vector<SJob> kept, added;
    // Answers with nothing for a job that has lost its row since the last sort.
    const auto rowOf = [this](const JobKey &k) -> std::optional<SJob> {
        const auto it = m_jobs.constFind(k);
        return it == m_jobs.cend() ? std::nullopt : std::optional<SJob>(*it);
    };
    if (!SplitTouchedRows(m_sorted, changedRows({}), m_jobs.size(), rowOf, kept, added))
        return false;
    dropbox::InsertBoxRows(kept, std::move(added), jobOf, sortorder);
    // m_sorted is replaced only once the merged list is complete; an early return above leaves the
    // work to SortMe's full sort.
    m_sorted = std::move(kept);
    return true;
}

void TFrameDropBox::SortMe()
{
    const dropbox::JobOfKey jobOf = [this](const JobKey &k) { return m_model->job(k); };
    const QDateTime now = GetTimeNow();
    // Stays empty when the touched jobs were fitted in, and holds every job's key after a full
    // sort, so changedRows is told which of the two happened.
    QSet<JobKey> all;
    if (!insertTouched(jobOf, now)) {
        std::vector<SJob> rows;
        rows.reserve(size_t(m_jobs.size()));
        for (const SJob &r : m_jobs) {
            rows.push_back(r);
            all.insert(r.key);
        }
        dropbox::SortBoxRows(rows, jobOf, sortorder);
        m_sorted = std::move(rows);
        m_sortedOrder = sortorder;
        m_sortedAt = now;
    }
    // Counts jobs only; the hub headings added below are not part of it.
    jobCount = int(m_jobs.size());
    m_model->setRows(dropbox::AddHubGroups(m_sorted, jobOf, __global_hubs), changedRows(all));
}

void TFrameDropBox::HeadingClicked(int kind)
{
    // A negative order marks a column that does not sort. A second click on the same heading does
    // nothing, so it does not reverse the rows.
    const int order = dropbox::HeadingClickOrder(kind);
    if (order < 0 || order == sortorder)
        return;
    sortorder = order;
    SortMe();
    JobList->viewport()->update();
}

void TFrameDropBox::JobListClick()
{
    if (dontUpdate)
        return;
    const SJob *r = GetCurrentJob();
    if (!r)
        return;
    if (FZELDespatch)
        FZELDespatch->ShowJob(r->key.book, r->key.bday, false, false);
    if (const TListJob *j = m_model->job(r->key); j && jobActionHooks().RecommendJob)
        jobActionHooks().RecommendJob(*j);
}

bool TFrameDropBox::SelectJob(int book, int bday)
{
    // Another panel's selection is the despatcher's choice here too.
    const int row = m_model->rowOf(JobKey{book, bday});
    if (row >= 0) {
        // The row is chosen before JobListClick, which works on whatever job is current.
        chooseRow(row);
        JobList->setFocus();
        JobListClick();
    }
    return true;
}

void TFrameDropBox::setActive(bool active)
{
    // Repaints only when the state really flips, since the focus events may report a state already
    // held.
    if (m_cells.active == active)
        return;
    m_cells.active = active;
    JobList->viewport()->update();
}

const SJob *TFrameDropBox::jobRowAt(QPoint pos) const
{
    // The viewport's rowAt gives -1 below the last row, so a null from the model is expected here,
    // and hub headings are turned into null as well.
    const SJob *r = m_model->rowAt(JobList->rowAt(pos.y()));
    return r && !r->group ? r : nullptr;
}
