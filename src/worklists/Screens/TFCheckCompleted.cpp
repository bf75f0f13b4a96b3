/*
 * Keeps a list of job keys and shows them in a grid whose model looks the jobs themselves up. The
 * first show subscribes to the feed and loads the keys; from then on the feed's item callback
 * edits the keys and its second callback puts them on the grid. Modify and Job Times both work on
 * a copy of the chosen job and end in the same question, then the same send to the server, then a
 * fresh load. What is listed, how it sorts and what may be changed is decided by the
 * completedcheck rules, so this code mostly keeps the order of the steps.
 */
#include "worklists/Screens/TFCheckCompleted.h"

#include "board/Frames/AllocatedHooks.h"
#include "board/Frames/JobActionHooks.h"
#include "board/TFZELDespatch.h"
#include "board/grid/ColumnFit.h"
#include "board/grid/GridView.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/JobListFeed.h"
#include "board/grid/RowChoice.h"
#include "board/WindowPlacement.h"
#include "jobs/TJobListHandler.h"
#include "link/Preferences.h"
#include "platform/AnswerWait.h"
#include "platform/DialogOwner.h"
#include "platform/Dialogs.h"
#include "worklists/AllocatedListsRequests.h"
#include "worklists/CompletedCheckRules.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

QPointer<TFCheckCompleted> FCheckCompleted;

QString CompletedCheckCells::text(const SJob &, const TListJob &job, int kind) const
{
    return completedcheck::ColumnText(job, kind);
}

// The kind is the index into ColumnTable, so the table's order and the kinds must agree. A kind
// below 0 or from ColumnCount up gives an empty heading instead of reading outside the table.
QString CompletedCheckCells::heading(int kind) const
{
    return kind >= 0 && kind < completedcheck::ColumnCount
               ? QString::fromLatin1(completedcheck::ColumnTable[kind].heading)
               : QString();
}

Qt::Alignment CompletedCheckCells::alignment(int kind) const
{
    return kind == completedcheck::Costed ? Qt::AlignHCenter : Qt::AlignLeft;
}

TFCheckCompleted::TFCheckCompleted(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FCheckCompleted"));
    setWindowTitle(QStringLiteral("Completed Job Check"));
    resize(1000, 420);
    auto *layout = new QVBoxLayout(this);

    // The model owns the cells: the grid's header reads them while this
    // window's children close, after its own members have gone.
    m_model = new JobGridModel(std::make_unique<const CompletedCheckCells>(), JobListKind::Completed, this);
    m_model->setColumns(ActiveColumns(MakeColumnTable(completedcheck::ColumnTable,
                                                      int(std::size(completedcheck::ColumnTable)))));
    CompletedJobList = MakeGridView(this, m_model, Qt::white);
    CompletedJobList->setObjectName(QStringLiteral("CompletedJobList"));
    CompletedJobList->setShowGrid(true);
    CompletedJobList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CompletedJobList->verticalHeader()->setDefaultSectionSize(20);
    CompletedJobList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    CompletedJobList->horizontalHeader()->setSectionsClickable(true);
    SetDesignWidths(CompletedJobList, m_model->columns(), GridTimes::Dated);
    layout->addWidget(CompletedJobList, 1);

    ShowAllJobs = new QCheckBox(QStringLiteral("Show All Jobs"), this);
    layout->addWidget(ShowAllJobs);
    auto *buttons = new QHBoxLayout;
    Modify = new QPushButton(QStringLiteral("Modify"), this);
    JobTimes = new QPushButton(QStringLiteral("Job Times"), this);
    MarkAsCosted = new QPushButton(QStringLiteral("Mark As Costed"), this);
    MarkAsCosted->setVisible(false);
    buttons->addWidget(Modify);
    buttons->addWidget(JobTimes);
    buttons->addStretch(1);
    buttons->addWidget(MarkAsCosted);
    layout->addLayout(buttons);

    // The model holds just the active columns, so a section's number can differ from its kind;
    // kindOf turns one into the other before the sort sees it.
    connect(CompletedJobList->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { ColumnClick(m_model->kindOf(section)); });
    // A row chosen by a key or a click; a click on the row already
    // highlighted chooses it too.
    connect(CompletedJobList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { RowSelected(); });
    // A click on another row can run RowSelected twice, once as the current row changes and once
    // as the button is released. Both runs show the same job, so RowSelected must stay harmless to
    // repeat.
    connect(CompletedJobList, &QAbstractItemView::clicked, this, [this] { RowSelected(); });
    connect(CompletedJobList, &QAbstractItemView::doubleClicked, this, [this] { ModifyClick(); });
    connect(Modify, &QPushButton::clicked, this, [this] { ModifyClick(); });
    connect(JobTimes, &QPushButton::clicked, this, [this] { JobTimesClick(); });
    connect(MarkAsCosted, &QPushButton::clicked, this, [this] { MarkAsCostedClick(); });
    // The clicked signal comes from the user's hand alone; setting the box from code would not
    // load the list again.
    connect(ShowAllJobs, &QCheckBox::clicked, this, [this] { LoadCompletedWork(); });

    // Made after the model and the check box, which its callbacks use. It hears nothing until
    // showEvent subscribes it.
    m_feed = new JobListFeed(
        JobListKind::Completed, [this](int action, const JobKey &key, const TListJob *job) { onItem(action, key, job); },
        [this](const QSet<JobKey> &, bool) { showRows(); }, this);
}

TFCheckCompleted::~TFCheckCompleted()
{
    // The feed's callbacks use m_rows. Left to the parent it would be deleted in QWidget's
    // destructor, after m_rows has gone, so it is deleted here while the members still stand.
    delete m_feed;
    m_feed = nullptr;
}

void TFCheckCompleted::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events also come when a minimised window is restored. The test keeps those from loading
    // the list again and losing the order a column click gave it.
    if (!m_feed->subscribed()) {
        m_feed->subscribe(false);
        LoadCompletedWork();
    }
}

void TFCheckCompleted::closeEvent(QCloseEvent *event)
{
    // Deletion on close is put off to the event loop, so without this the feed could still call a
    // window that is already closed.
    m_feed->unsubscribe();
    event->accept();
}

void TFCheckCompleted::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel))
        close();
    else
        QWidget::keyPressEvent(event);
}

// Builds the keys anew in the order the cache walks its completed jobs; a column sort lasts until
// the next load. Without a job handler the list comes out empty.
void TFCheckCompleted::LoadCompletedWork()
{
    m_rows.clear();
    if (jlHandler) {
        const bool all = ShowAllJobs->isChecked();
        static_cast<const TJobListHandler *>(jlHandler)->ForEachCompletedJob([&](const TListJob &j) {
            if (completedcheck::Listed(j, all))
                m_rows.push_back(JobKey{j.book, j.bday});
        });
    }
    // The grid gets its new rows first, because the buttons depend on the chosen row and the job
    // now standing in it.
    showRows();
    updateButtons();
}

// Carries m_rows to the model in the same order. A row gets its key and nothing else; the
// particulars come from the model's lookup.
void TFCheckCompleted::showRows()
{
    std::vector<SJob> rows;
    rows.reserve(m_rows.size());
    QSet<JobKey> keys;
    for (const JobKey &k : m_rows) {
        SJob r;
        r.key = k;
        rows.push_back(r);
        keys.insert(k);
    }
    m_model->setRows(std::move(rows), keys);
}

// Changes the keys alone; the grid follows when the feed's second callback runs showRows. OnChange
// is told whether the key is already listed, and Delete may come back only when it is, since
// erasing the end position is undefined. An added key goes last whatever the sort: A, B and a new
// C give A, B, C.
void TFCheckCompleted::onItem(int action, const JobKey &key, const TListJob *job)
{
    const auto it = std::find(m_rows.begin(), m_rows.end(), key);
    switch (completedcheck::OnChange(action, job, it != m_rows.end(), ShowAllJobs->isChecked())) {
    case completedcheck::Step::Delete: m_rows.erase(it); break;
    case completedcheck::Step::Add: m_rows.push_back(key); break;
    case completedcheck::Step::Clear: m_rows.clear(); break;
    case completedcheck::Step::Refill:
    case completedcheck::Step::Nothing: break;
    }
}

void TFCheckCompleted::ColumnClick(int column)
{
    // The present order goes in with the column, so the answer can depend on what the list was
    // sorted by before, as when the same heading is clicked twice.
    order = completedcheck::OrderOfColumn(column, order);
    // The keys are what is sorted, each job being looked up through the model for the comparison.
    completedcheck::Sort(m_rows, [this](const JobKey &k) { return m_model->job(k); }, order);
    showRows();
}

// Gives a copy, because the callers go on to open forms and questions, and the cache's own entry
// may change or go while those run.
std::optional<TListJob> TFCheckCompleted::selectedJob() const
{
    // Only the row the despatcher chose: the list's own first row on
    // opening, or a row it moved to by itself, is acted on by nothing.
    const RowChoice *choice = RowChoice::of(CompletedJobList);
    // Without a RowChoice on the grid the row is -1, which counts as nothing chosen.
    const int row = choice ? choice->chosenRow() : -1;
    if (const TListJob *j = row >= 0 ? m_model->jobAt(row) : nullptr)
        return *j;
    return std::nullopt;
}

void TFCheckCompleted::updateButtons()
{
    const std::optional<TListJob> job = selectedJob();
    const bool canChange = job && completedcheck::CanChange(*job);
    Modify->setEnabled(canChange);
    JobTimes->setEnabled(canChange);
}

void TFCheckCompleted::RowSelected()
{
    updateButtons();
    std::optional<TListJob> job = selectedJob();
    if (job && FZELDespatch)
        FZELDespatch->ShowJob(&*job, false, true);
}

// A double click comes here too, past the disabled button, so the tests behind updateButtons are
// made again.
void TFCheckCompleted::ModifyClick()
{
    const std::optional<TListJob> job = selectedJob();
    if (!job || !completedcheck::CanChange(*job))
        return;
    if (completedcheck::RemoteJobBlocked(*job, PrefNoModifyRemoteJobs)) {
        platform::Dialogs::error(QStringLiteral("Job booked by remote system. You can not modify this job.\r"
                                                "Contact original booking company."));
        return;
    }
    // Taken before the form opens: the chosen row may be another one by the time it closes.
    const JobKey key{job->book, job->bday};
    // The hook may be unset, and then nothing happens. The question follows just when the form
    // reports true.
    if (allocatedHooks().RunModifyJob && allocatedHooks().RunModifyJob(*job, true, true))
        offerMarkChecked(key, Modify);
}

void TFCheckCompleted::JobTimesClick()
{
    const std::optional<TListJob> job = selectedJob();
    if (!job || !completedcheck::CanChange(*job) || !jobActionHooks().SetJobTime)
        return;
    const JobKey key{job->book, job->bday};
    // SetJobTime fills these in, but here its result alone decides whether the question is asked.
    QDateTime start, finish;
    if (jobActionHooks().SetJobTime(*job, start, finish, false))
        offerMarkChecked(key, JobTimes);
}

// Goes straight to the send, without the question that follows a change.
void TFCheckCompleted::MarkAsCostedClick()
{
    if (const std::optional<TListJob> job = selectedJob())
        markChecked(JobKey{job->book, job->bday}, MarkAsCosted);
}

void TFCheckCompleted::offerMarkChecked(const JobKey &key, QAbstractButton *pressed)
{
    if (platform::Dialogs::question(QStringLiteral("Do you want to mark this job as checked?")))
        markChecked(key, pressed);
}

// Sends the mark for one job and loads the list again. It takes a key rather than a job, so the
// cache is asked for the job as it stands now; if it has left the completed list, nothing is sent.
void TFCheckCompleted::markChecked(const JobKey &key, QAbstractButton *pressed)
{
    // The form and the question pumped the event loop: the job is looked up again.
    const TListJob *j = jlHandler ? static_cast<const TJobListHandler *>(jlHandler)->FindCompletedJob(key.book, key.bday)
                                  : nullptr;
    if (!j)
        return;
    // The wait below runs the event loop, and the cache may drop or move the entry j points to.
    // The request and the messages use this copy.
    const TListJob job = *j;
    // The window may be closed and deleted during the wait; this pointer then turns null.
    const QPointer<TFCheckCompleted> self(this);
    const UnansweredSend::Send words{.fields = {{QStringLiteral("Job"), QString::number(job.book)},
                                                {QStringLiteral("Client"), job.client},
                                                {QStringLiteral("Driver"), QString::number(job.drno)}},
                                     .what = QStringLiteral("the marking of job %1 as checked").arg(job.book),
                                     .happened = QStringLiteral("gone through"),
                                     .verb = QStringLiteral("Mark"),
                                     .hint = QStringLiteral("A job marked as checked leaves the list; it is not marked "
                                                            "again unless you say so.")};
    const CommandAnswer o = m_unanswered.send(words, [&] { return platform::WaitForAnswer(
        this, pressed, QStringLiteral("Marking…"), [&] { return worklistrequests::MarkJobAsChecked(job); }); });
    // The order matters: m_unanswered is a member, so it may be read only once the window is known
    // to be alive.
    if (!self || m_unanswered.stopped())
        return;
    if (!o)
        platform::Dialogs::error(QStringLiteral("Failed to mark job %1 as checked [%2]").arg(job.book).arg(o.reason));
    // Reached after a refusal as well as after a success, so the list shows what the cache holds
    // in both cases.
    LoadCompletedWork();
}

void RunCheckCompletedWork()
{
    // The pointer turns null by itself once the closed window is deleted, so the next call makes a
    // new one. A window that still exists is not centred again and stays where the user moved it.
    if (!FCheckCompleted) {
        FCheckCompleted = new TFCheckCompleted(FZELDespatch);
        FCheckCompleted->setAttribute(Qt::WA_DeleteOnClose);
        if (FZELDespatch)
            CentreWindowOn(FCheckCompleted, FZELDespatch);
    }
    platform::ShowKeptWindow(FCheckCompleted);
    FCheckCompleted->raise();
    FCheckCompleted->activateWindow();
}
