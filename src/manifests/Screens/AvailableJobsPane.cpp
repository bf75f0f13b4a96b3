#include "manifests/Screens/AvailableJobsPane.h"

#include "board/grid/JobGridModel.h"
#include "link/LoginGlobals.h"
#include "link/ReferenceData.h"
#include "manifests/Screens/BuilderGrid.h"
#include "manifests/Screens/BuilderJobView.h"
#include "manifests/Screens/ManifestBuilderCells.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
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

QFont AvailableJobsPane::buildAvailableHeader(QWidget *pane, QHBoxLayout *header)
{
    auto *caption = new QLabel(QStringLiteral("Available Jobs"), pane);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    header->addWidget(caption);
    prevDay = new QToolButton(pane);
    prevDay->setArrowType(Qt::LeftArrow);
    prevDay->setToolTip(QStringLiteral("Previous Day"));
    nextDay = new QToolButton(pane);
    nextDay->setArrowType(Qt::RightArrow);
    DateTimePicker1 = new QDateEdit(pane);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("ddd d/MM/yyyy"));
    btnMapJobs = new QPushButton(QStringLiteral("Map Jobs"), pane);
    todayOnly = new QCheckBox(QStringLiteral("Only show Todays Jobs"), pane);
    return bold;
}

QHBoxLayout *AvailableJobsPane::buildAvailableBody(QWidget *pane, QVBoxLayout *layout, QObject *owner,
                                                   AvailableCells *cells,
                                                   std::function<const TListJob *(const JobKey &)> lookup,
                                                   const QFont &bold)
{
    auto *body = new QHBoxLayout;
    availableModel = new JobGridModel(cells, owner);
    availableModel->setJobLookup(std::move(lookup));
    availableModel->setColumns(ActiveColumns(MakeColumnTable(AvailableCells::Defs(), AvailableCells::Columns)));
    AvailableJobs = buildergrid::JobGrid(pane, availableModel, AvailableCells::Columns);
    body->addWidget(AvailableJobs, 1);

    auto *details = new QVBoxLayout;
    buildergrid::JobIds(pane, details, AJobNo, AService, bold);
    auto *filter = new QGroupBox(pane);
    auto *filterLayout = new QGridLayout(filter);
    filterLayout->addWidget(new QLabel(QStringLiteral("Service Areas"), filter), 0, 0);
    serviceAreas = new QListWidget(filter);
    serviceAreas->setMaximumHeight(90);
    filterLayout->addWidget(serviceAreas, 1, 0, 3, 1);
    btnFilter = new QPushButton(QStringLiteral("Filter Jobs"), filter);
    btnUnselect = new QPushButton(QStringLiteral("Unselect All"), filter);
    filterLayout->addWidget(btnFilter, 1, 1);
    filterLayout->addWidget(btnUnselect, 2, 1);
    currentFilter = new QLabel(filter);
    currentFilter->setWordWrap(true);
    filterLayout->addWidget(currentFilter, 3, 1);
    lblCompany = new QLabel(QStringLiteral("Show Only Company"), filter);
    cmbCompany = new QComboBox(filter);
    filterLayout->addWidget(lblCompany, 4, 0);
    filterLayout->addWidget(cmbCompany, 4, 1);
    details->addWidget(filter);
    availableTabs = new QTabWidget(pane);
    QWidget *jobTab = nullptr;
    QVBoxLayout *jobLayout = buildergrid::JobTab(availableTabs, jobTab, availableLines, bold);
    auto *jobButtons = new QHBoxLayout;
    btnPickupOnly = new QPushButton(QStringLiteral("Mark as a Pickup Only"), jobTab);
    btnValidate = new QPushButton(QStringLiteral("Validate Address"), jobTab);
    jobButtons->addWidget(btnPickupOnly);
    jobButtons->addWidget(btnValidate);
    jobLayout->addLayout(jobButtons);
    jobLayout->addStretch(1);
    buildergrid::NoteTabs(availableTabs, jobTab, aNotes, aExtra);
    details->addWidget(availableTabs, 1);
    buildergrid::PlaceDetails(pane, body, details, layout);

    auto *totals = new QHBoxLayout;
    const char *captions[] = {"Total Pieces ", "Total Weight", "Total Stops", "Total Vol", "Total Charge Qty",
                              "Total Dead Weight"};
    for (size_t i = 0; i < availableTotals.size(); ++i)
        availableTotals[i] = buildergrid::Total(pane, totals, QString::fromLatin1(captions[i]), 56);
    totals->addStretch(1);
    return totals;
}

void AvailableJobsPane::fillCompanyList()
{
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
}
