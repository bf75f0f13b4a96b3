/*
 * Builds the job form in code, fills it from a job and sends each field's exit to its handler. The
 * constructor lays out header, stops and service rows; then SetupModify or SetupBook must put a
 * job into myJob before the form is shown. Showing it runs FormShow, which copies myJob into the
 * boxes with processExits off, and then FormActivate, which asks for a customer when the booking
 * is brand new. The widgets are made once, and the later steps only show, hide or fill them
 * according to NewJob, the preferences and the job's state.
 */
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
#include "link/Clock.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TFJobMod *FJobMod = nullptr;

using namespace jobform;


// The three build calls each add their part to the same vertical layout, so their order is the
// order on screen. The timers are only made here, not started.
TFJobMod::TFJobMod(QWidget *parent) : TJobFormDialog(64, parent)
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
    // A QTimer repeats by default, so the handler stops it before moving the focus. Otherwise the
    // focus would jump on to another field every 10 ms.
    NextFieldTimer = new QTimer(this);
    NextFieldTimer->setInterval(10);
    connect(NextFieldTimer, &QTimer::timeout, this, [this] {
        NextFieldTimer->stop();
        focusNextChild();
    });
    // Comes last because sizeHint needs the finished layout. The form takes the larger of hint and
    // 892 by 591 in each direction, so a hint of 950 by 560 gives 950 by 591.
    setFixedSize(sizeHint().expandedTo(QSize(892, 591)));
}

TFJobMod::~TFJobMod()
{
    // Done here, while this class's own members still exist. The base destructors, and Qt's
    // deletion of child widgets, run only after this body.
    deleteStopBoxes();
}

void TFJobMod::buildHeader(QVBoxLayout *top)
{
    auto *header = new QGroupBox(QStringLiteral("Job Details"), this);
    auto *g = new QGridLayout(header);
    auto label = [header](const char *text) { return new QLabel(QString::fromLatin1(text), header); };
    auto *times = new QGroupBox(QStringLiteral("Job Times"), header);
    buildHeaderLabels(header, times);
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

    addTimeRows(new QGridLayout(times), 0, 150, 2);
    // Spans four grid rows, beside the job number, customer code, customer name and job date. The
    // fields grid then starts on row 4, below both.
    g->addWidget(times, 0, 2, 4, 1);
    g->addWidget(ReturnFlag, 0, 3);

    // The job's fields and the fields of the leg's second stop.
    auto *fields = new QGridLayout;
    Ref1 = lineEdit(this, 16, true);
    Ref2 = lineEdit(this, 16, true);
    Ownno = lineEdit(this, 16, true);
    Pieces = lineEdit(this, 10);
    Weight = lineEdit(this, 12);
    Caller = lineEdit(this, 16, true);
    Caller->setFocusPolicy(Qt::ClickFocus);
    // In the keyboard's order as drawn: after Own Number, before Pieces
    // (Book Job makes it a stop; Weight never goes back to it).
    setTabOrder(Ownno, Caller);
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
    ready->addStretch();
    // A push button in a QDialog is auto-default unless told otherwise, so Enter typed in a field
    // could press it.
    Button10->setAutoDefault(false);
    top->addLayout(ready);

    // The filter lets the form see these boxes' events, and fieldExit tells them apart. The ready
    // date is a QDateEdit, not a QLineEdit, so it cannot join this list and is added on its own.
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
    buildStopStrip(172);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    row->addWidget(ScrollBox);
    row->addSpacing(12);

    const QString before = QStringLiteral("+ Before"), del = QStringLiteral("Delete");
    buildStopButtons({before, del, QStringLiteral("Move >"), before, QStringLiteral("< Move"), del, QStringLiteral("+ After")},
                     [this] { AddStopBeforeLeft(); }, [this] { AddStopBeforeRight(); });
    auto *side = new QGridLayout;
    side->addWidget(new QLabel(QStringLiteral("Left stop")), 0, 0);
    side->addWidget(new QLabel(QStringLiteral("Right stop")), 0, 1);
    side->addWidget(Button7, 1, 0);
    side->addWidget(Button5, 1, 1);
    side->addWidget(Button8, 2, 0);
    side->addWidget(Button9, 2, 1);
    side->addWidget(SpeedButton1, 3, 0);
    side->addWidget(SpeedButton2, 3, 1);
    side->addWidget(Button6, 4, 1);
    Button11 = new QPushButton(QStringLiteral("Set Return"), this);
    side->addWidget(Button1, 5, 0);
    side->addWidget(Button2, 5, 1);
    side->addWidget(Button11, 6, 0, 1, 2);
    for (QToolButton *b : {Button7, Button8, SpeedButton1, Button5, Button9, SpeedButton2, Button6})
        b->setToolButtonStyle(Qt::ToolButtonTextOnly), b->setMinimumWidth(80);
    Button11->setAutoDefault(false);
    // Without a focus policy a click leaves the keyboard focus where it was, so pressing this
    // button does not by itself leave the field being typed in.
    Button11->setFocusPolicy(Qt::NoFocus);
    row->addLayout(side);
    row->addStretch();
    top->addLayout(row);

    connect(Button11, &QPushButton::clicked, this, &TFJobMod::SetReturnClick);
}

void TFJobMod::buildServices(QVBoxLayout *top)
{
    std::vector<QLabel *> headings;
    QGridLayout *g = buildRowGrid({QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Quantity"),
                                   QStringLiteral("Amount Ex"), QStringLiteral("Amount Inc")},
                                  &headings);
    // The last heading is "Amount Inc". It is kept so that FormShow can hide it together with the
    // other GST-inclusive boxes.
    incHeading = headings.back();
    serviceGrid = g;
    // Headings take grid row 0, so service row i goes on grid row i + 1. Rows 0 to 5 fill 1 to 6,
    // and the override box below them takes row 7. The count must match the size of serviceFields.
    for (int i = 0; i < 6; ++i) {
        TModService &row = serviceFields[std::size_t(i)];
        buildRowEdits(i, true, row.code, row.desc, row.qty, row.TEx, row.TInc);
        row.code->setMaximumWidth(90);
        row.desc->setMinimumWidth(200);
        for (QLineEdit *e : {row.qty, row.TEx, row.TInc}) {
            e->setMaximumWidth(110);
            e->setAlignment(Qt::AlignRight);
        }
        // A credit on the job shows with its sign.
        for (QLineEdit *e : {row.TEx, row.TInc})
            FitAmountBox(e, 110, true);
        g->addWidget(row.code, i + 1, 0);
        g->addWidget(row.desc, i + 1, 1);
        g->addWidget(row.qty, i + 1, 2);
        g->addWidget(row.TEx, i + 1, 3);
        g->addWidget(row.TInc, i + 1, 4);
    }
    man0 = new QCheckBox(QStringLiteral("Manually Override Pricing"), this);
    g->addWidget(man0, 7, 0, 1, 2);
    // Uses clicked, not toggled, because setChecked in code does not emit clicked. FormShow can
    // therefore clear the box without running OverrideClick.
    connect(man0, &QCheckBox::clicked, this, &TFJobMod::OverrideClick);

    auto *totals = new QGridLayout;
    totalsGrid = totals;
    TotalEx = totalEdit(this, true);
    TotalInc = totalEdit(this, true);
    TOtherEx = totalEdit(this, true);
    TOtherInc = totalEdit(this, true);
    TFuelEx = totalEdit(this, true);
    TFuelInc = totalEdit(this, true);
    fuelLabel = new QLabel(QStringLiteral("Fuel Levy :"), this);
    totals->addWidget(new QLabel(QStringLiteral("Amount Ex")), 0, 1, Qt::AlignRight);
    totalsIncHeading = new QLabel(QStringLiteral("Amount Inc"));
    totals->addWidget(totalsIncHeading, 0, 2, Qt::AlignRight);
    totals->addWidget(new QLabel(QStringLiteral("Total Other Legs :")), 1, 0);
    totals->addWidget(TOtherEx, 1, 1);
    totals->addWidget(TOtherInc, 1, 2);
    totals->addWidget(fuelLabel, 2, 0);
    totals->addWidget(TFuelEx, 2, 1);
    totals->addWidget(TFuelInc, 2, 2);
    auto *totalLabel = new QLabel(QStringLiteral("Total :"));
    totalLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    totals->addWidget(totalLabel, 3, 0);
    totals->addWidget(TotalEx, 3, 1);
    totals->addWidget(TotalInc, 3, 2);

    // Made before OK and Cancel, so that it comes before them in the tab order.
    Button12 = new QPushButton(QStringLiteral("Add a Note"), this);
    Button12->setAutoDefault(false);
    buildLowerArea(top, g, totals)->insertWidget(0, Button12);
    connect(Button12, &QPushButton::clicked, this, &TFJobMod::AddNoteClick);
}

// ---------------------------------------------------------------- set-up

void TFJobMod::SetupModify(const TZELJob &job)
{
    // oldjob keeps the job as it was handed in, while myJob takes the edits. The customer is
    // looked up by myJob's code, so the job has to be set first.
    myJob = job;
    oldjob = myJob;
    NewJob = false;
    customer = LoadCustomer(myJob.clno);
}

// Prepares one of two starts. With copyOf, the job and its customer are taken over. Without it,
// the job is empty and has no customer, which is what FormActivate looks for before opening the
// customer search. Both then go through ResetForNewBooking with the present time and the user's
// name.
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
        // The smallest job has two stops, and its service lines sit on the second. One empty line
        // is put there to start with.
        myJob.Stops.resize(2);
        myJob.Stops[1].SServices.resize(1);
        oldjob.reset();
    }
    NewJob = true;
    ResetForNewBooking(myJob, LocalNow(), __global_zelusername);
    // Taken again after the reset, so that a created job is compared with the booking as it starts
    // here. A plain copy keeps the oldjob taken before the reset.
    if (createFromJob)
        oldjob = myJob;
    // A brand-new job has no customer code yet; FormActivate loads the customer once one is
    // picked.
    if (copyOf)
        customer = LoadCustomer(myJob.clno);
    Button3->setText(QStringLiteral("Book Job"));
}

bool TFJobMod::overrideOn() const
{
    // A hidden box counts as off even if ticked. isHidden is used because isVisible would also be
    // false whenever the form itself is not on screen.
    return !man0->isHidden() && man0->isChecked();
}

TModService::Look TFJobMod::look() const
{
    return {__global_usa, overrideOn(), PrefGSTValue};
}

QString TFJobMod::formState() const
{
    // No note and a note with empty text give the same state, so the one does not differ from the
    // other.
    return TJobFormDialog::formState() + QLatin1Char('\n') + (usernote ? usernote->note : QString());
}

void TFJobMod::firstShown()
{
    QTimer::singleShot(0, this, &TFJobMod::FormActivate);
}

void TFJobMod::FormShow()
{
    // Off while the boxes are filled and the focus is set, so that these changes are not taken for
    // the despatcher's typing. It goes back on as the last step.
    processExits = false;
    reprice = RepriceControl();
    man0->setChecked(false);
    man0->setVisible(PrefAllowPriceOverride);

    const bool completed = myJob.timeC.isValid();
    if (NewJob) {
        newReadyTime->setText(ZELPrintTime(LocalNow()));
        newReadyDate->setDate(LocalToday());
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
    // Must follow the lines above, which may have just shown Button10 and SpeedButton4. On a
    // completed job the buttons that change the ready time, customer or stops are taken away.
    if (completed) {
        for (QWidget *w : std::initializer_list<QWidget *>{Button10, Button11, SpeedButton4, Button7, Button5, Button6,
                                                            Button8, Button9, SpeedButton1, SpeedButton2})
            w->hide();
    }
    if (__global_usa)
        for (QWidget *w : std::initializer_list<QWidget *>{incHeading, totalsIncHeading, TOtherInc, TotalInc, TFuelInc})
            w->hide();
    updateReturnButton();

    JobNumber->setText(JobNumberCaption(myJob, NewJob, PrefShowOwnNo));
    Caller->setText(myJob.caller);
    Ref1->setText(myJob.ref1);
    Ref2->setText(myJob.ref2);
    Ownno->setText(myJob.ownno);
    Pieces->setText(QString::number(myJob.pieces));
    Weight->setText(QString::number(myJob.weight));

    // setVisible would bring TFuelInc back after the USA block above hid it, so the condition
    // tests the country again. With the levy on in the USA, the label and TFuelEx show and
    // TFuelInc stays hidden.
    for (QWidget *w : std::initializer_list<QWidget *>{fuelLabel, TFuelEx, TFuelInc})
        w->setVisible(__global_includefuellevy && !(w == TFuelInc && __global_usa));

    showJobHeader();

    InitLegs();
    ShowLeg(0);
    // When modifying, typing starts in the first service code and replaces what is there.
    if (!NewJob) {
        serviceFields[0].code->setFocus();
        serviceFields[0].code->selectAll();
    }
    // Derived forms adjust the boxes here, after the first leg is shown and while exits are still
    // off.
    formShown();
    processExits = true;
}

void TFJobMod::FormActivate()
{
    // Goes on only for a new booking with no job behind it and no customer yet. Once a customer is
    // set, a further call does nothing.
    if (!NewJob || oldjob || !myJob.clno.isEmpty())
        return;
    QString code, name;
    // If there is no search to call, or it ends without a choice, the form closes.
    const auto &search = jobEditPickers().ZELCustomerSearch;
    if (!search || !search(CustomerCode, code, name, 117)) {
        reject();
        return;
    }
    // The code is cut to 10 characters and the name to 30. The lookup below uses the cut code, so
    // the customer loaded is the one the job carries.
    myJob.clno = code.left(10);
    myJob.cname = name.left(30);
    CustomerCode->setText(myJob.clno);
    CustomerName->setText(myJob.cname);
    customer = LoadCustomer(myJob.clno);
    // A customer that did not load is judged on an empty credit status. Any text that comes back
    // is the reason for refusing; it is shown, and then the form closes.
    const QString refusal = CreditRefusal(customer ? customer->crstat : QString());
    if (!refusal.isEmpty()) {
        platform::Dialogs::error(QStringLiteral("You can not book jobs for this account\r") + refusal);
        reject();
        return;
    }
    // The first stop starts in the customer's own suburb. FormShow has already drawn the stop
    // boxes by now, so the caption is set on the box as well as in the job.
    if (customer) {
        myJob.company = GetCompanyNumberFromCode(customer->company);
        TStop &first = myJob.Stops.front();
        first.SSuburb = suburbCaption(customer->dsuburb, customer->dsubno);
        first.SCode = customer->dsubno;
        if (!visibleStops.empty())
            visibleStops.front()->SetCaption(first.SSuburb);
    }
    // Moves the focus to the first stop's first box without the field being left counting as an
    // exit.
    withoutExits(processExits, [this] {
        if (!visibleStops.empty())
            visibleStops.front()->edit[0]->setFocus();
    });
}

// ---------------------------------------------------------------- keys and exits

void TFJobMod::fieldExit(QObject *field)
{
    // Caller and newReadyTime are line edits too, so they are tested before the general cast,
    // which would pass them to StopFieldExit. Any other line edit, the delivery window included,
    // does go there. Other widgets are ignored.
    if (field == Caller)
        CallerExit();
    else if (field == newReadyTime)
        ReadyTimeExit();
    else if (field == newReadyDate)
        ReadyDateExit();
    else if (auto *edit = qobject_cast<QLineEdit *>(field))
        StopFieldExit(edit);
}

void TFJobMod::done(int r)
{
    // Accepting and rejecting a QDialog both come through done. Stopping the timers first means no
    // waiting tick re-prices the job or moves the focus on a form that is closing.
    RepriceTimer->stop();
    NextFieldTimer->stop();
    TJobFormDialog::done(r);
}
