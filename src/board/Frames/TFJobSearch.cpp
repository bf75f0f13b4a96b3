/*
 * Runs the job search window: it gathers the criteria, scans the cached active and completed jobs,
 * and leads the board to the result chosen. Search fills jl with job keys rather than pointers,
 * and jobOf looks a job up whenever it is needed, since jobs may move or go while listed. Grid row
 * n shows jl[n], so the two must change together. Suburbs come from pop-ups whose choice is kept
 * in pselected and dselected; processExits is false while code writes the suburb edits, which
 * keeps SuburbChange from taking that for typing.
 */
#include "board/Frames/TFJobSearch.h"

#include "board/FormEscape.h"
#include "board/Frames/JobActionHooks.h"
#include "board/Frames/SuburbPopup.h"
#include "board/TFZELDespatch.h"
#include "board/grid/ColumnFit.h"
#include "board/grid/RowChoice.h"
#include "jobs/Suburbs.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "link/Preferences.h"
#include "platform/DialogOwner.h"
#include "platform/DefaultButton.h"
#include "platform/EnterKey.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

// A QPointer, so it becomes null by itself when the window is deleted.
QPointer<TFJobSearch> FJobSearch;

namespace {

// Widths in the order of JobSearchColumn, one for each column.
const int kWidths[jsColumnCount] = {38, 56, 86, 74, 69, 73, 79, 115, 104, 64, 64, 64, 64};

}

void RunJobSearch()
{
    // Closing deletes the window, so the next call builds a new one; a window still there is
    // brought forward as it is.
    if (!FJobSearch) {
        FJobSearch = new TFJobSearch(FZELDespatch);
        FJobSearch->setAttribute(Qt::WA_DeleteOnClose);
    }
    platform::ShowKeptWindow(FJobSearch);
    FJobSearch->raise();
    FJobSearch->activateWindow();
}

TFJobSearch::TFJobSearch(QWidget *parent) : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Search for a Job In Despatch"));
    formescape::EscapeAlwaysCloses(this);
    setModal(false);
    auto *outer = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Search Paramaters"), this);
    auto *g = new QGridLayout(group);
    // Each label and edit pair takes two grid columns: col 1 puts its label in column 2 and its
    // edit in column 3. The event filter set here is what gives the edits their Enter, Down and
    // focus handling.
    auto edit = [&](QLineEdit *&e, const QString &label, int row, int col) {
        e = new QLineEdit(group);
        g->addWidget(new QLabel(label, group), row, col * 2);
        g->addWidget(e, row, col * 2 + 1);
        e->installEventFilter(this);
    };
    edit(JobNo, QStringLiteral("ZEL Job # :"), 0, 0);
    edit(CustJobNo, QStringLiteral("Cust Job # :"), 1, 0);
    edit(Reference, QStringLiteral("Reference :"), 2, 0);
    edit(Client, QStringLiteral("Client :"), 3, 0);
    edit(FromSuburb, QStringLiteral("From Suburb :"), 0, 1);
    edit(ToSuburb, QStringLiteral("To Suburb :"), 1, 1);
    edit(RateCode, QStringLiteral("Rate Code :"), 2, 1);
    JobNo->setObjectName(QStringLiteral("JobNo"));
    SearchButton = new QPushButton(QStringLiteral("Search"), group);
    platform::NameFinishingButton(SearchButton);
    g->addWidget(SearchButton, 3, 3);
    outer->addWidget(group);

    // textChanged fires for setText and clear as well as for typing, hence the processExits guard
    // in SuburbChange.
    connect(FromSuburb, &QLineEdit::textChanged, this, [this] { SuburbChange(true); });
    connect(ToSuburb, &QLineEdit::textChanged, this, [this] { SuburbChange(false); });

    outer->addWidget(new QLabel(QStringLiteral("  Matching Jobs"), this));
    Grid = new QTableWidget(1, jsColumnCount, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setDefaultSectionSize(18);
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    std::vector<TZELColumn> columns;
    for (int c = 0; c < jsColumnCount; ++c) {
        Grid->setHorizontalHeaderItem(c, new QTableWidgetItem(JobSearchHeader(c)));
        columns.push_back({JobSearchHeader(c), JobSearchHeader(c), c, true, kWidths[c]});
    }
    SetDesignWidths(Grid, columns, GridTimes::Dated);
    outer->addWidget(Grid, 1);
    const QMargins m = outer->contentsMargins();
    // At least 1000 wide, and wider when the columns and margins need it.
    resize(std::max(1000, ColumnsWidth(Grid) + m.left() + m.right()), 420);

    setTabOrder(JobNo, CustJobNo);
    setTabOrder(CustJobNo, Reference);
    setTabOrder(Reference, Client);
    setTabOrder(Client, FromSuburb);
    setTabOrder(FromSuburb, ToSuburb);
    setTabOrder(ToSuburb, SearchButton);
    setTabOrder(SearchButton, RateCode);

    connect(SearchButton, &QPushButton::clicked, this, &TFJobSearch::Search);
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFJobSearch::SortBy);
    // ShowResult counts rows from 1, the grid from 0.
    connect(Grid, &QTableWidget::cellClicked, this, [this](int row, int) { ShowResult(row + 1); });
    // The board follows the result the keys highlight, as it does a click.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        // Taking the mark clears it, so one key press shows at most one result. Changes of row
        // made by code or by a click come without the mark; a click is served by cellClicked
        // above.
        if (std::exchange(m_keyMove, false) && current.isValid())
            ShowResult(current.row() + 1);
    });
    Grid->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Only a move into this window from outside it is noted, so moving between its own edits
        // keeps the field that hideEvent gives the keyboard back to.
        if (old && now && isWithin(now) && !isWithin(old))
            m_keyboardFrom = old;
    });
}

bool TFJobSearch::isWithin(const QWidget *w) const
{
    // Across windows: a box or pop-up of this window counts as this window.
    for (; w; w = w->parentWidget())
        if (w == this)
            return true;
    return false;
}

void TFJobSearch::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimised; the
    // keyboard is not handed back then.
    if (event->spontaneous())
        return;
    QWidget *field = m_keyboardFrom;
    // Cleared whatever follows, so a field from an earlier showing is not used again.
    m_keyboardFrom = nullptr;
    if (!field || !field->isVisible() || !field->isEnabled())
        return;
    // Given to the field before its window is active again, the keyboard
    // lands there as the window comes forward.
    field->setFocus(Qt::OtherFocusReason);
    field->window()->activateWindow();
}

TFJobSearch::~TFJobSearch()
{
    // Covers a window deleted without being closed; after a close the pop-ups are already gone and
    // this does nothing.
    releasePopup(true);
    releasePopup(false);
}

std::unique_ptr<SuburbPopup> &TFJobSearch::popup(bool pickup)
{
    // Returned by reference, so callers can fill or reset the member itself.
    return pickup ? psubsearch : dsubsearch;
}

void TFJobSearch::releasePopup(bool pickup)
{
    if (std::unique_ptr<SuburbPopup> &p = popup(pickup)) {
        p->HideSearch();
        p.reset();
    }
}

void TFJobSearch::SuburbChange(bool pickup)
{
    // Without this, a name written into the edit by code would start a new search for it.
    if (!processExits)
        return;
    std::unique_ptr<SuburbPopup> &p = popup(pickup);
    QLineEdit *edit = pickup ? FromSuburb : ToSuburb;
    if (!p) {
        const auto &make = jobActionHooks().MakeSuburbPopup;
        // With no hook, or a null pop-up, the edit is plain text: criteria() reads only the chosen
        // suburb, so the text alone restricts nothing.
        if (!make)
            return;
        p = make(this);
        if (!p)
            return;
        // The address of the suburb passed in is kept, so the suburb must outlive this window's
        // use of it.
        p->InitSearch(0, true, [this, pickup](QLineEdit *, const TSuburb &sub) {
            processExits = false;
            (pickup ? FromSuburb : ToSuburb)->setText(sub.name);
            (pickup ? pselected : dselected) = &sub;
            processExits = true;
        });
    }
    p->RunSearch(edit);
    // The row the pop-up stands on counts as chosen while typing, before it is accepted, so a
    // search started at once already has the suburb.
    if (const TSuburb *sub = p->selectedSuburb())
        (pickup ? pselected : dselected) = sub;
}

void TFJobSearch::closeEvent(QCloseEvent *event)
{
    releasePopup(true);
    releasePopup(false);
    QDialog::closeEvent(event);
}

void TFJobSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window shown again by the window system, such as one restored from minimised, keeps its
    // criteria and results.
    if (event->spontaneous())
        return;
    // Off while the edits are cleared, or clearing a suburb edit would open its pop-up.
    processExits = false;
    releasePopup(true);
    releasePopup(false);
    for (QLineEdit *e : {JobNo, FromSuburb, ToSuburb, Client, CustJobNo, Reference, RateCode})
        e->clear();
    jobno = 0;
    pselected = dselected = nullptr;
    clearResults();
    (PrefShowOwnNo ? CustJobNo : JobNo)->setFocus();
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    processExits = true;
}

bool TFJobSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (IsEnterPress(event)) {
            // Enter on a result chosen (by a click or the arrows) shows it, as a click on it does.
            if (watched == Grid) {
                if (Grid->selectionModel()->isRowSelected(Grid->currentRow(), QModelIndex()))
                    ShowResult(Grid->currentRow() + 1);
                // Taken even when no row is chosen, so Enter in the grid neither moves the focus
                // nor reaches the dialog's own Enter handling.
                return true;
            }
            if (watched == JobNo) {
                // The search runs as the number is taken, whether or not
                // the window has the focus to lose.
                enterpressed = true;
                // Runs with enterpressed set, so it searches and shows the first match before the
                // focus moves on.
                JobNoExit();
            }
            return EnterMovesFocus(this, event);
        }
        if (watched == Grid && RowChoice::movesRow(ke->key())) {
            // Only the move the key makes while it is handled is the key's.
            m_keyMove = true;
            // Queued, so the mark lasts until control is back in the event loop. A key that moves
            // nothing, such as one pressed at the end of the list, would otherwise leave it set
            // for a later change made by code.
            QMetaObject::invokeMethod(this, [this] { m_keyMove = false; }, Qt::QueuedConnection);
        }
        if (ke->key() == Qt::Key_Down && (watched == FromSuburb || watched == ToSuburb)) {
            const bool pickup = watched == FromSuburb;
            // With the pop-up open, Down passes the keys to its list; otherwise it opens the
            // pop-up for the text as it stands.
            if (const std::unique_ptr<SuburbPopup> &p = popup(pickup); p && p->isShown())
                p->takeKeys();
            else
                SuburbChange(pickup);
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        // Entering one suburb edit lets the other's pop-up go.
        if (watched == FromSuburb)
            releasePopup(false);
        else if (watched == ToSuburb)
            releasePopup(true);
    } else if (event->type() == QEvent::FocusOut) {
        // Another window taking the activation is not leaving the edit.
        const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
        // Only the suburb edits heed this, as SuburbExit would take the pop-up's row and release
        // it while the despatcher is still choosing.
        const bool away = why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason;
        if (watched == JobNo || watched == Client || watched == CustJobNo || watched == RateCode)
            JobNoExit();
        else if (watched == FromSuburb && !away)
            SuburbExit(true);
        else if (watched == ToSuburb && !away)
            SuburbExit(false);
    }
    return QDialog::eventFilter(watched, event);
}

void TFJobSearch::JobNoExit()
{
    jobno = ParseSearchJobNo(JobNo->text());
    // The edit is rewritten from the number understood: "0042" becomes "42" and "abc" becomes
    // empty.
    JobNo->setText(jobno ? QString::number(jobno) : QString());
    if (enterpressed) {
        // Cleared before the search, so that a focus change during it, which calls this method
        // again, does not start a second one.
        enterpressed = false;
        Search();
        if (!jl.empty()) {
            highlight(0);
            ShowResult(1);
        }
    }
}

void TFJobSearch::SuburbExit(bool pickup)
{
    QLineEdit *e = pickup ? FromSuburb : ToSuburb;
    const TSuburb *&chosen = pickup ? pselected : dselected;
    std::unique_ptr<SuburbPopup> &p = popup(pickup);
    // A blank edit withdraws the suburb from the criteria.
    if (e->text().trimmed().isEmpty()) {
        chosen = nullptr;
        releasePopup(pickup);
        return;
    }
    // Without a pop-up there is no row to take, and the earlier choice stands.
    if (!p)
        return;
    // Leaving takes the suburb the pop-up stands on.
    processExits = false;
    // With "rich" typed and the pop-up on Richmond, the edit ends up reading Richmond and its code
    // becomes the criterion.
    if (const TSuburb *s = p->selectedSuburb()) {
        chosen = s;
        e->setText(s->name);
    } else if (!pickup) {
        chosen = nullptr;
        e->clear();
    }
    releasePopup(pickup);
    processExits = true;
}

JobSearchCriteria TFJobSearch::criteria() const
{
    JobSearchCriteria c;
    // Taken from the member, not the edit, so the number must have been parsed before this is
    // called.
    c.jobno = jobno;
    c.pickupSuburb = pselected ? pselected->code : 0;
    c.deliverySuburb = dselected ? dselected->code : 0;
    c.client = Client->text();
    c.custJobNo = CustJobNo->text();
    c.reference = Reference->text();
    c.rate = RateCode->text();
    return c;
}

void TFJobSearch::clearResults()
{
    jl.clear();
    Grid->clearContents();
    // One blank row stays in an empty grid; it has no entry in jl, and ShowResult turns it away.
    Grid->setRowCount(1);
    // No result of a search is chosen until the despatcher chooses it.
    highlight(-1);
}

void TFJobSearch::Search()
{
    // The job number as typed counts even when its edit still has the focus.
    jobno = ParseSearchJobNo(JobNo->text());
    // Comes before the test for criteria, so a search with nothing asked still empties the grid.
    clearResults();
    const JobSearchCriteria c = criteria();
    if (c.empty() || !jlHandler)
        return;
    // Active jobs are listed first, then completed ones, until a heading is clicked. The flag
    // records which list held the job, for jobOf.
    jlHandler->ForEachActiveJob([&](const TListJob &job) {
        if (JobSearchMatches(job, c, PrefCustomerName))
            jl.push_back({{job.book, job.bday}, false});
    });
    jlHandler->ForEachCompletedJob([&](const TListJob &job) {
        if (JobSearchMatches(job, c, PrefCustomerName))
            jl.push_back({{job.book, job.bday}, true});
    });
    writeRows();
}

const TListJob *TFJobSearch::jobOf(const Found &f)
{
    if (!jlHandler)
        return nullptr;
    // A job completed while listed (or brought back) is still the one found.
    const TListJob *active = jlHandler->FindActiveJob(f.key.book, f.key.bday);
    const TListJob *completed = jlHandler->FindCompletedJob(f.key.book, f.key.bday);
    // The list the job was found in has the first say when both hold the key, and the other is the
    // fallback. The result is null when neither has it.
    return f.completed ? (completed ? completed : active) : (active ? active : completed);
}

std::vector<const TListJob *> TFJobSearch::results() const
{
    std::vector<const TListJob *> out;
    // One entry for each of jl, null where the job has gone, so that both share their indexes.
    out.reserve(jl.size());
    for (const Found &f : jl)
        out.push_back(jobOf(f));
    return out;
}

void TFJobSearch::writeRows()
{
    const std::vector<const TListJob *> jobs = results();
    Grid->setRowCount(std::max<int>(1, int(jobs.size())));
    // A job that has gone gets blank cells rather than losing its row, which would shift the rows
    // below it away from their entries in jl.
    for (int r = 0; r < int(jobs.size()); ++r)
        for (int c = 0; c < jsColumnCount; ++c)
            Grid->setItem(r, c, new QTableWidgetItem(jobs[size_t(r)] ? JobSearchCell(*jobs[size_t(r)], c, PrefCustomerName)
                                                                      : QString()));
}

void TFJobSearch::SortBy(int column)
{
    const std::vector<const TListJob *> jobs = results();
    // Indexes are sorted, not the entries, so that jobs[i] and jl[i] still belong together during
    // the comparisons.
    std::vector<size_t> order(jl.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Jobs that have gone sort last.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        // Two missing jobs compare as equal, which the sort needs for a strict order.
        if (!jobs[a] || !jobs[b])
            return jobs[a] && !jobs[b];
        return JobSearchLess(*jobs[a], *jobs[b], column);
    });
    std::vector<Found> sorted;
    sorted.reserve(order.size());
    for (size_t i : order)
        sorted.push_back(jl[i]);
    // The highlight stays on its job, wherever the order puts it.
    const int current = Grid->currentRow();
    // The key is read before jl is replaced, as the row number then stands for another job. If the
    // chosen job moves from row 4 to row 0, resultRow finds it by key and the highlight follows.
    const std::optional<JobKey> chosen =
        current >= 0 && current < int(jl.size()) ? std::optional<JobKey>(jl[size_t(current)].key) : std::nullopt;
    jl = std::move(sorted);
    writeRows();
    highlight(chosen ? resultRow(*chosen) : -1);
}

int TFJobSearch::resultRow(const JobKey &key) const
{
    for (size_t i = 0; i < jl.size(); ++i)
        if (jl[i].key == key)
            return int(i);
    // highlight takes -1 as no row, so the result can be passed straight to it.
    return -1;
}

void TFJobSearch::highlight(int row)
{
    if (row < 0) {
        // The current cell and the selection are separate in Qt, and both must go: SortBy reads
        // the current row, while Enter in the grid asks whether that row is selected.
        Grid->setCurrentIndex(QModelIndex());
        Grid->clearSelection();
        return;
    }
    Grid->setCurrentCell(row, 0);
    Grid->selectRow(row);
}

bool TFJobSearch::ShowResult(int row)
{
    if (row < 1 || row > int(jl.size()))
        return false;
    // A copy, not a reference: events handled during the calls below may run a search or sort that
    // replaces jl.
    const Found found = jl[size_t(row - 1)];
    const TListJob *job = jobOf(found);
    if (!job || !FZELDespatch)
        return false;
    // Read before the broadcasts, after which the job pointer may no longer hold.
    const int drno = job->drno;
    // The job goes to the details last: choosing its driver and the job in
    // the panels may move their own selections, and what the despatcher
    // chose here is what the details show. The broadcasts pump events, so
    // the job is looked up again.
    FZELDespatch->SelectDriver(drno);
    // Tested again after each call, since the events it pumps may have taken the board away.
    if (FZELDespatch)
        FZELDespatch->SelectJob(found.key.book, found.key.bday);
    const TListJob *now = jobOf(found);
    // A job that went meanwhile is not shown, and the caller gets false.
    if (!now || !FZELDespatch)
        return false;
    FZELDespatch->ShowJob(const_cast<TListJob *>(now), false, false);
    return true;
}
