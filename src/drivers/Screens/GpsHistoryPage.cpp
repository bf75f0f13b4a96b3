/*
 * Shows the positions recorded for the host window's current driver on one day, and works on the
 * rows selected among them. A check reads the day from the server, marks the stops, totals the
 * distance and hands the rows to the model, which the map, address look-up and export then read.
 * m_shownDay remembers which day was last asked for, apart from the picker, so that ReadAgain can
 * repeat it. Server calls may let the window close or other work start, so state is checked again
 * after them, and the host's busy flag keeps ReadAgain away from rows being given addresses.
 */
#include "drivers/Screens/GpsHistoryPage.h"

#include "board/FormEscape.h"
#include "board/map/RouteMapPane.h"
#include "drivers/DriverDetailsExport.h"
#include "drivers/DriverDetailsGrids.h"
#include "drivers/GpsHistoryRequests.h"
#include "drivers/Screens/DriverDetailsDayPicker.h"
#include "drivers/Screens/TFDriverDetails.h"
#include "drivers/Screens/TFDriverSnail.h"
#include "link/LayoutOptions.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int GpsStopFill = 0x8080FF; // light red, as 0x00BBGGRR

QColor GpsStopColour()
{
    // The lowest byte is red, so 0x8080FF gives red 255, green 128 and blue 128.
    return QColor(GpsStopFill & 0xFF, (GpsStopFill >> 8) & 0xFF, (GpsStopFill >> 16) & 0xFF);
}

}

GpsHistoryPage::GpsHistoryPage(TFDriverDetails *host)
    : QWidget(host->Pages), m_host(host), m_cells(std::make_unique<DetailCells<gpshistory::TGPS>>())
{
    m_cells->headingOf = gpshistory::Heading;
    m_cells->textOf = gpshistory::CellText;
    // The column is ignored, so a stop colours its whole row.
    m_cells->styleOf = [](const gpshistory::TGPS &p, int) {
        CellStyle s;
        if (p.stop)
            s.background = GpsStopColour();
        return s;
    };
    // The model gets a bare pointer to m_cells, which the page owns and must keep alive while the
    // model has rows to show.
    model = new DetailGridModel<gpshistory::TGPS>(m_cells.get(), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("GPS History"), this));
    DatePicker = new DriverDetailsDayPicker(this);
    top->addWidget(DatePicker);
    btnCheck = new QPushButton(QStringLiteral("Check For GPS History for this date"), this);
    top->addWidget(btnCheck);
    top->addWidget(new QLabel(QStringLiteral("GPS Min Stop Time (Mins) : "), this));
    MinStop = new QSpinBox(this);
    MinStop->setRange(0, 999);
    MinStop->setValue(10);
    // A view's option, acted on as it changes.
    formescape::ActsAtOnce(MinStop);
    top->addWidget(MinStop);
    top->addWidget(new QLabel(QStringLiteral("Total Distance Travelled :"), this));
    Distance = new QLabel(this);
    Distance->setMinimumWidth(70);
    top->addWidget(Distance);
    top->addStretch(1);
    layout->addLayout(top);
    PositionList = MakeDetailGrid(this, model, DetailColumns(m_cells->headingOf, {70, 90, 90, 60, 90, 400}));
    PositionList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PositionList->installEventFilter(this);
    layout->addWidget(PositionList, 1);
    auto *bottom = new QHBoxLayout;
    LookupStatus = new QLabel(this);
    LookupStatus->hide();
    bottom->addWidget(LookupStatus);
    bottom->addStretch(1);
    btnSelectAll = new QPushButton(QStringLiteral("Select All"), this);
    btnShowOnMap = new QPushButton(QStringLiteral("Show On Map"), this);
    btnLookup = new QPushButton(QStringLiteral("Query Location Details"), this);
    btnExport = new QPushButton(QStringLiteral("Export Excel"), this);
    for (QPushButton *b : {btnSelectAll, btnShowOnMap, btnLookup, btnExport})
        bottom->addWidget(b);
    layout->addLayout(bottom);

    // Connected after MinStop got its starting value, so setting that value does not set off a
    // recalculation.
    connect(btnCheck, &QPushButton::clicked, this, &GpsHistoryPage::GPSDateChange);
    connect(MinStop, qOverload<int>(&QSpinBox::valueChanged), this, &GpsHistoryPage::GPSMinsChange);
    connect(btnSelectAll, &QPushButton::clicked, this, &GpsHistoryPage::SelectAll);
    connect(btnShowOnMap, &QPushButton::clicked, this, &GpsHistoryPage::ShowOnMapClick);
    connect(btnLookup, &QPushButton::clicked, this, &GpsHistoryPage::QueryLocationDetailsClick);
    connect(btnExport, &QPushButton::clicked, this, &GpsHistoryPage::ExportClick);
}

GpsHistoryPage::~GpsHistoryPage()
{
    // The model is a child object and outlives the page's own members, m_cells among them.
    // Emptying it here leaves no rows that would need those cells.
    model->setItems({});
}

bool GpsHistoryPage::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl+A (character 1) selects every row, as "Select All" does.
    if (watched == PositionList && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->text() == QString(QChar(1))) {
        SelectAll();
        // The event stops here, so the view does not handle the same key a second time.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The rows and m_shownDay are left alone, so ReadAgain still refreshes the day that is listed, not
// the reset picker's.
void GpsHistoryPage::Open()
{
    DatePicker->setDate(QDate());
    Distance->clear();
}

void GpsHistoryPage::GPSDateChange()
{
    if (!m_host->processEvents)
        return;
    // Cleared before the read, so a failed read leaves an empty list rather than another day's
    // rows under the new date.
    model->setItems({});
    Distance->clear();
    const QPointer<GpsHistoryPage> alive = this;
    // Set before the answer is known: after a failed or empty read, ReadAgain still tries this
    // day.
    m_shownDay = DatePicker->date();
    std::optional<std::vector<gpshistory::TGPS>> positions =
        gpshistory::ListPositions(m_host->currentDriver, m_shownDay, __global_usa);
    // No value means the read failed, which ends quietly here; an empty list is a real answer and
    // is reported below. The page itself may have been destroyed during the call.
    if (!alive || !positions)
        return;
    if (positions->empty()) {
        platform::Dialogs::information(QStringLiteral("No GPS data for this date"));
        return;
    }
    // Stops are marked before the model takes the rows, as the flag decides their colour. The move
    // comes last because the distance is still worked out from this list.
    gpshistory::DetectStops(*positions, MinStop->value());
    Distance->setText(gpshistory::DistanceText(gpshistory::Distance(*positions), __global_usa));
    model->setItems(std::move(*positions));
}

void GpsHistoryPage::ReadAgain()
{
    // An address look-up writes into the rows by their places.
    if (!m_shownDay.isValid() || m_host->busy)
        return;
    const QPointer<GpsHistoryPage> alive = this;
    std::optional<std::vector<gpshistory::TGPS>> positions =
        gpshistory::ListPositions(m_host->currentDriver, m_shownDay, __global_usa);
    // Busy is tested a second time because an address look-up may have begun while the read was
    // waiting.
    if (!alive || !positions || m_host->busy)
        return;
    gpshistory::DetectStops(*positions, MinStop->value());
    // The same fixes keep the addresses looked up for them.
    const auto sameFix = [](const gpshistory::TGPS &a, const gpshistory::TGPS &b) {
        // The address text is left out, so a difference in that alone does not make two fixes
        // differ.
        return a.time == b.time && a.latText == b.latText && a.lonText == b.lonText && a.rawSpeed == b.rawSpeed
               && a.heading == b.heading && a.stop == b.stop;
    };
    if (ShowReadAgain(*model, PositionList, std::move(*positions), sameFix, sameFix).changed)
        Distance->setText(model->items().empty() ? QString()
                                                 : gpshistory::DistanceText(gpshistory::Distance(model->items()), __global_usa));
}

// Works on the rows already held, without asking the server, so looked-up addresses stay. The
// distance is not touched.
void GpsHistoryPage::GPSMinsChange()
{
    const int minutes = MinStop->value();
    model->changeItems([minutes](std::vector<gpshistory::TGPS> &items) { gpshistory::DetectStops(items, minutes); });
    PositionList->viewport()->update();
}

void GpsHistoryPage::SelectAll()
{
    PositionList->selectAll();
}

// One flag per model row, in row order: with five rows and the second and fourth selected, the
// result is false, true, false, true, false.
std::vector<bool> GpsHistoryPage::selectedRows() const
{
    std::vector<bool> selected(model->items().size(), false);
    for (const QModelIndex &i : PositionList->selectionModel()->selectedRows())
        if (i.row() >= 0 && i.row() < int(selected.size()))
            selected[size_t(i.row())] = true;
    return selected;
}

void GpsHistoryPage::ShowOnMapClick()
{
    const std::vector<bool> selected = selectedRows();
    if (std::find(selected.begin(), selected.end(), true) == selected.end()) {
        platform::Dialogs::information(QStringLiteral("You must select a range of Lat/Longs before they can be "
                                                      "mapped\rPressing Control+'A' will select all rows"));
        return;
    }
    // One arg call with three texts fills the places in a single pass, so a percent sign and digit
    // inside a driver's name is not taken for a place to fill.
    const QString title = QStringLiteral("  Driver %1 %2 %3")
                              .arg(m_host->despatchNoText(), m_host->driverNameText(), ZELPrintDate(DatePicker->date()));
    ShowDriverSnail(m_host->currentDriver, title, gpshistory::MapPoints(model->items(), selected), DatePicker->date());
}

// Looks up addresses for one block of consecutive rows, batch by batch; selected rows outside that
// block are not asked about. Were LookupBatchSize 10, a block of 25 would go as 10, 10 and 5. A
// block of length 0 skips the loop and goes straight to restoring the buttons.
void GpsHistoryPage::QueryLocationDetailsClick()
{
    btnLookup->setEnabled(false);
    m_host->CloseButton->setEnabled(false);
    // Lets the disabled buttons be painted before the look-up holds up the window.
    QApplication::processEvents();
    LookupStatus->setText(QStringLiteral("Address Lookup Status: "));
    LookupStatus->show();
    const gpshistory::LookupRun run = gpshistory::FirstSelectedRun(selectedRows());
    LookupStatus->setText(gpshistory::LookupStatus(0, run.length));
    const QPointer<TFDriverDetails> host = m_host;
    m_host->busy = true;
    int done = 0;
    while (done < run.length) {
        const int first = run.first + done;
        const int count = std::min(gpshistory::LookupBatchSize, run.length - done);
        const auto form = gpshistory::LookupForm(model->items(), first, count);
        const auto addresses = gpshistory::LookupAddresses(form, count);
        // The page goes with its host window, so once that is gone nothing here may be touched,
        // not even to restore the buttons.
        if (!host)
            return;
        // Counted before the failure test, otherwise a failed batch would be asked for again
        // without end.
        done += count;
        // A failed batch keeps its rows and the status as they were; the next batch goes on.
        if (!addresses)
            continue;
        // A row without an address in the answer keeps its old text. The bound is checked because
        // the list may have become shorter during the call.
        model->changeItems([&](std::vector<gpshistory::TGPS> &items) {
            for (int k = 0; k < count; ++k)
                if (const std::optional<QString> &a = (*addresses)[size_t(k)]; a && first + k < int(items.size()))
                    items[size_t(first + k)].details = *a;
        });
        LookupStatus->setText(gpshistory::LookupStatus(done, run.length));
    }
    m_host->busy = false;
    btnLookup->setEnabled(true);
    m_host->CloseButton->setEnabled(true);
    LookupStatus->hide();
}

void GpsHistoryPage::ExportClick()
{
    btnExport->setEnabled(false);
    driverexport::Sheet sheet;
    sheet.title = driverexport::Title(driverexport::Kind::GpsHistory, m_host->despatchNoText(), m_host->driverNameText(),
                                      DatePicker->date(), __global_usa);
    sheet.headings = driverexport::Headings(driverexport::Kind::GpsHistory);
    const std::vector<bool> selected = selectedRows();
    for (size_t i = 0; i < selected.size(); ++i) {
        if (!selected[i])
            continue;
        const gpshistory::TGPS &p = model->items()[i];
        QStringList row;
        for (int c = 0; c < gpshistory::ColumnCount; ++c)
            row << gpshistory::CellText(p, c);
        sheet.rows.push_back(row);
        // Pushed together with the row, so both lists share the sheet's numbering, not the
        // model's: if rows 2 and 5 are exported and only 5 is a stop, redRows holds false, true.
        sheet.redRows.push_back(p.stop);
    }
    driverexport::Export(driverexport::Kind::GpsHistory, sheet, __global_usa);
    btnExport->setEnabled(true);
}
