/*
 * Lists the manifests of a date range, shows the jobs of the one selected and creates its billing
 * docket. RefreshList fills the manifests vector, which both grids read; selecting a row runs
 * SelectManifest, which shows the stops and decides whether a docket may be made. CreateDocket
 * hands the manifest to the docket dialog and writes the result into the same vector. Because the
 * grids are given that vector's address, the stops are cleared before its contents are replaced.
 */
#include "manifests/Screens/TFManifestBilling.h"

#include "board/FormEscape.h"
#include "link/Clock.h"
#include "link/FieldRules.h"
#include "link/JobDay.h"
#include "link/LoginGlobals.h"
#include "manifests/ManifestRequests.h"
#include "manifests/ManifestRules.h"
#include "manifests/Screens/ManifestGridModel.h"
#include "manifests/Screens/TFManifestDocket.h"
#include "platform/DefaultButton.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFManifestBilling::TFManifestBilling(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Manifest Billing"));
    // A range and a list to bill from: nothing typed here is lost on Escape.
    formescape::EscapeAlwaysCloses(this);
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
    platform::NameFinishingButton(Button1);
    filters->addWidget(Button1, 3, 0, 1, 2);
    filters->setRowStretch(4, 1);
    top->addLayout(filters);
    // makeList leaves its model in m_grids.listModel, and makeJobs further down does the same with
    // jobsModel, so each is picked up right after its call.
    manList = m_grids.makeList(this, ManifestGridColumns::BillingManifests(), &manifests);
    manListModel = m_grids.listModel;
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
    manStops = m_grids.makeJobs(this, places);
    manStopsModel = m_grids.jobsModel;
    layout->addWidget(manStops, 3);

    // With today at 15 March the range opens as 8 to 15 March. Nothing is loaded here: the list
    // stays empty until Refresh List is pressed.
    reportFinish->setDate(LocalToday());
    reportStart->setDate(LocalToday().addDays(-7));
    CheckBox1->setChecked(true);
    btnDocket->setEnabled(false);
    createDocket = [this](const tman &m, int &doc, int &docday) { return ManifestCreateDocket(m, doc, docday, this); };

    connect(Button1, &QPushButton::clicked, this, &TFManifestBilling::RefreshList);
    connect(btnDocket, &QPushButton::clicked, this, &TFManifestBilling::CreateDocket);
    // The selection model belongs to the model set on the view, so this connection has to come
    // after makeList.
    connect(manList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { SelectManifest(SelectedGridRow(manList)); });
    resize(1086, 560);
}

void TFManifestBilling::clearJobs()
{
    manStopsModel->clear();
    btnDocket->setEnabled(false);
    lblManifest->clear();
}

void TFManifestBilling::RefreshList()
{
    // A range that ends before it starts holds no manifest: said, not asked for.
    if (RefuseIn(reportFinish, RangeProblem(QStringLiteral("the Start Date"), reportStart->date(),
                                            QStringLiteral("The Finish Date"), reportFinish->date())))
        return;
    // Held disabled until the request returns, so a second one cannot be started from the button
    // meanwhile.
    Button1->setEnabled(false);
    CommandAnswerWith<std::vector<tman>> list = ManifestRequests::ListManifestRange(
        JobDayFromDate(reportStart->date()), JobDayFromDate(reportFinish->date()), CheckBox1->isChecked());
    // Without an answer the old list, the selection and the stops all stay as they were. With one,
    // the index and the stops go first, because both refer to the vector that is about to be
    // replaced.
    if (list) {
        selected = -1;
        clearJobs();
        manifests = std::move(list.value);
        manListModel->showManifests(&manifests);
    }
    Button1->setEnabled(true);
}

// An index outside the list, such as the negative one for no selected row, clears the stops and
// the docket button.
void TFManifestBilling::SelectManifest(int index)
{
    if (index < 0 || index >= int(manifests.size())) {
        selected = -1;
        clearJobs();
        return;
    }
    selected = index;
    const tman &m = manifests[size_t(index)];
    manStopsModel->showJobs(&manifests, m.manid);
    lblManifest->setText(QString::number(m.manno));
    // A docket number above zero marks the manifest as billed. One with docket 0 and three jobs
    // can be billed; one with docket 512, or with no jobs, cannot.
    btnDocket->setEnabled(m.manBillingDocket <= 0 && !m.manJobs.empty());
}

void TFManifestBilling::CreateDocket()
{
    const int index = SelectedGridRow(manList);
    if (index < 0 || index >= int(manifests.size())) {
        clearJobs();
        return;
    }
    // Brings the stops and the label in line with the grid's row before the docket is made for it.
    SelectManifest(index);
    btnDocket->setEnabled(false);
    int doc = 0, docday = 0;
    // An empty std::function throws when called, so it is tested first and treated like a
    // cancelled docket. On success the button stays disabled, as the manifest now has its docket.
    if (!createDocket || !createDocket(manifests[size_t(index)], doc, docday)) {
        btnDocket->setEnabled(true);
        return;
    }
    // The billing details are written into the kept manifest instead of loading the list again, so
    // it stays listed until the next refresh even when only un-billed ones are shown.
    tman &m = manifests[size_t(index)];
    m.manBillingDocket = doc;
    m.manBillingDate = docday;
    m.manBillingOptr = __global_zelusername.left(20);
    m.manBillingCreated = LocalNow();
    manListModel->showManifests(&manifests);
}

void RunManifestBilling()
{
    TFManifestBilling window;
    window.exec();
}
