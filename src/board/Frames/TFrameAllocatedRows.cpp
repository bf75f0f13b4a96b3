// The allocated panel's rows: which list each cached job joins, the rebuild
// for a driver, the visibility filters, the sort and the groups.
#include "board/Frames/TFrameAllocated.h"

#include "board/Frames/AllocatedActions.h"
#include "board/Frames/AllocatedCells.h"
#include "board/TFZELDespatch.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/SortJobRows.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TDListComms.h"
#include "link/ZELTools.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

#include <cstdlib>
#include <optional>

using allocated::Place;

// Gathers the settings that decide a job's list, so that one placement is judged by one set of
// values.
allocated::Membership TFrameAllocated::membership() const
{
    allocated::Membership m;
    m.currentDriver = currentDriver;
    m.allDrivers = ShowAllDrivers->isChecked();
    m.allowMultiDriver = PrefAllowMultiDriver;
    // The driver is looked up when the function is called, so a change in his details counts even
    // for a Membership made earlier. An unknown driver is not shown.
    m.driverShown = [](int drno) {
        const TdriverDetails *d = GetDriverDetails(drno);
        return d && d->visible && IsOnMyChannel(drno);
    };
    return m;
}

std::vector<JobKey> TFrameAllocated::allocatedKeys() const
{
    std::vector<JobKey> out;
    for (auto it = m_alloc.cbegin(); it != m_alloc.cend(); ++it)
        out.push_back(it.key());
    return out;
}

// Undoes all that placeJob recorded for a key: its driver row, its entry in m_where and its place
// in the one list that entry names. The driver who loses the row is noted so that the next pushed
// sort redraws his remaining rows.
void TFrameAllocated::removeJob(const JobKey &key)
{
    if (const int drno = m_driverRows.remove(key); drno >= 0)
        m_touchedDrivers.insert(drno);
    const Place was = m_where.take(key);
    const auto drop = [&](std::vector<JobKey> &v) { v.erase(std::remove(v.begin(), v.end(), key), v.end()); };
    switch (was) {
    case Place::Allocated: m_alloc.remove(key); break;
    case Place::Preallocated: drop(m_prealloc); break;
    case Place::Multi: drop(m_multi); break;
    case Place::Advanced: drop(m_advanced); break;
    case Place::None: break;
    }
}

// Where a pushed job belongs now; a row that stays in its list keeps its
// place there, and an allocated row moves to where its driver and times put it.
void TFrameAllocated::placeJob(const JobKey &key, const TListJob &job)
{
    // A job sits in at most one of the four lists, and m_where says which. Comparing the old place
    // with the new one lets an unchanged row keep its position.
    const Place now = allocated::PlaceOnRebuild(job, IsVisibleJob(job), membership());
    const Place was = m_where.value(key, Place::None);
    // A job that was on none of the lists and joins none leaves the flag alone, which lets onFlush
    // skip the sort for it.
    if (was != Place::None || now != Place::None)
        m_refreshDue = true;
    // Must come before the insertions below, since removeJob also forgets the key in m_where. A
    // job going from Preallocated to Allocated is dropped from m_prealloc here, then added to
    // m_alloc and recorded again at the end.
    if (was != now)
        removeJob(key);
    SJob row;
    row.key = key;
    switch (now) {
    case Place::Allocated:
        if (was != now)
            m_alloc.insert(key, row);
        // Runs even when the list is unchanged, because a new driver or time can move the row
        // within the driver rows. Both the driver number handed back, if there is one, and the
        // job's present driver are marked for redrawing.
        if (const int drno = m_driverRows.place(key, job); drno >= 0)
            m_touchedDrivers.insert(drno);
        m_touchedDrivers.insert(job.drno);
        break;
    case Place::Preallocated:
        if (was != now)
            m_prealloc.push_back(key);
        break;
    case Place::Multi:
        if (was != now)
            m_multi.push_back(key);
        break;
    case Place::Advanced:
        if (was != now)
            m_advanced.push_back(key);
        break;
    // Returns before the insert below, so m_where holds no entry for a job without a list;
    // removeJob has already dropped an old one.
    case Place::None: return;
    }
    m_where.insert(key, now);
}

// Only records the change and never sorts. The sort waits for onFlush, so a batch of many items
// costs one sort.
void TFrameAllocated::onItem(int action, const JobKey &key, const TListJob *job)
{
    switch (action) {
    case lcInsert:
    case lcModify:
        if (job) {
            placeJob(key, *job);
            // Some jobs get no row and still call for a refresh; without this test placeJob alone
            // would leave the flag unset for them.
            if (allocated::RefreshesWithoutRow(action == lcInsert, *job, membership()))
                m_refreshDue = true;
        }
        break;
    case lcDelete:
        removeJob(key);
        m_refreshDue = true;
        break;
    case lcClear:
        clearRows();
        m_refreshDue = true;
        break;
    default: break;
    }
}

void TFrameAllocated::onFlush()
{
    // A pushed change of jobs the panel neither shows nor counts leaves it
    // as it is.
    if (flushingPush() && !m_refreshDue) {
        m_touchedDrivers.clear();
        return;
    }
    // Reached by a pushed change that matters and by every flush that is not a push, whatever the
    // flag says.
    m_refreshDue = false;
    SortMe();
    ShowHeading();
    if (ControlPanel->isVisible())
        ShowToolbar(true, false);
    // The chosen job, changed, is shown again; a row the panel moved to by
    // itself, or none, is never broadcast as chosen.
    if (JobList->hasFocus())
        if (const SJob *r = chosenJobRow(); const TListJob *j = r ? m_model->job(r->key) : nullptr) {
            allocated::ShowJobInMain(j, false);
            allocated::Recommend(*j);
        }
}

// With no set given, all rows are cleared and every active job is placed again. With a set, only
// the jobs of those drivers are placed and the other rows stay; an empty set places nothing but
// still sorts and closes the open row.
void TFrameAllocated::rebuild(int drno, const QSet<int> *onlyDrivers)
{
    SpeedButton22->setVisible(PrefBulkCompleteAllocated);
    currentDriver = drno;
    if (!onlyDrivers)
        clearRows();
    // The enlarged row goes back to normal height before SortMe, because its number only means
    // something in the present grid. The range check covers a grid that has shrunk since.
    if (oldUnallocRow >= 0 && oldUnallocRow < m_model->rowCount())
        JobList->setRowHeight(oldUnallocRow, RowHeight);
    oldUnallocRow = -1;
    m_openKey = {};
    // Job Details keeps showing the job the despatcher chose: choosing a
    // driver chooses no job.
    if (lastJob && FZELDespatch && FZELDespatch->selectedJob()
        && FZELDespatch->selectedJob()->book == lastJob->book && FZELDespatch->selectedJob()->bday == lastJob->bday)
        lastJob.reset();
    ControlPanel->hide();
    m_cells.look.toolbarVisible = false;
    if (jlHandler) {
        static_cast<const TJobListHandler *>(jlHandler)->ForEachActiveJob([&](const TListJob &j) {
            if (!onlyDrivers || onlyDrivers->contains(j.drno))
                placeJob(JobKey{j.book, j.bday}, j);
        });
    }
    // Kept for refreshShownDrivers, which compares the next set of shown drivers with this one.
    m_shownDrivers = shownDrivers();
    // Tells sortAllDrivers to use the driver rows as they stand instead of refilling them. It is
    // reset straight after the sort, or later full sorts would skip the refill too.
    m_keepPlaced = onlyDrivers != nullptr;
    SortMe();
    m_keepPlaced = false;
    ShowHeading();
    driverLine();
    if (ShowAllDrivers->isChecked() && currentDriver > 0) {
        int top = -1;
        // Looks for the driver's topmost row in the grid, leaving out keys the grid does not hold.
        // Rows 14, 9 and 11 give 9.
        for (const JobKey &k : m_driverRows.rowsOf(currentDriver))
            if (const int r = m_model->rowOf(k); r >= 0 && (top < 0 || r < top))
                top = r;
        // Shown where the despatcher looks, not chosen.
        if (top >= 0) {
            JobList->scrollTo(m_model->index(top, 0), QAbstractItemView::PositionAtTop);
            setCurrentRow(top);
        }
    }
}

void TFrameAllocated::refreshShownDrivers(int drno)
{
    // Only the drivers who came or went: their jobs are put in place again,
    // every other row stays where it is.
    const QSet<int> now = shownDrivers();
    // Ends up with the drivers found in just one of the two sets. With 3, 5, 8 shown before and 5,
    // 8, 9 now, the union is 3, 5, 8, 9 and taking out the common 5 and 8 leaves 3 and 9.
    QSet<int> changed = now;
    changed.unite(m_shownDrivers);
    for (int d : now)
        if (m_shownDrivers.contains(d))
            changed.remove(d);
    rebuild(drno, &changed);
}

// Empty whenever a single driver is displayed, since the set only matters to the all-drivers view.
QSet<int> TFrameAllocated::shownDrivers() const
{
    QSet<int> out;
    if (!dlHandler || !ShowAllDrivers->isChecked())
        return out;
    const allocated::Membership m = membership();
    for (const auto &d : dlHandler->driverList())
        if (d && m.driverShown(d->drNumber))
            out.insert(d->drNumber);
    return out;
}

bool TFrameAllocated::IsVisibleJob(const TListJob &j) const
{
    // Comes first, so finished work stays hidden whatever its date.
    if (j.mobstat == QLatin1Char('F') && HideFinishedWork->isChecked())
        return false;
    if (!ShowJobsByDate->isChecked() || runningInDriverDetails)
        return true;
    // A picked day after today shows only that day's jobs. Today or an earlier day also shows
    // everything ready up to today, and jobs with no valid date. If today is the 10th, picking the
    // 10th shows a job ready on the 8th, while picking the 12th hides it.
    const QDate picked = DateTimePicker->date(), ready = j.time.date(), today = GetTimeNow().date();
    if (ready == picked)
        return true;
    if (picked > today)
        return false;
    return !ready.isValid() || ready <= today;
}

void TFrameAllocated::RefreshAdvancedWork()
{
    showPickerFormat();
    if (!jlHandler)
        return;
    // Placing every cached job again moves rows between the shown and the
    // future lists and renews the shared and preallocated rows.
    static_cast<const TJobListHandler *>(jlHandler)->ForEachActiveJob(
        [&](const TListJob &j) { placeJob(JobKey{j.book, j.bday}, j); });
    SortMe();
    ShowHeading();
    if (ControlPanel->isVisible())
        ShowToolbar(true, false);
}

allocated::GroupContext TFrameAllocated::groupContext() const
{
    allocated::GroupContext g;
    g.allDrivers = ShowAllDrivers->isChecked();
    g.showDates = showDates;
    g.usa = __global_usa;
    g.driverCaption = [](int drno) {
        const TdriverDetails *d = GetDriverDetails(drno);
        return d ? allocated::DriverGroupCaption(*d) : QString();
    };
    g.areaName = [](int sa) {
        // An area number outside the table gives an empty name instead of reading past its end.
        return sa >= 0 && sa < int(__global_servareas.size()) ? __global_servareas[size_t(sa)] : QString();
    };
    if (g.allDrivers && dlHandler) {
        const QDate today = LocalToday();
        for (const auto &d : dlHandler->driverList()) {
            if (!d || !IsOnMyChannel(d->drNumber))
                continue;
            const QString caption = allocated::VacantCaption(*d, today);
            if (!caption.isEmpty())
                g.vacant.emplace_back(d->drNumber, caption);
        }
        std::sort(g.vacant.begin(), g.vacant.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    }
    return g;
}

bool TFrameAllocated::insertTouched(const allocated::JobOfKey &jobOf, bool allDrivers, const QDateTime &now)
{
    // Only a pushed change of a few jobs under the order of the last full
    // sort; "now" moves the overdue order, so a full sort follows at least
    // once a minute.
    const SortedUnder &u = m_sortedUnder;
    // Returning false asks SortMe for a full sort. The limit counts from the last full sort, as
    // u.now is not moved on here: 59,999 ms later the old order is still used, at 60,000 ms it is
    // not. A steady stream of pushes therefore cannot put the full sort off.
    if (!flushingPush() || !u.valid || u.order != sortorder || u.reverse != (reverseSort == 1)
        || u.allDrivers != allDrivers || !u.now.isValid() || !now.isValid() || std::abs(u.now.msecsTo(now)) >= 60000)
        return false;
    std::vector<SJob> kept, added;
    // An empty result tells the split that the key is no longer an allocated row.
    const auto rowOf = [this](const JobKey &k) -> std::optional<SJob> {
        const auto it = m_alloc.constFind(k);
        return it == m_alloc.cend() ? std::nullopt : std::optional<SJob>(*it);
    };
    if (!SplitTouchedRows(m_sorted, changedRows({}), m_alloc.size(), rowOf, kept, added))
        return false;
    // Uses the time of the last full sort, not the present one. The kept rows were ordered under
    // that time, and a new row compared under another could land in the wrong place among them.
    allocated::InsertRows(kept, std::move(added), jobOf, sortorder, reverseSort == 1, allDrivers, u.now);
    m_sorted = std::move(kept);
    return true;
}

// Gives no value for a driver who is not vacant or not on this channel. The caller passes
// serverDay in unset; the first driver who needs it fills it, so a loop over many drivers reads
// the server time once.
std::optional<QString> TFrameAllocated::vacantCaption(const TdriverDetails &d, const QDate &today, QDate &serverDay)
{
    const QDateTime since = allocated::VacantSince(d, today);
    if (!since.isValid() || !IsOnMyChannel(d.drNumber))
        return std::nullopt;
    if (!serverDay.isValid())
        serverDay = GetTimeNow().date();
    return m_captions.vacant(d, since, serverDay);
}

allocated::DriverRows::Vacant TFrameAllocated::vacantDrivers()
{
    allocated::DriverRows::Vacant out;
    if (!dlHandler)
        return out;
    const QDate today = LocalToday();
    QDate serverDay;
    for (const auto &d : dlHandler->driverList()) {
        std::optional<QString> caption = d ? vacantCaption(*d, today, serverDay) : std::nullopt;
        if (caption)
            out.emplace_back(d->drNumber, std::move(*caption));
    }
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // Remembers the captions handed to the grid, so that headingsChanged can tell whether a new
    // one would read differently.
    m_vacantShown.clear();
    for (const auto &[drno, caption] : out)
        m_vacantShown.insert(drno, caption);
    return out;
}

// Tells whether any of these drivers would now get a different heading, which spares the grid a
// rebuild when a driver update changes nothing visible. It stops at the first difference.
bool TFrameAllocated::headingsChanged(const QSet<int> &drivers)
{
    const bool idleShown = reverseSort != 1;
    QDate today, serverDay;
    for (int drno : drivers) {
        const TdriverDetails *d = GetDriverDetails(drno);
        if (!d)
            continue;
        if (m_driverRows.hasRows(drno)) {
            if (m_captions.groupChanged(*d))
                return true;
            continue;
        }
        // Idle drivers show only between two drivers with work.
        if (!idleShown || !m_driverRows.between(drno))
            continue;
        if (!today.isValid())
            today = LocalToday();
        // No caption now and none recorded both count as empty and compare equal. A driver who has
        // just become vacant, or just stopped being so, differs.
        if (vacantCaption(*d, today, serverDay).value_or(QString()) != m_vacantShown.value(drno))
            return true;
    }
    return false;
}

void TFrameAllocated::onDriversChanged(const QSet<int> &drivers)
{
    // With one driver shown there are no driver headings to renew, so only his own line is
    // refreshed, and only if he is among the changed ones.
    if (!ShowAllDrivers->isChecked()) {
        if (currentDriver > 0 && drivers.contains(currentDriver))
            driverLine();
        return;
    }
    if (!headingsChanged(drivers))
        return;
    // The rows stay where they are: only the headings are made again.
    m_keepPlaced = true;
    SortMe();
    m_keepPlaced = false;
}

// Builds the grid in a fixed order: driver groups, rows whose job is gone, shared jobs, then
// preallocated jobs. ExportToExcel depends on the allocated rows coming first.
void TFrameAllocated::sortAllDrivers(const allocated::JobOfKey &jobOf)
{
    const bool push = flushingPush();
    // Rows whose job left the cache go last, as a sort leaves them.
    std::vector<SJob> gone;
    // Only a full sort refills the driver rows. On a push placeJob and removeJob have already kept
    // them up to date, and with m_keepPlaced set the caller wants them left alone.
    if (!push && !m_keepPlaced) {
        m_captions.clear();
        m_driverRows.clear();
        for (auto it = m_alloc.cbegin(); it != m_alloc.cend(); ++it) {
            if (const TListJob *j = jobOf(it.key()))
                m_driverRows.place(it.key(), *j);
            else
                gone.push_back(*it);
        }
    }
    // m_sorted is not maintained in this view, so the first push after going back to one driver
    // must do a full sort.
    m_sortedUnder.valid = false;
    const bool reverse = reverseSort == 1;
    const auto caption = [this](int drno) {
        const TdriverDetails *d = GetDriverDetails(drno);
        return d ? m_captions.group(*d) : QString();
    };
    // Idle drivers show only between drivers in ascending order.
    std::vector<SJob> grid =
        m_driverRows.gridRows(reverse, caption, reverse ? allocated::DriverRows::Vacant{} : vacantDrivers());
    jobCount = int(m_driverRows.size()) + int(gone.size());
    grid.insert(grid.end(), gone.begin(), gone.end());
    for (const JobKey &k : m_multi) {
        SJob r;
        r.key = k;
        grid.push_back(r);
    }
    if (PreAllocatedJobs->isChecked())
        for (const JobKey &k : m_prealloc) {
            SJob r;
            r.key = k;
            grid.push_back(r);
        }
    QSet<JobKey> changed;
    if (push) {
        // A driver's rows show his spans and times over all his jobs.
        changed = changedRows({});
        // These include drivers who lost a job. The changed jobs alone would lead only to their
        // present drivers, and the old driver's rows would keep outdated spans.
        QSet<int> drivers = std::move(m_touchedDrivers);
        for (const JobKey &k : changed)
            if (const TListJob *j = jobOf(k))
                drivers.insert(j->drno);
        for (int drno : drivers)
            for (const JobKey &k : m_driverRows.rowsOf(drno))
                changed.insert(k);
    } else {
        // Outside a push there is no record of what changed, so every job row is reported as
        // changed.
        for (const SJob &r : grid)
            if (!r.group)
                changed.insert(r.key);
    }
    // Also leaves the set empty for certain after the move above, ready for the next push.
    m_touchedDrivers.clear();
    m_cells.look.sortorder = sortorder;
    m_model->setRows(std::move(grid), changed);
}

void TFrameAllocated::SortMe()
{
    if (dontsort) {
        m_sortedUnder.valid = false; // changes pass by unsorted
        return;
    }
    // Gives null for a job the cache no longer holds; the code that uses it must allow for that.
    const allocated::JobOfKey jobOf = [this](const JobKey &k) { return m_model->job(k); };
    const bool all = ShowAllDrivers->isChecked();
    if (all) {
        sortAllDrivers(jobOf);
        keepOpenRowWithItsJob();
        return;
    }
    // Only the all-drivers view uses this set, so it is emptied here to keep it from growing.
    m_touchedDrivers.clear();
    const QDateTime now = GetTimeNow();
    const allocated::GroupContext g = groupContext();

    std::vector<SJob> prealloc;
    for (const JobKey &k : m_prealloc) {
        SJob r;
        r.key = k;
        prealloc.push_back(r);
    }
    // In this order the preallocated rows are sorted too, and the result is written back to
    // m_prealloc before the headings go in, because that list holds job keys only.
    if (sortorder == 3 && !all) {
        allocated::SortRows(prealloc, jobOf, 3, reverseSort == 1, false, now);
        m_prealloc.clear();
        for (const SJob &r : prealloc)
            m_prealloc.push_back(r.key);
        prealloc = allocated::AddGroups(sortorder, prealloc, jobOf, true, g);
    }

    std::vector<SJob> rows;
    rows.reserve(size_t(m_alloc.size()));
    if (!allocated::ComparatorOf(sortorder, all)) {
        // No order: keep the grid's present order, new rows last.
        QSet<JobKey> placed;
        // With A, B, C in the grid and A, C, D in m_alloc, this yields A, C and the loop below
        // adds D. The placed set keeps a key from being added twice.
        for (const SJob &r : m_model->rows())
            if (!r.group && m_alloc.contains(r.key) && !placed.contains(r.key)) {
                rows.push_back(m_alloc.value(r.key));
                placed.insert(r.key);
            }
        for (const SJob &r : m_alloc)
            if (!placed.contains(r.key))
                rows.push_back(r);
        m_sortedUnder.valid = false;
    } else if (insertTouched(jobOf, all, now)) {
        // insertTouched has already merged the changed rows into m_sorted.
        rows = m_sorted;
    } else {
        for (const SJob &r : m_alloc)
            rows.push_back(r);
        allocated::SortRows(rows, jobOf, sortorder, reverseSort == 1, all, now);
        m_sorted = rows;
        // Records the conditions of this sort; insertTouched reuses m_sorted only while they still
        // hold.
        m_sortedUnder = {true, sortorder, reverseSort == 1, all, now};
    }
    jobCount = int(rows.size());
    std::vector<SJob> grid = allocated::AddGroups(sortorder, rows, jobOf, false, g);
    for (const JobKey &k : m_multi) {
        SJob r;
        r.key = k;
        grid.push_back(r);
    }
    if (PreAllocatedJobs->isChecked())
        grid.insert(grid.end(), prealloc.begin(), prealloc.end());
    QSet<JobKey> keys;
    for (const SJob &r : grid)
        if (!r.group)
            keys.insert(r.key);
    QSet<JobKey> changed = changedRows(keys);
    if (flushingPush()) {
        // A driver's rows show his spans and times over all his jobs.
        QSet<int> drivers;
        for (const JobKey &k : changed)
            if (const TListJob *j = jobOf(k))
                drivers.insert(j->drno);
        for (const SJob &r : grid)
            if (const TListJob *j = r.group ? nullptr : jobOf(r.key); j && drivers.contains(j->drno))
                changed.insert(r.key);
    }
    m_cells.look.sortorder = sortorder;
    m_model->setRows(std::move(grid), changed);
    // Comes after setRows, since the open job may now be in another row.
    keepOpenRowWithItsJob();
}

QString TFrameAllocated::GetSortDescription() const
{
    return allocated::GetSortDescription(sortorder, reverseSort == 1);
}

void TFrameAllocated::ShowHeading()
{
    // Counts from the lists, not the grid, so headings, shared and future jobs are left out. With
    // 7 allocated and 2 preallocated jobs the count is 9 while the latter are shown, else 7.
    jobCount = int(m_alloc.size()) + (PreAllocatedJobs->isChecked() ? int(m_prealloc.size()) : 0);
    if (currentDriver > 0 || ShowAllDrivers->isChecked())
        AllocHeading->setText(QStringLiteral("        Allocated Work by %1 %2").arg(GetSortDescription(), QString()));
    else
        AllocHeading->setText(QStringLiteral("        Allocated Work"));
    showHeadingExtras();
}

void TFrameAllocated::HeadingClicked(int kind)
{
    // May change both the order and its direction. The cells and headings are told next, and
    // SortMe then sorts in full because the recorded conditions no longer match.
    allocated::HeadingClick(kind, sortorder, reverseSort);
    m_cells.look.sortorder = sortorder;
    m_model->headingsChanged();
    SortMe();
    JobList->viewport()->update();
    ShowHeading();
}
