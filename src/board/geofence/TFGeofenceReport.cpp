/*
 * Fetches one day's fence visits from the server, lists them and writes them to a workbook.
 * RunReport puts the answer in items and its day in itemsDay, and RepaintList hands items to the
 * model behind the grid. The export reads those two fields and not the grid, so it gives the
 * result of the last run whatever the picker shows by then.
 */
#include "board/geofence/TFGeofenceReport.h"

#include "board/geofence/GeofenceReportModel.h"
#include "board/grid/ColumnFit.h"
#include "board/grid/GridView.h"
#include "link/Clock.h"
#include "link/LayoutOptions.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/Workbook.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFGeofenceReport::TFGeofenceReport(QWidget *parent, TFZELP *connection)
    : QDialog(parent)
    , m_connection(connection)
{
    setWindowTitle(QStringLiteral("Geofence Report"));
    platform::NameNoFinishingButton(this);
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Report Date :"), this));
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setCalendarPopup(true);
    top->addWidget(DateTimePicker1);
    Button1 = new QPushButton(QStringLiteral("Run"), this);
    exportBtn = new QPushButton(QStringLiteral("Export Excel"), this);
    for (QPushButton *b : {Button1, exportBtn}) {
        b->setAutoDefault(false);
        top->addWidget(b);
    }
    top->addStretch();
    root->addLayout(top);

    model = new GeofenceReportModel(this);
    grid = new QTableView(this);
    // The model has to be set before SetDesignWidths, which reads the headings through it and sets
    // widths on the sections it gives the header.
    SetGridModel(grid, model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setHighlightSections(false);
    SetDesignWidths(grid, model->columns(), GridTimes::OfDay);
    root->addWidget(grid, 1);
    resize(600, 420);

    connect(Button1, &QPushButton::clicked, this, &TFGeofenceReport::Button1Click);
    connect(exportBtn, &QPushButton::clicked, this, &TFGeofenceReport::exportBtnClick);
}

void TFGeofenceReport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first showing sets the date, so a day the user picked survives the window being
    // hidden and shown again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFGeofenceReport::FormShow()
{
    const QDate today = LocalToday();
    DateTimePicker1->setMaximumDate(today);
    DateTimePicker1->setDate(today);
}

void TFGeofenceReport::Button1Click()
{
    // Off for the length of the run, so that a click handled meanwhile cannot start a second run
    // inside this one.
    Button1->setEnabled(false);
    RunReport();
    Button1->setEnabled(true);
}

bool TFGeofenceReport::RunReport()
{
    // The old visits are cleared from the screen before the request, so a failed run leaves an
    // empty list and not another day's visits under the new date.
    items.clear();
    itemsDay = DateTimePicker1->date();
    RepaintList();
    const CommandAnswerWith<QList<TGeo>> visits = RunGeofenceReportRequest(itemsDay, m_connection);
    // Tested before the general failure, so that silence from the server gets its own message.
    if (!visits.answered) {
        platform::Dialogs::error(QStringLiteral("Data was not received from the server in time"));
        return false;
    }
    if (!visits) {
        platform::Dialogs::error(QStringLiteral("There was an error getting the data from the server"));
        return false;
    }
    items = visits.value;
    RepaintList();
    exportBtn->setEnabled(true);
    return true;
}

void TFGeofenceReport::RepaintList()
{
    model->setItems(items);
}

void TFGeofenceReport::exportBtnClick()
{
    exportBtn->setEnabled(false);
    // Lets the button paint as disabled before the workbook keeps this thread busy; user input is
    // held back, so no click gets in between.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    platform::Workbook book;
    // itemsDay is invalid until the first run, and the picker's day then stands in for it.
    FillGeofenceWorkbook(book, items, itemsDay.isValid() ? itemsDay : DateTimePicker1->date(), __global_usa);
    const QString path = platform::Shell::savedFileName(QStringLiteral("Geofence Report.xlsx"));
    QString error;
    if (!book.save(path, &error))
        platform::Dialogs::error(QStringLiteral("Unable to export the report: ") + error);
    else
        platform::Shell::openSaved(path);
    exportBtn->setEnabled(true);
}

void RunGeofenceReport()
{
    TFGeofenceReport report;
    report.exec();
}
