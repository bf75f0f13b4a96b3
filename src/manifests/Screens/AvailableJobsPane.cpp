/*
 * Builds and runs the available jobs half of a builder window. A builder calls
 * buildAvailableHeader, adds its own widgets to the header row, then calls buildAvailableBody,
 * which makes the grid, details, filters and totals. The jobs, the sort order and the area and
 * company choices live in availableData; the widgets mirror them, and the filter and sort methods
 * change that state without redrawing. refreshAvailableGrid is what carries it to the screen, in
 * the order grid, details, totals. Drags out of the grid and drops from a manifest share one
 * global flag that stops a new drag while a drop is being handled.
 */
#include "manifests/Screens/AvailableJobsPane.h"

#include "board/TPanelBase.h"
#include "board/grid/JobGridModel.h"
#include "jobs/DespatchCommands.h"
#include "jobs/ManifestAreas.h"
#include "jobs/TDragDrop.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "manifests/ManifestBuilderData.h"
#include "manifests/Screens/AvailableJobDetails.h"
#include "manifests/Screens/BuilderGrid.h"
#include "manifests/Screens/BuilderJobView.h"
#include "manifests/Screens/ManifestBuilderCells.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A date box is as wide as the text of the earliest and latest dates it
// takes; the name of another weekday can be wider ("Wed" against "Thu" and
// "Fri"), and that day's date would show cut at the box's arrow.
void WidenDayBoxForEveryWeekday(QDateEdit *day)
{
    // The style and its font have to be applied before measuring, or the widths would be those of
    // another font.
    day->ensurePolished();
    const QFontMetrics fm = day->fontMetrics();
    const auto textWidth = [day, &fm](const QDate &d) {
        return fm.horizontalAdvance(day->locale().toString(d, day->displayFormat()));
    };
    const int measured = std::max(textWidth(day->minimumDate()), textWidth(day->maximumDate()));
    int widest = 0;
    // A week of two-figure days.
    for (QDate d(2026, 12, 21); d <= QDate(2026, 12, 27); d = d.addDays(1))
        widest = std::max(widest, textWidth(d));
    // Only the shortfall is added: with 88 pixels measured and 95 needed, the box gets its size
    // hint plus 7.
    if (widest > measured)
        day->setMinimumWidth(day->sizeHint().width() + widest - measured);
}

}

AvailableJobsPane::AvailableFrame AvailableJobsPane::buildAvailableHeader(QWidget *owner)
{
    AvailableFrame f;
    f.owner = owner;
    QWidget *pane = f.pane = new QWidget(owner);
    f.layout = new QVBoxLayout(pane);
    f.layout->setContentsMargins(0, 0, 0, 0);
    f.header = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("Available Jobs"), pane);
    f.bold = caption->font();
    f.bold.setBold(true);
    caption->setFont(f.bold);
    f.header->addWidget(caption);
    prevDay = new QToolButton(pane);
    prevDay->setArrowType(Qt::LeftArrow);
    prevDay->setToolTip(QStringLiteral("Previous Day"));
    nextDay = new QToolButton(pane);
    nextDay->setArrowType(Qt::RightArrow);
    DateTimePicker1 = new QDateEdit(pane);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("ddd d/MM/yyyy"));
    // The width is measured through the display format, so the format has to be set before this.
    WidenDayBoxForEveryWeekday(DateTimePicker1);
    btnMapJobs = new QPushButton(QStringLiteral("Map Jobs"), pane);
    todayOnly = new QCheckBox(QStringLiteral("Only show Todays Jobs"), pane);
    return f;
}

// availableData must be set before this runs: the connections below use it at once. Whatever the
// builder wants beside the caption must already be in the header row, since the stretch added here
// pushes later widgets to the far right.
QHBoxLayout *AvailableJobsPane::buildAvailableBody(const AvailableFrame &frame, AvailableCells *cells)
{
    QWidget *pane = frame.pane;
    QVBoxLayout *layout = frame.layout;
    const QFont &bold = frame.bold;
    frame.header->addStretch(1);
    layout->addLayout(frame.header);
    auto *body = new QHBoxLayout;
    availableModel = new JobGridModel(cells, frame.owner);
    // The lookup reaches the jobs through this pane, so the pane must live for as long as the
    // model draws. Asking by key each time means the model holds no pointer to a job that a
    // refresh could remove.
    availableModel->setJobLookup([this](const JobKey &k) { return availableData->visibleJob(k.book, k.bday); });
    // A row held still under the hand after its job left draws that job.
    JobGridModel *model = availableModel;
    // The model is the context of both connections, so Qt drops them when it is destroyed and the
    // captured pointer is not used after that.
    QObject::connect(availableData, &ManifestBuilderData::visibleJobLeaving, model,
                     [model](int book, int bday) { model->itemLeaving(JobKey{book, bday}); });
    QObject::connect(availableData, &ManifestBuilderData::visibleJobsLeaving, model, [model] { model->allItemsLeaving(); });
    // The columns go in before the grid is made, because JobGrid sets the widths from the model's
    // columns.
    availableModel->setColumns(ActiveColumns(MakeColumnTable(AvailableCells::Defs(), AvailableCells::Columns)));
    AvailableJobs = buildergrid::JobGrid(pane, availableModel);
    AvailableJobs->setObjectName(QStringLiteral("AvailableJobs"));
    body->addWidget(AvailableJobs, 1);

    auto *details = new QVBoxLayout;
    buildergrid::JobIds(pane, details, AJobNo, AService, bold);
    auto *filter = new QGroupBox(pane);
    auto *filterLayout = new QGridLayout(filter);
    filterLayout->addWidget(new QLabel(QStringLiteral("Service Areas"), filter), 0, 0);
    serviceAreas = new QListWidget(filter);
    serviceAreas->setMaximumHeight(90);
    // The list spans three rows while the two buttons take the first two, so they stay beside its
    // top.
    filterLayout->addWidget(serviceAreas, 1, 0, 3, 1);
    btnFilter = new QPushButton(QStringLiteral("Filter Jobs"), filter);
    btnUnselect = new QPushButton(QStringLiteral("Unselect All"), filter);
    filterLayout->addWidget(btnFilter, 1, 1);
    filterLayout->addWidget(btnUnselect, 2, 1);
    // The filter in words across the whole box ("Min Weight = "ABC"" on
    // one line), wrapped only where it is longer than that.
    currentFilter = new QLabel(filter);
    currentFilter->setWordWrap(true);
    filterLayout->addWidget(currentFilter, 4, 0, 1, 2);
    lblCompany = new QLabel(QStringLiteral("Show Only Company"), filter);
    cmbCompany = new QComboBox(filter);
    // The companies arrive after the list is first shown: it widens to
    // them, under its caption, across the whole box.
    cmbCompany->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    filterLayout->addWidget(lblCompany, 5, 0, 1, 2);
    filterLayout->addWidget(cmbCompany, 6, 0, 1, 2);
    details->addWidget(filter);
    availableTabs = new QTabWidget(pane);
    QWidget *jobTab = nullptr;
    QVBoxLayout *jobLayout = buildergrid::JobTab(availableTabs, jobTab, availableLines, bold);
    jobLayout->addStretch(1);
    auto *jobButtons = new QHBoxLayout;
    btnPickupOnly = new QPushButton(QStringLiteral("Mark as a Pickup Only"), availableTabs);
    btnValidate = new QPushButton(QStringLiteral("Validate Address"), availableTabs);
    jobButtons->addWidget(btnPickupOnly);
    jobButtons->addWidget(btnValidate);
    // The buttons are passed apart from the page so that they stay in view while the job's lines
    // scroll.
    buildergrid::NoteTabs(availableTabs, jobTab, aNotes, aExtra, jobButtons);
    details->addWidget(availableTabs, 1);
    buildergrid::PlaceDetails(pane, body, details, layout);

    auto *totals = new QHBoxLayout;
    const char *captions[] = {"Total Pieces ", "Total Weight", "Total Stops", "Total Vol", "Total Charge Qty",
                              "Total Dead Weight"};
    // The captions must stay in the order ShowAvailableTotals writes its values, and there must be
    // one for each label.
    for (size_t i = 0; i < availableTotals.size(); ++i)
        availableTotals[i] = buildergrid::Total(pane, totals, QString::fromLatin1(captions[i]), 56);
    totals->addStretch(1);
    return totals;
}

void AvailableJobsPane::fillCompanyList()
{
    // Clearing and refilling the list would otherwise signal a change of company for each step.
    const QSignalBlocker quiet(cmbCompany);
    cmbCompany->clear();
    const bool several = __global_companycount >= 2;
    lblCompany->setVisible(several);
    cmbCompany->setVisible(several);
    if (several) {
        cmbCompany->addItem(QStringLiteral("-- All Companies --"));
        for (int c = 0; c < __global_companycount && c < CompanySlots; ++c)
            cmbCompany->addItem(__global_companies[size_t(c)]);
        cmbCompany->setCurrentIndex(0);
    }
    // The list's signals are blocked, so its handler will not set this; it is put back to the
    // first line by hand, also when the list is hidden.
    availableData->companyLine = 0;
}

void AvailableJobsPane::listServiceAreas()
{
    const QSignalBlocker quiet(serviceAreas);
    serviceAreas->clear();
    // Everything is hidden first, so an area that is no longer offered does not stay visible from
    // an earlier listing.
    availableData->areaVisible.fill(false);
    areaNumber.fill(0);
    for (const manifestareas::Area &area : manifestareas::MonitoredAreas(PrefManifestServAreas)) {
        auto *item = new QListWidgetItem(area.name, serviceAreas);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        // Giving the item its list as parent has already appended it, so its line is the count
        // less one. A third area numbered 12 sets areaNumber[2] to 12 and areaVisible[12] to true.
        areaNumber[size_t(serviceAreas->count() - 1)] = area.number;
        availableData->areaVisible[size_t(area.number)] = true;
    }
}

// Only listed areas are written; the others keep the hidden state listServiceAreas gave them. The
// caller has to filter and refresh afterwards for the grid to follow.
void AvailableJobsPane::readServiceAreas()
{
    for (int i = 0; i < serviceAreas->count(); ++i)
        availableData->areaVisible[size_t(areaNumber[size_t(i)])] = serviceAreas->item(i)->checkState() == Qt::Checked;
}

// The button's caption is the only record of which way the next click goes, so it is read before
// it is turned. The ticks alone change here; areaVisible follows when readServiceAreas runs.
void AvailableJobsPane::toggleServiceAreas()
{
    const bool select = btnUnselect->text() == QLatin1String("Select All");
    btnUnselect->setText(select ? QStringLiteral("Unselect All") : QStringLiteral("Select All"));
    for (int i = 0; i < serviceAreas->count(); ++i)
        serviceAreas->item(i)->setCheckState(select ? Qt::Checked : Qt::Unchecked);
}

// A section is a place in the heading, so it is turned into a column kind first. Kinds 17 (LC%)
// and 18 (the unnamed column) fall to -1. The new order shows at the next refresh, when
// FillAvailableGrid sorts.
void AvailableJobsPane::sortAvailableBy(int section)
{
    const int kind = availableModel->kindOf(section);
    availableData->sortOrder = kind >= 0 && kind <= 16 ? kind : -1;
}

// Null also comes back for a row still on screen whose job has left the visible jobs, so callers
// must test the result even for a row that exists.
const TListJob *AvailableJobsPane::availableAt(int row) const
{
    const SJob *r = availableModel->rowAt(row);
    return r ? availableData->visibleJob(r->key.book, r->key.bday) : nullptr;
}

void AvailableJobsPane::refreshAvailableGrid(const QSet<JobKey> *changed,
                                             const std::function<void(const TListJob *)> &show)
{
    FillAvailableGrid(*availableData, *availableModel, changed);
    // The selection is read after the fill, because the rows may have moved or gone.
    const TListJob *selected = availableAt(AvailableJobs->currentIndex().row());
    // The number in the label tells which job the details show. While it matches the selected one,
    // show is not called, so a refresh does not disturb the tab the user is reading.
    if (selected && QString::number(selected->book) != AJobNo->text())
        show(selected);
    else if (!selected && !AJobNo->text().isEmpty())
        show(nullptr);
    ShowAvailableTotals(availableTotals, availableData->visibleManifestJobs);
}

// The source is a pointer to one of the drag's flags, so each builder can mark its drags as its
// own. The new object passes to the caller; BuilderJobView hands it to dragroute::Start.
TDragDrop *AvailableJobsPane::availableDrag(bool TDragDrop::*source) const
{
    const TListJob *job = availableAt(AvailableJobs->currentIndex().row());
    if (__global_indragdrop || !job)
        return nullptr;
    auto *drag = new TDragDrop;
    drag->*source = true;
    // The drag carries a copy of the job, so a refresh during the drag cannot take it away.
    drag->lj = *job;
    return drag;
}

bool AvailableJobsPane::takeOffManifest(const TDragDrop &drag)
{
    if (!drag.fromMAlloc || !drag.lj)
        return false;
    // While the command runs, availableDrag gives null, so no second drag can start from the grid.
    __global_indragdrop = true;
    // The job is copied out first, so the command does not depend on the drag keeping it. The true
    // returned below means the drag came from a manifest, not that the command succeeded.
    const TListJob job = *drag.lj;
    DCManifestDeAllocate(job);
    __global_indragdrop = false;
    return true;
}
