#pragma once

#include "board/grid/JobGridPanel.h"
#include "board/grid/SJob.h"
#include "jobs/DragRoute.h"
#include "link/UnansweredSend.h"
#include "worklists/DropBoxCells.h"
#include "worklists/DropBoxRules.h"

#include <QDateTime>
#include <QHash>

#include <functional>
#include <optional>
#include <vector>

class QMenu;
class TDragDrop;

// "Drop Box": the active jobs on their way into a depot hub's box ("P") or
// lying in one ("B"), grouped by hub, for the hubs the despatcher works. Jobs
// are sent into a box by dropping them here, preallocated from it by
// dropping a driver on them or typing his number, allocated or let go by
// key, dragged out (several at once where the site allows) onto a driver,
// and printed as connotes and manifests per hub.
class TFrameDropBox : public JobGridPanel {
    Q_OBJECT
public:
    explicit TFrameDropBox(QWidget *parent = nullptr);
    ~TFrameDropBox() override;

    // Installs the panel kind under its layout element "dropbox".
    static void Install();

    // ---- callbacks
    bool Refresh() override;
    bool Keypress(QChar &key, int &fkey, Qt::KeyboardModifiers shift) override;
    bool SelectJob(int book, int bday) override;

    // ---- rows
    // Sorts the job rows by the current order and heads each hub's rows.
    void SortMe();
    void HeadingClicked(int kind) override;
    // The job rows kept, by job (their marks included).
    const QHash<JobKey, SJob> &jobRows() const { return m_jobs; }
    const DropBoxCells &cells() const { return m_cells; }

    // ---- the mouse, drags and drops
    // A left press on a grid row (-1 outside the rows) with those keys held;
    // false when the press is to be ignored altogether.
    bool BoxJobsMouseDown(int row, Qt::KeyboardModifiers mods);
    // The drag of the current row: false, and drag untouched, when no drag
    // may start from it.
    bool BoxJobsStartDrag(TDragDrop &drag) const;
    static bool BoxJobsDragOver(const TDragDrop *d);
    // A drop at pos in the grid's viewport.
    void BoxJobsDragDrop(const TDragDrop &d, QPoint pos);
    // A job with a driver dropped here: into the only box, or the hubs to
    // choose from at the screen point.
    void DragJobToBox(const TListJob &job, QPoint at);
    // The hub chosen for the dropped job.
    void AllocateBoxJobMenuClick(int hub);

    // ---- printing: hub -1 takes every job row
    void PrintManifest(int hub, bool byDate);
    void PrintConnotes(int hub, bool byCustomer);
    void PrintDGManifest(int hub);

    QLabel *BoxHeading = nullptr;
    QToolButton *PrintButton = nullptr; // "Print connote or manifest"
    QMenu *PrintMenu = nullptr;
    QMenu *HubMenu = nullptr; // the hubs offered for a dropped job
    std::optional<TListJob> droppedJob;
    int lastLeftClick = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A driver dropped on a box job is given it.
    bool dropsOnJobRow(const TDragDrop &d) const override;

private:
    void buildWidgets();
    void buildPrintMenu();
    int defaultSortOrder() const override { return 0; }
    void beforeSettings() override;
    void afterFirstRows() override;
    void loadSettings() override;
    void saveSettings() override;
    void onItem(int action, const JobKey &key, const TListJob *job) override;
    void onFlush() override;
    void clearRows() override;
    void JobListClick() override;
    // True when the job had or now has a row.
    bool UpdateJob(const JobKey &key, const TListJob &job);
    // The box allocation keys: F2, and "O" with override.
    void allocateKey(const TListJob &job, bool override);
    // The job allocated from the box to the driver, or sent into the box of
    // hub boxno: asked about first when one to that job got no answer.
    void allocateFromBox(int driver, const TListJob &job, bool override);
    void sendToBox(const TListJob &job, int boxno);
    // One of those sent as every window sends; failed: what a refusal says failed.
    void sendOfJob(const UnansweredSend::Send &words, const std::function<CommandAnswer()> &send, const QString &failed);
    void typedEnter(const std::optional<TListJob> &job);
    void setTyped(const QString &text);
    // The job row at a viewport point; null on a heading row or outside the rows.
    const SJob *jobRowAt(QPoint pos) const;
    std::vector<TListJob> printedCopies(int hub) const;
    void setActive(bool active);
    // A job's allocation from the box or move into it left unanswered.
    UnansweredSend m_unanswered{UnansweredSend::Scope::Record};

    DropBoxCells &m_cells = makeCells<DropBoxCells>(); // owned by the grid's model
    QHash<JobKey, SJob> m_jobs;
    // A pushed job had or got a row since the last flush.
    bool m_rowsTouched = false;
    // The job rows of the last full sort with the touched jobs of each pushed
    // change put in place since, and the order and time of that sort.
    std::vector<SJob> m_sorted;
    int m_sortedOrder = -1;
    QDateTime m_sortedAt;
    // Puts a pushed change of a few jobs into m_sorted; false when a full
    // sort is needed.
    bool insertTouched(const dropbox::JobOfKey &jobOf, const QDateTime &now);
    dragroute::Arm m_dragArm;
};
