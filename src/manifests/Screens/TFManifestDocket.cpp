/*
 * Shows a manifest as a docket whose lines can be edited, priced and sent to the server. Each line
 * lives twice, in its boxes and in the second stop's services of myJob: DisplayServicesFromMyJob
 * copies job to boxes, StoreFieldsToMyJob boxes to job. Leaving a box reaches its exit through
 * eventFilter; the exit checks the text, changes the line, stores the boxes and queues a pricing,
 * after which the lines are shown again. processExits is off while code itself rewrites the boxes.
 * An OK pressed while runningPrice is set only sets closeWindow, and priceNow presses it again
 * when the prices are in.
 */
#include "manifests/Screens/TFManifestDocket.h"

#include "jobactions/Screens/TFRateSearch.h"
#include "link/DespatchCommand.h"
#include "link/AmountBoxes.h"
#include "link/FieldRules.h"
#include "link/FigureFields.h"
#include "jobs/Gst.h"
#include "jobs/LineBreaks.h"
#include "jobs/LineDoubts.h"
#include "jobs/TDriverListHandler.h"
#include "link/Preferences.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "manifests/DocketOnFile.h"
#include "manifests/DocketRules.h"
#include "manifests/ManifestRequests.h"
#include "platform/AnswerWait.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace {

// The line grid's columns.
enum Column { cService, cDesc, cManual, cCFrom, cCTo, cCBreak, cCQty, cPriceEx, cPriceInc, cDFrom, cDTo, cDBreak, cDQty, cDPay };

// kLateTimes and kLoss are the same pink, so the box that carries the tint tells whether times or
// prices are meant.
const QColor kBackground(211, 227, 254);
const QColor kLateTimes(255, 174, 174);
const QColor kLoss(255, 174, 174);
const QColor kThin(255, 203, 151);
const QColor kMoney(192, 220, 192);

// Hands back a reference to the line's own pointer, so buildLines can create the boxes through it.
// cDesc and cManual are not line edits and end at a shared null, which is why callers deal with
// those two columns first.
QLineEdit *&edit(TFManifestDocket::Line &l, int column)
{
    static QLineEdit *none = nullptr;
    switch (column) {
    case cService: return l.service;
    case cCFrom: return l.cFrom;
    case cCTo: return l.cTo;
    case cCBreak: return l.cBreak;
    case cCQty: return l.cQty;
    case cPriceEx: return l.priceEx;
    case cPriceInc: return l.priceInc;
    case cDFrom: return l.dFrom;
    case cDTo: return l.dTo;
    case cDBreak: return l.dBreak;
    case cDQty: return l.dQty;
    case cDPay: return l.dPay;
    default: return none;
    }
}

// The columns the site shows, left to right.
std::vector<int> shownColumns()
{
    // Each half is listed in the same order, From, To, Break, Qty and money, so index 2 is the
    // break in both and one erase position serves the two.
    std::vector<int> customer{cCFrom, cCTo, cCBreak, cCQty, cPriceEx};
    std::vector<int> driver{cDFrom, cDTo, cDBreak, cDQty, cDPay};
    if (PrefNoBreakMins) {
        customer.erase(customer.begin() + 2);
        driver.erase(driver.begin() + 2);
    }
    std::vector<int> cols{cService, cDesc};
    if (PrefmanualPricedTimeBasedJobs)
        cols.push_back(cManual);
    // The driver's half goes left only when the site both pays from here and pays first. Price
    // (Inc) stands between the halves either way. With both settings on, breaks shown and no
    // Manual column, that gives 2 + 5 + 1 + 5 = 13 columns; without driver pay it is 2 + 5 + 1 =
    // 8.
    const std::vector<int> &left = PrefPaysFirst && PrefTimeModPays ? driver : customer;
    const std::vector<int> &right = PrefPaysFirst && PrefTimeModPays ? customer : driver;
    cols.insert(cols.end(), left.begin(), left.end());
    cols.push_back(cPriceInc);
    if (PrefTimeModPays)
        cols.insert(cols.end(), right.begin(), right.end());
    return cols;
}

// The description column has no case here and so gets an empty heading.
const char *heading(int column)
{
    switch (column) {
    case cService: return "Service";
    case cManual: return "Manual";
    case cCFrom: case cDFrom: return "From Time";
    case cCTo: case cDTo: return "To Time";
    case cCBreak: case cDBreak: return "Break Mins";
    case cCQty: case cDQty: return "Qty";
    case cPriceEx: return "Price (Ex)";
    case cPriceInc: return "Price (Inc)";
    case cDPay: return "Driver Pay";
    default: return "";
    }
}

// An invalid colour puts back the application's own base colour. Boxes are reused from one display
// to the next, so a tint has to be taken off as deliberately as it is put on.
void tint(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c.isValid() ? c : QApplication::palette().color(QPalette::Base));
    w->setPalette(p);
}

// A look with no colour of its own gives an invalid QColor, which tint takes as the order to clear
// the box.
QColor lookColour(DocketRules::Look look)
{
    switch (look) {
    case DocketRules::Look::Green: return kMoney;
    case DocketRules::Look::Orange: return kThin;
    case DocketRules::Look::Pink: return kLoss;
    default: return {};
    }
}

// An invalid time gives an empty text, so a line without times shows empty boxes.
QString timeText(const QTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
}

// A quantity as typed: minutes (or "h:mm") for a time-based line, up to a
// week, else a figure of units up to the largest a line has; the line's own
// when the text reads as it, however typed; the words when it is none.
FigureReading docketQuantityOf(const QString &text, QChar basis, Currency held)
{
    // A time-based quantity is held as whole minutes in Currency units: an hour and a half is 90
    // units, a raw value of 90 times Scale.
    const bool time = DocketRules::IsTimeBasis(basis);
    const std::optional<qint64> minutes = time ? ReadMinutes(text) : std::nullopt;
    // The held value is compared before any limit applies, so a line whose quantity is already
    // outside the limits is not refused while its text is unchanged. The remainder test keeps a
    // held 90.5 from matching a typed 90, which would otherwise pass as the same figure because
    // the division drops the half.
    if (time ? minutes && *minutes == held.raw() / Currency::Scale && held.raw() % Currency::Scale == 0
             : ReadFigure(text) == held)
        return {held, {}};
    if (!time)
        return ReadFigureAs(text, QuantityRule(QStringLiteral("Qty")));
    const MinutesReading typed = ReadMinutesAs(text, QStringLiteral("Qty"), DurationBound::LineTime);
    if (!typed.ok())
        return {std::nullopt, typed.error};
    return {Currency::fromUnits(*typed.minutes), {}};
}

// A time box's time: none when empty; a text that is not a time keeps the
// line's (its exit said why).
QTime boxTime(const QLineEdit *edit, QTime held)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return QTime();
    const QTime t = ValidTimeFromString(text);
    return t.isValid() ? t : held;
}

// A break as typed, up to a day; the line's own when the text reads as it.
MinutesReading docketBreakOf(const QLineEdit *edit, int held)
{
    // Compared before the limit of a day is applied, so a longer break that came with the line is
    // accepted as long as the box still reads as it.
    if (ReadMinutes(edit->text()) == held)
        return {held, {}};
    return ReadMinutesAs(edit->text(), QStringLiteral("Break Mins"), DurationBound::Day);
}

// The text can say less than the line holds: a part of a minute is dropped from a time, and a unit
// quantity is shown to four places. A zero unit quantity leaves the box empty. qtyExit allows for
// this when it decides whether a box was changed.
QString quantityText(Currency qty, QChar basis)
{
    if (DocketRules::IsTimeBasis(basis))
        return ShowHoursAndMinutes(int(qty.raw() / Currency::Scale));
    return qty.isZero() ? QString() : ShowFigureTrimmed(qty, 4);
}

// The exits, StoreFieldsToMyJob and the checks behind OK all take their amount rule from here, so
// an amount accepted on leaving its box is not judged by a different rule later.
FigureRule docketAmountRule(const char *name)
{
    return AmountRule(QString::fromLatin1(name));
}

}

// Builds the form and loads the job, but leaves the boxes empty and hidden; the first showEvent
// fills them. The start and finish given here are kept as the docket's span, whose clock times
// PriceScreen may replace and which SentSpan starts from when OK is pressed.
TFManifestDocket::TFManifestDocket(const tman &manifest, const QDateTime &start, const QDateTime &finish, QWidget *parent)
    : QDialog(parent), fromtime(start), tootime(finish), m_manifest(manifest)
{
    setWindowTitle(QStringLiteral("Create Docket"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Create Docket From Manifest"), this);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSize(12);
    title->setFont(big);
    layout->addWidget(title);

    // The job block: the pseudo job's customer, driver, references and stops.
    auto *block = new QGroupBox(this);
    auto *blockGrid = new QGridLayout(block);
    const char *labels[] = {"Customer Code :", "Customer Name :", "Driver :", "Caller :", "Reference 1 :",
                            "Reference 2 :", "Own Number :"};
    // The twelve labels are used by position: 0 is the title, 1 to 7 the values beside the
    // captions above, 8 and 9 the first stop's suburb and address, 10 and 11 the second's. showJob
    // fills them by the same numbers, and docketFields reads the driver from 3.
    for (int i = 0; i < 12; ++i)
        m_block[size_t(i)] = new QLabel(block);
    m_block[0]->setFont(big);
    blockGrid->addWidget(m_block[0], 0, 0, 1, 2);
    for (int i = 0; i < 7; ++i) {
        // Row 4 is left free for the "Reference Information" heading: the first three captions
        // take rows 1 to 3, and the fourth, at i = 3, lands on row 5.
        const int row = i < 3 ? i + 1 : i + 2;
        blockGrid->addWidget(new QLabel(QString::fromLatin1(labels[i]), block), row, 0);
        blockGrid->addWidget(m_block[size_t(i + 1)], row, 1);
    }
    blockGrid->addWidget(new QLabel(QStringLiteral("Reference Information"), block), 4, 0, 1, 2);
    // Each stop label spans two rows, starting at 0, 2, 4 and 6, so the wrapped addresses sit
    // beside the captions without stretching a single row.
    for (int i = 8; i < 12; ++i) {
        m_block[size_t(i)]->setWordWrap(true);
        blockGrid->addWidget(m_block[size_t(i)], (i - 8) * 2, 3, 2, 1);
    }
    blockGrid->setColumnStretch(3, 1);
    layout->addWidget(block);

    auto *grid = new QGridLayout;
    buildLines(grid);
    layout->addLayout(grid);
    layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    platform::NameFinishingButton(okButton);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Enter moves between the edits; only a click (or Space) closes.
    okButton->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    buttons->addWidget(okButton);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &TFManifestDocket::Button1Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // A line's boxes depend on the job, but nothing is shown from it yet: the customer and the
    // stored pay are still to be loaded in showEvent.
    myJob = DocketRules::LoadJob(manifest, start, finish);
    resize(868, 417);
}

TFManifestDocket::~TFManifestDocket()
{
    // The parts of the form that end a wait are gone by now.
    if (m_okWait)
        m_okWait->windowGoing();
}

// QDialog's accept and reject both come through here, so one place ends the pending work. A
// pricing still queued finds m_closed set and returns without asking the server, and with
// closeWindow cleared it cannot press OK on a closed form.
void TFManifestDocket::done(int result)
{
    // Closed, by the despatcher or the program: nothing it held goes afterwards.
    m_closed = true;
    closeWindow = false;
    m_okWait.reset();
    QDialog::done(result);
}

// Row 0 holds the group headings, row 1 the column headings, and line n sits on row n + 2. All the
// lines are built once and then shown or hidden, so later changes never rebuild the grid.
void TFManifestDocket::buildLines(QGridLayout *grid)
{
    const std::vector<int> cols = shownColumns();
    // The position of a column among those shown. A column that is not shown would give one past
    // the last, so the driver's columns are asked for only where PrefTimeModPays has put them in
    // the list.
    const auto place = [&](int column) {
        return int(std::find(cols.begin(), cols.end(), column) - cols.begin());
    };
    // Group headings over the two halves, when the site pays from here.
    if (PrefTimeModPays) {
        // The left group heading has to follow the same choice of side as shownColumns, or the
        // headings would stand over the wrong halves.
        const bool paysFirst = PrefPaysFirst;
        grid->addWidget(new QLabel(paysFirst ? QStringLiteral("Driver Pay") : QStringLiteral("Customer Charge"), this), 0,
                        place(paysFirst ? cDFrom : cCFrom), 1, 3);
        grid->addWidget(new QLabel(paysFirst ? QStringLiteral("Customer Chg") : QStringLiteral("Driver Pay"), this), 0,
                        place(paysFirst ? cCFrom : cDFrom), 1, 3);
    } else {
        grid->addWidget(new QLabel(QStringLiteral("Customer Charge"), this), 0, place(cCFrom), 1, 3);
    }
    for (size_t c = 0; c < cols.size(); ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(heading(cols[c])), this), 1, int(c));
    // The lines keep their widths; what is left goes to the right.
    grid->setColumnStretch(int(cols.size()), 1);

    for (int n = 0; n < Lines; ++n) {
        Line &l = lines[size_t(n)];
        for (int column : {cService, cCFrom, cCTo, cCBreak, cCQty, cPriceEx, cPriceInc, cDFrom, cDTo, cDBreak, cDQty, cDPay}) {
            // The reference lets the new box be stored straight into the line's own member.
            QLineEdit *&e = edit(l, column);
            e = new QLineEdit(this);
            e->setMaximumWidth(column == cService ? 70 : 64);
            // An amount shows whole, the largest the server keeps too.
            if (column == cPriceEx || column == cPriceInc || column == cDPay)
                FitAmountBox(e, 64);
            e->installEventFilter(this);
            // Boxes start hidden, and one whose column the site does not show is never added to
            // the grid. DisplayServicesFromMyJob keeps it hidden, as it would otherwise appear
            // loose in the dialog's corner.
            e->setVisible(false);
        }
        l.desc = new QLabel(this);
        l.desc->setMinimumWidth(110);
        l.manual = new QCheckBox(this);
        l.manual->setVisible(false);
        l.desc->setVisible(false);
        for (size_t c = 0; c < cols.size(); ++c) {
            QWidget *w = cols[c] == cDesc ? static_cast<QWidget *>(l.desc)
                         : cols[c] == cManual ? static_cast<QWidget *>(l.manual)
                                              : static_cast<QWidget *>(edit(l, cols[c]));
            // The grid keeps its columns and lines where they are, whichever
            // boxes a line shows: the headings stay over their columns.
            QSizePolicy policy = w->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            w->setSizePolicy(policy);
            grid->addWidget(w, n + 2, int(c));
        }
        // textEdited comes only from typing, so the code's own setText on a service box does not
        // open the rate search.
        connect(l.service, &QLineEdit::textEdited, this, [this, n] { serviceChanged(n); });
        // clicked comes only from the user, not from the setChecked that fills the line. The tick
        // decides whether Tab stops at the amounts; with ClickFocus the mouse can still enter
        // them. Whether they can be typed in is set by FigureLineRequirements when the lines are
        // next shown.
        connect(l.manual, &QCheckBox::clicked, this, [this, n](bool on) {
            const Qt::FocusPolicy policy = on ? Qt::StrongFocus : Qt::ClickFocus;
            for (QLineEdit *e : {lines[size_t(n)].priceEx, lines[size_t(n)].priceInc, lines[size_t(n)].dPay})
                e->setFocusPolicy(policy);
        });
        // The tab order of a line; paying sites start with the driver's side.
        std::vector<QWidget *> order{l.service};
        if (PrefPaysFirst)
            order.insert(order.end(), {l.priceInc, l.dFrom, l.dTo, l.dBreak, l.dQty, l.dPay, l.cFrom, l.cTo, l.cBreak, l.cQty, l.priceEx});
        else
            order.insert(order.end(), {l.cFrom, l.cTo, l.cBreak, l.cQty, l.priceEx, l.priceInc, l.dFrom, l.dTo, l.dBreak, l.dQty, l.dPay});
        // Chains the boxes of one line pair by pair; the step after it joins the last box of the
        // line above to this line's service box, so Tab runs on from line to line.
        for (size_t i = 1; i < order.size(); ++i)
            setTabOrder(order[i - 1], order[i]);
        if (n > 0)
            setTabOrder(PrefPaysFirst ? lines[size_t(n - 1)].priceEx : lines[size_t(n - 1)].dPay, l.service);
    }
}

// The docket's lines are the services of the second stop. With fewer than two stops the caller
// gets a shared empty list, cleared on each such call because it is handed out for writing and
// must not carry anything over.
std::vector<TService> &TFManifestDocket::services()
{
    static std::vector<TService> none;
    if (myJob.Stops.size() < 2) {
        none.clear();
        return none;
    }
    return myJob.Stops[1].SServices;
}

// Null for the blank row below the last line, which has a box but no service yet. The pointer goes
// into the vector, so it must not be kept across a line being added or removed.
TService *TFManifestDocket::serviceOf(int line)
{
    std::vector<TService> &s = services();
    return line >= 0 && line < int(s.size()) ? &s[size_t(line)] : nullptr;
}

// Qt has already moved the focus when a box gets its FocusOut, so an exit can tell here that the
// user went to Cancel. The exits that ask this then let the dialog close without an error about a
// half-typed box.
bool TFManifestDocket::cancelling() const
{
    return QApplication::focusWidget() == m_cancel;
}

// The loading is done on the first show only; showing the dialog again must not overwrite what was
// typed.
void TFManifestDocket::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The customer comes before the lines are displayed, because a line without a basis takes it
    // from the customer's rate, and the basis decides which boxes are open.
    customer = LoadCustomer(myJob.clno);
    if (customer)
        myJob.cname = customer->name.left(30);
    QString refused;
    myJob.LoadExtraPayInfo(&refused);
    DisplayServicesFromMyJob();
    showJob();
    processExits = true;
    // The docket is priced from its lines as they stand; the despatcher is
    // told that no stored pay came with them.
    if (!refused.isEmpty())
        platform::Dialogs::warning(QStringLiteral("Failed to load the docket's stored pay details: ") + refused);
    // Treats the first line as if its To box had just been left: its quantity is worked out again
    // from its times and break, and a pricing is queued. With no lines toExit returns at once.
    if (PrefRepriceTimesOnOpen)
        toExit(0, false);
}

void TFManifestDocket::showJob()
{
    m_block[0]->setText(QStringLiteral("Manifest %1").arg(m_manifest.manno));
    m_block[1]->setText(myJob.clno);
    m_block[2]->setText(myJob.cname);
    m_block[3]->setText(myJob.driver > 0 ? GetDriverDisplayNumber(myJob.driver) : QString());
    m_block[4]->setText(myJob.caller);
    m_block[5]->setText(myJob.ref1);
    m_block[6]->setText(myJob.ref2);
    m_block[7]->setText(myJob.ownno);
    // Stop 0 fills labels 8 and 9, stop 1 labels 10 and 11; a stop the job lacks leaves its pair
    // empty.
    for (size_t s = 0; s < 2; ++s) {
        const TStop *stop = myJob.GetStopNo(int(s));
        m_block[8 + s * 2]->setText(stop ? stop->SSuburb : QString());
        m_block[9 + s * 2]->setText(stop ? stop->SAddress : QString());
    }
}

// Opens and closes a line's boxes by its basis. M and T have times, breaks and quantities; P has a
// quantity but no times; other bases have neither.
void TFManifestDocket::FigureLineRequirements(int n, const TService &s)
{
    Line &l = lines[size_t(n)];
    const bool timed = s.basis == QLatin1Char('M') || s.basis == QLatin1Char('T');
    // A line without times has its time and break boxes emptied as well as disabled.
    // StoreFieldsToMyJob reads an empty time box as no time, so such a line also loses any times
    // it held the next time the boxes are stored.
    for (QLineEdit *e : {l.cFrom, l.cTo, l.cBreak, l.dFrom, l.dTo, l.dBreak}) {
        e->setEnabled(timed);
        if (!timed)
            e->clear();
    }
    const bool quantities = timed || s.basis == QLatin1Char('P');
    l.cQty->setEnabled(quantities);
    l.dQty->setEnabled(quantities);
    // The price of a timed line comes from its times, so its amounts are read-only unless Manual
    // is ticked: on a T line, Tab passes over them until then. On the other bases they can be
    // typed in.
    const bool money = !timed || l.manual->isChecked();
    for (QLineEdit *e : {l.priceEx, l.dPay}) {
        e->setReadOnly(!money);
        e->setFocusPolicy(money ? Qt::StrongFocus : Qt::ClickFocus);
    }
    l.priceInc->setEnabled(s.basis == QLatin1Char('E') && !PrefmanualPricedTimeBasedJobs);
}

// Redraws all the rows from the job, overwriting whatever the boxes hold, so typed text that
// should last has to be stored first. It leaves processExits on whatever it was before, so a
// caller that wants the exits off must turn them off again afterwards.
void TFManifestDocket::DisplayServicesFromMyJob()
{
    // Hiding a box that has the focus makes it lose it, and most exits would take that for the
    // user leaving the box.
    processExits = false;
    std::vector<TService> &svcs = services();
    const std::vector<int> cols = shownColumns();
    const auto shows = [&](int column) { return std::find(cols.begin(), cols.end(), column) != cols.end(); };
    for (int n = 0; n < Lines; ++n) {
        Line &l = lines[size_t(n)];
        const bool has = n < int(svcs.size());
        // One row past the last line shows only its service box, where a code typed adds a line.
        // With three lines, rows 0 to 2 are full and row 3 is the blank one; when the lines fill
        // all the rows there is none.
        const bool blank = n == int(svcs.size());
        for (int column : {cCFrom, cCTo, cCBreak, cCQty, cPriceEx, cPriceInc, cDFrom, cDTo, cDBreak, cDQty, cDPay})
            edit(l, column)->setVisible(has && shows(column));
        l.desc->setVisible(has);
        l.manual->setVisible(has && shows(cManual));
        l.service->setVisible(has || blank);
        if (!has) {
            l.service->clear();
            l.desc->clear();
            continue;
        }
        TService &s = svcs[size_t(n)];
        // Only a missing basis is filled in from the rate; one the line already has is left alone.
        if (s.basis.isNull() && customer) {
            if (const TRate *rate = customer->GetRate(s.Code); rate && !rate->base.isEmpty())
                s.basis = rate->base.at(0);
        }
        l.service->setText(s.Code);
        l.desc->setText(s.desc);
        l.manual->setChecked(s.f10);
        const bool cTimes = s.cstart.isValid() || s.cfinish.isValid();
        l.cFrom->setText(cTimes ? timeText(s.cstart) : QString());
        l.cTo->setText(cTimes ? timeText(s.cfinish) : QString());
        const bool dTimes = s.dstart.isValid() || s.dfinish.isValid();
        l.dFrom->setText(dTimes ? timeText(s.dstart) : QString());
        l.dTo->setText(dTimes ? timeText(s.dfinish) : QString());
        l.cBreak->setText(ShowHoursAndMinutes(s.cbreak));
        l.dBreak->setText(ShowHoursAndMinutes(s.dbreak));
        l.cQty->setText(quantityText(s.qty, s.basis));
        l.dQty->setText(quantityText(s.dqty, s.basis));
        ShowAmountIn(l.priceEx, s.charge);
        // The inclusive price is not held as a figure of its own: it is worked out here from the
        // charge and the GST.
        ShowAmountIn(l.priceInc, s.charge + s.gst);
        ShowAmountIn(l.dPay, s.dpay);

        // A From later than its To, such as 14:00 to 09:00, is coloured and not refused at this
        // point.
        const bool lateCustomer = s.cstart.isValid() && s.cfinish.isValid() && s.cstart > s.cfinish;
        const bool lateDriver = s.dstart.isValid() && s.dfinish.isValid() && s.dstart > s.dfinish;
        tint(l.cFrom, lateCustomer ? kLateTimes : QColor());
        tint(l.cTo, lateCustomer ? kLateTimes : QColor());
        tint(l.dFrom, lateDriver ? kLateTimes : QColor());
        tint(l.dTo, lateDriver ? kLateTimes : QColor());
        const DocketRules::LineLook look = DocketRules::LookOf(s.charge, s.dpay, s.qty);
        tint(l.priceEx, lookColour(look.prices));
        tint(l.priceInc, lookColour(look.prices));
        tint(l.dPay, lookColour(look.pay));
        // This comes last in the row: it reads the Manual tick set above and empties the time
        // boxes of an untimed line, which would be filled again if it ran earlier.
        FigureLineRequirements(n, s);
    }
    processExits = true;
}

// Copies the boxes into the lines. A box that cannot be read leaves the line's value as it was,
// without a word, so the telling is up to the exits and to OK. Price (Inc) is not read: the charge
// comes from Price (Ex), and the GST is set by the price exits.
void TFManifestDocket::StoreFieldsToMyJob()
{
    std::vector<TService> &svcs = services();
    for (int n = 0; n < Lines && n < int(svcs.size()); ++n) {
        Line &l = lines[size_t(n)];
        // isVisibleTo asks whether the row itself is shown within the dialog, so the answer does
        // not depend on the dialog being on the screen.
        if (!l.service->isVisibleTo(this))
            continue;
        TService &s = svcs[size_t(n)];
        s.cstart = boxTime(l.cFrom, s.cstart);
        s.cfinish = boxTime(l.cTo, s.cfinish);
        // A box that is not a break keeps the line's; its exit said why.
        s.cbreak = docketBreakOf(l.cBreak, s.cbreak).minutes.value_or(s.cbreak);
        // A box that is not a figure keeps the line's value; its exit said why.
        if (const FigureReading q = docketQuantityOf(l.cQty->text(), s.basis, s.qty); q.ok())
            s.qty = *q.value;
        QTime dstart = boxTime(l.dFrom, s.dstart);
        QTime dfinish = boxTime(l.dTo, s.dfinish);
        // A driver with neither time gets the customer's pair; one with a single time keeps just
        // that. For a customer line of 08:00 to 12:00 and empty driver boxes, the driver's line
        // becomes 08:00 to 12:00. The break is not copied.
        if (PrefDefaultDriverTimes && !dstart.isValid() && !dfinish.isValid()) {
            dstart = s.cstart;
            dfinish = s.cfinish;
            // The customer's quantity is put in the driver's box, not in the line, because the box
            // is read into dqty a few steps further down. A quantity already typed for the driver
            // stays.
            if (l.dQty->text().trimmed().isEmpty())
                l.dQty->setText(l.cQty->text());
        }
        s.dstart = dstart;
        s.dfinish = dfinish;
        s.dbreak = docketBreakOf(l.dBreak, s.dbreak).minutes.value_or(s.dbreak);
        if (const FigureReading q = docketQuantityOf(l.dQty->text(), s.basis, s.dqty); q.ok())
            s.dqty = *q.value;
        if (const FigureReading charge = FieldFigure(l.priceEx, docketAmountRule("Price (Ex)")); charge.ok())
            s.charge = *charge.value;
        if (const FigureReading pay = FieldFigure(l.dPay, docketAmountRule("Driver Pay")); pay.ok())
            s.dpay = *pay.value;
    }
}

void TFManifestDocket::RunPrice()
{
    // Set here and not in priceNow, so an OK clicked before the timer fires already knows that it
    // has to wait.
    runningPrice = true;
    // Once the exit that asked for it is done, and whatever was already
    // due: no sooner, and at no set time.
    QTimer::singleShot(0, this, &TFManifestDocket::priceNow);
}

// Prices the job as stored, shows the result and lets a waiting OK go on. StoreFieldsToMyJob must
// have run before, since the redisplay replaces the text in the boxes.
void TFManifestDocket::priceNow()
{
    if (m_closed) {
        runningPrice = false;
        return;
    }
    std::vector<TService> &svcs = services();
    // The Manual ticks are not part of StoreFieldsToMyJob and go into the lines here. Without this
    // the redisplay, which sets each tick from f10, would undo a fresh one.
    std::vector<QChar> bases;
    for (int n = 0; n < Lines && n < int(svcs.size()); ++n)
        svcs[size_t(n)].f10 = lines[size_t(n)].manual->isChecked();
    for (const TService &s : svcs)
        bases.push_back(s.basis);
    // The dialog may be deleted while PricePay runs. svcs and the members would go with it, so
    // nothing of the form is touched until this pointer has been looked at.
    const QPointer<TFManifestDocket> alive(this);
    myJob.PricePay();
    if (!alive)
        return;
    // The OK carries on from here and waits for its own answer.
    m_okWait.reset();
    // The docket's own time line has no rate, so the server gives it no
    // basis: it stays a time line, its times and quantity open to edit.
    for (size_t n = 0; n < svcs.size() && n < bases.size(); ++n)
        if (svcs[n].Code.trimmed().isEmpty())
            svcs[n].basis = bases[n];
    DisplayServicesFromMyJob();
    runningPrice = false;
    // The waiting OK is pressed only after runningPrice is off and the new prices are in the
    // boxes; a step earlier it would just start waiting again.
    if (closeWindow && !m_closed)
        Button1Click();
}

// Sends the lines to the server after one has been taken out. Only the reply's status is read
// here; the new figures come from the RunPrice that serviceExit queues right after.
void TFManifestDocket::PriceScreen()
{
    if (myJob.Stops.size() != 2 || services().empty())
        return;
    DespatchCommand cmd(QStringLiteral("despatch"), "pricepay", QString(), -1);
    cmd.reads();
    cmd.number("book", myJob.book)
        .attribute("bday", XMLGetStringZELDateYYYMMDD(myJob.bday))
        .number("driver", myJob.driver)
        .number("frs", myJob.Stops[0].SCode)
        .number("tos", myJob.Stops[1].SCode)
        .text("clno", myJob.clno)
        .attribute("btime", XMLGetStringDouble(DateTimeToDays(myJob.timeR.isValid() ? myJob.timeR : myJob.timeB)))
        .attribute("dpay", QStringLiteral("True"));
    const std::vector<TService> &svcs = services();
    const auto add = [&](const TService &s, int rateno) {
        pugi::xml_node e = cmd.element().append_child("service");
        XMLSetAttribute(e, u"abbrev", XMLGetString(s.Code));
        XMLSetAttribute(e, u"rateno", XMLGetString(rateno));
        XMLSetAttribute(e, u"qty", XMLGetStringDouble(s.qty.toDouble()));
    };
    // The first service goes twice, as number 0 and again as number 1, with the others following:
    // three lines are sent as 0, 1, 2 and 3.
    add(svcs.front(), 0);
    for (size_t i = 0; i < svcs.size(); ++i)
        add(svcs[i], int(i) + 1);
    if (cmd.send(DCConvention::Sent)) {
        const pugi::xml_node reply = XMLFirstElement(cmd.replyRoot());
        // A refusal closes the dialog. The pricing that serviceExit still queues then finds
        // m_closed set and does nothing.
        if (XMLGetNodeString(reply, u"STATUS").compare(u"FAILURE", Qt::CaseInsensitive) == 0) {
            platform::Dialogs::error(QStringLiteral("Failed to modify job.\n") + XMLGetNodeString(reply, u"message"));
            reject();
            return;
        }
        // The first line's customer times become the clock times of the docket's span, while its
        // dates stay. Both must be valid, so the span never takes just one new end.
        const QTime from = ValidTimeFromString(lines[0].cFrom->text());
        const QTime to = ValidTimeFromString(lines[0].cTo->text());
        if (from.isValid() && to.isValid()) {
            fromtime.setTime(from);
            tootime.setTime(to);
        }
    }
    DisplayServicesFromMyJob();
}

// Turns events of the line boxes into the exits. Other objects, and boxes that belong to no line,
// go straight to the base class.
bool TFManifestDocket::eventFilter(QObject *watched, QEvent *event)
{
    auto *e = qobject_cast<QLineEdit *>(watched);
    if (!e)
        return QDialog::eventFilter(watched, event);
    int n = -1;
    for (int i = 0; i < Lines && n < 0; ++i)
        for (int column : {cService, cCFrom, cCTo, cCBreak, cCQty, cPriceEx, cPriceInc, cDFrom, cDTo, cDBreak, cDQty, cDPay})
            if (edit(lines[size_t(i)], column) == e)
                n = i;
    if (n < 0)
        return QDialog::eventFilter(watched, event);
    Line &l = lines[size_t(n)];
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Down in a service box belongs to the rate search: one that is open gets the keys,
        // otherwise a search is started. The key is swallowed either way.
        if (key == Qt::Key_Down && e == l.service) {
            if (!m_rateSearch || !m_rateSearch->TakeKeys())
                serviceChanged(n);
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // The dialog losing the activation does not leave the edit.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return QDialog::eventFilter(watched, event);
        if (e == l.service)
            serviceExit(n);
        else if (e == l.cFrom || e == l.dFrom)
            timeExit(n, e);
        else if (e == l.cTo || e == l.dTo)
            toExit(n, e == l.dTo);
        else if (e == l.cBreak)
            breakExit(n, false);
        else if (e == l.dBreak)
            breakExit(n, true);
        else if (e == l.cQty)
            qtyExit(n, false);
        else if (e == l.dQty)
            qtyExit(n, true);
        else if (e == l.priceEx)
            priceExExit(n);
        else if (e == l.priceInc)
            priceIncExit(n);
        else if (e == l.dPay)
            payExit(n);
    }
    // The event is passed on after the exit has run, so the edit still does its own work on losing
    // the focus.
    return QDialog::eventFilter(watched, event);
}

void TFManifestDocket::serviceChanged(int n)
{
    if (!processExits || !customer)
        return;
    QLineEdit *e = lines[size_t(n)].service;
    if (!m_rateSearch) {
        m_rateSearch = new TFRateSearch(this);
        // Picking a rate writes its code with the exits off, then puts the flag back before moving
        // on. The move makes the service box lose the focus, so serviceExit checks and stores the
        // picked code just as it does a typed one.
        m_rateSearch->InitSearch(true, customer->rates, [this](QLineEdit *edit, const TRate &rate) {
            const bool was = processExits;
            processExits = false;
            edit->setText(rate.code);
            processExits = was;
            focusNextChild();
        });
    }
    m_rateEdit = e;
    m_rateSearch->RunSearch(e);
}

void TFManifestDocket::serviceExit(int n)
{
    // The search goes whenever the box is left, even towards Cancel. deleteLater is needed because
    // this exit can run from inside the search's own pick, through focusNextChild, and the search
    // must outlive that call. The next edit builds a new one.
    if (m_rateSearch) {
        m_rateSearch->HideSearch();
        m_rateSearch->deleteLater();
        m_rateSearch = nullptr;
    }
    if (!processExits || cancelling())
        return;
    Line &l = lines[size_t(n)];
    const QString code = l.service->text().trimmed();
    std::vector<TService> &svcs = services();
    if (code.isEmpty()) {
        // Only a code that was there and is emptied takes its line away: the
        // docket's own time line has none, and leaving its empty box keeps it.
        if (n < int(svcs.size()) && !svcs[size_t(n)].Code.trimmed().isEmpty()) {
            // The order matters: the rows are redrawn first, so that PriceScreen, which reads the
            // first row's times, sees the line that moved up and not the one removed.
            svcs.erase(svcs.begin() + n);
            DisplayServicesFromMyJob();
            PriceScreen();
            RunPrice();
        }
        return;
    }
    const TRate *rate = customer ? customer->GetRate(code) : nullptr;
    if (!rate) {
        platform::Dialogs::error(QStringLiteral("Failed to find this rate."));
        l.service->setFocus();
        l.service->selectAll();
        return;
    }
    const QChar basis = rate->base.isEmpty() ? QChar() : rate->base.at(0);
    // A code in the blank row adds a line. It is shown but not priced here; the exits of its other
    // boxes queue the pricing once something is entered.
    if (n >= int(svcs.size())) {
        if (myJob.Stops.size() < 2)
            return;
        TService s;
        s.rateno = rate->rateno;
        s.Code = rate->code;
        s.desc = rate->desc.left(20);
        s.basis = basis;
        svcs.push_back(s);
        DisplayServicesFromMyJob();
        return;
    }
    TService &s = svcs[size_t(n)];
    // Leaving the box with the same code changes nothing, with one exception: where the site pays
    // drivers from here, a line with no pay yet is set up and priced again.
    if (s.Code.compare(rate->code, Qt::CaseInsensitive) != 0 || (PrefTimeModPays && s.dpay <= Currency())) {
        s.rateno = rate->rateno;
        s.Code = rate->code;
        s.desc = rate->desc.left(20);
        s.basis = basis;
        // The basis has just changed, and the quantity boxes are now read under the new one: the
        // same text may be minutes on one basis and units on another.
        StoreFieldsToMyJob();
        RunPrice();
    }
}

// Tidies a time box, and answers false only when the text was refused. An empty box, exits being
// off or a move to Cancel all count as true, so toExit can carry on. Leaving a From box stores
// nothing; the line takes the time when a later exit stores the boxes.
bool TFManifestDocket::timeExit(int n, QLineEdit *e)
{
    if (!processExits || cancelling() || e->text().trimmed().isEmpty())
        return true;
    QString text = e->text();
    QTime t;
    if (ValidTime(text, t, true)) {
        e->setText(timeText(t));
        return true;
    }
    // Not a time: the box shows again the time the line holds.
    const Line &l = lines[size_t(n)];
    const TService *s = serviceOf(n);
    const QTime held = !s ? QTime()
                       : e == l.cFrom ? s->cstart
                       : e == l.cTo   ? s->cfinish
                       : e == l.dFrom ? s->dstart
                                      : s->dfinish;
    e->setText(timeText(held));
    e->setFocus();
    e->selectAll();
    return false;
}

void TFManifestDocket::toExit(int n, bool driver)
{
    // Only the driver's side waits for the form and stops while it cancels.
    if (driver && (!processExits || cancelling()))
        return;
    Line &l = lines[size_t(n)];
    TService *s = serviceOf(n);
    if (!s)
        return;
    QLineEdit *toEdit = driver ? l.dTo : l.cTo;
    if (!timeExit(n, toEdit))
        return;
    // Without both times the quantity is left as it is, but the boxes are still stored and a
    // pricing is queued.
    const QTime from = ValidTimeFromString((driver ? l.dFrom : l.cFrom)->text());
    const QTime to = ValidTimeFromString(toEdit->text());
    if (from.isValid() && to.isValid()) {
        // The break is read from its box, since it may have been typed without its exit having
        // stored it; text that is no break falls back on the line's own.
        const int heldBreak = driver ? s->dbreak : s->cbreak;
        const int breakMinutes = docketBreakOf(driver ? l.dBreak : l.cBreak, heldBreak).minutes.value_or(heldBreak);
        // The span less the break. A break of 30 on a span of 240 minutes leaves 210. On a span of
        // 20 it gives -10, which is refused, and the message gets the span back as -10 + 30 = 20.
        const int minutes = DocketRules::SpanMinutes(from, to, breakMinutes);
        if (minutes < 0) {
            platform::Dialogs::error(BreakOverrunText(n + 1, driver, breakMinutes, minutes + breakMinutes));
            (driver ? l.dBreak : l.cBreak)->setFocus();
            return;
        }
        (driver ? s->dstart : s->cstart) = from;
        (driver ? s->dfinish : s->cfinish) = to;
        // The line and its box both take the new quantity. StoreFieldsToMyJob reads the box next,
        // and an old text left there would put the old quantity back.
        const Currency qty = Currency::fromUnits(minutes);
        (driver ? s->dqty : s->qty) = qty;
        (driver ? l.dQty : l.cQty)->setText(quantityText(qty, s->basis));
    }
    StoreFieldsToMyJob();
    RunPrice();
}

void TFManifestDocket::breakExit(int n, bool driver)
{
    if (cancelling())
        return;
    Line &l = lines[size_t(n)];
    TService *s = serviceOf(n);
    if (!s)
        return;
    QLineEdit *breakEdit = driver ? l.dBreak : l.cBreak;
    // Text that is no break is refused here, and the line's own break is passed along for the box
    // to show again.
    const MinutesReading typed = docketBreakOf(breakEdit, driver ? s->dbreak : s->cbreak);
    if (!typed.ok()) {
        platform::Dialogs::errorIn(breakEdit, typed.error, ShowHoursAndMinutes(driver ? s->dbreak : s->cbreak));
        return;
    }
    const int minutes = *typed.minutes;
    const QTime from = ValidTimeFromString((driver ? l.dFrom : l.cFrom)->text());
    const QTime to = ValidTimeFromString((driver ? l.dTo : l.cTo)->text());
    // Worked out before the times are known to be valid, but used only where both are.
    const int worked = DocketRules::SpanMinutes(from, to, minutes);
    if (from.isValid() && to.isValid() && worked < 0) {
        // The break is not taken: the line keeps the one it had.
        const int was = driver ? s->dbreak : s->cbreak;
        platform::Dialogs::errorIn(breakEdit, BreakOverrunText(n + 1, driver, minutes, worked + minutes),
                                   ShowHoursAndMinutes(was));
        return;
    }
    (driver ? s->dbreak : s->cbreak) = minutes;
    breakEdit->setText(ShowHoursAndMinutes(minutes));
    // With both times present the quantity follows from them and the new break, replacing one
    // typed by hand. Without them only the break changes.
    if (from.isValid() && to.isValid()) {
        const Currency qty = Currency::fromUnits(worked);
        (driver ? s->dqty : s->qty) = qty;
        (driver ? l.dQty : l.cQty)->setText(quantityText(qty, s->basis));
    }
    StoreFieldsToMyJob();
    RunPrice();
}

// Going to Cancel stops only the driver's quantity; the customer's is still taken.
void TFManifestDocket::qtyExit(int n, bool driver)
{
    if (!processExits || (driver && cancelling()))
        return;
    Line &l = lines[size_t(n)];
    TService *s = serviceOf(n);
    if (!s)
        return;
    QLineEdit *e = driver ? l.dQty : l.cQty;
    // A reference into the line, so the assignment further down changes the line itself.
    Currency &qty = driver ? s->dqty : s->qty;
    const FigureReading typed = docketQuantityOf(e->text(), s->basis, qty);
    if (!typed.ok()) {
        platform::Dialogs::errorIn(e, typed.error, quantityText(qty, s->basis));
        return;
    }
    // The line's own quantity, however it was typed: nothing to price.
    const QString shown = quantityText(qty, s->basis);
    // The held quantity may be finer than its text: 90.5 minutes shows as 90. What the shown text
    // reads as is therefore passed too, so that a box merely passed through is not taken for a
    // change from 90.5 to 90.
    if (ReadsAsHeld(typed.value, qty, docketQuantityOf(shown, s->basis, qty).value)) {
        e->setText(shown);
        return;
    }
    qty = *typed.value;
    e->setText(quantityText(qty, s->basis));
    StoreFieldsToMyJob();
    RunPrice();
}

void TFManifestDocket::priceExExit(int n)
{
    // A box only passed through, or retyped as the figure it held, changes nothing.
    if (!processExits || cancelling() || !FigureChanged(lines[size_t(n)].priceEx, docketAmountRule("Price (Ex)")))
        return;
    TService *s = serviceOf(n);
    if (!s)
        return;
    Currency typed;
    if (!TakeFieldFigure(lines[size_t(n)].priceEx, docketAmountRule("Price (Ex)"), typed))
        return;
    // The box is rewritten with the charge rounded to cents before the boxes are stored, so the
    // store reads the same rounded figure back. The GST is worked out on the rounded charge, and
    // Price (Inc) follows when the priced lines are shown.
    s->charge = typed.rounded(2);
    s->gst = DocketRules::GstOn(s->charge, PrefGSTValue);
    ShowAmountIn(lines[size_t(n)].priceEx, s->charge);
    StoreFieldsToMyJob();
    RunPrice();
}

void TFManifestDocket::priceIncExit(int n)
{
    // A box only passed through, or retyped as the figure it held, changes nothing.
    if (!processExits || cancelling() || !FigureChanged(lines[size_t(n)].priceInc, docketAmountRule("Price (Inc)")))
        return;
    TService *s = serviceOf(n);
    if (!s)
        return;
    Currency typed;
    if (!TakeFieldFigure(lines[size_t(n)].priceInc, docketAmountRule("Price (Inc)"), typed))
        return;
    // The typed total is split into charge and GST, the two figures a line holds. At a GST of 10%,
    // for example, 110.00 is 100.00 and 10.00.
    const GstSplit split = SplitInclusive(typed, InclusiveRule::GstToTheCent);
    s->charge = split.charge;
    s->gst = split.gst;
    // Price (Ex) has to show the new charge before the store, which reads the charge from that box
    // and would otherwise bring the old one back.
    ShowAmountIn(lines[size_t(n)].priceEx, s->charge);
    ShowAmountIn(lines[size_t(n)].priceInc, s->charge + s->gst);
    StoreFieldsToMyJob();
    RunPrice();
}

void TFManifestDocket::payExit(int n)
{
    // A box only passed through, or retyped as the figure it held, changes nothing.
    if (!processExits || cancelling() || !FigureChanged(lines[size_t(n)].dPay, docketAmountRule("Driver Pay")))
        return;
    TService *s = serviceOf(n);
    if (!s)
        return;
    Currency typed;
    if (!TakeFieldFigure(lines[size_t(n)].dPay, docketAmountRule("Driver Pay"), typed))
        return;
    // Pay carries no GST, so the rounded figure is all the line takes.
    s->dpay = typed.rounded(2);
    ShowAmountIn(lines[size_t(n)].dPay, s->dpay);
    StoreFieldsToMyJob();
    RunPrice();
}

// Asks about doubtful lines before the docket goes. When the user does not go ahead, the focus is
// put on the box in question and the answer is false.
bool TFManifestDocket::linesMaySave()
{
    std::vector<DoubtedLine> asked;
    // asked holds only the rows that are shown, and the refusal names a position in that list;
    // shownOn turns it back into a row of the grid.
    std::vector<int> shownOn;
    const std::vector<TService> &svcs = services();
    for (int n = 0; n < Lines && n < int(svcs.size()); ++n) {
        const Line &l = lines[size_t(n)];
        if (!l.service->isVisibleTo(this))
            continue;
        DoubtedLine d = DoubtedLine::Of(svcs[size_t(n)], LineName(n + 1, 1, 1));
        // Only what the user can see is asked about: a site that does not show the driver's half
        // gets no question on driver time or pay.
        d.customerTime = l.cQty->isVisibleTo(this);
        d.driverTime = l.dQty->isVisibleTo(this);
        d.pay = l.dPay->isVisibleTo(this);
        asked.push_back(d);
        shownOn.push_back(n);
    }
    const std::optional<LineQuestion> refused = AskLineDoubts(asked, JobCharge(myJob));
    if (!refused)
        return true;
    const Line &l = lines[size_t(shownOn[size_t(refused->line)])];
    QLineEdit *box = refused->doubt == LineDoubt::CustomerTime ? l.cQty
                     : refused->doubt == LineDoubt::DriverTime ? l.dQty
                                                                : l.dPay;
    box->setFocus();
    box->selectAll();
    return false;
}

// Puts the question about lines without a charge, if there is one, and answers false when the user
// wants to go back and price them.
bool TFManifestDocket::chargedOrAsked()
{
    std::vector<TService> shown;
    const std::vector<TService> &svcs = services();
    for (int n = 0; n < Lines && n < int(svcs.size()); ++n)
        if (lines[size_t(n)].service->isVisibleTo(this))
            shown.push_back(svcs[size_t(n)]);
    // The question names its line by position among the lines shown. They fill the rows from the
    // top without a gap, so the number is also the row; a negative one means that no single line
    // is meant.
    const DocketRules::NoCharge asked = DocketRules::NoChargeQuestion(shown);
    if (asked.question.isEmpty())
        return true;
    if (platform::Dialogs::destructiveQuestion(asked.question))
        return true;
    // Back to the line to price, or to the first service box for a code.
    QLineEdit *box = asked.line >= 0 ? lines[size_t(asked.line)].cQty : lines[0].service;
    // Some bases have no quantity, and its box is then disabled and cannot take the focus, so the
    // user is sent to the price instead.
    if (asked.line >= 0 && !(box->isVisibleTo(this) && box->isEnabled()))
        box = lines[size_t(asked.line)].priceEx;
    // With the exits off, moving the focus from here is not mistaken for the user leaving a box.
    processExits = false;
    box->setFocus();
    processExits = true;
    box->selectAll();
    return false;
}

// Works from cheap checks to the final send: wait for prices, check the boxes, store them, find
// the dates, ask the questions, then make the docket. A step that fails returns with the dialog
// still open.
void TFManifestDocket::Button1Click()
{
    // Prices on their way would change what is sent, so the press is only remembered. Further
    // presses during the wait find m_okWait set and start no second one.
    if (runningPrice) {
        closeWindow = true;
        if (!m_okWait)
            m_okWait = std::make_unique<platform::AnswerWait>(this, okButton, QStringLiteral("Saving…"));
        return;
    }
    // Cleared before the checks: if one of them refuses, a later pricing must not press OK on its
    // own.
    closeWindow = false;
    // Nothing goes out while a box holds what is not a figure.
    for (int n = 0; n < Lines && n < int(services().size()); ++n) {
        Line &l = lines[size_t(n)];
        if (!l.service->isVisibleTo(this))
            continue;
        // Only needed to satisfy the call; the figures themselves are taken by StoreFieldsToMyJob
        // after the loop.
        Currency typed;
        if (!TakeFieldFigure(l.priceEx, docketAmountRule("Price (Ex)"), typed)
            || !TakeFieldFigure(l.priceInc, docketAmountRule("Price (Inc)"), typed)
            || !TakeFieldFigure(l.dPay, docketAmountRule("Driver Pay"), typed))
            return;
        const TService &held = services()[size_t(n)];
        // The held value is passed along so that a quantity the line came with is not refused here
        // when its text was left alone.
        for (const auto &[qty, value] : {std::pair{l.cQty, held.qty}, std::pair{l.dQty, held.dqty}})
            if (const FigureReading q = docketQuantityOf(qty->text(), held.basis, value); !q.ok()) {
                platform::Dialogs::errorIn(qty, q.error);
                return;
            }
        for (const auto &[breakEdit, value] : {std::pair{l.cBreak, held.cbreak}, std::pair{l.dBreak, held.dbreak}})
            if (const MinutesReading b = docketBreakOf(breakEdit, value); !b.ok()) {
                platform::Dialogs::errorIn(breakEdit, b.error);
                return;
            }
        for (QLineEdit *time : {l.cFrom, l.cTo, l.dFrom, l.dTo}) {
            QString text = time->text();
            QTime t;
            if (!ValidTime(text, t, true)) {
                time->setFocus();
                time->selectAll();
                return;
            }
        }
    }
    // Comes after the checks on purpose: storing keeps the old value for text it cannot read, and
    // the docket would then go out with a figure other than the one on the screen.
    StoreFieldsToMyJob();
    // A docket is dated by its times: the lines' own when the jobs gave none.
    const DocketRules::Span span = DocketRules::SentSpan({fromtime, tootime}, services(), myJob.bday);
    // Without a start there is no date to make the docket under, so nothing is sent and the user
    // is shown the first From box.
    if (!span.start.isValid()) {
        platform::Dialogs::errorAt(lines[0].cFrom, DocketRules::NoSpanMessage());
        return;
    }
    // The manifest's docket, whichever window sent it: one made already bills it.
    UnansweredSend ofTheManifest(UnansweredSend::Scope::Record);
    const UnansweredSend::Send words{.fields = docketFields(span),
                                     .what = QStringLiteral("the docket"),
                                     .happened = QStringLiteral("been made"),
                                     .verb = QStringLiteral("Make"),
                                     .inFull = QStringLiteral("the docket of manifest %1").arg(m_manifest.manno),
                                     .lookUp = QLatin1String(DocketLookUpKind),
                                     .readBack = DocketRecord(m_manifest)};
    // The questions come after the outright refusals, so nobody is asked to confirm a docket that
    // could not be sent anyway. The one about charges is put only when the lines themselves have
    // passed.
    if (!linesMaySave() || !chargedOrAsked())
        return;
    const CommandAnswerWith<ManifestRequests::Docket> made = ofTheManifest.send(words, [&] {
        return platform::WaitForAnswer(this, okButton, QStringLiteral("Saving…"), [this, span] {
            return ManifestRequests::CreateDocket(m_manifest, myJob, span.start, span.finish);
        });
    });
    // A stopped or unsuccessful send leaves the dialog open with its lines as they were.
    if (ofTheManifest.stopped() || !made)
        return;
    // The results are set before accept, because ManifestCreateDocket reads them as soon as exec
    // returns.
    doc = made.value.doc;
    docday = made.value.docday;
    accept();
}

// Describes the docket in words for the send: the job's main facts first, then one entry for each
// line.
unanswered::Fields TFManifestDocket::docketFields(const DocketRules::Span &span) const
{
    // Within this function the lambda hides the file's own timeText, as here the date is printed
    // along with the time.
    const auto timeText = [](const QDateTime &t) { return ZELPrintDateTime(t, true); };
    unanswered::Fields fields{{QStringLiteral("Manifest"), QString::number(m_manifest.manno)},
                              {QStringLiteral("Customer Code"), myJob.clno},
                              {QStringLiteral("Customer Name"), myJob.cname},
                              {QStringLiteral("Driver"), m_block[3]->text()},
                              {QStringLiteral("Start"), timeText(span.start)},
                              {QStringLiteral("Finish"), timeText(span.finish)}};
    // Each line as its boxes show it, under the headings of their columns.
    for (int n = 0; n < Lines; ++n) {
        const Line &l = lines[size_t(n)];
        // A line without a code, such as the docket's own time line, gets no entry. The numbers
        // still follow the rows, so after a row left out they skip one.
        if (!l.service->isVisibleTo(this) || l.service->text().trimmed().isEmpty())
            continue;
        // A line reads as its code and description followed by each filled box, for instance "From
        // Time 08:00, To Time 12:00" and so on, joined by commas.
        QStringList said{(l.service->text().trimmed() + QLatin1Char(' ') + l.desc->text().trimmed()).trimmed()};
        if (l.manual->isVisibleTo(this) && l.manual->isChecked())
            said << QStringLiteral("Manual");
        // The driver's headings carry the word Driver here: on the form the two halves share "From
        // Time" and "Qty" and are told apart by their place, which plain text does not have.
        const std::pair<const char *, const QLineEdit *> boxes[] = {
            {"From Time", l.cFrom}, {"To Time", l.cTo},   {"Break Mins", l.cBreak}, {"Qty", l.cQty},
            {"Price (Ex)", l.priceEx}, {"Price (Inc)", l.priceInc}, {"Driver From Time", l.dFrom},
            {"Driver To Time", l.dTo}, {"Driver Break Mins", l.dBreak}, {"Driver Qty", l.dQty}, {"Driver Pay", l.dPay}};
        for (const auto &[heading, box] : boxes)
            if (box->isVisibleTo(this) && !box->text().trimmed().isEmpty())
                said << QStringLiteral("%1 %2").arg(QLatin1String(heading), box->text().trimmed());
        fields.push_back({QStringLiteral("Line %1").arg(n + 1), said.join(QStringLiteral(", "))});
    }
    return fields;
}

// Runs the dialog to its end and answers whether a docket was made. doc and docday are written
// only then, so after a cancel the caller's values are as they were.
bool ManifestCreateDocket(const tman &manifest, int &doc, int &docday, QWidget *parent)
{
    // The manifest may give no usable times; the dialog opens all the same, and the span is
    // settled from the lines when OK is pressed.
    const DocketRules::Span span = DocketRules::DocketSpan(manifest);
    TFManifestDocket dialog(manifest, span.start, span.finish, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    doc = dialog.doc;
    docday = dialog.docday;
    return true;
}
