// The manifest builder's allocated manifests: those with open allocated
// work, their jobs, jobs added by drag and drop, and taking a job or the
// whole manifest back from the driver.
#include "manifests/Screens/TFManifestBuilder.h"

#include "board/TPanelBase.h"
#include "jobs/DespatchCommands.h"
#include "jobs/JobAct.h"
#include "jobs/TDragDrop.h"
#include "jobs/TJobListHandler.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "manifests/ManifestAllocationOnFile.h"
#include "manifests/ManifestRequests.h"
#include "manifests/ManifestRules.h"
#include "manifests/Screens/ManifestGridModel.h"
#include "platform/Dialogs.h"

#include <QDragMoveEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Makes the manifest list on the left and the jobs of the selected manifest on the right. The
// constructor calls this before connectAllocated, which needs the selection models of both grids.
QWidget *TFManifestBuilder::buildAllocatedPane()
{
    auto *pane = new QWidget(this);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("Currently Active Manifests"), pane);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    header->addWidget(caption);
    btnLoad = new QPushButton(QStringLiteral("Load"), pane);
    btnDeallocate = new QPushButton(QStringLiteral("Deallocate Job"), pane);
    btnDeallocateManifest = new QPushButton(QStringLiteral("Deallocate Manifest"), pane);
    header->addWidget(btnLoad);
    header->addStretch(1);
    header->addWidget(btnDeallocate);
    header->addWidget(btnDeallocateManifest);
    layout->addLayout(header);
    auto *body = new QHBoxLayout;
    // The cells and the model are given the same column set and have to stay in step. The cells
    // have no parent, so the destructor deletes them after the model.
    m_activeCells = new ManifestRecordCells(ManifestGridColumns::ActiveManifests());
    activeModel = new ManifestGridModel(m_activeCells, this);
    activeModel->setColumns(ManifestGridColumns::ActiveManifests());
    activeManifests = MakeManifestGridView(pane, activeModel, 18);
    activeManifests->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    activeManifests->setFixedWidth(350);
    body->addWidget(activeManifests);
    m_allocatedCells = new ManifestJobRecordCells(ManifestGridColumns::AllocatedJobs(), ManifestMarks::Places(), true);
    allocatedModel = new ManifestJobGridModel(m_allocatedCells, this);
    allocatedModel->setColumns(ManifestGridColumns::AllocatedJobs());
    allocatedJobs = MakeManifestGridView(pane, allocatedModel, 18);
    activeModel->showManifests(&aManifests);
    allocatedModel->clear();
    // A scroll area receives its drag events on the viewport, so that is where drops are accepted
    // and the filter is installed.
    allocatedJobs->setAcceptDrops(true);
    allocatedJobs->viewport()->setAcceptDrops(true);
    allocatedJobs->viewport()->installEventFilter(this);
    body->addWidget(allocatedJobs, 1);
    layout->addLayout(body, 1);
    return pane;
}

void TFManifestBuilder::connectAllocated()
{
    connect(btnLoad, &QPushButton::clicked, this, [this] { btnLoadManifestsClick(); });
    connect(btnDeallocate, &QPushButton::clicked, this, [this] { btnDeallocateClick(); });
    connect(btnDeallocateManifest, &QPushButton::clicked, this, [this] { btnDeallocateManifestClick(); });
    connect(activeManifests->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { activeManifestsSelect(SelectedGridRow(activeManifests)); });
    connect(allocatedJobs->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Selection changes made by a drag are no choice of a job to deallocate, and without a
        // selected manifest there is no job list to index.
        if (__global_indragdrop || selectedManifest < 0)
            return;
        const int row = SelectedGridRow(allocatedJobs);
        const tman &m = aManifests[size_t(selectedManifest)];
        // Grid rows and manJobs share one order, so the row serves directly as the index of the
        // job.
        if (row >= 0 && row < int(m.manJobs.size())) {
            btnDeallocate->setEnabled(true);
            btnDeallocate->setText(QStringLiteral("Deallocate Job %1").arg(m.manJobs[size_t(row)]->book));
        }
    });
}

// Rebuilds the list from the job list: collects the manifest numbers that still have open work,
// asks for those manifests and selects the first.
void TFManifestBuilder::btnLoadManifestsClick()
{
    btnLoad->setEnabled(false);
    btnDeallocate->setEnabled(false);
    btnDeallocate->setText(QStringLiteral("Deallocate Job"));
    // The grids let go of the manifests before they go.
    allocatedModel->clear();
    aManifests.clear();
    activeModel->showManifests(&aManifests);
    selectedManifest = -1;
    // Open allocated work on a manifest names the manifests still active.
    QList<int> ids;
    if (jlHandler)
        jlHandler->ForEachActiveJob([&](const TListJob &j) {
            // A job counts when it has a driver, a manifest and a valid time_a but no valid time_c
            // yet. Two such jobs on manifest 40 add 40 once, and a job whose time_c is set adds
            // nothing.
            if (j.time_a.isValid() && j.drno != 0 && j.manid != 0 && !j.time_c.isValid() && !ids.contains(j.manid))
                ids << j.manid;
        });
    // With no numbers there is nothing to ask for. If the request fails, the list stays empty, as
    // it was cleared above.
    if (!ids.isEmpty()) {
        if (CommandAnswerWith<std::vector<tman>> list = ManifestRequests::ListManifests(ids))
            aManifests = std::move(list.value);
    }
    activeModel->showManifests(&aManifests);
    btnLoad->setEnabled(true);
    activeManifests->selectRow(0);
    // Called directly as well, because selectRow does nothing on an empty list and
    // selectedManifest has to be settled either way.
    activeManifestsSelect(aManifests.empty() ? -1 : 0);
}

void TFManifestBuilder::activeManifestsSelect(int index)
{
    // Reset before the grid changes, so the job selection handler returns early while no manifest
    // is settled. It is set again only once the index has proved to be within aManifests.
    selectedManifest = -1;
    btnDeallocate->setEnabled(false);
    btnDeallocate->setText(QStringLiteral("Deallocate Job"));
    allocatedModel->headingsChanged();
    if (index < 0 || index >= int(aManifests.size())) {
        allocatedModel->clear();
        return;
    }
    selectedManifest = index;
    allocatedModel->showJobs(&aManifests, aManifests[size_t(index)].manid);
}

// Fetches one manifest again after a change to its jobs and puts it in place of the kept copy,
// leaving the rest of the list alone.
void TFManifestBuilder::LoadManifestID(int manid)
{
    CommandAnswerWith<std::vector<tman>> list = ManifestRequests::ListManifests({manid});
    if (!list) {
        btnLoad->setEnabled(true);
        return;
    }
    if (list.value.empty()) {
        platform::Dialogs::error(QStringLiteral("Failed to load jobs"));
        return;
    }
    // Matched by manid, so the manifest keeps its position and selectedManifest still points at
    // it. One that is no longer in the list is not added.
    for (tman &m : list.value) {
        for (tman &kept : aManifests) {
            if (kept.manid == m.manid) {
                kept = std::move(m);
                break;
            }
        }
    }
    activeModel->showManifests(&aManifests);
    // Taken before the jobs are shown again, which loses the selection. It is restored by
    // position, not by job: if the last of five jobs was row 4 and is gone, selectRow(4) finds no
    // row and none is selected.
    const int row = SelectedGridRow(allocatedJobs);
    activeManifestsSelect(selectedManifest);
    if (row >= 0)
        allocatedJobs->selectRow(row);
}

void TFManifestBuilder::btnDeallocateClick()
{
    if (selectedManifest < 0)
        return;
    const tman &m = aManifests[size_t(selectedManifest)];
    const int row = SelectedGridRow(allocatedJobs);
    if (row < 0 || row >= int(m.manJobs.size()))
        return;
    // The job, the manifest number and the driver are copied because aManifests can be replaced
    // while the question is open; the references into it are not used afterwards.
    const tmanjob job = *m.manJobs[size_t(row)];
    const int manid = m.manid, driver = m.manDriverNumber;
    const JobAct act(job.book, job.bday);
    if (!platform::Dialogs::destructiveQuestion(
            QStringLiteral("Are you sure you want to deallocate\njob %1 for %2 from the manifest")
                .arg(job.book)
                .arg(DisplayZELDate(job.bday))))
        return;
    // The job leaves the grid only through the reload, so after a failed request the list stays as
    // it was.
    if (ManifestRequests::DeallocateManifestJob(manid, driver, job.book, job.bday))
        LoadManifestID(manid);
}

// Takes the whole manifest back from its driver, then loads the list again, because a manifest
// without open allocated work no longer belongs in it.
void TFManifestBuilder::btnDeallocateManifestClick()
{
    if (selectedManifest < 0)
        return;
    const tman &m = aManifests[size_t(selectedManifest)];
    const int manid = m.manid, driver = m.manDriverNumber;
    // The window can be destroyed while the question or the request is open, so self is tested
    // after each before a member is touched.
    const QPointer<TFManifestBuilder> self(this);
    const UnansweredSend::Send words = ManifestDeallocationWords(
        manid, m.manno, driver, {{QStringLiteral("Manifest"), ManifestRules::GetManifestDescription(m)}});
    // After a deallocation that got no answer, the question of sending it
    // again stands for this one.
    if (((m_unansweredDeallocationOf != manid || !m_unansweredDeallocation.pending())
         && (!platform::Dialogs::destructiveQuestion(
                 QStringLiteral("Are you sure you want to un-allocate manifest %1?").arg(m.manDescription))
             || !self)))
        return;
    const CommandAnswer deallocated =
        m_unansweredDeallocation.send(words, [&] { return ManifestRequests::DeallocateManifest(manid, driver); });
    if (!self)
        return;
    // Noted whatever the outcome; pending() tells whether it still matters. With 40 left
    // unanswered, another click on 40 skips the question above, while a click on 41 asks it.
    m_unansweredDeallocationOf = manid;
    if (m_unansweredDeallocation.stopped() || !deallocated)
        return;
    btnLoadManifestsClick();
}

// Tells whether the drag may be dropped here: it has to come from the available jobs, and a
// manifest has to be selected. The highlighted row follows the drag.
bool TFManifestBuilder::overAllocated(const TDragDrop &drag, int row)
{
    btnDeallocate->setEnabled(false);
    btnDeallocate->setText(QStringLiteral("Deallocate Job"));
    if (!drag.fromMUnalloc || selectedManifest < 0 || aManifests.empty())
        return false;
    const tman &m = aManifests[size_t(selectedManifest)];
    const QSignalBlocker quiet(allocatedJobs);
    // Below the last job the last row is highlighted: with five jobs and row -1, that is row 4.
    // The highlight is only a sign, as dropOnAllocated works from the row it is given.
    if (row >= 0 && row < int(m.manJobs.size()))
        allocatedJobs->selectRow(row);
    else if (!m.manJobs.empty())
        allocatedJobs->selectRow(int(m.manJobs.size()) - 1);
    return true;
}

void TFManifestBuilder::dropOnAllocated(const TDragDrop &drag, int row)
{
    if (!drag.fromMUnalloc || !drag.lj || selectedManifest < 0)
        return;
    const tman &m = aManifests[size_t(selectedManifest)];
    const int manid = m.manid, driver = m.manDriverNumber;
    // Stays -1 when the drop is not on a job's row; on row 2 it becomes 2.
    int position = -1;
    if (row >= 0 && row < int(m.manJobs.size())) {
        // Work already done keeps its place.
        if (m.manJobs[size_t(row)]->time_c.isValid())
            return;
        position = row;
    }
    // Set only around the command, so selection changes during it do not arm Deallocate Job;
    // cleared before the reload, which restores the selected row.
    __global_indragdrop = true;
    // Copied, so the command does not depend on what drag.lj points at while the job list changes.
    const TListJob job = *drag.lj;
    DCManifestAllocate(job, manid, position, driver);
    __global_indragdrop = false;
    // Loaded again whatever came of the command, so the grid shows the jobs the manifest now has.
    LoadManifestID(manid);
}
