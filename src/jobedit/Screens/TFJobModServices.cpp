// The job form's service rows, amounts and totals.
#include "jobedit/Screens/TFJobMod.h"

#include "jobedit/Screens/JobFormWidgets.h"

#include "jobedit/ChangeNote.h"
#include "jobedit/Frames/TStopAddress.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/JobFormRequests.h"
#include "jobedit/JobFormRules.h"
#include "jobedit/LegRules.h"
#include "jobedit/ServiceLineRules.h"
#include "jobs/Suburbs.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "link/FieldRules.h"
#include "link/FigureFields.h"
#include "link/TypedBoxes.h"
#include "link/ZELTools.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace jobform;

// ---------------------------------------------------------------- service rows

void TFJobMod::ShowServices(int stopIndex)
{
    TStop *drp = myJob.GetStopNo(stopIndex);
    if (!drp)
        return;
    // A re-price shows the same stop again, perhaps while the despatcher is
    // typing in one of its fields.
    const bool again = stopIndex == m_shownStop;
    m_shownStop = stopIndex;
    const TypedKept kept = again ? TypedKept::All : TypedKept::None;
    ShowFigureAgain(Pieces, Currency::fromUnits(drp->pieces), kept);
    ShowFigureAgain(Weight, Currency::fromUnits(drp->weight), kept);
    const bool firstLeg = stopIndex == 1;
    ShowTextAgain(Ref1, LegFieldText(drp->ref1, myJob.ref1, firstLeg), kept);
    ShowTextAgain(Ref2, LegFieldText(drp->ref2, myJob.ref2, firstLeg), kept);
    ShowTextAgain(Ownno, LegFieldText(drp->ownno, myJob.ownno, firstLeg), kept);
    if (myJob.overriderating && !man0->isHidden() && overrideFromJob())
        man0->setChecked(true);

    const TCustomer *cust = customer ? &*customer : nullptr;
    for (int i = 0; i < 6; ++i) {
        const TService *line = i < int(drp->SServices.size()) ? &drp->SServices[std::size_t(i)] : nullptr;
        serviceFields[std::size_t(i)].SetService(line, cust, look(), again);
    }
    showFixedPrice(myJob.IsFixedPrice() && !overrideOn());
    ShowTotals(SumJobTotals(myJob, stopIndex));
    servicesShown(stopIndex, kept);
}

void TFJobMod::ShowTotals(const JobTotals &t)
{
    const TotalsText s = TotalsFor(t, __global_includefuellevy);
    TotalEx->setText(PrintDollar(s.totalEx));
    TotalInc->setText(PrintDollar(s.totalInc));
    TOtherEx->setText(PrintDollar(s.otherEx));
    TOtherInc->setText(PrintDollar(s.otherInc));
    TFuelEx->setText(PrintDollar(s.fuelEx));
    TFuelInc->setText(PrintDollar(s.fuelInc));
}

TJobFormDialog::RowEdits TFJobMod::rowEdits(int row) const
{
    const TModService &r = serviceFields[std::size_t(row)];
    return {r.code, r.qty, r.TEx, r.TInc};
}

void TFJobMod::RateSelectCallback(QLineEdit *edit, const TRate &rate)
{
    edit->setText(rate.code);
    NextFieldTimer->start();
}

void TFJobMod::CodeExit(int row)
{
    if (!beginCodeExit())
        return;
    TModService &fields = serviceFields[std::size_t(row)];
    TStop *stop = legStop();
    const QString code = fields.code->text();
    if (code.trimmed().isEmpty()) {
        const TService *line = stop && row < int(stop->SServices.size()) ? &stop->SServices[std::size_t(row)] : nullptr;
        if (!line) {
            exitFocus(Button3);
        } else if (line->Code.trimmed().isEmpty()) {
            // The empty line a new job starts with: nothing to take away,
            // and the keyboard goes on to its quantity.
        } else {
            stop->SServices.erase(stop->SServices.begin() + row);
            fields.code->setModified(false);
            ShowServices(currentLeg + 1);
            RunPrice();
            exitFocus(fields.code);
        }
        processExits = true;
        return;
    }
    const TRate *rate = rateForRow(row, code);
    if (!rate)
        return;
    if (stop) {
        const TRate chosen = *rate;
        const bool changed =
            ApplyRateToLine(myJob, currentLeg + 1, row, *customer, chosen, PrefClearExtras, carriesAddedDrop());
        fields.desc->setText(chosen.desc);
        fields.code->setModified(false);
        rateEntered(row, chosen, changed);
    }
    processExits = true;
}

void TFJobMod::rateEntered(int row, const TRate &rate, bool changed)
{
    TModService &fields = serviceFields[std::size_t(row)];
    const QChar basis = rate.base.isEmpty() ? QChar() : rate.base.at(0).toUpper();
    if (basis == QLatin1Char('E')) {
        SetEditable(fields.TEx, true, true);
        if (qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            exitFocus(fields.TEx, true);
    } else {
        SetEditable(fields.TEx, overrideOn(), overrideOn());
        SetEditable(fields.TInc, overrideOn(), overrideOn());
    }
    // No events are handled here: this runs as the focus leaves the code,
    // perhaps inside the press of a click on OK whose release must still
    // reach OK.
    if (changed)
        RunPrice();
}

void TFJobMod::quantityEntered(TService &line, const Currency &qty)
{
    line.qty = qty;
    RunPrice();
}

void TFJobMod::AmountExExit(int row)
{
    amountExit(row, false);
}

void TFJobMod::AmountIncExit(int row)
{
    amountExit(row, true);
}

void TFJobMod::amountExit(int row, bool withGst)
{
    TModService &fields = serviceFields[std::size_t(row)];
    QLineEdit *box = withGst ? fields.TInc : fields.TEx;
    // Passing through an amount the form showed changes nothing.
    if (!processExits || !box->isModified())
        return;
    Currency typed;
    const FigureRule rule = AmountRule(withGst ? QStringLiteral("Amount Inc") : QStringLiteral("Amount Ex"),
                                       true); // a credit on the job
    if (!FigureChanged(box, rule)) {
        box->setModified(false);
        return;
    }
    if (!TakeFieldFigure(box, rule, typed)) {
        refuseEntry();
        return;
    }
    box->setModified(false);
    TService *line = lineForExit(row);
    if (!line)
        return;
    // In this form a typed amount is no manual price: it goes with the quote
    // that follows, whose figure the line then takes. Only "Manually Override
    // Pricing", which stops the quotes, keeps what was typed.
    line->f10 = false;
    const GstSplit c = withGst ? SplitInclusive(typed, InclusiveRule::ChargeUpGstOnCharge)
                               : ChargeFromAmountEx(typed, PrefGSTValue);
    line->charge = line->scharge = c.charge;
    line->gst = c.gst;
    ShowServices(currentLeg + 1);
    RunPrice();
    processExits = true;
}

void TFJobMod::StopFieldExit(QLineEdit *field)
{
    if (!processExits)
        return;
    if (field == deliveryWindow) {
        myJob.despatchNote = deliveryWindow->text();
        return;
    }
    if (!storeLegField(field))
        refuseEntry();
}

bool TFJobMod::storeLegField(QLineEdit *field)
{
    TStop *stop = legStop();
    if (!stop)
        return true;
    const QString text = field->text();
    const bool firstLeg = currentLeg == 0;
    // A reference left as it was shown changes nothing: on the first leg it
    // may be the job's own, which the stop does not carry.
    const auto edit = [&](QString &stopValue, QString &jobValue) {
        if (text == LegFieldText(stopValue, jobValue, firstLeg))
            return;
        stopValue = text.left(20);
        if (firstLeg)
            jobValue = text.left(30);
    };
    if (field == Ref1) {
        edit(stop->ref1, myJob.ref1);
    } else if (field == Ref2) {
        edit(stop->ref2, myJob.ref2);
    } else if (field == Ownno) {
        edit(stop->ownno, myJob.ownno);
    } else if (field == Pieces) {
        // What cannot be read is said and the stop keeps what it had.
        qint64 pieces = 0;
        if (!TakeFieldWhole(Pieces, CountRule(QStringLiteral("Pieces")), pieces))
            return false;
        stop->pieces = int(std::min<qint64>(pieces, std::numeric_limits<int>::max()));
    } else if (field == Weight) {
        // Whole kilograms: the server keeps no fraction of one.
        qint64 weight = 0;
        if (!TakeFieldWhole(Weight, WeightRule(QStringLiteral("Weight")), weight))
            return false;
        stop->weight = int(std::min<qint64>(weight, std::numeric_limits<int>::max()));
    }
    field->setModified(false);
    return true;
}

bool TFJobMod::storeLegFields()
{
    for (QLineEdit *field : {Ref1, Ref2, Ownno, Pieces, Weight})
        if (field->isModified() && !storeLegField(field))
            return false;
    return true;
}

void TFJobMod::CallerExit()
{
    myJob.caller = Caller->text().left(30);
}

void TFJobMod::OverrideClick()
{
    const bool on = man0->isChecked();
    for (TModService &row : serviceFields) {
        for (QLineEdit *e : {row.TEx, row.TInc}) {
            SetEditable(e, on, on);
            e->setEnabled(on);
        }
    }
}

