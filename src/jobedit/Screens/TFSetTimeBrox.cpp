#include "jobedit/Screens/TFSetTimeBrox.h"

#include "jobedit/Screens/JobFormWidgets.h"

#include "jobedit/Frames/TModService.h"
#include "link/AmountBoxes.h"
#include "link/Clock.h"
#include "link/FigureFields.h"
#include "link/LayoutOptions.h"
#include "link/RegionalDateTime.h"

#include "jobedit/FirmFormRules.h"
#include "jobedit/FirmSave.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/ServiceLineRules.h"
#include "jobs/LineBreaks.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace jobform;

TFSetTimeBrox::TFSetTimeBrox(QWidget *parent) : TFSetTimeBrox(QStringLiteral("Brox Job Modify"), 1, parent) {}

TFSetTimeBrox::TFSetTimeBrox(const QString &caption, int repriceMs, QWidget *parent)
    : TFFirmJobModify(caption, Columns{true, false}, repriceMs, parent)
{
    jobTimes = new QGroupBox(QStringLiteral("Job Times"), this);
    jobTimesGrid = new QGridLayout(jobTimes);
    Edit11 = lineEdit(jobTimes, 8);
    Edit12 = lineEdit(jobTimes, 8);
    Edit13 = lineEdit(jobTimes, 8);
    Edit14 = lineEdit(jobTimes, 8);
    for (std::size_t i = 0; i < 4; ++i) {
        DatePick[i] = new QDateEdit(jobTimes);
        DatePick[i]->setCalendarPopup(true);
        DatePick[i]->setDisplayFormat(__global_usa ? QStringLiteral("M/d/yyyy") : QStringLiteral("d/MM/yyyy"));
        DatePick[i]->setFocusPolicy(Qt::ClickFocus);
    }
    const std::array<QLineEdit *, 4> edits = timeEdits();
    jobTimesGrid->addWidget(new QLabel(QStringLiteral("First Time"), jobTimes), 0, 0);
    jobTimesGrid->addWidget(new QLabel(QStringLiteral("Second Time"), jobTimes), 1, 0);
    for (int set = 0; set < 2; ++set) {
        for (int end = 0; end < 2; ++end) {
            const std::size_t i = std::size_t(set * 2 + end);
            jobTimesGrid->addWidget(new QLabel(end == 0 ? QStringLiteral("Start") : QStringLiteral("Finish"), jobTimes),
                                    set, 1 + end * 3);
            jobTimesGrid->addWidget(DatePick[i], set, 2 + end * 3);
            jobTimesGrid->addWidget(edits[i], set, 3 + end * 3);
            edits[i]->setMaximumWidth(70);
            watch(edits[i]);
        }
    }
    extraArea->addWidget(jobTimes);
}

QDate TFSetTimeBrox::emptySetDay() const
{
    return LocalToday();
}

int TFSetTimeBrox::breakMinutes(int) const
{
    return 0;
}

void TFSetTimeBrox::formShown()
{
    const std::array<QDateTime, 4> found{myJob.broxTime1[0].isValid() ? myJob.broxTime1[0] : myJob.timeP,
                                         myJob.broxTime1[1].isValid() ? myJob.broxTime1[1] : myJob.timeC,
                                         myJob.broxTime2[0], myJob.broxTime2[1]};
    const std::array<QLineEdit *, 4> edits = timeEdits();
    for (std::size_t i = 0; i < 4; ++i) {
        DatePick[i]->setDate(found[i].isValid() ? found[i].date() : emptySetDay());
        // As a typed time is written back, so that a box passed through reads as it was.
        edits[i]->setText(found[i].isValid() ? TypedTimeText(found[i].time()) : QString());
    }
    Edit11->setFocus();
    Edit11->selectAll();
    for (std::size_t i = 0; i < 4; ++i)
        oldtime[i] = edits[i]->text();
    m_workedSets = timeSets();
}

std::array<TimeSet, 2> TFSetTimeBrox::timeSets() const
{
    return {TimeSet{ComposeJobTime(DatePick[0]->date(), Edit11->text(), 0),
                    ComposeJobTime(DatePick[1]->date(), Edit12->text(), 30), breakMinutes(0)},
            TimeSet{ComposeJobTime(DatePick[2]->date(), Edit13->text(), 0),
                    ComposeJobTime(DatePick[3]->date(), Edit14->text(), 30), breakMinutes(1)}};
}

void TFSetTimeBrox::fieldExit(QObject *field)
{
    for (QLineEdit *e : timeEdits())
        if (field == e)
            TimeExit(e);
}

void TFSetTimeBrox::FillBroxTimes()
{
    const std::array<TimeSet, 2> sets = timeSets();
    const auto same = [](const TimeSet &a, const TimeSet &b) {
        return a.start == b.start && a.finish == b.finish && a.breakMinutes == b.breakMinutes;
    };
    if (same(sets[0], m_workedSets[0]) && same(sets[1], m_workedSets[1]))
        return;
    const int minutes = WorkedMinutes(sets[0], sets[1]);
    if (minutes < 0) {
        // No quantity below nothing goes to the line or the server.
        const int breaks = breakMinutes(0) + breakMinutes(1);
        platform::Dialogs::error(BreakOverrunText(1, false, breaks, minutes + breaks));
        return;
    }
    m_workedSets = sets;
    TStop *drop = myJob.GetStopNo(1);
    if (minutes == 0 || !drop || drop->SServices.empty())
        return;
    if (currentLeg == 0) {
        serviceFields[0].qty->setText(QString::number(minutes));
        const bool was = processExits;
        processExits = true;
        TJobFormDialog::QtyExit(0);
        processExits = was;
    } else if (drop->SServices.front().basis.toUpper() == QLatin1Char('T')) {
        drop->SServices.front().qty = Currency::fromUnits(minutes);
        RunPrice();
    }
}

void TFSetTimeBrox::fillSaveInput(FirmSaveInput &in) const
{
    Q_UNUSED(in);
}

bool TFSetTimeBrox::save()
{
    FirmSaveInput in;
    const std::array<QLineEdit *, 4> edits = timeEdits();
    for (std::size_t i = 0; i < 4; ++i) {
        in.days[i] = DatePick[i]->date();
        in.times[i] = edits[i]->text();
        in.oldTimes[i] = oldtime[i];
    }
    in.completeJob = completeJob;
    in.noReprice = PrefTimeModPays;
    fillSaveInput(in);
    const FirmSaveOutcome out = SaveFirmJob(myJob, in, CheckForChanges());
    if (out.focusTime) {
        QLineEdit *e = edits[std::size_t(*out.focusTime)];
        e->setFocus();
        e->selectAll();
    }
    return out.closed;
}

// ---------------------------------------------------------------- DWE

TFSetTimeDWE::TFSetTimeDWE(QWidget *parent) : TFSetTimeBrox(QStringLiteral("DWE Job Modify"), 100, parent)
{
    Edit15 = lineEdit(jobTimes, 6);
    Edit16 = lineEdit(jobTimes, 6);
    for (int set = 0; set < 2; ++set) {
        QLineEdit *e = set == 0 ? Edit15 : Edit16;
        jobTimesGrid->addWidget(new QLabel(QStringLiteral("Break"), jobTimes), set, 7);
        jobTimesGrid->addWidget(e, set, 8);
        e->setMaximumWidth(60);
        watch(e);
    }
    auto *driver = new QHBoxLayout;
    DriverNumber = new QLabel(this);
    DriverNumber->setStyleSheet(QStringLiteral("font-weight: bold;"));
    Rego = lineEdit(this, 8, true);
    TRego = lineEdit(this, 8, true);
    driver->addWidget(new QLabel(QStringLiteral("Driver :"), this));
    driver->addWidget(DriverNumber);
    driver->addSpacing(20);
    driver->addWidget(new QLabel(QStringLiteral("Rego Number :"), this));
    driver->addWidget(Rego);
    driver->addWidget(new QLabel(QStringLiteral("Trailer Rego :"), this));
    driver->addWidget(TRego);
    driver->addStretch();
    extraArea->addLayout(driver);
    if (const auto &attach = jobEditPickers().AttachAssetLookup) {
        attach(Rego, false);
        attach(TRego, true);
    }
}

QDate TFSetTimeDWE::emptySetDay() const
{
    return myJob.bday;
}

void TFSetTimeDWE::formShown()
{
    Edit15->setText(myJob.breaks[0] > 0 ? QString::number(myJob.breaks[0]) : QString());
    Edit16->setText(myJob.breaks[1] > 0 ? QString::number(myJob.breaks[1]) : QString());
    oldBreak1 = Edit15->text();
    oldBreak2 = Edit16->text();
    m_breaks = {std::max(myJob.breaks[0], 0), std::max(myJob.breaks[1], 0)};
    TFSetTimeBrox::formShown();
    originalRego.clear();
    originalTRego.clear();
    DriverNumber->clear();
    Rego->clear();
    TRego->clear();
    if (myJob.driver <= 0) {
        Rego->setEnabled(false);
        TRego->setEnabled(false);
        return;
    }
    if (const TdriverDetails *d = GetDriverDetails(myJob.driver)) {
        DriverNumber->setText(d->despno);
        Rego->setText(d->drrego.trimmed());
        TRego->setText(d->drtrego.trimmed());
        originalRego = Rego->text();
        originalTRego = TRego->text();
    }
}

void TFSetTimeDWE::fieldExit(QObject *field)
{
    if (field == Edit15 || field == Edit16) {
        if (!processExits || cancelling())
            return;
        const int set = field == Edit15 ? 0 : 1;
        QLineEdit *box = set == 0 ? Edit15 : Edit16;
        // The break it holds, however typed, even one past a day.
        if (ReadMinutes(box->text()) == m_breaks[std::size_t(set)])
            return TimesExit();
        const MinutesReading typed = ReadMinutesAs(box->text(), QStringLiteral("Break"), DurationBound::Day);
        if (!typed.ok()) {
            // Said in words: the break stays as it was taken.
            platform::Dialogs::errorIn(box, typed.error, m_breaks[std::size_t(set)] > 0
                                                             ? QString::number(m_breaks[std::size_t(set)])
                                                             : QString());
            return;
        }
        m_breaks[std::size_t(set)] = *typed.minutes;
        return TimesExit();
    }
    TFSetTimeBrox::fieldExit(field);
}

int TFSetTimeDWE::breakMinutes(int set) const
{
    const int held = m_breaks[std::size_t(set)];
    const QString text = (set == 0 ? Edit15 : Edit16)->text();
    if (ReadMinutes(text) == held)
        return held;
    return ReadMinutesAs(text, QStringLiteral("Break"), DurationBound::Day).minutes.value_or(held);
}

void TFSetTimeDWE::fillSaveInput(FirmSaveInput &in) const
{
    in.keepsBreaks = true;
    in.break1 = QString::number(breakMinutes(0));
    in.break2 = QString::number(breakMinutes(1));
    in.oldBreak1 = QString::number(ReadMinutes(oldBreak1).value_or(0));
    in.oldBreak2 = QString::number(ReadMinutes(oldBreak2).value_or(0));
    in.keepsVehicle = true;
    in.rego = Rego->text();
    in.trego = TRego->text();
    in.originalRego = originalRego;
    in.originalTRego = originalTRego;
}

void TFSetTimeDWE::AmountExExit(int row)
{
    SplitAmountExExit(*this, row);
}

void TFSetTimeDWE::AmountIncExit(int row)
{
    SplitAmountIncExit(*this, row);
}

void SplitAmountExExit(TFFirmJobModify &form, int row)
{
    TFirmService &fields = form.serviceFields[std::size_t(row)];
    // A box only passed through changes nothing.
    const FigureRule rule = AmountRule(QStringLiteral("Amount Ex"), true);
    TService *line = FigureChanged(fields.TEx, rule) ? form.lineForExit(row) : nullptr;
    if (!line)
        return;
    const bool typed = !fields.TEx->text().trimmed().isEmpty();
    Currency amount;
    if (!form.takeRowAmount(fields.TEx, rule, amount))
        return;
    line->charge = line->scharge = amount;
    if (typed)
        line->f10 = form.isMoneyGreen(fields.TEx);
    line->gst = GstOnCharge(line->charge);
    ShowAmountIn(fields.TEx, line->charge);
    if (fields.TInc)
        ShowAmountIn(fields.TInc, WithGst(line->charge, PrefGSTValue));
    QCoreApplication::processEvents();
    form.RunPrice();
    form.processExits = true;
}

void SplitAmountIncExit(TFFirmJobModify &form, int row)
{
    TFirmService &fields = form.serviceFields[std::size_t(row)];
    const FigureRule rule = AmountRule(QStringLiteral("Amount Inc"), true);
    TService *line = fields.TInc && FigureChanged(fields.TInc, rule) ? form.lineForExit(row) : nullptr;
    if (!line)
        return;
    const bool typed = !fields.TInc->text().trimmed().isEmpty();
    Currency amount;
    if (!form.takeRowAmount(fields.TInc, rule, amount))
        return;
    if (typed) {
        const GstSplit s = SplitInclusive(amount, InclusiveRule::ChargeUpGstCut);
        line->charge = line->scharge = s.charge;
        line->gst = s.gst;
        line->f10 = form.isMoneyGreen(fields.TInc);
        ShowAmountIn(fields.TEx, line->charge);
    } else {
        line->charge = line->scharge = line->gst = Currency();
    }
    ShowAmountIn(fields.TInc, line->charge + line->gst);
    QCoreApplication::processEvents();
    form.RunPrice();
    form.processExits = true;
}
