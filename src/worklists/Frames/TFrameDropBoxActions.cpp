// The drop box panel's keys, mouse, drags, drops and print commands.
#include "worklists/Frames/TFrameDropBox.h"

#include "board/Frames/JobActionHooks.h"
#include "board/ManifestServices.h"
#include "board/grid/GridView.h"
#include "board/grid/JobGridModel.h"
#include "jobs/DespatchCommands.h"
#include "jobs/DragRoute.h"
#include "jobs/JobAct.h"
#include "jobs/MenuAct.h"
#include "jobs/TDragDrop.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "platform/ActsUnderWay.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "worklists/BoxCommandRequests.h"
#include "worklists/BoxConnote.h"
#include "worklists/BoxManifest.h"
#include "worklists/DropBoxRules.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTableView>

namespace {

// A drop from its start to every way out of it: no drag starts meanwhile.
class BoxDropInProgress {
public:
    // Tying the flag to an object's lifetime clears it on every early return from a drop.
    // BoxJobsStartDrag reads it and refuses a drag while it is set.
    BoxDropInProgress() { __global_indragdrop = true; }
    ~BoxDropInProgress() { __global_indragdrop = false; }
    // A copy's destructor would clear the flag while the drop was still running.
    BoxDropInProgress(const BoxDropInProgress &) = delete;
    BoxDropInProgress &operator=(const BoxDropInProgress &) = delete;
};

// The cache's job as it is now, else the copy a drag carried.
std::optional<TListJob> CurrentBoxJob(int book, int bday)
{
    // Gives a copy, since the cache's own job may change or go while a command runs. Empty means
    // no handler or no such active job; the caller then decides whether the dragged copy will do.
    if (jlHandler)
        if (const TListJob *j = jlHandler->FindActiveJob(book, bday))
            return *j;
    return std::nullopt;
}

}

// ---- keys ------------------------------------------------------------------------------------

void TFrameDropBox::setTyped(const QString &text)
{
    m_entryBox->setText(text);
}

bool TFrameDropBox::Keypress(QChar &key, int &fkey, Qt::KeyboardModifiers)
{
    // The result tells the caller whether the key was used. Without focus in the grid nothing is
    // taken, so digits meant for another control are left alone.
    if (!JobList->hasFocus())
        return false;
    // Only the row the despatcher chose is acted on. Commands and questions
    // pump the event loop: work on a copy of the job.
    const std::optional<TListJob> job = chosenJob();

    if (fkey == Qt::Key_F2 || fkey == Qt::Key_F5) {
        // Without a chosen job the key is handed back unused, and a number typed so far is kept.
        if (!job)
            return false;
        const bool allocate = fkey == Qt::Key_F2;
        setTyped(QString());
        // key and fkey are the caller's variables; they are blanked before the command so that the
        // key already counts as spent while it runs.
        key = QChar();
        fkey = 0;
        if (allocate)
            allocateKey(*job, false);
        else
            DeallocateBoxJobReported(*job);
        return true;
    }
    if (fkey != 0)
        return false;

    const char16_t c = key.unicode();
    if (c >= '0' && c <= '9') {
        // The number grows one digit at a time: "12" followed by the key 3 becomes "123". It is
        // looked up only on Enter.
        setTyped(m_entryBox->text() + key);
        return true;
    }
    if (c == 8) {
        // Backspace takes off the last character, and chopping 0 from an empty text leaves it
        // empty.
        setTyped(m_entryBox->text().chopped(m_entryBox->text().isEmpty() ? 0 : 1));
        return true;
    }
    if (c == 13) {
        // Enter is used up even without a chosen job; typedEnter then just clears the entry.
        typedEnter(job);
        return true;
    }
    if ((c == 'O' || c == 'o') && job) {
        setTyped(QString());
        key = QChar();
        fkey = 0;
        allocateKey(*job, true);
        return true;
    }
    return false;
}

void TFrameDropBox::allocateKey(const TListJob &job, bool override)
{
    // The job must already have a driver in drno, though the one it is allocated to below is
    // drno2.
    if (job.drno <= 0)
        return;
    // Declared before the questions and kept in scope to the end, so the act is still under way
    // when AnswerStands is asked.
    const JobAct act(job.book, job.bday);
    const int target = job.drno2;
    if (!PrefNoSplitHub) {
        const JobActionHooks &hooks = jobActionHooks();
        const QPoint at = JobList->mapToGlobal(QPoint(0, 0));
        int perc = 0;
        bool move = false;
        // Stays 0 when the question's hook is not installed or the target driver has no details,
        // and 0 ends the allocation below. Only the single-driver branch lets override replace the
        // answer: with target 12 and a refusal, answer becomes 12 and the allocation goes on.
        int answer = 0;
        if (__global_multisplit) {
            if (hooks.GetSplitJobDriverAdvanced)
                answer = hooks.GetSplitJobDriverAdvanced(at, job, perc, move, QString::number(target),
                                                         override ? 0 : target);
        } else if (const TdriverDetails *d = GetDriverDetails(target)) {
            // The question names the driver, so a "Yes" gives him back.
            if (hooks.GetSplitJobDriver)
                answer = hooks.GetSplitJobDriver(at, job, perc, move, d->despno, target);
            // With override the allocation goes ahead whatever the answer.
            if (override)
                answer = target;
        }
        if (answer <= 0) {
            __global_indragdrop = false;
            return;
        }
    }
    // The override goes whatever the split question's answer, but not for a
    // job that moved while it was asked.
    if (!platform::AnswerStands())
        return;
    allocateFromBox(target, job, override);
}

void TFrameDropBox::allocateFromBox(int driver, const TListJob &job, bool override)
{
    // The display number is for the wording only; the command itself is sent with the internal
    // driver number.
    const QString shown = GetDriverDisplayNumber(driver).trimmed();
    // The words and the failure text travel with the command so that sendOfJob can ask about an
    // unanswered one in the same terms. The lambda refers to this method's arguments, so it must
    // be run before the method returns and not be stored.
    sendOfJob({.fields = {{QStringLiteral("Job"), QString::number(job.book)}, {QStringLiteral("Driver"), shown}},
               .what = QStringLiteral("the allocation of box job %1 to driver %2").arg(job.book).arg(shown),
               .happened = QStringLiteral("gone through"),
               .verb = QStringLiteral("Allocate")},
              [&] { return AllocateBoxJob(driver, job.book, job.bday, override, 0); },
              QStringLiteral("Failed to allocate box job %1").arg(job.book));
}

void TFrameDropBox::sendToBox(const TListJob &job, int boxno)
{
    // An index outside the hub list gives an empty name and the wording without a box name. This
    // happens when no hubs are set up, as DragJobToBox then still sends to box 0.
    const QString hub = boxno >= 0 && boxno < __global_hubs.size() ? __global_hubs[boxno] : QString();
    sendOfJob({.fields = {{QStringLiteral("Job"), QString::number(job.book)}, {QStringLiteral("Box"), hub}},
               .what = hub.isEmpty() ? QStringLiteral("the move of job %1 into the box").arg(job.book)
                                     : QStringLiteral("the move of job %1 into the %2 box").arg(job.book).arg(hub),
               .happened = QStringLiteral("gone through"),
               .verb = QStringLiteral("Send")},
              [&] { return SendJobToBox(job, boxno); }, QStringLiteral("Failed to send job %1 to the box").arg(job.book));
}

void TFrameDropBox::sendOfJob(const UnansweredSend::Send &words, const std::function<CommandAnswer()> &send,
                              const QString &failed)
{
    // The panel may be destroyed while the send waits for its answer. self is tested first below,
    // because m_unanswered goes with the panel and must not be read after that.
    const QPointer<TFrameDropBox> self(this);
    const CommandAnswer answer = m_unanswered.send(words, [&] { return send(); });
    if (!self || m_unanswered.stopped())
        return;
    ReportCommandAnswer(failed, answer);
}

void TFrameDropBox::typedEnter(const std::optional<TListJob> &job)
{
    const QString typed = m_entryBox->text().trimmed();
    // The text was copied first, so the entry ends empty on every path, including an unknown
    // number.
    setTyped(QString());
    if (!job || typed.isEmpty())
        return;
    // 0 means that the typed number matches no driver.
    const int drno = GetDriverNumber(typed);
    if (drno == 0) {
        platform::Dialogs::error(QStringLiteral("No driver has the number %1").arg(typed));
        return;
    }
    const TdriverDetails *d = GetDriverDetails(drno);
    // A driver who is not visible gets the job only where PrefManualAlloc allows it; otherwise, as
    // for one without details, there is just a beep.
    if (d && (d->visible || PrefManualAlloc))
        PreAllocateBoxJobReported(drno, *job);
    else
        platform::Shell::beep();
}

// ---- the mouse and drags ------------------------------------------------------------------------

bool TFrameDropBox::BoxJobsMouseDown(int row, Qt::KeyboardModifiers mods)
{
    // The grid's rows as drawn (rows held under the pointer stay where they are).
    const auto jobRow = [&](int r) -> const SJob * {
        const SJob *s = m_model->rowAt(r);
        return s && !s->group ? s : nullptr;
    };
    const bool marking = mods & (Qt::ControlModifier | Qt::ShiftModifier);
    if (marking) {
        // Several box jobs go together only where they move without the split question.
        if (!PrefNoSplitHub)
            return false;
        if (const SJob *pressed = jobRow(row)) {
            // Ctrl flips the pressed row alone and wins when both keys are held. Shift marks
            // everything from the last click to this row: after a click on row 2, a press on row 5
            // marks the job rows among 2 to 5 and passes over hub headings.
            if (mods & Qt::ControlModifier) {
                SJob &r = m_jobs[pressed->key];
                r.selected = !r.selected;
            } else if (lastLeftClick >= 0 && lastLeftClick < m_model->rowCount()) {
                for (int i = std::min(lastLeftClick, row); i <= std::max(lastLeftClick, row); ++i)
                    if (const SJob *between = jobRow(i))
                        m_jobs[between->key].selected = true;
            }
        }
    } else if (const SJob *pressed = jobRow(row); !pressed || !pressed->selected) {
        // A plain press on an unmarked row, a heading or empty space clears the marks. A press on
        // a marked row keeps them, so that the marked jobs can be dragged together.
        for (SJob &r : m_jobs)
            r.selected = false;
    }
    // This row becomes the start of the next Shift range; a refused press returned earlier and
    // left the old start in place.
    lastLeftClick = row;
    // The marks were changed in m_jobs only. A sort outside a push copies them afresh into the
    // rows the model draws.
    SortMe();
    return true;
}

bool TFrameDropBox::BoxJobsStartDrag(TDragDrop &drag) const
{
    // No second drag may begin while a drop is still being carried out, since its questions can
    // let mouse events through.
    if (__global_indragdrop || PrefNoDragDrop)
        return false;
    const SJob *row = chosenJobRow();
    const TListJob *job = row ? m_model->job(row->key) : nullptr;
    if (!job || !dropbox::IsInBox(*job))
        return false;
    drag.fromUnalloc = false;
    // This flag also stops the job from being dropped back here, as BoxJobsDragOver refuses drags
    // that come from the box.
    drag.fromBox = true;
    drag.lj = *job;
    drag.drv = nullptr;
    drag.multiple.clear();
    // The other marked jobs go along only when the dragged row is marked itself; otherwise
    // multiple stays empty and lj is the whole drag.
    if (row->selected)
        for (const JobKey &k : dropbox::MarkedJobs(m_model->rows()))
            drag.multiple.append(TMultijob{k.book, k.bday});
    return true;
}

bool TFrameDropBox::dropsOnJobRow(const TDragDrop &d) const
{
    // Only a drag that carries a driver and no job lands on a single row; a dropped job goes to
    // the box as a whole.
    return !d.lj && d.drv && BoxJobsDragOver(&d);
}

bool TFrameDropBox::BoxJobsDragOver(const TDragDrop *d)
{
    return d && !d->fromUnalloc && !d->fromBox;
}

void TFrameDropBox::BoxJobsDragDrop(const TDragDrop &d, QPoint pos)
{
    if (!BoxJobsDragOver(&d))
        return;
    const BoxDropInProgress dropping;
    // A job with a driver is sent into a box wherever it lands, while a driver is given the job
    // under the pointer. A drag that fits neither does nothing.
    if (d.lj && d.lj->drno > 0) {
        const std::optional<TListJob> j = CurrentBoxJob(d.book(), d.bday());
        // The cache's version is preferred because the job may have changed during the drag; the
        // carried copy serves when it is no longer found.
        DragJobToBox(j ? *j : *d.lj, JobList->viewport()->mapToGlobal(pos));
    } else if (d.drv) {
        const SJob *r = jobRowAt(pos);
        // A driver dropped on a hub heading or below the last row has no job to take.
        if (!r)
            return;
        if (const std::optional<TListJob> j = CurrentBoxJob(r->key.book, r->key.bday))
            ReportCommandAnswer(QStringLiteral("Failed to preallocate box job %1").arg(j->book),
                                PreallocateBoxJobToDroppedDriver(d.drv->drNumber, *j));
    }
}

void TFrameDropBox::DragJobToBox(const TListJob &job, QPoint at)
{
    // With one hub there is nothing to choose, so the job goes straight to index 0.
    if (__global_hubs.size() <= 1) {
        sendToBox(job, 0);
        return;
    }
    // popup returns at once and the choice arrives later in AllocateBoxJobMenuClick, so the job
    // has to be kept in a member until then.
    droppedJob = job;
    menuact::OpenFor(*HubMenu, {job.book, job.bday});
    HubMenu->clear();
    for (int i = 0; i < __global_hubs.size(); ++i) {
        QAction *a = HubMenu->addAction(__global_hubs[i]);
        a->setData(i);
        connect(a, &QAction::triggered, this, [this, i] { AllocateBoxJobMenuClick(i); });
    }
    HubMenu->popup(at);
}

void TFrameDropBox::AllocateBoxJobMenuClick(int hub)
{
    if (!droppedJob)
        return;
    // The job is copied and the member emptied before sending, so nothing is left for a second
    // click to send again.
    const TListJob job = *droppedJob;
    droppedJob.reset();
    // The hub is chosen for the job as it was dropped: one that left the
    // list, went to another driver or into a box meanwhile is not sent.
    if (!menuact::ChoiceStands(*HubMenu))
        return;
    // The flag set for the drop itself was cleared when DragJobToBox returned with the menu still
    // open, so it is raised again for the send.
    const BoxDropInProgress dropping;
    sendToBox(job, hub);
}

bool TFrameDropBox::eventFilter(QObject *watched, QEvent *event)
{
    // Focus events come to the table itself, while mouse and drag events arrive at its viewport;
    // hence the two separate tests.
    if (watched == JobList && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        setActive(event->type() == QEvent::FocusIn);
    if (watched != JobList->viewport())
        return JobGridPanel::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            break;
        const QPoint pos = me->position().toPoint();
        const int row = JobList->rowAt(pos.y());
        const bool armed = BoxJobsMouseDown(row, me->modifiers());
        // Arming only records where a drag could begin; it needs both an accepted press and an
        // item under the pointer.
        m_dragArm.press(pos, armed && PressOnItem(JobList, pos));
        // A refused marking press is swallowed, so the grid does not change its current row for it
        // either.
        if (!armed)
            return true;
        if (me->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
            // The marks are the panel's own: the row becomes current as with a plain press.
            JobList->setFocus();
            if (row >= 0) {
                chooseRow(row);
                JobListClick();
            }
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: m_dragArm.disarm(); break;
    case QEvent::MouseMove: {
        if (!m_dragArm.starts(static_cast<QMouseEvent *>(event)))
            break;
        auto *data = new TDragDrop;
        // The drag data belongs to this code until dragroute::Start takes the pointer, so a
        // refused drag must delete it here. The move is swallowed either way, which keeps the grid
        // from treating it as its own selection drag.
        if (!BoxJobsStartDrag(*data)) {
            delete data;
            return true;
        }
        dragroute::Start(this, data);
        return true;
    }
    default:
        // Other event types are offered to the drag routing, which asks the first function whether
        // a drag is welcome and gives the second the drop.
        if (dragroute::Route(
                event, [this](const TDragDrop *d, QPoint) { return BoxJobsDragOver(d); },
                [this](const TDragDrop &d, QPoint at) { BoxJobsDragDrop(d, at); }))
            return true;
        break;
    }
    return JobGridPanel::eventFilter(watched, event);
}

// ---- printing ---------------------------------------------------------------------------------------

std::vector<TListJob> TFrameDropBox::printedCopies(int hub) const
{
    const dropbox::JobOfKey jobOf = [this](const JobKey &k) { return m_model->job(k); };
    std::vector<TListJob> copies;
    // Jobs come in the order of the grid's rows, and a key whose job can no longer be looked up is
    // left out. Copies are handed over so that printing does not hold pointers into the cache.
    for (const JobKey &k : dropbox::HubJobs(m_model->rows(), jobOf, hub))
        if (const TListJob *j = jobOf(k))
            copies.push_back(*j);
    return copies;
}

void TFrameDropBox::PrintManifest(int hub, bool byDate)
{
    std::vector<TListJob> jobs = printedCopies(hub);
    DropBoxPrintManifest(hub, jobs, byDate);
}

void TFrameDropBox::PrintConnotes(int hub, bool byCustomer)
{
    std::vector<TListJob> jobs = printedCopies(hub);
    DropBoxPrintConnotes(hub, jobs, byCustomer);
}

void TFrameDropBox::PrintDGManifest(int hub)
{
    const std::vector<TListJob> jobs = printedCopies(hub);
    // Nothing is printed for an empty list or when no such service is installed; the box name is
    // worked out from the hub index.
    if (!jobs.empty() && manifestServices().PrintDGDropBoxManifest)
        manifestServices().PrintDGDropBoxManifest(dropbox::BoxName(hub, __global_hubs), jobs);
}
