#include "settings/Frames/TFDespatcherCheckList.h"

#include "board/TFZELDespatch.h"
#include "board/grid/ColumnFit.h"
#include "board/grid/GridView.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/JobListFeed.h"
#include "board/grid/RowChoice.h"
#include "board/grid/RowToolbarPlace.h"
#include "board/grid/SJob.h"
#include "board/grid/SortJobRows.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/ZELTools.h"
#include "platform/AnswerWait.h"
#include "platform/DialogOwner.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"
#include "settings/CheckListRules.h"
#include "settings/Frames/CheckListCells.h"
#include "settings/SettingsRequests.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

QPointer<TFDespatcherCheckList> FDespatcherCheckList;

namespace {

QString DriverHeading(int drno)
{
    const TdriverDetails *d = dlHandler ? dlHandler->GetDriverDetails(drno) : nullptr;
    return d ? d->despno + QLatin1Char(' ') + d->drname : QString();
}

}

TFDespatcherCheckList::TFDespatcherCheckList(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Despatcher Check List"));
    // Confirm acts on the row it stands on, never on Enter.
    platform::NameNoFinishingButton(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    QFont font(QStringLiteral("Tahoma"), 8);
    setFont(font);
    resize(933, 579);

    // The model owns the cells: the grid's header reads them while this
    // window's children close, after its own members have gone.
    model = new JobGridModel(std::make_unique<const CheckListCells>(), JobListKind::Active, this);
    model->setJobLookup([this](const JobKey &key) -> const TListJob * {
        const auto it = m_jobs.constFind(key);
        return it == m_jobs.constEnd() ? nullptr : &it.value();
    });
    model->setColumns(MakeColumnTable(CheckListCells::Columns, CheckListCells::ColumnCount));

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    JobList = new QTableView(this);
    SetGridModel(JobList, model);
    // Which job the despatcher chose, followed before the window's own handlers.
    RowChoice::watch(JobList);
    JobList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    JobList->setWordWrap(false);
    // The cells draw their own edges: a job row is drawn whole at its full height.
    JobList->setShowGrid(false);
    JobList->verticalHeader()->hide();
    JobList->verticalHeader()->setDefaultSectionSize(CheckListCells::HeadingRowHeight);
    JobList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    JobList->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #A6CAF0; color: white; padding-left: 4px; }"));
    JobList->setStyleSheet(QStringLiteral("QTableView { background-color: #FFFBF0; }"));
    // Each column as wide as its heading and a typical value, as the job grids open.
    std::vector<TZELColumn> widths = MakeColumnTable(CheckListCells::Columns, CheckListCells::ColumnCount);
    FitDesignWidths(widths, JobList);
    for (int c = 0; c < CheckListCells::ColumnCount; ++c)
        JobList->setColumnWidth(c, widths[size_t(c)].width);
    v->addWidget(JobList, 1);

    auto *bottom = new QWidget(this);
    bottom->setFixedHeight(41);
    auto *h = new QHBoxLayout(bottom);
    RadioButton1 = new QRadioButton(QStringLiteral("Sort By Driver"), bottom);
    RadioButton2 = new QRadioButton(QStringLiteral("Sort by Time"), bottom);
    RadioButton1->setChecked(true);
    h->addWidget(RadioButton1);
    h->addWidget(RadioButton2);
    h->addStretch();
    v->addWidget(bottom);

    btnConfirm = new QPushButton(QStringLiteral("Confirm"), JobList->viewport());
    btnConfirm->setFixedSize(55, 21);
    btnConfirm->setAutoDefault(false);
    btnConfirm->hide();

    connect(RadioButton1, &QRadioButton::toggled, this, [this] { AddGroups(); });
    connect(JobList, &QTableView::clicked, this, &TFDespatcherCheckList::JobListClick);
    // A key that moves the choice selects as a click does: Confirm goes with
    // the choice, never left beside a row it no longer acts on. A press's own
    // choice waits for its click.
    connect(JobList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (QGuiApplication::mouseButtons() == Qt::NoButton && current.isValid() && current.row() == chosenRow())
                    JobListClick();
            });
    connect(btnConfirm, &QPushButton::clicked, this, &TFDespatcherCheckList::btnConfirmClick);
    // The button stays by its row as the grid scrolls, or hides with it.
    connect(JobList->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!btnConfirm->isHidden())
            ShowConfirmButton();
    });

    m_feed = new JobListFeed(
        JobListFeed::List::Active,
        [this](int action, const JobKey &key, const TListJob *job) { JobChanged(action, key, job); },
        [this](const QSet<JobKey> &touched, bool all) {
            // Pushes of jobs that were not listed and are not now leave the
            // rows as they are; the grid is repainted all the same, as after
            // any push (its "Times Up" counts down).
            if (!all && !m_rowsTouched) {
                JobList->viewport()->update();
                return;
            }
            m_rowsTouched = false;
            AddGroups(all ? nullptr : &touched);
        },
        this);
}

TFDespatcherCheckList::~TFDespatcherCheckList()
{
    m_feed->unsubscribe();
    if (FDespatcherCheckList == this)
        FDespatcherCheckList = nullptr;
}

void TFDespatcherCheckList::FormCreate()
{
    m_jobs.clear();
    if (jlHandler)
        static_cast<const TJobListHandler *>(jlHandler)->ForEachActiveJob([this](const TListJob &job) {
            if (checklist::Qualifies(job))
                m_jobs.insert(JobKey{job.book, job.bday}, job);
        });
    AddGroups();
    m_feed->subscribe(false);
}

void TFDespatcherCheckList::JobChanged(int action, const JobKey &key, const TListJob *job)
{
    switch (action) {
    case 0:
    case 5:
        // A job listed once, however often the cache reports it.
        if (job && checklist::Qualifies(*job)) {
            m_jobs.insert(key, *job);
            m_rowsTouched = true;
        } else if (m_jobs.remove(key)) {
            m_rowsTouched = true;
        }
        break;
    case 1:
        if (m_jobs.remove(key))
            m_rowsTouched = true;
        break;
    case 2:
        m_jobs.clear();
        m_rowsTouched = true;
        break;
    default:
        break;
    }
}

bool TFDespatcherCheckList::byDriver() const
{
    return RadioButton1->isChecked();
}

void TFDespatcherCheckList::AddGroups(const QSet<JobKey> *touched)
{
    const bool grouped = byDriver();
    const checklist::JobOfKey jobOf = [this](const JobKey &k) -> const TListJob * {
        const auto it = m_jobs.constFind(k);
        return it == m_jobs.cend() ? nullptr : &*it;
    };
    const auto rowOf = [](const JobKey &k) {
        SJob r;
        r.key = k;
        r.visible = true;
        return r;
    };
    // A pushed change of a few jobs goes into the last sort's order, which a
    // full sort renews at least once a minute.
    const QDateTime now = GetTimeNow();
    std::vector<SJob> kept, added;
    if (touched && m_sortedValid && m_sortedByDriver == grouped && m_sortedAt.isValid() && now.isValid()
        && std::abs(m_sortedAt.msecsTo(now)) < 60000
        && SplitTouchedRows(
            m_sorted, *touched, m_jobs.size(),
            [&](const JobKey &k) { return m_jobs.contains(k) ? std::optional<SJob>(rowOf(k)) : std::nullopt; },
            kept, added)) {
        checklist::InsertListed(kept, std::move(added), jobOf, grouped);
        m_sorted = std::move(kept);
    } else {
        m_sorted.clear();
        m_sorted.reserve(size_t(m_jobs.size()));
        for (auto it = m_jobs.cbegin(); it != m_jobs.cend(); ++it)
            m_sorted.push_back(rowOf(it.key()));
        checklist::SortListed(m_sorted, jobOf, grouped);
        m_sortedValid = true;
        m_sortedByDriver = grouped;
        m_sortedAt = now;
    }
    std::vector<SJob> rows;
    rows.reserve(m_sorted.size() + 16);
    int driver = -1;
    for (const SJob &r : m_sorted) {
        const TListJob *j = jobOf(r.key);
        if (!j)
            continue;
        if (grouped && j->drno != driver) {
            rows.push_back(SJob::Group(DriverHeading(j->drno)));
            driver = j->drno;
        }
        rows.push_back(r);
    }
    const JobKey current = [this] {
        const SJob *r = model->rowAt(JobList->currentIndex().row());
        return r && !r->group ? r->key : JobKey{};
    }();
    // A pushed change repaints its touched rows only; anything else every row.
    QSet<JobKey> all;
    if (touched)
        all = *touched;
    else
        for (const SJob &r : rows)
            if (!r.group)
                all.insert(r.key);
    model->setRows(std::move(rows), all);
    // Each row at its kind's height; only a row that moved is resized.
    QHeaderView *heights = JobList->verticalHeader();
    for (int r = 0; r < model->rowCount(); ++r) {
        const int h = model->rowAt(r)->group ? CheckListCells::HeadingRowHeight : CheckListCells::JobRowHeight;
        if (heights->sectionSize(r) != h)
            heights->resizeSection(r, h);
    }
    const int keep = current.book ? model->rowOf(current) : -1;
    if (keep < 0)
        btnConfirm->hide();
    else
        ShowConfirmButton();
    JobList->viewport()->update();
}

const TListJob *TFDespatcherCheckList::JobOfRow(int row) const
{
    return model->jobAt(row);
}

void TFDespatcherCheckList::JobListClick()
{
    btnConfirm->hide();
    const TListJob *job = JobOfRow(JobList->currentIndex().row());
    if (!job) {
        if (FZELDespatch)
            FZELDespatch->ShowJob(nullptr, false, false);
        return;
    }
    const JobKey key{job->book, job->bday};
    if (FZELDespatch)
        FZELDespatch->ShowJob(key.book, key.bday, false, false);
    ShowConfirmButton();
}

int TFDespatcherCheckList::chosenRow() const
{
    return RowChoice::of(JobList)->chosenRow();
}

void TFDespatcherCheckList::ShowConfirmButton()
{
    // Only over the job the despatcher chose, at the foot of its row.
    const int row = chosenRow();
    const std::optional<QPoint> at =
        JobOfRow(row) ? RowToolbarPlace(*JobList, row, btnConfirm->size(), {true, 3}) : std::nullopt;
    if (!at) {
        btnConfirm->hide();
        return;
    }
    ShowRowToolbar(*btnConfirm, *JobList, row, *at);
}

void TFDespatcherCheckList::btnConfirmClick()
{
    const TListJob *job = JobOfRow(chosenRow());
    if (!job) {
        btnConfirm->hide();
        return;
    }
    // The request pumps events: the job may change or go meanwhile.
    const int book = job->book, bday = job->bday, driver = job->drno;
    const QPointer<TFDespatcherCheckList> self(this);
    const UnansweredSend::Send confirm{.fields = {{QStringLiteral("Job"), QString::number(book)},
                                                  {QStringLiteral("Driver"), GetDriverDisplayNumber(driver).trimmed()}},
                                       .what = QStringLiteral("the check of job %1 off the check list").arg(book),
                                       .happened = QStringLiteral("gone through"),
                                       .verb = QStringLiteral("Confirm")};
    const CommandAnswer checked = m_unansweredConfirm.send(confirm, [&] { return platform::WaitForAnswer(
        this, btnConfirm, QStringLiteral("Confirming…"), [&] { return SendCheckListConfirm(book, bday, driver); }); });
    // Without an answer the job stays chosen, its Confirm at hand.
    if (!self || m_unansweredConfirm.stopped())
        return;
    btnConfirm->hide();
    if (!checked) {
        platform::Dialogs::error(QStringLiteral("Job %1 could not be checked off: %2").arg(book).arg(checked.reason));
        return;
    }
    const UnansweredSend::Send note{.fields = {{QStringLiteral("Job"), QString::number(book)},
                                               {QStringLiteral("Note"), CheckListNoteText()}},
                                    .what = QStringLiteral("the note of job %1's check").arg(book),
                                    .happened = QStringLiteral("been saved"),
                                    .verb = QStringLiteral("Save")};
    m_unansweredNote.send(note, [&] { return AddCheckListNote(book, bday); });
}

void TFDespatcherCheckList::closeEvent(QCloseEvent *event)
{
    m_feed->unsubscribe();
    QDialog::closeEvent(event);
}

void ShowDespatchCheckList()
{
    if (!FDespatcherCheckList) {
        QWidget *parent = FZELDespatch ? static_cast<QWidget *>(FZELDespatch) : nullptr;
        FDespatcherCheckList = new TFDespatcherCheckList(parent);
        FDespatcherCheckList->FormCreate();
    }
    platform::ShowKeptWindow(FDespatcherCheckList);
    FDespatcherCheckList->raise();
    FDespatcherCheckList->activateWindow();
}

void CloseDespatchCheckList()
{
    if (FDespatcherCheckList)
        delete FDespatcherCheckList.data();
}
