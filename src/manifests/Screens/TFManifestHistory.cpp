/*
 * Lets the user load the manifests of one calendar day, pick one and act on it. Button1Click
 * replaces the vector that both grids are given a pointer to, and a change of row goes through
 * manListSelectCell, which records the index, shows that manifest's jobs and decides which buttons
 * apply. The button handlers reach the manifest through selectedManifest, so they do nothing while
 * no row is chosen. Whatever replaces or shrinks the vector first resets the selection, as the
 * index and the pointers taken from it hold just for the present contents.
 */
#include "manifests/Screens/TFManifestHistory.h"

#include "link/Clock.h"
#include "link/JobDay.h"
#include "manifests/ClosedManifestsRequests.h"
#include "manifests/ManifestAllocationOnFile.h"
#include "manifests/ManifestExport.h"
#include "manifests/ManifestReportRules.h"
#include "manifests/ManifestRequests.h"
#include "manifests/ManifestRules.h"
#include "manifests/Reports/JobLabels.h"
#include "manifests/Reports/ManifestReport.h"
#include "manifests/Screens/ManifestGridModel.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFManifestHistory *FManifestHistory = nullptr;

TFManifestHistory::TFManifestHistory(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Manifest History"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(211, 227, 254));
    setPalette(pal);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *dayBox = new QVBoxLayout;
    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setFixedSize(233, 169);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Only marks today in the calendar; the list stays empty until Button1 is clicked.
    MonthCalendar1->setSelectedDate(LocalToday());
    Button1 = new QPushButton(QStringLiteral("Load Date"), this);
    platform::NameFinishingButton(Button1);
    dayBox->addWidget(MonthCalendar1);
    dayBox->addWidget(Button1, 0, Qt::AlignLeft);
    dayBox->addStretch(1);
    top->addLayout(dayBox);

    auto *listBox = new QVBoxLayout;
    listBox->addWidget(new QLabel(QStringLiteral("Manifests"), this));
    // The grid is given the address of the member vector, so later loads must assign into
    // manifests and then call showManifests, not put another vector in its place.
    manList = m_grids.makeList(this, ManifestGridColumns::ClosedManifests(), &manifests);
    manListModel = m_grids.listModel;
    manList->setMinimumHeight(176);
    listBox->addWidget(manList, 1);
    top->addLayout(listBox, 1);
    layout->addLayout(top);

    layout->addWidget(new QLabel(QStringLiteral("Manifest Stops"), this));
    ManifestMarks::Places places;
    places.a = -1;
    places.y = 32;
    manStops = m_grids.makeJobs(this, places);
    manStopsModel = m_grids.jobsModel;
    manStops->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    manStops->setMinimumHeight(238);
    layout->addWidget(manStops, 1);

    auto *buttons = new QHBoxLayout;
    Button2 = new QPushButton(QStringLiteral("Print Manifest"), this);
    Button3 = new QPushButton(QStringLiteral("Print Labels"), this);
    Button4 = new QPushButton(QStringLiteral("Excel Export"), this);
    Button5 = new QPushButton(QStringLiteral("Open Runsheet"), this);
    for (QPushButton *b : {Button2, Button3, Button4, Button5}) {
        b->setMinimumSize(105, 25);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    btnUnallocate = new QPushButton(QStringLiteral("Un-Allocate Manifest"), this);
    btnUnallocate->setMinimumSize(135, 25);
    buttons->addWidget(btnUnallocate);
    layout->addLayout(buttons);

    // These two depend on the chosen manifest and are switched by manListSelectCell. The print,
    // label and export buttons stay enabled, and their handlers return when nothing is selected.
    Button5->setEnabled(false);
    btnUnallocate->setEnabled(false);
    connect(Button1, &QPushButton::clicked, this, &TFManifestHistory::Button1Click);
    connect(btnUnallocate, &QPushButton::clicked, this, &TFManifestHistory::btnUnallocateClick);
    connect(Button2, &QPushButton::clicked, this, &TFManifestHistory::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFManifestHistory::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFManifestHistory::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TFManifestHistory::Button5Click);
    // This connects to the selection model the view has at this moment. Setting another model on
    // the view would give it a new selection model, and row changes would no longer arrive here.
    connect(manList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { manListSelectCell(SelectedGridRow(manList)); });
    resize(1167, 503);
}

// Gives null for -1 and for an index past the end, such as 3 in a list of three. The pointer goes
// into the vector, so it must be fetched again after anything that may have reloaded or shortened
// the list.
const tman *TFManifestHistory::selectedManifest() const
{
    return selected >= 0 && selected < int(manifests.size()) ? &manifests[size_t(selected)] : nullptr;
}

void TFManifestHistory::Button1Click()
{
    // The window can be closed or destroyed while the request waits for its answer. The guard
    // tells the second case, and comparing visibility before and after tells the first, without
    // dropping a load begun before the window was shown.
    const QPointer<TFManifestHistory> self(this);
    const bool shown = isVisible();
    CommandAnswerWith<std::vector<tman>> day =
        ManifestRequests::ListManifestsOfDay(JobDayFromDate(MonthCalendar1->selectedDate()), true);
    // Closed meanwhile: a list nobody looks at any more lost nothing.
    if (!self || (shown && !isVisible()))
        return;
    // A failed load leaves the former list and selection as they were. The reason is added just
    // when the server did answer, since without an answer there is none to quote.
    if (!day) {
        platform::Dialogs::error(WithReason(QStringLiteral("Failed to download Manifests"), day.answered ? day.reason : QString()));
        return;
    }
    {
        // The selection is cleared silently, and the reset is then done once by the direct call
        // below, while the old vector still stands. Replacing the vector first would leave
        // selected pointing at a row of another day.
        const QSignalBlocker quiet(manList->selectionModel());
        manList->clearSelection();
    }
    manListSelectCell(-1);
    manStopsModel->clear();
    manifests = std::move(day.value);
    manListModel->showManifests(&manifests);
}

void TFManifestHistory::manListSelectCell(int row)
{
    // Switched off before the range check, so that the early return for no row leaves it off too.
    Button5->setEnabled(false);
    if (row < 0 || row >= int(manifests.size())) {
        selected = -1;
        manStopsModel->clear();
        btnUnallocate->setEnabled(false);
        return;
    }
    selected = row;
    const tman &m = manifests[size_t(row)];
    manStopsModel->showJobs(&manifests, m.manid);
    Button5->setEnabled(m.blobID > 0);
    // Either sign of an allocation is enough: a manifest with driver 0 but a valid allocation time
    // can be taken back, one with driver 0 and no time cannot.
    btnUnallocate->setEnabled(m.manAllocated.isValid() || m.manDriverNumber >= 1);
}

void TFManifestHistory::btnUnallocateClick()
{
    const tman *m = selectedManifest();
    if (!m)
        return;
    const QPointer<TFManifestHistory> self(this);
    // Remembered to tell a repeat from a new request. With manifest 12 still unanswered, a click
    // on 12 skips the confirmation below, while a click on 13 asks it.
    const int asked = m->manid;
    // After a deallocation that got no answer, the question of sending it
    // again stands for this one.
    if ((m_unansweredDeallocationOf != asked || !m_unansweredDeallocation.pending())
        && (!platform::Dialogs::destructiveQuestion(QStringLiteral("Are you sure you want to un-allocate this manifest?"))
            || !self))
        return;
    // The list may have been loaded again while the question was open.
    m = selectedManifest();
    // A reload sets selected to -1, so the fresh lookup gives null and nothing is sent for a row
    // that has gone.
    if (!m)
        return;
    // Copied out of the element, because the list may change during the send and m would then
    // point at nothing valid. The removal below needs the id after that.
    const int manid = m->manid, driver = m->manDriverNumber;
    const UnansweredSend::Send words = ManifestDeallocationWords(
        manid, m->manno, driver, {{QStringLiteral("Manifest"), ManifestRules::GetManifestDescription(*m)}});
    const CommandAnswer deallocated = m_unansweredDeallocation.send(
        words, [&] { return ManifestRequests::DeallocateManifest(manid, driver); });
    if (!self)
        return;
    // Set before the failure return, as the unanswered case is the one in which the next click
    // must know which manifest was meant.
    m_unansweredDeallocationOf = manid;
    if (m_unansweredDeallocation.stopped() || !deallocated)
        return;
    // The selection goes first, since the removal shifts the rows after it. The manifest is
    // removed by id rather than by row, and it is taken out locally before the reload so that it
    // is gone from the list even if that reload fails.
    manListSelectCell(-1);
    manStopsModel->clear();
    std::erase_if(manifests, [manid](const tman &x) { return x.manid == manid; });
    manListModel->showManifests(&manifests);
    Button1Click();
}

void TFManifestHistory::Button2Click()
{
    const tman *m = selectedManifest();
    if (!m)
        return;
    // The suburbs are passed twice: as headings worked out together with the company, and as they
    // stand in the manifest.
    RunManifestBuilderPrintManifestHistory(m->manJobs, m->manid, m->manno, m->manDate, m->manDescription,
                                           ManifestReportRules::HeadingSuburbName(m->manCompany, m->manStartSuburb),
                                           ManifestReportRules::HeadingSuburbName(m->manCompany, m->manFinishSuburb), m->manDriverNumber,
                                           m->manStartSuburb, m->manFinishSuburb, m->note);
}

void TFManifestHistory::Button3Click()
{
    if (const tman *m = selectedManifest())
        QRJHDPrintLabelHistory(m->manJobs, m->manno, m->manDescription, QString::number(m->manDriverNumber));
}

void TFManifestHistory::Button4Click()
{
    const tman *m = selectedManifest();
    if (!m)
        return;
    // The export gets its own entries, in the order of manJobs. Each job is dereferenced, so the
    // manifest must hold no null job.
    std::vector<ManifestReportRules::ReportEntry> jobs;
    for (const auto &j : m->manJobs)
        jobs.push_back(ManifestReportRules::EntryOf(*j));
    ManifestExport::ExportManifestWorkbook(m->manno, m->manDescription, jobs);
}

void TFManifestHistory::Button5Click()
{
    const tman *m = selectedManifest();
    // The same test that enables the button, repeated so that the handler holds however it is
    // called.
    if (!m || m->blobID <= 0)
        return;
    // An empty path stops here, and the file is opened just after a successful fetch, so a failed
    // one opens nothing.
    const QString path = RunsheetPhotoPath(m->blobID);
    if (!path.isEmpty() && FetchRunsheetPhoto(m->blobID, path))
        platform::Shell::openSaved(path);
}

// The window lives on this stack frame, so FManifestHistory is valid only while exec runs and is
// set back to null before the window is destroyed. Code using it must test for null.
void RunManifestHistory()
{
    TFManifestHistory window;
    FManifestHistory = &window;
    window.exec();
    FManifestHistory = nullptr;
}
