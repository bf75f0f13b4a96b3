// The all allocated work panel: its widgets, its lifecycle and callbacks,
// which jobs it holds and which of them it shows.
#include "worklists/Frames/TFrameAllAllocated.h"

#include "board/Frames/AllocatedActions.h"
#include "board/TFLaunch.h"
#include "board/TFZELDespatch.h"
#include "board/grid/JobGridModel.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TZELJob.h"
#include "jobs/TdriverDetails.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/TDListComms.h"
#include "link/ZELTools.h"
#include "worklists/AllAllocatedColumns.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

void TFrameAllAllocated::Install()
{
    // The name the factory knows the panel by; it must be installed before a panel of that name
    // can be made.
    TPanelFactory::install(QStringLiteral("allallocated"), TPanelBase::Kind<TFrameAllAllocated>());
}

TFrameAllAllocated::TFrameAllAllocated(QWidget *parent) : TFrameWorkList(worklist::Family::AllAllocated, parent)
{
    // The starting order 16 is written again in buildWidgets for the first heading, so the two
    // must change together.
    sortorder = 16;
    buildWidgets();
}

TFrameAllAllocated::~TFrameAllAllocated()
{
    // Stopped while this part of the object still exists, since the feed's callbacks end in the
    // overrides below.
    stopFeed();
}

void TFrameAllAllocated::buildWidgets()
{
    // Comes first: the code below uses the heading, its layout and the options panel.
    buildWorkList(worklist::AllAllocatedHeading(16, false), AllAllocatedColumnTable,
                  int(std::size(AllAllocatedColumnTable)), JobListKind::Active);

    // The check-state buttons: one of them is always down.
    QWidget *bar = AllocHeading->parentWidget();
    const auto stateButton = [&](const QString &text, const QString &hint) {
        auto *b = new QToolButton(bar);
        b->setText(text);
        b->setToolTip(hint);
        b->setCheckable(true);
        b->setAutoRaise(true);
        // Inserting at count - 1 keeps the layout's last item last and the buttons in the order
        // they are made.
        headingLayout()->insertWidget(headingLayout()->count() - 1, b);
        return b;
    };
    btnActiveJobs = stateButton(QStringLiteral("Active"), QStringLiteral("Show Active Jobs"));
    btnFirstCheck = stateButton(QStringLiteral("1st"), QStringLiteral("First Check"));
    btnSecondCheck = stateButton(QStringLiteral("2nd"), QStringLiteral("Second Check"));
    CheckButtons = new QButtonGroup(this);
    CheckButtons->setExclusive(true);
    for (QToolButton *b : {btnActiveJobs, btnFirstCheck, btnSecondCheck})
        CheckButtons->addButton(b);
    btnActiveJobs->setChecked(true);
    // buttonClicked comes from clicks and not from setChecked, so beforeSettings can put Active
    // down without a refresh.
    connect(CheckButtons, &QButtonGroup::buttonClicked, this, [this] {
        if (processExits)
            RefreshAdvancedWork();
    });

    // The date bar under the heading.
    DateSelect = new QWidget(this);
    auto *dates = new QHBoxLayout(DateSelect);
    dates->setContentsMargins(2, 1, 2, 1);
    SpeedButton9 = new QToolButton(DateSelect);
    SpeedButton9->setText(QStringLiteral("<"));
    SpeedButton9->setToolTip(QStringLiteral("Previous Day"));
    DateTimePicker = new QDateEdit(DateSelect);
    DateTimePicker->setCalendarPopup(true);
    DateTimePicker->setDisplayFormat(__global_usa ? QStringLiteral("M/d/yyyy") : QStringLiteral("d/MM/yyyy"));
    SpeedButton10 = new QToolButton(DateSelect);
    SpeedButton10->setText(QStringLiteral(">"));
    SpeedButton10->setToolTip(QStringLiteral("Next Day"));
    dates->addWidget(SpeedButton9);
    dates->addWidget(DateTimePicker);
    dates->addWidget(SpeedButton10);
    dates->addStretch(1);
    // Index 1 places the bar directly after the layout's first item.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, DateSelect);
    DateSelect->hide();
    connect(SpeedButton9, &QToolButton::clicked, this, [this] { MoveDate(-1); });
    connect(SpeedButton10, &QToolButton::clicked, this, [this] { MoveDate(1); });
    // Days set by the program must not count as picked: dontUpdate covers a running refresh or
    // applyDate, and processExits the loading of settings.
    connect(DateTimePicker, &QDateEdit::dateChanged, this, [this](QDate d) {
        if (!dontUpdate && processExits)
            applyDate(d);
    });

    QVBoxLayout *opts = optionsLayout();
    const auto check = [&](const QString &caption) {
        auto *c = new QCheckBox(caption, OptionsPanel);
        opts->insertWidget(opts->count() - 1, c);
        return c;
    };
    ShowJobsByDate = check(QStringLiteral("Show jobs for certain dates"));
    ShowZoneColours = check(QStringLiteral("Show Suburbs in Zone Colours"));
    HideIcons = check(QStringLiteral("Hide Icons"));
    HideFinishedJobs = check(QStringLiteral("Hide Finished Jobs"));
    ShowOnlyFinishedJobs = check(QStringLiteral("Show Only Finished Jobs"));
    // The bar follows the tick even while processExits is off; the filtering alone is held back.
    connect(ShowJobsByDate, &QCheckBox::toggled, this, [this](bool on) {
        DateSelect->setVisible(on);
        if (processExits)
            RefreshAdvancedWork();
    });
    // This changes how cells are painted, not which jobs are shown, so a repaint is enough.
    connect(ShowZoneColours, &QCheckBox::toggled, this, [this](bool on) {
        m_cells.look.showZoneColours = on;
        JobList->viewport()->update();
    });
    connect(HideIcons, &QCheckBox::toggled, this, [this](bool on) {
        m_cells.look.hideIcons = on;
        // Ticking the box with no toolbar out needs nothing. Otherwise ShowToolbar runs again, and
        // unticking can bring the toolbar out when a job row is chosen.
        if (toolbarShowing() || !on)
            ShowToolbar(toolbarShowing() || chosenJobRow(), false);
    });
    // The two finished-work boxes exclude each other.
    connect(HideFinishedJobs, &QCheckBox::toggled, this, [this](bool on) {
        // Clearing the other box runs its own handler, which refreshes once more. It stops there,
        // because a box being cleared leaves its partner alone.
        if (on)
            ShowOnlyFinishedJobs->setChecked(false);
        if (processExits)
            RefreshAdvancedWork();
    });
    connect(ShowOnlyFinishedJobs, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            HideFinishedJobs->setChecked(false);
        if (processExits)
            RefreshAdvancedWork();
    });

    buildToolbar();
    buildCommands();
    optionsPanelWidth = closeOptionsPanel(OptionsPanel, optionsPanelWidth);
}

bool TFrameAllAllocated::floating() const
{
    // The panel counts as floating when its parent form is a TFLaunch window.
    return qobject_cast<const TFLaunch *>(parentForm()) != nullptr;
}

TPanelBase::FocusRole TFrameAllAllocated::focusRole() const
{
    // A floating panel takes no focus role, so it does not stand in for the main window's
    // allocated panel.
    return floating() ? FocusRole::None : FocusRole::Allocated;
}

void TFrameAllAllocated::beforeSettings()
{
    m_hidden.clear();
    m_shown.clear();
    currentDriver = 0;
    oldDriverCount = 0;
    reverseSort = 0;
    // The check-state buttons serve the sites that check finished work.
    btnActiveJobs->setVisible(PrefDoubleCheckJobs);
    btnSecondCheck->setVisible(PrefDoubleCheckJobs);
    // Sites with a single check get Active and 2nd but not 1st.
    btnFirstCheck->setVisible(PrefDoubleCheckJobs && !PrefSingleCheckJobs);
    btnActiveJobs->setChecked(true);
    // Turned off so that clearing the boxes doesn't set off a refresh for each. The old value is
    // put back, not simply true, as the caller may have it off already.
    const bool was = processExits;
    processExits = false;
    ShowJobsByDate->setChecked(false);
    HideIcons->setChecked(false);
    processExits = was;
}

void TFrameAllAllocated::afterFirstRows()
{
    // Set from the box itself, since a box that didn't change state has fired no toggled signal to
    // do it.
    DateSelect->setVisible(ShowJobsByDate->isChecked());
    if (ShowJobsByDate->isChecked()) {
        // Without the blocker, setting today would run applyDate and send the date on to the main
        // window.
        const QSignalBlocker block(DateTimePicker);
        DateTimePicker->setDate(GetTimeNow().date());
        showPickerFormat();
    }
    fillDropBoxMenu();
    ShowHeading();
}

bool TFrameAllAllocated::Destroy()
{
    // A floating window keeps its own settings; the main window's panels
    // write theirs as they leave the main screen.
    if (floating())
        saveSettings();
    ShowToolbar(false, false);
    m_hidden.clear();
    return JobGridPanel::Destroy();
}

void TFrameAllAllocated::clearRows()
{
    m_shown.clear();
    m_hidden.clear();
}

std::vector<JobKey> TFrameAllAllocated::hiddenKeys() const
{
    // m_hidden maps a key to its joining number. Its own order says nothing of arrival, so the
    // pairs are sorted by that number, oldest first.
    std::vector<std::pair<quint64, JobKey>> byOrder;
    for (auto it = m_hidden.cbegin(); it != m_hidden.cend(); ++it)
        byOrder.emplace_back(it.value(), it.key());
    std::sort(byOrder.begin(), byOrder.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<JobKey> out;
    for (const auto &[order, key] : byOrder)
        out.push_back(key);
    return out;
}

// ---- rows and filters ----------------------------------------------------------------------------

allalloc::Filters TFrameAllAllocated::filters() const
{
    // The filters are read from buttons, boxes and preferences into one value, so a pass over many
    // jobs can test them all alike.
    allalloc::Filters f;
    f.doubleCheck = PrefDoubleCheckJobs;
    f.singleCheck = PrefSingleCheckJobs;
    // If neither check button is down, the state is Active.
    f.state = btnSecondCheck->isChecked()  ? allalloc::CheckState::SecondCheck
              : btnFirstCheck->isChecked() ? allalloc::CheckState::FirstCheck
                                           : allalloc::CheckState::Active;
    f.hideFinished = HideFinishedJobs->isChecked();
    f.onlyFinished = ShowOnlyFinishedJobs->isChecked();
    f.byDate = ShowJobsByDate->isChecked();
    f.picked = DateTimePicker->date();
    f.today = GetTimeNow().date();
    return f;
}

bool TFrameAllAllocated::IsVisibleJob(const TListJob &job) const
{
    return allalloc::IsVisibleJob(job, filters());
}

bool TFrameAllAllocated::BelongsHere(const TListJob &job) const
{
    // The driver test handed over needs details that exist and are marked visible, and a driver on
    // this channel. Missing details fail before they are read.
    return allalloc::BelongsToAllocatedWork(job, currentDriver, [](int drno) {
        const TdriverDetails *d = GetDriverDetails(drno);
        return d && d->visible && IsOnMyChannel(drno);
    });
}

bool TFrameAllAllocated::removeJob(const JobKey &key)
{
    // Both removals run before the results are joined; joining the calls with || would skip the
    // second whenever the first succeeded.
    const bool shown = m_shown.remove(key) > 0;
    const bool hidden = m_hidden.remove(key) > 0;
    return shown || hidden;
}

bool TFrameAllAllocated::placeJob(const JobKey &key, const TListJob &job)
{
    // Keeps a job in either m_shown or m_hidden, and in neither once it no longer belongs here.
    // The result says whether the grid has something to redraw.
    if (!BelongsHere(job))
        return removeJob(key);
    if (IsVisibleJob(job)) {
        if (m_shown.contains(key))
            return true; // its values changed
        m_hidden.remove(key);
        showRow(key);
    } else {
        // A job that was hidden and stays hidden changes nothing on screen, so it causes no new
        // sort. It also keeps its joining number.
        if (m_hidden.contains(key))
            return false;
        m_shown.remove(key);
        // The next number puts the job behind all those hidden before it, which is the order
        // hiddenKeys gives back.
        m_hidden.insert(key, ++m_joined);
    }
    return true;
}

void TFrameAllAllocated::onItem(int action, const JobKey &key, const TListJob *job)
{
    // The feed's items update the key sets and raise m_changed; the sorting waits for onFlush, so
    // a batch of changes costs one sort.
    switch (action) {
    case lcInsert:
    case lcModify:
        // Insert and modify are treated alike, because placeJob sees from the sets whether the job
        // is new. An item without a job is passed over.
        if (job && placeJob(key, *job))
            m_changed = true;
        break;
    case lcDelete:
        if (removeJob(key))
            m_changed = true;
        break;
    case lcClear:
        m_shown.clear();
        m_hidden.clear();
        m_changed = true;
        break;
    // Start and finish raise the flag too, so the next flush redraws even if no job moved.
    case lcStart:
    case lcFinish: m_changed = true; break;
    default: break;
    }
}

void TFrameAllAllocated::onFlush()
{
    if (!m_changed)
        return;
    m_changed = false;
    // The row drawn there: a job that left while the hand held the rows keeps
    // its open row, greyed in place, until the hold lets it go.
    const SJob *sel = m_model->shownRowAt(currentRow());
    // A heading row or no row gives an empty key, which doesn't match an open job, so its row is
    // closed below.
    const JobKey selected = sel && !sel->group ? sel->key : JobKey{};
    // Closed before SortMe, because afterwards the old row numbers may stand for other jobs.
    if (m_expanded && selected != m_expandedKey) {
        setExpandedRow(-1);
        oldUnallocRow = -1;
    }
    // When the chosen job goes no row is current: the grid keeps its place
    // for the arrows.
    SortMe();
    ShowHeading();
    // Only the chosen row opens for the toolbar.
    const SJob *now = chosenJobRow();
    // The sort may have moved the chosen job or its row may have been closed, so it is opened
    // again at its present row.
    if (toolbarShowing() && now && now->key != m_expandedKey)
        setExpandedRow(chosenRow());
    if (toolbarShowing())
        ShowToolbar(true, false);
    // The chosen job, changed, is shown again; a row nobody chose is never
    // broadcast as chosen.
    if (const SJob *chosen = chosenJobRow(); chosen && JobList->hasFocus())
        showAndRecommend(chosen->key);
}

void TFrameAllAllocated::rebuild(int drno, bool force)
{
    // Choosing the same driver again does nothing. DrivAvailableRefresh passes force, since there
    // the driver stays and the visible drivers change.
    if (!force && drno == currentDriver)
        return;
    // Set before the jobs are gone through, because placeJob reads it through BelongsHere. The
    // sets are emptied for the same reason: who belongs depends on the driver.
    currentDriver = drno;
    m_shown.clear();
    m_hidden.clear();
    setExpandedRow(-1);
    oldUnallocRow = -1;
    // Job Details keeps showing the job the despatcher chose: choosing a
    // driver chooses no job.
    const TZELJob *shownFull = FZELDespatch ? FZELDespatch->currentJob : nullptr;
    // lastJob is forgotten only when the main window is showing that very job. The full job holds
    // its day as a date, so it is converted before comparing.
    if (lastJob && shownFull && shownFull->book == lastJob->book && JobDayFromDate(shownFull->bday) == lastJob->bday)
        lastJob.reset();
    ShowToolbar(false, false);
    if (jlHandler)
        static_cast<const TJobListHandler *>(jlHandler)->ForEachActiveJob(
            [&](const TListJob &j) { placeJob(JobKey{j.book, j.bday}, j); });
    // The sort below covers what was just placed, so a following flush has nothing left to do.
    m_changed = false;
    SortMe();
    ShowHeading();
    if (currentDriver <= 0)
        return;
    // Finds the driver's first job row, passing over rows without a job. Scrolling to the row
    // before it keeps that row in view above; at row 0 the maximum stops it going negative.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const TListJob *j = m_model->jobAt(r);
        if (!j || j->drno != currentDriver)
            continue;
        // Shown where the despatcher looks, not chosen.
        JobList->scrollTo(m_model->index(std::max(0, r - 1), 0), QAbstractItemView::PositionAtTop);
        setCurrentRow(r);
        break;
    }
}

void TFrameAllAllocated::showPickerFormat()
{
    // isVisibleTo asks whether the bar would show if the panel did, so this also works while the
    // panel itself is hidden.
    if (!DateSelect->isVisibleTo(this) && !ShowJobsByDate->isChecked())
        return;
    // Today is the earliest day and reads as the current work.
    const QSignalBlocker block(DateTimePicker);
    // QDateEdit shows its special text when the date equals the minimum, hence the minimum of
    // today. If the day has turned, an older date is raised to it, and the blocker keeps that from
    // running applyDate.
    DateTimePicker->setMinimumDate(GetTimeNow().date());
    DateTimePicker->setSpecialValueText(QStringLiteral("Current Work"));
}

void TFrameAllAllocated::RefreshAdvancedWork()
{
    // Saved and put back, so a caller that already has dontUpdate on finds it unchanged.
    const bool was = dontUpdate;
    dontUpdate = true;
    if (m_expanded) {
        if (PrefShowAddr)
            ShowToolbar(false, false);
        setExpandedRow(-1);
    }
    // The row numbers change with the filters, so the remembered row is dropped along with the
    // open one.
    oldUnallocRow = -1;
    ShowToolbar(false, false);
    showPickerFormat();
    // Read after showPickerFormat, which can still move the picked date up to today.
    const allalloc::Filters f = filters();
    // A key whose job can't be found counts as not visible and goes to the hidden ones.
    const auto visible = [&](const JobKey &k) {
        const TListJob *j = m_model->job(k);
        return j && allalloc::IsVisibleJob(*j, f);
    };
    for (const JobKey &k : shownKeys())
        if (!visible(k)) {
            m_shown.remove(k);
            m_hidden.insert(k, ++m_joined);
        }
    // hiddenKeys returns a list of its own, so m_hidden can be changed inside the loop. Jobs
    // hidden just above are tested again with the same filters and stay hidden.
    for (const JobKey &k : hiddenKeys())
        if (visible(k)) {
            m_hidden.remove(k);
            showRow(k);
        }
    SortMe();
    ShowHeading();
    dontUpdate = was;
    JobList->viewport()->update();
}

void TFrameAllAllocated::ShowHeading()
{
    // Hidden jobs are not counted.
    jobCount = int(m_shown.size());
    AllocHeading->setText(worklist::AllAllocatedHeading(sortorder, reverseSort == 1));
}

void TFrameAllAllocated::applyDate(const QDate &date)
{
    const QDate today = GetTimeNow().date();
    // A past day becomes today: with today the 7th, picking the 5th gives the 7th.
    const QDate d = date < today ? today : date;
    dontUpdate = true;
    // When the picker itself brought the date it usually holds it already; a step by button or a
    // raised day must still be written back.
    if (DateTimePicker->date() != d) {
        const QSignalBlocker block(DateTimePicker);
        DateTimePicker->setDate(d);
    }
    // Handed on while dontUpdate is on, so that a picker change this brings about doesn't start
    // applyDate again.
    if (FZELDespatch)
        FZELDespatch->SetAllocatedDate(QDateTime(d, QTime()));
    dontUpdate = false;
    RefreshAdvancedWork();
}

void TFrameAllAllocated::MoveDate(int days)
{
    // Stepping back from today stays on today, because applyDate raises past days.
    applyDate(DateTimePicker->date().addDays(days));
}

// ---- callbacks -----------------------------------------------------------------------------------

bool TFrameAllAllocated::SelectDriver(int drno)
{
    rebuild(drno, false);
    return true;
}

bool TFrameAllAllocated::DrivAvailableRefresh(int nvisible)
{
    // The visible drivers are compared by count, so the rows are rebuilt when that number changes.
    if (nvisible != oldDriverCount) {
        oldDriverCount = nvisible;
        rebuild(currentDriver, true);
    }
    return true;
}

bool TFrameAllAllocated::AllocateDateChange(const QDateTime &d)
{
    if (d.isValid()) {
        // Without the blocker the new date would run applyDate, which sends it back to the main
        // window.
        const QSignalBlocker block(DateTimePicker);
        DateTimePicker->setDate(d.date());
    }
    // Runs for an invalid date too, with the picker left as it was.
    RefreshAdvancedWork();
    return false;
}

bool TFrameAllAllocated::SelectJob(int book, int bday)
{
    const int row = m_model->rowOf(JobKey{book, bday});
    // A job that isn't among the rows leaves the present choice alone.
    if (row < 0)
        return true;
    // Another panel's selection is the despatcher's choice here too.
    chooseRow(row);
    JobList->setFocus();
    reopenChosenRow();
    revealRow(row);
    ShowToolbar(true, false);
    return true;
}

void TFrameAllAllocated::FocusMe()
{
    JobList->setFocus();
    // Asks for both a row in the grid and a shown job, so an empty panel takes the focus without
    // choosing anything.
    if (m_model->rowCount() > 0 && !m_shown.isEmpty())
        chooseFirstJob();
    JobList->viewport()->update();
    if (const SJob *r = GetCurrentJob())
        if (const TListJob *j = m_model->job(r->key)) {
            // Copied first, so what ShowJobInMain reads stays the same even if the model's record
            // changes during the call.
            const TListJob copy = *j;
            allocated::ShowJobInMain(&copy, true);
        }
}
