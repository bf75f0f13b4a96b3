/*
 * Builds and runs a Set Time dialog that shows the customer side of each job line, with a pickup
 * and a drop return counted into its time. The constructor rearranges the base form's boxes and
 * adds its own, FormShow fills them from myJob, and the overridden hooks feed the returns and the
 * one price override into the base's handling of lines. Edits reach myJob as boxes are left, and
 * Button1Click gathers the fields again before it saves. Both costing buttons go through
 * costedClick, which sets flags and then calls Button1Click, so the flags must be set first.
 */
#include "timeprice/Screens/TFSetTimeWithReturn.h"

#include "board/map/RouteMapPane.h"
#include "jobactions/JobDetailsHooks.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/TypedBoxes.h"
#include "link/ZELTools.h"
#include "platform/AnswerWait.h"
#include "timeprice/SetTimeRequests.h"
#include "timeprice/TimeRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace {

// Left edge and width of each cell of a line, left to right: code,
// description, rate, pickup return, from, to, drop return, break, quantity,
// clear, price, price inc.
struct Cell {
    int left, width;
};
// Each cell starts 4 pixels after the one before it ends: 8 + 41 + 4 = 53, 53 + 100 + 4 = 157, and
// so on. Widening one means moving every cell to its right, and PriceLeft too.
constexpr Cell CodeCell{8, 41}, DescCell{53, 100}, RateCell{157, 55}, PickupCell{216, 55}, FromCell{275, 57},
    ToCell{336, 57}, DropCell{397, 55}, BreakCell{456, 49}, QtyCell{509, 57}, ClearCell{570, 21};
// Follows the clear button by the same gap, 570 + 21 + 4. Only the left edge is fixed, because the
// width of the two prices comes from amountWidth() when the form is built.
constexpr int PriceLeft = 595;
constexpr int HeadingTop = 214;

}

// The driver block and the settings that reshape it do not apply: this form
// lays out the customer side of a line itself.
TFSetTimeWithReturn::TFSetTimeWithReturn(QWidget *parent) : TFSetTime(parent, true, false)
{
    setWindowTitle(QStringLiteral("Set Time"));
    // The two prices as wide as the largest amount shows.
    const Cell PriceCell{PriceLeft, amountWidth()}, IncCell{PriceLeft + amountWidth() + 4, amountWidth()};
    // The customer side only.
    for (int c : {7, 8, 9, 10, 11, 12, 15})
        dropColumn(c);
    for (const char *name : {"Label13", "Label7", "Label8", "Label11", "Label9", "Label10", "Label32", "Label30"})
        if (QLabel *l = findChild<QLabel *>(QString::fromLatin1(name)))
            l->hide();
    // The numbers are the base form's column numbers as field(column, line) takes them, so 14 is
    // the drop return and 13 the price inc. They don't run in screen order, which comes from the
    // cells alone.
    const std::pair<int, Cell> placed[] = {{1, CodeCell}, {2, FromCell}, {3, ToCell}, {14, DropCell},
                                           {4, BreakCell}, {5, QtyCell}, {6, PriceCell}, {13, IncCell}};
    for (const auto &[column, cell] : placed)
        placeColumn(column, cell.left, cell.width);
    // A name takes over a label the form already has, and must match one, since the result is used
    // directly. A null name makes a new label.
    const auto heading = [this](const char *name, const QString &text, Cell cell) {
        QLabel *l = name ? findChild<QLabel *>(QString::fromLatin1(name)) : new QLabel(this);
        l->setText(text);
        l->setGeometry(cell.left, HeadingTop, cell.width + 10, 18);
        l->show();
    };
    heading("Label5", QStringLiteral("Service"), CodeCell);
    heading(nullptr, QStringLiteral("Descr"), DescCell);
    heading(nullptr, QStringLiteral("Rate"), RateCell);
    heading(nullptr, QStringLiteral("Return"), PickupCell);
    heading("Label1", QStringLiteral("From Time"), FromCell);
    heading("Label2", QStringLiteral("To Time"), ToCell);
    heading("Label31", QStringLiteral("Return"), DropCell);
    heading("Label6", QStringLiteral("Break"), BreakCell);
    heading("Label3", QStringLiteral("Qty"), QtyCell);
    heading("Label4", QStringLiteral("Price (Ex)"), PriceCell);
    heading("Label29", QStringLiteral("Price (Inc)"), IncCell);
    if (QLabel *l = findChild<QLabel *>(QStringLiteral("Label12"))) {
        l->setText(QStringLiteral("Customer Charge"));
        l->move(FromCell.left, l->y());
    }
    QWidget *previous = nullptr;
    for (int line = 1; line <= Lines; ++line) {
        manual(line)->hide();
        const int top = field(2, line)->y();
        description(line)->setGeometry(DescCell.left, top + 2, DescCell.width, 18);
        auto *rate = new QLabel(this);
        rate->setGeometry(RateCell.left, top + 2, RateCell.width, 18);
        // Lines count from 1, so slot 0 of the per-line arrays stays null and must not be used.
        m_rate[std::size_t(line)] = rate;
        auto *r = new QLineEdit(this);
        r->setGeometry(PickupCell.left, top, PickupCell.width, 21);
        m_preturn[std::size_t(line)] = r;
        connect(r, &QLineEdit::editingFinished, this, [this, line] { pickupReturnExit(line); });
        // Clicking it takes the focus, so the exits of the line can tell the
        // quantity is about to be cleared; tabbing passes it by.
        auto *clear = new QToolButton(this);
        clear->setGeometry(ClearCell.left, top, ClearCell.width, 21);
        clear->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
        clear->setFocusPolicy(Qt::ClickFocus);
        m_clear[std::size_t(line)] = clear;
        connect(clear, &QToolButton::clicked, this, [this, line] { clearQuantity(line); });
        const QList<QWidget *> order{field(1, line), r, field(2, line), field(3, line), field(14, line),
                                     field(4, line), field(5, line), field(6, line), field(13, line)};
        for (QWidget *w : order) {
            if (previous)
                setTabOrder(previous, w);
            previous = w;
        }
    }

    for (int i = 0; i < 3; ++i) {
        auto *e = new QLineEdit(this);
        e->setGeometry(625, 56 + 20 * i, 200, 19);
        e->setMaxLength(16);
        // textEdited comes from typing and not from setText, so the handler doesn't set itself
        // off. setText moves the cursor to the end, hence its place is put back for someone typing
        // in the middle.
        connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
            if (t != t.toUpper()) {
                const int at = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(at);
            }
        });
        connect(e, &QLineEdit::editingFinished, this, [this, i] { referenceExit(i); });
        m_refs[std::size_t(i)] = e;
    }
    const auto label = [this](const QString &text, int x, int y, int w) {
        auto *l = new QLabel(text, this);
        l->setGeometry(x, y, w, 18);
        return l;
    };
    label(QStringLiteral("On Site:"), 640, 172, 50);
    lblPickupTime = label(QString(), 692, 172, 140);
    label(QStringLiteral("On Site:"), 836, 172, 50);
    lblDropTime = label(QString(), 888, 172, 100);

    m_override = new QCheckBox(QStringLiteral("Manual price override"), this);
    // Stays at 760 until the prices need the room. The second value is 615 plus twice the amount
    // width, so a width of 72 gives 759 and keeps 760, while 80 moves the box to 775.
    m_override->setGeometry(std::max(760, IncCell.left + IncCell.width + 16), 214, 200, 18);
    // clicked is not emitted by setChecked, so loading the job's own setting in FormShow doesn't
    // run this.
    connect(m_override, &QCheckBox::clicked, this, [this](bool on) {
        for (int line = 1; line <= Lines; ++line)
            field(6, line)->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    });
    btnProject = new QPushButton(QStringLiteral("JOBS IN THIS PROJECT"), this);
    btnProject->setToolTip(QStringLiteral("View Other Jobs in this Project"));
    btnProject->setGeometry(840, 120, 150, 22);
    connect(btnProject, &QPushButton::clicked, this, [this] {
        if (jobDetailsHooks().ShowProjectWindow)
            jobDetailsHooks().ShowProjectWindow(myJob.book, myJob.bday);
    });

    Button3 = new QPushButton(QStringLiteral("Mark as Costed"), this);
    Button3->setGeometry(380, 385, 110, 25);
    Button3->setAutoDefault(false);
    connect(Button3, &QPushButton::clicked, this, [this] { costedClick(false); });
    Button5 = new QPushButton(QStringLiteral("E-Mail and Costed"), this);
    Button5->setGeometry(495, 385, 100, 25);
    Button5->setAutoDefault(false);
    connect(Button5, &QPushButton::clicked, this, [this] { costedClick(true); });

    // The route stands right of the form as its amount columns widened it.
    const int narrow = width();
    btnShowRoute = new QPushButton(QStringLiteral("Show Route >>"), this);
    btnShowRoute->setGeometry(narrow - 110, 385, 100, 25);
    btnShowRoute->setAutoDefault(false);
    WebBrowser1 = new RouteMapPane(this);
    WebBrowser1->setPixelSize(false);
    WebBrowser1->setGeometry(narrow, 0, 345, height());
    WebBrowser1->hide();
    // The width is captured by value at construction, so the two numbers passed don't follow later
    // resizing. A form built 1000 wide passes 1333 and 1000.
    connect(btnShowRoute, &QPushButton::clicked, this,
            [this, narrow] { WebBrowser1->btnShowRouteClick(this, btnShowRoute, narrow + 333, narrow); });
}

QString TFSetTimeWithReturn::durationText(int minutes) const
{
    return ShowHours(minutes);
}

bool TFSetTimeWithReturn::defaultTimesFor(const TService &s) const
{
    return PrefDefaultTimes && IsTimeBasedBasis(s.basis);
}

// Customer time counts both returns of a line, so a drop return of 30 and a pickup return of 15
// give 45. The driver gets 0, as this form has no driver side. storedReturn must add up the same
// two parts, or the boxes and the stored service would disagree without an edit.
int TFSetTimeWithReturn::fieldReturn(int line, bool driver, const TService &s) const
{
    if (driver)
        return 0;
    return boxMinutes(field(14, line), s.creturn) + boxMinutes(m_preturn[std::size_t(line)], s.preturn);
}

int TFSetTimeWithReturn::storedReturn(const TService &s, bool driver) const
{
    return driver ? 0 : s.creturn + s.preturn;
}

void TFSetTimeWithReturn::afterPayInfo()
{
    myJob.LoadReturnTimes();
}

void TFSetTimeWithReturn::FormShow()
{
    WebBrowser1->reset(RouteMapPane::JobOf(myJob));
    lblPickupTime->clear();
    lblDropTime->clear();
    // Set before the base FormShow, because FigureLineRequirements reads this box to decide
    // whether a price may be typed.
    m_override->setChecked(myJob.overriderating);
    TFSetTime::FormShow();
    btnProject->setVisible(myJob.projectID > 0);
    // Upper-cased here because setText doesn't reach the typing handler. The cut to 16 matches the
    // length limit of the boxes.
    m_refs[0]->setText(myJob.ref1.toUpper().left(16));
    m_refs[1]->setText(myJob.ref2.toUpper().left(16));
    m_refs[2]->setText(myJob.ownno.toUpper().left(16));
    const TStop *pickup = myJob.GetStopNo(0), *drop = myJob.GetStopNo(1);
    lblPickupTime->setText(pickup ? OnSiteText(pickup->SArrive, pickup->SLeave) : QString());
    lblDropTime->setText(drop ? OnSiteText(drop->SArrive, drop->SLeave) : QString());
    setButtons();
}

// The first matching branch wins, and a job counts as docketed when timeC is valid. With single
// check off and double check on, a docketed job that is not costed offers Mark as Costed. Once
// costed it offers Save and Send to Inv if fromComplete is set, otherwise OK alone. Button5 can
// show only in the first two branches.
void TFSetTimeWithReturn::setButtons()
{
    const bool docketed = myJob.timeC.isValid();
    const bool lorimes = __global_specific.compare(QLatin1String("lorimes"), Qt::CaseInsensitive) == 0;
    if (PrefSingleCheckJobs && docketed) {
        Button3->hide();
        okButton()->setText(QStringLiteral("Send to Inv"));
        Button5->setText(QStringLiteral("E-Mail and Inv"));
        Button5->setVisible(lorimes);
    } else if (PrefDoubleCheckJobs && !myJob.IsCosted && docketed) {
        Button3->show();
        okButton()->setText(QStringLiteral("OK"));
        Button5->setVisible(lorimes);
    } else if (myJob.IsCosted && fromComplete) {
        Button3->setText(QStringLiteral("Save"));
        Button3->show();
        okButton()->setText(QStringLiteral("Send to Inv"));
        Button5->hide();
    } else {
        Button3->hide();
        okButton()->setText(QStringLiteral("OK"));
        Button5->hide();
    }
}

void TFSetTimeWithReturn::afterLinesShown()
{
    for (int line = 1; line <= Lines; ++line) {
        // The one override box stands for the lines' Manual boxes.
        manual(line)->hide();
        const TService *s = lineService(line);
        m_preturn[std::size_t(line)]->setVisible(s != nullptr);
        m_rate[std::size_t(line)]->setVisible(s != nullptr);
        m_clear[std::size_t(line)]->setVisible(s != nullptr);
        description(line)->setVisible(s != nullptr);
        // A line without a service has its return and rate emptied as well as hidden, so old text
        // can't reappear when the line is used again.
        if (!s) {
            m_preturn[std::size_t(line)]->clear();
            m_rate[std::size_t(line)]->clear();
            continue;
        }
        ShowTextAgain(m_preturn[std::size_t(line)], durationText(s->preturn), TypedKept::Held);
        // With no customer, or no rate for this code, the cost and description go blank.
        const TRate *r = customer ? customer->GetRate(s->Code) : nullptr;
        m_rate[std::size_t(line)]->setText(r ? RateCostText(r->cost) : QString());
        description(line)->setText(r ? r->desc : QString());
        field(13, line)->setReadOnly(true);
    }
}

// Sets what can be typed on a line from its service's basis. On M or T the times, returns and
// quantity are open and the price needs the override. On other bases the time boxes are emptied
// and disabled and the price is open.
void TFSetTimeWithReturn::FigureLineRequirements(int line)
{
    const TService *s = lineService(line);
    if (!s)
        return;
    const QChar basis = s->basis.toUpper();
    const bool timeLine = basis == QLatin1Char('M') || basis == QLatin1Char('T');
    QList<QWidget *> timed{field(2, line), field(3, line), field(4, line), field(13, line), field(14, line),
                           m_preturn[std::size_t(line)]};
    for (QWidget *w : timed) {
        w->setEnabled(timeLine);
        w->setFocusPolicy(timeLine ? Qt::StrongFocus : Qt::NoFocus);
        if (!timeLine)
            if (auto *e = qobject_cast<QLineEdit *>(w))
                e->clear();
    }
    if (!timeLine)
        m_rate[std::size_t(line)]->clear();
    // For basis P the quantity box is deliberately not touched here and keeps the state it had.
    // Other bases that are not time lines have it disabled.
    if (timeLine || basis != QLatin1Char('P')) {
        field(5, line)->setEnabled(timeLine);
        field(5, line)->setFocusPolicy(timeLine ? Qt::StrongFocus : Qt::NoFocus);
    }
    const bool editable = !timeLine || m_override->isChecked();
    field(6, line)->setReadOnly(!editable || (myJob.IsFixedPrice() && line == 1));
    field(6, line)->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
}

void TFSetTimeWithReturn::pickupReturnExit(int line)
{
    // Leaving the box for Cancel or for the clear button is not an entry, so the text is neither
    // checked nor passed on.
    if (cancelActive() || quantityHeld(line))
        return;
    TService *s = lineService(line);
    if (!s)
        return;
    QLineEdit *edit = m_preturn[std::size_t(line)];
    int minutes = 0;
    if (!takeBoxMinutes(edit, s->preturn, QStringLiteral("Return"), minutes))
        return;
    keepMinutesIfWorked(line, false, *s, s->preturn, minutes, edit);
}

bool TFSetTimeWithReturn::quantityHeld(int line) const
{
    // Relies on the button's click focus policy: without it the button would never hold the focus
    // and this would be false at every exit.
    return QApplication::focusWidget() == m_clear[std::size_t(line)];
}

void TFSetTimeWithReturn::clearQuantity(int line)
{
    QLineEdit *qty = field(5, line);
    qty->clear();
    // Moving the focus to the quantity also ends the state that quantityHeld reports. A disabled
    // box can't take it.
    if (qty->isEnabled())
        qty->setFocus();
}

bool TFSetTimeWithReturn::checkCodesAfterDelete() const
{
    // A price set by hand is not put to the server's rates.
    if (const TStop *delivery = myJob.GetStopNo(1))
        for (const TService &line : delivery->SServices)
            if (line.f10)
                return false;
    return true;
}

// With newLine set only the description changes. Otherwise the line's boxes are shown and the
// focus goes to From Time if enabled, else to the quantity if enabled, else it stays where it is.
void TFSetTimeWithReturn::rateTaken(int line, TService &, const TRate &rate, bool newLine)
{
    description(line)->setText(DescriptionWithCost(rate.desc, rate.cost));
    if (newLine)
        return;
    for (int c : {1, 2, 3, 14, 4, 5, 6, 13})
        field(c, line)->show();
    description(line)->show();
    m_rate[std::size_t(line)]->show();
    m_preturn[std::size_t(line)]->show();
    m_clear[std::size_t(line)]->show();
    if (field(2, line)->isEnabled())
        field(2, line)->setFocus();
    else if (field(5, line)->isEnabled())
        field(5, line)->setFocus();
}

// Each reference is kept both on the job and on stop 1, when there is one, and the two copies are
// written together.
void TFSetTimeWithReturn::referenceExit(int which)
{
    const QString text = m_refs[std::size_t(which)]->text();
    TStop *drop = myJob.GetStopNo(1);
    switch (which) {
    case 0: myJob.ref1 = text; if (drop) drop->ref1 = text; break;
    case 1: myJob.ref2 = text; if (drop) drop->ref2 = text; break;
    default: myJob.ownno = text; if (drop) drop->ownno = text; break;
    }
}

// Copies the one override box to every delivery line, so they all carry the same flag.
// checkCodesAfterDelete reads that flag, and a single set line is enough for it to return false.
void TFSetTimeWithReturn::beforeRePrice()
{
    if (TStop *delivery = myJob.GetStopNo(1))
        for (TService &line : delivery->SServices)
            line.f10 = m_override->isChecked();
}

void TFSetTimeWithReturn::costedClick(bool email)
{
    markAsCostedSelected = true;
    if (email)
        sendEmail = true;
    // True only during the call below and only for Mark as Costed, so a later press of another
    // button isn't taken for it.
    m_button3Itself = !email;
    Button1Click();
    m_button3Itself = false;
}

void TFSetTimeWithReturn::Button1Click()
{
    if (okWaitsForPrice())
        return;
    if (!maySave())
        return;
    const bool button3Itself = m_button3Itself;
    StoreFieldsToMyJob();
    // Reads all three boxes again, in case one is still being edited and has not yet reported its
    // exit.
    for (int i = 0; i < 3; ++i)
        referenceExit(i);
    // From the first request to the last the form waits: a second press
    // meanwhile would save again. The return times, the save, its mark as
    // costed and its e-mail: one act.
    std::optional<platform::AnswerWait> wait(std::in_place, this, okButton(), QStringLiteral("Saving…"));
    const CommandAnswer saved = m_unanswered.send(saveWords(), [&] {
        myJob.SaveReturnTimes();
        const CommandAnswer a = SavePricePay([this](pugi::xml_node zel) {
            WritePricePayUpdate(zel, myJob, LineReturns::All, false);
            pugi::xml_node pp = zel.child("pricepay");
            pugi::xml_attribute at = pp.attribute("docket");
            // Moves at along with each insertion, so the attributes follow docket in the order of
            // the calls below.
            const auto after = [&pp, &at](const char *name, const QString &value) {
                at = pp.insert_attribute_after(name, at);
                at.set_value(value.toUtf8().constData());
            };
            after("updatereference", QStringLiteral("true"));
            after("ref1", myJob.ref1);
            after("ref2", myJob.ref2);
            after("ownno", myJob.ownno);
            pp.insert_attribute_after("overriderating", pp.attribute("optr"))
                .set_value(m_override->isChecked() ? "true" : "false");
        });
        // An answer that is not accepted ends the act here: the job is not marked as costed and no
        // e-mail goes out.
        if (!a.accepted)
            return a;
        if (!PrefSingleCheckJobs && markAsCostedSelected && !myJob.IsCosted)
            MarkJobCosted(myJob);
        // Cleared after sending, so another save from this form doesn't mail again unless Button5
        // is pressed.
        if (sendEmail) {
            SendCostingEmail(myJob.clno, myJob.book, ConvertDateTimeToLong(myJob.bday.startOfDay()));
            sendEmail = false;
        }
        return a;
    });
    // Ends the wait before the answer is handled. If takeSaveAnswer returns false the dialog stays
    // open for the user.
    wait.reset();
    if (!takeSaveAnswer(saved))
        return;
    // reject does not mean a failed save here, since the answer has been taken by now. It closes
    // the form after Button3 itself on a costed, docketed job under double check, and the other
    // cases close with accept.
    if (!PrefSingleCheckJobs && button3Itself && myJob.IsCosted && PrefDoubleCheckJobs && myJob.timeC.isValid())
        reject();
    else
        accept();
}

bool SetJobTimeWithReturn(const TListJob &job, QDateTime &start, QDateTime &finish, bool complete)
{
    TFSetTimeWithReturn f;
    // Must be set before RunSetTime, because setButtons reads it when the form is shown.
    f.fromComplete = complete;
    return RunSetTime(f, job, start, finish);
}

bool SetJobTimeWithReturn(const TZELJob &job, QDateTime &start, QDateTime &finish, bool complete)
{
    TFSetTimeWithReturn f;
    f.fromComplete = complete;
    return RunSetTime(f, job, start, finish);
}
