/*
 * Turns a set of job keys, each with the number under which it joined, into the sorted and grouped
 * rows of a job grid. SortMe is the centre: it rebuilds the rows for the model, with shorter
 * routes when a pushed change leaves the last full sort usable. At most one row is open at detail
 * height; it is remembered by job key as well as by grid row, because sorting moves rows. Mouse
 * and key events come in through eventFilter and lead to that open row, the toolbar and the main
 * window's job. buildWorkList must run first, since it creates the grid and the option boxes the
 * other methods use.
 */
#include "worklists/Frames/TFrameWorkList.h"

#include "board/ColourBox.h"
#include "board/Frames/AllocatedActions.h"
#include "board/Frames/AllocatedJobActions.h"
#include "board/Frames/AllocatedTotals.h"
#include "board/TFZELDespatch.h"
#include "board/grid/GridView.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/SortJobRows.h"
#include "jobs/TListJob.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "platform/Registry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <optional>

TFrameWorkList::TFrameWorkList(worklist::Family family, QWidget *parent) : JobGridPanel(parent), m_family(family)
{
    m_cells.look.completed = family == worklist::Family::Completed;
}

TFrameWorkList::~TFrameWorkList() = default;

// Lays the heading bar over a row that holds the grid, which takes the spare width, and the
// options panel.
void TFrameWorkList::buildWorkList(const QString &heading, const TZELColumnDef *defs, int count, JobListKind list)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    const HeadingBar bar = makeHeadingBar(heading, boardcolour::WorkHeading, true);
    AllocHeading = bar.heading;
    OptionsButton = bar.options;
    OptionsButton->setCheckable(true);
    m_heading = bar.layout;
    outer->addWidget(bar.bar);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    outer->addLayout(body, 1);

    // Set before the grid and the option boxes are made, as both are given these values when they
    // are built.
    m_cells.look.bgColour = boardcolour::CreamValue;
    m_cells.look.textColour = 0;
    m_cells.look.headingColour = ColourNone;
    buildJobGrid(m_cells.look.bgColour, defs, count, list);
    JobList->setFont(QFont(QStringLiteral("Tahoma"), 9));
    // The size 9 here is also the default readCommonSettings falls back on, so a panel without a
    // stored size keeps this look.
    JobList->verticalHeader()->setDefaultSectionSize(allocated::DetailRowHeight(9));
    JobList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A table view's mouse events go to its viewport, not to the view itself, so the clicks and
    // drags in eventFilter need the filter here.
    JobList->viewport()->installEventFilter(this);
    body->addWidget(JobList, 1);

    OptionsPanel = makeOptionsPanel(this);
    m_options = new QVBoxLayout(optionsBody(OptionsPanel));
    auto *form = new QFormLayout;
    const allocated::LookBoxes look = allocated::AddLookRows(
        *form, OptionsPanel, {m_cells.look.bgColour, m_cells.look.textColour, m_cells.look.headingColour, {}});
    OptionFontSize = look.fontSize;
    CLBackground = look.background;
    CLText = look.text;
    CLHeading = look.heading;
    m_options->addLayout(form);
    LMDButton7 = new QToolButton(OptionsPanel);
    LMDButton7->setText(QStringLiteral("Columns"));
    // This mode splits the button: its face emits clicked, its arrow opens the menu, and the two
    // do different work below.
    LMDButton7->setPopupMode(QToolButton::MenuButtonPopup);
    AvailableCols = new QMenu(LMDButton7);
    LMDButton7->setMenu(AvailableCols);
    m_options->addWidget(LMDButton7);
    // The stretch keeps the common rows together at the top; a row appended to this layout later
    // lands below it.
    m_options->addStretch(1);
    body->addWidget(OptionsPanel);

    // A checkable button flips its own state when clicked, so the state is set again from what the
    // panel really did. The toolbar is put away before the grid's width changes.
    connect(OptionsButton, &QToolButton::clicked, this, [this] {
        ShowToolbar(false, false);
        const bool closing = slideOptionsPanel(OptionsPanel, optionsPanelWidth);
        OptionsButton->setChecked(!closing);
    });
    connect(OptionFontSize, &QSpinBox::valueChanged, this, [this](int size) { OptionFontSizeChange(size); });
    connect(CLBackground, &QComboBox::currentIndexChanged, this, [this] {
        m_cells.look.bgColour = ColourBoxValue(CLBackground);
        applyColours();
    });
    connect(CLText, &QComboBox::currentIndexChanged, this, [this] {
        m_cells.look.textColour = ColourBoxValue(CLText);
        applyColours();
    });
    // The heading colour has no place in the grid's palette, so a repaint is enough and
    // applyColours is not needed.
    connect(CLHeading, &QComboBox::currentIndexChanged, this, [this] {
        m_cells.look.headingColour = ColourBoxValue(CLHeading);
        JobList->viewport()->update();
    });
    // The button takes the grid's widths; the menu shows and hides columns.
    connect(LMDButton7, &QToolButton::clicked, this, [this] {
        // Column j of the grid is activecolumns[j], while columns also holds the hidden ones, so
        // the two are matched by kind and not by index. A hidden column finds no match and keeps
        // its last width.
        for (int j = 0; j < int(activecolumns.size()); ++j)
            for (TZELColumn &c : columns)
                if (c.kind == activecolumns[size_t(j)].kind)
                    c.width = gridColumnWidth(j);
    });
    // The menu is filled afresh at each opening so that its ticks follow the columns' present
    // state; clear() deletes the old actions and their connections with them. While processExits
    // is false the actions' handler does nothing.
    connect(AvailableCols, &QMenu::aboutToShow, this, [this] {
        processExits = false;
        AvailableCols->clear();
        for (size_t i = 0; i < columns.size(); ++i) {
            QAction *a = AvailableCols->addAction(columns[i].name);
            a->setCheckable(true);
            a->setChecked(columns[i].enabled);
            // The index is captured by value, as the loop variable is gone when the action fires,
            // and it is checked again in case the columns have changed since.
            connect(a, &QAction::triggered, this, [this, i](bool on) {
                if (!processExits || i >= columns.size())
                    return;
                // The shown columns keep the widths the despatcher dragged them to.
                for (int j = 0; j < int(activecolumns.size()); ++j)
                    for (TZELColumn &c : columns)
                        if (c.kind == activecolumns[size_t(j)].kind)
                            c.width = gridColumnWidth(j);
                // Switched after the widths are read: the loop above pairs grid columns with the
                // columns shown until now, a pairing FixActiveColumns is about to renew.
                columns[i].enabled = on;
                FixActiveColumns();
                SortMe();
                JobList->viewport()->update();
            });
        }
        processExits = true;
    });
}

// Puts the background and text colours into the grid's palette, with cream and black as the
// fallbacks.
void TFrameWorkList::applyColours()
{
    QPalette gp = JobList->palette();
    gp.setColor(QPalette::Base, ColourOr(m_cells.look.bgColour, boardcolour::Cream));
    gp.setColor(QPalette::Text, ColourOr(m_cells.look.textColour, Qt::black));
    JobList->setPalette(gp);
    JobList->viewport()->update();
}

// Each look value passes its present setting as the default, so a name missing from the registry
// leaves that colour as it was. processExits is lowered while the boxes are filled and then put
// back to what it was, not simply raised.
void TFrameWorkList::readCommonSettings(const platform::Registry &reg)
{
    WorkListLook &look = m_cells.look;
    look.bgColour = storedInt(reg, "bgcolor", nullptr, look.bgColour);
    look.textColour = storedInt(reg, "txtcolor", nullptr, look.textColour);
    look.headingColour = storedInt(reg, "headingcolor", nullptr, look.headingColour);
    const bool was = processExits;
    processExits = false;
    OptionFontSize->setValue(storedInt(reg, "size", nullptr, 9));
    SetColourBoxValue(CLBackground, look.bgColour);
    SetColourBoxValue(CLText, look.textColour);
    SetColourBoxValue(CLHeading, look.headingColour);
    processExits = was;
    readColumnSettings(reg, QStringLiteral("alloc.colenabled"));
    // Called outright because a spin box signals only a changed number: a stored 9 over a box
    // already at 9 would apply nothing. The size comes from the box, which holds it within its
    // range.
    OptionFontSizeChange(OptionFontSize->value());
    applyColours();
}

// The names for size and colours must stay the same as in readCommonSettings, or a saved choice is
// lost at the next start.
void TFrameWorkList::writeCommonSettings(platform::Registry &reg) const
{
    const WorkListLook &look = m_cells.look;
    reg.writeInteger(QStringLiteral("width"), JobList->width());
    reg.writeInteger(QStringLiteral("height"), JobList->height());
    reg.writeInteger(QStringLiteral("size"), OptionFontSize->value());
    reg.writeInteger(QStringLiteral("bgcolor"), look.bgColour);
    reg.writeInteger(QStringLiteral("txtcolor"), look.textColour);
    reg.writeInteger(QStringLiteral("headingcolor"), look.headingColour);
    writeColumnSettings(reg);
}

// Repaints what the grid already holds; rows that came, went or changed place need SortMe.
bool TFrameWorkList::Refresh()
{
    JobList->viewport()->update();
    return true;
}

int TFrameWorkList::defaultRowHeight() const
{
    return allocated::DetailRowHeight(OptionFontSize->value());
}

void TFrameWorkList::OptionFontSizeChange(int size)
{
    QFont f = JobList->font();
    f.setPointSize(size);
    JobList->setFont(f);
    JobList->verticalHeader()->setDefaultSectionSize(allocated::DetailRowHeight(size));
    // A new default section size resets the height of the visible rows, the open one too, so that
    // row has to be given its detail height again.
    keepOpenRowWithItsJob();
    JobList->viewport()->update();
    if (toolbarShowing())
        ShowToolbar(true, false);
}

// The hash has no order of its own, so the keys are sorted by joining number. With A at 1 and B at
// 2, showing A again gives it 3, and the result is B, A.
std::vector<JobKey> TFrameWorkList::shownKeys() const
{
    std::vector<std::pair<quint64, JobKey>> byJoin;
    byJoin.reserve(size_t(m_shown.size()));
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it)
        byJoin.emplace_back(it.value(), it.key());
    std::sort(byJoin.begin(), byJoin.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<JobKey> out;
    out.reserve(byJoin.size());
    for (const auto &[joined, key] : byJoin)
        out.push_back(key);
    return out;
}

bool TFrameWorkList::lastSortHolds(const QDateTime &now) const
{
    // Only a pushed change under the order of the last full sort; "now"
    // moves the overdue order, so under it a full sort follows at least once a minute.
    const SortedUnder &u = m_sortedUnder;
    // The distance in time counts both ways, so a clock set back by a minute ends the hold too:
    // 59999 ms still holds, 60000 does not. Orders that do not follow the clock hold at any age.
    return flushingPush() && u.valid && u.order == sortorder && u.reverse == (reverseSort == 1)
           && (!worklist::ClockOrdered(sortorder)
               || (u.now.isValid() && now.isValid() && std::abs(u.now.msecsTo(now)) < 60000));
}

// The row carries just its key; an empty result tells the callers that the job is no longer shown.
std::optional<SJob> TFrameWorkList::shownRow(const JobKey &k) const
{
    if (!m_shown.contains(k))
        return std::nullopt;
    SJob r;
    r.key = k;
    return r;
}

bool TFrameWorkList::insertTouched(const worklist::JobOfKey &jobOf, const QDateTime &now)
{
    // Only a pushed change of a few jobs under the order of the last full
    // sort; "now" moves the overdue order, so a full sort follows at least
    // once a minute.
    if (!lastSortHolds(now))
        return false;
    const SortedUnder &u = m_sortedUnder;
    std::vector<SJob> kept, added;
    const auto rowOf = [this](const JobKey &k) { return shownRow(k); };
    if (!SplitTouchedRows(m_sorted, changedRows({}), m_shown.size(), rowOf, kept, added))
        return false;
    // Compared under the time of the last full sort, not the present one, since the kept rows were
    // ordered by it and mixing two times could break the order. That time is not moved on here, so
    // pushes cannot put off the full sort: after one at 10:00:00, pushes at 10:00:20 and 10:00:50
    // insert, and one at 10:01:00 sorts afresh.
    worklist::InsertRows(kept, std::move(added), jobOf, sortorder, reverseSort == 1, m_family, u.now);
    m_sorted = std::move(kept);
    return true;
}

// Takes the cheapest of three routes: repaint the touched rows in place, insert the touched jobs
// into the last sorted rows, or sort the whole list. The last two go on to group the rows and hand
// them to the model.
void TFrameWorkList::SortMe()
{
    if (dontsort) {
        m_sortedUnder.valid = false; // changes pass by unsorted
        return;
    }
    std::vector<SJob> rows;
    const worklist::JobOfKey jobOf = [this](const JobKey &k) { return m_model->job(k); };
    const QDateTime now = GetTimeNow();
    // A push that moves no row and changes no group repaints its rows, no
    // more (judged on the rows the grid shows, so not while it holds them).
    if (lastSortHolds(now) && !m_model->rowsHeld()
        && worklist::RowsStayInPlace(
            m_model->rows(), changedRows({}), [this](const JobKey &k) { return m_model->rowOf(k); },
            [this](const JobKey &k) { return shownRow(k); }, jobOf, sortorder, reverseSort == 1, m_family,
            m_sortedUnder.now, __global_usa)) {
        // jobCount and m_sorted need no change on this route, as the same jobs stay in the same
        // order.
        m_model->jobsChanged(changedRows({}));
        keepOpenRowWithItsJob();
        return;
    }
    // An order without a comparer gives no place to insert at, so it is sorted in full and its
    // result is not kept for later pushes.
    if (worklist::ComparerOf(sortorder, m_family) && insertTouched(jobOf, now)) {
        rows = m_sorted;
    } else {
        for (const JobKey &k : shownKeys()) {
            SJob r;
            r.key = k;
            rows.push_back(r);
        }
        worklist::SortRows(rows, jobOf, sortorder, reverseSort == 1, m_family, now);
        m_sortedUnder.valid = worklist::ComparerOf(sortorder, m_family) != nullptr;
        if (m_sortedUnder.valid) {
            m_sorted = rows;
            m_sortedUnder.order = sortorder;
            m_sortedUnder.reverse = reverseSort == 1;
            m_sortedUnder.now = now;
        }
    }
    // Counted before group rows are added, so it is the number of jobs, and before the rows may be
    // moved away into the grid's list.
    jobCount = int(rows.size());
    // A pushed change repaints its touched rows only; anything else every row.
    QSet<JobKey> keys;
    if (!flushingPush()) {
        keys.reserve(qsizetype(rows.size()));
        for (const SJob &r : rows)
            keys.insert(r.key);
    }
    // Groups go into the grid's list alone; m_sorted keeps job rows only, so that the next push
    // can insert among them.
    std::vector<SJob> grid = worklist::HasGroups(sortorder, m_family)
                                 ? worklist::AddGroups(sortorder, m_family, rows, jobOf, __global_usa)
                                 : std::move(rows);
    m_cells.look.sortorder = sortorder;
    // New rows can move the grid's selection, and JobListClick returns at once while this flag is
    // up, so a sort is not taken for a click. The former value is restored for a caller that had
    // already raised it.
    const bool was = dontUpdate;
    dontUpdate = true;
    m_model->setRows(std::move(grid), changedRows(keys));
    dontUpdate = was;
    keepOpenRowWithItsJob();
}

QString TFrameWorkList::GetSortDescription() const
{
    return worklist::GetSortDescription(sortorder, reverseSort == 1, m_family);
}

void TFrameWorkList::HeadingClicked(int kind)
{
    // The all allocated panel closes its detail row first; the completed one keeps it.
    if (m_family == worklist::Family::AllAllocated && m_expanded) {
        setExpandedRow(-1);
        ShowToolbar(false, false);
    }
    // The order must be settled before the look, the headings and SortMe, which all go by it.
    // Outside a push lastSortHolds is false, so this leads to a full sort unless sorting is off.
    worklist::HeadingClick(kind, m_family, sortorder, reverseSort);
    m_cells.look.sortorder = sortorder;
    m_model->headingsChanged();
    SortMe();
    JobList->viewport()->update();
    ShowHeading();
}

int TFrameWorkList::expandedRow() const
{
    return m_expanded ? m_model->rowOf(m_expandedKey) : -1;
}

// Closes the open row, then opens the given one: with row 4 open and 7 asked for, 4 returns to
// normal height and 7 gets the detail height. A group row or a row that does not exist leaves none
// open. m_expandedKey is cleared on the way, so a caller that wants it kept must set it
// afterwards.
void TFrameWorkList::setExpandedRow(int row)
{
    const int normal = defaultRowHeight();
    // The model may have shrunk since the height was given, so the remembered row is checked
    // against the present count.
    if (m_heightRow >= 0 && m_heightRow < m_model->rowCount() && m_heightRow != row)
        JobList->setRowHeight(m_heightRow, normal);
    m_heightRow = -1;
    m_expanded = false;
    m_expandedKey = {};
    const SJob *r = m_model->rowAt(row);
    if (!r || r->group)
        return;
    JobList->setRowHeight(row, ExpandedHeight);
    m_heightRow = row;
    m_expanded = true;
    m_expandedKey = r->key;
}

// Moves the detail height to where the open job now stands: if a sort takes it from row 3 to row
// 5, row 3 goes back to normal and 5 is enlarged. When the job is not shown the row counts as
// closed, though its key is kept.
void TFrameWorkList::keepOpenRowWithItsJob()
{
    const int row = m_expanded ? m_model->shownRowOf(m_expandedKey) : -1;
    const int normal = defaultRowHeight();
    if (m_heightRow >= 0 && m_heightRow < m_model->rowCount() && m_heightRow != row)
        JobList->setRowHeight(m_heightRow, normal);
    m_heightRow = row;
    if (row >= 0)
        JobList->setRowHeight(row, ExpandedHeight);
    else
        m_expanded = false;
    oldUnallocRow = row;
}

bool TFrameWorkList::toolbarShowing() const
{
    return m_cells.look.toolbarVisible;
}

// Does nothing without a control panel, with the address lines switched off, for a job not
// allocated (time_a not valid), or when the chosen row is open already.
void TFrameWorkList::reopenChosenRow()
{
    const SJob *r = chosenJobRow();
    const TListJob *j = r ? m_model->job(r->key) : nullptr;
    if (!ControlPanel || !j || !PrefShowAddr || !j->time_a.isValid() || (m_expanded && expandedRow() == chosenRow()))
        return;
    setExpandedRow(chosenRow());
    oldUnallocRow = chosenRow();
}

void TFrameWorkList::showAndRecommend(const JobKey &key)
{
    const TListJob *j = m_model->job(key);
    if (!j)
        return;
    // Worked on as a copy, and looked up again afterwards, because showing the job may change the
    // list and take the record away. If it has gone, nothing is recommended.
    const TListJob copy = *j;
    allocated::ShowJobInMain(&copy, false);
    if (const TListJob *now = m_model->job(key))
        allocated::Recommend(*now);
}

// Has three outcomes: no current row clears the main window's job, the job clicked last is opened
// again, and another row closes the old one and takes its place.
void TFrameWorkList::JobListClick()
{
    if (dontUpdate)
        return;
    const int row = currentRow();
    if (row < 0) {
        if (PrefShowAddr)
            ShowToolbar(false, false);
        setExpandedRow(-1);
        oldUnallocRow = -1;
        allocated::ShowJobInMain(nullptr, false);
        return;
    }
    const SJob *r = GetCurrentJob();
    const TListJob *j = r ? m_model->job(r->key) : nullptr;
    // m_expandedKey outlives the open state: it is also set for a job whose row was not enlarged,
    // so a second click on that job is recognised here.
    if (j && r->key == m_expandedKey && row == m_model->rowOf(m_expandedKey)) {
        // The row already open: open it again, and its toolbar.
        if (PrefShowAddr && j->time_a.isValid() && JobList->rowHeight(row) != ExpandedHeight)
            setExpandedRow(row);
        revealRow(row);
        if (!toolbarShowing() && j->time_a.isValid())
            ShowToolbar(true, false);
        // The key is copied since r points into the model's rows, which may change while the job
        // is being shown.
        const JobKey key = r->key;
        lastJob = *j;
        showAndRecommend(key);
        return;
    }
    setExpandedRow(-1);
    // A group row, or a row whose job the model does not know, leaves no job shown and no toolbar.
    if (!j) {
        allocated::ShowJobInMain(nullptr, false);
        lastJob.reset();
        ShowToolbar(false, false);
        return;
    }
    const JobKey key = r->key;
    const bool allocatedJob = j->time_a.isValid();
    lastJob = *j;
    // Set here too because setExpandedRow below runs just for allocated jobs with the address
    // lines on.
    m_expandedKey = key;
    if (PrefShowAddr && allocatedJob)
        setExpandedRow(row);
    oldUnallocRow = row;
    showAndRecommend(key);
    if (m_expanded)
        revealRow(row);
    // Comes last, when the row has its height and has been brought into view; a job that is not
    // allocated hides the toolbar.
    ShowToolbar(allocatedJob, false);
}

// Toggles the detail row. The first click of the pair has normally been through JobListClick, so
// with PrefShowAddr on an allocated job's row is already open and this closes it; with it off,
// this opens it.
void TFrameWorkList::JobListDblClick()
{
    const int row = currentRow();
    const SJob *r = GetCurrentJob();
    if (!r || !pressChoseCurrentRow())
        return;
    if (m_expanded && expandedRow() == row) {
        ShowToolbar(false, false);
        setExpandedRow(-1);
        // Put back after setExpandedRow cleared it, so that the next click on this row takes the
        // reopening branch of JobListClick.
        m_expandedKey = r->key;
        return;
    }
    const bool toolbarWasHidden = !toolbarShowing();
    setExpandedRow(row);
    if (toolbarWasHidden) {
        ShowToolbar(true, false);
        showAndRecommend(r->key);
    }
}

// Closes the row just when the current row is the open one and still stands higher than normal.
void TFrameWorkList::closeOpenRow()
{
    const int row = currentRow();
    if (JobList->rowHeight(row) > defaultRowHeight() && m_expanded && expandedRow() == row)
        setExpandedRow(-1);
}

void TFrameWorkList::gridFocusLost(Qt::FocusReason why)
{
    // Another window taking the keyboard leaves the open row and its toolbar.
    if (why != Qt::ActiveWindowFocusReason)
        JobGridPanel::gridFocusLost(why);
}

// Q asks about the chosen job, held as a copy so that a change of the list meanwhile does not
// touch it. Without a chosen job the key is passed on.
bool TFrameWorkList::gridKey(QKeyEvent *event)
{
    const QString t = event->text();
    const std::optional<TListJob> chosen = chosenJob();
    if ((t == QLatin1String("q") || t == QLatin1String("Q")) && chosen) {
        queryJob(*chosen);
        return true;
    }
    return false;
}

// Serves two objects: the grid for keys and resizing, its viewport for the mouse. Returning true
// keeps an event from the view.
bool TFrameWorkList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == JobList) {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (gridKey(static_cast<QKeyEvent *>(event)))
                return true;
            break;
        case QEvent::KeyRelease: {
            auto *ke = static_cast<QKeyEvent *>(event);
            // The callback may be unset, so it is tested before the call; without it the key goes
            // the usual way.
            if (ke->key() == Qt::Key_Left && FZELDespatch && FZELDespatch->FocusUnallocated) {
                FZELDespatch->FocusUnallocated(FZELDespatch->unallocatedData);
                return true;
            }
            break;
        }
        case QEvent::Resize:
            if (toolbarShowing())
                ShowToolbar(true, false);
            break;
        default: break;
        }
        return JobGridPanel::eventFilter(watched, event);
    }
    if (watched == JobList->viewport()) {
        // A click that moved the selection was handled as it moved.
        if (clickedCurrentRowAgain(event))
            JobListClick();
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // A press arms a possible drag, but one on empty space is disarmed at once, as there
            // is no job there to drag.
            m_dragArm.follow(event);
            if (!PressOnItem(JobList, static_cast<QMouseEvent *>(event)->position().toPoint()))
                m_dragArm.disarm();
            break;
        case QEvent::MouseButtonRelease: m_dragArm.follow(event); break;
        case QEvent::MouseButtonDblClick:
            // Disarmed so that moving the mouse during a double click does not start a drag.
            m_dragArm.disarm();
            JobListDblClick();
            return true;
        default: break;
        }
    }
    return JobGridPanel::eventFilter(watched, event);
}
