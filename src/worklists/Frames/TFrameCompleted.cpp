/*
 * Shows one driver's completed jobs in a grid, under a heading that names the driver. SelectDriver
 * reloads the set of shown job keys from the job cache. After that, pushed changes reach onItem,
 * which edits the set and raises flags, and onFlush turns those flags into a single sort or
 * repaint. The methods share currentDriver, where 0 means no driver and no job qualifies for a
 * row. The driver feed refreshes only the heading, never the rows.
 */
#include "worklists/Frames/TFrameCompleted.h"

#include "board/TFZELDespatch.h"
#include "board/grid/DriverGridModel.h"
#include "board/grid/JobGridModel.h"
#include "board/map/TFMapMain.h"
#include "drivers/Screens/TFDirectDriver.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/TDListComms.h"
#include "platform/Registry.h"
#include "worklists/AllAllocatedColumns.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>

void TFrameCompleted::Install()
{
    TPanelFactory::install(QStringLiteral("completed"), TPanelBase::Kind<TFrameCompleted>());
}

TFrameCompleted::TFrameCompleted(QWidget *parent) : TFrameWorkList(worklist::Family::Completed, parent)
{
    sortorder = 19;
    reverseSort = 1;
    buildWorkList(worklist::CompletedHeading(19, true, false), CompletedColumnTable, int(std::size(CompletedColumnTable)),
                  JobListKind::Completed);
    DriverName = new QLabel(AllocHeading->parentWidget());
    DriverName->setFont(AllocHeading->font());
    DriverName->setCursor(Qt::PointingHandCursor);
    // QLabel has no click signal, so the event filter turns a mouse release on the label into
    // DriverNameClick.
    DriverName->installEventFilter(this);
    // The heading gives up its stretch and the name label takes factor 1, so spare width in the
    // bar falls to the driver's name.
    headingLayout()->setStretchFactor(AllocHeading, 0);
    headingLayout()->insertWidget(1, DriverName, 1);
    optionsPanelWidth = closeOptionsPanel(OptionsPanel, optionsPanelWidth);
    m_driverFeed = new DriverListFeed(
        [this](const QSet<int> &drivers) {
            if (currentDriver != 0 && drivers.contains(currentDriver))
                ShowHeading();
        },
        this);
}

TFrameCompleted::~TFrameCompleted()
{
    // Stopping here, in the derived destructor, matters: once this body ends, virtual calls no
    // longer reach this class's onItem and onFlush.
    stopFeed();
}

void TFrameCompleted::beforeSettings()
{
    currentDriver = 0;
    reverseSort = 1;
    m_shown.clear();
}

void TFrameCompleted::afterFirstRows()
{
    ShowHeading();
    m_driverFeed->subscribe();
    // Until a driver is chosen the grid shows one empty row under its headings.
    if (currentDriver == 0)
        m_model->setRows({SJob()}, {});
}

void TFrameCompleted::loadSettings()
{
    readCommonSettings(settingsKey(QStringLiteral("frmCompleted")));
}

void TFrameCompleted::saveSettings()
{
    platform::Registry reg = settingsKey(QStringLiteral("frmCompleted"));
    writeCommonSettings(reg);
}

void TFrameCompleted::clearRows()
{
    m_shown.clear();
}

bool TFrameCompleted::IsVisibleJob(const TListJob &job) const
{
    // The test for 0 keeps a job without a driver, whose drno may also be 0, from matching an
    // empty selection.
    return job.time_c.isValid() && currentDriver != 0 && job.drno == currentDriver;
}

void TFrameCompleted::LoadCompletedWork()
{
    // Clearing comes before the early return, so with no handler or no driver the set ends empty
    // instead of keeping the last driver's jobs.
    m_shown.clear();
    if (!jlHandler || currentDriver == 0)
        return;
    static_cast<const TJobListHandler *>(jlHandler)->ForEachCompletedJob([&](const TListJob &j) {
        if (j.drno == currentDriver)
            showRow(JobKey{j.book, j.bday});
    });
}

void TFrameCompleted::ShowHeading()
{
    jobCount = int(m_shown.size());
    AllocHeading->setText(worklist::CompletedHeading(sortorder, reverseSort == 1, currentDriver != 0));
    // A chosen number can still have no details; the label is then blanked rather than left with
    // the previous driver's name.
    const TdriverDetails *d = currentDriver != 0 ? GetDriverDetails(currentDriver) : nullptr;
    DriverName->setText(d ? QStringLiteral("%1   %2    ").arg(d->drNumber).arg(d->drname) : QString());
}

bool TFrameCompleted::SelectDriver(int drno)
{
    if (drno == currentDriver)
        return true;
    // The load filters by currentDriver, so the new number must be in place first.
    currentDriver = drno;
    LoadCompletedWork();
    // The sort below also covers changes flagged by earlier pushes, so the next flush need not
    // repeat it for them.
    m_changed = false;
    SortMe();
    ShowHeading();
    return true;
}

bool TFrameCompleted::Destroy()
{
    // Undoes the subscribe made in afterFirstRows, ahead of the base class's own Destroy work.
    m_driverFeed->unsubscribe();
    return TFrameWorkList::Destroy();
}

bool TFrameCompleted::SelectJob(int book, int bday)
{
    const int row = m_model->rowOf(JobKey{book, bday});
    if (row < 0)
        return true;
    JobList->setFocus();
    // Another panel's selection is the despatcher's choice here too.
    chooseRow(row);
    return true;
}

void TFrameCompleted::onItem(int action, const JobKey &key, const TListJob *job)
{
    switch (action) {
    case lcInsert:
        // A key already listed is skipped, so a repeated insert does not force another sort.
        if (job && IsVisibleJob(*job) && !m_shown.contains(key)) {
            showRow(key);
            m_changed = true;
        }
        break;
    case lcModify:
        if (!job)
            break;
        // A modify can go three ways: a listed job that still qualifies is only repainted, one
        // that newly qualifies gets a row, and one that stopped qualifying, for instance by moving
        // to another driver, loses its row.
        if (job->time_a.isValid() && job->time_c.isValid() && currentDriver != 0 && job->drno == currentDriver) {
            if (m_shown.contains(key)) {
                m_repaint = true;
            } else {
                showRow(key);
                m_changed = true;
            }
        } else if (m_shown.remove(key) > 0) {
            m_changed = true;
        }
        break;
    case lcDelete:
        if (m_shown.remove(key) > 0)
            m_changed = true;
        break;
    case lcClear:
        m_shown.clear();
        m_changed = true;
        break;
    default: break;
    }
}

void TFrameCompleted::onFlush()
{
    // A job the driver completes joins the rows; Job Details keeps the job
    // the despatcher chose.
    if (m_changed) {
        m_changed = false;
        // Sorting renews the rows, so a repaint asked for in the same batch is dropped.
        m_repaint = false;
        SortMe();
        ShowHeading();
    } else if (m_repaint) {
        m_repaint = false;
        JobList->viewport()->update();
    }
}

bool TFrameCompleted::Keypress(QChar &, int &fkey, Qt::KeyboardModifiers)
{
    if (!JobList->hasFocus() || !FZELDespatch)
        return false;
    if (fkey == Qt::Key_F7 && FZELDespatch->selectPrevDriver) {
        FZELDespatch->selectPrevDriver(FZELDespatch->selectDriverData);
        return true;
    }
    if (fkey == Qt::Key_F8 && FZELDespatch->selectNextDriver) {
        FZELDespatch->selectNextDriver(FZELDespatch->selectDriverData);
        return true;
    }
    return false;
}

bool TFrameCompleted::gridKey(QKeyEvent *event)
{
    // The key is used up even with no driver chosen, so it does not go on to the base grid's key
    // handling.
    if (event->text() == QLatin1String("d") || event->text() == QLatin1String("D")) {
        if (currentDriver > 0) {
            bool clear = false;
            DirectDriverHandler(currentDriver, nullptr, JobList->mapToGlobal(QPoint(0, 0)), clear);
        }
        return true;
    }
    return TFrameWorkList::gridKey(event);
}

void TFrameCompleted::DriverNameClick()
{
    // A latitude or longitude of exactly 0 counts as no known position, and the map then stays
    // where it is.
    const TdriverDetails *d = currentDriver != 0 ? GetDriverDetails(currentDriver) : nullptr;
    if (!d || !FMapMain || !FMapMain->isVisible() || d->drlat == 0 || d->drlong == 0)
        return;
    FMapMain->MoveTo(d->drlat, d->drlong, d, true);
}

bool TFrameCompleted::eventFilter(QObject *watched, QEvent *event)
{
    // The release is not swallowed; the base class still gets the event.
    if (watched == DriverName && event->type() == QEvent::MouseButtonRelease)
        DriverNameClick();
    return TFrameWorkList::eventFilter(watched, event);
}
