/*
 * Turns toolbar buttons and function keys into actions on the panel's chosen job, leaving the work
 * itself to functions such as AskPOD, TogglePickup and CompleteWithChecks. When a job has more
 * than two stops, addPOD, pickup and directDriver may fill one shared menu and return at once; the
 * choice then arrives in a lambda that holds only the job's key and the stop's index. That lambda
 * asks menuact::ChoiceStands before acting and reads the job from the panel's cache again.
 */
#include "board/Frames/AllocatedJobActions.h"

#include "board/ColourBox.h"
#include "board/Frames/AllocatedActions.h"
#include "board/Frames/JobActionHooks.h"
#include "board/TFZELDespatch.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/JobGridPanel.h"
#include "board/grid/SJob.h"
#include "jobs/DespatchCommands.h"
#include "jobs/MenuAct.h"
#include "jobs/TDragDrop.h"
#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "link/Preferences.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QMenu>
#include <QSpinBox>

#include <algorithm>

namespace allocated {

// The menu is a child of the panel, which deletes it. Its actions capture this object, so it must
// still exist whenever one of them can be triggered.
JobActions::JobActions(JobGridPanel &panel, std::function<void(QMenu &)> showStops)
    : m_panel(panel), m_showStops(std::move(showStops)), m_stops(new QMenu(&panel))
{
}

void JobActions::showAgain(const JobKey &key) const
{
    if (const std::optional<TListJob> now = m_panel.cached(key)) {
        ShowJobInMain(&*now, true);
        Recommend(*now);
    }
}

std::optional<TListJob> JobActions::jobToComplete() const
{
    std::optional<TListJob> job = m_panel.chosenJob();
    // A chosen row with book 0 is treated as no job, without a message.
    if (!job || job->book == 0)
        return std::nullopt;
    if (TodayJobDay() < job->bday) {
        platform::Dialogs::error(QStringLiteral("Job for a future date can not be completed"));
        return std::nullopt;
    }
    return job;
}

// Runs in up to two passes. A negative leg may only open the menu; choosing stop i calls back with
// leg i - 1, which is 0 or more, so the second pass skips the menu and asks. Stop 2 of a four-stop
// job thus becomes leg 1.
void JobActions::addPOD(int leg)
{
    const SJob *chosen = m_panel.chosenJobRow();
    if (!chosen)
        return;
    const JobKey key = chosen->key;
    const TZELJob *full = FZELDespatch ? FZELDespatch->currentJob : nullptr;
    // Stop 0 is no drop, so a job needs at least three stops before there is a drop to choose.
    if (leg < 0 && full && full->Stops.size() > 2) {
        m_stops->clear();
        menuact::OpenFor(*m_stops, key);
        for (size_t i = 1; i < full->Stops.size(); ++i)
            m_stops->addAction(StopCaption(full->Stops[i]), &m_panel, [this, key, i] {
                // The job of the menu, while it is still the one chosen and as it was.
                if (const SJob *now = m_panel.chosenJobRow(); now && now->key == key && menuact::ChoiceStands(*m_stops))
                    addPOD(int(i) - 1);
            });
        m_showStops(*m_stops);
        return;
    }
    const std::optional<TListJob> job = m_panel.cached(key);
    // A leg still negative here means there was no menu, and it becomes leg 0. No answer from
    // AskPOD counts as false, so the job is not shown again.
    if (job && AskPOD(*job, std::max(0, leg)).value_or(false))
        showAgain(key);
}

void JobActions::pickup()
{
    const std::optional<TListJob> chosen = m_panel.chosenJob();
    if (!chosen)
        return;
    const JobKey key{chosen->book, chosen->bday};
    const TZELJob *full = FZELDespatch ? FZELDespatch->currentJob : nullptr;
    if (full && full->Stops.size() > 2) {
        m_stops->clear();
        menuact::OpenFor(*m_stops, key);
        const bool pickedUp = chosen->time_p.isValid();
        // The last stop is left out, as nothing is picked up there: a job with four stops offers
        // stops 0, 1 and 2.
        for (size_t i = 0; i + 1 < full->Stops.size(); ++i) {
            QAction *a = m_stops->addAction(StopCaption(full->Stops[i]), &m_panel, [this, key, i] {
                if (!menuact::ChoiceStands(*m_stops))
                    return;
                if (const std::optional<TListJob> j = m_panel.cached(key))
                    DCPickup(*j, int(i));
                showAgain(key);
            });
            a->setCheckable(true);
            // The first stop is also ticked when the job itself has a pickup time, even if that
            // stop's StopDone is not set.
            a->setChecked(full->Stops[i].StopDone.isValid() || (i == 0 && pickedUp));
        }
        m_showStops(*m_stops);
        return;
    }
    if (const std::optional<TListJob> job = m_panel.cached(key); job && TogglePickup(*job))
        showAgain(key);
}

void JobActions::changeVehicle(QPoint at)
{
    if (const std::optional<TListJob> job = m_panel.chosenJob(); job && jobActionHooks().ChangeVehicle)
        jobActionHooks().ChangeVehicle(at, *job);
}

void JobActions::directDriver()
{
    const std::optional<TListJob> j = m_panel.chosenJob();
    if (!j)
        return;
    // This menu is built from the chosen job's own stops, not from FZELDespatch->currentJob as in
    // addPOD and pickup. Before the pickup, or with two stops or fewer, DirectDriverStop picks the
    // stop instead.
    if (j->time_p.isValid() && j->stops.size() > 2) {
        const JobKey key{j->book, j->bday};
        m_stops->clear();
        menuact::OpenFor(*m_stops, key);
        for (size_t i = 1; i < j->stops.size(); ++i) {
            QAction *a = m_stops->addAction(j->stops[i].sub, &m_panel, [this, key, i] {
                if (!menuact::ChoiceStands(*m_stops))
                    return;
                if (const std::optional<TListJob> now = m_panel.cached(key))
                    MessageDriverAbout(*now, int(i));
            });
            // A stop the driver has been to is marked.
            a->setCheckable(true);
            a->setChecked(j->stops[i].time_p.isValid());
        }
        m_showStops(*m_stops);
        return;
    }
    MessageDriverAbout(*j, DirectDriverStop(*j));
}

void JobActions::markFutile(QPoint at)
{
    if (const std::optional<TListJob> job = m_panel.chosenJob())
        MarkFutile(*job, at.x(), at.y());
}

void JobActions::changeFees(bool forceRefresh, bool fromDocket)
{
    const std::optional<TListJob> job = m_panel.chosenJob();
    // The order of the tests matters: ChangeFees runs even when there is no FZELDespatch, and only
    // showing the job again is then skipped.
    if (job && ChangeFees(*job) && FZELDespatch)
        FZELDespatch->ShowJob(job->book, job->bday, forceRefresh, fromDocket);
}

std::unique_ptr<TDragDrop> JobActions::dragObject(const std::function<bool(const TListJob &)> &draggable) const
{
    if (__global_indragdrop || PrefNoDragDrop)
        return nullptr;
    const std::optional<TListJob> j = m_panel.chosenJob();
    // draggable is asked last, so it is only given a job that has an allocation time.
    if (!j || !j->time_a.isValid() || !draggable(*j))
        return nullptr;
    auto data = std::make_unique<TDragDrop>();
    data->lj = *j;
    return data;
}

// Only keys.before may be left empty. With a job chosen, F3 dereferences keys.lastCompleted, and
// F11 calls keys.split without testing it, so both must be set by the caller.
bool FunctionKey(int fkey, const std::optional<TListJob> &job, const FunctionKeys &keys)
{
    const auto before = [&] {
        if (keys.before)
            keys.before();
    };
    switch (fkey) {
    case Qt::Key_F7:
    case Qt::Key_F8: {
        const std::function<void()> step = DriverStep(fkey == Qt::Key_F8);
        // The step is fetched first so that keys.before does not run when there is nowhere to
        // step.
        if (!step)
            return false;
        before();
        step();
        return true;
    }
    case Qt::Key_F5:
        if (!job)
            return false;
        before();
        DCDeallocate(*job);
        return true;
    case Qt::Key_F3:
        if (!job)
            return false;
        before();
        if (!KeyMayComplete(*keys.lastCompleted, *job, TodayJobDay()))
            return false;
        CompleteWithChecks(*job);
        return true;
    case Qt::Key_F11:
        // A job whose drno2 is already set is not split, and the key is reported as not taken.
        if (!job || job->drno2 != 0)
            return false;
        keys.split();
        return true;
    default: return false;
    }
}

LookBoxes AddLookRows(QFormLayout &form, QWidget *options, const LookColours &colours)
{
    LookBoxes boxes;
    boxes.fontSize = new QSpinBox(options);
    // The box starts at 9 within 7 to 20; LookColours carries no size, so a panel with another
    // size has to set it afterwards.
    boxes.fontSize->setRange(7, 20);
    boxes.fontSize->setValue(9);
    const auto colourBox = [options](int value, bool withNone) {
        QComboBox *box = MakeColourBox(options, withNone);
        SetColourBoxValue(box, value);
        return box;
    };
    boxes.background = colourBox(colours.background, false);
    boxes.text = colourBox(colours.text, false);
    boxes.heading = colourBox(colours.heading, true);
    form.addRow(QStringLiteral("Detail Size :"), boxes.fontSize);
    form.addRow(QStringLiteral("Background :"), boxes.background);
    form.addRow(QStringLiteral("Text :"), boxes.text);
    // Without a colour the row is not added and boxes.preallocated stays null, so callers must
    // test it before use.
    if (colours.preallocated) {
        boxes.preallocated = colourBox(*colours.preallocated, false);
        form.addRow(QStringLiteral("Preallocated Job Colour:"), boxes.preallocated);
    }
    form.addRow(QStringLiteral("Heading Bkgd :"), boxes.heading);
    return boxes;
}

}
