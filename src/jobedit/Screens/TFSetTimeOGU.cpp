#include "jobedit/Screens/TFSetTimeOGU.h"

#include "jobedit/Screens/JobFormWidgets.h"

#include "board/map/RouteMapPane.h"

#include "jobedit/Frames/TModService.h"
#include "link/AmountBoxes.h"
#include "link/FigureFields.h"
#include "link/LayoutOptions.h"

#include "jobedit/FirmFormRequests.h"
#include "jobedit/FirmFormRules.h"
#include "jobedit/Frames/TStopAddress.h"
#include "jobedit/JobEditHooks.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

using namespace jobform;

namespace {

// The time record's attributes in the order they travel.
const std::vector<const char *> OGUNoteNames{"drTravelTime", "drReturnTime", "drTotalTime",
                                          "cTravelTime",  "cReturnTime",  "cTotalTime"};

constexpr int NarrowWidth = 945;
constexpr int WideWidth = 1297;

}

TFSetTimeOGU::TFSetTimeOGU(QWidget *parent)
    : TFFirmJobModify(QStringLiteral("OGU Transport Job Modify"), Columns{false, true}, 100, parent)
{
    auto *row = new QHBoxLayout;

    auto *stops = new QGroupBox(QStringLiteral("Stop Times"), this);
    auto *sg = new QGridLayout(stops);
    PUarrive = lineEdit(stops, 8);
    PULeave = lineEdit(stops, 8);
    DELArrive = lineEdit(stops, 8);
    DELLeave = lineEdit(stops, 8);
    PUTotalTime = new QLabel(stops);
    DelTotalTime = new QLabel(stops);
    sg->addWidget(new QLabel(QStringLiteral("Arrive"), stops), 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("Drop"), stops), 0, 2);
    sg->addWidget(new QLabel(QStringLiteral("Pickup"), stops), 1, 0);
    sg->addWidget(PUarrive, 1, 1);
    sg->addWidget(PULeave, 1, 2);
    sg->addWidget(PUTotalTime, 1, 3);
    sg->addWidget(new QLabel(QStringLiteral("Delivery"), stops), 2, 0);
    sg->addWidget(DELArrive, 2, 1);
    sg->addWidget(DELLeave, 2, 2);
    sg->addWidget(DelTotalTime, 2, 3);
    row->addWidget(stops);

    auto *times = new QGroupBox(QStringLiteral("Job Times"), this);
    auto *tg = new QGridLayout(times);
    cTravelTime = lineEdit(times, 10);
    cReturnTime = lineEdit(times, 10);
    cTotalTime = readOnlyEdit(times);
    drTravelTime = lineEdit(times, 10);
    drReturnTime = lineEdit(times, 10);
    drTotalTime = readOnlyEdit(times);
    tg->addWidget(new QLabel(QStringLiteral("Job Time"), times), 0, 1);
    tg->addWidget(new QLabel(QStringLiteral("Return Time"), times), 0, 2);
    tg->addWidget(new QLabel(QStringLiteral("Total Time"), times), 0, 3);
    tg->addWidget(new QLabel(QStringLiteral("Customer"), times), 1, 0);
    tg->addWidget(cTravelTime, 1, 1);
    tg->addWidget(cReturnTime, 1, 2);
    tg->addWidget(cTotalTime, 1, 3);
    tg->addWidget(new QLabel(QStringLiteral("Driver"), times), 2, 0);
    tg->addWidget(drTravelTime, 2, 1);
    tg->addWidget(drReturnTime, 2, 2);
    tg->addWidget(drTotalTime, 2, 3);
    row->addWidget(times);

    auto *driver = new QVBoxLayout;
    NegotiatedRate = new QLabel(QStringLiteral("WARNING: Negitiated Rate"), this);
    NegotiatedRate->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Label31 = new QLabel(QStringLiteral("Allocated To Driver"), this);
    AllocatedDriverNumber = new QLabel(this);
    AllocatedDriverName = new QLabel(this);
    Button10 = new QPushButton(QStringLiteral("Change Advanced Time"), this);
    btnShowRoute = new QPushButton(QStringLiteral("Show Route >>"), this);
    for (QWidget *w : std::initializer_list<QWidget *>{NegotiatedRate, Label31, AllocatedDriverNumber,
                                                        AllocatedDriverName, Button10, btnShowRoute})
        driver->addWidget(w);
    row->addLayout(driver);
    row->addStretch();
    extraArea->addLayout(row);

    for (QLineEdit *e : {PUarrive, PULeave, DELArrive, DELLeave, cTravelTime, cReturnTime, drTravelTime, drReturnTime})
        watch(e);
    for (TFirmService &r : serviceFields)
        SetEditable(r.dpay, false, false), r.dpay->setEnabled(false);

    TotalDPay = totalEdit(this);
    TDOther = totalEdit(this);
    margin = readOnlyEdit(this);
    totalsGrid->addWidget(new QLabel(QStringLiteral("Driver Pay")), 2, 0);
    totalsGrid->addWidget(TDOther, 0, 2);
    totalsGrid->addWidget(TotalDPay, 1, 2);
    totalsGrid->addWidget(new QLabel(QStringLiteral("Margin")), 3, 0);
    totalsGrid->addWidget(margin, 3, 1);

    man0 = new QCheckBox(QStringLiteral("Manually Override Pricing"), this);
    man0->setFocusPolicy(Qt::NoFocus);
    BtnRecalculate = new QPushButton(QStringLiteral("Reprice"), this);
    AddCancellationCharge = new QPushButton(QStringLiteral("Add Cancelation Fee"), this);
    for (QPushButton *b : {BtnRecalculate, AddCancellationCharge, Button10, btnShowRoute})
        b->setAutoDefault(false);
    buttonRow->insertWidget(0, man0);
    buttonRow->insertWidget(1, BtnRecalculate);
    buttonRow->insertWidget(2, AddCancellationCharge);

    connect(man0, &QCheckBox::clicked, this, &TFSetTimeOGU::man0Click);
    connect(BtnRecalculate, &QPushButton::clicked, this, &TFSetTimeOGU::RunPrice);
    connect(AddCancellationCharge, &QPushButton::clicked, this, &TFSetTimeOGU::AddCancellationFee);
    connect(Button10, &QPushButton::clicked, this, &TFSetTimeOGU::ReadyTimeClick);
    connect(btnShowRoute, &QPushButton::clicked, this, &TFSetTimeOGU::ShowRouteClick);
    NegotiatedRate->hide();
    setFixedWidth(NarrowWidth);
}

std::array<QLineEdit *, 6> TFSetTimeOGU::jobTimeEdits() const
{
    return {drTravelTime, drReturnTime, drTotalTime, cTravelTime, cReturnTime, cTotalTime};
}

bool TFSetTimeOGU::LoadJob(int book, int bday)
{
    if (!TFFirmJobModify::LoadJob(book, bday))
        return false;
    const std::optional<FirmNoteValues> note =
        LoadFirmNote("OGUnote", myJob.book, FirmNoteDay(myJob.timeB, myJob.bday), OGUNoteNames);
    if (!note)
        return false;
    const std::array<QLineEdit *, 6> edits = jobTimeEdits();
    for (std::size_t i = 0; i < edits.size(); ++i)
        edits[i]->setText((*note)[i].second);
    m_jobTimesShown = {drTravelTime->text(), drReturnTime->text(), drTotalTime->text(),
                       cTravelTime->text(), cReturnTime->text(), cTotalTime->text()};
    return true;
}

void TFSetTimeOGU::formShown()
{
    for (QLineEdit *e : {PUarrive, PULeave, DELArrive, DELLeave})
        e->clear();
    legShown();
    NegotiatedRate->setVisible(myJob.isNegotiated);
    AllocatedDriverNumber->clear();
    AllocatedDriverName->clear();
    man0->setChecked(false);
    if (myJob.timeA.isValid()) {
        if (const TdriverDetails *d = GetDriverDetails(myJob.driver)) {
            AllocatedDriverNumber->setText(d->despno);
            AllocatedDriverName->setText(d->drname);
        }
    } else {
        Label31->clear();
        btnShowRoute->hide();
    }
    if (route)
        route->reset(RouteMapPane::JobOf(myJob));
}

void TFSetTimeOGU::legShown()
{
    const TStop *from = myJob.GetStopNo(currentLeg);
    const TStop *to = myJob.GetStopNo(currentLeg + 1);
    if (!from || !to)
        return;
    const auto first = [](const QDateTime &a, const QDateTime &b) { return a.isValid() ? a : b; };
    const QDateTime puArrive = first(from->NArrive, from->SArrive);
    const QDateTime puLeave = first(first(from->NLeave, from->SLeave), currentLeg == 0 ? myJob.timeP : from->StopDone);
    const QDateTime delArrive = first(to->NArrive, to->SArrive);
    const QDateTime delLeave = first(first(to->NLeave, to->SLeave), to->StopDone);
    PUarrive->setText(ZELPrintTime(puArrive));
    PULeave->setText(ZELPrintTime(puLeave));
    DELArrive->setText(ZELPrintTime(delArrive));
    DELLeave->setText(ZELPrintTime(delLeave));
    m_stopTimesShown = {PUarrive->text(), PULeave->text(), DELArrive->text(), DELLeave->text()};
    const auto span = [](const QDateTime &a, const QDateTime &b) {
        return a.isValid() && b.isValid() ? QStringLiteral("(%1 mins)").arg(a.secsTo(b) / 60) : QString();
    };
    PUTotalTime->setText(span(puArrive, puLeave));
    DelTotalTime->setText(span(delArrive, delLeave));
}

void TFSetTimeOGU::SetService(int row, const TService *svc, TypedKept kept)
{
    TFFirmJobModify::SetService(row, svc, kept);
    if (!svc)
        return;
    TFirmService &r = serviceFields[std::size_t(row)];
    SetEditable(r.TEx, true, false);
    r.TEx->setEnabled(true);
    setBase(r.TEx, palette().color(QPalette::Base));
}

void TFSetTimeOGU::showTotals(int stopIndex)
{
    Currency jobEx, jobPay, legEx, legPay;
    for (std::size_t i = 0; i < myJob.Stops.size(); ++i) {
        for (const TService &l : myJob.Stops[i].SServices) {
            jobEx += l.charge;
            jobPay += l.dpay;
            if (int(i) == stopIndex) {
                legEx += l.charge;
                legPay += l.dpay;
            }
        }
    }
    TotalEx->setText(PrintDollar(jobEx));
    TOtherEx->setText(PrintDollar(jobEx - legEx));
    TotalDPay->setText(PrintDollar(jobPay));
    TDOther->setText(PrintDollar(jobPay - legPay));
    margin->setText(MarginText(jobEx, jobPay));
}

bool TFSetTimeOGU::overridePricing() const
{
    return man0->isChecked();
}

void TFSetTimeOGU::AmountExExit(int row)
{
    TService *line = takeAmountEx(row);
    if (!line)
        return;
    line->gst = GstOnCharge(line->charge);
    ShowAmountIn(serviceFields[std::size_t(row)].TEx, line->charge);
    processExits = true;
}

void TFSetTimeOGU::DAmountExExit(int row)
{
    TFirmService &fields = serviceFields[std::size_t(row)];
    const FigureRule rule = AmountRule(QStringLiteral("Driver Pay"));
    TService *line = FigureChanged(fields.dpay, rule) ? lineForExit(row) : nullptr;
    if (!line)
        return;
    if (!takeRowAmount(fields.dpay, rule, line->dpay))
        return;
    ShowAmountIn(fields.dpay, line->dpay);
    QCoreApplication::processEvents();
    ShowServices(currentLeg + 1);
    processExits = true;
}

void TFSetTimeOGU::man0Click()
{
    const bool on = man0->isChecked();
    for (TFirmService &r : serviceFields) {
        for (QLineEdit *e : {r.TEx, r.dpay}) {
            SetEditable(e, on, on);
            e->setEnabled(on);
        }
    }
}

void TFSetTimeOGU::fieldExit(QObject *field)
{
    for (QLineEdit *e : {PUarrive, PULeave, DELArrive, DELLeave})
        if (field == e)
            return StopTimeExit(e);
    for (QLineEdit *e : {cTravelTime, cReturnTime, drTravelTime, drReturnTime})
        if (field == e)
            return JobTimeExit(e);
    for (int i = 0; i < 6; ++i)
        if (field == serviceFields[std::size_t(i)].dpay)
            return DAmountExExit(i);
}

void TFSetTimeOGU::StopTimeExit(QLineEdit *edit)
{
    if (!processExits)
        return;
    // Passed through, the time shown is no new time of the stop.
    const std::array<QLineEdit *, 4> boxes{PUarrive, PULeave, DELArrive, DELLeave};
    const auto at = std::find(boxes.begin(), boxes.end(), edit);
    if (at != boxes.end() && edit->text() == m_stopTimesShown[std::size_t(at - boxes.begin())])
        return;
    TStop *from = myJob.GetStopNo(currentLeg);
    TStop *to = myJob.GetStopNo(currentLeg + 1);
    if (!from || !to)
        return;
    processExits = false;
    const bool pickup = edit == PUarrive || edit == PULeave;
    const bool arrive = edit == PUarrive || edit == DELArrive;
    TStop &stop = pickup ? *from : *to;
    QDateTime &target = arrive ? stop.NArrive : stop.NLeave;
    QTime t;
    if (edit->text().trimmed().isEmpty()) {
        target = QDateTime(); // nothing new to send
    } else if (ValidTime(edit, t, true) && t.isValid()) {
        const QDateTime &timeR = myJob.timeR, &timeB = myJob.timeB;
        if (edit == PUarrive)
            target = StopTimeOnDay(t, {stop.SArrive, timeR, timeB});
        else if (edit == PULeave)
            target = StopTimeOnDay(t, {stop.StopDone, stop.SLeave, stop.SArrive, timeR, timeB});
        else if (edit == DELArrive)
            target = StopTimeOnDay(t, {stop.SArrive, timeR, timeB});
        else
            target = StopTimeOnDay(t, {stop.StopDone, timeR, timeB});
    }
    processExits = true;
}

void TFSetTimeOGU::JobTimeExit(QLineEdit *edit)
{
    if (processExits && !cancelling() && edit == cTravelTime && drTravelTime->text().isEmpty())
        drTravelTime->setText(cTravelTime->text());
    TimesExit();
}

void TFSetTimeOGU::FillBroxTimes()
{
    const OGUTimesOutcome out = FillOGUJobTimes({drTravelTime->text(), drReturnTime->text(), drTotalTime->text(),
                                                 cTravelTime->text(), cReturnTime->text(), cTotalTime->text()});
    if (out.refused) {
        // Said in words; every job time stays as it was taken.
        const std::pair<QLineEdit *, QString OGUJobTimes::*> boxes[] = {
            {drTravelTime, &OGUJobTimes::drTravel}, {drReturnTime, &OGUJobTimes::drReturn},
            {cTravelTime, &OGUJobTimes::cTravel},   {cReturnTime, &OGUJobTimes::cReturn}};
        QLineEdit *refused = nullptr;
        for (const auto &[box, text] : boxes) {
            box->setText(m_jobTimesShown.*text);
            if (text == out.refused)
                refused = box;
        }
        platform::Dialogs::errorIn(refused, out.error, m_jobTimesShown.*out.refused);
        return;
    }
    m_jobTimesShown = out.shown;
    drTravelTime->setText(out.shown.drTravel);
    drReturnTime->setText(out.shown.drReturn);
    drTotalTime->setText(out.shown.drTotal);
    cTravelTime->setText(out.shown.cTravel);
    cReturnTime->setText(out.shown.cReturn);
    cTotalTime->setText(out.shown.cTotal);
    if (out.totalsChanged && SetTimeLineQuantities(myJob, out.customerTotal, out.driverTotal))
        RunPrice();
}

void TFSetTimeOGU::AddCancellationFee()
{
    TStop *stop = legStop();
    const TRate *rate = customer ? customer->GetRate(QStringLiteral("CC")) : nullptr;
    // Without the customer's rate or a line to copy there is no fee to add.
    if (!stop || stop->SServices.empty() || !rate) {
        platform::Dialogs::error(QStringLiteral("Failed to find this rate."));
        return;
    }
    processExits = false;
    TService fee = stop->SServices.front();
    fee.Code = rate->code.left(10);
    fee.desc = rate->desc.left(20);
    fee.charge = fee.scharge = fee.gst = fee.qty = fee.dqty = Currency();
    fee.cstart = fee.cfinish = fee.dstart = fee.dfinish = QTime();
    fee.dbreak = 0;
    stop->SServices.insert(stop->SServices.begin(), fee);
    ShowServices(currentLeg + 1);
    processExits = true;
}

void TFSetTimeOGU::ShowRouteClick()
{
    // The pane is made at the first showing: most openings never show it.
    if (!route) {
        route = new RouteMapPane(this);
        route->reset(RouteMapPane::JobOf(myJob));
    }
    route->setGeometry(NarrowWidth, 0, WideWidth - NarrowWidth, height());
    route->btnShowRouteClick(this, btnShowRoute, WideWidth, NarrowWidth);
}

bool TFSetTimeOGU::save()
{
    FirmNoteValues times;
    const std::array<QLineEdit *, 6> edits = jobTimeEdits();
    for (std::size_t i = 0; i < edits.size(); ++i)
        times.emplace_back(QString::fromLatin1(OGUNoteNames[i]), edits[i]->text().trimmed());
    const CommandAnswer a = SendFirmJobReplace(myJob, CheckForChanges(), true, man0->isChecked(), true,
                                               [this, &times](pugi::xml_node root) {
                                                   AppendFirmNote(root, "OGUnote", myJob, times);
                                               });
    // Without an answer nothing is known to be saved: the form keeps its input.
    if (!a.answered)
        return false;
    SendNewStopTimes(myJob);
    if (!a.accepted) {
        platform::Dialogs::error(QStringLiteral("Failed to modify job.\r") + a.reason);
        return false;
    }
    return true;
}
