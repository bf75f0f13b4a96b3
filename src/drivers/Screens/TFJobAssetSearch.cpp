/*
 * Lists the active jobs that carry a given asset, as copies taken at the time of the search.
 * Search stores the asset and day, SelectJobs copies the matching jobs into jl, and showRows gives
 * the model one keyed row for each. The model gets a job back through snapshotJob, which finds its
 * place in jl by way of m_index. The two must therefore agree: whatever refills or reorders jl has
 * to call showRows afterwards. A click passes the job on to the main window.
 */
#include "drivers/Screens/TFJobAssetSearch.h"

#include "board/TFZELDespatch.h"
#include "board/grid/ColumnFit.h"
#include "board/grid/JobGridCells.h"
#include "board/grid/GridView.h"
#include "board/grid/JobGridModel.h"
#include "board/grid/SJob.h"
#include "drivers/JobsByAssetRules.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Preferences.h"
#include "platform/DialogOwner.h"
#include "platform/StateReset.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

QPointer<TFJobAssetSearch> FJobAssetSearch;

class JobsByAssetCells : public JobGridCells {
public:
    // The text comes from the copied job, except the driver's despno, which is looked up at each
    // call. It stays empty for other columns, for a job without a positive drno and for a driver
    // with no details.
    QString text(const SJob &, const TListJob &job, int kind) const override
    {
        QString despno;
        if (kind == jobsbyasset::ColDriver && job.drno > 0)
            if (const TdriverDetails *d = GetDriverDetails(job.drno))
                despno = d->despno;
        return jobsbyasset::CellText(job, kind, PrefCustomerName, despno);
    }
    QString heading(int kind) const override { return jobsbyasset::Heading(kind); }
};

TFJobAssetSearch::TFJobAssetSearch(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Job Asset Search"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    Heading = new QLabel(QStringLiteral("  Matching Jobs"), this);
    Heading->setAutoFillBackground(true);
    QPalette hp = Heading->palette();
    hp.setColor(QPalette::Window, QColor(0, 70, 140));
    hp.setColor(QPalette::WindowText, Qt::white);
    Heading->setPalette(hp);
    QFont hf = Heading->font();
    hf.setBold(true);
    Heading->setFont(hf);
    Heading->setFixedHeight(20);
    root->addWidget(Heading);

    // The model owns the cells: the grid's header reads them while this
    // window's children close, after its own members have gone.
    m_model = new JobGridModel(std::make_unique<const JobsByAssetCells>(), JobListKind::Active, this);
    // The lookup hands out pointers into jl, which hold only until jl is next changed.
    m_model->setJobLookup([this](const JobKey &key) { return snapshotJob(key.book, key.bday); });
    std::vector<TZELColumn> columns;
    // Each column carries its own index, so the section number a heading click reports is the
    // number SortsBefore expects.
    for (int c = 0; c < jobsbyasset::ColumnCount; ++c)
        columns.push_back({jobsbyasset::Heading(c), jobsbyasset::Heading(c), c, true, jobsbyasset::Width(c)});
    m_model->setColumns(columns);

    JobList = new QTableView(this);
    SetGridModel(JobList, m_model);
    JobList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    JobList->verticalHeader()->hide();
    JobList->verticalHeader()->setDefaultSectionSize(18);
    JobList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    JobList->horizontalHeader()->setSectionsClickable(true);
    JobList->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: rgb(166,202,240); padding-left: 4px; border: 0px; "
                       "border-right: 1px solid rgb(120,160,210); }"));
    QPalette gp = JobList->palette();
    gp.setColor(QPalette::Base, QColor(255, 251, 240));
    JobList->setPalette(gp);
    SetDesignWidths(JobList, columns, GridTimes::Dated);
    root->addWidget(JobList, 1);

    connect(JobList->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFJobAssetSearch::SortMe);
    connect(JobList, &QTableView::clicked, this, [this](const QModelIndex &i) { JobListClick(i.row()); });
    const QMargins m = root->contentsMargins();
    // Wide enough for all columns but at least 1000: columns of 1100 with margins of 4 and 4 give
    // 1108, while columns of 900 give 1000.
    resize(std::max(1000, ColumnsWidth(JobList) + m.left() + m.right()), 360);
}

TFJobAssetSearch::~TFJobAssetSearch()
{
    // The grid asks the cells for its headings while it goes: it goes before them.
    delete JobList;
    // Deleted here while jl and m_index still exist, because its lookup reads them. Left to the
    // parent's cleanup, it would outlive them.
    delete m_model;
    if (FJobAssetSearch == this)
        FJobAssetSearch = nullptr;
}

void TFJobAssetSearch::Search(const TAsset &searched, const QDate &day)
{
    asset = searched;
    selectedDate = day;
    SelectJobs();
}

// The list comes in the handler's order, so a sort chosen earlier by a heading click is not kept.
// Without a handler the list is empty.
void TFJobAssetSearch::SelectJobs()
{
    jl.clear();
    if (jlHandler)
        jlHandler->ForEachActiveJob([this](const TListJob &job) {
            if (!job.assets.empty() && jobsbyasset::Matches(job, asset.id, selectedDate))
                jl.push_back(job);
        });
    showRows();
}

void TFJobAssetSearch::showRows()
{
    std::vector<SJob> rows;
    m_index.clear();
    for (const TListJob &j : jl) {
        // The size before the push is the row number: the first job gets 0, the second 1. Should a
        // key occur twice, the later row wins.
        m_index.insert(JobKey{j.book, j.bday}, int(rows.size()));
        SJob r;
        r.visible = true;
        r.key = JobKey{j.book, j.bday};
        rows.push_back(r);
    }
    // With no matching job the grid shows one empty row.
    if (rows.empty())
        rows.emplace_back();
    QSet<JobKey> all;
    for (const SJob &r : rows)
        all.insert(r.key);
    m_model->setRows(std::move(rows), all);
}

// Null for a key that is not in the list. The pointer must not be kept across SelectJobs or
// SortMe.
const TListJob *TFJobAssetSearch::snapshotJob(int book, int bday) const
{
    const int row = m_index.value(JobKey{book, bday}, -1);
    return row >= 0 ? &jl[std::size_t(row)] : nullptr;
}

// Counts the grid's rows, so it can be 1 while jobs() is empty.
int TFJobAssetSearch::rowCount() const
{
    return m_model->rowCount();
}

QString TFJobAssetSearch::cellText(int row, int column) const
{
    return m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
}

void TFJobAssetSearch::SortMe(int column)
{
    if (column < 0 || column >= jobsbyasset::ColumnCount)
        return;
    // Being stable, the sort keeps the previous order among equal rows: sorting by one column and
    // then another leaves the first order within each group. A second click on the same heading
    // does not reverse it. Until showRows runs, m_index still holds the old positions.
    std::stable_sort(jl.begin(), jl.end(),
                     [column](const TListJob &a, const TListJob &b) { return jobsbyasset::SortsBefore(a, b, column); });
    showRows();
}

void TFJobAssetSearch::JobListClick(int row)
{
    if (row < 0 || row >= int(jl.size()) || !FZELDespatch)
        return;
    // Copied out first, so the steps after ShowJob do not depend on jl, which a new search could
    // replace.
    const int book = jl[std::size_t(row)].book, bday = jl[std::size_t(row)].bday, drno = jl[std::size_t(row)].drno;
    // The handler's current job is preferred to the copy in the list; a job that is no longer
    // active is shown by its book and bday instead.
    if (TListJob *cached = jlHandler ? jlHandler->GetActiveJob(book, bday) : nullptr)
        FZELDespatch->ShowJob(cached, false, false);
    else
        FZELDespatch->ShowJob(book, bday, false, false);
    // The main window is checked again before each further step, in case it went away during the
    // one before.
    if (FZELDespatch)
        FZELDespatch->SelectDriver(drno);
    if (FZELDespatch)
        FZELDespatch->SelectJob(book, bday);
}

void RunJobAssetSearch(const TAsset &asset, const QDate &day)
{
    if (!FJobAssetSearch)
        FJobAssetSearch = new TFJobAssetSearch(FZELDespatch);
    // Filled before it is shown; a window that is already open is reused, and its list replaced.
    FJobAssetSearch->Search(asset, day);
    platform::ShowKeptWindow(FJobAssetSearch);
    FJobAssetSearch->raise();
    FJobAssetSearch->activateWindow();
}

void ResetJobAssetSearch()
{
    delete FJobAssetSearch.data();
    FJobAssetSearch = nullptr;
}

namespace {
const bool jobAssetSearchStateRegistered = platform::addStateReset(platform::StateLayer::Board, ResetJobAssetSearch);
}
