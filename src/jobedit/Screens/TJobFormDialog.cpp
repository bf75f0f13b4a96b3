/*
 * Carries what the job forms have in common: building the widgets, moving between legs, taking
 * fields as they are left, pricing, and the checks before a save. Leaving a field reaches
 * eventFilter, which hands it to leaveField at once, or queues it while a price is being fetched.
 * Changed quantities and the like lead to a price, and repriceTick shows it, takes the queued
 * fields and then carries out an OK that had to wait. processExits is the shared guard: while it
 * is false, exits caused by the form's own focus moves are ignored. Code that clears it has to set
 * it again, or later exits would do nothing.
 */
#include "jobedit/Screens/TJobFormDialog.h"

#include "jobedit/Screens/JobFormWidgets.h"
#include "jobedit/Screens/SaveAtPriceBeforeChange.h"

#include "jobedit/Frames/TStopAddress.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/JobFormRules.h"
#include "jobedit/LiveJobWatch.h"
#include "jobedit/ServiceLineRules.h"
#include "jobs/LineDoubts.h"
#include "jobs/Suburbs.h"
#include "link/Figures.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/TypedBoxes.h"
#include "link/ZELTools.h"
#include "platform/AnswerWait.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TJobFormDialog::TJobFormDialog(int stripLeft, QWidget *parent) : QDialog(parent), m_stripLeft(stripLeft)
{
}

TJobFormDialog::~TJobFormDialog()
{
    // The parts of the form that end a wait are gone by now.
    if (m_okWait)
        m_okWait->windowGoing();
}

QLabel *TJobFormDialog::valueLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    // The job's number, customer and times are read off and copied.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Names come from the job's data; as plain text, characters such as "<" are shown and not read
    // as markup.
    l->setTextFormat(Qt::PlainText);
    l->setMinimumWidth(90);
    l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return l;
}

// Has to run before addTimeRows, which places these labels and takes their parent from BookedTime.
void TJobFormDialog::buildHeaderLabels(QWidget *header, QWidget *times)
{
    JobNumber = valueLabel(header);
    JobDate = valueLabel(header);
    CustomerCode = valueLabel(header);
    CustomerName = valueLabel(header);
    for (QLabel **l : {&BookedTime, &BookedBy, &ReadyTime, &AllocatedTime, &AllocatedBy, &ETDTime, &PickupTime})
        *l = new QLabel(times);
    ReturnFlag = new QLabel(QStringLiteral("Return Job"), header);
    ReturnFlag->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    ReturnFlag->hide();
}

// pickedUpRow is the row at which "Picked Up" is slipped in, from 0 to 4. With 1 it stands between
// "Booked" and "Ready", and 4 puts it last.
void TJobFormDialog::addTimeRows(QGridLayout *g, int col, int minWidth, int pickedUpRow)
{
    struct TimeRow {
        const char *text;
        QLabel *time, *by;
    };
    std::vector<TimeRow> rows{{"Booked :", BookedTime, BookedBy},
                              {"Ready :", ReadyTime, nullptr},
                              {"Allocated :", AllocatedTime, AllocatedBy},
                              {"ETD Time :", ETDTime, nullptr}};
    rows.insert(rows.begin() + pickedUpRow, TimeRow{"Picked Up :", PickupTime, nullptr});
    QWidget *parent = BookedTime->parentWidget();
    for (int r = 0; r < int(rows.size()); ++r) {
        const TimeRow &row = rows[std::size_t(r)];
        g->addWidget(new QLabel(QString::fromLatin1(row.text), parent), r, col);
        row.time->setMinimumWidth(minWidth);
        g->addWidget(row.time, r, col + 1);
        if (row.by)
            g->addWidget(row.by, r, col + 2);
    }
}

// Headings take grid row 0, so the service rows start at 1. A caller that wants to change the
// headings later passes a vector to collect them; null is fine otherwise.
QGridLayout *TJobFormDialog::buildRowGrid(const QStringList &heads, std::vector<QLabel *> *headings)
{
    auto *g = new QGridLayout;
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    for (int c = 0; c < heads.size(); ++c) {
        auto *h = new QLabel(heads[c], this);
        h->setStyleSheet(QStringLiteral("font-weight: bold;"));
        g->addWidget(h, 0, c);
        if (headings)
            headings->push_back(h);
    }
    return g;
}

// With inc false TInc is left as it came in, so the caller must pass it as null: the loop below
// tests it to decide whether to use it.
void TJobFormDialog::buildRowEdits(int i, bool inc, QLineEdit *&code, QLineEdit *&desc, QLineEdit *&qty,
                                   QLineEdit *&TEx, QLineEdit *&TInc)
{
    using jobform::lineEdit;
    code = lineEdit(this, 10, true);
    code->setObjectName(QStringLiteral("Code%1").arg(i));
    desc = lineEdit(this);
    desc->setReadOnly(true);
    desc->setFocusPolicy(Qt::NoFocus);
    qty = lineEdit(this, 20);
    qty->setObjectName(QStringLiteral("Qty%1").arg(i));
    TEx = lineEdit(this, 20);
    TEx->setObjectName(QStringLiteral("AmountEx%1").arg(i));
    if (inc) {
        TInc = lineEdit(this, 20);
        TInc->setObjectName(QStringLiteral("AmountInc%1").arg(i));
    }
    // The filter is what brings these boxes' focus changes, and the Down key in a code box, to
    // eventFilter.
    for (QLineEdit *e : {code, qty, TEx, TInc})
        if (e)
            e->installEventFilter(this);
    // textEdited is sent for typing and not for setText, so a code filled in by the program does
    // not open the rate search.
    connect(code, &QLineEdit::textEdited, this, [this, i] { CodeChange(i); });
}

// Returns the row holding Ok and Cancel, so that a form can put further buttons beside them.
QHBoxLayout *TJobFormDialog::buildLowerArea(QVBoxLayout *top, QGridLayout *rows, QLayout *totals)
{
    auto *lower = new QHBoxLayout;
    lower->addLayout(rows, 3);
    lower->addSpacing(12);
    auto *right = new QVBoxLayout;
    right->addLayout(totals);
    right->addStretch();
    auto *buttons = new QHBoxLayout;
    Button3 = new QPushButton(QStringLiteral("&Ok"), this);
    // Whatever the form calls it as it books or changes a job.
    platform::NameFinishingButton(Button3);
    Button4 = new QPushButton(QStringLiteral("&Cancel"), this);
    // Buttons in a dialog are auto-default unless told otherwise, and Enter in a field could then
    // press one.
    for (QPushButton *b : {Button3, Button4})
        b->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    right->addLayout(buttons);
    lower->addLayout(right, 2);
    top->addLayout(lower);

    connect(Button3, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(Button4, &QPushButton::clicked, this, &TJobFormDialog::reject);
    return buttons;
}

void TJobFormDialog::buildStopStrip(int height)
{
    // Framed, so that the edge of a stop box beside the leg in view is seen
    // to stand inside the strip.
    auto *frame = new QFrame(this);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    const int edge = frame->frameWidth();
    // The frame's border is added on both sides, which leaves the full 652 by height for the view
    // inside it.
    frame->setFixedSize(652 + 2 * edge, height + 2 * edge);
    auto *view = new QWidget(frame);
    view->setGeometry(edge, edge, 652, height);
    ScrollBox = frame;
    // The strip is a child of the fixed view and is clipped by it. layoutStrip widens the strip
    // and slides it to bring another leg into sight.
    strip = new QWidget(view);
    strip->setGeometry(0, 0, 652, height);
}

void TJobFormDialog::buildStopButtons(const std::array<QString, 7> &captions, const std::function<void()> &addBeforeLeft,
                                      const std::function<void()> &addBeforeRight)
{
    using jobform::stopButton;
    Button7 = stopButton(this, captions[0], QStringLiteral("Add a stop before"));
    Button8 = stopButton(this, captions[1], QStringLiteral("Delete this stop"));
    SpeedButton1 = stopButton(this, captions[2], QStringLiteral("Move this stop to the right"));
    Button5 = stopButton(this, captions[3], QStringLiteral("Add a stop before"));
    SpeedButton2 = stopButton(this, captions[4], QStringLiteral("Move this stop to the left"));
    Button9 = stopButton(this, captions[5], QStringLiteral("Delete this stop"));
    Button6 = stopButton(this, captions[6], QStringLiteral("Add a stop after"));
    Button1 = new QPushButton(QStringLiteral("Prev Leg"), this);
    Button2 = new QPushButton(QStringLiteral("Next Leg"), this);
    // Without focus of their own, these buttons leave the keyboard in the edited field when
    // clicked. No exit happens then, which is why NextLeg and PrevLeg call storeLegFields
    // themselves.
    for (QPushButton *b : {Button1, Button2})
        b->setAutoDefault(false), b->setFocusPolicy(Qt::NoFocus);

    connect(Button1, &QPushButton::clicked, this, [this] { PrevLeg(); });
    connect(Button2, &QPushButton::clicked, this, [this] { NextLeg(); });
    connect(Button7, &QToolButton::clicked, this, [addBeforeLeft] { addBeforeLeft(); });
    connect(Button5, &QToolButton::clicked, this, [addBeforeRight] { addBeforeRight(); });
    connect(Button6, &QToolButton::clicked, this, [this] { AddStopAfter(); });
    connect(Button8, &QToolButton::clicked, this, [this] { DeleteLeftStop(); });
    connect(Button9, &QToolButton::clicked, this, [this] { DeleteRightStop(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { MoveStopRight(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { MoveStopLeft(); });
}

// ---------------------------------------------------------------- legs

void TJobFormDialog::deleteStopBoxes()
{
    for (TStopAddress *box : visibleStops)
        delete box;
    visibleStops.clear();
}

// Places box i at m_stripLeft + Pitch * i and moves the strip left by one Pitch for each leg
// passed. On leg 2 the third box therefore stands where the first stood on leg 0. The strip is
// never narrower than three boxes.
void TJobFormDialog::layoutStrip()
{
    const int n = int(visibleStops.size());
    strip->resize(m_stripLeft + TStopAddress::Pitch * qMax(n, 3), strip->parentWidget()->height());
    for (int i = 0; i < n; ++i)
        visibleStops[std::size_t(i)]->setLeft(m_stripLeft + TStopAddress::Pitch * i);
    strip->move(-TStopAddress::Pitch * currentLeg, 0);
}

void TJobFormDialog::RenumberStops()
{
    const int n = int(visibleStops.size());
    for (int i = 0; i < n; ++i)
        visibleStops[std::size_t(i)]->SetNumber(i + 1, n);
}

void TJobFormDialog::focusFirstCode()
{
    QLineEdit *code = rowEdits(0).code;
    code->setFocus();
    code->selectAll();
}

// Leg n runs from stop n to stop n + 1, so three stops give legs 0 and 1, and on leg 1 the test 1
// + 2 >= 3 ends the method. A leg whose fields cannot be stored is not left.
void TJobFormDialog::NextLeg()
{
    if (currentLeg + 2 >= int(myJob.Stops.size()) || !storeLegFields())
        return;
    movingRight = true;
    // Showing the other leg and focusing its first code move the keyboard. With exits off, the old
    // field's exit is not applied to the new leg's lines.
    processExits = false;
    SaveAddress();
    ShowLeg(currentLeg + 1);
    focusFirstCode();
    movingRight = false;
    processExits = true;
}

void TJobFormDialog::PrevLeg()
{
    if (currentLeg <= 0)
        return;
    // Going back saves no address lines, but keeps what was typed for this leg.
    if (!storeLegFields())
        return;
    movingLeft = true;
    processExits = false;
    ShowLeg(currentLeg - 1);
    focusFirstCode();
    movingLeft = false;
    processExits = true;
}

// The picker opens at the box's own screen position and works on the stop itself. When it returns
// false, neither caption nor price is touched.
void TJobFormDialog::boxSuburb(TStopAddress *box)
{
    const int i = boxIndex(box);
    const auto &modify = jobEditPickers().JobModModifySuburb;
    if (i < 0 || !modify)
        return;
    const QPoint at = box->gb->mapToGlobal(QPoint(0, 0));
    TStop &stop = myJob.Stops[std::size_t(i)];
    if (!modify(myJob, stop, at.x(), at.y()))
        return;
    box->SetCaption(suburbCaption(stop));
    RunPrice();
}

// Gives the stop's index in myJob.Stops as well, since boxSuburb uses it for both; -1 means the
// box is not among those shown.
int TJobFormDialog::boxIndex(const TStopAddress *box) const
{
    for (std::size_t i = 0; i < visibleStops.size(); ++i)
        if (visibleStops[i] == box)
            return int(i);
    return -1;
}

// ---------------------------------------------------------------- header

void TJobFormDialog::showJobHeader()
{
    JobDate->setText(ZELDisplayDate(myJob.bday));
    CustomerCode->setText(myJob.clno);
    CustomerName->setText(myJob.cname);
    TotalEx->clear();
    if (TotalInc)
        TotalInc->clear();
    BookedTime->setText(ZELPrintDateTime(myJob.timeB));
    BookedBy->setText(QStringLiteral("by ") + myJob.optrB);
    ReadyTime->setText(ZELPrintDateTime(myJob.timeR));
    // A job without a valid allocation time shows both allocation labels empty, even if an
    // operator's name is held.
    const bool allocated = myJob.timeA.isValid();
    AllocatedTime->setText(allocated ? ZELPrintDateTime(myJob.timeA) : QString());
    AllocatedBy->setText(allocated ? QStringLiteral("by ") + myJob.optrA : QString());
    ETDTime->setText(ZELPrintDateTime(myJob.timeE));
}

// Outside the USA the suburb stands alone; in the USA its zip code, looked up by company and
// suburb number, follows it.
QString TJobFormDialog::suburbCaption(const QString &suburb, int subno) const
{
    if (!__global_usa)
        return suburb;
    return suburb + QLatin1Char(' ') + GetSuburbZipCode(myJob.company, subno);
}

// Returns the picked time, or an invalid one when nothing was picked or no picker is installed;
// the job then stays as it was. A valid time goes into timeR and also into reqTimeChanged with its
// reason, so the change itself is recorded beside the new value.
QDateTime TJobFormDialog::pickReadyTime()
{
    const auto &change = jobEditPickers().ChangeReadyTime;
    QString reason;
    const QPoint at = Button10 ? Button10->mapToGlobal(QPoint(0, 0)) : QPoint();
    const QDateTime t = change ? change(at.x(), at.y(), myJob, reason) : QDateTime();
    if (t.isValid()) {
        ReadyTime->setStyleSheet(QStringLiteral("color: red;"));
        ReadyTime->setText(ZELPrintDateTime(t));
        myJob.timeR = t;
        myJob.reqTimeChanged = t;
        myJob.reqTimeChangeReason = reason;
    }
    return t;
}

// ---------------------------------------------------------------- service rows

TStop *TJobFormDialog::legStop()
{
    // The lines of a leg belong to the stop it ends at, hence the + 1.
    return myJob.GetStopNo(currentLeg + 1);
}

// Opens the exit of a service row. Once past the test it leaves processExits false, so the calling
// exit has to set it to true when it is done. A null from the test means there is nothing to do
// and the guard was not touched.
TService *TJobFormDialog::lineForExit(int row)
{
    TStop *stop = legStop();
    if (!processExits || !stop)
        return nullptr;
    processExits = false;
    return stop->GetServNumber(row, true);
}

// Gives the row, 0 to 5, of a code, quantity or amount box, and -1 for anything else. leaveField
// sends the latter to fieldExit.
int TJobFormDialog::rowOf(QObject *edit) const
{
    for (int i = 0; i < 6; ++i) {
        const RowEdits r = rowEdits(i);
        if (edit == r.code || edit == r.qty || edit == r.TEx || (r.TInc && edit == r.TInc))
            return i;
    }
    return -1;
}

// Tells whether the keyboard went to Cancel by other means than Tab. Tabbing through Cancel is
// ordinary movement, so the field left that way is still taken.
bool TJobFormDialog::cancelling() const
{
    // The focus has already moved when the field it left hears of it.
    return QApplication::focusWidget() == Button4 && !m_tabbedAway;
}

// Needs a customer, because the search runs over that customer's rates. The chosen rate comes back
// later through RateSelectCallback with the box it was meant for.
void TJobFormDialog::CodeChange(int row)
{
    if (!processExits || !customer)
        return;
    const auto &pickers = jobEditPickers();
    if (pickers.RunRateSearch)
        pickers.RunRateSearch(rowEdits(row).code, customer->rates,
                              [this](QLineEdit *edit, const TRate &rate) { RateSelectCallback(edit, rate); });
}

// Fixing locks the first row's amounts and colours them with the code. Passing false resets the
// colours alone and leaves read-only as it is.
void TJobFormDialog::showFixedPrice(bool fixed)
{
    const RowEdits first = rowEdits(0);
    if (fixed) {
        first.TEx->setReadOnly(true);
        if (first.TInc)
            first.TInc->setReadOnly(true);
    }
    const QColor colour = fixed ? jobform::FixedPriceColour : palette().color(QPalette::Base);
    for (QLineEdit *e : {first.TEx, first.TInc, first.code})
        if (e)
            jobform::setBase(e, colour);
}

QString TJobFormDialog::quantityShown(const TService &line) const
{
    return ServiceQuantityDisplay(line.basis, line.qty, __global_usa).text;
}

// Ends in one of three ways: the quantity is unchanged and the box shows it as before, the entry
// is refused and the line keeps its own, or the new quantity goes to quantityEntered. Each way
// past the guard sets processExits again.
void TJobFormDialog::QtyExit(int row)
{
    if (!processExits)
        return;
    TStop *stop = legStop();
    TService *line = stop ? stop->GetServNumber(row, false) : nullptr;
    if (!line)
        return;
    processExits = false;
    QLineEdit *qty = rowEdits(row).qty;
    const QString shown = quantityShown(*line);
    // Compared as text first, so an untouched box is not parsed at all. That matters where the
    // shown text is rounded: reading it back could differ slightly from the held quantity.
    if (qty->text() == shown) {
        qty->setModified(false);
        if (entersUnchangedQuantity())
            quantityEntered(*line, line->qty);
        processExits = true;
        return;
    }
    const QuantityEntry e = ParseServiceQuantity(qty->text(), line->basis);
    if (!e.ok()) {
        // Said in words; the line keeps its quantity and the field shows it again.
        platform::Dialogs::error(e.error);
        qty->setText(shown);
        qty->setModified(false);
        qty->setFocus();
        qty->selectAll();
        // Marks the exit as refused, so that takeFieldsLeftWhilePriced does not let a waiting OK
        // go through.
        refuseEntry();
        processExits = true;
        return;
    }
    // The line's own quantity, however it was typed ("300" for "5:00", "1.0"
    // for "1"): the box shows it as before and nothing is priced.
    const QuantityEntry asShown = ParseServiceQuantity(shown, line->basis);
    if (ReadsAsHeld(e.qty, line->qty, asShown.ok() ? std::optional(asShown.qty) : std::nullopt)) {
        qty->setText(shown);
        qty->setModified(false);
        if (entersUnchangedQuantity())
            quantityEntered(*line, line->qty);
        processExits = true;
        return;
    }
    if (!e.rewritten.isEmpty())
        qty->setText(e.rewritten);
    qty->setModified(false);
    quantityEntered(*line, e.qty);
    processExits = true;
}

// ---------------------------------------------------------------- pricing

void TJobFormDialog::repriceTick(bool settleFirst)
{
    bool came = true;
    // While prices are typed by hand the tick asks for none, and the other branch marks the
    // changes made so far as settled.
    if (reprice.tick(overridePricing()) == RepriceControl::Tick::Price) {
        const bool was = processExits;
        processExits = false;
        // With m_pricing set, fields left during the fetch are queued by awaitPrice. The earlier
        // value is put back afterwards, as this can run inside another fetch.
        const bool pricing = std::exchange(m_pricing, true);
        // Counted before the request goes out, because more may change while it is under way. If
        // three changes were sent and a fourth follows, only three are marked priced and the
        // fourth still awaits its price.
        const int covered = reprice.changes();
        came = priceJob();
        if (came) {
            // Marked only when the price came; after a failure the changes go on awaiting one, and
            // an OK has to ask again or accept the old price.
            reprice.priced(covered);
            if (settleFirst)
                QCoreApplication::processEvents();
            ShowServices(currentLeg + 1);
        }
        m_pricing = pricing;
        processExits = was;
    } else {
        // The prices are typed by hand: none is awaited.
        reprice.priced(reprice.changes());
    }
    // Says whether an OK was put off until this price. It is read before the queued fields are
    // taken, since those may start the next pricing.
    const bool press = reprice.finish();
    // The OK carries on from here and waits for its own answer.
    m_okWait.reset();
    // What was typed meanwhile is taken now, and priced anew where it
    // changes the job: the answer priced the job as it was sent.
    const bool taken = takeFieldsLeftWhilePriced();
    if (press && taken && (came || reprice.running() || oldPriceTaken()))
        OkClick();
}

// Puts a left field in the queue once, keeping the first reason, however often it is left during
// the fetch. The reason is needed later, as leaveField treats Tab and a mouse click differently.
void TJobFormDialog::awaitPrice(QObject *field, Qt::FocusReason why)
{
    auto *box = qobject_cast<QLineEdit *>(field);
    // A box only passed through has nothing to take.
    if (box && !box->isModified())
        return;
    for (const LeftField &left : m_leftWhilePriced)
        if (left.field == field)
            return;
    if (box)
        AwaitTaking(box, true);
    m_leftWhilePriced.push_back({field, why});
}

// Takes the queued fields in the order they were left. False means that one was refused or the
// form was closed, and an OK that waited is then dropped.
bool TJobFormDialog::takeFieldsLeftWhilePriced()
{
    // Within another wait for prices, the fields wait for that one's end.
    if (m_pricing)
        return true;
    bool refused = false;
    // The queue is emptied before the loop, so a field that is queued again while one of these is
    // taken goes into a fresh list and does not disturb this one.
    for (const LeftField &left : std::exchange(m_leftWhilePriced, {})) {
        if (auto *box = qobject_cast<QLineEdit *>(left.field.data()))
            AwaitTaking(box, false);
        // A box gone back to is taken when it is left again; a closed form takes nothing.
        if (!left.field || left.field == focusWidget() || !isVisible())
            continue;
        // takeRefusal stands first in the expression below so that it is called after every field
        // taken, whatever the earlier ones gave.
        leaveField(left.field, left.why);
        // A box refusing what it holds says so, or takes the keyboard back.
        refused = takeRefusal() || left.field == focusWidget() || refused;
    }
    return !refused && isVisible();
}

// True means that OK must stop here, and repriceTick will press it again when the price is in.
// False lets OK go on.
bool TJobFormDialog::deferOkWhilePricing()
{
    if (!reprice.deferOk()) {
        // The old price was accepted for one count of changes. If that was at 3, OK passes while
        // the count is 3; a fourth change makes the two differ and a price is asked for again.
        if (!reprice.awaitsPrice() || overridePricing() || m_oldPriceTakenAt == reprice.changes())
            return false;
        // A change still awaits its price (its price did not come, or it was
        // made while another was on its way): asked for now, and OK waits.
        RunPrice();
        reprice.deferOk();
    }
    // A wait already shown is kept, so pressing OK twice does not start a second one.
    if (!m_okWait)
        m_okWait = std::make_unique<platform::AnswerWait>(this, Button3, waitingText());
    return true;
}

// Asks whether to go on at the price from before the change, and remembers the change count the
// answer holds for.
bool TJobFormDialog::oldPriceTaken()
{
    if (!SaveAtPriceBeforeChange(!editsLiveJob()))
        return false;
    m_oldPriceTakenAt = reprice.changes();
    return true;
}

QString TJobFormDialog::waitingText() const
{
    return editsLiveJob() ? QStringLiteral("Saving…") : QStringLiteral("Booking…");
}

// Starts the exit of a code box and closes the rate search. After true the exit owns the guard and
// must set processExits again; rateForRow does that itself when it finds no rate.
bool TJobFormDialog::beginCodeExit()
{
    if (!processExits)
        return false;
    processExits = false;
    if (const auto &hide = jobEditPickers().HideRateSearch)
        hide();
    return true;
}

// A null result means the exit is over: the error was shown, the box dealt with and the guard set
// again, so the caller just returns.
const TRate *TJobFormDialog::rateForRow(int row, const QString &code)
{
    const TRate *rate = customer ? customer->GetRate(code) : nullptr;
    if (!rate) {
        platform::Dialogs::error(QStringLiteral("Failed to find this rate."));
        QLineEdit *edit = rowEdits(row).code;
        if (m_codeLeftByClick) {
            // The despatcher went elsewhere: the row shows its line again, as
            // the line is what the job keeps.
            TStop *stop = legStop();
            const TService *line = stop ? stop->GetServNumber(row, false) : nullptr;
            edit->setText(line ? line->Code : QString());
        }
        exitFocus(edit, true);
        processExits = true;
    }
    return rate;
}

// Moves the keyboard on after a code, except when the code was left by a mouse click: the user has
// then chosen where to go and must not be pulled back.
void TJobFormDialog::exitFocus(QWidget *to, bool selectAll)
{
    if (m_codeLeftByClick)
        return;
    to->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(to); edit && selectAll)
        edit->selectAll();
}

// ---------------------------------------------------------------- the job in the lists

QString TJobFormDialog::formState() const
{
    // The address lines are read from the boxes, as they can hold typing that has not been stored
    // in the job yet. Two equal texts mean that nothing covered here has changed.
    QString state = JobFormStateText(myJob);
    for (const TStopAddress *box : visibleStops)
        for (const QLineEdit *line : box->edit)
            state += QLatin1Char('\n') + line->text();
    return state;
}

QString TJobFormDialog::jobCaption() const
{
    return JobNumberCaption(myJob, false, PrefShowOwnNo);
}

void TJobFormDialog::watchJob()
{
    if (!editsLiveJob())
        return;
    // The notice is put off to the event loop, so the message box does not open inside the watch's
    // own callback. Bound to this form, the timer does nothing once the form is destroyed.
    m_watch = std::make_unique<LiveJobWatch>(myJob.book, JobDayFromDate(myJob.bday), [this] {
        QTimer::singleShot(0, this, [this] { jobLeft(); });
    });
}

void TJobFormDialog::jobLeft()
{
    // The form may have been closed between the watch's callback and this call.
    if (!isVisible())
        return;
    platform::Dialogs::warning(
        QStringLiteral("Job %1 has left the job list: it was cancelled, completed or moved elsewhere.").arg(jobCaption()));
}

// Without a watch, as for a job that is not live, saving needs no question. Otherwise a job that
// has left the list is saved only if the user agrees.
bool TJobFormDialog::mayStillSave()
{
    if (!m_watch || !m_watch->gone())
        return true;
    return platform::Dialogs::warningQuestion(
        QStringLiteral("Job %1 is no longer in the job list.\rSave your changes to it anyway?").arg(jobCaption()));
}

QWidget *TJobFormDialog::payOrCharge(QLineEdit *pay, QLineEdit *charge)
{
    return pay->isEnabled() && !pay->isReadOnly() ? pay : charge;
}

// Gathers the lines of all legs, has them checked together and, if one is refused, shows its leg
// and focuses the box in doubt. False stops the save.
bool TJobFormDialog::linesMaySave()
{
    std::vector<DoubtedLine> lines;
    std::vector<std::pair<int, int>> rows; // leg and row of each line
    // Three stops give two legs, and the lines of leg 1 are read from Stops[2]. With no stops the
    // count is -1 and the loop does not run.
    const int legs = int(myJob.Stops.size()) - 1;
    for (int leg = 0; leg < legs; ++leg) {
        const std::vector<TService> &services = myJob.Stops[std::size_t(leg + 1)].SServices;
        for (int row = 0; row < 6 && row < int(services.size()); ++row) {
            DoubtedLine l = DoubtedLine::Of(services[std::size_t(row)], LineName(row + 1, leg + 1, legs));
            // These flags tell the check which boxes this form has for the row, so that a doubt
            // can be answered in a box that exists.
            l.driverTime = driverTimeBox(row) != nullptr;
            l.pay = payBox(row) != nullptr;
            lines.push_back(l);
            rows.emplace_back(leg, row);
        }
    }
    const std::optional<LineQuestion> refused = AskLineDoubts(lines, JobCharge(myJob));
    if (!refused)
        return true;
    // rows was filled in step with lines, so the refused line's index finds its leg and row.
    const auto [leg, row] = rows[std::size_t(refused->line)];
    // The leg is shown before its box is looked up, because the row boxes hold the lines of one
    // leg at a time.
    if (leg != currentLeg)
        ShowLeg(leg);
    QWidget *box = refused->doubt == LineDoubt::CustomerTime ? rowEdits(row).qty
                   : refused->doubt == LineDoubt::DriverTime ? driverTimeBox(row)
                   : refused->doubt == LineDoubt::Charge     ? rowEdits(row).TEx
                                                              : payBox(row);
    box->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        edit->selectAll();
    return false;
}

// ---------------------------------------------------------------- keys and exits

void TJobFormDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog is shown again after being hidden, but the form is filled and its job watched the
    // first time only.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
    firstShown();
    watchJob();
}

bool TJobFormDialog::eventFilter(QObject *watched, QEvent *event)
{
    const int row = rowOf(watched);
    if (event->type() == QEvent::KeyPress && row >= 0 && watched == rowEdits(row).code &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
        // Down moves into an open rate search; if none takes the keyboard, the search is started
        // for the code as it stands.
        const auto &pickers = jobEditPickers();
        if (!(pickers.FocusRateSearch && pickers.FocusRateSearch()))
            CodeChange(row);
        return true;
    }
    if (event->type() != QEvent::FocusOut)
        return QDialog::eventFilter(watched, event);
    // The form losing the activation (a message over it) is not leaving the field.
    const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
    if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason)
        return QDialog::eventFilter(watched, event);
    const bool tabbed = why == Qt::TabFocusReason || why == Qt::BacktabFocusReason;
    // With Cancel clicked, the field's content is dropped anyway, so its exit is skipped and
    // raises no error message.
    if (!tabbed && cancelling())
        return QDialog::eventFilter(watched, event);
    // The field takes its leaving first, so that a field refusing what it
    // holds keeps its text chosen to be typed over.
    const QPointer<QObject> field(watched);
    watched->event(event);
    if (!field)
        return true;
    if (m_pricing)
        awaitPrice(watched, why);
    else
        leaveField(watched, why);
    return true;
}

// Sends a left field to its exit by its place in the row. A read-only amount goes to fieldExit, so
// a locked price is not taken as typed.
void TJobFormDialog::leaveField(QObject *field, Qt::FocusReason why)
{
    m_entryRefused = false;
    // Kept and put back at the end, because an exit can open a message or move the focus and so
    // bring another field through here.
    const bool wasTabbed = std::exchange(m_tabbedAway, why == Qt::TabFocusReason || why == Qt::BacktabFocusReason);
    const int row = rowOf(field);
    if (row >= 0) {
        const RowEdits r = rowEdits(row);
        if (field == r.code) {
            // Holds just for this CodeExit, where rateForRow and exitFocus read it to leave the
            // keyboard where the user clicked.
            m_codeLeftByClick = why == Qt::MouseFocusReason;
            CodeExit(row);
            m_codeLeftByClick = false;
        } else if (field == r.qty) {
            QtyExit(row);
        } else if (field == r.TEx && !r.TEx->isReadOnly()) {
            AmountExExit(row);
        } else if (r.TInc && field == r.TInc && !r.TInc->isReadOnly()) {
            AmountIncExit(row);
        } else {
            fieldExit(field);
        }
    } else {
        fieldExit(field);
    }
    m_tabbedAway = wasTabbed;
}

void TJobFormDialog::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    if (const auto &move = jobEditPickers().MoveRateSearch)
        move();
}

// Accepting and rejecting both come through here. The watch ends before the dialog closes, so no
// notice about the job follows, and the OK wait and rate search go with it.
void TJobFormDialog::done(int r)
{
    if (const auto &hide = jobEditPickers().HideRateSearch)
        hide();
    m_watch.reset();
    m_okWait.reset();
    QDialog::done(r);
}
