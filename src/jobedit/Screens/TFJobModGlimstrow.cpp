/*
 * Extends the job form with a driver pay column, pay totals and two waiting-time boxes, for
 * modifying existing jobs. The constructor adds these to the grids the base form has built;
 * formShown then decides what is visible, and servicesShown fills the rows for the stop on show.
 * Exits from the added boxes are caught in fieldExit, stored on the service lines and followed by
 * a re-price where needed, while other exits go on to the base form. The two entry functions at
 * the end run the form modally, one at a time.
 */
#include "jobedit/Screens/TFJobModGlimstrow.h"

#include "jobedit/Screens/JobFormWidgets.h"

#include "jobedit/ChangeNote.h"
#include "jobedit/Frames/TModService.h"
#include "jobedit/JobFormRules.h"
#include "jobedit/ServiceLineRules.h"
#include "link/AmountBoxes.h"
#include "link/FieldRules.h"
#include "link/FigureFields.h"
#include "link/Preferences.h"
#include "link/TypedBoxes.h"
#include "link/ZELTools.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

using namespace jobform;

namespace {

// Set only while the form runs. Both entry functions test it and refuse to open a second form.
TFJobModGlimstrow *FJobModGlimstrow = nullptr;

}

// The base constructor has already run, so its grids, service rows and override box exist and can
// be added to here.
TFJobModGlimstrow::TFJobModGlimstrow(QWidget *parent) : TFJobMod(parent)
{
    setWindowTitle(QStringLiteral("Glimstrow Mods"));
    // The pay is a sixth column of the service rows, its totals a column of the totals.
    payHeading = new QLabel(QStringLiteral("Driver Pay"), this);
    payHeading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    serviceGrid->addWidget(payHeading, 0, 5);
    for (int i = 0; i < 6; ++i) {
        QLineEdit *e = lineEdit(this, 20);
        e->setObjectName(QStringLiteral("DAmountEx%1").arg(i));
        e->setAlignment(Qt::AlignRight);
        FitAmountBox(e, 110);
        setBase(e, Cream);
        SetEditable(e, false, false);
        e->installEventFilter(this);
        DAmountEx[std::size_t(i)] = e;
        serviceGrid->addWidget(e, i + 1, 5);
        // Tabbing along a row reaches its pay after its amounts.
        setTabOrder(serviceFields[std::size_t(i)].TInc, e);
    }
    // One frame holds both pay totals, so hiding it hides them together. The stretch between them
    // keeps the other legs' pay at the top and the total at the bottom.
    auto *payFrame = new QFrame(this);
    payFrame->setFrameShape(QFrame::StyledPanel);
    payTotals = payFrame;
    auto *pt = new QVBoxLayout(payTotals);
    pt->setContentsMargins(2, 2, 2, 2);
    auto *payTotalsHeading = new QLabel(QStringLiteral("Driver Pay"), payTotals);
    TOtherPay = totalEdit(payTotals);
    TotalPay = totalEdit(payTotals);
    pt->addWidget(payTotalsHeading, 0, Qt::AlignRight);
    pt->addWidget(TOtherPay);
    pt->addStretch(1);
    pt->addWidget(TotalPay);
    totalsGrid->addWidget(payTotals, 0, 3, 4, 1);

    auto *extra = new QHBoxLayout;
    auto *waiting = new QGridLayout;
    wtp = lineEdit(this, 6);
    wtd = lineEdit(this, 6);
    vehicle = new QLabel(this);
    waiting->addWidget(new QLabel(QStringLiteral("Pickup Waiting Time :"), this), 0, 0);
    waiting->addWidget(wtp, 0, 1);
    waiting->addWidget(new QLabel(QStringLiteral("Delivery Waiting Time :"), this), 1, 0);
    waiting->addWidget(wtd, 1, 1);
    waiting->addWidget(new QLabel(QStringLiteral("Vehicle :"), this), 2, 0);
    waiting->addWidget(vehicle, 2, 1);
    extra->addLayout(waiting);
    extra->addStretch(1);
    // The cast relies on the base constructor having given the form a QVBoxLayout. If that layout
    // changes type, this line must change with it.
    static_cast<QVBoxLayout *>(layout())->addLayout(extra);
    for (QLineEdit *e : {wtp, wtd})
        e->installEventFilter(this);
    // The override box opens the amounts and the pay, never the amounts with GST.
    disconnect(man0, &QCheckBox::clicked, this, &TFJobMod::OverrideClick);
    connect(man0, &QCheckBox::clicked, this, &TFJobModGlimstrow::CheckBox4Click);
    // The base form fixed its size before these widgets were added, so the size is worked out
    // again.
    setFixedSize(sizeHint().expandedTo(QSize(892, 591)));
}

bool TFJobModGlimstrow::payShown() const
{
    // The heading stands for the whole column, since formShown switches them together. isVisibleTo
    // also answers correctly while the form itself is not yet on screen.
    return payHeading->isVisibleTo(this);
}

void TFJobModGlimstrow::formShown()
{
    // Runs near the end of FormShow and overrules it: the override box shows and the
    // change-customer button hides, whatever the preferences say.
    man0->setChecked(false);
    man0->show();
    SpeedButton4->hide();
    Caller->setReadOnly(true);
    vehicle->setText(myJob.vehicle);
    // The pay column only once the job is allocated.
    const bool pay = myJob.timeA.isValid();
    payHeading->setVisible(pay);
    payTotals->setVisible(pay);
    for (QLineEdit *e : DAmountEx)
        e->setVisible(pay);
    for (QWidget *w : std::initializer_list<QWidget *>{advancedBooking, readyDateLabel, readyTimeLabel, newReadyDate,
                                                        newReadyTime, deliveryWindowLabel, deliveryWindow, fuelLabel,
                                                        TFuelEx, TFuelInc})
        w->hide();
    if (myJob.timeC.isValid())
        Button11->hide();
    // setChecked does not emit clicked, so the boxes are brought into line with the cleared tick
    // by hand.
    CheckBox4Click();
}

void TFJobModGlimstrow::servicesShown(int stopIndex, TypedKept kept)
{
    const TStop *drp = myJob.GetStopNo(stopIndex);
    if (!drp)
        return;
    // Adds up the pay of every line on the job and, apart from it, that of the stop on show. If
    // the stops pay 0, 40 and 25 and stop 1 is shown, TotalPay is 65 and TOtherPay is 65 - 40 =
    // 25.
    Currency jobPay, legPay;
    for (std::size_t i = 0; i < myJob.Stops.size(); ++i)
        for (const TService &l : myJob.Stops[i].SServices) {
            jobPay += l.dpay;
            if (int(i) == stopIndex)
                legPay += l.dpay;
        }
    for (int i = 0; i < 6; ++i) {
        // Rows past the stop's last line have no line. With two lines, rows 2 to 5 get an empty
        // pay box and a locked amount with GST.
        const TService *line = i < int(drp->SServices.size()) ? &drp->SServices[std::size_t(i)] : nullptr;
        TModService &row = serviceFields[std::size_t(i)];
        QLineEdit *pay = DAmountEx[std::size_t(i)];
        if (line)
            ShowAmountAgain(pay, line->dpay, kept);
        else
            ShowTextAgain(pay, QString(), kept);
        // The amount with GST follows the amount without it; a hand price shows money green.
        const bool byAmount = line && (line->basis == QLatin1Char('$') || line->basis.toUpper() == QLatin1Char('E'));
        SetEditable(row.TInc, byAmount, byAmount);
        row.TInc->setEnabled(byAmount);
        // The colour is more than display: AmountExExit reads it back to set f10, so changing how
        // it is painted changes what is stored.
        setBase(row.TEx, line && line->f10 ? MoneyGreen : palette().color(QPalette::Base));
        if (line)
            row.desc->setText(line->desc);
    }
    // A fixed price keeps its first row locked, whether or not prices are typed by hand.
    if (myJob.IsFixedPrice())
        showFixedPrice(true);
    TotalPay->setText(PrintDollar(jobPay));
    TOtherPay->setText(PrintDollar(jobPay - legPay));

    // The pickup wait can be typed only while stop 1 is on show.
    wtp->setEnabled(stopIndex == 1);
    QString waited[2];
    for (const TService &l : drp->SServices) {
        // Turns the scaled quantity back into minutes. Should a code occur twice on the stop, the
        // later line is the one shown; with no such line the box is blank.
        const QString minutes = QString::number(l.qty.raw() / Currency::Scale);
        if (l.Code.compare(QLatin1String("WP"), Qt::CaseInsensitive) == 0)
            waited[0] = minutes;
        else if (l.Code.compare(QLatin1String("WD"), Qt::CaseInsensitive) == 0)
            waited[1] = minutes;
    }
    ShowTextAgain(wtp, waited[0], kept);
    ShowTextAgain(wtd, waited[1], kept);
    CheckBox4Click();
}

void TFJobModGlimstrow::quantityEntered(TService &line, const Currency &qty)
{
    // The driver is paid on the quantity typed too; every exit re-prices.
    line.qty = qty;
    line.dqty = qty;
    // Lets events already queued run before the re-price. The line is written before this call and
    // not used after it.
    QCoreApplication::processEvents();
    RunPrice();
}

void TFJobModGlimstrow::AmountExExit(int row)
{
    QLineEdit *e = serviceFields[std::size_t(row)].TEx;
    // A box only passed through changes nothing.
    TService *line = FigureChanged(e, AmountRule(QStringLiteral("Amount Ex"))) ? lineForExit(row) : nullptr;
    if (!line)
        return;
    // Noted before the figure is read, because an emptied box and a typed zero are treated
    // differently below.
    const bool typed = !e->text().trimmed().isEmpty();
    Currency amount;
    if (!TakeFieldFigure(e, AmountRule(QStringLiteral("Amount Ex")), amount)) {
        processExits = true;
        return;
    }
    // Emptying the box clears charge and gst but leaves scharge alone, whereas a typed amount sets
    // all three.
    if (!typed) {
        line->charge = line->gst = Currency();
    } else {
        const GstSplit c = ChargeFromAmountEx(amount, PrefGSTValue);
        line->charge = line->scharge = c.charge;
        line->gst = c.gst;
    }
    line->f10 = e->palette().color(QPalette::Base) == MoneyGreen;
    ShowAmountIn(e, line->charge);
    QCoreApplication::processEvents();
    // The amount with GST and the totals come with the re-price.
    RunPrice();
    processExits = true;
}

void TFJobModGlimstrow::rateEntered(int row, const TRate &rate, bool changed)
{
    // The same code again changes nothing; the override box plays no part.
    if (!changed)
        return;
    TModService &fields = serviceFields[std::size_t(row)];
    QLineEdit *pay = DAmountEx[std::size_t(row)];
    // Only the first letter of the base counts, in either case.
    if (!rate.base.isEmpty() && rate.base.at(0).toUpper() == QLatin1Char('E')) {
        // An amount rate: the amount and the pay are typed.
        for (QLineEdit *e : {fields.TEx, pay}) {
            SetEditable(e, true, true);
            e->setEnabled(true);
        }
        // The focus is moved to the amount only if it is in a line edit now. If the despatcher has
        // gone to a button, it stays there. No re-price follows, as the amount has still to be
        // typed; leaving its box brings one.
        if (qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            exitFocus(fields.TEx, true);
        return;
    }
    // With any other rate the figures come from pricing, so the three boxes are locked before it
    // runs.
    for (QLineEdit *e : {fields.TEx, fields.TInc, pay})
        SetEditable(e, false, false);
    QCoreApplication::processEvents();
    RunPrice();
    QCoreApplication::processEvents();
}

QString TFJobModGlimstrow::changeNoteText(TZELJob &before)
{
    return ChangeNoteText(before, myJob, ChangeNoteForm::Glimstrow);
}

void TFJobModGlimstrow::CheckBox4Click()
{
    // Called on a click and also after the rows are shown, so it must give the same result however
    // often it runs. It changes no figures and starts no pricing.
    const bool on = man0->isChecked();
    for (int i = 0; i < 6; ++i) {
        SetEditable(serviceFields[std::size_t(i)].TEx, on, on);
        SetEditable(DAmountEx[std::size_t(i)], on, on);
    }
}

void TFJobModGlimstrow::DAmountEx0Exit(int row)
{
    // The change is tested first, so that merely passing through a box, or leaving it while exits
    // are off, does not ask for a line.
    QLineEdit *e = DAmountEx[std::size_t(row)];
    const bool changed = processExits && FigureChanged(e, AmountRule(QStringLiteral("Driver Pay")));
    TService *line = changed ? lineForExit(row) : nullptr;
    if (!line)
        return;
    if (!TakeFieldFigure(e, AmountRule(QStringLiteral("Driver Pay")), line->dpay)) {
        processExits = true;
        return;
    }
    // A pay typed by hand is not a hand price.
    line->f10 = false;
    ShowAmountIn(e, line->dpay);
    QCoreApplication::processEvents();
    // The queued events have run, so this sees where the focus has ended up. If that is Button1 or
    // Button2, no re-price is started from here.
    if (QApplication::focusWidget() != Button1 && QApplication::focusWidget() != Button2)
        RunPrice();
    processExits = true;
}

void TFJobModGlimstrow::wtpExit(QLineEdit *field)
{
    if (!processExits)
        return;
    // One handler serves both boxes; which box was left decides the service code and the name used
    // in the rule.
    const QString code = field == wtp ? QStringLiteral("WP") : QStringLiteral("WD");
    // Minutes of waiting, within a day as every wait is.
    const FigureRule rule =
        DayMinutesRule(field == wtp ? QStringLiteral("Pickup Waiting Time") : QStringLiteral("Delivery Waiting Time"));
    qint64 typed = 0;
    if (!TakeFieldWhole(field, rule, typed))
        return;
    const int minutes = int(typed);
    // Looks for a line that already carries the code, stopping at the first blank row. With codes
    // HR and WP and 15 typed as the pickup wait, row 1 gets quantity 15 and goes through QtyExit
    // as if typed there.
    for (int i = 0; i < 6; ++i) {
        TModService &row = serviceFields[std::size_t(i)];
        if (row.code->text().trimmed().isEmpty())
            break;
        if (row.code->text().trimmed().compare(code, Qt::CaseInsensitive) == 0) {
            row.qty->setText(field->text());
            QtyExit(i);
            return;
        }
    }
    // Zero adds no line, though a zero typed for an existing line has already been passed on
    // above.
    if (minutes == 0)
        return;
    // Takes the first blank row for the new code. If all six are filled, nothing is added.
    for (int i = 0; i < 6; ++i) {
        TModService &row = serviceFields[std::size_t(i)];
        if (!row.code->text().trimmed().isEmpty())
            continue;
        // The code is set with exits off and CodeExit is then called directly, so it is handled
        // once.
        withoutExits(processExits, [&row, &code] { row.code->setText(code); });
        CodeExit(i);
        // Fetched only after CodeExit, which deals with the code. The minutes are stored only if
        // the line is there and really carries this code.
        TStop *stop = legStop();
        TService *line = stop ? stop->GetServNumber(i, false) : nullptr;
        if (line && line->Code.compare(code, Qt::CaseInsensitive) == 0) {
            // The driver waits as long as the customer is charged for.
            line->qty = line->dqty = Currency::fromUnits(minutes);
            row.qty->setText(field->text());
        }
        return;
    }
}

QWidget *TFJobModGlimstrow::payBox(int row) const
{
    // Null means the row has no pay box on show.
    return payShown() ? payOrCharge(DAmountEx[std::size_t(row)], serviceFields[std::size_t(row)].TEx) : nullptr;
}

CommandAnswer TFJobModGlimstrow::sendReplace()
{
    // The despatcher's note is optional and goes as null when absent. autonote is dereferenced, so
    // it must be set before this is called.
    return SendGlimstrowReplace(myJob, usernote ? &*usernote : nullptr, *autonote, man0->isChecked(), cubics);
}

void TFJobModGlimstrow::fieldExit(QObject *field)
{
    // The added boxes are caught first, since the base form would treat them as stop fields.
    for (int i = 0; i < 6; ++i)
        if (field == DAmountEx[std::size_t(i)]) {
            DAmountEx0Exit(i);
            return;
        }
    if (field == wtp || field == wtd)
        wtpExit(static_cast<QLineEdit *>(field));
    else
        TFJobMod::fieldExit(field);
}

// ---------------------------------------------------------------- entries

namespace {

bool runGlimstrow(const std::optional<TZELJob> &job)
{
    if (!job)
        return false;
    // The pointer is set before exec, whose event loop could let another request in, and cleared
    // only after the form is deleted. The result is read before the deletion.
    FJobModGlimstrow = new TFJobModGlimstrow;
    FJobModGlimstrow->SetupModify(*job);
    const bool ok = FJobModGlimstrow->exec() == QDialog::Accepted;
    delete FJobModGlimstrow;
    FJobModGlimstrow = nullptr;
    return ok;
}

}

// False is returned alike for a form already open, a day that is not valid, a job that does not
// load and a form that is cancelled.
bool RunModifyGlimstrowJob(int book, int bday, bool, bool fromdocket)
{
    if (FJobModGlimstrow)
        return false;
    const QDate day = JobDayToDate(bday);
    if (!day.isValid())
        return false;
    std::optional<TZELJob> job = LoadZELJob(book, day, fromdocket);
    // The job takes the day it was asked for, in place of whatever day it was loaded with.
    if (job)
        job->bday = day;
    return runGlimstrow(job);
}

// For a caller that already holds the job: nothing is loaded and its day is used as it stands.
bool RunModifyGlimstrowJob(const TZELJob &job, bool, bool)
{
    if (FJobModGlimstrow)
        return false;
    return runGlimstrow(job);
}
