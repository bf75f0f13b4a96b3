/*
 * Shows one driver's day: the shifts on file, a chart of jobs, shifts and GPS stops, and the
 * totals, with edits to add or delete a shift. ResetDriverHours loads jobs, then positions, then
 * shifts through LoadHoursEntries, and rebuildChart merges the three. AddClick replaces a shift by
 * deleting and adding it; if that delete gets no answer, a timer runs putBackIfDeleted until the
 * matter is settled. Busy counts running work, so ReadAgain is put off until the outermost piece
 * ends. Requests can outlive the page, so a QPointer is checked after them.
 */
#include "drivers/Screens/DriverHoursPage.h"

#include "board/FormEscape.h"
#include "board/TFZELDespatch.h"
#include "drivers/CompletedWorkRequests.h"
#include "drivers/DriverDetailsGrids.h"
#include "drivers/DriverDetailsRequests.h"
#include "drivers/DriverHoursRequests.h"
#include "drivers/GpsHistoryRequests.h"
#include "drivers/Screens/DriverDetailsDayPicker.h"
#include "drivers/Screens/TFDriverDetails.h"
#include "drivers/ShiftReplacement.h"
#include "jobs/SignatureRequests.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/UnansweredJournal.h"
#include "link/Clock.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/RegionalDateTime.h"
#include "link/ZELTools.h"
#include "platform/AnswerWait.h"
#include "platform/Dialogs.h"
#include "platform/PrivateFolder.h"
#include "platform/QuitSignals.h"

#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using driverhours::ChartItem;
using driverhours::ChartKind;
using driverhours::TDrHours;

namespace {

// Takes two grid columns, caption at col and value at col + 1, so callers step by two. The grid is
// not yet attached to the page when this runs, so parentWidget() is null and the labels get their
// parent when the page's layout takes the grid in.
QLabel *HoursTotalField(QGridLayout *grid, int row, int col, const QString &caption)
{
    grid->addWidget(new QLabel(caption, grid->parentWidget()), row, col, Qt::AlignRight);
    auto *value = new QLabel(grid->parentWidget());
    value->setMinimumWidth(70);
    grid->addWidget(value, row, col + 1);
    return value;
}

// An invalid time gives empty text, so an open shift or an absent total shows as blank.
QString HoursClock(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
}

// The English locale is fixed so the am/pm mark does not change with the system language: 22:10
// gives "10:10 pm".
QString HoursAmPm(const QDateTime &t)
{
    return t.isValid() ? QLocale(QLocale::English).toString(t.time(), QStringLiteral("h:mm ap")) : QString();
}

// How often a shift that may have been deleted without its replacement is
// looked for, until the server answers.
constexpr int PutBackLookMs = 1000;
// Answered looks that find it still on file before its delete is taken
// never to have been carried out.
constexpr int PutBackLooks = 2;

// An entry as an add puts it on file again.
driverhours::HoursElement EntryElement(const TDrHours &h)
{
    // A break of zero or less is sent as empty text, and 30 as "30". Faults and the signature have
    // no place in this element and are lost when an entry is put back.
    return {h.start, h.finish, h.rego, h.dhBreak > 0 ? QString::number(h.dhBreak) : QString(), true};
}

// Seconds are ignored, since shifts are matched by the minute they start: 22:10:05 and 22:10:40
// match, 22:11:00 does not. Two invalid times also count as the same.
bool SameMinute(const QDateTime &a, const QDateTime &b)
{
    return a.date() == b.date() && a.time().hour() == b.time().hour() && a.time().minute() == b.time().minute();
}

QString ShiftWords(const QDateTime &start)
{
    return QStringLiteral("the shift from %1").arg(start.toString(QStringLiteral("HH:mm")));
}

// "from 22:10 to 23:20", or "from 22:10, open".
QString ShiftSpanWords(const QDateTime &start, const QDateTime &finish)
{
    // The finish decides the wording: a shift without a valid finish is described as open.
    const QString from = start.toString(QStringLiteral("HH:mm"));
    return finish.isValid() ? QStringLiteral("from %1 to %2").arg(from, finish.toString(QStringLiteral("HH:mm")))
                            : QStringLiteral("from %1, open").arg(from);
}

QString ShiftSpanWords(const driverhours::HoursElement &shift)
{
    return ShiftSpanWords(shift.start, shift.finish);
}

// A shift deleted without its replacement, put back as it was.
UnansweredSend::Send PutBackWords(const QString &driver, const QDate &day, const TDrHours &shift)
{
    return {.fields = {{QStringLiteral("Driver"), driver}, {QStringLiteral("Shift"), ShiftSpanWords(shift.start, shift.finish)}},
            .what = QStringLiteral("the putting back of ") + ShiftWords(shift.start),
            .happened = QStringLiteral("gone through"),
            .inFull = QStringLiteral("the putting back of driver %1's shift %2 on %3")
                          .arg(driver, ShiftSpanWords(shift.start, shift.finish), QLocale().toString(day, QLocale::ShortFormat))};
}

}

DriverHoursPage::DriverHoursPage(TFDriverDetails *host)
    : QWidget(host->Pages), m_host(host), m_hoursCells(std::make_unique<DetailCells<TDrHours>>()),
      m_chartCells(std::make_unique<DetailCells<ChartItem>>())
{
    m_hoursCells->headingOf = driverhours::HoursHeading;
    // The basis is read from the host each time a cell's text is asked for, so the lambda holds no
    // copy that could fall behind.
    m_hoursCells->textOf = [this](const TDrHours &h, int c) { return driverhours::HoursCell(h, c, m_host->currentBasis); };
    m_chartCells->headingOf = driverhours::ChartHeading;
    m_chartCells->textOf = driverhours::ChartCell;
    // Lets paintChart draw the time bar in the hour columns, on top of the plain cell text.
    m_chartCells->extrasOf = [this](QPainter &p, const QRect &cell, const ChartItem &item, int c) {
        paintChart(p, cell, item, c);
    };
    hoursModel = new DetailGridModel<TDrHours>(m_hoursCells.get(), this);
    chartModel = new DetailGridModel<ChartItem>(m_chartCells.get(), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Driver Hours"), this));
    DatePicker = new DriverDetailsDayPicker(this);
    top->addWidget(DatePicker);
    btnDisplay = new QPushButton(QStringLiteral("Display hours for this date"), this);
    top->addWidget(btnDisplay);
    top->addWidget(new QLabel(QStringLiteral("GPS Min Stop Time (Mins) : "), this));
    MinStop = new QSpinBox(this);
    MinStop->setRange(0, 999);
    MinStop->setValue(10);
    // A view's option, acted on as it changes.
    formescape::ActsAtOnce(MinStop);
    top->addWidget(MinStop);
    top->addStretch(1);
    layout->addLayout(top);

    auto *middle = new QHBoxLayout;
    HoursList = MakeDetailGrid(this, hoursModel, DetailColumns(m_hoursCells->headingOf, {70, 70, 80, 60, 50, 80}));
    HoursList->setMinimumWidth(430);
    middle->addWidget(HoursList, 1);
    auto *edits = new QGridLayout;
    edits->setVerticalSpacing(2);
    // Places a caption at col and its edit at col + 1. The caption is handed back on request,
    // which the break box needs because its label is hidden along with it.
    const auto edit = [&](const QString &caption, int row, int col, QLabel **label = nullptr) {
        auto *l = new QLabel(caption, this);
        edits->addWidget(l, row, col, Qt::AlignRight);
        auto *e = new QLineEdit(this);
        e->setMaximumWidth(90);
        edits->addWidget(e, row, col + 1);
        if (label)
            *label = l;
        return e;
    };
    DriverStart = edit(QStringLiteral("Driver Start :"), 0, 0);
    DriverFinish = edit(QStringLiteral("Finish :"), 0, 2);
    Rego = edit(QStringLiteral("Rego :"), 1, 0);
    Rego->setMaxLength(driverhours::HoursRegoLength);
    BreakMins = edit(QStringLiteral("Break :"), 1, 2, &BreakLabel);
    BreakStart = edit(QStringLiteral("Break Start :"), 2, 0);
    BreakFinish = edit(QStringLiteral("Finish :"), 2, 2);
    Faults = new QLabel(this);
    edits->addWidget(Faults, 3, 0, 1, 4);
    btnAdd = new QPushButton(QStringLiteral("Add"), this);
    btnDelete = new QPushButton(QStringLiteral("Delete"), this);
    edits->addWidget(btnAdd, 4, 1);
    edits->addWidget(btnDelete, 4, 3);
    RosteredStart = edit(QStringLiteral("Rostered Start Time :"), 5, 0);
    Signature = new QLabel(this);
    Signature->setFixedSize(220, 70);
    Signature->setFrameShape(QFrame::Box);
    Signature->hide();
    edits->addWidget(Signature, 6, 0, 1, 4);
    edits->setRowStretch(7, 1);
    middle->addLayout(edits);
    layout->addLayout(middle, 2);

    layout->addWidget(new QLabel(QStringLiteral("Completed Jobs"), this));
    // The first five columns have widths of their own; resize keeps those and fills the rest with
    // HourColumnWidth.
    std::vector<int> widths = {110, 100, 100, 60, 45};
    widths.resize(driverhours::ChartColumnCount, HourColumnWidth);
    ChartList = MakeDetailGrid(this, chartModel, DetailColumns(m_chartCells->headingOf, widths));
    // paintChart works out positions from HourColumnWidth, so the hour columns must keep exactly
    // that width. Neither stretching the last one nor dragging a border may change it.
    ChartList->horizontalHeader()->setStretchLastSection(false);
    for (int c = driverhours::CColFirstHour; c < driverhours::ChartColumnCount; ++c)
        ChartList->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
    layout->addWidget(ChartList, 3);

    auto *totals = new QGridLayout;
    TotalJobs = HoursTotalField(totals, 0, 0, QStringLiteral("Total Jobs :"));
    TotalPay = HoursTotalField(totals, 0, 2, QStringLiteral("Total Pay :"));
    TotalCharge = HoursTotalField(totals, 0, 4, QStringLiteral("Total Charge :"));
    TotalTime = HoursTotalField(totals, 0, 6, QStringLiteral("Total Time :"));
    TotalHourly = HoursTotalField(totals, 1, 0, QStringLiteral("Total Hourly :"));
    EarliestTime = HoursTotalField(totals, 1, 2, QStringLiteral("Earliest Time :"));
    LatestTime = HoursTotalField(totals, 1, 4, QStringLiteral("Latest Time :"));
    TotalMins = HoursTotalField(totals, 1, 6, QStringLiteral("Total Mins :"));
    totals->setColumnStretch(8, 1);
    layout->addLayout(totals);

    connect(btnDisplay, &QPushButton::clicked, this, &DriverHoursPage::ResetDriverHours);
    // Picking a date changes the button's words alone; the hours load when the display button is
    // pressed.
    connect(DatePicker, &DriverDetailsDayPicker::datePicked, this, [this] { showPickerText(); });
    connect(MinStop, qOverload<int>(&QSpinBox::valueChanged), this, &DriverHoursPage::StopMinutesChanged);
    connect(HoursList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) { EntryClicked(i.row()); });
    connect(ChartList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) { ChartClicked(i.row()); });
    connect(btnAdd, &QPushButton::clicked, this, &DriverHoursPage::AddClick);
    connect(btnDelete, &QPushButton::clicked, this, &DriverHoursPage::DeleteClick);
    // textEdited reports typing but not setText, so filling or clearing the edits from code does
    // not run editsChanged. The event filter checks a time when its box loses focus.
    for (QLineEdit *e : {DriverStart, DriverFinish, BreakStart, BreakFinish}) {
        connect(e, &QLineEdit::textEdited, this, [this, e] { editsChanged(e); });
        e->installEventFilter(this);
    }
    RosteredStart->installEventFilter(this);
    btnAdd->setEnabled(false);
    btnDelete->setEnabled(false);
    // The timer stays stopped until keepForPuttingBack has a shift to watch.
    m_putBackTimer = new QTimer(this);
    m_putBackTimer->setInterval(PutBackLookMs);
    connect(m_putBackTimer, &QTimer::timeout, this, &DriverHoursPage::putBackIfDeleted);
}

DriverHoursPage::~DriverHoursPage()
{
    // Both models draw through cell objects owned by this page, and those are destroyed before the
    // child models are.
    hoursModel->setItems({});
    chartModel->setItems({});
}

const std::vector<TDrHours> &DriverHoursPage::entries() const
{
    return hoursModel->items();
}

const std::vector<ChartItem> &DriverHoursPage::chartItems() const
{
    return chartModel->items();
}

void DriverHoursPage::showPickerText()
{
    DatePicker->showTodaysWork(DatePicker->date() == LocalToday());
}

bool DriverHoursPage::eventFilter(QObject *watched, QEvent *event)
{
    // A check can move the focus itself, by setFocus or by opening a message, and that would send
    // another FocusOut here. m_checking keeps such an event from starting a second check inside
    // the first.
    if (event->type() != QEvent::FocusOut || m_checking)
        return QWidget::eventFilter(watched, event);
    const auto reason = static_cast<QFocusEvent *>(event)->reason();
    // Qt has already moved the focus when FocusOut arrives, so this is the widget being entered,
    // or null.
    QWidget *next = QApplication::focusWidget();
    // Leaving towards "Close", to another window or to a menu checks nothing.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || next == m_host->CloseButton
        || (next && next->window() != window()))
        return QWidget::eventFilter(watched, event);
    m_checking = true;
    // The rostered start is sent to the server on leaving its box, while the four shift times are
    // just checked for form.
    if (watched == RosteredStart)
        RosteredExit();
    else if (auto *e = qobject_cast<QLineEdit *>(watched))
        TimeEditExit(e);
    m_checking = false;
    return QWidget::eventFilter(watched, event);
}

// Returns true when the box may be left: blank, or a time ValidTime accepts. Otherwise the focus
// goes back to the box and the answer is false.
bool DriverHoursPage::TimeEditExit(QLineEdit *edit)
{
    if (edit->text().trimmed().isEmpty())
        return true;
    QTime t;
    if (ValidTime(edit, t, true))
        return true;
    edit->setFocus();
    return false;
}

// Clears what belongs to one shift. RosteredStart is left alone because it belongs to the driver.
// BreakMins is enabled again, since typed break times may have turned it off.
void DriverHoursPage::clearEdits()
{
    for (QLineEdit *e : {DriverStart, DriverFinish, Rego, BreakStart, BreakFinish, BreakMins})
        e->clear();
    BreakMins->setEnabled(true);
    Faults->clear();
    Signature->hide();
}

void DriverHoursPage::emptyEdits()
{
    clearEdits();
    // The next entry starts at the start, rather than wherever the focus
    // would go from a button turned off.
    if (btnAdd->hasFocus() || btnDelete->hasFocus())
        DriverStart->setFocus();
    // Nothing typed and nothing chosen: neither button has anything to act on.
    btnAdd->setEnabled(false);
    btnDelete->setEnabled(false);
}

void DriverHoursPage::entrySaved()
{
    // The edits are emptied before formescape::Saved is told of them. RosteredStart is not in the
    // list because RosteredExit saves it separately.
    emptyEdits();
    formescape::Saved(window(), {DriverStart, DriverFinish, Rego, BreakStart, BreakFinish, BreakMins, HoursList, ChartList});
}

// Decides which buttons and boxes make sense after typing. Add needs a start; while Break Start is
// being typed it needs a finish as well, so start 08:00 with no finish turns Add off at that
// point.
void DriverHoursPage::editsChanged(QLineEdit *changed)
{
    const bool start = !DriverStart->text().trimmed().isEmpty();
    const bool finish = !DriverFinish->text().trimmed().isEmpty();
    if (changed == DriverStart || changed == DriverFinish) {
        btnAdd->setEnabled(start);
    } else {
        btnAdd->setEnabled(changed == BreakStart ? start && finish : start);
        // A break is given either as minutes or as times. Typing 12:00 in Break Start wipes a
        // typed 30 and locks the minutes box until both break times are empty again.
        const bool breakTimes = !BreakStart->text().isEmpty() || !BreakFinish->text().isEmpty();
        if (breakTimes)
            BreakMins->clear();
        BreakMins->setEnabled(!breakTimes);
    }
    // Changed edits no longer stand for the entry that was chosen, so Delete goes off once they
    // can be added. Choosing an entry turns it on again.
    if (btnAdd->isEnabled())
        btnDelete->setEnabled(false);
}

void DriverHoursPage::ResetDriverHours()
{
    // Keeps a ReadAgain that arrives during the requests below from running in the middle of them.
    const Busy busy(*this);
    clearEdits();
    hoursModel->setItems({});
    chartModel->setItems({});
    // Cleared along with the grids, because positions that fail to load later leave m_gpsList as
    // it is, and it must not be the last driver's.
    m_jobs.clear();
    m_stops.clear();
    m_gpsList.clear();
    for (QLabel *l : {TotalJobs, TotalPay, TotalCharge, TotalTime, TotalHourly, EarliestTime, LatestTime, TotalMins})
        l->clear();
    const TdriverDetails *d = GetDriverDetails(m_host->currentDriver);
    // Midnight stands for no rostered start and is shown as blank. RosteredExit is the
    // counterpart: it stores 00:00 for a blank box.
    const QTime rostered = d ? d->drRosteredStartTime : QTime();
    RosteredStart->setText(rostered.isValid() && rostered != QTime(0, 0) ? rostered.toString(QStringLiteral("HH:mm"))
                                                                         : QString());
    btnAdd->setEnabled(false);
    btnDelete->setEnabled(false);
    // With the minutes box hidden, typedTimes takes the break as 0 minutes.
    BreakLabel->setVisible(!PrefNoBreakMins);
    BreakMins->setVisible(!PrefNoBreakMins);

    const QPointer<DriverHoursPage> alive = this;
    const auto goOn = [alive] { return !alive.isNull(); };
    const QDate day = DatePicker->date();
    const int drno = m_host->currentDriver;
    // Day and source are noted so that ReadAgain repeats this load even if another date has been
    // picked since.
    m_chartDay = day;
    // Today and later days come from the job list already in memory, unless the preference asks
    // for dockets; earlier days are searched on the server.
    m_jobsFromCache = day >= LocalToday() && !PrefHoursShowTodaysDockets;
    if (m_jobsFromCache) {
        DatePicker->showTodaysWork(true);
        if (jlHandler)
            static_cast<const TJobListHandler *>(jlHandler)->ForEachCompletedJob([&](const TListJob &j) {
                // The job list in memory is not limited to one driver, so the shown driver's jobs
                // are picked out here.
                if (j.drno == drno)
                    m_jobs.push_back({ChartKind::Job, j, 0});
            });
    } else {
        DatePicker->showTodaysWork(false);
        for (TListJob &j : completedwork::SearchDockets(m_host->driverNumberText(), day,
                                                        PrefUsePODTimeInPlaceOfCompleteTime, goOn))
            m_jobs.push_back({ChartKind::Job, std::move(j), 0});
        if (!alive)
            return;
    }
    // Shows the jobs already, before the wait for the GPS positions begins.
    rebuildChart();

    std::optional<std::vector<gpshistory::TGPS>> positions = gpshistory::ListPositions(drno, day, __global_usa);
    if (!alive)
        return;
    if (positions)
        m_gpsList = std::move(*positions);
    // Has to come before the speeds are worked out, because it sets the stop flag of each position
    // that is copied into chartPositions.
    markStops();
    std::vector<driverhours::ChartPosition> chartPositions;
    for (const gpshistory::TGPS &p : m_gpsList)
        chartPositions.push_back({p.time, p.stop, p.rawSpeed});
    // A speed needs both a pick-up and a completion time and a booking number above zero; other
    // jobs keep the 0 they were made with.
    for (ChartItem &item : m_jobs)
        if (item.job.time_p.isValid() && item.job.time_c.isValid() && item.job.book > 0)
            item.speed = driverhours::AverageSpeed(chartPositions, item.job.time_p, item.job.time_c);
    // The chart model holds copies of the jobs, so the speeds show after this second rebuild.
    rebuildChart();
    // From here ReadAgain has a day and a source to repeat; before this it does nothing.
    m_loaded = true;
    LoadHoursEntries();
}

// Turns the positions held in m_gpsList into stop flags and chart rows, using the minimum stop
// time on the page. It sends no request, so it can run whenever that time changes.
void DriverHoursPage::markStops()
{
    std::vector<gpshistory::StopPoint> points;
    points.reserve(m_gpsList.size());
    for (const gpshistory::TGPS &p : m_gpsList)
        points.push_back({p.time, p.lat, p.lon});
    // The flags are matched to the positions by index, so points must keep one element for each
    // position, in the same order.
    const std::vector<bool> flags = gpshistory::StopFlags(points, MinStop->value());
    std::vector<driverhours::ChartPosition> chartPositions;
    for (size_t i = 0; i < m_gpsList.size(); ++i) {
        m_gpsList[i].stop = flags[i];
        chartPositions.push_back({m_gpsList[i].time, flags[i], m_gpsList[i].rawSpeed});
    }
    // Built anew each time; otherwise stops found with an earlier minimum would remain in the
    // chart.
    m_stops.clear();
    for (const auto &[first, last] : driverhours::StopRuns(chartPositions, MinStop->value()))
        m_stops.push_back(driverhours::StopChartItem(first, last));
}

void DriverHoursPage::StopMinutesChanged()
{
    // The order matters: the chart copies m_stops, and the totals are worked out from the chart's
    // rows.
    markStops();
    rebuildChart();
    ShowDriverHoursTotal();
}

// Merges jobs, finished shifts and stops into one sorted list without touching the model, so
// ReadAgain can compare before it shows. An open shift is left out because its bar would have no
// end.
std::vector<ChartItem> DriverHoursPage::chartRows() const
{
    std::vector<ChartItem> items = m_jobs;
    for (const TDrHours &h : hoursModel->items())
        if (h.finish.isValid())
            items.push_back(driverhours::HoursChartItem(h));
    items.insert(items.end(), m_stops.begin(), m_stops.end());
    driverhours::SortChart(items);
    return items;
}

void DriverHoursPage::rebuildChart()
{
    chartModel->setItems(chartRows());
}

void DriverHoursPage::LoadHoursEntries()
{
    const Busy busy(*this);
    // The shifts leave both the list and the chart before the request, so those of another day are
    // not seen while waiting.
    hoursModel->setItems({});
    rebuildChart();
    const QPointer<DriverHoursPage> alive = this;
    // Noted because the picker can move on; ReadAgain and shiftOnFile use it to tell which day the
    // list is of.
    m_entriesDay = DatePicker->date();
    std::vector<TDrHours> entries =
        driverhours::SearchHours(m_host->driverNumberText(), m_entriesDay, m_host->currentBasis,
                                 m_host->currentHourly, [alive] { return !alive.isNull(); });
    if (!alive)
        return;
    hoursModel->setItems(std::move(entries));
    rebuildChart();
    ShowDriverHoursTotal();
}

// Works from what the two models hold, so it has to run after them. The job pointers refer to the
// chart model's own rows and are good until those rows are next replaced.
void DriverHoursPage::ShowDriverHoursTotal()
{
    std::vector<const TListJob *> jobs;
    for (const ChartItem &item : chartModel->items())
        jobs.push_back(&item.job);
    const driverhours::HoursTotals t = driverhours::ComputeTotals(jobs, hoursModel->items());
    TotalJobs->setText(QString::number(t.jobs));
    TotalPay->setText(PrintDollar(t.pay));
    TotalCharge->setText(PrintDollar(t.charge));
    TotalTime->setText(driverhours::MinutesText(t.totalTime));
    TotalHourly->setText(PrintDollar(t.totalHourly));
    EarliestTime->setText(HoursClock(t.earliest));
    LatestTime->setText(HoursClock(t.latest));
    TotalMins->setText(driverhours::MinutesText(t.totalMins));
}

// Copies the chosen shift into the edits, ready to be changed and added again or deleted, and then
// fetches its signature if it has one.
void DriverHoursPage::EntryClicked(int row)
{
    const TDrHours *h = hoursModel->at(row);
    if (!h)
        return;
    const Busy busy(*this);
    // A copy, because fetching the signature may take a while and the list can be replaced
    // meanwhile.
    const TDrHours entry = *h;
    clearEdits();
    DriverStart->setText(HoursAmPm(entry.start));
    DriverFinish->setText(HoursAmPm(entry.finish));
    Rego->setText(entry.rego);
    BreakMins->setText(driverhours::BreakText(entry.dhBreak));
    Faults->setText(QStringLiteral("Faults : ") + entry.fault);
    btnAdd->setEnabled(!DriverStart->text().trimmed().isEmpty());
    btnDelete->setEnabled(true);
    // A signature id of zero or less means there is none; clearEdits has already hidden the last
    // picture.
    if (entry.dhSig <= 0)
        return;
    const QString file = driverdetails::GetSignatureFilename(entry.dhSig);
    const QPointer<DriverHoursPage> alive = this;
    if (!FetchSignature(entry.dhSig, file) || !alive)
        return;
    QPixmap picture;
    QByteArray bytes;
    if (platform::PrivateFolder::readFile(file, &bytes) && picture.loadFromData(bytes)) {
        Signature->setPixmap(picture.scaled(Signature->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        Signature->show();
    }
    // What does not load as a picture is of no use here either.
    QFile::remove(file);
}

void DriverHoursPage::ChartClicked(int row)
{
    const ChartItem *item = chartModel->at(row);
    // Only the job rows have a job to show.
    if (!item || item->kind != ChartKind::Job || item->job.book <= 0 || !FZELDespatch)
        return;
    // ShowJob takes a pointer it could write through, so it gets a copy and the chart's row stays
    // as it is.
    TListJob copy = item->job;
    FZELDespatch->ShowJob(&copy, false, false);
}

// Looks in the list on the page without asking the server. The entry is returned by value and so
// remains valid when the list is replaced.
std::optional<TDrHours> DriverHoursPage::listedEntry(const QDateTime &start) const
{
    for (const TDrHours &h : hoursModel->items())
        if (SameMinute(h.start, start))
            return h;
    return std::nullopt;
}

// The look-up AddClick gives to m_unanswered.send: it reads the list again and tells whether the
// shift to be added is there. The reload means the page already shows the current entries when the
// answer is Yes.
UnansweredSend::Found DriverHoursPage::listsShift(const driverhours::HoursElement &shift)
{
    const QPointer<DriverHoursPage> alive = this;
    {
        // The inner block ends the wait before the list is looked at.
        const platform::AnswerWait wait(this, btnAdd, QStringLiteral("Adding…"));
        LoadHoursEntries();
    }
    if (!alive)
        return UnansweredSend::Found::CannotTell;
    const std::optional<TDrHours> listed = listedEntry(shift.start);
    const QString minute = QStringLiteral("yyyyMMddHHmm");
    // The finish is compared to the minute, so 23:20:00 and 23:20:45 agree. A shift sent without a
    // finish is matched on its start alone.
    const bool same =
        listed && (!shift.finish.isValid() || listed->finish.toString(minute) == shift.finish.toString(minute));
    if (same)
        return UnansweredSend::Found::Yes;
    // Another shift of that start is on file: this one did not go. Not
    // listed tells nothing: the list may not have come either.
    return listed ? UnansweredSend::Found::No : UnansweredSend::Found::CannotTell;
}

// Remembers a shift whose delete got no answer, with the driver and day it belongs to, since the
// page may show others by the time the server answers. The count of sightings starts at 0, and
// owed names the record to settle later.
void DriverHoursPage::keepForPuttingBack(const TDrHours &entry, const QString &owed)
{
    // One kept before, of another start, stays on file for the next start.
    m_putBack = PutBack{m_host->driverNumberText(), DatePicker->date(), entry, 0, owed};
    m_putBackTimer->start();
}

// Gives up the kept shift: its record is settled first, while owed can still be read from it. Does
// nothing if no shift is kept.
void DriverHoursPage::dropPutBack()
{
    if (m_putBack)
        m_unanswered.settleKept(m_putBack->owed);
    m_putBack.reset();
}

// One look at whether a shift whose delete went unanswered is still on file. If it is there, the
// look is counted; if it is gone, the shift is added back; if nobody answers, the timer tries
// again. With PutBackLooks at 2, a shift seen on the first and second answered looks is dropped
// after the second.
void DriverHoursPage::putBackIfDeleted()
{
    // One look at a time: the next after this one's answer or time-out.
    m_putBackTimer->stop();
    if (!m_putBack)
        return;
    const Busy busy(*this);
    // Worked from as a copy, because m_putBack can be cleared or replaced while the requests below
    // run.
    const PutBack kept = *m_putBack;
    const QPointer<DriverHoursPage> alive = this;
    const auto lookAgain = [&] {
        // Starts the timer again while something is still kept, so after dropPutBack the looking
        // ends by itself.
        if (m_putBack)
            m_putBackTimer->start();
    };
    // An empty list means the shift is gone only if the server really answered. Without this flag
    // a time-out would look like a carried-out delete and the shift would be added needlessly.
    bool answered = false;
    const std::vector<TDrHours> onFile =
        driverhours::SearchHours(kept.driver, kept.day, m_host->currentBasis, m_host->currentHourly,
                                 [alive] { return !alive.isNull(); }, &answered);
    if (!alive)
        return;
    // Settled meanwhile (a new Add or Delete of that start), or not told yet.
    if (!m_putBack || !answered) {
        lookAgain();
        return;
    }
    if (std::any_of(onFile.begin(), onFile.end(), [&](const TDrHours &h) { return SameMinute(h.start, kept.entry.start); })) {
        // Still there: its delete was never carried out (or a shift of that
        // start was added since).
        if (++m_putBack->seenOnFile >= PutBackLooks)
            dropPutBack();
        lookAgain();
        return;
    }
    // Taken out before the add goes. A shift kept by someone else during the send can then be told
    // apart below and is not overwritten.
    m_putBack.reset();
    UnansweredSend putting(UnansweredSend::Scope::Send);
    const CommandAnswer back = putting.send(PutBackWords(kept.driver, kept.day, kept.entry),
                                            [&] { return driverhours::AddHours(kept.driver, {EntryElement(kept.entry)}); });
    if (!alive)
        return;
    // It is not known whether the shift is back, so it is kept again, unless another has taken its
    // place, and the next look decides.
    if (!back.answered || putting.stopped()) {
        if (!m_putBack)
            m_putBack = kept;
        lookAgain();
        return;
    }
    // Put back, or refused as a shift of that start is on file again.
    m_unanswered.settleKept(kept.owed);
    // The list is read again if the page still shows the driver and day of this shift; otherwise
    // what is shown now is not concerned.
    if (kept.driver == m_host->driverNumberText() && kept.day == DatePicker->date()) {
        LoadHoursEntries();
        if (!alive)
            return;
    }
    // The add was refused, so nothing was put back and there is nothing to tell.
    if (!back)
        return;
    const QString lost = driverhours::CarriedWords(kept.entry);
    platform::Dialogs::information(
        QStringLiteral("The shift from %1 had been deleted without the shift that was to replace it, so it was put back")
            .arg(kept.entry.start.toString(QStringLiteral("HH:mm")))
        + (lost.isEmpty() ? QStringLiteral(".") : QStringLiteral(", but it carried %1, which the shift put back does not have.").arg(lost)));
}

// Shows a freshly read list without clearing the old one first. Rows are matched by their starting
// minute, so a shift whose finish or break changed remains the same row.
void DriverHoursPage::showEntries(std::vector<TDrHours> entries)
{
    // The edits show what the despatcher chose or typed: they stay.
    const ShownAgain shown = ShowReadAgain(*hoursModel, HoursList, std::move(entries), std::equal_to<TDrHours>(),
                                           [](const TDrHours &a, const TDrHours &b) { return SameMinute(a.start, b.start); });
    if (!shown.changed)
        return;
    // The row Delete would have acted on is no longer listed.
    if (shown.choiceGone)
        btnDelete->setEnabled(false);
    // The chart and the totals are both derived from these entries, so they follow, chart first.
    rebuildChart();
    ShowDriverHoursTotal();
}

// Finds the shift an add would replace, as the server has it now, so the question about lost
// faults or signature does not rest on an old list.
std::optional<TDrHours> DriverHoursPage::shiftOnFile(const QDateTime &start)
{
    const QPointer<DriverHoursPage> alive = this;
    bool answered = false;
    std::vector<TDrHours> onFile;
    {
        const platform::AnswerWait wait(this, btnAdd, QStringLiteral("Adding…"));
        onFile = driverhours::SearchHours(m_host->driverNumberText(), DatePicker->date(), m_host->currentBasis,
                                          m_host->currentHourly, [alive] { return !alive.isNull(); }, &answered);
    }
    // Without an answer the entry on the page is the best there is; with the page gone there is no
    // entry to give.
    if (!alive || !answered)
        return alive ? listedEntry(start) : std::nullopt;
    std::optional<TDrHours> found;
    for (const TDrHours &h : onFile)
        if (SameMinute(h.start, start))
            found = h;
    // The list follows what was read, when it is of the day it shows.
    if (m_entriesDay == DatePicker->date())
        showEntries(std::move(onFile));
    // found is a copy made before onFile was moved into the list, so it is still whole.
    return found;
}

// Reads jobs, positions and entries again for the noted days and replaces just the parts that were
// answered. Nothing is cleared beforehand, so a failed part goes on showing what it did.
void DriverHoursPage::ReadAgain()
{
    if (!m_loaded)
        return;
    // Running now would replace lists that another method is working with. The wish is noted, and
    // the last Busy to end carries it out.
    if (m_busy > 0) {
        m_readOwed = true;
        return;
    }
    const Busy busy(*this);
    const QPointer<DriverHoursPage> alive = this;
    const auto goOn = [alive] { return !alive.isNull(); };
    const int drno = m_host->currentDriver;
    const QString driverText = m_host->driverNumberText();
    // The jobs: what failed to read keeps what was shown.
    std::optional<std::vector<ChartItem>> jobs;
    // The source noted by ResetDriverHours is used, not the picker or the preference, so the jobs
    // are compared like with like.
    if (m_jobsFromCache) {
        jobs.emplace();
        if (jlHandler)
            static_cast<const TJobListHandler *>(jlHandler)->ForEachCompletedJob([&](const TListJob &j) {
                if (j.drno == drno)
                    jobs->push_back({ChartKind::Job, j, 0});
            });
    } else {
        bool answered = false;
        std::vector<TListJob> dockets =
            completedwork::SearchDockets(driverText, m_chartDay, PrefUsePODTimeInPlaceOfCompleteTime, goOn, &answered);
        if (!alive)
            return;
        // An answered search with no dockets still sets jobs, to an empty list; an unanswered one
        // leaves it unset and the old jobs stay.
        if (answered) {
            jobs.emplace();
            for (TListJob &j : dockets)
                jobs->push_back({ChartKind::Job, std::move(j), 0});
        }
    }
    std::optional<std::vector<gpshistory::TGPS>> positions = gpshistory::ListPositions(drno, m_chartDay, __global_usa);
    if (!alive)
        return;
    bool entriesAnswered = false;
    std::vector<TDrHours> entries = driverhours::SearchHours(driverText, m_entriesDay, m_host->currentBasis,
                                                             m_host->currentHourly, goOn, &entriesAnswered);
    if (!alive)
        return;

    // The stop flags are lost with the old positions, so they are marked again before the speeds
    // below use them.
    if (positions) {
        m_gpsList = std::move(*positions);
        markStops();
    }
    // A job's speed depends on the job and on the positions, so new data for either means working
    // the speeds out again.
    if (jobs || positions) {
        if (jobs)
            m_jobs = std::move(*jobs);
        std::vector<driverhours::ChartPosition> chartPositions;
        for (const gpshistory::TGPS &p : m_gpsList)
            chartPositions.push_back({p.time, p.stop, p.rawSpeed});
        // The 0 is written explicitly because jobs that were kept may hold a speed from earlier
        // positions.
        for (ChartItem &item : m_jobs)
            item.speed = item.job.time_p.isValid() && item.job.time_c.isValid() && item.job.book > 0
                             ? driverhours::AverageSpeed(chartPositions, item.job.time_p, item.job.time_c)
                             : 0;
    }
    // showEntries rebuilds the chart and the totals too, which takes in the new jobs and stops, so
    // nothing is left to do after it.
    if (entriesAnswered && entries != hoursModel->items()) {
        showEntries(std::move(entries));
        return;
    }
    std::vector<ChartItem> rows = chartRows();
    // An unchanged chart is left alone, so the model is not reset under the user for nothing.
    if (driverhours::SameChart(rows, chartModel->items()))
        return;
    chartModel->setItems(std::move(rows));
    ShowDriverHoursTotal();
}

// Counts instead of setting a flag, because the work nests: AddClick holds one Busy and
// LoadHoursEntries another, so m_busy goes 1, 2, 1, 0 and the page is free at the last step.
DriverHoursPage::Busy::Busy(DriverHoursPage &page) : m_page(&page)
{
    ++page.m_busy;
}

DriverHoursPage::Busy::~Busy()
{
    // Nothing is done if the page is gone, if outer work is still running, or if no reading was
    // put off.
    if (!m_page || --m_page->m_busy > 0 || !m_page->m_readOwed)
        return;
    m_page->m_readOwed = false;
    // Run from the event loop, not from this destructor, so the method that held the Busy has
    // returned first. With the page as context, the call is dropped if the page is destroyed
    // before then.
    QTimer::singleShot(0, m_page.data(), &DriverHoursPage::ReadAgain);
}

// Reads and checks the edits for an add. When something is wrong, the user has been told or sent
// back to the box, and no value is returned, so the caller just stops.
std::optional<driverhours::AddTimes> DriverHoursPage::typedTimes()
{
    const auto goBack = [](QLineEdit *e) {
        e->setFocus();
        e->selectAll();
    };
    driverhours::AddTimes typed;
    for (QLineEdit *e : {DriverStart, DriverFinish, BreakStart, BreakFinish}) {
        QTime t;
        if (!ValidTime(e, t, true)) {
            goBack(e);
            return std::nullopt;
        }
        // A blank box becomes an invalid QTime, which keeps it apart from a typed midnight.
        const bool blank = e->text().trimmed().isEmpty();
        (e == DriverStart ? typed.start : e == DriverFinish ? typed.finish : e == BreakStart ? typed.breakStart : typed.breakFinish) =
            blank ? QTime() : t;
    }
    // The break reads as every duration box does ("1:30" is 90), up to a day.
    qint64 breakMinutes = 0;
    // isHidden is true for a box hidden on purpose, as PrefNoBreakMins does; it does not depend on
    // whether the page itself is on screen. A hidden box leaves the break at 0.
    if (!BreakMins->isHidden()) {
        const MinutesReading typedBreak = ReadMinutesAs(BreakMins->text(), QStringLiteral("Break"), DurationBound::Day);
        if (!typedBreak.ok()) {
            platform::Dialogs::errorIn(BreakMins, typedBreak.error);
            return std::nullopt;
        }
        breakMinutes = *typedBreak.minutes;
    }
    const bool finishTyped = !DriverFinish->text().trimmed().isEmpty();
    // Start 22:10 with finish 06:00 can be a night shift or a slip, so the user is asked. Yes
    // leaves the typed times as they are; No goes back to the finish.
    if (driverhours::FinishBeforeStart(typed, finishTyped)) {
        const QPointer<DriverHoursPage> alive = this;
        const bool nextDay = platform::Dialogs::question(
            QStringLiteral("The finish (%1) is before the start (%2).\rDoes this shift finish the next day?")
                .arg(TypedTimeText(typed.finish), TypedTimeText(typed.start)));
        if (!alive)
            return std::nullopt;
        if (!nextDay) {
            goBack(DriverFinish);
            return std::nullopt;
        }
    }
    // CheckAdd names the field at fault, and the message is shown at the matching box.
    if (const driverhours::AddRefusal refused = driverhours::CheckAdd(DatePicker->date(), typed, finishTyped, breakMinutes)) {
        using driverhours::AddField;
        platform::Dialogs::errorAt(refused.field == AddField::Start   ? DriverStart
                                   : refused.field == AddField::Break ? BreakMins
                                                                      : BreakFinish,
                                   refused.reason);
        return std::nullopt;
    }
    typed.rego = Rego->text();
    // The break is sent as plain minutes, so "1:30" goes as "90". A blank box stays blank and does
    // not become "0".
    typed.breakText = BreakMins->text().trimmed().isEmpty() ? QString() : QString::number(breakMinutes);
    return typed;
}

// Describes the add by the text in the boxes, as typed. The break boxes appear when they are shown
// or filled in, so the description has no empty break lines.
unanswered::Fields DriverHoursPage::typedFields() const
{
    unanswered::Fields fields{{QStringLiteral("Driver"), m_host->driverNumberText()},
                              {QStringLiteral("Date"), QLocale().toString(DatePicker->date(), QLocale::ShortFormat)},
                              {QStringLiteral("Driver Start"), DriverStart->text()},
                              {QStringLiteral("Finish"), DriverFinish->text()},
                              {QStringLiteral("Rego"), Rego->text()}};
    if (BreakMins->isVisibleTo(this))
        fields.push_back({QStringLiteral("Break"), BreakMins->text()});
    if (!BreakStart->text().trimmed().isEmpty() || !BreakFinish->text().trimmed().isEmpty()) {
        fields.push_back({QStringLiteral("Break Start"), BreakStart->text()});
        fields.push_back({QStringLiteral("Break Finish"), BreakFinish->text()});
    }
    return fields;
}

// Checks the edits, plans the add and sends it. If a shift with the same start is to be replaced,
// that one is deleted first, and put back if the new one is not taken. The later stages depend on
// how the send ended: found on file, stopped, added or failed.
void DriverHoursPage::AddClick()
{
    const Busy busy(*this);
    const QPointer<DriverHoursPage> alive = this;
    const std::optional<driverhours::AddTimes> typed = typedTimes();
    if (!typed || !alive)
        return;
    const driverhours::AddPlan plan =
        driverhours::PlanAdd(DatePicker->date(), *typed, !DriverFinish->text().trimmed().isEmpty());
    const QString driver = m_host->driverNumberText();
    // The first element is read below, so an empty plan has to end here.
    if (plan.elements.empty())
        return;
    const driverhours::HoursElement &shift = plan.elements.front();
    // The driver's shift of that start is the record an Add and its delete touch.
    const QString shiftRecord = QStringLiteral("driver %1's shift from %2").arg(driver, shift.start.toString(Qt::ISODate));
    // Used twice, for the send itself and for the message when no answer comes, with just the hint
    // differing. It reads the edits when called, so they must still hold the typed shift.
    const auto addWords = [&](const QString &hint) {
        return UnansweredSend::Send{.fields = typedFields(),
                                    .what = ShiftWords(shift.start),
                                    .happened = QStringLiteral("been added"),
                                    .verb = QStringLiteral("Add"),
                                    .hint = hint,
                                    .inFull = QStringLiteral("the shift %1 for driver %2 on %3")
                                                  .arg(ShiftSpanWords(shift), driver,
                                                       QLocale().toString(DatePicker->date(), QLocale::ShortFormat))};
    };
    if (!alive)
        return;
    // The add cannot carry a fault report or a signature: a replacement
    // that would drop them is asked about first.
    std::optional<TDrHours> listed;
    // Without a shift to replace, listed stays empty and no question is asked.
    if (plan.deleteFirst) {
        listed = shiftOnFile(plan.deleteStart);
        if (!alive)
            return;
        const QString lost = listed ? driverhours::CarriedWords(*listed) : QString();
        if (!lost.isEmpty()) {
            const bool replace = platform::Dialogs::destructiveQuestion(
                QStringLiteral("The shift from %1 carries %2, which the new shift will not have. Replace it?")
                    .arg(TypedTimeText(listed->start.time()), lost));
            if (!alive || !replace)
                return;
        }
    }

    // A shift of the same start is replaced: deleted, then the new one
    // added. The pair is whole or nothing: a quit signal lets it finish, and
    // what it replaced goes back when its replacement is not taken.
    const platform::QuitHold wholePair;
    // From the first request to the list read again the window waits: a
    // second Add meanwhile would write the shift twice.
    std::optional<platform::AnswerWait> wait(std::in_place, this, btnAdd, QStringLiteral("Adding…"));
    UnansweredSend::Send words = addWords(QString());
    if (plan.deleteFirst) {
        // A shift still waiting to be put back would come back beside its replacement, or make the
        // new add be refused, so the watch on it ends first.
        if (m_putBack && m_putBack->driver == driver && SameMinute(m_putBack->entry.start, plan.deleteStart))
            dropPutBack(); // replaced now, as the despatcher meant then
        // On file before the delete goes: a console ended before the add
        // was answered finishes the replacement at its next start.
        shiftreplacement::OnFile(words, driver, DatePicker->date(), plan.deleteStart, listed, plan.elements);
    }
    // Set once the server has confirmed the delete of a known shift. From then on the driver is
    // without it until the new one, or this one, is on file.
    std::optional<TDrHours> replaced;
    bool deleteUnanswered = false;
    QString putBack; // what the shift put back no longer carries, said with the failure
    // The delete and the add, and the shift put back when the add is not
    // taken: one act, the list's shift found again its look-up.
    const CommandAnswer added = m_unanswered.send(
        words,
        [&](UnansweredSend::Act &act) {
            if (plan.deleteFirst) {
                // Sent as a named part of the act, so the delete, the add and the putting back are
                // told apart within the one send.
                const CommandAnswer deleted = act.part(shiftreplacement::DeletePart, [&] {
                    return driverhours::DeleteHours(driver, plan.deleteStart, false);
                });
                // Not on file, so not sent: nor is the add, which was to follow it.
                if (!alive || !act.refusal().isEmpty() || act.held())
                    return deleted;
                if (!deleted.answered) {
                    // The add is not sent: reaching the server before a delete
                    // held up there, it would be refused, and the delete would
                    // then leave the driver without the shift he had.
                    deleteUnanswered = true;
                    wait.reset();
                    if (listed)
                        keepForPuttingBack(*listed, act.keptOnFile());
                    act.sayNoAnswer(
                        {.what = ShiftWords(plan.deleteStart),
                         .happened = QStringLiteral("been deleted"),
                         .hint = listed ? QStringLiteral("The new one was not added. Should the shift have gone, it is put "
                                                         "back once the server answers.")
                                        : QStringLiteral("The new one was not added.")});
                    return deleted;
                }
                // If the old shift was not known, there is nothing to put back, and replaced stays
                // empty even though the delete went through.
                if (listed && deleted)
                    replaced = listed;
            }
            const auto sendAdd = [&] { return driverhours::AddHours(driver, plan.elements); };
            // A plain add consists of one request and is sent directly; as a part it is marked
            // only when it belongs to a replacement.
            const CommandAnswer add = plan.deleteFirst ? act.part(shiftreplacement::AddPart, sendAdd) : sendAdd();
            if (!alive)
                return add;
            if (!add.answered) {
                // Whichever of the two adds the server takes first stands and
                // the other is refused: the driver keeps a shift from then
                // either way. Ending, nothing more waits on the server: what is
                // on file is finished at the next start.
                if (replaced && !platform::QuitRequested()) {
                    // The old shift is sent although the new one may still arrive. Both have the
                    // same start, so the server accepts one of them.
                    const CommandAnswer back = driverhours::AddHours(driver, {EntryElement(*replaced)});
                    if (!alive)
                        return add;
                    // Neither answered: the next start finishes it.
                    if (!back.answered)
                        act.keptOnFile();
                }
                wait.reset();
                act.sayNoAnswer(addWords(
                        replaced ? QStringLiteral("If it was not, the shift it was to replace is put back. It is not "
                                                  "sent again unless you say so.")
                                 : QString()));
                return add;
            }
            // Either the new shift is on file, or nothing was deleted for it; in both cases
            // nothing has to be put back.
            if (add || !replaced)
                return add;
            // The new shift was refused after the old one had gone, so the old one is added again
            // at once.
            const CommandAnswer back = act.part(shiftreplacement::PutBackPart, [&] {
                return driverhours::AddHours(driver, {EntryElement(*replaced)});
            });
            if (!alive)
                return add;
            if (!back.answered)
                act.keptOnFile();
            // The shift is back, but without its faults or signature. The sentence is kept for the
            // failure message further down, so the user sees one dialog, not two.
            if (const QString lost = driverhours::CarriedWords(*replaced); back && !lost.isEmpty())
                putBack = QStringLiteral("\rThe shift from %1 was put back, but it carried %2, which the shift put back does not "
                                         "have.")
                              .arg(TypedTimeText(replaced->start.time()), lost);
            return add;
        },
        [&] { return listsShift(shift); });
    if (!alive)
        return;
    // Nothing of the new shift went after a delete left unanswered: the next
    // Add sends it without asking.
    if (deleteUnanswered)
        m_unanswered.forget();
    // listsShift found the shift and has read the list again in doing so, so only the edits remain
    // to be emptied.
    if (m_unanswered.foundWent()) {
        wait.reset();
        entrySaved();
        return;
    }
    if (m_unanswered.stopped())
        return;
    if (added) {
        // Read again while the wait still stands, so Add cannot be pressed before the new shift is
        // listed.
        LoadHoursEntries();
        if (!alive)
            return;
        wait.reset();
        entrySaved();
        return;
    }
    // A delete and perhaps a putting back have changed what is on file although the add failed, so
    // the list has to follow.
    if (replaced) {
        LoadHoursEntries();
        if (!alive)
            return;
    }
    wait.reset();
    // Three failures in turn: one with a refusal recorded by the send, one where the server said
    // no, most likely because of the start, and the rest. putBack is empty unless the old shift
    // returned without its extras.
    if (!m_unanswered.refusal().isEmpty()) {
        platform::Dialogs::error(QStringLiteral("Failed to add driver hours\r") + m_unanswered.refusal() + putBack);
    } else if (added.refused()) {
        DriverStart->setFocus();
        platform::Dialogs::error(
            QStringLiteral("Failed to write these times. \rMaybe another time has been entered with the same start?") + putBack);
    } else {
        platform::Dialogs::error(QStringLiteral("Failed to add driver hours") + putBack);
    }
}

// Deletes the selected shift by driver and start. It works from the list's current row and not
// from the edits, which may have been changed since.
void DriverHoursPage::DeleteClick()
{
    const QModelIndex current = HoursList->currentIndex();
    const TDrHours *h = current.isValid() ? hoursModel->at(current.row()) : nullptr;
    if (!h)
        return;
    const Busy busy(*this);
    const QPointer<DriverHoursPage> alive = this;
    // Deleted as the despatcher means now: not put back.
    if (m_putBack && m_putBack->driver == m_host->driverNumberText() && SameMinute(m_putBack->entry.start, h->start))
        dropPutBack();
    const QString driver = m_host->driverNumberText();
    // Copied because h points into the list, and the list can be replaced while the request runs.
    // The words below are put together before the send starts.
    const QDateTime start = h->start;
    // Pressed again on the same shift, a delete left unanswered is asked about first.
    UnansweredSend deleting(UnansweredSend::Scope::Send);
    const CommandAnswer a = deleting.send(
        {.fields = {{QStringLiteral("Driver"), driver}, {QStringLiteral("Shift"), ShiftSpanWords(start, h->finish)}},
         .what = QStringLiteral("the deletion of ") + ShiftWords(start),
         .happened = QStringLiteral("gone through"),
         .verb = QStringLiteral("Delete"),
         .inFull = QStringLiteral("the deletion of driver %1's shift %2 on %3")
                       .arg(driver, ShiftSpanWords(start, h->finish), QLocale().toString(start.date(), QLocale::ShortFormat))},
        [&] { return driverhours::DeleteHours(driver, start, true); });
    if (!alive || deleting.stopped())
        return;
    if (a) {
        LoadHoursEntries();
        // The entry is gone: what showed it goes too, so no Add makes it again.
        if (alive)
            entrySaved();
        return;
    }
    // A refusal comes with a reason that can be shown; without one, or without an answer, the
    // general message below is used.
    if (a.refused()) {
        DriverStart->setFocus();
        platform::Dialogs::error(QStringLiteral("Failed to delete this time. \r") + a.reason);
        return;
    }
    platform::Dialogs::error(QStringLiteral("Failed to delete driver hours"));
}

// Saves the rostered start when its box is left. A blank box is allowed and clears the time, while
// text that is no time brings the focus back and sends nothing.
void DriverHoursPage::RosteredExit()
{
    const Busy busy(*this);
    QTime t;
    if (!RosteredStart->text().trimmed().isEmpty() && !ValidTime(RosteredStart, t, true)) {
        RosteredStart->setFocus();
        return;
    }
    const int drno = m_host->currentDriver;
    const QPointer<DriverHoursPage> alive = this;
    // Names the value in the messages; a blank box reads as "none".
    const QString shown = t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QStringLiteral("none");
    UnansweredSend saving(UnansweredSend::Scope::Send);
    const CommandAnswer a = saving.send(
        {.fields = {{QStringLiteral("Driver"), QString::number(drno)}, {QStringLiteral("Rostered start"), shown}},
         .what = QStringLiteral("the rostered start of driver %1").arg(drno),
         .happened = QStringLiteral("been saved"),
         .verb = QStringLiteral("Save"),
         .inFull = QStringLiteral("the rostered start %1 for driver %2").arg(shown).arg(drno)},
        [&] { return driverhours::SetRosteredTime(drno, driverhours::RosteredStartValue(t)); });
    if (!alive)
        return;
    // It is not known whether the time was saved, so the driver's record in memory is left alone
    // and the box gets the focus back.
    if (!a.answered || saving.stopped()) {
        RosteredStart->setFocus();
        return;
    }
    if (a) {
        // Brings the record in memory in line with the server, since ResetDriverHours fills the
        // box from it. Seconds are dropped, and a cleared time is stored as 00:00, which is shown
        // as blank.
        if (TdriverDetails *d = GetDriverDetails(drno))
            d->drRosteredStartTime = t.isValid() ? QTime(t.hour(), t.minute()) : QTime(0, 0);
        return;
    }
    platform::Dialogs::error(a.reason.isEmpty()
                                 ? QStringLiteral("Failed to update driver details. Please try again")
                                 : QStringLiteral("Failed to update driver with new rostered start time\r") + a.reason);
    if (alive)
        RosteredStart->setFocus();
}

// Draws one cell's share of a bar that runs across the hour columns. The whole bar is worked out
// in each hour cell and clipped to that cell, so the pieces join up without the cells knowing of
// one another.
void DriverHoursPage::paintChart(QPainter &p, const QRect &cell, const ChartItem &item, int column) const
{
    if (column < driverhours::CColFirstHour)
        return;
    const QDateTime from = driverhours::ChartFrom(item), to = driverhours::ChartTo(item);
    // A bar needs both ends, so a row without a valid start or finish is left empty.
    if (!from.isValid() || !to.isValid())
        return;
    const int w = HourColumnWidth;
    // The left edge of the first hour column, reckoned back from this cell. With columns 30 wide,
    // the fourth hour column at 500 gives 500 - 3 * 30 = 410, the same origin as its neighbours
    // find.
    const int origin = cell.left() - (column - driverhours::CColFirstHour) * w;
    const int x1 = origin + driverhours::ChartOffset(from.time(), w);
    const int x2 = origin + driverhours::ChartOffset(to.time(), w);
    const int top = cell.top();
    p.save();
    // Without the clip each cell would paint over its neighbours, as the full bar is drawn every
    // time.
    p.setClipRect(cell);
    // Stops are red and the rest black; shifts are told from jobs by a dash-dot line.
    QPen pen(item.kind == ChartKind::Stop ? Qt::red : Qt::black);
    pen.setStyle(item.kind == ChartKind::Hours ? Qt::DashDotLine : Qt::SolidLine);
    p.setPen(pen);
    p.drawRect(QRect(QPoint(x1, top + 2), QPoint(x2, top + 4)));
    // A fresh pen in the same colour is solid again, so the end marks are not dashed on a shift's
    // bar.
    p.setPen(QPen(pen.color()));
    p.drawRect(QRect(QPoint(x1 - 1, top), QPoint(x1 + 1, top + 6)));
    p.drawRect(QRect(QPoint(x2 - 1, top), QPoint(x2 + 1, top + 6)));
    QFont small = p.font();
    small.setPointSize(5);
    p.setFont(small);
    const QFontMetrics fm(small);
    const QString fromText = HoursClock(from), toText = HoursClock(to);
    // The label places depend on the measured text widths, so the small font has to be set before
    // measuring.
    const driverhours::ChartLabels at =
        driverhours::ChartLabelPlaces(x1, x2, fm.horizontalAdvance(fromText), fm.horizontalAdvance(toText));
    p.drawText(QPoint(at.from, top + 4 + fm.ascent()), fromText);
    p.drawText(QPoint(at.to, top + 4 + fm.ascent()), toText);
    // Gives the painter back without this clip, pen and font, for whatever is drawn next.
    p.restore();
}
