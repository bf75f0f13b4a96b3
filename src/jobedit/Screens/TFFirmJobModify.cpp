#include "jobedit/Screens/TFFirmJobModify.h"

#include "jobs/JobFields.h"

#include "jobedit/Screens/JobFormWidgets.h"

#include "jobedit/Frames/TModService.h"
#include "link/AmountBoxes.h"
#include "link/LayoutOptions.h"

#include "jobedit/FirmFormRules.h"
#include "jobedit/Frames/TStopAddress.h"
#include "jobedit/JobFormRequests.h"
#include "jobedit/JobFormRules.h"
#include "jobedit/LegRules.h"
#include "jobedit/ServiceLineRules.h"
#include "jobs/Suburbs.h"
#include "link/LayoutOptions.h"
#include "link/FigureFields.h"
#include "link/TypedBoxes.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "platform/AnswerWait.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace jobform;

TFFirmJobModify::TFFirmJobModify(const QString &caption, Columns columns, int repriceMs, QWidget *parent)
    : TJobFormDialog(111, parent)
{
    setWindowTitle(caption);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xD3, 0xE2, 0xFE)); // 16704467
    setPalette(p);
    auto *top = new QVBoxLayout(this);
    top->setSpacing(6);
    buildHeader(top);
    extraArea = new QVBoxLayout;
    top->addLayout(extraArea);
    buildStops(top);
    buildServices(top, columns);

    Timer = new QTimer(this);
    Timer->setSingleShot(true);
    Timer->setInterval(repriceMs);
    connect(Timer, &QTimer::timeout, this, &TFFirmJobModify::TimerTimer);
}

TFFirmJobModify::~TFFirmJobModify()
{
    deleteStopBoxes();
}

void TFFirmJobModify::buildHeader(QVBoxLayout *top)
{
    auto *header = new QGroupBox(QStringLiteral("Job Details"), this);
    auto *g = new QGridLayout(header);
    buildHeaderLabels(header, header);
    Caller = valueLabel(header);
    int r = 0;
    for (auto [text, l] : {std::pair{"Job Number :", JobNumber}, std::pair{"Job Date :", JobDate},
                           std::pair{"Customer Code :", CustomerCode}, std::pair{"Customer Name :", CustomerName},
                           std::pair{"Caller :", Caller}}) {
        g->addWidget(new QLabel(QString::fromLatin1(text), header), r, 0);
        g->addWidget(l, r++, 1);
    }
    addTimeRows(g, 2, 130, 4);
    g->addWidget(ReturnFlag, 0, 5);
    top->addWidget(header);
}

void TFFirmJobModify::buildStops(QVBoxLayout *top)
{
    buildStopStrip(160);
    top->addWidget(ScrollBox);

    const QString plus = QStringLiteral("+"), del = QStringLiteral("Delete");
    buildStopButtons({plus, del, QStringLiteral(">"), plus, QStringLiteral("<"), del, plus}, [this] { AddStopBefore(); },
                     [this] { AddStopBetween(); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    for (QToolButton *b : {Button7, Button8, SpeedButton1, Button5, SpeedButton2, Button9, Button6})
        buttons->addWidget(b);
    buttons->addWidget(Button2);
    buttons->addStretch();
    top->addLayout(buttons);
}

void TFFirmJobModify::buildServices(QVBoxLayout *top, Columns columns)
{
    QStringList heads{QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Quantity"),
                      QStringLiteral("Amount Ex")};
    if (columns.inc)
        heads << QStringLiteral("Amount Inc");
    if (columns.pay)
        heads << QStringLiteral("Driver Pay");
    QGridLayout *g = buildRowGrid(heads);
    for (int i = 0; i < 6; ++i) {
        TFirmService &row = serviceFields[std::size_t(i)];
        buildRowEdits(i, columns.inc, row.code, row.desc, row.qty, row.TEx, row.TInc);
        row.desc->setMinimumWidth(180);
        std::vector<QLineEdit *> cells{row.code, row.desc, row.qty, row.TEx};
        if (row.TInc)
            cells.push_back(row.TInc);
        if (columns.pay) {
            row.dpay = lineEdit(this, 20);
            row.dpay->setObjectName(QStringLiteral("DAmountEx%1").arg(i));
            row.dpay->installEventFilter(this);
            cells.push_back(row.dpay);
        }
        for (int c = 0; c < int(cells.size()); ++c) {
            g->addWidget(cells[std::size_t(c)], i + 1, c);
            if (c >= 2) {
                cells[std::size_t(c)]->setMaximumWidth(100);
                cells[std::size_t(c)]->setAlignment(Qt::AlignRight);
            }
            if (c >= 3)
                FitAmountBox(cells[std::size_t(c)], 100);
        }
        row.code->setMaximumWidth(80);
    }

    totalsGrid = new QGridLayout;
    TotalEx = totalEdit(this);
    TOtherEx = totalEdit(this);
    totalsGrid->addWidget(new QLabel(QStringLiteral("Total Other Legs :")), 0, 0);
    totalsGrid->addWidget(TOtherEx, 0, 1);
    auto *total = new QLabel(QStringLiteral("Total :"));
    total->setStyleSheet(QStringLiteral("font-weight: bold;"));
    totalsGrid->addWidget(total, 1, 0);
    totalsGrid->addWidget(TotalEx, 1, 1);
    if (columns.inc) {
        TotalInc = totalEdit(this);
        TOtherInc = totalEdit(this);
        totalsGrid->addWidget(TOtherInc, 0, 2);
        totalsGrid->addWidget(TotalInc, 1, 2);
    }

    buttonRow = buildLowerArea(top, g, totalsGrid);
}

// ---------------------------------------------------------------- set-up

bool TFFirmJobModify::LoadJob(int book, int bday)
{
    std::optional<TZELJob> job = LoadJobByJobNo(book, bday);
    if (!job)
        return false;
    SetupJob(*job);
    return true;
}

void TFFirmJobModify::SetupJob(const TZELJob &job)
{
    myJob = job;
    oldjob = job;
    autonote.reset();
    customer = LoadCustomer(myJob.clno);
}

void TFFirmJobModify::FormShow()
{
    processExits = false;
    reprice = RepriceControl();
    if (myJob.timeC.isValid())
        for (QWidget *b : std::initializer_list<QWidget *>{Button7, Button8, SpeedButton1, Button5, SpeedButton2, Button9, Button6})
            b->hide();
    ReturnFlag->setVisible(myJob.ReturnJob);

    JobNumber->setText(JobNumberCaption(myJob, false, PrefShowOwnNo));
    Caller->setText(myJob.caller);
    showJobHeader();

    InitLegs();
    ShowLeg(0);
    formShown();
    processExits = true;
}

// ---------------------------------------------------------------- legs

void TFFirmJobModify::InitLegs()
{
    deleteStopBoxes();
    m_shownStop = -1;
    const int n = int(myJob.Stops.size());
    for (int i = 0; i < n; ++i) {
        auto *box = new TStopAddress(111 + TStopAddress::Pitch * i, strip, i + 1, false);
        box->fa->hide();
        box->ca->hide();
        const TStop &stop = myJob.Stops[std::size_t(i)];
        box->SetAddress(stop, suburbCaption(stop), i + 1, n);
        connect(box, &TStopAddress::suburbClicked, this, &TFFirmJobModify::boxSuburb);
        visibleStops.push_back(box);
    }
    layoutStrip();
}

void TFFirmJobModify::ShowLeg(int n)
{
    currentLeg = qMax(n, 0);
    layoutStrip();
    const int stops = int(myJob.Stops.size());
    PickupTime->setText(ZELPrintDateTime(LegPickupTime(myJob, currentLeg)));
    Button1->setEnabled(currentLeg > 0);
    Button2->setEnabled(currentLeg < stops - 2);
    ShowServices(currentLeg + 1);
    const bool deletable = !myJob.timeC.isValid() && stops > 2;
    Button8->setVisible(deletable);
    Button9->setVisible(deletable);
    legShown();
}

void TFFirmJobModify::SetButtonVisible(bool vis)
{
    for (QWidget *b : std::initializer_list<QWidget *>{Button7, Button8, SpeedButton1, Button5, SpeedButton2, Button9, Button6})
        b->setEnabled(vis);
}

void TFFirmJobModify::afterStopsChanged(int showLeg, bool price)
{
    InitLegs();
    ShowLeg(showLeg);
    RenumberStops();
    SetButtonVisible(true);
    if (price)
        RunPrice();
    processExits = true;
}

bool TFFirmJobModify::beginStopChange(bool adding)
{
    const int n = int(myJob.Stops.size());
    if (adding ? n >= firmlegs::MaxStops || currentLeg + 1 >= n : n <= 2)
        return false;
    SetButtonVisible(false);
    processExits = false;
    SaveAddress();
    return true;
}

void TFFirmJobModify::AddStopBefore()
{
    if (!beginStopChange(true))
        return;
    firmlegs::AddStopBefore(myJob, currentLeg, clearsNewStopAmounts());
    afterStopsChanged(currentLeg, true);
}

void TFFirmJobModify::AddStopBetween()
{
    if (!beginStopChange(true))
        return;
    firmlegs::AddStopBetween(myJob, currentLeg, clearsNewStopAmounts());
    afterStopsChanged(currentLeg, true);
}

void TFFirmJobModify::AddStopAfter()
{
    if (!beginStopChange(true))
        return;
    firmlegs::AddStopAfter(myJob, currentLeg, customer ? &*customer : nullptr, clearsNewStopAmounts());
    afterStopsChanged(currentLeg + 1, true);
}

void TFFirmJobModify::DeleteLeftStop()
{
    const bool lastLeg = currentLeg == int(myJob.Stops.size()) - 2;
    if (!beginStopChange(false))
        return;
    legs::DeleteLeftStop(myJob, currentLeg);
    afterStopsChanged(lastLeg ? currentLeg - 1 : currentLeg, false);
}

void TFFirmJobModify::DeleteRightStop()
{
    const bool lastLeg = currentLeg == int(myJob.Stops.size()) - 2;
    if (!beginStopChange(false))
        return;
    legs::DeleteRightStop(myJob, currentLeg);
    afterStopsChanged(lastLeg ? currentLeg - 1 : currentLeg, false);
}

void TFFirmJobModify::MoveStopRight()
{
    SetButtonVisible(false);
    processExits = false;
    SaveAddress();
    const int n = int(myJob.Stops.size());
    legs::SwapLegStops(myJob, currentLeg);
    afterStopsChanged(currentLeg + 2 < n ? currentLeg + 1 : currentLeg, true);
}

void TFFirmJobModify::MoveStopLeft()
{
    SetButtonVisible(false);
    processExits = false;
    SaveAddress();
    legs::SwapLegStops(myJob, currentLeg);
    afterStopsChanged(currentLeg > 0 ? currentLeg - 1 : 0, true);
}

void TFFirmJobModify::SaveAddress()
{
    for (std::size_t i = 0; i < visibleStops.size() && i < myJob.Stops.size(); ++i) {
        QString address;
        for (const QString &line : visibleStops[i]->lines())
            address += line + QLatin1Char('\n');
        myJob.Stops[i].SAddress = address;
    }
}

void TFFirmJobModify::ReadyTimeClick()
{
    const QDateTime t = pickReadyTime();
    SaveAddress();
    // The marker is looked for in the first stop only.
    if (!myJob.Stops.empty() && myJob.Stops.front().SAddress.contains(QLatin1String("*** P/U"))) {
        TZELJob firstOnly;
        firstOnly.Stops.push_back(myJob.Stops.front());
        legs::SetPickupMarker(firstOnly, t, __global_usa);
        myJob.Stops.front().SAddress = firstOnly.Stops.front().SAddress;
        if (!visibleStops.empty())
            visibleStops.front()->SetAddress(myJob.Stops.front(), suburbCaption(myJob.Stops.front()), 1,
                                             int(myJob.Stops.size()));
    }
    RunPrice();
}

// ---------------------------------------------------------------- service rows

bool TFFirmJobModify::isMoneyGreen(const QLineEdit *e) const
{
    return e->palette().color(QPalette::Base) == MoneyGreen;
}

void TFFirmJobModify::ShowServices(int stopIndex)
{
    const TStop *drp = myJob.GetStopNo(stopIndex);
    // The same stop shown again (a price came, a line went) leaves the box
    // being typed in as it is; its exit takes it as it is left.
    const TypedKept kept = stopIndex == m_shownStop ? TypedKept::Held : TypedKept::None;
    m_shownStop = stopIndex;
    for (int i = 0; i < 6; ++i) {
        const TService *line = drp && i < int(drp->SServices.size()) ? &drp->SServices[std::size_t(i)] : nullptr;
        SetService(i, line, kept);
    }
    if (coloursFixedPrice())
        showFixedPrice(myJob.IsFixedPrice());
    showTotals(stopIndex);
}

void TFFirmJobModify::showTotals(int stopIndex)
{
    const JobTotals t = SumJobTotals(myJob, stopIndex);
    TotalEx->setText(PrintDollar(t.jobEx));
    TOtherEx->setText(PrintDollar(t.jobEx - t.legEx));
    if (TotalInc) {
        TotalInc->setText(PrintDollar(t.jobEx + t.jobGst));
        TOtherInc->setText(PrintDollar(t.jobEx + t.jobGst - t.legEx - t.legGst));
    }
}

void TFFirmJobModify::SetService(int row, const TService *svc, TypedKept kept)
{
    TFirmService &r = serviceFields[std::size_t(row)];
    r.hasService = svc != nullptr;
    if (!svc) {
        for (QLineEdit *e : {r.code, r.desc, r.qty})
            ShowTextAgain(e, QString(), kept);
        // Empty amounts as shown: a row passed through adds no line.
        for (QLineEdit *e : {r.TEx, r.TInc, r.dpay})
            if (e)
                ShowAgain(e, kept, [e] { ShowEmptyFigureIn(e); });
        return;
    }
    ShowTextAgain(r.code, svc->Code, kept);
    r.desc->setText(svc->desc);
    SetEditable(r.qty, true, true);
    SetEditable(r.TEx, svc->f10, false);
    setBase(r.TEx, svc->f10 ? MoneyGreen : palette().color(QPalette::Base));
    if (r.TInc)
        SetEditable(r.TInc, false, false);
    const QChar basis = svc->basis.toUpper();
    if (basis == QLatin1Char('$') || basis == QLatin1Char('E')) {
        setBase(r.TEx, palette().color(QPalette::Base));
        if (r.TInc)
            SetEditable(r.TInc, true, true);
        SetEditable(r.qty, false, false);
    }
    ShowTextAgain(r.qty, quantityShown(*svc), kept);
    ShowAmountAgain(r.TEx, svc->charge, kept);
    if (r.TInc)
        ShowAmountAgain(r.TInc, svc->charge + svc->gst, kept);
    if (r.dpay)
        ShowAmountAgain(r.dpay, svc->dpay, kept);
}

TJobFormDialog::RowEdits TFFirmJobModify::rowEdits(int row) const
{
    const TFirmService &r = serviceFields[std::size_t(row)];
    return {r.code, r.qty, r.TEx, r.TInc};
}

QWidget *TFFirmJobModify::payBox(int row) const
{
    const TFirmService &r = serviceFields[std::size_t(row)];
    return r.dpay ? payOrCharge(r.dpay, r.TEx) : nullptr;
}

void TFFirmJobModify::RateSelectCallback(QLineEdit *edit, const TRate &rate)
{
    edit->setText(rate.code);
    QTimer::singleShot(0, this, [this] { focusNextChild(); });
}

void TFFirmJobModify::CodeExit(int row)
{
    if (!beginCodeExit())
        return;
    TFirmService &fields = serviceFields[std::size_t(row)];
    TStop *stop = legStop();
    const QString code = fields.code->text().trimmed();
    if (code.isEmpty()) {
        if (stop && row < int(stop->SServices.size())) {
            stop->SServices.erase(stop->SServices.begin() + row);
            ShowServices(currentLeg + 1);
            if (rePricesRemovedLine())
                RunPrice();
            exitFocus(fields.code);
        } else if (emptyCodeGoesToOk()) {
            exitFocus(Button3);
        }
        processExits = true;
        return;
    }
    const TRate *rate = rateForRow(row, code);
    if (!rate)
        return;
    fields.desc->setText(rate->desc);
    TService *line = stop ? stop->GetServNumber(row, true) : nullptr;
    if (line && line->Code.compare(rate->code, Qt::CaseInsensitive) != 0) {
        line->rateno = rate->rateno;
        line->Code = rate->code.left(10);
        line->desc = rate->desc.left(20);
        line->basis = rate->base.isEmpty() ? QChar() : rate->base.at(0);
        fields.hasService = true;
        const QChar basis = line->basis.toUpper();
        if (basis == QLatin1Char('E') || basis == QLatin1Char('F')) {
            line->qty = Currency::fromUnits(1);
            fields.qty->setText(QStringLiteral("1.00"));
        }
        if (basis == QLatin1Char('E')) {
            QLineEdit *typed = fields.TInc ? fields.TInc : fields.TEx;
            SetEditable(typed, true, true);
            typed->setEnabled(true);
            exitFocus(typed, true);
        } else {
            if (basis != QLatin1Char('F') && locksPricedAmounts()) {
                fields.TEx->setReadOnly(true);
                if (fields.TInc)
                    fields.TInc->setReadOnly(true);
            }
            RunPrice();
        }
    }
    processExits = true;
}

QString TFFirmJobModify::quantityShown(const TService &line) const
{
    return FirmQuantityText(line.basis, line.qty, hoursAndMinutes());
}

void TFFirmJobModify::quantityEntered(TService &line, const Currency &qty)
{
    line.qty = qty;
    RunPrice();
}

TService *TFFirmJobModify::takeAmountEx(int row)
{
    QLineEdit *edit = serviceFields[std::size_t(row)].TEx;
    // A box only passed through, or retyped as the figure it held, changes
    // nothing. A credit is taken as the job forms take one.
    const FigureRule rule = AmountRule(QStringLiteral("Amount Ex"), true);
    if (!FigureChanged(edit, rule))
        return nullptr;
    TService *line = lineForExit(row);
    if (!line)
        return nullptr;
    Currency typed;
    if (!takeRowAmount(edit, rule, typed))
        return nullptr;
    line->charge = line->scharge = typed;
    line->f10 = isMoneyGreen(edit);
    return line;
}

bool TFFirmJobModify::takeRowAmount(QLineEdit *edit, const FigureRule &rule, Currency &out)
{
    if (TakeFieldFigure(edit, rule, out))
        return true;
    processExits = true;
    return false;
}

void TFFirmJobModify::AmountExExit(int row)
{
    TService *line = takeAmountEx(row);
    if (!line)
        return;
    ShowAmountIn(serviceFields[std::size_t(row)].TEx, line->charge);
    QCoreApplication::processEvents();
    RunPrice();
    processExits = true;
}

void TFFirmJobModify::AmountIncExit(int row)
{
    TFirmService &fields = serviceFields[std::size_t(row)];
    const FigureRule rule = AmountRule(QStringLiteral("Amount Inc"), true);
    TService *line = fields.TInc && FigureChanged(fields.TInc, rule) ? lineForExit(row) : nullptr;
    if (!line)
        return;
    Currency amount;
    if (!takeRowAmount(fields.TInc, rule, amount))
        return;
    const GstSplit split = SplitInclusive(amount, InclusiveRule::GstToTheCent);
    line->charge = line->scharge = split.charge;
    line->gst = split.gst;
    line->f10 = isMoneyGreen(fields.TInc);
    // The site's GST, not a fixed rate.
    ShowAmountIn(fields.TInc, WithGst(line->charge, PrefGSTValue));
    QCoreApplication::processEvents();
    RunPrice();
    processExits = true;
}

// ---------------------------------------------------------------- pricing and saving

void TFFirmJobModify::RunPrice()
{
    // One price at a time; a change meanwhile is priced before OK saves.
    if (reprice.running()) {
        reprice.changed();
        return;
    }
    reprice.start();
    Timer->start();
}

void TFFirmJobModify::TimerTimer()
{
    Timer->stop();
    repriceTick(true);
}

void TFFirmJobModify::OkClick()
{
    if (deferOkWhilePricing())
        return;
    SaveAddress();
    if (!linesMaySave() || !mayStillSave())
        return;
    // Answered, or not sent at all, the save leaves nothing on file; without
    // an answer it is said as one that may have gone through.
    UnansweredSend::Send words{.what = QStringLiteral("the change to job %1").arg(myJob.book),
                               .happened = QStringLiteral("gone through"),
                               .verb = QStringLiteral("Save"),
                               .inFull = QStringLiteral("the change to job %1 (%2) made on %3")
                                             .arg(myJob.book)
                                             .arg(myJob.cname.trimmed().isEmpty() ? myJob.clno.trimmed() : myJob.cname.trimmed(),
                                                  windowTitle())};
    // The job as the form holds it, its times and prices with it.
    words.fields = unanswered::BookingFields(myJob);
    const unanswered::Fields times = unanswered::TimeFields(myJob);
    words.fields.insert(words.fields.end(), times.begin() + 2, times.end());
    const QPointer<TFFirmJobModify> self(this);
    const CommandAnswer saved = m_unanswered.send(words, [this] {
        CommandAnswer a;
        a.answered = true;
        a.accepted = platform::WaitForAnswer(this, Button3, waitingText(), [this] { return save(); });
        return a;
    });
    if (!self || m_unanswered.stopped())
        return;
    if (saved.accepted)
        accept();
}

TNote TFFirmJobModify::CheckForChanges()
{
    TNote note;
    note.optr = __global_zelusername.left(20);
    note.created = GetTimeNow();
    note.note = FirmChangeNoteText(oldjob, myJob);
    autonote = note;
    return note;
}

void TFFirmJobModify::TimeExit(QLineEdit *edit)
{
    if (!processExits || cancelling())
        return;
    processExits = false;
    QTime t;
    if (ValidTime(edit, t, true))
        FillBroxTimes();
    processExits = true;
}

void TFFirmJobModify::TimesExit()
{
    if (!processExits || cancelling())
        return;
    processExits = false;
    FillBroxTimes();
    processExits = true;
}

// ---------------------------------------------------------------- keys and exits

void TFFirmJobModify::watch(QLineEdit *e)
{
    e->installEventFilter(this);
}

void TFFirmJobModify::done(int r)
{
    Timer->stop();
    TJobFormDialog::done(r);
}
