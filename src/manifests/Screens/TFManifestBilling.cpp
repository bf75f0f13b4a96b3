#include "manifests/Screens/TFManifestBilling.h"

#include "link/JobDay.h"
#include "link/LoginGlobals.h"
#include "manifests/ManifestRequests.h"
#include "manifests/ManifestRules.h"
#include "manifests/Screens/ManifestGrid.h"
#include "manifests/Screens/TFManifestDocket.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QStringList kManifestTitles{QStringLiteral("Date"),        QStringLiteral("Man No"), QStringLiteral("Description"),
                                  QStringLiteral("Allocated"),   QStringLiteral("By"),     QStringLiteral("Driver"),
                                  QStringLiteral("Chg/Pay Docket"), QStringLiteral("Docket Date"), QStringLiteral("By")};
const QStringList kJobTitles{QString(),         QStringLiteral("Job No"),    QStringLiteral("Job Date"),
                             QStringLiteral("Cust"), QStringLiteral("Own No"), QStringLiteral("Ref 1"),
                             QStringLiteral("Ref 2"), QStringLiteral("Suburb"), QStringLiteral("Postcode"),
                             QStringLiteral("Rate"), QStringLiteral("Drno"),   QStringLiteral("DWS"),
                             QStringLiteral("DWF"),  QStringLiteral("Completed"), QStringLiteral("POD Name"),
                             QStringLiteral("SMS Number")};

}

TFManifestBilling::TFManifestBilling(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Manifest Billing"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(211, 227, 254));
    setPalette(pal);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *filters = new QGridLayout;
    reportStart = new QDateEdit(this);
    reportFinish = new QDateEdit(this);
    for (QDateEdit *d : {reportStart, reportFinish}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("d/MM/yyyy"));
    }
    filters->addWidget(new QLabel(QStringLiteral("Start Date"), this), 0, 0);
    filters->addWidget(reportStart, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("Finish Date"), this), 1, 0);
    filters->addWidget(reportFinish, 1, 1);
    CheckBox1 = new QCheckBox(QStringLiteral("Show Only Un-billed Manifests"), this);
    filters->addWidget(CheckBox1, 2, 0, 1, 2);
    Button1 = new QPushButton(QStringLiteral("Refresh List"), this);
    filters->addWidget(Button1, 3, 0, 1, 2);
    filters->setRowStretch(4, 1);
    top->addLayout(filters);
    manList = new ManifestGrid(kManifestTitles, {62, 65, 172, 134, 75, 83, 64, 64, 64}, this);
    manList->verticalHeader()->setDefaultSectionSize(20);
    top->addWidget(manList, 1);
    layout->addLayout(top, 2);

    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("Manifest"), this));
    lblManifest = new QLabel(this);
    QFont bold = lblManifest->font();
    bold.setBold(true);
    lblManifest->setFont(bold);
    line->addWidget(lblManifest);
    line->addStretch(1);
    btnDocket = new QPushButton(QStringLiteral("Create Docket"), this);
    line->addWidget(btnDocket);
    layout->addLayout(line);
    layout->addWidget(new QLabel(QStringLiteral("Manifest Stops"), this));
    ManifestMarks::Places places;
    places.c = 1;
    places.d = 16;
    places.a = -1;
    places.y = 32;
    manStops = new ManifestGrid(kJobTitles, {53, 64, 68, 68, 75, 64, 64, 159, 57, 43, 45, 45, 44, 94, 76, 102}, this, 0,
                                places);
    manStops->verticalHeader()->setDefaultSectionSize(20);
    layout->addWidget(manStops, 3);

    reportFinish->setDate(QDate::currentDate());
    reportStart->setDate(QDate::currentDate().addDays(-7));
    CheckBox1->setChecked(true);
    btnDocket->setEnabled(false);
    createDocket = [this](const tman &m, int &doc, int &docday) { return ManifestCreateDocket(m, doc, docday, this); };

    connect(Button1, &QPushButton::clicked, this, &TFManifestBilling::RefreshList);
    connect(btnDocket, &QPushButton::clicked, this, &TFManifestBilling::CreateDocket);
    connect(manList, &QTableWidget::itemSelectionChanged, this, [this] { SelectManifest(manList->selectedRow()); });
    resize(1086, 560);
}

void TFManifestBilling::clearJobs()
{
    manStops->setRows({});
    btnDocket->setEnabled(false);
    lblManifest->clear();
}

void TFManifestBilling::RefreshList()
{
    Button1->setEnabled(false);
    std::optional<std::vector<tman>> list = ManifestRequests::ListManifestRange(
        JobDayFromDate(reportStart->date()), JobDayFromDate(reportFinish->date()), CheckBox1->isChecked());
    if (list) {
        selected = -1;
        manifests = std::move(*list);
        manList->setRows({});
        clearJobs();
        QList<QStringList> rows;
        for (const tman &m : manifests)
            rows << ManifestRules::BillingManifestCells(m);
        manList->setRows(rows);
    }
    Button1->setEnabled(true);
}

void TFManifestBilling::writeRow(int index)
{
    const QStringList cells = ManifestRules::BillingManifestCells(manifests[size_t(index)]);
    for (int c = 0; c < cells.size(); ++c) {
        if (!manList->item(index, c))
            manList->setItem(index, c, new QTableWidgetItem);
        manList->item(index, c)->setText(cells[c]);
    }
}

void TFManifestBilling::SelectManifest(int index)
{
    if (index < 0 || index >= int(manifests.size())) {
        selected = -1;
        clearJobs();
        return;
    }
    selected = index;
    const tman &m = manifests[size_t(index)];
    QList<QStringList> rows;
    QStringList flags;
    for (const auto &j : m.manJobs) {
        rows << ManifestRules::BillingJobCells(*j);
        flags << j->bflags;
    }
    manStops->setRows(rows, flags);
    lblManifest->setText(QString::number(m.manno));
    btnDocket->setEnabled(m.manBillingDocket <= 0 && !m.manJobs.empty());
}

void TFManifestBilling::CreateDocket()
{
    const int index = manList->selectedRow();
    if (index < 0 || index >= int(manifests.size())) {
        clearJobs();
        return;
    }
    SelectManifest(index);
    btnDocket->setEnabled(false);
    int doc = 0, docday = 0;
    if (!createDocket || !createDocket(manifests[size_t(index)], doc, docday)) {
        btnDocket->setEnabled(true);
        return;
    }
    tman &m = manifests[size_t(index)];
    m.manBillingDocket = doc;
    m.manBillingDate = docday;
    m.manBillingOptr = __global_zelusername.left(20);
    m.manBillingCreated = QDateTime::currentDateTime();
    writeRow(index);
}

void RunManifestBilling()
{
    TFManifestBilling window;
    window.exec();
}
