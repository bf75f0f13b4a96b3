/*
 * Lists drivers' modifications to jobs on the left and shows the chosen one with its job on the
 * right, where it can be deleted or the job's fees changed. StartupTimer loads the records; a
 * selection runs through ShowMod to ShowJob, which asks the server for the job, and
 * jobStatusArrived builds the page from the answer. While the link is busy the wish waits in
 * pending until RefreshJobTimer takes it up. m_lines and the rows of List must stay in step, since
 * a row number is used as index into both. The window may be destroyed during a server call, so
 * the code holds a QPointer to itself across such calls.
 */
#include "drivers/Screens/TFDriverMods.h"

#include "board/grid/ColumnFit.h"
#include "drivers/ExtraChargePage.h"
#include "drivers/ExtraChargesReport.h"
#include "drivers/ExtraChargesRequests.h"
#include "drivers/ExtraChargesRules.h"
#include "jobactions/JobDetailsHooks.h"
#include "link/CommandAnswer.h"
#include "jobs/SignatureRequests.h"
#include "link/LayoutOptions.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/AnswerWait.h"
#include "platform/DialogOwner.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/StateReset.h"
#include "platform/WebPage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

QPointer<TFDriverMods> FDriverMods;

namespace {

// Deleting runs the destructor, which clears FDriverMods itself; a null pointer is left alone by
// delete.
void resetDriverMods()
{
    delete FDriverMods.data();
    FDriverMods = nullptr;
}

const bool driverModsResetRegistered = platform::addStateReset(platform::StateLayer::Board, resetDriverMods);

QLabel *gradientHeading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; padding: 4px; "
                                        "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1F4E8C, stop:1 #7FA7D9); }"));
    return label;
}

}

TFDriverMods::TFDriverMods(QWidget *parent) : QWidget(parent, Qt::Window)
{
    Q_UNUSED(driverModsResetRegistered);
    // Closing the window destroys it, so whatever outlives a call must hold it through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Driver Modifications"));

    auto *left = new QWidget(this);
    ReloadButton = new QToolButton(left);
    ReloadButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ReloadButton->setToolTip(QStringLiteral("Reload Driver Modifications List"));
    PrintButton = new QToolButton(left);
    PrintButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    PrintButton->setText(QStringLiteral("Print"));
    PrintButton->setToolTip(QStringLiteral("Print list of modifications"));
    ShowAllDates = new QCheckBox(QStringLiteral("Show All Dates"), left);
    SelectDate = new QDateEdit(left);
    SelectDate->setCalendarPopup(true);
    SelectDate->setDisplayFormat(__global_usa ? QStringLiteral("M/d/yyyy") : QStringLiteral("d/MM/yyyy"));
    DeleteSelected = new QPushButton(QStringLiteral("Delete Selected"), left);
    List = new QTreeWidget(left);
    List->setRootIsDecorated(false);
    List->setUniformRowHeights(true);
    List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setHeaderLabels(extracharges::ListTitles());
    // Each column holds its heading and a value of its kind whole: a whole
    // date, a long suburb.
    const int widths[] = {45, 75, 60, 95, 45, 90, 90};
    // Widths, samples and titles are read with the same index, so a new column needs an entry in
    // each of them, and the loop's 7 here and in addLine must grow too.
    const ColumnSample samples[] = {ColumnSample::DriverNumber, ColumnSample::Unknown, ColumnSample::JobNumber,
                                    ColumnSample::Unknown,      ColumnSample::Count,   ColumnSample::Suburb,
                                    ColumnSample::Suburb};
    const QStringList titles = extracharges::ListTitles();
    const QFontMetrics cells = List->fontMetrics();
    for (int c = 0; c < 7; ++c) {
        int width = ColumnDesignWidth(widths[c], titles[c], samples[c], List->header()->fontMetrics(), cells);
        // The date column has no sample kind of its own, so a date with two-digit day and month is
        // measured, with 10 pixels to spare.
        if (c == 1)
            width = std::max(width, cells.horizontalAdvance(QStringLiteral("30/12/2026")) + 10);
        List->setColumnWidth(c, width);
    }

    auto *headingRow = new QHBoxLayout;
    headingRow->setSpacing(0);
    headingRow->addWidget(gradientHeading(QStringLiteral("Driver Modifications"), left), 1);
    headingRow->addWidget(ReloadButton);
    headingRow->addWidget(PrintButton);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(ShowAllDates);
    dateRow->addSpacing(8);
    dateRow->addWidget(new QLabel(QStringLiteral("Select Date :"), left));
    dateRow->addWidget(SelectDate);
    dateRow->addStretch(1);
    dateRow->addWidget(DeleteSelected);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(headingRow);
    leftLayout->addLayout(dateRow);
    leftLayout->addWidget(List, 1);

    auto *right = new QWidget(this);
    DetailsHeading = gradientHeading(QStringLiteral("Modification Details"), right);
    KindHeading = gradientHeading(QString(), right);
    KindHeading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DescriptionLabel = new QLabel(QStringLiteral("Description :"), right);
    Description = new QLineEdit(right);
    ValueLabel = new QLabel(QStringLiteral("Value :"), right);
    Value = new QLineEdit(right);
    FeeButton = new QPushButton(QStringLiteral("Change Fees"), right);
    FeeButton->setToolTip(QStringLiteral("Change Job Fee's"));
    Delete = new QPushButton(QStringLiteral("&Delete"), right);
    Browser = new WebPage(right);
    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(DetailsHeading, 1);
    top->addWidget(KindHeading, 1);
    auto *fields = new QGridLayout;
    fields->addWidget(DescriptionLabel, 0, 0);
    fields->addWidget(Description, 0, 1);
    fields->addWidget(FeeButton, 0, 2);
    fields->addWidget(ValueLabel, 1, 0);
    fields->addWidget(Value, 1, 1);
    fields->addWidget(Delete, 1, 2);
    fields->setColumnStretch(1, 1);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(top);
    rightLayout->addLayout(fields);
    rightLayout->addWidget(gradientHeading(QStringLiteral("Job Details"), right));
    rightLayout->addWidget(Browser, 1);

    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({520, 560});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(split);
    resize(1100, 640);

    // The list loads once, just after the window shows.
    Startup = new QTimer(this);
    Startup->setSingleShot(true);
    Startup->setInterval(500);
    RefreshJob = new QTimer(this);
    // Unlike Startup this timer repeats, so it goes on asking while the link is busy, until
    // RefreshJobTimer stops it.
    RefreshJob->setInterval(500);
    connect(Startup, &QTimer::timeout, this, &TFDriverMods::StartupTimer);
    connect(RefreshJob, &QTimer::timeout, this, &TFDriverMods::RefreshJobTimer);
    connect(ReloadButton, &QToolButton::clicked, this, &TFDriverMods::ReloadClick);
    connect(PrintButton, &QToolButton::clicked, this, &TFDriverMods::PrintClick);
    // The tick just switches the date field on or off. StartupTimer reads that state at the next
    // load, so the list stays as it is until it is reloaded.
    connect(ShowAllDates, &QCheckBox::toggled, this, [this](bool on) { SelectDate->setEnabled(!on); });
    connect(DeleteSelected, &QPushButton::clicked, this, &TFDriverMods::DeleteSelectedClick);
    connect(Delete, &QPushButton::clicked, this, &TFDriverMods::DeleteClick);
    connect(FeeButton, &QPushButton::clicked, this, &TFDriverMods::driverModButtonClick);
    connect(List->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFDriverMods::selectionChanged);
    Startup->start();
    RefreshJob->start();
}

TFDriverMods::~TFDriverMods()
{
    // Compared first, because after a close FDriverMods may already point to a newer window, which
    // must not be forgotten.
    if (FDriverMods == this)
        FDriverMods = nullptr;
}

void TFDriverMods::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Deletion after a close comes later, from the event loop. Clearing the pointer at once lets
// RunDriverModsScreen create a new window in the meantime instead of showing the dying one.
void TFDriverMods::closeEvent(QCloseEvent *event)
{
    if (FDriverMods == this)
        FDriverMods = nullptr;
    QWidget::closeEvent(event);
}

void TFDriverMods::FormShow()
{
    SelectDate->setDate(GetTimeNow().date());
    FeeButton->setEnabled(false);
    if (__global_showallmods) {
        ShowAllDates->setChecked(true);
        SelectDate->setEnabled(false);
    }
    ShowMod(nullptr);
    // Starting a running timer begins its interval anew, so the start in the constructor and this
    // one lead to a single load, half a second after the showing.
    Startup->start();
}

int TFDriverMods::lineCount() const
{
    return int(m_lines.size());
}

// An index outside the list throws std::out_of_range.
const TDrivMods &TFDriverMods::line(int i) const
{
    return m_lines.at(size_t(i));
}

// Record and row are appended together, which keeps row i of List and m_lines[i] the same
// modification.
void TFDriverMods::addLine(const TDrivMods &m)
{
    QStringList cells;
    for (int c = 0; c < 7; ++c)
        cells << extracharges::ListCell(m, c);
    m_lines.push_back(m);
    List->addTopLevelItem(new QTreeWidgetItem(cells));
}

// Also called directly by ReloadClick. Stopping the timer first matters there: a reload within the
// first half second would otherwise be followed by the timer's own load, and each line would
// appear twice. A date field that is switched off gives an empty date.
void TFDriverMods::StartupTimer()
{
    Startup->stop();
    const QPointer<TFDriverMods> self(this);
    const std::vector<TDrivMods> found =
        extracharges::LoadModifications(SelectDate->isEnabled() ? SelectDate->date() : QDate());
    if (!self)
        return;
    for (const TDrivMods &m : found)
        addLine(m);
}

void TFDriverMods::ReloadClick()
{
    ShowMod(nullptr);
    // Clearing the list deselects its rows, and selectionChanged would then show the old records
    // again in the emptied details. The signals stay blocked until the rows are gone.
    List->blockSignals(true);
    List->selectionModel()->blockSignals(true);
    List->clear();
    List->selectionModel()->blockSignals(false);
    List->blockSignals(false);
    m_lines.clear();
    StartupTimer();
}

void TFDriverMods::PrintClick()
{
    // The whole loaded list is reported, whatever is selected.
    ReportDriverMods(m_lines);
}

// Going from row 2 to row 5 gives the rows 2 and 5, so the newly chosen line comes last and its
// details remain. The selection holds one index per column; taking column 0 alone counts each row
// once.
void TFDriverMods::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // Every line whose selection changed is shown in turn, the ones let go
    // first, as the list reported them.
    QList<int> rows;
    for (const QModelIndex &i : deselected.indexes())
        if (i.column() == 0)
            rows << i.row();
    for (const QModelIndex &i : selected.indexes())
        if (i.column() == 0)
            rows << i.row();
    for (int row : rows)
        if (row >= 0 && row < lineCount()) {
            // A copy, because ShowMod may wait for the server and a reload in that time would
            // empty m_lines under a reference.
            const TDrivMods m = m_lines[size_t(row)];
            ShowMod(&m);
        }
}

void TFDriverMods::clearPage()
{
    m_html.clear();
    Browser->setHtml(QStringLiteral("<html><body></body></html>"));
}

// A null mod empties and hides the details. Otherwise the texts are filled from the record at
// once, while the job page follows when the server has answered.
void TFDriverMods::ShowMod(const TDrivMods *mod)
{
    if (!mod) {
        DetailsHeading->setText(QStringLiteral("Modification Details"));
        for (QWidget *w : {static_cast<QWidget *>(Description), static_cast<QWidget *>(Value),
                           static_cast<QWidget *>(DescriptionLabel), static_cast<QWidget *>(ValueLabel)})
            w->hide();
        Description->clear();
        Value->clear();
        KindHeading->clear();
        clearPage();
        return;
    }
    DetailsHeading->setText(extracharges::ConfirmationHeading(*mod));
    for (QWidget *w : {static_cast<QWidget *>(Description), static_cast<QWidget *>(Value),
                       static_cast<QWidget *>(DescriptionLabel), static_cast<QWidget *>(ValueLabel)})
        w->show();
    Description->setText(mod->desc);
    Value->setText(mod->value);
    KindHeading->setText(extracharges::KindDetailName(mod->kind));
    ShowJob(mod, mod->doc, mod->docday.date());
}

// Job number 0 empties the page; a job other than the waiting one takes its place; the job already
// asked for is left as shown; a busy link puts the job off; in the remaining case the request goes
// out.
void TFDriverMods::ShowJob(const TDrivMods *mod, int jobno, const QDate &jobday)
{
    if (jobno == 0) {
        FeeButton->setEnabled(false);
        clearPage();
        return;
    }
    // The values are copied out of mod, since the record it points to may be gone when the timer
    // takes the job up.
    const auto defer = [&] {
        pending = Pending{jobno, jobday, mod != nullptr, mod ? mod->drno : 0, mod ? mod->sig : 0,
                          mod ? mod->signame : QString(), mod ? mod->id : 0};
    };
    // There is one waiting place and the newest wish wins: with job 120 waiting, a click on job
    // 125 overwrites it, and 120 is not asked for. The timer is already running for the waiting
    // job.
    if (pending.jobNo > 0 && jobno != pending.jobNo) {
        defer();
        return;
    }
    // The driver belongs to the comparison because the page can carry his signature, so the same
    // job and day under another driver is asked for again.
    const int drno = mod ? mod->drno : 0;
    if (jobno == currentBook && jobday == currentBDay && drno == currentDr)
        return;
    // The button stays off until jobStatusArrived has read a job, so fees can't be changed for the
    // previous job while this one is on its way.
    FeeButton->setEnabled(false);
    clearPage();
    if (FZELP && FZELP->busy()) {
        defer();
        RefreshJob->setInterval(1000);
        RefreshJob->start();
        return;
    }

    // Emptied first, so a modification without a signature doesn't inherit the block of the one
    // before. The block and the fetch get the same file name, and the block is kept until
    // jobStatusArrived puts it into the page.
    sigLine.clear();
    if (mod && mod->sig >= 1) {
        const QString file = extracharges::GetSignatureFilename(mod->sig);
        sigLine = extracharges::SignatureBlock(*mod, file);
        const QPointer<TFDriverMods> self(this);
        FetchSignature(mod->sig, file);
        if (!self)
            return;
    }
    QString requestText;
    const QPointer<TFDriverMods> self(this);
    // The answer may come after the window has closed; the callback then finds self empty and does
    // nothing.
    const bool sent = extracharges::RequestJobStatus(
        jobno, jobday,
        [self](const pugi::xml_node &root) {
            if (self)
                self->jobStatusArrived(root);
        },
        &requestText);
    // Remembered just when the request went out. After a failed one the old values stay, so
    // choosing the line again tries once more.
    if (sent) {
        currentBook = jobno;
        currentBDay = jobday;
        currentDr = drno;
    } else {
        platform::Dialogs::message(requestText);
    }
}

// While the link is busy the timer keeps running at one second. Once it is free the timer stops,
// and ShowJob starts it again if it has to put the job off anew.
void TFDriverMods::RefreshJobTimer()
{
    if (FZELP && FZELP->busy()) {
        RefreshJob->setInterval(1000);
        return;
    }
    RefreshJob->stop();
    const Pending p = pending;
    // Emptied before ShowJob runs: a job left here would count as still waiting, and each other
    // job would be put off with no timer running to fetch it.
    pending = Pending();
    // Carries just what pending kept. Description and value are missing, but ShowMod has already
    // put them into the fields.
    TDrivMods m;
    m.drno = p.drno;
    m.sig = p.sig;
    m.signame = p.signame;
    m.id = p.id;
    m.doc = p.jobNo;
    m.docday = QDateTime(p.date, QTime(0, 0));
    ShowJob(p.hasMod ? &m : nullptr, p.jobNo, p.date);
}

// An answer without a booking, or with job number 0, leaves the page empty as ShowJob made it and
// the fee button off.
void TFDriverMods::jobStatusArrived(const pugi::xml_node &root)
{
    const pugi::xml_node booking = XMLFindChild(root, "booking");
    if (!booking)
        return;
    myJob.reset();
    TZELJob job = TZELJob::fromXML(root.first_child(), false);
    if (job.book == 0)
        return;
    myJob = std::make_unique<TZELJob>(std::move(job));
    FeeButton->setEnabled(true);
    m_html = extrachargepage::Build(booking, sigLine);
    // The file name for number 0 serves to find the signature folder, against which relative names
    // in the page are resolved. The closing slash is needed: without it the last folder would be
    // taken for a file name and the search would start one level higher.
    Browser->setHtml(m_html, QUrl::fromLocalFile(QFileInfo(extracharges::GetSignatureFilename(0)).absolutePath() + QLatin1Char('/')));
}

void TFDriverMods::driverModButtonClick()
{
    // Needs both a job that has been read and a registered hook; otherwise the click has no
    // effect.
    if (myJob && jobDetailsHooks().RunModifyJob)
        jobDetailsHooks().RunModifyJob(*myJob, false, false);
}

// Walks the list from the top, so the rows come in ascending order, not in the order they were
// clicked.
std::vector<int> TFDriverMods::selectedRows() const
{
    std::vector<int> rows;
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        if (List->topLevelItem(i)->isSelected())
            rows.push_back(i);
    return rows;
}

// Making the line current also selects it, which brings its details up through selectionChanged. A
// row outside the list is ignored, such as the -1 that DeleteSelectedClick passes for an emptied
// list.
void TFDriverMods::selectLine(int row)
{
    if (row < 0 || row >= List->topLevelItemCount())
        return;
    List->setCurrentItem(List->topLevelItem(row));
}

// Goes from the bottom up, so a removal doesn't shift rows still to be looked at: of rows 1 and 3,
// row 3 goes first and 1 keeps its place. Signals are blocked so that vanishing lines aren't shown
// in the details; the block ends with this method, before the caller's selectLine needs them. Ids
// no longer in the list are passed over.
void TFDriverMods::removeLines(const std::vector<int> &ids)
{
    const QSignalBlocker block(List->selectionModel());
    for (int i = lineCount() - 1; i >= 0; --i)
        if (std::find(ids.begin(), ids.end(), m_lines[size_t(i)].id) != ids.end()) {
            delete List->takeTopLevelItem(i);
            m_lines.erase(m_lines.begin() + i);
        }
    List->clearSelection();
}

// True means the server accepted the deletion; the callers remove their lines on nothing less. A
// refusal is reported here with its reason, and an answer that is neither gives false without a
// message from here.
bool TFDriverMods::deleteOnServer(const std::vector<TDrivMods> &mods, QPushButton *pressed)
{
    std::vector<int> ids;
    for (const TDrivMods &m : mods)
        ids.push_back(m.id);
    const UnansweredSend::Send words = extracharges::DeleteWords(mods);
    const QPointer<TFDriverMods> self(this);
    const CommandAnswer answer = m_unansweredDelete.send(words, [&] {
        return platform::WaitForAnswer(this, pressed, QStringLiteral("Deleting…"),
                                       [&] { return extracharges::DeleteModifications(ids); });
    });
    // self is tested first, because m_unansweredDelete belongs to the window and can't be read
    // once that is gone.
    if (!self || m_unansweredDelete.stopped())
        return false;
    if (answer.refused())
        platform::Dialogs::error(WithReason(QStringLiteral("Failed to Delete this modification"), answer.reason));
    return answer.accepted;
}

// Works on the current line, which need not be the only one selected.
void TFDriverMods::DeleteClick()
{
    QTreeWidgetItem *focused = List->currentItem();
    if (!focused)
        return;
    const int index = List->indexOfTopLevelItem(focused);
    if (index < 0 || index >= lineCount())
        return;
    // The lines are found again by id afterwards: the list may have been
    // reloaded while the server answered.
    const TDrivMods mod = m_lines[size_t(index)];
    const QPointer<TFDriverMods> self(this);
    if (!deleteOnServer({mod}, Delete) || !self)
        return;
    removeLines({mod.id});
    // The index is the place the line had before, while the count is taken after the removal.
    selectLine(extracharges::LineAfterDelete(index, lineCount()));
}

void TFDriverMods::DeleteSelectedClick()
{
    if (!List->currentItem())
        return;
    std::vector<TDrivMods> mods;
    std::vector<int> ids;
    // Records and ids are copied before the request, so they hold even if the list changes during
    // the wait.
    for (int r : selectedRows()) {
        mods.push_back(m_lines[size_t(r)]);
        ids.push_back(mods.back().id);
    }
    if (mods.empty())
        return;
    const QPointer<TFDriverMods> self(this);
    if (!deleteOnServer(mods, DeleteSelected) || !self)
        return;
    removeLines(ids);
    selectLine(lineCount() - 1);
}

void RunDriverModsScreen()
{
    // A window of its own, which the dialog owners' watch leaves alone: it
    // is given the window it is opened from here.
    if (!FDriverMods)
        FDriverMods = new TFDriverMods(platform::OpeningWindow());
    // A window still open is reused with its list and selection; after a close a new one has been
    // made above and loads afresh.
    platform::ShowKeptWindow(FDriverMods);
    FDriverMods->raise();
    FDriverMods->activateWindow();
}
