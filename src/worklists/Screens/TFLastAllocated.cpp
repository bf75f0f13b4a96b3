/*
 * Finds the recently allocated jobs on a single-shot timer and shows them as rows of keys. Showing
 * the window or changing the minutes starts the timer, and its timeout runs ListJobs, which
 * replaces the keys and the model's rows together. The model looks a job up by its key when it
 * needs it, so a row follows its job from the active to the completed list. A click hands a copy
 * of the row's job to the main window and selects its driver and the job there.
 */
#include "worklists/Screens/TFLastAllocated.h"

#include "board/BoardColours.h"
#include "board/TFZELDespatch.h"
#include "board/grid/ColumnFit.h"
#include "board/grid/GridView.h"
#include "board/grid/JobCellPaint.h"
#include "board/grid/JobGridModel.h"
#include "board/WindowPlacement.h"
#include "jobs/TJobListHandler.h"
#include "link/Clock.h"
#include "platform/DialogOwner.h"
#include "worklists/LastAllocatedRules.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

QPointer<TFLastAllocated> FLastAllocated;

QString LastAllocatedCells::text(const SJob &, const TListJob &job, int kind) const
{
    return lastalloc::ColumnText(job, kind);
}

// The kind indexes ColumnTable directly, so one outside 0 to ColumnCount - 1 is answered with an
// empty heading.
QString LastAllocatedCells::heading(int kind) const
{
    return kind >= 0 && kind < lastalloc::ColumnCount ? QString::fromLatin1(lastalloc::ColumnTable[kind].heading)
                                                      : QString();
}

CellStyle LastAllocatedCells::headingStyle() const
{
    return jobcell::HeadingStyle();
}

TFLastAllocated::TFLastAllocated(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FLastAllocated"));
    setWindowTitle(QStringLiteral("Last Allocated Jobs"));
    resize(820, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *heading = new QWidget(this);
    heading->setAutoFillBackground(true);
    QPalette hp = heading->palette();
    hp.setColor(QPalette::Window, boardcolour::WorkHeading);
    hp.setColor(QPalette::WindowText, Qt::white);
    heading->setPalette(hp);
    auto *bar = new QHBoxLayout(heading);
    bar->setContentsMargins(4, 3, 4, 3);
    auto *title = new QLabel(QStringLiteral("  Matching Jobs"), heading);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    SpinEdit1 = new QSpinBox(heading);
    SpinEdit1->setRange(1, 999);
    // Set before valueChanged is connected, so the starting value does not start the timer.
    SpinEdit1->setValue(60);
    // Room for one digit more than the largest value, 999, and 30 pixels over for the frame and
    // arrows.
    SpinEdit1->setMinimumWidth(SpinEdit1->fontMetrics().horizontalAdvance(QStringLiteral("9999")) + 30);
    bar->addWidget(title, 1);
    bar->addWidget(new QLabel(QStringLiteral("Jobs allocated in last"), heading));
    bar->addWidget(SpinEdit1);
    bar->addWidget(new QLabel(QStringLiteral("minutes"), heading));
    layout->addWidget(heading);

    // The model owns the cells: the grid's header reads them while this
    // window's children close, after its own members have gone.
    m_model = new JobGridModel(std::make_unique<const LastAllocatedCells>(), JobListKind::Active, this);
    // A job may have moved on to the completed list since the search.
    m_model->setJobLookup([](const JobKey &k) -> const TListJob * {
        // The lookup runs whenever the model needs a job, so it must cope with the handler being
        // absent at that moment, not just when the window was made.
        if (!jlHandler)
            return nullptr;
        const auto *jobs = static_cast<const TJobListHandler *>(jlHandler);
        // The active list comes first; a job found there is not looked for among the completed
        // ones.
        if (const TListJob *j = jobs->FindActiveJob(k.book, k.bday))
            return j;
        return jobs->FindCompletedJob(k.book, k.bday);
    });
    m_model->setColumns(ActiveColumns(MakeColumnTable(lastalloc::ColumnTable, int(std::size(lastalloc::ColumnTable)))));
    JobList = MakeGridView(this, m_model, boardcolour::Cream);
    JobList->setObjectName(QStringLiteral("JobList"));
    JobList->setFont(QFont(QStringLiteral("Tahoma"), 8));
    JobList->verticalHeader()->setDefaultSectionSize(18);
    JobList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetDesignWidths(JobList, m_model->columns(), GridTimes::Dated);
    layout->addWidget(JobList, 1);
    // The grid starts with the same single empty row that a search without results leaves.
    m_model->setRows({SJob()}, {});

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        ListJobs();
        // Back to one second after a two second wait. The timer is single-shot, so it has already
        // stopped by now.
        Timer1->setInterval(1000);
        Timer1->stop();
    });
    // Typing several digits searches once, after the last of them.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] {
        // Each change starts the two seconds afresh. Typing 120 gives the values 1, 12 and 120,
        // and a single search for 120 follows.
        Timer1->stop();
        Timer1->setInterval(2000);
        Timer1->start();
    });
    connect(JobList, &QAbstractItemView::clicked, this, [this] { JobListClick(); });
}

TFLastAllocated::~TFLastAllocated() = default;

// Runs at every show, restoring a minimised window included, so each of them brings a new search a
// second later. The interval is set again in case a change of the minutes left it at two seconds.
void TFLastAllocated::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Timer1->setInterval(1000);
    Timer1->start();
}

void TFLastAllocated::keyPressEvent(QKeyEvent *event)
{
    // Escape is taken and does nothing, so the window stays open; other keys go on to QWidget.
    if (event->key() == Qt::Key_Escape)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TFLastAllocated::ListJobs()
{
    // Cleared before the handler is tested, so without one the former results do not stay.
    m_jobs.clear();
    if (jlHandler) {
        const auto *jobs = static_cast<const TJobListHandler *>(jlHandler);
        // Search is given two functions that walk the lists, not the lists themselves. The time is
        // read once, so jobs of both lists are measured against the same moment.
        m_jobs = lastalloc::Search(
            [jobs](const std::function<void(const TListJob &)> &fn) { jobs->ForEachActiveJob(fn); },
            [jobs](const std::function<void(const TListJob &)> &fn) { jobs->ForEachCompletedJob(fn); }, LocalNow(),
            SpinEdit1->value());
    }
    std::vector<SJob> rows;
    QSet<JobKey> keys;
    for (const JobKey &k : m_jobs) {
        SJob r;
        r.key = k;
        rows.push_back(r);
        keys.insert(k);
    }
    // With nothing found the grid keeps one empty row under its headings.
    if (rows.empty())
        rows.push_back(SJob());
    // The key set holds found jobs alone; the empty row stands in rows without a key in it.
    m_model->setRows(std::move(rows), keys);
    JobList->viewport()->update();
}

void TFLastAllocated::JobListClick()
{
    const QModelIndex i = JobList->currentIndex();
    // A row whose job cannot be found gives null, and the click then does nothing.
    const TListJob *j = i.isValid() ? m_model->jobAt(i.row()) : nullptr;
    if (!j || !FZELDespatch)
        return;
    // The three calls below run the main window's own code, so they work from a copy and not from
    // the cache's entry.
    TListJob job = *j;
    FZELDespatch->ShowJob(&job, false, false);
    FZELDespatch->SelectDriver(job.drno);
    FZELDespatch->SelectJob(job.book, job.bday);
}

void ShowLastAllocated()
{
    // Closing deletes the window and clears this pointer, so the next opening starts again with 60
    // minutes and an empty grid. A window still open keeps its place and its minutes.
    if (!FLastAllocated) {
        FLastAllocated = new TFLastAllocated(FZELDespatch);
        FLastAllocated->setAttribute(Qt::WA_DeleteOnClose);
        if (FZELDespatch)
            CentreWindowOn(FLastAllocated, FZELDespatch);
    }
    platform::ShowKeptWindow(FLastAllocated);
    FLastAllocated->raise();
    FLastAllocated->activateWindow();
}
