/*
 * Adds hourly customer and pay rates, depot times with return choices, and a fuel levy to the
 * Orvel form. Stored rates move onto the lines in afterPayInfo, are shown by afterLinesShown,
 * changed by rateExit, applied again after each re-price and written with the save. A depot time
 * or return choice goes through returnCalculate into the lines, which are then shown again and
 * re-priced. Customer and driver values sit side by side in small arrays, index 0 for the customer
 * and 1 for the driver, and the depot boxes share one fixed order across the methods.
 */
#include "timeprice/Screens/TFSetTimeVKR.h"

#include "board/map/RouteMapPane.h"
#include "link/AmountBoxes.h"
#include "link/FigureFields.h"
#include "link/Preferences.h"
#include "link/TypedBoxes.h"
#include "link/ZELTools.h"
#include "platform/AnswerWait.h"
#include "platform/Dialogs.h"
#include "timeprice/SetTimeRequests.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Leaving a rate box and saving both read it by this rule, so the two agree on what is a rate; the
// argument changes just the name given to it.
FigureRule vkrRateRule(bool pay)
{
    return AmountRule(pay ? QStringLiteral("Pay Rate") : QStringLiteral("Cust Rate"));
}

}

// The grid is always laid out in full: this site times and pays every line
// both ways, so the settings that hide driver columns or breaks do not apply.
TFSetTimeVKR::TFSetTimeVKR(QWidget *parent) : TFSetTimeOrvel(parent, 1051, 1400, false)
{
    setWindowTitle(QStringLiteral("Set Time VKR"));
    // No Price (Inc) and no driver number on this form; the hourly rates take their place.
    dropColumn(12);
    dropColumn(13);
    for (const char *name : {"Label29"})
        if (QLabel *l = findChild<QLabel *>(QString::fromLatin1(name)))
            l->hide();
    const auto label = [this](const QString &text, int x, int y, int w) {
        auto *l = new QLabel(text, this);
        l->setGeometry(x, y, w, 18);
        return l;
    };
    // The customer rate in Price (Inc)'s place, the pay rate after Driver Pay;
    // each as wide as the other amounts.
    widenBy(amountGrowth());
    // Column 13 is no longer shown, but its box still gives the place for the customer rate. The
    // pay rate starts one pixel past the right edge of column 11.
    const int rateLeft[2] = {field(13, 1)->x(), field(11, 1)->geometry().right() + 1};
    label(QStringLiteral("Cust Rate"), rateLeft[0], 214, amountWidth());
    label(QStringLiteral("Pay Rate"), rateLeft[1], 214, amountWidth());
    for (int side = 0; side < 2; ++side)
        for (int line = 1; line <= Lines; ++line) {
            auto *e = new QLineEdit(this);
            e->setGeometry(rateLeft[side], field(2, line)->y(), amountWidth(), 21);
            // Tab passes over the customer rate, which takes a click, but stops at the pay rate.
            e->setFocusPolicy(side == 0 ? Qt::ClickFocus : Qt::StrongFocus);
            m_rates[std::size_t(side)][std::size_t(line)] = e;
            connect(e, &QLineEdit::editingFinished, this, [this, line, side] { rateExit(line, side == 1); });
        }

    // The depot times stand in the heading's free corner, their rows ending
    // above the Customer Charge and Driver Pay captions, which no row covers.
    const QLabel *captionsRow = findChild<QLabel *>(QStringLiteral("Label12"));
    // The Orvel constructor puts Label12 at 172, so the rows end at 171: they start at 132 and
    // 152, each 19 high, with their heading at 114. The fallback gives the same places.
    const int rowsEnd = captionsRow ? captionsRow->y() - 1 : 171;
    const int rowY[2] = {rowsEnd - 39, rowsEnd - 19};
    label(QStringLiteral("Depot Times"), 640, rowY[0] - 18, 100)->setObjectName(QStringLiteral("depotTimes"));
    const char *captions[] = {"Leave", "Arrive", "Leave", "Arrive"};
    // Boxes 0 and 1 are the customer's leave and arrive in the upper row, 2 and 3 the driver's
    // below. afterLinesShown and depotExit index their times in this order, so a change here must
    // be made there too.
    for (int i = 0; i < 4; ++i) {
        const int x = 640 + (i % 2) * 110, y = rowY[i / 2];
        label(QString::fromLatin1(captions[i]), x, y, 45)->setObjectName(QStringLiteral("depotCaption"));
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("depotTime"));
        e->setGeometry(x + 45, y, 57, 19);
        m_depot[std::size_t(i)] = e;
        connectTimeBox(e, [this, e] { depotExit(e); });
    }
    for (int side = 0; side < 2; ++side) {
        auto *box = new QComboBox(this);
        box->setObjectName(QStringLiteral("depotReturn"));
        box->setGeometry(860, rowY[side], 140, 19);
        // returnCalculate turns the index of the chosen item into a vkr::ReturnMode, so the order
        // of the items must stay that of the modes.
        box->addItems({QStringLiteral("Depot to Depot"), QStringLiteral("No Return Time"),
                       side == 0 ? QStringLiteral("Return Depot") : QStringLiteral("Return to Depot")});
        box->setCurrentIndex(-1);
        m_return[std::size_t(side)] = box;
        // The activated signal comes from the user's choice and not from setCurrentIndex, so
        // clearing the boxes in FormShow calculates nothing.
        connect(box, &QComboBox::activated, this, [this, side] {
            returnCalculate(side == 1);
            DisplayServicesFromMyJob();
            RunPrice();
        });
    }

    label(QStringLiteral("Fuel Levy"), 100, 388, 60);
    m_fuelLevy = new QLineEdit(this);
    m_fuelLevy->setGeometry(160, 386, 50, 21);
    label(QStringLiteral("%"), 212, 388, 12);
    auto *calculate = new QPushButton(QStringLiteral("Calculate"), this);
    calculate->setGeometry(228, 385, 80, 25);
    calculate->setAutoDefault(false);
    connect(calculate, &QPushButton::clicked, this, [this] { Button5Click(); });
    Button3 = new QPushButton(QStringLiteral("Mark as Costed"), this);
    Button3->setGeometry(480, 385, 110, 25);
    Button3->setAutoDefault(false);
    connect(Button3, &QPushButton::clicked, this, [this] {
        // Just notes the wish; the job is marked in Button1Click once the server has accepted the
        // save.
        m_costed = true;
        Button1Click();
    });
}

void TFSetTimeVKR::afterPayInfo()
{
    myJob.LoadExtraJobTimes();
    myJob.LoadReturnTimes();
    // A job without driver depot times of its own starts with the customer's, even when it has no
    // delivery stop and the rates below are skipped.
    if (!myJob.startJobDriver.isValid())
        myJob.startJobDriver = myJob.startJob;
    if (!myJob.finishJobDriver.isValid())
        myJob.finishJobDriver = myJob.finishJob;
    TStop *delivery = myJob.GetStopNo(1);
    if (!delivery)
        return;
    for (std::size_t k = 0; k < delivery->SServices.size(); ++k) {
        TService &line = delivery->SServices[k];
        const TRate *rate = customer ? customer->GetRate(line.Code) : nullptr;
        // The customer's rate comes first and a stored rate above zero replaces it. A cost of 8500
        // cents gives 85.00; a stored 90.00 then wins, while a stored zero leaves 85.00. Pay has
        // no such default.
        if (line.basis.toUpper() == QLatin1Char('T') && rate && rate->cost > 0)
            line.overrideChargeRate = Currency::fromCents(rate->cost);
        // The rates stored with the job become the lines' own, so they are
        // re-priced and saved again rather than lost after the first showing.
        const Currency charge = myJob.GetRateOverrideRate(QStringLiteral("hourlyCharge"), int(k), Currency());
        const Currency pay = myJob.GetRateOverrideRate(QStringLiteral("hourlyPay"), int(k), Currency());
        if (charge > Currency())
            line.overrideChargeRate = charge;
        if (pay > Currency())
            line.overridePayRate = pay;
    }
    // Stored rates are keyed by the line's position, which can shift when a line is deleted. The
    // lines carry the rates from here on, so the keyed entries are dropped.
    for (std::size_t k = 0; k < delivery->SServices.size(); ++k) {
        myJob.ClearRateOverrideRate(QStringLiteral("hourlyCharge"), int(k));
        myJob.ClearRateOverrideRate(QStringLiteral("hourlyPay"), int(k));
    }
}

void TFSetTimeVKR::FormShow()
{
    // No choice stands until the despatcher makes one, so a choice made for an earlier showing
    // does not carry over.
    for (QComboBox *box : m_return)
        box->setCurrentIndex(-1);
    TFSetTimeOrvel::FormShow();
    Button3->setVisible(PrefDoubleCheckJobs && !myJob.IsCosted && myJob.timeC.isValid());
    for (int line = 1; line <= Lines; ++line)
        if (!manual(line)->isHidden())
            manual(line)->setChecked(true);
}

void TFSetTimeVKR::afterLinesShown()
{
    const TStop *delivery = myJob.GetStopNo(1);
    for (int line = 1; line <= Lines; ++line) {
        const TService *s = lineService(line);
        for (int side = 0; side < 2; ++side) {
            QLineEdit *e = m_rates[std::size_t(side)][std::size_t(line)];
            e->setVisible(s != nullptr);
            // A rate of zero or less counts as none and leaves the box empty instead of showing a
            // zero amount.
            const Currency rate = s ? (side == 0 ? s->overrideChargeRate : s->overridePayRate) : Currency();
            // As the lines' boxes: the one being typed in keeps what is typed.
            ShowAgain(e, TypedKept::Held, [e, rate] {
                if (rate > Currency())
                    ShowAmountIn(e, rate);
                else
                    ShowEmptyFigureIn(e);
            });
        }
    }
    Q_UNUSED(delivery);
    const QDateTime times[4] = {myJob.startJob, myJob.finishJob, myJob.startJobDriver, myJob.finishJobDriver};
    for (int i = 0; i < 4; ++i)
        ShowTextAgain(m_depot[std::size_t(i)], ZELPrintTime(times[i]), TypedKept::Held);
}

// Works the lines' hourly rates into the job as the server's re-price left it, before the
// despatcher sees or saves it.
void TFSetTimeVKR::afterRePrice()
{
    vkr::ApplyHourlyRates(myJob);
}

// A line already on the job keeps the hourly rate it has when its code is changed, as newLine is
// false for it.
void TFSetTimeVKR::rateTaken(int, TService &s, const TRate &rate, bool newLine)
{
    // A new hourly line starts at the customer's hourly rate.
    if (newLine && s.basis.toUpper() == QLatin1Char('T') && rate.cost > 0)
        s.overrideChargeRate = Currency::fromCents(rate.cost);
}

void TFSetTimeVKR::FigureLineRequirements(int line)
{
    // Must run first: it locks column 11 on an unticked time line and on the fixed-price line,
    // which the lines below undo.
    TFSetTimeOrvel::FigureLineRequirements(line);
    if (!lineService(line))
        return;
    // The driver pay stays editable on every line, the fixed-price line too.
    field(11, line)->setReadOnly(false);
    field(11, line)->setFocusPolicy(Qt::StrongFocus);
}

// The new rate goes to the line before RunPrice, so the pricing that follows works with it. A
// refused text returns early and the line keeps its former rate. Nothing is taken while exits are
// switched off or the despatcher is on the way to Cancel.
void TFSetTimeVKR::rateExit(int line, bool pay)
{
    if (!processExits || cancelActive())
        return;
    TService *s = lineService(line);
    if (!s)
        return;
    QLineEdit *e = m_rates[pay ? 1 : 0][std::size_t(line)];
    Currency rate;
    // A rate box only passed through changes nothing.
    if (!FigureChanged(e, vkrRateRule(pay)) || !TakeFieldFigure(e, vkrRateRule(pay), rate))
        return;
    ShowAmountIn(e, rate);
    (pay ? s->overridePayRate : s->overrideChargeRate) = rate;
    RunPrice();
}

bool TFSetTimeVKR::fieldsMaySave()
{
    if (!TFSetTimeOrvel::fieldsMaySave())
        return false;
    // Lines fill from the top, so the first one without a service ends the check. The figure read
    // is thrown away: rateExit is what stores it.
    for (int line = 1; line <= Lines && lineService(line); ++line)
        for (const bool pay : {false, true}) {
            Currency rate;
            if (!TakeFieldFigure(m_rates[pay ? 1 : 0][std::size_t(line)], vkrRateRule(pay), rate))
                return false;
        }
    return true;
}

// Gives a typed time of day its date from the first valid job time: timeAP for leaving or timeC
// for arriving, then timeP, then timeR. With timeAP unset and timeP on a Tuesday, leaving at 06:30
// becomes Tuesday 06:30.
QDateTime TFSetTimeVKR::depotMoment(QTime t, bool leave) const
{
    const QDateTime order[3] = {leave ? myJob.timeAP : myJob.timeC, myJob.timeP, myJob.timeR};
    for (const QDateTime &d : order)
        if (d.isValid())
            return QDateTime(d.date(), t);
    // No day to give it: the time of day alone, on the zero day.
    return QDateTime(QDate(1899, 12, 30), t);
}

void TFSetTimeVKR::depotExit(QLineEdit *edit)
{
    const int which = int(std::find(m_depot.begin(), m_depot.end(), edit) - m_depot.begin());
    // An emptied box does not clear the job's time; the old one comes back when the lines are next
    // shown.
    if (edit->text().trimmed().isEmpty() || (which == 0 && cancelActive()))
        return;
    QTime t;
    const QDateTime held[4] = {myJob.startJob, myJob.finishJob, myJob.startJobDriver, myJob.finishJobDriver};
    // Refused in words and emptied: the job keeps its time, which the next
    // showing of the lines writes back.
    QString text = edit->text();
    if (!ValidTime(text, t, false)) {
        refuseTime(edit);
        return;
    }
    const QDateTime moment = depotMoment(t, which % 2 == 0);
    // Rewritten before the comparison below, so that a time typed in another style but equal to
    // the one held counts as unchanged.
    edit->setText(t.toString(QStringLiteral("HH:mm")));
    // Passed through, the box holds the time it showed: the returns and the
    // prices stay as they are.
    if (edit->text() == ZELPrintTime(held[which]))
        return;
    // A customer time sets the driver's as well, a driver time just its own. With the driver
    // leaving at 06:15, changing the customer's leave to 05:45 moves both to 05:45, so driver
    // differences are entered last.
    switch (which) {
    case 0: myJob.startJob = myJob.startJobDriver = moment; break;
    case 1: myJob.finishJob = myJob.finishJobDriver = moment; break;
    case 2: myJob.startJobDriver = moment; break;
    default: myJob.finishJobDriver = moment; break;
    }
    // The driver's return is worked out again in either case, because a customer time has just
    // changed the driver's too.
    if (which < 2)
        returnCalculate(false);
    returnCalculate(true);
    DisplayServicesFromMyJob();
    RunPrice();
}

// Measures from the depot times to the arrival at stop 0 and the leaving of the last stop, which
// need not be stop 1. Missing stops go in as invalid times. It changes myJob alone, so callers
// show the lines and re-price afterwards.
void TFSetTimeVKR::returnCalculate(bool driver)
{
    const TStop *first = myJob.GetStopNo(0);
    const TStop *last = myJob.Stops.empty() ? nullptr : &myJob.Stops.back();
    const vkr::ReturnMode mode = vkr::ReturnMode(m_return[driver ? 1 : 0]->currentIndex());
    const int r = vkr::ReturnMinutes(mode, driver ? myJob.startJobDriver : myJob.startJob,
                                     first ? first->SArrive : QDateTime(), last ? last->SLeave : QDateTime(),
                                     driver ? myJob.finishJobDriver : myJob.finishJob);
    vkr::ApplyReturn(myJob, customer ? &*customer : nullptr, r, driver);
}

void TFSetTimeVKR::Button5Click()
{
    if (!processExits || cancelActive())
        return;
    const std::optional<Currency> percent = ReadFigure(m_fuelLevy->text());
    if (!percent || *percent < Currency()) {
        platform::Dialogs::error(QStringLiteral("Please enter a valid fuel levy percentage"));
        return;
    }
    QStringList codes;
    QList<bool> shown;
    for (int line = 1; line <= Lines; ++line) {
        codes << field(1, line)->text();
        shown << !field(1, line)->isHidden();
    }
    const int line = vkr::FuelLevyLine(codes, shown);
    if (line == 0) {
        platform::Dialogs::error(QStringLiteral("Cannot add fuel levy service as to many services already exist (max "
                                                "6). Please remove a service and try again."));
        return;
    }
    const TService *first = lineService(1);
    const FigureReading price = FieldFigure(field(6, 1), FigureRule(QStringLiteral("Price (Ex)")));
    const Currency levy = vkr::FuelLevy(price.value.value_or(first ? first->charge : Currency()), *percent);
    const Currency gst = vkr::Gst(levy);
    TService *s = lineService(line);
    // Pressing Calculate again refreshes the levy line instead of adding a second one. The box is
    // filled before StoreFieldsToMyJob, which reads the boxes back into the job.
    if (s && s->Code.trimmed().compare(QLatin1String("FL"), Qt::CaseInsensitive) == 0) {
        s->charge = levy;
        s->gst = gst;
        ShowAmountIn(field(6, line), levy);
        StoreFieldsToMyJob();
        return;
    }
    const TRate *rate = customer ? customer->GetRate(QStringLiteral("FL")) : nullptr;
    if (!rate) {
        platform::Dialogs::error(QStringLiteral("Failed to find this rate."));
        return;
    }
    description(line)->setText(rate->desc);
    TService added;
    // Either the service already on the chosen line is turned into the levy or a new one is
    // filled; the branches below differ in whether it must still join the delivery.
    TService &target = s ? *s : added;
    target.rateno = rate->rateno;
    target.Code = rate->code.left(10);
    target.desc = rate->desc.left(20);
    target.basis = rate->base.isEmpty() ? QChar() : rate->base.at(0);
    if (!s)
        rateTaken(line, added, *rate, true);
    if (s) {
        s->charge = levy;
        s->gst = gst;
        ShowAmountIn(field(6, line), levy);
        StoreFieldsToMyJob();
        RunPrice();
        return;
    }
    // push_back copies the service, so both amounts have to be in it beforehand.
    added.charge = levy;
    added.gst = gst;
    if (TStop *delivery = myJob.GetStopNo(1))
        delivery->SServices.push_back(added);
    DisplayServicesFromMyJob();
}

void TFSetTimeVKR::Button1Click()
{
    if (okWaitsForPrice())
        return;
    if (!maySave())
        return;
    StoreFieldsToMyJob();
    // The save, its extra times and its mark as costed: one act.
    const CommandAnswer saved = m_unanswered.send(saveWords(), [this] {
        const platform::AnswerWait wait(this, okButton(), QStringLiteral("Saving…"));
        const CommandAnswer a = SavePricePay([this](pugi::xml_node zel) {
            WritePricePayUpdate(zel, myJob, LineReturns::DriverAndDrop, false);
            // Goes in the same request as the prices, so rates and prices are accepted or refused
            // together.
            vkr::WriteHourlyRates(zel, myJob);
        });
        if (a.accepted) {
            myJob.SaveExtraJobTimes();
            if (m_costed)
                MarkJobCosted(myJob);
        }
        return a;
    });
    if (takeSaveAnswer(saved))
        accept();
}

bool VKRSetJobTime(const TListJob &job, QDateTime &start, QDateTime &finish, bool)
{
    // The form lives for this call alone; the times come back through start and finish, and the
    // last argument plays no part.
    TFSetTimeVKR f;
    return RunSetTime(f, job, start, finish);
}

bool VKRSetJobTime(const TZELJob &job, QDateTime &start, QDateTime &finish, bool)
{
    TFSetTimeVKR f;
    return RunSetTime(f, job, start, finish);
}
