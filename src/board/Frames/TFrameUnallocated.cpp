/*
 * Sorts the jobs whose time_a is not set into two maps, m_shown for the rows on the grid and
 * m_advanced for those the advanced-job options hold back. Changes from the job list reach onItem,
 * which edits the maps and notes in m_rowsTouched whether the grid is affected; onFlush then has
 * SortMe bring the grid into line and puts the open row, toolbar and Job Details back with the
 * current row. A minute timer runs RefreshAdvancedWork, which moves rows between the maps as their
 * visibility turns and ends in the same SortMe. SortMe repaints, inserts or sorts afresh,
 * depending on what is known of the change, so code that edits the maps must leave m_sortedUnder
 * truthful. The remaining code builds the widgets, keeps the settings and turns keys, clicks and
 * drags into commands on the chosen job.
 */
#include "board/Frames/TFrameUnallocated.h"

#include "board/Frames/UnallocatedActions.h"
#include "board/Frames/UnallocatedColumns.h"
#include "board/Frames/UnallocatedHooks.h"
#include "board/Frames/UnallocatedRowToolbar.h"
#include "board/TFZELDespatch.h"
#include "board/grid/GridView.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/JobListFeed.h"
#include "board/grid/SortJobRows.h"
#include "jobs/DespatchCommands.h"
#include "jobs/DragRoute.h"
#include "jobs/JobAct.h"
#include "jobs/TDragDrop.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "link/Clock.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TDListComms.h"
#include "link/ZELTools.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// One set of hooks for the whole program, built on the first call, so they can be filled in before
// or after a panel exists. A hook left empty has to be tested before it is called, as Keypress
// does with RunJobSearch.
UnallocatedHooks &unallocatedHooks()
{
    static UnallocatedHooks hooks;
    return hooks;
}

namespace {

const QString kHeading = QStringLiteral("        Unallocated Work");

// Service areas count from 1, so 0 and numbers past the end of the list fall back to area 1. With
// three areas loaded, 3 stays 3 and 4 becomes 1.
int ValidArea(int sa)
{
    return sa == 0 || sa > int(__global_Winservareas.size()) ? 1 : sa;
}

}

void TFrameUnallocated::Install()
{
    TPanelFactory::install(QStringLiteral("unallocated"), TPanelBase::Kind<TFrameUnallocated>());
}

TFrameUnallocated::TFrameUnallocated(QWidget *parent) : JobGridPanel(parent)
{
    toolbarInset = 4;
    buildWidgets();
}

TFrameUnallocated::~TFrameUnallocated()
{
    // Stopped in this destructor's body, while the row maps and the cells are still there. By the
    // time the base destructor runs, the members of this class are already gone.
    stopFeed();
}

void TFrameUnallocated::buildWidgets()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    const HeadingBar bar = makeHeadingBar(kHeading, boardcolour::WorkHeading, true);
    UnallocHeading = bar.heading;
    OptionsButton = bar.options;
    // Two names for one widget: LMDPanelFill2 is used here for the typed text, and m_entryBox
    // points at the same box.
    LMDPanelFill2 = m_entryBox = makeEntryBox(bar.bar);
    bar.layout->insertWidget(1, LMDPanelFill2);
    outer->addWidget(bar.bar);
    ExcelButton = new QToolButton(bar.bar);
    ExcelButton->setText(QStringLiteral("Export to Excel"));
    connect(ExcelButton, &QToolButton::clicked, this, [this] { ExportToExcel(); });
    // Placed and shown with the date controls.

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    outer->addLayout(body, 1);

    buildJobGrid(m_cells.look.bgColour, UnallocatedColumnTable, int(std::size(UnallocatedColumnTable)));
    JobList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    JobList->setFont(QFont(QStringLiteral("Tahoma"), 9));
    JobList->setDragEnabled(true);
    body->addWidget(JobList, 1);

    OptionsPanel = makeOptionsPanel(this);
    auto *opts = new QGridLayout(optionsBody(OptionsPanel));
    ShowAdvanced = new QCheckBox(QStringLiteral("Show Advanced Jobs (CTL-A)"), OptionsPanel);
    RadioButton2 = new QRadioButton(QStringLiteral("Advanced for next"), OptionsPanel);
    TrackBar1 = new QSlider(Qt::Horizontal, OptionsPanel);
    TrackBar1->setRange(0, 16);
    CheckBox1 = new QCheckBox(QStringLiteral("Show only advanced Jobs"), OptionsPanel);
    RadioButton5 = new QRadioButton(QStringLiteral("All jobs for a date"), OptionsPanel);
    DateTimePicker1 = new QDateEdit(OptionsPanel);
    DateTimePicker1->setCalendarPopup(true);
    OptionFontSize = new QSpinBox(OptionsPanel);
    OptionFontSize->setRange(7, 20);
    OptionFontSize->setValue(9);
    UseOldIcons = new QCheckBox(QStringLiteral("Use Old Icons"), OptionsPanel);
    HideIcons = new QCheckBox(QStringLiteral("Hide Icons"), OptionsPanel);
    HideMapIcon = new QCheckBox(QStringLiteral("Hide the customer map icon if enabled"), OptionsPanel);
    ShowName = new QCheckBox(QStringLiteral("Display Name in place of suburb"), OptionsPanel);
    // Counts the grid rows as the controls are added, so a new option goes in by adding a line,
    // with no renumbering of those below it.
    int r = 0;
    opts->addWidget(ShowAdvanced, r++, 0, 1, 2);
    opts->addWidget(RadioButton2, r++, 0, 1, 2);
    opts->addWidget(TrackBar1, r++, 0, 1, 2);
    opts->addWidget(CheckBox1, r++, 0, 1, 2);
    opts->addWidget(RadioButton5, r++, 0, 1, 2);
    // The row number is not advanced here, which leaves the label and the spin box side by side;
    // the box's own line moves on to the next row.
    opts->addWidget(new QLabel(QStringLiteral("Detail Size :"), OptionsPanel), r, 0);
    opts->addWidget(OptionFontSize, r++, 1);
    opts->addWidget(UseOldIcons, r++, 0, 1, 2);
    opts->addWidget(HideIcons, r++, 0, 1, 2);
    opts->addWidget(HideMapIcon, r++, 0, 1, 2);
    opts->addWidget(ShowName, r++, 0, 1, 2);
    // The row after the last control takes the spare height, keeping the options together at the
    // top.
    opts->setRowStretch(r, 1);
    body->addWidget(OptionsPanel);
    buildOptions(bar.bar);
    buildToolbar();

    // Connected after the ranges and starting values are set, so setting those up runs none of
    // these handlers.
    connect(ShowAdvanced, &QCheckBox::toggled, this, [this] { ShowAdvancedChange(); });
    // The signal is clicked and not toggled, so setChecked from code does not reach
    // RadioButton5Click. Code that changes these buttons must call it itself, as
    // ShowAdvancedChange and SetAdvanceOption do.
    for (QRadioButton *b : {RadioButton2, RadioButton5})
        connect(b, &QRadioButton::clicked, this, [this] { RadioButton5Click(); });
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { DateTimePicker1Change(); });
    connect(OptionFontSize, &QSpinBox::valueChanged, this, [this](int v) { OptionFontSizeChange(v); });
    for (QCheckBox *c : {UseOldIcons, HideIcons, HideMapIcon, ShowName})
        connect(c, &QCheckBox::toggled, this, [this] { updateLook(); });

    RefreshJob = new QTimer(this);
    RefreshJob->setInterval(60000);
    connect(RefreshJob, &QTimer::timeout, this, [this] {
        // Stopped for the length of the refresh and started again after it, so a tick cannot come
        // in the middle of one and the next minute is counted from its end.
        RefreshJob->stop();
        RefreshAdvancedWork();
        RefreshJob->start();
    });
}

void TFrameUnallocated::beforeSettings()
{
    DateTimePicker1->setDate(GetTimeNow().date());
    DateTimePicker1->setDate(LocalToday());
}

// The minute timer starts here and not where it is built, so no refresh runs over the lists before
// this call. Destroy stops it again.
void TFrameUnallocated::afterFirstRows()
{
    showColourOptions();
    RefreshJob->start();
}

bool TFrameUnallocated::Destroy()
{
    // Stopped before the base class takes the panel down, so no tick refreshes a grid that is
    // being dismantled.
    RefreshJob->stop();
    return JobGridPanel::Destroy();
}

void TFrameUnallocated::clearRows()
{
    m_shown.clear();
    m_advanced.clear();
    // m_sorted still holds the old rows. Marking the record invalid makes the next SortMe build
    // its order from m_shown and not insert into them.
    m_sortedUnder.valid = false;
}

// Each value is asked for by its registry name, with the layout option's name beside it where
// there is one, and the value to use if neither gives any. The options are put into the widgets
// first and the handlers are run at the end, because setting a widget to the value it already has
// emits no signal.
void TFrameUnallocated::loadSettings()
{
    platform::Registry reg = settingsKey(QStringLiteral("frmUnallocated"));
    const auto readInt = [&](const char *name, const char *def, int current) {
        return storedInt(reg, name, def, current);
    };
    const auto readBool = [&](const char *name, const char *def, bool current) {
        return storedBool(reg, name, def, current);
    };
    if (reg.valueExists(QStringLiteral("width")))
        JobList->resize(reg.readInteger(QStringLiteral("width")), JobList->height());
    OptionFontSize->setValue(readInt("size", "unalloc.detailsize", OptionFontSize->value()));
    // Read here but not applied until the other options are in place, since ticking ShowAdvanced
    // runs a refresh that judges visibility by them.
    const bool advanced = readBool("advanced", "unalloc.showadvanced", false);
    UseOldIcons->setChecked(readBool("useoldicons", nullptr, false));
    HideIcons->setChecked(readBool("hideicons", nullptr, false));
    ShowName->setChecked(readBool("suburb", nullptr, false));
    UnallocLook &look = m_cells.look;
    look.bgColour = readInt("bgcolor", "unalloc.bgcolor", look.bgColour);
    look.advJobColour = readInt("advjobbkg", "unalloc.advjobbkg", look.advJobColour);
    look.permJobColour = readInt("permjobbkg", "unalloc.permjobbkg", look.permJobColour);
    look.textColour = readInt("txtcolor", "unalloc.txtcolor", look.textColour);
    look.headingColour = readInt("headingcolor", "unalloc.headingcolor", look.headingColour);
    const int option = readInt("advanceoption", "unalloc.advanceoption", 0);
    HideMapIcon->setChecked(readBool("hidemapicon", nullptr, false));
    CheckBox1->setChecked(readBool("onlyadvanced", nullptr, false));
    TrackBar1->setValue(readInt("advancenotice", "unalloc.advnotice", TrackBar1->value()));
    // Set by hand because the slider emits nothing when the stored position equals its present
    // one.
    RadioButton2->setText(TrackBarCaption(TrackBar1->value()));
    readColumnSettings(reg, QStringLiteral("unalloc.colenabled"));
    ShowAdvanced->setChecked(advanced);
    // Ticking ShowAdvanced may already have picked RadioButton2, so the stored choice is applied
    // after it. With advanced on and a stored option of 1, this clears both buttons and the
    // ShowAdvancedChange below picks RadioButton2 again, so the option in force is 2.
    SetAdvanceOption(option);
    // Needed even when the box did not change: with advanced stored as false, an unticked box
    // emits no signal and the dependent controls would stay enabled.
    ShowAdvancedChange();
    updateLook();
    OptionFontSizeChange(OptionFontSize->value());
}

// The value names must match those in loadSettings, including "suburb", which holds the ShowName
// box in both. The colours come from the look in use, the rest from the widgets.
void TFrameUnallocated::saveSettings()
{
    platform::Registry reg = settingsKey(QStringLiteral("frmUnallocated"));
    const UnallocLook &look = m_cells.look;
    reg.writeInteger(QStringLiteral("width"), JobList->width());
    reg.writeInteger(QStringLiteral("height"), JobList->height());
    reg.writeInteger(QStringLiteral("size"), OptionFontSize->value());
    reg.writeBool(QStringLiteral("advanced"), ShowAdvanced->isChecked());
    reg.writeBool(QStringLiteral("useoldicons"), UseOldIcons->isChecked());
    reg.writeBool(QStringLiteral("hideicons"), HideIcons->isChecked());
    reg.writeBool(QStringLiteral("suburb"), ShowName->isChecked());
    reg.writeInteger(QStringLiteral("bgcolor"), look.bgColour);
    reg.writeInteger(QStringLiteral("advjobbkg"), look.advJobColour);
    reg.writeInteger(QStringLiteral("permjobbkg"), look.permJobColour);
    reg.writeInteger(QStringLiteral("txtcolor"), look.textColour);
    reg.writeInteger(QStringLiteral("headingcolor"), look.headingColour);
    reg.writeInteger(QStringLiteral("advanceoption"), GetAdvanceOption());
    reg.writeInteger(QStringLiteral("advancenotice"), TrackBar1->value());
    reg.writeBool(QStringLiteral("onlyadvanced"), CheckBox1->isChecked());
    reg.writeBool(QStringLiteral("hidemapicon"), HideMapIcon->isChecked());
    writeColumnSettings(reg);
}

// ---- the job listener ----------------------------------------------------------------

SJob TFrameUnallocated::makeRow(const TListJob &job) const
{
    // A row holds just the key, area and company. Times, texts and colours are looked up from the
    // job through the model, so a change to those needs a repaint but no new row.
    SJob r;
    r.key = JobKey{job.book, job.bday};
    r.sa = ValidArea(job.sa);
    // A company outside 0 to CompanySlots - 1 is filed under slot 0, so later uses of the number
    // stay in range.
    r.company = job.company >= 0 && job.company < CompanySlots ? job.company : 0;
    return r;
}

// Edits the two maps and sets m_rowsTouched; the grid itself waits for onFlush, so a burst of
// changes costs one sort. A key stands in at most one of the maps, which is why each path removes
// it before inserting it.
void TFrameUnallocated::onItem(int action, const JobKey &key, const TListJob *job)
{
    // Only a job that had a row or gets a shown one changes the grid; a
    // flush of other jobs' pushes leaves it alone.
    switch (action) {
    case lcInsert: {
        if (!job || job->time_a.isValid())
            return;
        const SJob row = makeRow(*job);
        if (!IsChannelSelected(row.company, row.sa))
            return;
        // The second remove is skipped when the first succeeds, which is enough because a key is
        // never in both maps. The old place goes even if the job returns to the same map, so the
        // row carries its new area and company.
        const bool had = m_shown.remove(key) || m_advanced.remove(key);
        const bool visible = IsVisibleJob(*job);
        (visible ? m_shown : m_advanced).insert(key, row);
        // A job that had no row and is held back leaves the flag as it was. One that had a row in
        // either map, or gets a shown one, sets it.
        m_rowsTouched = m_rowsTouched || had || visible;
        break;
    }
    case lcDelete:
        if (m_shown.remove(key) || m_advanced.remove(key))
            m_rowsTouched = true;
        break;
    case lcClear:
        m_shown.clear();
        m_advanced.clear();
        m_rowsTouched = true;
        break;
    case lcModify:
        if (job && ModifyJob(key, *job))
            m_rowsTouched = true;
        break;
    // An action not known here counts as a change, at the cost of a sort that may not be needed.
    default: m_rowsTouched = true; break;
    }
}

// Refiles one job and tells whether the grid may have changed. It also serves jobs not seen
// before, so Refresh can pass jobs through it whether they have a row or not.
bool TFrameUnallocated::ModifyJob(const JobKey &key, const TListJob &job)
{
    const SJob row = makeRow(job);
    // A job with time_a set, or on a channel not selected, belongs in neither map. The result is
    // true if it had a row to lose.
    if (job.time_a.isValid() || !IsChannelSelected(row.company, row.sa))
        return m_shown.remove(key) || m_advanced.remove(key);
    const bool had = m_shown.remove(key) || m_advanced.remove(key);
    const bool visible = IsVisibleJob(job);
    (visible ? m_shown : m_advanced).insert(key, row);
    // A new job held back changes nothing that is shown.
    return had || visible;
}

bool TFrameUnallocated::Refresh()
{
    if (!jlHandler)
        return false;
    // Jobs already held are refiled, not doubled, because ModifyJob removes the key first. The
    // sort is left until the walk is done, so it runs once and not for each job.
    static_cast<const TJobListHandler *>(jlHandler)->ForEachActiveJob([this](const TListJob &j) {
        if (!j.time_a.isValid())
            ModifyJob(JobKey{j.book, j.bday}, j);
    });
    SortMe();
    return true;
}

void TFrameUnallocated::onFlush()
{
    // Only a push can be skipped this way; a flush for another reason goes on to sort and redraw
    // even with no row touched.
    if (flushingPush() && !m_rowsTouched)
        return;
    m_rowsTouched = false;
    // The current row follows its job (or group caption) through the sort.
    const int openBefore = m_expandedKey.book ? m_model->rowOf(m_expandedKey) : -1;
    // The sort can renumber the rows, so openBefore had to be read first. It is kept as the place
    // where the open row stood, not where it stands now.
    SortMe();
    // The grid leaves the open height at the place of a job that went, on
    // the row that took that place. A job that went while the rows are held
    // under the hand stands greyed in its place, its open row's space kept
    // until the hold ends: nothing below it slides up under the pointer.
    const SJob *heldThere = openBefore >= 0 ? m_model->shownRowAt(openBefore) : nullptr;
    const bool openHeld = heldThere && !heldThere->group && heldThere->key == m_expandedKey;
    if (openBefore >= 0 && m_model->rowOf(m_expandedKey) < 0 && !openHeld) {
        // If the open job was the last row, say row 5 of rows 0 to 5, there are now five rows and
        // no row 5 to set back.
        if (openBefore < m_model->rowCount())
            JobList->setRowHeight(openBefore, RowHeightForFontSize(OptionFontSize->value()));
        m_expandedKey = {};
    }
    const int row = currentRow();
    const SJob *r = m_model->rowAt(row);
    // Read once before the row is opened or closed, so both steps below act on the same answer.
    const bool toolbarUp = rowToolbarUp();
    if (r) {
        // Passing -1 closes the open row without opening another. That happens on a group caption,
        // with the address preference off, or when the row toolbar is down.
        expandRow(!r->group && PrefShowAddr && toolbarUp ? row : -1);
        oldUnallocRow = row;
    }
    if (toolbarUp)
        ShowToolbar(true, false);
    // The chosen job, changed, is shown again; a row the panel moved to by
    // itself is never broadcast as chosen.
    if (JobList->hasFocus() && FZELDespatch)
        if (const SJob *j = chosenJobRow()) {
            FZELDespatch->ShowJob(j->key.book, j->key.bday, false, false);
            if (const TListJob *job = m_model->job(j->key); job && jobActionHooks().RecommendJob)
                jobActionHooks().RecommendJob(*job);
        }
    if (r && !r->group && JobList->rowHeight(row) == JobExpandedHeight)
        revealRow(row);
}

// Row heights belong to positions in the table, not to jobs, so after rows shift a tall row can be
// left under the wrong job. This sets such rows back to normal height and forgets the open key if
// its job is no longer on the grid. It does not make the open job's row tall; expandRow does that.
void TFrameUnallocated::keepOpenRowWithItsJob()
{
    const int open = m_expandedKey.book ? m_model->shownRowOf(m_expandedKey) : -1;
    if (open < 0)
        m_expandedKey = {};
    const int normal = RowHeightForFontSize(OptionFontSize->value());
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (r != open && JobList->rowHeight(r) == JobExpandedHeight)
            JobList->setRowHeight(r, normal);
}

// Keeps at most one row open: it first closes the last row handled and the row of the open job,
// which differ when a sort has moved that job, then opens the row given. A row number with no job,
// such as -1, or a group caption closes and opens nothing.
void TFrameUnallocated::expandRow(int row)
{
    const int normal = RowHeightForFontSize(OptionFontSize->value());
    for (int r : {oldUnallocRow, m_model->rowOf(m_expandedKey)})
        if (r >= 0 && r < m_model->rowCount() && JobList->rowHeight(r) != normal)
            JobList->setRowHeight(r, normal);
    // Cleared after the loop has used it to find the row to close. From here until a new row is
    // opened, no row counts as open.
    m_expandedKey = {};
    m_cells.dr1 = m_cells.dr2 = m_cells.dr3 = QRect();
    const SJob *r = m_model->rowAt(row);
    if (!r || r->group)
        return;
    JobList->setRowHeight(row, JobExpandedHeight);
    m_expandedKey = r->key;
}

// ---- sorting and the grid ----------------------------------------------------------------

TFrameUnallocated::SortedUnder TFrameUnallocated::SortedUnder::of(int order, bool reverse, const UnallocRules &r)
{
    // Records the order, direction and rules that m_sorted was built under. lastSortHolds compares
    // them with the present ones before rows are inserted into it.
    SortedUnder u;
    u.valid = true;
    u.order = order;
    u.reverse = reverse;
    u.rules = r;
    return u;
}

bool TFrameUnallocated::lastSortHolds(const UnallocRules &now) const
{
    // Under the overdue order and the ready-time groups the first sort of a
    // new minute takes the whole order afresh: rows put in place by the
    // minute before would stand among rows of this one.
    const SortedUnder &u = m_sortedUnder;
    return u.valid && u.order == sortorder && u.reverse == (reverseSort == 1) && UnallocOrderHolds(sortorder, u.rules, now);
}

// Tells SortMe which keys can have changed since the last sort. No value means that is not known
// and a full sort is needed. An empty set is a different answer: a minute in which no row turned
// visible or hidden gives one, and SortMe can then do without sorting.
std::optional<QSet<JobKey>> TFrameUnallocated::touchedKeys() const
{
    if (flushingPush())
        return changedRows({});
    if (m_movedByClock)
        return *m_movedByClock;
    return std::nullopt;
}

// Gives the row as it is now, or nothing if the job is held back or gone. That is how the helpers
// below tell a moved row from a removed one.
std::optional<SJob> TFrameUnallocated::shownRow(const JobKey &k) const
{
    const auto it = m_shown.constFind(k);
    return it == m_shown.cend() ? std::nullopt : std::optional<SJob>(*it);
}

bool TFrameUnallocated::touchedStayInPlace(const QSet<JobKey> &touched, const JobOfKey &jobOf)
{
    // Judged by the rules of the last sort and not by the current ones, because those are what the
    // rows on the grid were placed under.
    return UnallocRowsStayInPlace(
        m_model->rows(), touched, [this](const JobKey &k) { return m_model->rowOf(k); },
        [this](const JobKey &k) { return shownRow(k); }, jobOf, sortorder, reverseSort == 1, m_sortedUnder.rules,
        m_groupKeys);
}

bool TFrameUnallocated::insertTouched(const QSet<JobKey> &touched, const JobOfKey &jobOf)
{
    // Between flushes only the touched jobs change the shown rows.
    std::vector<SJob> kept, added;
    // Divides the last sort's rows into those left alone and the touched ones to be placed again.
    // The size of m_shown goes along as the number of rows expected; if the split fails, SortMe
    // builds the order again from m_shown.
    if (!SplitTouchedRows(m_sorted, touched, m_shown.size(), [this](const JobKey &k) { return shownRow(k); }, kept,
                          added))
        return false;
    InsertUnallocated(kept, std::move(added), jobOf, sortorder, reverseSort == 1, m_sortedUnder.rules);
    // The merged rows become the base for the next insertion. m_sortedUnder stays as it is, since
    // they still follow that order.
    m_sorted = std::move(kept);
    return true;
}

// Brings the grid into line with m_shown by the cheapest way that holds. Touched rows that keep
// their places are repainted; touched rows that move are inserted into m_sorted; otherwise the
// rows are gathered and sorted afresh. The first two need a sort order, a last sort that still
// holds and a known set of touched keys.
void TFrameUnallocated::SortMe()
{
    if (dontsort) {
        m_sortedUnder.valid = false; // changes pass by unsorted
        return;
    }
    const UnallocRules rules = UnallocRules::Current();
    std::vector<SJob> fresh;
    const JobOfKey jobOf = [this](const JobKey &k) { return m_model->job(k); };
    // A pushed change, or rows the clock moved between the lists, under the
    // last full sort's order: put in place, not sorted again.
    const std::optional<QSet<JobKey>> touched =
        UnallocComparatorOf(sortorder) && lastSortHolds(rules) ? touchedKeys() : std::nullopt;
    // A change that moves no row and changes no group repaints its rows, no
    // more (judged on the rows the grid shows, so not while it holds them).
    if (touched && !m_model->rowsHeld() && touchedStayInPlace(*touched, jobOf)) {
        // No row came, went or moved, so the heading, its count and the model's rows are left as
        // they are.
        m_model->jobsChanged(*touched);
        return;
    }
    const bool inserted = touched && insertTouched(*touched, jobOf);
    // A change put into the last sort's rows uses them as they are.
    const std::vector<SJob> &rows = inserted ? m_sorted : fresh;
    if (!inserted) {
        fresh.reserve(size_t(m_shown.size()));
        for (const SJob &r : m_shown)
            fresh.push_back(r);
        if (!UnallocComparatorOf(sortorder)) {
            // An order kept by hand is no base for insertion, so the next sort under a real order
            // starts from the beginning.
            m_sortedUnder.valid = false;
            // No order: keep the grid's present order, new rows last.
            std::vector<SJob> kept;
            QSet<JobKey> placed;
            for (const SJob &r : m_model->rows())
                if (!r.group && m_shown.contains(r.key)) {
                    // Taken from m_shown and not from the grid, so a changed area or company comes
                    // through. With A, C, B on the grid and B, C, D in m_shown, the result is C,
                    // B, D.
                    kept.push_back(m_shown.value(r.key));
                    placed.insert(r.key);
                }
            for (const SJob &r : fresh)
                if (!placed.contains(r.key))
                    kept.push_back(r);
            fresh = std::move(kept);
        } else {
            SortUnallocated(fresh, jobOf, sortorder, reverseSort == 1, rules);
            m_sorted = fresh;
            m_sortedUnder = SortedUnder::of(sortorder, reverseSort == 1, rules);
        }
    }
    // Counted before the group captions are added, so it is the number of jobs and not of grid
    // rows.
    jobCount = int(rows.size());
    // The leading colons pick the free function; without them the name would mean the label
    // member.
    UnallocHeading->setText(::UnallocHeading(sortorder, reverseSort == 1, rules.sortByPostcode, jobCount));
    // A pushed change repaints its touched rows only; anything else every row.
    QSet<JobKey> all;
    if (!flushingPush())
        for (const SJob &r : rows)
            all.insert(r.key);
    // After a change put in place only the touched rows' groups can change.
    m_model->setRows(AddUnallocGroups(sortorder, rows, jobOf, rules, m_groupKeys, inserted ? &*touched : nullptr),
                     changedRows(all));
}

QString TFrameUnallocated::GetSortDescription() const
{
    return ::GetSortDescription(sortorder, reverseSort == 1, PrefSortByPostcode);
}

void TFrameUnallocated::HeadingClicked(int kind)
{
    HeadingClick(kind, sortorder, reverseSort);
    // The cells draw from their own copy of the order, so it is brought up to date before the
    // headings and rows are redrawn.
    m_cells.look.sortorder = sortorder;
    m_model->headingsChanged();
    SortMe();
    JobList->viewport()->update();
}

void TFrameUnallocated::OptionFontSizeChange(int size)
{
    QFont f = JobList->font();
    f.setPointSize(size);
    JobList->setFont(f);
    m_cells.look.fontSize = size;
    JobList->verticalHeader()->setDefaultSectionSize(RowHeightForFontSize(size));
    JobList->viewport()->update();
    ShowToolbar(false, false);
}

void TFrameUnallocated::updateLook()
{
    UnallocLook &look = m_cells.look;
    look.sortorder = sortorder;
    look.hideIcons = HideIcons->isChecked();
    look.hideMapIcon = HideMapIcon->isChecked();
    look.showName = ShowName->isChecked();
    QPalette gp = JobList->palette();
    // A stored number that gives no valid colour leaves the grid's present background alone.
    if (ColourOf(look.bgColour).isValid())
        gp.setColor(QPalette::Base, ColourOf(look.bgColour));
    JobList->setPalette(gp);
    JobList->viewport()->update();
}

// ---- visibility and the advanced-jobs options ----------------------------------------------------

UnallocVisibility TFrameUnallocated::visibility() const
{
    // Gathers the options from the widgets into one value, so a whole pass over the rows is judged
    // by the same settings.
    UnallocVisibility v;
    v.showAdvanced = ShowAdvanced->isChecked();
    v.advanceOption = GetAdvanceOption();
    v.trackPosition = TrackBar1->value();
    v.onlyAdvanced = CheckBox1->isChecked();
    v.pickedDate = DateTimePicker1->date();
    return v;
}

bool TFrameUnallocated::IsVisibleJob(const TListJob &job) const
{
    // The colons matter: without them this member would hide the free function of the same name.
    return ::IsVisibleJob(job, visibility(), UnallocRules::Current());
}

void TFrameUnallocated::RefreshAdvancedWork()
{
    if (DateTimePicker1->isVisibleTo(this)) {
        // Today reads "Current Work"; an earlier day cannot be chosen.
        const QSignalBlocker block(DateTimePicker1);
        // Raising the minimum past the picked date moves that date, as when midnight passes with
        // the day before still chosen. The blocker keeps that from counting as a choice by the
        // despatcher. The special text is what Qt shows when the date equals the minimum.
        DateTimePicker1->setMinimumDate(GetTimeNow().date());
        DateTimePicker1->setSpecialValueText(QStringLiteral("Current Work"));
    }
    const UnallocVisibility v = visibility();
    const UnallocRules rules = UnallocRules::Current();
    // Only the rows whose visibility turned move between the lists; the
    // sort then puts those in place instead of sorting the day again.
    QSet<JobKey> moved;
    // The rows to move are collected first and moved afterwards, because a map must not be changed
    // while it is being walked.
    std::vector<SJob> toShown, toAdvanced;
    for (const SJob &r : m_shown) {
        const TListJob *j = m_model->job(r.key);
        // A row whose job the model cannot find counts as not visible and goes to the held-back
        // map; the loop below does not bring it back until the job is found.
        if (!(j && ::IsVisibleJob(*j, v, rules)))
            toAdvanced.push_back(r);
    }
    for (const SJob &r : m_advanced) {
        const TListJob *j = m_model->job(r.key);
        if (j && ::IsVisibleJob(*j, v, rules))
            toShown.push_back(r);
    }
    for (const SJob &r : toAdvanced) {
        m_shown.remove(r.key);
        m_advanced.insert(r.key, r);
        moved.insert(r.key);
    }
    for (const SJob &r : toShown) {
        m_advanced.remove(r.key);
        m_shown.insert(r.key, r);
        moved.insert(r.key);
    }
    // Lends the local set to touchedKeys for the length of this one sort. It must be null again
    // before the method returns, or a later sort would read a set that no longer exists. If
    // dontsort is on, the moves stand and the next allowed sort is a full one.
    m_movedByClock = &moved;
    SortMe();
    m_movedByClock = nullptr;
    // The minute's texts and colours of every row, moved or not.
    QSet<JobKey> all;
    all.reserve(m_shown.size());
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it)
        all.insert(it.key());
    m_model->jobsChanged(all);
    if (m_cells.look.toolbarVisible)
        ShowToolbar(true, false);
}

void TFrameUnallocated::ShowAdvancedChange()
{
    const bool on = ShowAdvanced->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(RadioButton2), static_cast<QWidget *>(RadioButton5),
                       static_cast<QWidget *>(TrackBar1), static_cast<QWidget *>(CheckBox1)})
        w->setEnabled(on);
    // Advanced jobs cannot be on with neither button chosen, so the first is picked.
    // RadioButton5Click is called because setChecked does not emit clicked.
    if (on && !RadioButton2->isChecked() && !RadioButton5->isChecked()) {
        RadioButton2->setChecked(true);
        RadioButton5Click();
    }
    setDateControlsVisible(on && RadioButton5->isChecked());
    RefreshAdvancedWork();
}

void TFrameUnallocated::SetAdvanceOption(int choice)
{
    // 2 and 5 each stand for a button; other numbers mean neither.
    if (choice != 2 && choice != 5) {
        const bool exclusive = RadioButton2->autoExclusive();
        for (QRadioButton *b : {RadioButton2, RadioButton5}) {
            // Qt will not let the checked button of an exclusive set be unchecked directly, so
            // exclusiveness is lifted for the change and then put back.
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(exclusive);
        }
        RadioButton5Click();
        return;
    }
    (choice == 2 ? RadioButton2 : RadioButton5)->setChecked(true);
    RadioButton5Click();
}

// The counterpart of SetAdvanceOption: 1 stands for no button chosen, and the result is what
// saveSettings stores and visibility passes on.
int TFrameUnallocated::GetAdvanceOption() const
{
    if (RadioButton2->isChecked())
        return 2;
    if (RadioButton5->isChecked())
        return 5;
    return 1;
}

bool TFrameUnallocated::AllocateDateChange(const QDateTime &d)
{
    if (d.isValid()) {
        // The main window's own broadcast: not a change by the despatcher.
        const QSignalBlocker block(DateTimePicker1);
        DateTimePicker1->setDate(d.date());
    }
    // Runs for an invalid date too; the picker then keeps its date and the rows are judged again
    // by it.
    RefreshAdvancedWork();
    return true;
}

// ---- selection -------------------------------------------------------------------------------

bool TFrameUnallocated::SelectJob(int book, int bday)
{
    // Another panel's selection is the despatcher's choice here too.
    const int row = m_model->rowOf(JobKey{book, bday});
    // A job that is not on this grid leaves the selection where it is, and the call still returns
    // true.
    if (row >= 0)
        chooseRow(row);
    return true;
}

void TFrameUnallocated::FocusMe()
{
    JobList->setFocus();
    // The focus key chooses the row the selection stands on.
    const SJob *r = GetCurrentJob();
    if (!r)
        return;
    // Copied before the row is chosen, since choosing it and the click handling can change the
    // model's rows and leave the pointer stale.
    const JobKey key = r->key;
    chooseRow(currentRow());
    JobListClick();
    if (FZELDespatch)
        FZELDespatch->ShowJob(key.book, key.bday, true, false);
}

void TFrameUnallocated::JobListClick()
{
    if (dontUpdate)
        return;
    const int row = currentRow();
    const SJob *r = GetCurrentJob();
    // A heading has no job, so the open row is closed, as it is when the address preference is
    // off.
    expandRow(r && PrefShowAddr ? row : -1);
    if (r) {
        revealRow(row);
        if (FZELDespatch)
            FZELDespatch->ShowJob(r->key.book, r->key.bday, false, false);
        if (const TListJob *j = m_model->job(r->key); j && jobActionHooks().RecommendJob)
            jobActionHooks().RecommendJob(*j);
    } else if (FZELDespatch) {
        // A heading holds no job: Job Details shows none.
        FZELDespatch->ShowJob(nullptr, false, false);
    }
    ShowToolbar(true, false);
    // Remembered so that the next expandRow can close this row when another is chosen.
    oldUnallocRow = row;
}

void TFrameUnallocated::FormMoved()
{
    if (m_cells.look.toolbarVisible)
        ShowToolbar(true, false);
}

// ---- keys ---------------------------------------------------------------------------------------

bool TFrameUnallocated::Keypress(QChar &key, int &fkey, Qt::KeyboardModifiers shift)
{
    if (!JobList->hasFocus())
        return false;
    // Only the row the despatcher chose is acted on. Commands pump the
    // event loop: work on a copy of the job.
    const std::optional<TListJob> job = chosenJob();

    // A nonzero fkey is handled wholly in this block and never reaches the character keys below. A
    // key that is used has key and fkey cleared, so nothing is left of it for the caller.
    if (fkey != 0) {
        // Ctrl+F opens the job search as it goes down: a hand often lets go
        // of Ctrl before the F, and the F's release comes without it.
        if (fkey == Qt::Key_F && (shift & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == Qt::ControlModifier) {
            if (unallocatedHooks().RunJobSearch)
                unallocatedHooks().RunJobSearch();
            key = QChar();
            fkey = 0;
            return true;
        }
        // With no job chosen, F2 and F5 are not taken and the caller is told so.
        if (!job)
            return false;
        if (fkey == Qt::Key_F2) {
            clearEntry();
            key = QChar();
            fkey = 0;
            // The times question and the confirmation's own are answered on the job as it was chosen.
            const JobAct act(job->book, job->bday);
            if (unallocated::ReadyToConfirm(*job))
                DCConfirm(*job, false);
            return true;
        }
        if (fkey == Qt::Key_F5) {
            clearEntry();
            key = QChar();
            fkey = 0;
            DCDeallocate(*job);
            return true;
        }
        return false;
    }

    // Offered to the driver number box first. An answer of either kind ends the matter; no value
    // means the key is not part of a driver entry and is looked at further.
    if (const std::optional<bool> taken = driverEntryKey(key))
        return *taken;
    const char16_t c = key.unicode();
    if (const FieldKey field = FieldKeyOf(c); field != FieldKey::None) {
        // The key counts as taken even without a chosen job; there is then no editor to open.
        if (job)
            OpenFieldEditor(field, *job, cellScreenPoint(6), cellScreenPoint(13));
        if (field == FieldKey::Vehicle)
            clearEntry();
        return true;
    }
    // Control letters arrive as their place in the alphabet: P is the 16th letter, so Ctrl+P is
    // 16, and Ctrl+A below is 1. Enter is 13.
    switch (c) {
    case 16: // Ctrl+P
        if (job)
            DCMoveSA(*job, __global_problemjobs);
        return true;
    case 'O':
    case 'o':
        if (job) {
            const JobAct act(job->book, job->bday);
            // A refusal here leaves the typed driver number in the box, unlike F2, which clears it
            // before asking.
            if (!unallocated::ReadyToConfirm(*job)) {
                key = QChar();
                fkey = 0;
                return true;
            }
            DCConfirm(*job, true);
        }
        clearEntry();
        return true;
    case 13:
        driverEnterMode = false;
        // A number with no chosen job, or an empty box, is cleared and nothing is allocated.
        if (job && !LMDPanelFill2->text().trimmed().isEmpty())
            typedKeyEnter(*job);
        else
            clearEntry();
        return true;
    default: break;
    }
    // Ctrl+A arrives as its control character, as Ctrl+P does: the
    // characters are offered without the keys held with them.
    if (c == 1) {
        ShowAdvanced->setChecked(!ShowAdvanced->isChecked());
        return true;
    }
    // Shift is among the barred keys, so a capital Q gets through with Caps Lock but not with
    // Shift held.
    if ((c == 'q' || c == 'Q') && !(shift & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))) {
        if (!job)
            return false;
        queryJob(*job);
        return true;
    }
    return false;
}

void TFrameUnallocated::typedKeyEnter(const TListJob &job)
{
    const QString typed = LMDPanelFill2->text().trimmed();
    const int drno = GetDriverNumber(typed);
    // Emptied once the number is read and before it is checked, so a refused number does not stay
    // to be joined with the next digits.
    clearEntry();
    if (drno == 0)
        return;
    const TdriverDetails *d = GetDriverDetails(drno);
    // A number with no driver details is refused with a beep. So is a driver not marked visible,
    // unless the manual allocation preference is on.
    if (!d || (!PrefManualAlloc && !d->visible)) {
        platform::Shell::beep();
        return;
    }
    DCPreallocate(drno, job);
    // The next line is the keystroke's own choice: the next job is chosen.
    const int row = currentRow();
    // The current row is read after the command, which may have changed the rows. On the last row
    // there is no next one and the selection stays.
    if (PrefAutoNextLinePreAlloc && row >= 0 && row + 1 < m_model->rowCount())
        chooseRow(row + 1);
}

// ---- drag and drop and the grid's own events -----------------------------------------------------

bool TFrameUnallocated::eventFilter(QObject *watched, QEvent *event)
{
    // Resize and key release are watched on the grid itself, but mouse and drop events on its
    // viewport, where Qt delivers them. The toolbar is placed again because its row's cells may
    // have moved.
    if (watched == JobList && event->type() == QEvent::Resize && m_cells.look.toolbarVisible)
        ShowToolbar(true, false);
    if (watched == JobList && event->type() == QEvent::KeyRelease) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Right && FZELDespatch && FZELDespatch->FocusAllocated)
            FZELDespatch->FocusAllocated(FZELDespatch->allocatedData);
    }
    if (watched != JobList->viewport())
        return JobGridPanel::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        clearEntry();
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        m_dragArm.press(at, PressOnItem(JobList, at));
        // The filter runs before the view handles the press, so this is the row that was current
        // before the click, not the one clicked.
        m_pressRow = currentRow();
        break;
    }
    case QEvent::MouseButtonDblClick:
        JobListDblClick();
        break;
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        JobListMouseUp(me->button(), me->position().toPoint());
        break;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (!rowToolbarUp() || !JobListStartDrag() || !m_dragArm.starts(me))
            break;
        const TListJob *j = m_model->job(chosenJobRow()->key);
        auto *data = new TDragDrop;
        data->fromUnalloc = true;
        data->fromBox = false;
        data->lj = *j;
        dragroute::Start(this, data);
        // Returning true keeps the move from the view, which has dragging enabled and could
        // otherwise begin a drag of its own.
        return true;
    }
    default:
        // Events not handled above are offered to the drag routing with this grid's drag-over and
        // drop handlers. Those it does not take go on to the base class, as do the mouse events
        // that left the switch by a break.
        if (dragroute::Route(
                event, [this](const TDragDrop *d, QPoint at) { return JobListDragOverAt(d, at); },
                [this](const TDragDrop &d, QPoint at) { JobListDragDrop(d, at); }))
            return true;
        break;
    }
    return JobGridPanel::eventFilter(watched, event);
}
