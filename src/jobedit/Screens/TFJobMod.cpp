#include "jobedit/Screens/TFJobMod.h"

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
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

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

TFJobMod *FJobMod = nullptr;

namespace {

// Colours of the original screens, as QColor (they were 0x00BBGGRR).
const QColor FixedPriceColour(0xFF, 0x80, 0x80); // 8421631

QLineEdit *lineEdit(QWidget *parent, int maxLength = 0, bool upper = false)
{
    auto *e = new QLineEdit(parent);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (upper)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        });
    return e;
}

QLineEdit *readOnlyEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QToolButton *stopButton(QWidget *parent, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void setBase(QLineEdit *e, const QColor &colour)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Base, colour);
    e->setPalette(p);
}

// Runs f with the exit guard down, so the focus moves f makes do not act.
template <typename F> void withoutExits(bool &processExits, F f)
{
    const bool was = processExits;
    processExits = false;
    f();
    processExits = was;
}

}

TFJobMod::TFJobMod(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Modify Job Details"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto *top = new QVBoxLayout(this);
    top->setSpacing(6);
    buildHeader(top);
    buildStops(top);
    buildServices(top);

    RepriceTimer = new QTimer(this);
    RepriceTimer->setInterval(5);
    connect(RepriceTimer, &QTimer::timeout, this, &TFJobMod::RepriceTimerTimer);
    NextFieldTimer = new QTimer(this);
    NextFieldTimer->setInterval(10);
    connect(NextFieldTimer, &QTimer::timeout, this, [this] {
        NextFieldTimer->stop();
        focusNextChild();
    });
    setFixedSize(sizeHint().expandedTo(QSize(892, 591)));
}

TFJobMod::~TFJobMod()
{
    for (TStopAddress *box : visibleStops)
        delete box;
}

void TFJobMod::buildHeader(QVBoxLayout *top)
{
    auto *header = new QGroupBox(QStringLiteral("Job Details"), this);
    auto *g = new QGridLayout(header);
    auto label = [header](const char *text) { return new QLabel(QString::fromLatin1(text), header); };
    auto value = [header] {
        auto *l = new QLabel(header);
        l->setMinimumWidth(90);
        l->setStyleSheet(QStringLiteral("font-weight: bold;"));
        return l;
    };
    JobNumber = value();
    CustomerCode = value();
    CustomerName = value();
    JobDate = value();
    SpeedButton4 = stopButton(header, QStringLiteral("..."), QStringLiteral("Change Customer"));
    g->addWidget(label("Job Number :"), 0, 0);
    g->addWidget(JobNumber, 0, 1);
    g->addWidget(label("Customer Code :"), 1, 0);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(CustomerCode);
    codeRow->addWidget(SpeedButton4);
    codeRow->addStretch();
    g->addLayout(codeRow, 1, 1);
    g->addWidget(label("Customer Name :"), 2, 0);
    g->addWidget(CustomerName, 2, 1);
    g->addWidget(label("Job Date :"), 3, 0);
    g->addWidget(JobDate, 3, 1);

    auto *times = new QGroupBox(QStringLiteral("Job Times"), header);
    auto *tg = new QGridLayout(times);
    BookedTime = new QLabel(times);
    BookedBy = new QLabel(times);
    ReadyTime = new QLabel(times);
    PickupTime = new QLabel(times);
    AllocatedTime = new QLabel(times);
    AllocatedBy = new QLabel(times);
    ETDTime = new QLabel(times);
    int r = 0;
    for (auto [text, l, by] : {std::tuple{"Booked :", BookedTime, BookedBy}, std::tuple{"Ready :", ReadyTime, (QLabel *)nullptr},
                               std::tuple{"Picked Up :", PickupTime, (QLabel *)nullptr},
                               std::tuple{"Allocated :", AllocatedTime, AllocatedBy},
                               std::tuple{"ETD Time :", ETDTime, (QLabel *)nullptr}}) {
        tg->addWidget(new QLabel(QString::fromLatin1(text), times), r, 0);
        l->setMinimumWidth(150);
        tg->addWidget(l, r, 1);
        if (by)
            tg->addWidget(by, r, 2);
        ++r;
    }
    g->addWidget(times, 0, 2, 4, 1);
    ReturnFlag = new QLabel(QStringLiteral("Return Job"), header);
    ReturnFlag->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    ReturnFlag->hide();
    g->addWidget(ReturnFlag, 0, 3);

    // The job's fields and the fields of the leg's second stop.
    auto *fields = new QGridLayout;
    Ref1 = lineEdit(this, 16, true);
    Ref2 = lineEdit(this, 16, true);
    Ownno = lineEdit(this, 16, true);
    Pieces = lineEdit(this, 6);
    Weight = lineEdit(this, 8);
    Caller = lineEdit(this, 16, true);
    Caller->setFocusPolicy(Qt::ClickFocus);
    SpeedButton3 = stopButton(this, QStringLiteral("Cubic"), QStringLiteral("Cubic Calculator"));
    fields->addWidget(new QLabel(QStringLiteral("Reference 1 :")), 0, 0);
    fields->addWidget(Ref1, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Reference 2 :")), 0, 2);
    fields->addWidget(Ref2, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("Own Number :")), 0, 4);
    fields->addWidget(Ownno, 0, 5);
    fields->addWidget(new QLabel(QStringLiteral("Caller :")), 1, 0);
    fields->addWidget(Caller, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Pieces :")), 1, 2);
    fields->addWidget(Pieces, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Weight :")), 1, 4);
    auto *weightRow = new QHBoxLayout;
    weightRow->addWidget(Weight);
    weightRow->addWidget(SpeedButton3);
    fields->addLayout(weightRow, 1, 5);
    g->addLayout(fields, 4, 0, 1, 4);
    top->addWidget(header);

    auto *ready = new QHBoxLayout;
    Button10 = new QPushButton(QStringLiteral("Change Ready Time"), this);
    advancedBooking = new QCheckBox(QStringLiteral("Advanced Booking"), this);
    readyDateLabel = new QLabel(QStringLiteral("Ready Date :"), this);
    newReadyDate = new QDateEdit(this);
    newReadyDate->setCalendarPopup(true);
    newReadyDate->setDisplayFormat(__global_usa ? QStringLiteral("M/d/yyyy") : QStringLiteral("d/MM/yyyy"));
    readyTimeLabel = new QLabel(QStringLiteral("Time :"), this);
    newReadyTime = lineEdit(this, 10);
    newReadyTime->setMaximumWidth(90);
    deliveryWindowLabel = new QLabel(QStringLiteral("Delivery Window:"), this);
    deliveryWindow = lineEdit(this, 70);
    for (QWidget *w : std::initializer_list<QWidget *>{Button10, advancedBooking, readyDateLabel, newReadyDate,
                                                        readyTimeLabel, newReadyTime, deliveryWindowLabel, deliveryWindow})
        ready->addWidget(w);
    top->addLayout(ready);

    for (QLineEdit *e : {Ref1, Ref2, Ownno, Pieces, Weight, Caller, newReadyTime, deliveryWindow})
        e->installEventFilter(this);
    newReadyDate->installEventFilter(this);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFJobMod::ChangeCustomerClick);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFJobMod::CubicClick);
    connect(Button10, &QPushButton::clicked, this, &TFJobMod::ChangeReadyTimeClick);
    connect(advancedBooking, &QCheckBox::clicked, this, &TFJobMod::AdvancedBookingClick);
}

void TFJobMod::buildStops(QVBoxLayout *top)
{
    auto *row = new QHBoxLayout;
    ScrollBox = new QWidget(this);
    ScrollBox->setFixedSize(652, 172);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    strip = new QWidget(ScrollBox);
    strip->setGeometry(0, 0, 652, 172);
    row->addWidget(ScrollBox);

    auto *side = new QGridLayout;
    Button7 = stopButton(this, QStringLiteral("+ Before"), QStringLiteral("Add a stop before"));
    Button8 = stopButton(this, QStringLiteral("Delete"), QStringLiteral("Delete this stop"));
    SpeedButton1 = stopButton(this, QStringLiteral("Move >"), QStringLiteral("Move this stop to the right"));
    Button5 = stopButton(this, QStringLiteral("+ Before"), QStringLiteral("Add a stop before"));
    Button9 = stopButton(this, QStringLiteral("Delete"), QStringLiteral("Delete this stop"));
    SpeedButton2 = stopButton(this, QStringLiteral("< Move"), QStringLiteral("Move this stop to the left"));
    Button6 = stopButton(this, QStringLiteral("+ After"), QStringLiteral("Add a stop after"));
    side->addWidget(new QLabel(QStringLiteral("Left stop")), 0, 0);
    side->addWidget(new QLabel(QStringLiteral("Right stop")), 0, 1);
    side->addWidget(Button7, 1, 0);
    side->addWidget(Button5, 1, 1);
    side->addWidget(Button8, 2, 0);
    side->addWidget(Button9, 2, 1);
    side->addWidget(SpeedButton1, 3, 0);
    side->addWidget(SpeedButton2, 3, 1);
    side->addWidget(Button6, 4, 1);
    Button1 = new QPushButton(QStringLiteral("Prev Leg"), this);
    Button2 = new QPushButton(QStringLiteral("Next Leg"), this);
    Button11 = new QPushButton(QStringLiteral("Set Return"), this);
    side->addWidget(Button1, 5, 0);
    side->addWidget(Button2, 5, 1);
    side->addWidget(Button11, 6, 0, 1, 2);
    for (QToolButton *b : {Button7, Button8, SpeedButton1, Button5, Button9, SpeedButton2, Button6})
        b->setToolButtonStyle(Qt::ToolButtonTextOnly), b->setMinimumWidth(80);
    for (QPushButton *b : {Button1, Button2, Button11})
        b->setAutoDefault(false), b->setFocusPolicy(Qt::NoFocus);
    row->addLayout(side);
    row->addStretch();
    top->addLayout(row);

    connect(Button1, &QPushButton::clicked, this, &TFJobMod::PrevLeg);
    connect(Button2, &QPushButton::clicked, this, &TFJobMod::NextLeg);
    connect(Button7, &QToolButton::clicked, this, &TFJobMod::AddStopBeforeLeft);
    connect(Button5, &QToolButton::clicked, this, &TFJobMod::AddStopBeforeRight);
    connect(Button6, &QToolButton::clicked, this, &TFJobMod::AddStopAfter);
    connect(Button8, &QToolButton::clicked, this, &TFJobMod::DeleteLeftStop);
    connect(Button9, &QToolButton::clicked, this, &TFJobMod::DeleteRightStop);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFJobMod::MoveStopRight);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFJobMod::MoveStopLeft);
    connect(Button11, &QPushButton::clicked, this, &TFJobMod::SetReturnClick);
}

void TFJobMod::buildServices(QVBoxLayout *top)
{
    auto *g = new QGridLayout;
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    const char *heads[] = {"Code", "Description", "Quantity", "Amount Ex", "Amount Inc"};
    for (int c = 0; c < 5; ++c) {
        auto *h = new QLabel(QString::fromLatin1(heads[c]), this);
        h->setStyleSheet(QStringLiteral("font-weight: bold;"));
        g->addWidget(h, 0, c);
        if (c == 4)
            incHeading = h;
    }
    for (int i = 0; i < 6; ++i) {
        TModService &row = serviceFields[std::size_t(i)];
        row.code = lineEdit(this, 10, true);
        row.code->setObjectName(QStringLiteral("Code%1").arg(i));
        row.desc = lineEdit(this);
        row.desc->setReadOnly(true);
        row.desc->setFocusPolicy(Qt::NoFocus);
        row.qty = lineEdit(this, 20);
        row.qty->setObjectName(QStringLiteral("Qty%1").arg(i));
        row.TEx = lineEdit(this, 20);
        row.TEx->setObjectName(QStringLiteral("AmountEx%1").arg(i));
        row.TInc = lineEdit(this, 20);
        row.TInc->setObjectName(QStringLiteral("AmountInc%1").arg(i));
        row.code->setMaximumWidth(90);
        row.desc->setMinimumWidth(200);
        for (QLineEdit *e : {row.qty, row.TEx, row.TInc}) {
            e->setMaximumWidth(110);
            e->setAlignment(Qt::AlignRight);
        }
        g->addWidget(row.code, i + 1, 0);
        g->addWidget(row.desc, i + 1, 1);
        g->addWidget(row.qty, i + 1, 2);
        g->addWidget(row.TEx, i + 1, 3);
        g->addWidget(row.TInc, i + 1, 4);
        for (QLineEdit *e : {row.code, row.qty, row.TEx, row.TInc})
            e->installEventFilter(this);
        connect(row.code, &QLineEdit::textEdited, this, [this, i] { CodeChange(i); });
    }
    man0 = new QCheckBox(QStringLiteral("Manually Override Pricing"), this);
    g->addWidget(man0, 7, 0, 1, 2);
    connect(man0, &QCheckBox::clicked, this, &TFJobMod::OverrideClick);

    auto *totals = new QGridLayout;
    TotalEx = readOnlyEdit(this);
    TotalInc = readOnlyEdit(this);
    TOtherEx = readOnlyEdit(this);
    TOtherInc = readOnlyEdit(this);
    TFuelEx = readOnlyEdit(this);
    TFuelInc = readOnlyEdit(this);
    fuelLabel = new QLabel(QStringLiteral("Fuel Levy :"), this);
    totals->addWidget(new QLabel(QStringLiteral("Total Other Legs :")), 0, 0);
    totals->addWidget(TOtherEx, 0, 1);
    totals->addWidget(TOtherInc, 0, 2);
    totals->addWidget(fuelLabel, 1, 0);
    totals->addWidget(TFuelEx, 1, 1);
    totals->addWidget(TFuelInc, 1, 2);
    auto *totalLabel = new QLabel(QStringLiteral("Total :"));
    totalLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    totals->addWidget(totalLabel, 2, 0);
    totals->addWidget(TotalEx, 2, 1);
    totals->addWidget(TotalInc, 2, 2);

    auto *lower = new QHBoxLayout;
    lower->addLayout(g, 3);
    lower->addSpacing(12);
    auto *right = new QVBoxLayout;
    right->addLayout(totals);
    right->addStretch();
    auto *buttons = new QHBoxLayout;
    Button12 = new QPushButton(QStringLiteral("Add a Note"), this);
    Button3 = new QPushButton(QStringLiteral("&Ok"), this);
    Button4 = new QPushButton(QStringLiteral("&Cancel"), this);
    for (QPushButton *b : {Button12, Button3, Button4})
        b->setAutoDefault(false);
    buttons->addWidget(Button12);
    buttons->addStretch();
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    right->addLayout(buttons);
    lower->addLayout(right, 2);
    top->addLayout(lower);

    connect(Button3, &QPushButton::clicked, this, &TFJobMod::OkClick);
    connect(Button4, &QPushButton::clicked, this, &TFJobMod::reject);
    connect(Button12, &QPushButton::clicked, this, &TFJobMod::AddNoteClick);
}

// ---------------------------------------------------------------- set-up

void TFJobMod::SetupModify(const TZELJob &job)
{
    myJob = job;
    oldjob = myJob;
    NewJob = false;
    customer = LoadCustomer(myJob.clno);
}

void TFJobMod::SetupBook(const std::optional<TZELJob> &copyOf, bool createFromJob)
{
    m_createFromJob = createFromJob;
    setWindowTitle(createFromJob ? QStringLiteral("Create Job") : QStringLiteral("Book Job"));
    Caller->setFocusPolicy(Qt::StrongFocus);
    if (copyOf) {
        myJob = *copyOf;
        oldjob = myJob;
    } else {
        myJob = TZELJob();
        myJob.Stops.resize(2);
        myJob.Stops[1].SServices.resize(1);
        oldjob.reset();
    }
    NewJob = true;
    ResetForNewBooking(myJob, QDateTime::currentDateTime(), __global_zelusername);
    if (createFromJob)
        oldjob = myJob;
    if (copyOf)
        customer = LoadCustomer(myJob.clno);
    Button3->setText(QStringLiteral("Book Job"));
}

QString TFJobMod::suburbCaption(const QString &suburb, int subno) const
{
    if (!__global_usa)
        return suburb;
    return suburb + QLatin1Char(' ') + GetSuburbZipCode(myJob.company, subno);
}

bool TFJobMod::overrideOn() const
{
    return !man0->isHidden() && man0->isChecked();
}

TModService::Look TFJobMod::look() const
{
    return {__global_usa, overrideOn(), PrefGSTValue};
}

TStop *TFJobMod::legStop()
{
    return myJob.GetStopNo(currentLeg + 1);
}

void TFJobMod::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_activated)
        return;
    m_activated = true;
    FormShow();
    // Activation waits until the window is up, as the picker it opens is modal.
    QTimer::singleShot(0, this, &TFJobMod::FormActivate);
}

void TFJobMod::FormShow()
{
    processExits = false;
    reprice = RepriceControl();
    man0->setChecked(false);
    man0->setVisible(PrefAllowPriceOverride);

    const bool completed = myJob.timeC.isValid();
    if (NewJob) {
        newReadyTime->setText(ZELPrintTime(QDateTime::currentDateTime()));
        newReadyDate->setDate(QDate::currentDate());
        Button10->hide();
        for (QWidget *w : std::initializer_list<QWidget *>{readyDateLabel, readyTimeLabel, newReadyDate, newReadyTime})
            w->hide();
        deliveryWindow->clear();
    } else {
        for (QWidget *w : std::initializer_list<QWidget *>{advancedBooking, readyDateLabel, readyTimeLabel, newReadyDate,
                                                            newReadyTime, deliveryWindow, deliveryWindowLabel})
            w->hide();
        Button10->show();
    }
    SpeedButton4->setVisible(PrefChangeCustomerCode);
    if (completed) {
        for (QWidget *w : std::initializer_list<QWidget *>{Button10, Button11, SpeedButton4, Button7, Button5, Button6,
                                                            Button8, Button9, SpeedButton1, SpeedButton2})
            w->hide();
    }
    if (__global_usa)
        for (QWidget *w : std::initializer_list<QWidget *>{incHeading, TOtherInc, TotalInc, TFuelInc})
            w->hide();
    updateReturnButton();

    JobNumber->setText(JobNumberCaption(myJob, NewJob, PrefShowOwnNo));
    JobDate->setText(ZELDisplayDate(myJob.bday));
    CustomerCode->setText(myJob.clno);
    CustomerName->setText(myJob.cname);
    Caller->setText(myJob.caller);
    Ref1->setText(myJob.ref1);
    Ref2->setText(myJob.ref2);
    Ownno->setText(myJob.ownno);
    Pieces->setText(QString::number(myJob.pieces));
    Weight->setText(QString::number(myJob.weight));

    TotalEx->clear();
    TotalInc->clear();
    for (QWidget *w : std::initializer_list<QWidget *>{fuelLabel, TFuelEx, TFuelInc})
        w->setVisible(__global_includefuellevy && !(w == TFuelInc && __global_usa));

    BookedTime->setText(ZELPrintDateTime(myJob.timeB));
    BookedBy->setText(QStringLiteral("by ") + myJob.optrB);
    ReadyTime->setText(ZELPrintDateTime(myJob.timeR));
    const bool allocated = myJob.timeA.isValid();
    AllocatedTime->setText(allocated ? ZELPrintDateTime(myJob.timeA) : QString());
    AllocatedBy->setText(allocated ? QStringLiteral("by ") + myJob.optrA : QString());
    ETDTime->setText(ZELPrintDateTime(myJob.timeE));

    InitLegs();
    ShowLeg(0);
    if (!NewJob) {
        serviceFields[0].code->setFocus();
        serviceFields[0].code->selectAll();
    }
    processExits = true;
}

void TFJobMod::FormActivate()
{
    if (!NewJob || oldjob || !myJob.clno.isEmpty())
        return;
    QString code, name;
    const auto &search = jobEditPickers().ZELCustomerSearch;
    if (!search || !search(CustomerCode, code, name, 117)) {
        reject();
        return;
    }
    myJob.clno = code.left(10);
    myJob.cname = name.left(30);
    CustomerCode->setText(myJob.clno);
    CustomerName->setText(myJob.cname);
    customer = LoadCustomer(myJob.clno);
    const QString refusal = CreditRefusal(customer ? customer->crstat : QString());
    if (!refusal.isEmpty()) {
        platform::Dialogs::error(QStringLiteral("You can not book jobs for this account\r") + refusal);
        reject();
        return;
    }
    if (customer) {
        myJob.company = GetCompanyNumberFromCode(customer->company);
        TStop &first = myJob.Stops.front();
        first.SSuburb = suburbCaption(customer->dsuburb, customer->dsubno);
        first.SCode = customer->dsubno;
        if (!visibleStops.empty())
            visibleStops.front()->SetCaption(first.SSuburb);
    }
    withoutExits(processExits, [this] {
        if (!visibleStops.empty())
            visibleStops.front()->edit[0]->setFocus();
    });
}

// ---------------------------------------------------------------- legs

void TFJobMod::InitLegs()
{
    for (TStopAddress *box : visibleStops)
        delete box;
    visibleStops.clear();
    const int n = int(myJob.Stops.size());
    strip->resize(64 + TStopAddress::Pitch * qMax(n, 3), ScrollBox->height());
    for (int i = 0; i < n; ++i) {
        auto *box = new TStopAddress(64 + TStopAddress::Pitch * i, strip, i + 1, PrefMarkLegPickups);
        const TStop &stop = myJob.Stops[std::size_t(i)];
        box->SetAddress(stop, suburbCaption(stop.SSuburb, stop.SCode), i + 1, n);
        connect(box, &TStopAddress::frequentAddressClicked, this, &TFJobMod::boxFrequentAddress);
        connect(box, &TStopAddress::customerAddressClicked, this, &TFJobMod::boxCustomerAddress);
        connect(box, &TStopAddress::suburbClicked, this, &TFJobMod::boxSuburb);
        connect(box, &TStopAddress::pickupClicked, this, &TFJobMod::boxPickup);
        visibleStops.push_back(box);
    }
    currentLeg = 0;
    layoutStrip();
}

// The boxes stand in stop order; the strip scrolls so that the current leg's
// two boxes are in view.
void TFJobMod::layoutStrip()
{
    const int n = int(visibleStops.size());
    strip->resize(64 + TStopAddress::Pitch * qMax(n, 3), ScrollBox->height());
    for (int i = 0; i < n; ++i)
        visibleStops[std::size_t(i)]->setLeft(64 + TStopAddress::Pitch * i);
    strip->move(-TStopAddress::Pitch * currentLeg, 0);
}

void TFJobMod::RenumberStops()
{
    const int n = int(visibleStops.size());
    for (int i = 0; i < n; ++i)
        visibleStops[std::size_t(i)]->SetNumber(i + 1, n);
}

void TFJobMod::ShowLeg(int legno)
{
    currentLeg = legno;
    const int n = int(myJob.Stops.size());
    layoutStrip();
    if (legno + 1 < n) {
        PickupTime->setText(ZELPrintDateTime(myJob.Stops[std::size_t(legno)].StopDone));
        Button1->setEnabled(legno > 0);
        Button2->setEnabled(legno < n - 2);
        ShowServices(legno + 1);
        const bool deletable = !myJob.timeC.isValid() && n != 2;
        Button8->setVisible(deletable);
        Button9->setVisible(deletable);
    } else {
        Button1->setEnabled(false);
        Button2->setEnabled(false);
        Button8->hide();
        Button9->hide();
        PickupTime->clear();
    }
}

void TFJobMod::NextLeg()
{
    const int n = int(myJob.Stops.size());
    if (currentLeg + 2 >= n)
        return;
    movingRight = true;
    processExits = false;
    SaveAddress();
    ShowLeg(currentLeg + 1);
    serviceFields[0].code->setFocus();
    serviceFields[0].code->selectAll();
    movingRight = false;
    processExits = true;
}

void TFJobMod::PrevLeg()
{
    if (currentLeg <= 0)
        return;
    movingLeft = true;
    processExits = false;
    ShowLeg(currentLeg - 1);
    serviceFields[0].code->setFocus();
    serviceFields[0].code->selectAll();
    processExits = true;
    movingLeft = false;
}

void TFJobMod::SetButtonVisible(bool vis)
{
    for (QWidget *b : std::initializer_list<QWidget *>{Button7, Button5, Button6, Button8, Button9, SpeedButton1, SpeedButton2})
        b->setEnabled(vis);
    Button11->setEnabled(myJob.Stops.size() < 3);
}

void TFJobMod::updateReturnButton()
{
    if (__global_noreturnjobs) {
        Button11->setText(QStringLiteral("Set Return"));
        Button11->setVisible(myJob.Stops.size() == 2 && !myJob.timeC.isValid());
        ReturnFlag->hide();
    } else {
        ReturnFlag->setVisible(myJob.ReturnJob);
        Button11->setText(myJob.ReturnJob ? QStringLiteral("Unset Return") : QStringLiteral("Set Return"));
    }
    Button11->setEnabled(myJob.Stops.size() < 3);
}

bool TFJobMod::refuseAdd(bool withService)
{
    const legs::AddRefusal why = legs::CanAddStop(myJob, withService);
    if (why == legs::AddRefusal::NoService) {
        platform::Dialogs::error(QStringLiteral("You must have a service assigned to the job before adding an additional leg"));
        serviceFields[0].code->setFocus();
    }
    return why != legs::AddRefusal::None;
}

void TFJobMod::afterInsert(int showLeg)
{
    SaveAddress();
    InitLegs();
    ShowLeg(showLeg);
    RenumberStops();
    updateReturnButton();
    SetButtonVisible(true);
    RunPrice();
    processExits = true;
}

void TFJobMod::afterDelete(int showLeg)
{
    InitLegs();
    ShowLeg(showLeg);
    RenumberStops();
    updateReturnButton();
    SetButtonVisible(true);
    RunPrice();
    processExits = true;
}

void TFJobMod::AddStopBeforeLeft()
{
    if (refuseAdd(true))
        return;
    processExits = false;
    SaveAddress();
    legs::AddStopBeforeLeft(myJob, currentLeg);
    afterInsert(currentLeg);
}

void TFJobMod::AddStopBeforeRight()
{
    if (refuseAdd(true))
        return;
    processExits = false;
    SaveAddress();
    legs::AddStopBeforeRight(myJob, currentLeg);
    afterInsert(currentLeg);
}

void TFJobMod::AddStopAfter()
{
    if (int(myJob.Stops.size()) < 2 || refuseAdd(true))
        return;
    processExits = false;
    SaveAddress();
    legs::AddStopAfter(myJob, currentLeg, customer ? &*customer : nullptr, PrefAddLegsClearService);
    afterInsert(currentLeg + 1);
}

void TFJobMod::DeleteLeftStop()
{
    const int n = int(myJob.Stops.size());
    if (n <= 2)
        return;
    processExits = false;
    SaveAddress();
    const bool lastLeg = currentLeg == n - 2;
    legs::DeleteLeftStop(myJob, currentLeg);
    afterDelete(lastLeg ? currentLeg - 1 : currentLeg);
}

void TFJobMod::DeleteRightStop()
{
    const int n = int(myJob.Stops.size());
    if (n <= 2)
        return;
    processExits = false;
    SaveAddress();
    const bool lastLeg = currentLeg == n - 2;
    legs::DeleteRightStop(myJob, currentLeg);
    afterDelete(lastLeg ? currentLeg - 1 : currentLeg);
}

void TFJobMod::MoveStopRight()
{
    processExits = false;
    SaveAddress();
    const int n = int(myJob.Stops.size());
    legs::SwapLegStops(myJob, currentLeg);
    afterDelete(currentLeg + 2 < n ? currentLeg + 1 : currentLeg);
}

void TFJobMod::MoveStopLeft()
{
    processExits = false;
    SaveAddress();
    legs::SwapLegStops(myJob, currentLeg);
    afterDelete(currentLeg > 0 ? currentLeg - 1 : currentLeg);
}

void TFJobMod::SetReturnClick()
{
    if (__global_noreturnjobs) {
        if (refuseAdd(false))
            return;
        processExits = false;
        SaveAddress();
        legs::AddReturnLeg(myJob, currentLeg, customer ? &*customer : nullptr, PrefAddLegsClearService);
        afterInsert(currentLeg + 1);
        return;
    }
    myJob.ReturnJob = !myJob.ReturnJob;
    updateReturnButton();
    RunPrice();
}

void TFJobMod::SaveAddress()
{
    for (std::size_t i = 0; i < visibleStops.size() && i < myJob.Stops.size(); ++i)
        myJob.Stops[i].SAddress = legs::JoinAddressLines(visibleStops[i]->lines());
}

int TFJobMod::boxIndex(TStopAddress *box) const
{
    for (std::size_t i = 0; i < visibleStops.size(); ++i)
        if (visibleStops[i] == box)
            return int(i);
    return -1;
}

void TFJobMod::boxFrequentAddress(TStopAddress *box)
{
    const int i = boxIndex(box);
    const auto &find = jobEditPickers().FindZELAddress;
    if (i < 0 || !find)
        return;
    const std::optional<TAddress> a = find(myJob.clno);
    if (!a)
        return;
    TStop &stop = myJob.Stops[std::size_t(i)];
    stop.SAddress = a->name;
    stop.SSuburb = suburbCaption(a->suburb, a->subno);
    stop.SCode = a->subno;
    stop.SPostcode = a->postcode;
    box->SetLines({a->name, a->addr1, a->addr2, a->addr3, a->addr4});
    box->SetCaption(stop.SSuburb);
    RunPrice();
}

void TFJobMod::boxCustomerAddress(TStopAddress *box)
{
    const int i = boxIndex(box);
    if (i < 0 || !customer)
        return;
    if (!box->edit[0]->text().isEmpty()) {
        QString q = QStringLiteral("Are you sure you want to overwrite the address with the customers address\r\r") +
                    customer->name + QLatin1Char('\r');
        for (const QString &line : customer->daddr)
            q += line + QLatin1Char('\r');
        q += customer->dsuburb;
        if (!platform::Dialogs::question(q))
            return;
    }
    TStop &stop = myJob.Stops[std::size_t(i)];
    stop.SAddress = customer->daddr[0] + QLatin1Char('\r') + customer->daddr[1] + QLatin1Char('\r') + customer->daddr[2];
    stop.SSuburb = suburbCaption(customer->dsuburb, customer->dsubno);
    stop.SCode = customer->dsubno;
    stop.SPostcode = 0;
    box->SetLines({customer->name, customer->daddr[0], customer->daddr[1], customer->daddr[2], QString()});
    box->SetCaption(stop.SSuburb);
    RunPrice();
}

void TFJobMod::boxSuburb(TStopAddress *box)
{
    const int i = boxIndex(box);
    const auto &modify = jobEditPickers().JobModModifySuburb;
    if (i < 0 || !modify)
        return;
    const QPoint at = box->gb->mapToGlobal(QPoint(0, 0));
    TStop &stop = myJob.Stops[std::size_t(i)];
    if (!modify(myJob, stop, at.x(), at.y()))
        return;
    box->SetCaption(suburbCaption(stop.SSuburb, stop.SCode));
    RunPrice();
}

void TFJobMod::boxPickup(TStopAddress *box, bool on)
{
    const int i = boxIndex(box);
    if (i >= 0)
        myJob.Stops[std::size_t(i)].isPickup = on;
}

// ---------------------------------------------------------------- service rows

void TFJobMod::ShowServices(int stopIndex)
{
    TStop *drp = myJob.GetStopNo(stopIndex);
    if (!drp)
        return;
    Pieces->setText(QString::number(drp->pieces));
    Weight->setText(QString::number(drp->weight));
    Ref1->setText(drp->ref1);
    Ref2->setText(drp->ref2);
    Ownno->setText(drp->ownno);
    if (myJob.overriderating && !man0->isHidden())
        man0->setChecked(true);

    const TCustomer *cust = customer ? &*customer : nullptr;
    for (int i = 0; i < 6; ++i) {
        const TService *line = i < int(drp->SServices.size()) ? &drp->SServices[std::size_t(i)] : nullptr;
        serviceFields[std::size_t(i)].SetService(line, cust, look());
    }
    TModService &first = serviceFields[0];
    const bool fixed = myJob.IsFixedPrice() && !overrideOn();
    if (fixed) {
        first.TEx->setReadOnly(true);
        first.TInc->setReadOnly(true);
    }
    const QColor colour = fixed ? FixedPriceColour : palette().color(QPalette::Base);
    for (QLineEdit *e : {first.TEx, first.TInc, first.code})
        setBase(e, colour);
    ShowTotals(SumJobTotals(myJob, stopIndex));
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

int TFJobMod::rowOf(QObject *edit) const
{
    for (int i = 0; i < 6; ++i) {
        const TModService &r = serviceFields[std::size_t(i)];
        if (edit == r.code || edit == r.qty || edit == r.TEx || edit == r.TInc)
            return i;
    }
    return -1;
}

void TFJobMod::CodeChange(int row)
{
    if (!processExits || !customer)
        return;
    const auto &pickers = jobEditPickers();
    if (pickers.RunRateSearch)
        pickers.RunRateSearch(serviceFields[std::size_t(row)].code, customer->rates,
                              [this](QLineEdit *edit, const TRate &rate) { RateSelectCallback(edit, rate); });
}

void TFJobMod::RateSelectCallback(QLineEdit *edit, const TRate &rate)
{
    edit->setText(rate.code);
    NextFieldTimer->start();
}

void TFJobMod::CodeExit(int row)
{
    if (!processExits)
        return;
    processExits = false;
    if (const auto &hide = jobEditPickers().HideRateSearch)
        hide();
    TModService &fields = serviceFields[std::size_t(row)];
    TStop *stop = legStop();
    const QString code = fields.code->text();
    if (code.trimmed().isEmpty()) {
        if (!stop || row >= int(stop->SServices.size())) {
            Button3->setFocus();
        } else {
            stop->SServices.erase(stop->SServices.begin() + row);
            ShowServices(currentLeg + 1);
            RunPrice();
            fields.code->setFocus();
        }
        processExits = true;
        return;
    }
    const TRate *rate = customer ? customer->GetRate(code) : nullptr;
    if (!rate) {
        platform::Dialogs::error(QStringLiteral("Failed to find this rate."));
        fields.code->setFocus();
        fields.code->selectAll();
        processExits = true;
        return;
    }
    if (stop) {
        const TRate chosen = *rate;
        const bool changed = ApplyRateToLine(myJob, currentLeg + 1, row, *customer, chosen, PrefClearExtras);
        stop = legStop();
        fields.desc->setText(chosen.desc);
        const QChar basis = chosen.base.isEmpty() ? QChar() : chosen.base.at(0).toUpper();
        if (basis == QLatin1Char('E')) {
            SetEditable(fields.TEx, true, true);
            if (qobject_cast<QLineEdit *>(QApplication::focusWidget())) {
                fields.TEx->setFocus();
                fields.TEx->selectAll();
            }
        } else {
            SetEditable(fields.TEx, overrideOn(), overrideOn());
            SetEditable(fields.TInc, overrideOn(), overrideOn());
        }
        if (changed) {
            QCoreApplication::processEvents();
            RunPrice();
            QCoreApplication::processEvents();
        }
    }
    processExits = true;
}

void TFJobMod::QtyExit(int row)
{
    if (!processExits)
        return;
    TStop *stop = legStop();
    TService *line = stop ? stop->GetServNumber(row, false) : nullptr;
    if (!line)
        return;
    processExits = false;
    QLineEdit *qty = serviceFields[std::size_t(row)].qty;
    const QuantityEntry e = ParseServiceQuantity(qty->text(), line->basis);
    if (!e.rewritten.isEmpty())
        qty->setText(e.rewritten);
    if (e.qty != line->qty) {
        line->qty = e.qty;
        QCoreApplication::processEvents();
        RunPrice();
    }
    processExits = true;
}

void TFJobMod::AmountExExit(int row)
{
    if (!processExits)
        return;
    TStop *stop = legStop();
    if (!stop)
        return;
    processExits = false;
    TModService &fields = serviceFields[std::size_t(row)];
    TService *line = stop->GetServNumber(row, true);
    if (!fields.TEx->text().trimmed().isEmpty()) {
        const ChargeAndGst c = ChargeFromAmountEx(GetDollar(fields.TEx->text()), PrefGSTValue);
        line->charge = line->scharge = c.charge;
        line->gst = c.gst;
        fields.TInc->setText(PrintDollar(line->charge + line->gst));
        // Only a field painted money green marks a hand price, and this form never paints one.
        line->f10 = false;
        ShowServices(currentLeg + 1);
        line = legStop()->GetServNumber(row, true);
    } else {
        line->charge = line->gst = Currency();
    }
    fields.TEx->setText(PrintDollar(line->charge));
    QCoreApplication::processEvents();
    RunPrice();
    processExits = true;
}

void TFJobMod::AmountIncExit(int row)
{
    if (!processExits)
        return;
    TStop *stop = legStop();
    if (!stop)
        return;
    processExits = false;
    TModService &fields = serviceFields[std::size_t(row)];
    TService *line = stop->GetServNumber(row, true);
    if (!fields.TInc->text().trimmed().isEmpty()) {
        const ChargeAndGst c = ChargeFromAmountInc(GetDollar(fields.TInc->text()), PrefGSTValue, PrefGSTDivisor);
        line->charge = line->scharge = c.charge;
        line->gst = c.gst;
        line->f10 = false;
    } else {
        line->charge = line->scharge = Currency();
    }
    fields.TInc->setText(PrintDollar(AmountIncShown(line->charge, PrefGSTValue)));
    QCoreApplication::processEvents();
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
    TStop *stop = legStop();
    if (!stop)
        return;
    const QString text = field->text();
    const bool firstLeg = currentLeg == 0;
    if (field == Ref1) {
        stop->ref1 = text.left(20);
        if (firstLeg)
            myJob.ref1 = text.left(30);
    } else if (field == Ref2) {
        stop->ref2 = text.left(20);
        if (firstLeg)
            myJob.ref2 = text.left(30);
    } else if (field == Ownno) {
        stop->ownno = text.left(20);
        if (firstLeg)
            myJob.ownno = text.left(30);
    } else if (field == Pieces || field == Weight) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        (field == Pieces ? stop->pieces : stop->weight) = ok ? value : 0;
    }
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

// ---------------------------------------------------------------- pricing

void TFJobMod::RunPrice()
{
    RepriceTimer->start();
    reprice.start();
}

void TFJobMod::RepriceTimerTimer()
{
    RepriceTimer->stop();
    if (reprice.tick(overrideOn()) == RepriceControl::Tick::Price) {
        const bool was = processExits;
        processExits = false;
        if (myJob.PriceJob())
            ShowServices(currentLeg + 1);
        processExits = was;
    }
    if (reprice.finish())
        OkClick();
}

void TFJobMod::OkClick()
{
    if (reprice.running()) {
        reprice.deferOk();
        return;
    }
    SaveAddress();
    const int missing = FirstStopWithoutService(myJob);
    if (missing >= 0) {
        platform::Dialogs::error(QStringLiteral("Service on stop %1 is missing. Cannot update the job").arg(missing));
        return;
    }
    if (NewJob)
        bookNewJob();
    else
        replaceJob();
}

void TFJobMod::bookNewJob()
{
    const SaveAnswer a = SendBooking(myJob, overrideOn());
    if (!a.replied) {
        platform::Dialogs::error(QStringLiteral("Failed to book job.\r"));
        return;
    }
    if (!a.accepted) {
        platform::Dialogs::error(QStringLiteral("Failed to book job.\r") + a.message);
        return;
    }
    myJob.book = a.book;
    if (usernote && FZELP) {
        const TFZELP::Note note{usernote->code, usernote->optr, usernote->created, usernote->driver, usernote->note};
        FZELP->AddZELPNote(myJob.book, ConvertDateTimeToLong(myJob.bday.startOfDay()), &note);
    }
    platform::Dialogs::information(QStringLiteral("Job Booked Job number ") + QString::number(myJob.book));
    accept();
}

void TFJobMod::CheckForChanges()
{
    TNote note;
    note.code = QStringLiteral("MOD");
    note.optr = __global_zelusername.left(20);
    note.created = GetTimeNow();
    TZELJob before = oldjob ? *oldjob : TZELJob();
    note.note = ChangeNoteText(before, myJob).trimmed();
    if (oldjob)
        *oldjob = before;
    autonote = note;
}

void TFJobMod::replaceJob()
{
    CheckForChanges();
    const SaveAnswer a = SendJobReplace(myJob, usernote ? &*usernote : nullptr, *autonote, overrideOn(), cubics);
    // No answer is no save: the form stays open with everything typed.
    if (!a.replied) {
        platform::Dialogs::error(QStringLiteral("Failed to modify job.\r"));
        return;
    }
    if (!a.accepted) {
        platform::Dialogs::error(QStringLiteral("Failed to modify job.\r") + a.message);
        return;
    }
    accept();
}

// ---------------------------------------------------------------- other buttons

void TFJobMod::ChangeCustomerClick()
{
    const auto &search = jobEditPickers().ZELCustomerSearch;
    QString code = CustomerCode->text(), name = CustomerName->text();
    if (!search || !search(CustomerCode, code, name, 117))
        return;
    if (code.compare(myJob.clno, Qt::CaseInsensitive) == 0)
        return;
    CustomerCode->setText(code);
    CustomerName->setText(name);
    myJob.clno = code.left(10);
    customer = LoadCustomer(myJob.clno);
}

void TFJobMod::ChangeReadyTimeClick()
{
    const auto &change = jobEditPickers().ChangeReadyTime;
    QString reason;
    const QPoint at = Button10->mapToGlobal(QPoint(0, 0));
    const QDateTime t = change ? change(at.x(), at.y(), myJob, reason) : QDateTime();
    if (t.isValid()) {
        ReadyTime->setStyleSheet(QStringLiteral("color: red;"));
        ReadyTime->setText(ZELPrintDateTime(t));
        myJob.timeR = t;
        myJob.reqTimeChanged = t;
        myJob.reqTimeChangeReason = reason;
    }
    SaveAddress();
    const int changed = legs::SetPickupMarker(myJob, t, __global_usa);
    if (changed >= 0 && changed < int(visibleStops.size())) {
        const TStop &stop = myJob.Stops[std::size_t(changed)];
        visibleStops[std::size_t(changed)]->SetAddress(stop, suburbCaption(stop.SSuburb, stop.SCode), changed + 1,
                                                       int(myJob.Stops.size()));
    }
    RunPrice();
}

void TFJobMod::AdvancedBookingClick()
{
    const bool on = advancedBooking->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{readyDateLabel, readyTimeLabel, newReadyDate, newReadyTime})
        w->setVisible(on);
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime preset = PrefBookAdvancedTomorrow ? QDateTime(now.date().addDays(1), QTime(8, 0)) : now;
    newReadyDate->setDate(preset.date());
    newReadyTime->setText(ZELPrintTime(preset));
    if (!on) {
        myJob.timeR = QDateTime();
        myJob.reqTimeChanged = QDateTime();
        return;
    }
    myJob.timeR = preset;
    myJob.reqTimeChanged = myJob.timeR;
    withoutExits(processExits, [this] { newReadyTime->setFocus(); });
}

void TFJobMod::ReadyDateExit()
{
    if (!processExits || !advancedBooking->isChecked())
        return;
    const QTime time = myJob.timeR.isValid() ? myJob.timeR.time() : QTime(0, 0);
    myJob.timeR = QDateTime(newReadyDate->date(), time);
    myJob.reqTimeChanged = myJob.timeR;
}

void TFJobMod::ReadyTimeExit()
{
    if (!processExits || !advancedBooking->isChecked())
        return;
    processExits = false;
    QTime t;
    if (ValidTime(newReadyTime, t, true)) {
        if (t.isValid()) {
            myJob.timeR = QDateTime(newReadyDate->date(), t);
            myJob.reqTimeChanged = myJob.timeR;
        }
    } else {
        newReadyTime->setFocus();
        newReadyTime->selectAll();
    }
    processExits = true;
}

void TFJobMod::AddNoteClick()
{
    const auto &pickers = jobEditPickers();
    if (!usernote) {
        if (pickers.AddNote)
            usernote = pickers.AddNote(myJob.book, myJob.cname);
        return;
    }
    if (pickers.ModifyNote)
        pickers.ModifyNote(myJob.book, *usernote, myJob.cname);
}

void TFJobMod::CubicClick()
{
    TStop *stop = legStop();
    if (!stop)
        return;
    if (!cubicsMade) {
        cubicsMade = true;
        for (const TNote &n : myJob.notes)
            if (n.code.compare(QLatin1String("DIM"), Qt::CaseInsensitive) == 0)
                cubicnotes.push_back(n);
        for (const TDimensions &d : myJob.dimensions) {
            TCubic c;
            c.items = d.items;
            c.length = int(d.x);
            c.width = int(d.y);
            c.height = int(d.z);
            c.weight = int(d.kg * 1000);
            c.conv = int(d.conv);
            c.description = d.description;
            c.dgClass = d.dgclass;
            c.dgUN = d.dgUN;
            c.dgQty = d.dgqty;
            bool ok = false;
            c.area = d.volume.toDouble(&ok);
            if (!ok)
                c.area = 0;
            cubics.push_back(c);
        }
    }
    const auto &run = jobFormExtensions().RunCubicDimentions;
    int weight = stop->weight, pieces = stop->pieces;
    const QString service = stop->SServices.empty() ? QString() : stop->SServices.front().Code;
    if (!run || !run(cubicnotes, myJob.clno, service, cubics, weight, pieces))
        return;
    stop->weight = weight;
    stop->pieces = pieces;
    Weight->setText(QString::number(weight));
    Pieces->setText(QString::number(pieces));
}

// ---------------------------------------------------------------- keys and exits

void TFJobMod::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFJobMod::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int row = rowOf(watched);
        if (key->key() == Qt::Key_Down && row >= 0 && watched == serviceFields[std::size_t(row)].code) {
            const auto &pickers = jobEditPickers();
            if (!(pickers.FocusRateSearch && pickers.FocusRateSearch()))
                CodeChange(row);
            return true;
        }
    }
    if (event->type() != QEvent::FocusOut)
        return QDialog::eventFilter(watched, event);
    const int row = rowOf(watched);
    if (row >= 0) {
        const TModService &r = serviceFields[std::size_t(row)];
        if (watched == r.code)
            CodeExit(row);
        else if (watched == r.qty)
            QtyExit(row);
        else if (watched == r.TEx && !r.TEx->isReadOnly())
            AmountExExit(row);
        else if (watched == r.TInc && !r.TInc->isReadOnly())
            AmountIncExit(row);
    } else if (watched == Caller) {
        CallerExit();
    } else if (watched == newReadyTime) {
        ReadyTimeExit();
    } else if (watched == newReadyDate) {
        ReadyDateExit();
    } else if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
        StopFieldExit(edit);
    }
    return QDialog::eventFilter(watched, event);
}

void TFJobMod::done(int r)
{
    RepriceTimer->stop();
    NextFieldTimer->stop();
    if (const auto &hide = jobEditPickers().HideRateSearch)
        hide();
    QDialog::done(r);
}
