// The manifest builder's lower pane: the available jobs with their filters,
// details and totals.
#include "manifests/Screens/TFManifestBuilder.h"

#include "board/TFZELDespatch.h"
#include "board/TPanelBase.h"
#include "board/grid/GridDelegate.h"
#include "board/grid/JobGridModel.h"
#include "jobs/DespatchCommands.h"
#include "jobs/Suburbs.h"
#include "jobs/TDragDrop.h"
#include "jobs/TZELJob.h"
#include "link/GeoTools.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "manifests/ManifestBuilderHooks.h"
#include "manifests/ManifestRequests.h"
#include "manifests/ManifestRules.h"
#include "manifests/PtvImport.h"
#include "manifests/Screens/AvailableJobDetails.h"
#include "manifests/Screens/BuilderJobView.h"
#include "manifests/Screens/ManifestBuilderCells.h"
#include "manifests/Screens/TFManifestBuilderPTVImport.h"
#include "manifests/Screens/TFNewAutoManifest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the widgets for jobs that are not on a manifest, wires their signals, and keeps the grid,
// the detail labels and the data object in step. A filter change is first written to data, then
// RebuildUnallocatedList remakes the list and RefreshUnallocated redraws it, in that order. While
// processExits is false, the company box and the service areas record their change but start no
// rebuild. The pane has to be built before connectAvailable runs, because that connects the
// widgets and finds four buttons by object name. Jobs and manifests are changed through command
// and request functions, and optional features run through manifestBuilderHooks.
QWidget *TFManifestBuilder::buildAvailablePane()
{
    const AvailableFrame frame = buildAvailableHeader(this);
    QWidget *pane = frame.pane;
    nextDay->setToolTip(QStringLiteral("Next Day"));
    btnCreateManifest = new QPushButton(QStringLiteral("Create Manifest"), pane);
    btnImport = new QPushButton(QStringLiteral("Import Manifest"), pane);
    ImportStatus = new QLabel(pane);
    for (QWidget *w : {static_cast<QWidget *>(prevDay), static_cast<QWidget *>(nextDay),
                       static_cast<QWidget *>(DateTimePicker1), static_cast<QWidget *>(btnCreateManifest),
                       static_cast<QWidget *>(btnMapJobs), static_cast<QWidget *>(btnImport),
                       static_cast<QWidget *>(ImportStatus), static_cast<QWidget *>(todayOnly)})
        frame.header->addWidget(w);
    QHBoxLayout *totals = buildAvailableBody(frame, m_availableCells);
    // The first text of each pair is a lookup key: connectAvailable finds these buttons by that
    // object name, so a name changed here must change there too.
    const std::pair<const char *, const char *> buttons[] = {{"exportexcel", "Export Excel"},
                                                             {"exportcsv", "Export CSV"},
                                                             {"exportlatlon", "Export Lat/lon"},
                                                             {"validateall", "Validate Addresses"}};
    for (const auto &[name, text] : buttons) {
        auto *b = new QPushButton(QString::fromLatin1(text), pane);
        b->setObjectName(QString::fromLatin1(name));
        totals->addWidget(b);
    }
    frame.layout->addLayout(totals);
    return pane;
}

// Must run once, since a second call would double the connections and send each command twice. The
// arrows only move the date picker; its dateChanged signal then does the rebuilding.
void TFManifestBuilder::connectAvailable()
{
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { dayChanged(); });
    connect(todayOnly, &QCheckBox::toggled, this, [this] { dayChanged(); });
    connect(prevDay, &QToolButton::clicked, this, [this] {
        // Without prefManShowOldJobs the picker cannot step back past today: from tomorrow one
        // click reaches today, and the next does nothing.
        if (!prefManShowOldJobs && DateTimePicker1->date() <= data->today())
            return;
        DateTimePicker1->setDate(DateTimePicker1->date().addDays(-1));
    });
    connect(nextDay, &QToolButton::clicked, this, [this] { DateTimePicker1->setDate(DateTimePicker1->date().addDays(1)); });
    connect(cmbCompany, &QComboBox::currentIndexChanged, this, [this](int line) {
        // An emptied combo box reports line -1, which is stored as 0. The line is kept even when
        // processExits stops the rebuild, so the next rebuild finds it.
        data->companyLine = std::max(line, 0);
        if (!processExits)
            return;
        RebuildUnallocatedList();
        RefreshUnallocated();
    });
    connect(serviceAreas, &QListWidget::itemChanged, this, [this] {
        readServiceAreas();
        if (!processExits)
            return;
        RebuildUnallocatedList();
        RefreshUnallocated();
    });
    connect(btnUnselect, &QPushButton::clicked, this, [this] {
        // The lines are read as they change; the list is built once, after the last.
        const bool was = processExits;
        processExits = false;
        toggleServiceAreas();
        // Puts back the earlier value instead of true, so a click made while processing was
        // already held off does not switch it on.
        processExits = was;
        RebuildUnallocatedList();
        RefreshUnallocated();
    });
    connect(AvailableJobs->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        sortAvailableBy(section);
        RefreshUnallocated();
    });
    connect(AvailableJobs->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { availableSelected(); });
    // Notes are loaded when their tab is opened, not when a row is selected, so moving through the
    // grid does not fetch a full job for each row.
    connect(availableTabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 0) {
            aNotes->clear();
            aExtra->clear();
        } else {
            loadNotes(true);
        }
    });
    // The flag named here is how overManifest and dropOnManifest recognise a job that comes from
    // this grid.
    AvailableJobs->startDrag = [this] { return availableDrag(&TDragDrop::fromMUnalloc); };
    // Only a drag begun in the manifest grid may land here, and dropping it takes the job off its
    // manifest.
    AvailableJobs->dragOver = [](const TDragDrop &drag, int) { return drag.fromMAlloc; };
    AvailableJobs->dropped = [this](const TDragDrop &drag, int) {
        clearDrop();
        takeOffManifest(drag);
    };
    AvailableJobs->dragEnded = [this] { clearDrop(); };
    AvailableJobs->enterPressed = [this] {
        const TListJob *job = availableAt(AvailableJobs->currentIndex().row());
        BuilderManifest *m = currentManifest();
        if (!job || !m)
            return;
        // Copied because the pointer leads into a list that may change while the command runs.
        // Position -1 names no place in the manifest, as when dropOnManifest has no target row.
        const TListJob copy = *job;
        DCManifestAllocate(copy, m->man.manid, -1, 0);
        AvailableJobs->setFocus();
    };
    connect(btnPickupOnly, &QPushButton::clicked, this, [this] {
        const TListJob *job = availableAt(AvailableJobs->currentIndex().row());
        if (!job)
            return;
        const TListJob copy = *job;
        // The button is a toggle: a job already marked as pickup only has its mark cleared, any
        // other job has it set.
        ManifestRequests::SendContactedMessage(copy, IsPickupOnly(copy) ? QStringLiteral("clearmask") : QStringLiteral("setmask"),
                                               QStringLiteral("PICKUP"));
    });
    connect(btnCreateManifest, &QPushButton::clicked, this, [this] { createManifestClick(); });
    connect(btnImport, &QPushButton::clicked, this, [this] { ImportPTV(); });
    // The hook is looked up at the click, not at connection time, so one installed later still
    // works and an unset one makes the button do nothing.
    const auto hook = [this](std::function<void(TFManifestBuilder &)> ManifestBuilderHooks::*member) {
        return [this, member] {
            if (const auto &f = manifestBuilderHooks().*member)
                f(*this);
        };
    };
    connect(btnMapJobs, &QPushButton::clicked, this, hook(&ManifestBuilderHooks::MapJobs));
    connect(btnFilter, &QPushButton::clicked, this, hook(&ManifestBuilderHooks::FilterJobs));
    connect(findChild<QPushButton *>(QStringLiteral("exportexcel")), &QPushButton::clicked, this,
            hook(&ManifestBuilderHooks::ExportExcel));
    connect(findChild<QPushButton *>(QStringLiteral("exportcsv")), &QPushButton::clicked, this,
            hook(&ManifestBuilderHooks::ExportCSV));
    connect(findChild<QPushButton *>(QStringLiteral("exportlatlon")), &QPushButton::clicked, this,
            hook(&ManifestBuilderHooks::ExportLatLon));
    connect(findChild<QPushButton *>(QStringLiteral("validateall")), &QPushButton::clicked, this,
            hook(&ManifestBuilderHooks::ValidateAddresses));
    connect(btnValidate, &QPushButton::clicked, this, [this] {
        const TListJob *job = availableAt(AvailableJobs->currentIndex().row());
        if (job && manifestBuilderHooks().ValidateAddress)
            manifestBuilderHooks().ValidateAddress(*this, TListJob(*job));
    });
}

// The new day goes into data before the rebuild, which would otherwise work from the previous
// date.
void TFManifestBuilder::dayChanged()
{
    data->picker = DateTimePicker1->date();
    RebuildUnallocatedList();
    RefreshUnallocated();
}

// The filter counts only while its check box is offered: a tick left in the hidden box gives
// onlyToday as false, so no filter applies that the user cannot see.
void TFManifestBuilder::RebuildUnallocatedList()
{
    const bool offered = ManifestRules::OnlyTodayOffered(DateTimePicker1->date(), data->today(), prefManShowOldJobs);
    todayOnly->setVisible(offered);
    data->onlyToday = offered && todayOnly->isChecked();
    data->RebuildUnallocatedList();
}

// The grid calls back into ShowAvailableJob, so the details can follow the job that is current
// after the refresh. The AvailableRefreshed hook runs last and sees the finished grid.
void TFManifestBuilder::RefreshUnallocated(const QSet<JobKey> *changed)
{
    refreshAvailableGrid(changed, [this](const TListJob *job) { ShowAvailableJob(job); });
    if (const auto &follow = manifestBuilderHooks().AvailableRefreshed)
        follow(*this);
}

// Row changes during a drag are ignored, so the details do not flicker through other jobs.
void TFManifestBuilder::availableSelected()
{
    if (__global_indragdrop)
        return;
    ShowAvailableJob(availableAt(AvailableJobs->currentIndex().row()));
}

void TFManifestBuilder::clearAvailableDetails()
{
    ShowAvailableJob(nullptr);
}

// A null job empties the details. AJob and AJobDate are then 0, which stands for no job shown.
void TFManifestBuilder::ShowAvailableJob(const TListJob *job)
{
    ShowAvailableJobDetails({availableTabs, AJobNo, AService, availableLines}, job);
    AJob = job ? job->book : 0;
    AJobDate = job ? job->bday : 0;
    btnPickupOnly->setVisible(job != nullptr);
}

// Serves both panes: available selects the boxes and the grid to read from. The list's job only
// supplies the key, and the notes come from the full job loaded with it.
void TFManifestBuilder::loadNotes(bool available)
{
    QPlainTextEdit *notes = available ? aNotes : mNotes;
    QPlainTextEdit *extra = available ? aExtra : mExtra;
    const TListJob *job = available ? availableAt(AvailableJobs->currentIndex().row())
                                    : manifestJobAt(currentGrid->currentIndex().row());
    notes->clear();
    extra->clear();
    if (!job || (!available && !currentManifest()))
        return;
    notes->setPlainText(QStringLiteral(" .... Loading ...."));
    extra->setPlainText(QStringLiteral(" .... Loading ...."));
    // Taken out before the load, so that the list's job pointer is not needed afterwards.
    const int book = job->book, bday = job->bday;
    const std::optional<TZELJob> full = LoadZELJob(book, DateFromJobDay(JobDayFromYearFirst(bday)));
    // The loading text is removed before the result is checked, so a failed load leaves both boxes
    // empty instead of seeming to load for ever.
    notes->clear();
    extra->clear();
    if (!full)
        return;
    QString noteText, extraText;
    for (const TNote &n : full->notes) {
        // Notes coded *** go to the extra box without a code line; the others go to the notes box.
        if (n.code.compare(QLatin1String("***"), Qt::CaseInsensitive) == 0) {
            extraText += n.note + QLatin1Char('\n');
            continue;
        }
        // On the manifest side a blank code gets no Code: line, while the available side shows the
        // line even when the code is blank.
        if (available || !n.code.trimmed().isEmpty())
            noteText += QStringLiteral("Code:") + n.code + QLatin1Char('\n');
        noteText += n.note + QStringLiteral("\n\n");
    }
    notes->setPlainText(noteText);
    extra->setPlainText(extraText);
}

void TFManifestBuilder::createManifestClick()
{
    ManifestRequests::AutoManifest a;
    if (!CreateNewAutoManifest(int(data->visibleManifestJobs.size()), a, this))
        return;
    // Copied after the dialog closes, so the request works on the jobs visible at that moment,
    // which may differ from the count the dialog was opened with.
    const std::vector<TListJob> jobs = data->visibleManifestJobs.copies();
    ManifestRequests::CalculateManifest(a, jobs);
}

void TFManifestBuilder::ImportPTV()
{
    // Off for the whole import, so that a click handled while its dialog is open cannot start a
    // second one.
    for (QPushButton *b : {btnCreateManifest, btnMapJobs, btnImport})
        b->setEnabled(false);
    PtvImportHooks hooks;
    hooks.status = [this](const QString &text) { ImportStatus->setText(text); };
    hooks.manifestCreated = [this](tman &&m) {
        data->appendManifest(std::move(m));
        // An appended manifest is the last one, hence the index one below the count.
        selectManifestAt(int(data->manifests.size()) - 1);
    };
    // "Please wait" while the chosen tours are imported.
    std::unique_ptr<QWidget> status;
    // The status window is captured by reference, so this callback must not be called after the
    // function returns. Cancelling returns false and leaves options and chosen untouched.
    hooks.choose = [this, &status](QList<TPTV> &tours, PtvImportOptions &options, QList<int> &chosen) {
        TFManifestBuilderPTVImport dialog(tours, this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        options = dialog.options();
        chosen = dialog.chosen(tours);
        status = std::make_unique<QWidget>(this, Qt::Tool | Qt::WindowStaysOnTopHint);
        status->setWindowTitle(QStringLiteral("Status"));
        auto *text = new QLabel(QStringLiteral("Importing data from PTV Please Wait!"), status.get());
        auto *box = new QVBoxLayout(status.get());
        box->addWidget(text);
        status->show();
        return true;
    };
    ::ImportPTV(PtvConnection::FromSettings(), hooks);
    status.reset();
    btnCreateManifest->setEnabled(true);
    btnImport->setEnabled(true);
    // Unlike the other two buttons, this one comes back only when a MapJobs hook is installed.
    btnMapJobs->setEnabled(bool(manifestBuilderHooks().MapJobs));
    ImportStatus->clear();
}
