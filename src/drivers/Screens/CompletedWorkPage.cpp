/*
 * Lists one driver's completed jobs for a date and runs the actions on the selected one. m_keys
 * holds the row order, while the values come through the model's look-up: from m_dockets when
 * m_fromDocket is set, otherwise live from jlHandler. The loaders collect keys and pass them to
 * setRows, which sorts them if wanted and fills the model; pushed events then adjust single rows.
 * Actions work on a copy of the job, since the list can change while a dialog or a server call
 * runs, and those that reload first check that the page still exists.
 */
#include "drivers/Screens/CompletedWorkPage.h"

#include "board/TFZELDespatch.h"
#include "board/grid/ColumnFit.h"
#include "board/grid/GridView.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/SortedPlace.h"
#include "drivers/CompletedWorkRequests.h"
#include "drivers/CompletedWorkRules.h"
#include "drivers/DriverDetailsExport.h"
#include "drivers/DriverDetailsGrids.h"
#include "drivers/Screens/DriverDetailsDayPicker.h"
#include "drivers/Screens/TFAddSignature.h"
#include "drivers/Screens/TFDriverDetails.h"
#include "jobactions/Screens/TFCancelJob.h"
#include "jobactions/Screens/TFNote.h"
#include "jobedit/JobMod.h"
#include "jobs/DespatchCommands.h"
#include "jobs/JobAct.h"
#include "jobs/TJobListHandler.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"
#include "timeprice/Screens/TFSetTime.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// What the completed work grid shows of a job.
class CompletedWorkCells : public JobGridCells {
public:
    QString heading(int kind) const override { return completedwork::Heading(kind); }
    QString text(const SJob &, const TListJob &job, int kind) const override
    {
        return completedwork::CellText(job, kind, PrefShowOwnNo);
    }
    CellStyle style(const SJob &, const TListJob &job, int) const override
    {
        // QColor lightness runs from 0 to 255: navy (0, 0, 128) has about 64 and gets white text,
        // pure red about 128 and keeps the default. An invalid colour leaves both fill and text
        // unset.
        CellStyle s;
        s.background = completedwork::RowColour(job, PrefDangerousGoodsColour);
        // Dark fills (a service's highlight colour may be one) take white text.
        if (s.background.isValid() && s.background.lightness() < 100)
            s.foreground = Qt::white;
        return s;
    }
};

namespace {

// ExportClick reads the cells by position, so the order here has to agree with the headings that
// driverexport supplies.
const TZELColumnDef CompletedWorkColumns[] = {
    {"JobNo", "JobNo", completedwork::ColJobNo, true, 60},
    {"Client", "Client", completedwork::ColClient, true, 130},
    {"From Company", "From Company", completedwork::ColFromCompany, true, 130},
    {"From", "From", completedwork::ColFrom, true, 100},
    {"To Company", "To Company", completedwork::ColToCompany, true, 130},
    {"To", "To", completedwork::ColTo, true, 100},
    {"Rate", "Rate", completedwork::ColRate, true, 60},
    {"Qty", "Qty", completedwork::ColQty, true, 40},
    {"Ready", "Ready", completedwork::ColReady, true, 70},
    {"Alloc", "Alloc", completedwork::ColAlloc, true, 70},
    {"Pickup", "Pickup", completedwork::ColPickup, true, 70},
    {"Complete", "Complete", completedwork::ColComplete, true, 70},
};

}

CompletedWorkPage::CompletedWorkPage(TFDriverDetails *host)
    : QWidget(host->Pages), m_host(host)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Completed Work"), this));
    DatePicker = new DriverDetailsDayPicker(this);
    top->addWidget(DatePicker);
    btnDisplay = new QPushButton(QStringLiteral("Display Jobs for this date"), this);
    top->addWidget(btnDisplay);
    top->addStretch(1);
    layout->addLayout(top);

    // The model owns the cells: the grid's header reads them while this
    // page's children close, after its own members have gone.
    model = new JobGridModel(std::make_unique<const CompletedWorkCells>(), JobListKind::Completed, this);
    // m_fromDocket is read at every call, so switching the source needs no new look-up. The docket
    // pointers lead into m_dockets and hold only until that hash changes, which is why the loaders
    // empty the model before touching it.
    model->setJobLookup([this](const JobKey &key) -> const TListJob * {
        if (m_fromDocket) {
            const auto it = m_dockets.constFind(key);
            return it == m_dockets.constEnd() ? nullptr : &it.value();
        }
        return jlHandler ? static_cast<const TJobListHandler *>(jlHandler)->FindCompletedJob(key.book, key.bday) : nullptr;
    });
    const std::vector<TZELColumn> columns = MakeColumnTable(CompletedWorkColumns, int(std::size(CompletedWorkColumns)));
    CompletedList = MakeDetailGrid(this, model, columns);
    SetDesignWidths(CompletedList, columns, GridTimes::Dated);
    layout->addWidget(CompletedList, 1);

    auto *buttons = new QHBoxLayout;
    btnUncomplete = new QPushButton(QStringLiteral("Uncomplete"), this);
    btnModify = new QPushButton(QStringLiteral("Modify"), this);
    btnJobTimes = new QPushButton(QStringLiteral("Job Times"), this);
    btnDelete = new QPushButton(QStringLiteral("Delete"), this);
    btnUploadPOD = new QPushButton(QStringLiteral("Upload POD"), this);
    btnAddNote = new QPushButton(QStringLiteral("Add Note"), this);
    btnExport = new QPushButton(QStringLiteral("Export Excel"), this);
    for (QPushButton *b : {btnUncomplete, btnModify, btnJobTimes, btnDelete, btnUploadPOD, btnAddNote, btnExport})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(btnDisplay, &QPushButton::clicked, this, &CompletedWorkPage::DisplayClick);
    connect(DatePicker, &DriverDetailsDayPicker::datePicked, this, [this] { showPickerText(); });
    // The current row also changes by keyboard and from code, so the buttons and the main window's
    // job follow those moves as well as clicks. An invalid index arrives as row -1.
    connect(CompletedList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) { RowClicked(i.row()); });
    connect(CompletedList, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { RowDoubleClicked(i.row()); });
    connect(btnUncomplete, &QPushButton::clicked, this, &CompletedWorkPage::UncompleteClick);
    connect(btnModify, &QPushButton::clicked, this, &CompletedWorkPage::ModifyClick);
    connect(btnJobTimes, &QPushButton::clicked, this, &CompletedWorkPage::JobTimesClick);
    connect(btnDelete, &QPushButton::clicked, this, &CompletedWorkPage::DeleteClick);
    connect(btnUploadPOD, &QPushButton::clicked, this, &CompletedWorkPage::UploadPODClick);
    connect(btnAddNote, &QPushButton::clicked, this, &CompletedWorkPage::AddNoteClick);
    connect(btnExport, &QPushButton::clicked, this, &CompletedWorkPage::ExportClick);
}

CompletedWorkPage::~CompletedWorkPage()
{
    // The model may still be asked while the rows go; none of them is left to ask.
    model->setRows({}, {});
}

bool CompletedWorkPage::todaysWork() const
{
    return completedwork::FromCache(DatePicker->date(), LocalToday(), PrefShowTodaysDockets);
}

void CompletedWorkPage::showPickerText()
{
    // Only the caption changes on a pick; the rows stay those of the earlier day until btnDisplay
    // is pressed.
    DatePicker->showTodaysWork(DatePicker->date() >= LocalToday());
}

void CompletedWorkPage::Open()
{
    // The preference is read at each opening, so a change to it shows the next time the page is
    // opened.
    btnJobTimes->setVisible(PrefTimeMods);
    DatePicker->setDate(LocalToday());
    DatePicker->showTodaysWork(!(DatePicker->date() > GetTimeNow().date()));
    DisplayClick();
}

void CompletedWorkPage::DisplayClick()
{
    if (todaysWork()) {
        DatePicker->showTodaysWork(true);
        LoadCompletedWork();
    } else {
        DatePicker->showTodaysWork(false);
        LoadCompletedDate();
    }
}

void CompletedWorkPage::Reload()
{
    DisplayClick();
}

// Puts the latest completion first and jobs without a completion time last: 14:30 comes before
// 09:10, and both before a job with no time. The times come through the model's look-up, so
// m_fromDocket and m_dockets must already be those of the new rows when a sort runs.
bool CompletedWorkPage::completedBefore(const JobKey &a, const JobKey &b) const
{
    const TListJob *ja = model->job(a), *jb = model->job(b);
    const QDateTime ta = ja ? ja->time_c : QDateTime(), tb = jb ? jb->time_c : QDateTime();
    if (ta.isValid() != tb.isValid())
        return ta.isValid();
    return ta > tb;
}

void CompletedWorkPage::setRows(std::vector<JobKey> keys)
{
    // The stable sort leaves jobs with equal times in the order they came.
    if (m_sorted)
        std::stable_sort(keys.begin(), keys.end(),
                         [this](const JobKey &a, const JobKey &b) { return completedBefore(a, b); });
    m_keys = std::move(keys);
    showRows(QSet<JobKey>(m_keys.begin(), m_keys.end()));
}

// Rebuilds the row list from m_keys but carries no job values; `changed` names the jobs whose
// cells need reading again. An empty set is enough when rows have only been taken away.
void CompletedWorkPage::showRows(const QSet<JobKey> &changed)
{
    std::vector<SJob> rows;
    rows.reserve(m_keys.size());
    for (const JobKey &k : m_keys) {
        SJob r;
        r.key = k;
        r.visible = true;
        rows.push_back(r);
    }
    model->setRows(std::move(rows), changed);
}

// Moves one entry and relies on the others being in order already. Unsorted, the row stays where
// it is.
void CompletedWorkPage::placeRow(std::size_t at)
{
    if (m_sorted)
        PlaceSorted(m_keys, at, [this](const JobKey &a, const JobKey &b) { return completedBefore(a, b); });
}

void CompletedWorkPage::LoadCompletedWork()
{
    // The model is emptied before m_dockets is cleared, so that no row is left whose job the
    // look-up can't find.
    model->setRows({}, {});
    m_keys.clear();
    m_dockets.clear();
    m_fromDocket = false;
    // Nothing sets the flag back, so once on it also orders the docket days loaded later.
    if (PrefSortCompletedWork)
        m_sorted = true;
    std::vector<JobKey> keys;
    if (jlHandler) {
        const int drno = m_host->currentDriver;
        static_cast<const TJobListHandler *>(jlHandler)->ForEachCompletedJob([&](const TListJob &j) {
            if (j.drno == drno)
                keys.push_back(JobKey{j.book, j.bday});
        });
    }
    setRows(std::move(keys));
}

void CompletedWorkPage::LoadCompletedDate()
{
    model->setRows({}, {});
    m_keys.clear();
    m_dockets.clear();
    m_fromDocket = true;
    // The day is kept apart from the picker, which may be moved without loading; ReadAgain needs
    // the day the rows belong to.
    m_docketDay = DatePicker->date();
    // The page may be destroyed while the search waits. The callback lets the search ask whether
    // the page is still there, and no member may be touched afterwards until `alive` has been
    // tested.
    const QPointer<CompletedWorkPage> alive = this;
    std::vector<TListJob> jobs = completedwork::SearchDockets(m_host->driverNumberText(), m_docketDay,
                                                             PrefUsePODTimeInPlaceOfCompleteTime, [alive] { return !alive.isNull(); });
    if (!alive)
        return;
    std::vector<JobKey> keys;
    for (TListJob &j : jobs) {
        const JobKey k{j.book, j.bday};
        // A job found twice gets one row, with the values of the later docket: two dockets for job
        // 512 on the same day add the key once, and the second insert replaces the first. The test
        // has to come before the insert, which would make it always true.
        if (!m_dockets.contains(k))
            keys.push_back(k);
        m_dockets.insert(k, std::move(j));
    }
    setRows(std::move(keys));
}

void CompletedWorkPage::ReadAgain()
{
    if (!m_fromDocket)
        return;
    const QPointer<CompletedWorkPage> alive = this;
    // Tells an empty day from a failed search: without an answer the rows shown stay, while an
    // answer with no jobs empties the list.
    bool answered = false;
    std::vector<TListJob> jobs = completedwork::SearchDockets(m_host->driverNumberText(), m_docketDay,
                                                             PrefUsePODTimeInPlaceOfCompleteTime,
                                                             [alive] { return !alive.isNull(); }, &answered);
    // m_fromDocket is tested again because today's work may have been loaded during the search,
    // and dockets must not replace it.
    if (!alive || !answered || !m_fromDocket)
        return;
    QHash<JobKey, TListJob> dockets;
    std::vector<JobKey> keys;
    for (TListJob &j : jobs) {
        const JobKey k{j.book, j.bday};
        if (!dockets.contains(k))
            keys.push_back(k);
        dockets.insert(k, std::move(j));
    }
    // The same jobs showing the same: nothing changes under the despatcher.
    const auto shownAlike = [](const TListJob &a, const TListJob &b) {
        // Compares the texts as displayed, so a difference that no column shows does not count
        // here; the times, charge and pay below are compared by value as well.
        for (int c = 0; c < completedwork::ColumnCount; ++c)
            if (completedwork::CellText(a, c, PrefShowOwnNo) != completedwork::CellText(b, c, PrefShowOwnNo))
                return false;
        return completedwork::RowColour(a, PrefDangerousGoodsColour) == completedwork::RowColour(b, PrefDangerousGoodsColour)
               && a.time_c == b.time_c && a.time_p == b.time_p && a.chg == b.chg && a.pay == b.pay;
    };
    // The keys are compared as sets, so a different order alone is no change. Any job added or
    // gone makes the sets differ and skips the comparison of values.
    const bool same = QSet<JobKey>(keys.begin(), keys.end()) == QSet<JobKey>(m_keys.begin(), m_keys.end())
                      && std::all_of(keys.begin(), keys.end(), [&](const JobKey &k) {
                             const auto shown = m_dockets.constFind(k);
                             return shown != m_dockets.constEnd() && shownAlike(shown.value(), dockets.value(k));
                         });
    if (same)
        return;
    // The key is copied out now because `chosen` may point into m_dockets, which is replaced
    // below.
    const TListJob *chosen = jobAt(selectedRow());
    const JobKey was = chosen ? JobKey{chosen->book, chosen->bday} : JobKey{};
    QuietChoice quiet(CompletedList);
    model->setRows({}, {});
    m_dockets = std::move(dockets);
    setRows(std::move(keys));
    int again = -1;
    // A zero book number means that nothing was selected, so the search is skipped. `again` also
    // stays -1 when the selected job is no longer listed.
    for (int r = 0; was.book && again < 0 && r < model->rowCount(); ++r)
        if (const TListJob *j = jobAt(r); j && JobKey{j->book, j->bday} == was)
            again = r;
    quiet.choose(again);
}

const TListJob *CompletedWorkPage::jobAt(int row) const
{
    return model->jobAt(row);
}

int CompletedWorkPage::selectedRow() const
{
    const QModelIndex i = CompletedList->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void CompletedWorkPage::selectRow(int row)
{
    CompletedList->setCurrentIndex(model->index(row, 0));
}

// Returns a copy, because the pointer from jobAt would not outlast a reload or a pushed event
// while a dialog is open.
std::optional<TListJob> CompletedWorkPage::selectedJob() const
{
    const TListJob *j = jobAt(selectedRow());
    if (!j)
        return std::nullopt;
    return *j;
}

// Both click handlers come through here, so the button states are settled before anything else
// happens. Without a job the buttons keep their earlier state.
const TListJob *CompletedWorkPage::chooseRow(int row)
{
    const TListJob *j = jobAt(row);
    if (!j)
        return nullptr;
    const bool editable = completedwork::Editable(*j);
    btnUncomplete->setEnabled(editable);
    btnModify->setEnabled(editable);
    btnJobTimes->setEnabled(editable);
    return j;
}

void CompletedWorkPage::RowClicked(int row)
{
    const TListJob *j = chooseRow(row);
    if (!j)
        return;
    // ShowJob takes a pointer to a job that is not const, so it is given a copy and the listed job
    // stays as it is.
    TListJob copy = *j;
    if (FZELDespatch)
        FZELDespatch->ShowJob(&copy, false, m_fromDocket);
}

void CompletedWorkPage::RowDoubleClicked(int row)
{
    const TListJob *j = chooseRow(row);
    if (!j)
        return;
    TListJob copy = *j;
    const QPointer<CompletedWorkPage> alive = this;
    if (FZELDespatch)
        FZELDespatch->ShowJob(&copy, false, false);
    // chooseRow has just set the button from Editable, so a double click opens the modify window
    // only for a job that may be changed. `alive` is tested first, since the button belongs to the
    // page.
    if (alive && btnModify->isEnabled())
        ModifyClick();
}

std::optional<TListJob> CompletedWorkPage::jobToChange(const char *action)
{
    std::optional<TListJob> job = selectedJob();
    if (job
        && refuseRemote(*job, QStringLiteral("Job booked by remote system. You can not %1 this job.\rContact original "
                                             "booking company.")
                                  .arg(QLatin1String(action))))
        return std::nullopt;
    return job;
}

bool CompletedWorkPage::refuseRemote(const TListJob &job, const QString &message)
{
    // Both conditions are needed: with the preference off, remote jobs pass like any others. A
    // true result means the message has already been shown, so callers just stop.
    if (!PrefNoModifyRemoteJobs || !completedwork::IsRemote(job))
        return false;
    platform::Dialogs::error(message);
    return true;
}

void CompletedWorkPage::UncompleteClick()
{
    const std::optional<TListJob> job = selectedJob();
    if (!job)
        return;
    const JobAct act(job->book, job->bday);
    // Both places go in through one arg call, so a "%3" inside the first would not be taken for
    // the marker of the second.
    if (!platform::Dialogs::destructiveQuestion(
            QStringLiteral("Are you sure you want to uncomplete Job %1\rfrom %2 to %3?")
                .arg(job->book)
                .arg(job->fromsub.str(), job->tosub.str())))
        return;
    const QPointer<CompletedWorkPage> alive = this;
    const QString failed = QStringLiteral("Failed to uncomplete job %1").arg(job->book);
    // The lock is asked about only after the user agrees, and only a free docket goes on to the
    // command. No answer counts as a failure here, and nothing is sent.
    switch (TestDocketLock(*job)) {
    case DocketLock::Free: break;
    case DocketLock::Locked:
        platform::Dialogs::error(QStringLiteral("Docket is currently being modified so cannot be uncompleted"));
        return;
    case DocketLock::NoAnswer: ReportCommandAnswer(failed, CommandAnswer{}); return;
    }
    // A refusal is told as a failure, a lost answer as one that may have
    // gone through: the job would otherwise just stay listed.
    const CommandAnswer uncompleted = m_unanswered.send(
        {.fields = {{QStringLiteral("Job"), QString::number(job->book)}},
         .what = QStringLiteral("the uncompletion of job %1").arg(job->book),
         .happened = QStringLiteral("gone through"),
         .verb = QStringLiteral("Uncomplete")},
        [&] { return UncompleteJob(*job); });
    if (!alive)
        return;
    if (!m_unanswered.stopped())
        ReportCommandAnswer(failed, uncompleted);
    // The list is loaded again after a failure too, so it shows what the source now holds whatever
    // became of the command.
    if (btnDisplay->isEnabled())
        DisplayClick();
}

void CompletedWorkPage::ModifyClick()
{
    const std::optional<TListJob> job = jobToChange("modify");
    if (!job)
        return;
    const QPointer<CompletedWorkPage> alive = this;
    const bool fromDocket = m_fromDocket;
    // `alive` stands after the call so that it is tested once the modify window has closed; a
    // false result leaves the rows alone.
    if (RunModifyJob(*job, true, fromDocket) && alive)
        Reload();
}

void CompletedWorkPage::JobTimesClick()
{
    const std::optional<TListJob> job = selectedJob();
    if (!job)
        return;
    QDateTime start, finish;
    const QPointer<CompletedWorkPage> alive = this;
    // The two times are not used after the call: the reload reads the job's values afresh.
    if (SetJobTime(*job, start, finish, false) && alive)
        Reload();
}

void CompletedWorkPage::DeleteClick()
{
    const std::optional<TListJob> job = jobToChange("delete");
    if (!job)
        return;
    QString reason;
    const QPointer<CompletedWorkPage> alive = this;
    // A declined dialog and a page destroyed while it was open both end here, before anything is
    // cancelled.
    if (!CancelJobDetailsJL(btnDelete->mapToGlobal(QPoint(0, 0)), *job, reason) || !alive)
        return;
    const CommandAnswer cancelled = CancelJob(job->book, DateFromJobDay(job->bday), job->drno, false, 0, reason, true);
    // An error is shown only when the command was refused and the user has not been told already.
    // It needs nothing of the page, so it comes before the `alive` test, and the reload follows a
    // refusal as well.
    if (!cancelled.accepted && !cancelled.saidAlready)
        platform::Dialogs::error(QStringLiteral("Failed to cancel Job"));
    if (alive)
        Reload();
}

void CompletedWorkPage::UploadPODClick()
{
    const std::optional<TListJob> job = jobToChange("modify");
    if (!job)
        return;
    // The date of the job's own time is preferred; the day from its key stands in when that time
    // is not valid.
    RunAddSignatureByJob(job->book, job->time.isValid() ? job->time.date() : DateFromJobDay(job->bday));
}

void CompletedWorkPage::AddNoteClick()
{
    const std::optional<TListJob> job = selectedJob();
    if (!job)
        return;
    AddNote(job->book, job->CustName, JobNoteStore(job->book, job->bday));
}

void CompletedWorkPage::ExportClick()
{
    // Disabled until the export returns, so that a second click can't start another one meanwhile.
    btnExport->setEnabled(false);
    driverexport::Sheet sheet;
    sheet.title = driverexport::Title(driverexport::Kind::CompletedWork, m_host->despatchNoText(), m_host->driverNameText(),
                                      DatePicker->date(), __global_usa);
    sheet.headings = driverexport::Headings(driverexport::Kind::CompletedWork);
    // Reading through the model gives the sheet the same texts and row order as the grid.
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < completedwork::ColumnCount; ++c)
            row << model->index(r, c).data().toString();
        sheet.rows.push_back(row);
    }
    driverexport::Export(driverexport::Kind::CompletedWork, sheet, __global_usa);
    btnExport->setEnabled(true);
}

void CompletedWorkPage::CompletedJobEvent(int action, int book, int bday, const TListJob *job)
{
    // Pushed events concern current work, so a page set to an earlier date ignores them, a clear
    // included.
    if (DatePicker->date() < LocalToday())
        return;
    // A pushed job moves only its own row: the rows stay in their order.
    const JobKey key{book, bday};
    const auto found = std::find(m_keys.begin(), m_keys.end(), key);
    switch (action) {
    case 0:
    case 5: {
        // A job belongs here once it has an allocation time and the shown driver's number. If
        // action 5 brings a listed job that has moved from driver 12 to 15, driver 12's page drops
        // the row; action 0 for another driver's job changes nothing.
        const bool ours = job && job->time_a.isValid() && job->drno == m_host->currentDriver;
        if (!ours) {
            if (action == 5 && found != m_keys.end()) {
                m_keys.erase(found);
                m_dockets.remove(key);
                showRows({});
            }
            return;
        }
        // The docket copy must be stored before placeRow, whose comparison reads the completion
        // time through the look-up. Live rows need no copy.
        if (m_fromDocket)
            m_dockets.insert(key, *job);
        // The position is taken as a number because push_back may invalidate `found`. With four
        // rows and a new key, `at` is 4, the key is appended at index 4, and placeRow moves it
        // from there.
        const std::size_t at = std::size_t(found - m_keys.begin());
        if (at == m_keys.size())
            m_keys.push_back(key);
        placeRow(at);
        showRows({key});
        return;
    }
    // Takes out a single job; one that isn't listed needs no redraw.
    case 1:
        if (found != m_keys.end()) {
            m_keys.erase(found);
            m_dockets.remove(key);
            showRows({});
        }
        return;
    // Empties the whole list, whichever driver is shown.
    case 2:
        m_dockets.clear();
        m_keys.clear();
        showRows({});
        return;
    default: return;
    }
}
