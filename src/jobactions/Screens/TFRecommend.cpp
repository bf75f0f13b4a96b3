/*
 * A tool window that searches for work near a job or a driver and can allocate a found job. The
 * subject job lives outside the window, so it can be set while the window is closed and is picked
 * up when it next opens. Clicks on the board arrive through RecommendJob and RecommendDriver,
 * which load the labels and then run the search for the page in front. Results are kept in vectors
 * whose order matches the grid rows, and the row handlers turn a clicked row back into a job or
 * driver through them. FRecommend points to the open window and is cleared as soon as it starts to
 * close.
 */
#include "jobactions/Screens/TFRecommend.h"

#include "board/FormEscape.h"
#include "board/TFZELDespatch.h"
#include "board/WindowPlacement.h"
#include "jobs/DespatchCommands.h"
#include "jobs/JobAct.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "link/Clock.h"
#include "link/Globals.h"
#include "link/JobDay.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

QPointer<TFRecommend> FRecommend;

namespace {

// One shared slot, built on first use and empty until RecommendJob fills it. The window's searches
// and the free functions below read the same copy.
std::optional<TListJob> &recJob()
{
    static std::optional<TListJob> job;
    return job;
}

// Opens the key afresh on each call. __global_regsetting is part of the path, so different values
// of it keep separate settings.
platform::Registry settings()
{
    return platform::Registry(platform::RegistryScope::User,
                              QStringLiteral("\\Software\\BrelvinSystems\\Despatch") + __global_regsetting +
                                  QStringLiteral("\\Recommend"));
}

QSpinBox *distance(QWidget *parent, int value)
{
    auto *s = new QSpinBox(parent);
    // The range also clamps values set later: a stored distance of 250 read back in showEvent
    // becomes 100.
    s->setRange(1, 100);
    s->setValue(value);
    return s;
}

// The suburb columns take the room the others leave, so that every column,
// "Dist" last, shows without a sideways scroll.
QTableWidget *grid(QWidget *parent, const QStringList &headings, std::initializer_list<int> suburbColumns)
{
    auto *g = new QTableWidget(0, int(headings.size()), parent);
    g->setHorizontalHeaderLabels(headings);
    // This sets the mode of all columns at once, so it has to come before the loop that stretches
    // the suburb columns, or it would undo it.
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (const int c : suburbColumns)
        g->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(18);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setWordWrap(false);
    g->setTextElideMode(Qt::ElideRight);
    // Cream cells, sky-blue headings with white text, the selected row medium blue.
    g->setStyleSheet(QStringLiteral("QTableWidget { background: #FFFBF0; }"
                                    "QTableWidget::item:selected { background: #3D95FF; color: black; }"
                                    "QHeaderView::section { background: #A6CAF0; color: white; }"));
    return g;
}

// Name and address share one label as two lines, which is why each panel needs a single label
// under the suburb.
void fillJobLabels(const TListJob &j, QLabel *number, QLabel *date, QLabel *psub, QLabel *paddr, QLabel *dsub,
                   QLabel *daddr)
{
    number->setText(RecommendJobNumber(j));
    date->setText(ZELPrintDate(DateFromJobDay(j.bday)));
    psub->setText(j.fromsub);
    paddr->setText(j.fname + QLatin1Char('\n') + j.faddr);
    dsub->setText(j.tosub);
    daddr->setText(j.tname + QLatin1Char('\n') + j.taddr);
}

}

TFRecommend::TFRecommend(QWidget *parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Recommend Job"));
    // Its buttons look jobs up or allocate one: Enter in a box is none of them.
    platform::NameNoFinishingButton(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // Its settings are written whichever way it closes: Escape loses nothing.
    formescape::EscapeAlwaysCloses(this);
    PageControl1 = new QTabWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    // Takes the label members by reference, creates the labels and stores them there, so the same
    // layout serves two pages. An empty caption puts the address label under its suburb without a
    // heading of its own.
    const auto jobPanel = [](QWidget *page, QLabel *&number, QLabel *&date, QLabel *&psub, QLabel *&paddr,
                             QLabel *&dsub, QLabel *&daddr) {
        auto *f = new QFormLayout;
        for (auto [caption, label] : {std::pair{"Job No :", &number}, {"Date :", &date}, {"Pickup :", &psub},
                                      {"", &paddr}, {"Delivery :", &dsub}, {"", &daddr}}) {
            *label = new QLabel(page);
            f->addRow(QString::fromLatin1(caption), *label);
        }
        return f;
    };

    auto *jobSearch = new QWidget;
    auto *js = new QVBoxLayout(jobSearch);
    js->addLayout(jobPanel(jobSearch, JobNumber, JobDate, PSuburbName, AddressDetails, DSuburbName, DAddressDetails));
    auto *jsRow = new QHBoxLayout;
    MaxDist = distance(jobSearch, 20);
    jsRow->addWidget(new QLabel(QStringLiteral("Max distance :"), jobSearch));
    jsRow->addWidget(MaxDist);
    Button2 = new QPushButton(QStringLiteral("Jobs Near PU"), jobSearch);
    Button1 = new QPushButton(QStringLiteral("Jobs Near DEL"), jobSearch);
    AutoPUSearch = new QCheckBox(QStringLiteral("Automatic PU Search"), jobSearch);
    AutoDELSearch = new QCheckBox(QStringLiteral("Automatic DEL Search"), jobSearch);
    for (QWidget *w : std::initializer_list<QWidget *>{Button2, Button1, AutoPUSearch, AutoDELSearch})
        jsRow->addWidget(w);
    js->addLayout(jsRow);
    const QStringList jobHeadings = {QStringLiteral("Time"), QStringLiteral("Job No"), QStringLiteral("Serv"),
                                     QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Dist")};
    // Columns 3 and 4, counted from 0, are "From" and "To"; a change to the headings must keep
    // these numbers in step.
    MatchingJobs = grid(jobSearch, jobHeadings, {3, 4});
    js->addWidget(MatchingJobs);
    PageControl1->addTab(jobSearch, QStringLiteral("Job Search"));

    auto *driverSearch = new QWidget;
    auto *ds = new QVBoxLayout(driverSearch);
    auto *df = new QFormLayout;
    for (auto [caption, label] :
         {std::pair{"Despatch No :", &DespatchNumber}, {"Driver No :", &DriverNumber}, {"Name :", &DriverName},
          {"Mobile :", &DriverMobile}, {"Phone :", &DriverPhone}, {"Make :", &DriverMake}, {"Model :", &DriverModel},
          {"Equipment :", &DriverEquipment}, {"Comms :", &DriverComms}, {"Type :", &DriverType},
          {"Last Suburb :", &LastSuburb}}) {
        *label = new QLabel(driverSearch);
        df->addRow(QString::fromLatin1(caption), *label);
    }
    ds->addLayout(df);
    auto *dsRow = new QHBoxLayout;
    DriverMaxDist = distance(driverSearch, 10);
    dsRow->addWidget(new QLabel(QStringLiteral("Max distance :"), driverSearch));
    dsRow->addWidget(DriverMaxDist);
    AllocateBtn = new QPushButton(QStringLiteral("Allocate Job"), driverSearch);
    dsRow->addWidget(AllocateBtn);
    ds->addLayout(dsRow);
    DriverJobList = grid(driverSearch, jobHeadings, {3, 4});
    ds->addWidget(DriverJobList);
    PageControl1->addTab(driverSearch, QStringLiteral("Driver Search"));

    auto *vacant = new QWidget;
    auto *vs = new QVBoxLayout(vacant);
    vs->addLayout(jobPanel(vacant, VCJobNumber, VCJobDate, VCPSuburbName, VCAddressDetails, VCDSuburbName, VCDAddressDetails));
    auto *vsRow = new QHBoxLayout;
    VCMaxDist = distance(vacant, 30);
    vsRow->addWidget(new QLabel(QStringLiteral("Max distance :"), vacant));
    vsRow->addWidget(VCMaxDist);
    vacantOnly = new QCheckBox(QStringLiteral("Only Show Vacant Drivers"), vacant);
    vsRow->addWidget(vacantOnly);
    vs->addLayout(vsRow);
    matchingDrivers = grid(vacant, {QStringLiteral("Driver"), QStringLiteral("Time"), QStringLiteral("Suburb"),
                                    QStringLiteral("Dist")},
                           {2});
    vs->addWidget(matchingDrivers);
    PageControl1->addTab(vacant, QStringLiteral("Vacant Drivers"));
    // Page numbers follow the order of the addTab calls: 0 is Job Search, 1 Driver Search, 2
    // Vacant Drivers. LoadJob, LoadDriver and RecommendJob use these numbers directly, so moving a
    // tab means changing them too.
    PageControl1->setCurrentIndex(2);

    connect(Button2, &QPushButton::clicked, this, &TFRecommend::JobsNearPickup);
    connect(Button1, &QPushButton::clicked, this, &TFRecommend::JobsNearDelivery);
    // Ticking one automatic search unticks the other. The untick fires toggled with false, which
    // does nothing here, so the two handlers cannot chase each other; both boxes may be off.
    connect(AutoPUSearch, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            AutoDELSearch->setChecked(false);
    });
    connect(AutoDELSearch, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            AutoPUSearch->setChecked(false);
    });
    connect(AllocateBtn, &QPushButton::clicked, this, &TFRecommend::AllocateBtnClick);
    // Connected to clicked, not toggled, because setChecked emits no clicked signal: putting the
    // tick back here, or setting it in showEvent, does not run this handler again.
    connect(vacantOnly, &QCheckBox::clicked, this, [this] {
        // Only a site that measures by coordinates can list drivers who are not vacant.
        if (!vacantOnly->isChecked() && !PrefreccomendLatLon)
            vacantOnly->setChecked(true);
        CheckMatchingDrivers();
    });
    connect(MatchingJobs, &QTableWidget::cellClicked, this, [this](int row, int) { ClickJobSearchRow(row); });
    connect(DriverJobList, &QTableWidget::cellClicked, this, [this](int row, int) { ClickDriverSearchRow(row); });
    connect(matchingDrivers, &QTableWidget::cellClicked, this, [this](int row, int) { ClickVacantRow(row); });

    platform::Registry reg = settings();
    // Centres on the board when settings exist but hold no "left" value. Any stored place is
    // applied later, in showEvent.
    if (reg.keyExists() && !reg.valueExists(QStringLiteral("left")) && FZELDespatch)
        CentreWindowOn(this, FZELDespatch);
}

TFRecommend::~TFRecommend()
{
    // A closed window may be destroyed after a new one has been opened, so the pointer is cleared
    // only if it still refers to this window. The same test guards closeEvent and done.
    if (FRecommend == this)
        FRecommend = nullptr;
}

void TFRecommend::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const platform::Registry reg = settings();
    RestoreWindowPlace(reg, *this);
    // The value already in the control is the fallback, so the constructor's 20 and 10 stand until
    // something has been saved.
    MaxDist->setValue(reg.readInteger(QStringLiteral("MaxDist"), MaxDist->value()));
    DriverMaxDist->setValue(reg.readInteger(QStringLiteral("DriverMaxDist"), DriverMaxDist->value()));
    AutoPUSearch->setChecked(reg.readBool(QStringLiteral("AutoPUSearch"), AutoPUSearch->isChecked()));
    AutoDELSearch->setChecked(reg.readBool(QStringLiteral("AutoDELSearch"), AutoDELSearch->isChecked()));
    // There is nothing to allocate until a row of the driver page's grid is clicked.
    AllocateBtn->setEnabled(false);
    // A job clicked while the window was closed is the searches' subject:
    // it is shown, not searched from unseen.
    if (recJob())
        showSubject(*recJob());
    // The tick does not start a search by itself, hence the call that follows. With no subject job
    // that call returns at once and the grid stays as it was.
    vacantOnly->setChecked(true);
    CheckMatchingDrivers();
}

// QDialog::closeEvent rejects a visible dialog, which leads into done, so the settings can be
// written twice on this path. Clearing FRecommend first lets RunRecommendation make a new window
// from here on.
void TFRecommend::closeEvent(QCloseEvent *event)
{
    saveSettings();
    if (FRecommend == this)
        FRecommend = nullptr;
    QDialog::closeEvent(event);
}

void TFRecommend::done(int result)
{
    saveSettings();
    if (FRecommend == this)
        FRecommend = nullptr;
    QDialog::done(result);
}

// The vacant page's distance and tick are not stored: a new window starts with 30 and with the box
// ticked.
void TFRecommend::saveSettings()
{
    platform::Registry reg = settings();
    reg.writeInteger(QStringLiteral("MaxDist"), MaxDist->value());
    reg.writeInteger(QStringLiteral("DriverMaxDist"), DriverMaxDist->value());
    SaveWindowPlace(reg, *this);
    reg.writeBool(QStringLiteral("AutoPUSearch"), AutoPUSearch->isChecked());
    reg.writeBool(QStringLiteral("AutoDELSearch"), AutoDELSearch->isChecked());
    reg.flush();
}

void TFRecommend::showSubject(const TListJob &j)
{
    fillJobLabels(j, JobNumber, JobDate, PSuburbName, AddressDetails, DSuburbName, DAddressDetails);
    fillJobLabels(j, VCJobNumber, VCJobDate, VCPSuburbName, VCAddressDetails, VCDSuburbName, VCDAddressDetails);
}

// Changes the labels and empties the old results but runs no search; RecommendJob does that
// afterwards. The vacant page stays in front if it is showing, while from either other page the
// window goes to Job Search.
void TFRecommend::LoadJob(const TListJob &j)
{
    // Both pages search from the subject, so both show it, whichever is up.
    showSubject(j);
    if (PageControl1->currentIndex() == 2) {
        driverList.clear();
        fillDrivers();
        currentJob.reset();
        return;
    }
    PageControl1->setCurrentIndex(0);
    // -1 stands for no driver; LoadDriver sets a real number again.
    currentDriver = -1;
    jobList.clear();
    fillJobs(MatchingJobs, jobList);
    currentJob.reset();
    AllocateBtn->setEnabled(false);
}

// An unknown driver number leaves the page and its earlier driver untouched. Otherwise the details
// are copied into labels and fields, and the job grid is emptied ready for JobsNearTheDriver.
void TFRecommend::LoadDriver(int drno)
{
    const TdriverDetails *d = GetDriverDetails(drno);
    if (!d)
        return;
    PageControl1->setCurrentIndex(1);
    currentDriver = drno;
    DespatchNumber->setText(d->despno);
    DriverNumber->setText(QString::number(d->drNumber));
    DriverName->setText(d->drname);
    DriverMobile->setText(d->drmobile);
    DriverPhone->setText(d->drphone);
    DriverMake->setText(d->drmake);
    DriverModel->setText(d->drmodel);
    DriverEquipment->setText(d->drequip);
    DriverComms->setText(d->drcomm);
    DriverType->setText(d->drclass);
    LastSuburb->setText(d->drfromsub);
    // The position is copied into members because JobsNearTheDriver searches from these and does
    // not look the driver up again.
    lastsubno = d->drfromsubno;
    lastlat = d->drlat;
    lastlon = d->drlong;
    lastcompany = 0;
    driverJobList.clear();
    fillJobs(DriverJobList, driverJobList);
    // A job picked for the previous driver must not be allocated to this one, so the choice is
    // dropped and the button waits for a new click.
    currentJob.reset();
    AllocateBtn->setEnabled(false);
}

void TFRecommend::searchJobs(NearWhat near)
{
    // Clearing first means that, without a subject, the grid is emptied too and keeps matching
    // jobList.
    jobList.clear();
    if (recJob())
        jobList = JobsNear(*recJob(), near, MaxDist->value(), LocalNow());
    fillJobs(MatchingJobs, jobList);
}

void TFRecommend::JobsNearPickup()
{
    if (recJob())
        searchJobs(NearWhat::Pickup);
}

void TFRecommend::JobsNearDelivery()
{
    if (recJob())
        searchJobs(NearWhat::Delivery);
}

void TFRecommend::JobsNearTheDriver()
{
    // Suburb number 0 gives no place to search from; after LoadDriver the grid is then already
    // empty.
    if (lastsubno == 0)
        return;
    driverJobList = JobsNearDriver(lastsubno, lastlat, lastlon, DriverMaxDist->value(), LocalNow());
    fillJobs(DriverJobList, driverJobList);
}

// Replaces the list with drivers for the subject job, using the tick and distance as they stand
// now. Changing the distance alone starts no search; the next click on the box or on a job uses
// it.
void TFRecommend::CheckMatchingDrivers()
{
    if (!recJob())
        return;
    driverList = VacantDrivers(*recJob(), vacantOnly->isChecked(), VCMaxDist->value(), LocalToday());
    fillDrivers();
}

// Grid row r must show rows[r], since the click handlers index the vectors by row. The six cells
// follow the order of the job headings, and setItem hands each item to the grid, which deletes the
// one it replaces.
void TFRecommend::fillJobs(QTableWidget *g, const std::vector<RecommendJobRow> &rows)
{
    g->clearSelection();
    g->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const RecommendJobRow &row = rows[size_t(r)];
        const QString cells[] = {row.time, row.jobNo, row.serv, row.from, row.to, QString::number(row.dist)};
        for (int c = 0; c < 6; ++c)
            g->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

// Same row rule as fillJobs, for driverList: ClickVacantRow finds the driver number by row, as it
// is not read from the cells.
void TFRecommend::fillDrivers()
{
    matchingDrivers->clearSelection();
    matchingDrivers->setRowCount(int(driverList.size()));
    for (int r = 0; r < int(driverList.size()); ++r) {
        const RecommendDriverRow &row = driverList[size_t(r)];
        const QString cells[] = {row.driver, row.time, row.suburb, QString::number(row.dist)};
        for (int c = 0; c < 4; ++c)
            matchingDrivers->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

void TFRecommend::ClickJobSearchRow(int row)
{
    // The row is checked against the vector, not the grid, as the vector is what gets indexed.
    if (row < 0 || row >= int(jobList.size()))
        return;
    if (FZELDespatch)
        FZELDespatch->ShowJob(jobList[size_t(row)].book, jobList[size_t(row)].bday, false, false);
}

void TFRecommend::ClickDriverSearchRow(int row)
{
    if (row < 0 || row >= int(driverJobList.size()))
        return;
    const RecommendJobRow &r = driverJobList[size_t(row)];
    // The choice is kept as book and day, not as a row number, so refilling the grid cannot turn
    // it into another job.
    currentJob = std::pair(r.book, r.bday);
    AllocateBtn->setEnabled(true);
    if (FZELDespatch)
        FZELDespatch->ShowJob(r.book, r.bday, false, false);
}

void TFRecommend::ClickVacantRow(int row)
{
    if (row >= 0 && row < int(driverList.size()) && FZELDespatch)
        FZELDespatch->SelectDriver(driverList[size_t(row)].drno);
}

// Allocates the picked job to the driver on the page: look up the job, refuse it if another driver
// holds it, ask, preallocate if needed, then confirm. The button goes off first, so even after a
// refusal or a "no" a row must be clicked again before another try.
void TFRecommend::AllocateBtnClick()
{
    AllocateBtn->setEnabled(false);
    if (!currentJob || !jlHandler)
        return;
    // The job is looked up again: the list may have changed since the click.
    std::optional<TListJob> job = jlHandler->CopyJob(currentJob->first, currentJob->second);
    if (!job)
        return;
    // A local copy keeps the number in the question and the number allocated the same, even if
    // currentDriver changes while a dialog is open.
    const int driver = currentDriver;
    // The question and the confirmation's own are answered on the job as it is now.
    const JobAct act(job->book, job->bday);
    // With driver 15 on the page, a job with drno 0 passes and is preallocated below, one with 15
    // passes and goes straight to confirmation, and one with 12 stops here.
    if (job->drno != 0 && job->drno != driver) {
        platform::Dialogs::error(
            QStringLiteral("This job cannot be allocated to driver %1\ras it is already preallocated to driver %2")
                .arg(driver)
                .arg(job->drno));
        return;
    }
    if (!platform::Dialogs::destructiveQuestion(
            QStringLiteral("Are you sure you want to allocate job %1 to driver %2?").arg(RecommendJobName(*job)).arg(driver)))
        return;
    // A job without a driver has to be preallocated before it is confirmed; if that fails, nothing
    // is changed here and no confirmation is sent.
    if (job->drno == 0) {
        if (!DCPreallocate(driver, *job))
            return;
        // job is a copy, so the driver is written to the handler's own entry as well, if it is
        // still there, and then to the copy that DCConfirm receives.
        if (TListJob *held = jlHandler->GetJob(job->book, job->bday))
            held->drno = driver;
        job->drno = driver;
    }
    DCConfirm(*job, false);
}

void RunRecommendation()
{
    if (FRecommend) {
        FRecommend->raise();
        FRecommend->activateWindow();
        return;
    }
    // No delete is needed for this: the window deletes itself on close, and the board is its
    // parent.
    FRecommend = new TFRecommend(FZELDespatch);
    FRecommend->show();
}

void RecommendJob(const TListJob &lj)
{
    // Stored before the window is looked for, so a click made while it is closed still becomes the
    // subject that showEvent displays.
    recJob() = lj;
    TFRecommend *f = FRecommend;
    if (!f)
        return;
    f->LoadJob(lj);
    // The page is tested after LoadJob because LoadJob may have moved from Driver Search to Job
    // Search. On page 0 with neither automatic box ticked, the list stays empty until a button is
    // pressed; page 2 searches every time.
    if (f->PageControl1->currentIndex() == 0) {
        f->jobList.clear();
        if (f->AutoPUSearch->isChecked())
            f->JobsNearPickup();
        else if (f->AutoDELSearch->isChecked())
            f->JobsNearDelivery();
    } else if (f->PageControl1->currentIndex() == 2) {
        f->CheckMatchingDrivers();
    }
}

void RecommendDriver(int drno)
{
    TFRecommend *f = FRecommend;
    // The driver is checked here as well as in LoadDriver: LoadDriver returns silently for an
    // unknown number, and the search after it would then run from the previous driver's position.
    if (!f || !GetDriverDetails(drno))
        return;
    f->LoadDriver(drno);
    f->JobsNearTheDriver();
}

const std::optional<TListJob> &RecommendSubject() { return recJob(); }

void ResetRecommendation()
{
    // Deleting directly bypasses closeEvent and done, so no settings are written. With no window
    // open this deletes a null pointer, which does nothing.
    delete FRecommend.data();
    FRecommend = nullptr;
    recJob().reset();
}
