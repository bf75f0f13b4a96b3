/*
 * Runs the dialog that edits the service lines of a job's delivery stop, customer charge on one
 * side and driver pay on the other, and saves them on OK. SetJobTime chooses which form to run;
 * for this one RunSetTime loads the job into myJob, fills the boxes and opens it. An exit handler
 * checks what was typed, writes it to the line's TService and calls RunPrice, whose short timer
 * ends in TimerTimer, where the job is priced and the boxes are filled again. While processExits
 * is off, most exit handlers do nothing, so filling boxes is not taken for typing. The counters
 * m_changes, m_priced and m_oldPriceTakenAt say whether the price covers the latest change, and OK
 * waits until it does.
 */
#include "timeprice/Screens/TFSetTime.h"

#include "jobactions/JobDetailsHooks.h"
#include "jobactions/NoteStore.h"
#include "jobedit/JobEditHooks.h"
#include "jobs/Gst.h"
#include "jobs/JobAct.h"
#include "jobs/LineBreaks.h"
#include "jobs/LineDoubts.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/JobFields.h"
#include "jobedit/Screens/SaveAtPriceBeforeChange.h"
#include "link/UnansweredSend.h"
#include "link/AmountBoxes.h"
#include "link/FigureFields.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "link/TypedBoxes.h"
#include "link/ZELTools.h"
#include "platform/ActsUnderWay.h"
#include "platform/AnswerWait.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"
#include "timeprice/Screens/TFSetTimeOrvel.h"
#include "timeprice/Screens/TFSetTimeVKR.h"
#include "timeprice/Screens/TFSetTimeWithReturn.h"
#include "timeprice/SetTimeChoice.h"
#include "timeprice/SetTimeRequests.h"
#include "timeprice/TimeRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

// A time box that stands empty because it refused what was typed in it.
const char *const EmptiedByRefusal = "corvaneTimeRefused";

// The tables are indexed by column number, so entry 0 is a filler. The numbers do not run in
// screen order: 12 (driver) stands at 53 beside the code, and 13 (Price (Inc)) at 472, between
// columns 6 and 7.
constexpr int ColumnLeft[14] = {0, 8, 158, 226, 289, 350, 405, 548, 615, 678, 739, 794, 53, 472};
constexpr int ColumnWidth[14] = {0, 41, 57, 57, 49, 49, 62, 57, 57, 49, 49, 62, 57, 62};
// With a Return column after each block's To Time.
constexpr int ReturnLeft[16] = {0, 8, 158, 226, 350, 411, 466, 610, 675, 801, 862, 917, 53, 533, 289, 740};
// Columns 14 and 15 are the two Return boxes. Number 14 stands at 289, between To Time at 226 and
// Break Mins at 350, and 15 stands at 740 in the driver block in the same way.
constexpr int ReturnWidth[16] = {0, 41, 57, 57, 49, 49, 62, 57, 57, 49, 49, 62, 57, 62, 49, 49};
constexpr int FirstLineTop = 236;
constexpr int LineStep = 24;
// Price (Ex), Driver Pay and Price (Inc).
bool isAmountColumn(int column)
{
    return column == 6 || column == 11 || column == 13;
}

const QColor LightRed(0xFF, 0xAE, 0xAE);
const QColor LightOrange(0xFF, 0xCB, 0x97);
const QColor MoneyGreen(0xC0, 0xDC, 0xC0);
const QColor Salmon(0xFF, 0x80, 0x80);

// An invalid colour stands for the application's own base colour, so painting with QColor() takes
// an earlier tint off a box again.
void paint(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c.isValid() ? c : QApplication::palette().color(QPalette::Base));
    w->setPalette(p);
}

// No time reads as 00:00 here. A caller that wants an empty box for a line without times has to
// test for that first, as DisplayServicesFromMyJob does.
QString timeText(QTime t)
{
    return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QStringLiteral("00:00");
}

// The pair of a line's from and to fields: empty fields are no time, and
// either unreadable makes both none.
std::pair<QTime, QTime> readPair(const QLineEdit *from, const QLineEdit *to)
{
    const QString a = from->text().trimmed(), b = to->text().trimmed();
    QTime ta = a.isEmpty() ? QTime() : ValidTimeFromString(a);
    QTime tb = b.isEmpty() ? QTime() : ValidTimeFromString(b);
    if ((!a.isEmpty() && !ta.isValid()) || (!b.isEmpty() && !tb.isValid()))
        return {};
    return {ta, tb};
}

// Whether a time field reads as a time or as none.
bool timeReadable(const QLineEdit *box)
{
    return box->text().trimmed().isEmpty() || ValidTimeFromString(box->text()).isValid();
}

bool pairReadable(const QLineEdit *from, const QLineEdit *to)
{
    return timeReadable(from) && timeReadable(to);
}

// Prices and pays are typed as figures, never beyond what the server keeps.
// A price may be a credit, as on the job forms; a pay is never below nothing.
FigureRule setTimeAmountRule(int column)
{
    if (column == 11)
        return AmountRule(QStringLiteral("Driver Pay"));
    return AmountRule(column == 6 ? QStringLiteral("Price (Ex)") : QStringLiteral("Price (Inc)"), true);
}

// The name a refusal gives a box of minutes.
QString minutesName(int column)
{
    // Columns 4 and 9 are the breaks. The other columns passed in are 14 and 15, the Return boxes,
    // and they share one name.
    return column == 4 || column == 9 ? QStringLiteral("Break Mins") : QStringLiteral("Return");
}

QDate dateOfJobDay(int value)
{
    // Job days come in two forms. 20240315 is above the limit and becomes 1240315, which splits
    // into 124 + 1900 = 2024, month 3, day 15. A shorter value such as 991231 is split as it
    // stands, into 1999, 12 and 31. Digits that make no real date give an invalid QDate.
    if (value > 20000000)
        value -= 19000000;
    return QDate(value / 10000 + 1900, value / 100 % 100, value % 100);
}

}

TFSetTime::TFSetTime(QWidget *parent) : TFSetTime(parent, false) {}

TFSetTime::~TFSetTime()
{
    // The parts of the form that end a wait are gone by now.
    if (m_okWait)
        m_okWait->windowGoing();
    // A field that has the keyboard as the form goes says its editing is
    // finished while the form is being taken apart: no handler may run then.
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        // Both calls are needed, because the time boxes reach their exits through the event filter
        // as well as through a signal. The boxes are destroyed later, by the QWidget base, when
        // this class's members no longer exist.
        edit->disconnect(this);
        edit->removeEventFilter(this);
    }
}

TFSetTime::TFSetTime(QWidget *parent, bool withReturns, bool siteLayout)
    : QDialog(parent), m_columns(withReturns ? ReturnColumns : Columns), m_siteLayout(siteLayout)
{
    setWindowTitle(QStringLiteral("Set Time"));
    // The amount columns are as wide as the largest amount the server keeps
    // needs in this region and font; the columns after them move along.
    m_amountWidth = std::max(DesignedAmountWidth, AmountBoxWidth(this));
    // m_amountWidth has to be settled before this line and before build(), since the form's width
    // and the column positions both follow from it. The three amount columns are the reason for
    // the factor 3.
    setFixedSize((withReturns ? 996 : 868) + 3 * amountGrowth(), 417);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xD3, 0xE3, 0xFE));
    setPalette(p);
    setAutoFillBackground(true);
    // Starting a running timer restarts it, so several changes made within one handler come to a
    // single pricing.
    Timer.setSingleShot(true);
    Timer.setInterval(1);
    connect(&Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    build();
    applyPreferences();
    // Remembers which columns the preferences left in view, so that showing a line later does not
    // bring a dropped column back. isHidden() is the right test here: isVisible() would be false
    // for all the boxes while the form itself is not yet shown.
    for (int c = 1; c <= m_columns; ++c)
        columnShown[std::size_t(c)] = !field(c, 1)->isHidden();
}

void TFSetTime::build()
{
    const bool returns = m_columns == ReturnColumns;
    const int *designedLeft = returns ? ReturnLeft : ColumnLeft;
    const int *designedWidth = returns ? ReturnWidth : ColumnWidth;
    std::array<int, ReturnColumns + 1> left{}, width{};
    for (int c = 1; c <= m_columns; ++c) {
        left[std::size_t(c)] = designedLeft[c];
        // A column moves right once for each amount column designed to the left of it. In the
        // plain layout column 13 (472) moves once, for column 6 (405); column 7 (548) moves twice,
        // for 6 and 13; column 12 (53) stays where it is.
        for (int a : {6, 11, 13})
            if (designedLeft[a] < designedLeft[c])
                left[std::size_t(c)] += amountGrowth();
        width[std::size_t(c)] = isAmountColumn(c) ? m_amountWidth : designedWidth[c];
    }
    const auto label = [this](const QString &text, int x, int y, int w = 80) {
        auto *l = new QLabel(text, this);
        l->setGeometry(x, y, w, 18);
        return l;
    };
    auto *heading = label(QStringLiteral("Change Job Times"), 8, 4, 300);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    heading->setFont(f);

    auto *header = new QWidget(this);
    header->setGeometry(4, 30, this->width() - 8, 150);
    QPalette hp = header->palette();
    hp.setColor(QPalette::Window, QColor(0x87, 0xCE, 0xEB));
    header->setPalette(hp);
    header->setAutoFillBackground(true);
    header->lower();
    JobNumber = label(QString(), 12, 36, 140);
    JobNumber->setFont(f);
    ZELJobNo = label(QString(), 12, 58, 140);
    const char *captions[] = {"Customer Code :", "Customer Name :", "Driver :", "Caller :"};
    QLabel **values[] = {&CustomerCode, &CustomerName, &DriverNo, &Caller};
    for (int i = 0; i < 4; ++i) {
        label(QString::fromLatin1(captions[i]), 170, 36 + 20 * i, 110);
        *values[i] = label(QString(), 285, 36 + 20 * i, 220);
    }
    label(QStringLiteral("Reference Information"), 520, 36, 200);
    const char *refCaptions[] = {"Reference 1 :", "Reference 2 :", "Own Number :"};
    QLabel **refs[] = {&Ref1, &Ref2, &Ownno};
    for (int i = 0; i < 3; ++i) {
        label(QString::fromLatin1(refCaptions[i]), 520, 56 + 20 * i, 100);
        *refs[i] = label(QString(), 625, 56 + 20 * i, 230);
    }
    PickupSuburb = label(QString(), 12, 120, 150);
    PickupAddress = label(QString(), 170, 120, 340);
    DeliverySuburb = label(QString(), 12, 142, 150);
    DeliveryAddress = label(QString(), 170, 142, 340);

    // The object names are how applyPreferences finds these labels again. It uses what it finds
    // without a null check, so a name changed here has to be changed there too.
    label(QStringLiteral("Customer Charge"), left[2], 190, 200)->setObjectName(QStringLiteral("Label12"));
    label(QStringLiteral("Driver Pay"), left[7], 190, 200)->setObjectName(QStringLiteral("Label13"));
    struct Heading {
        const char *name;
        const char *text;
        int column;
    } headings[] = {{"Label5", "Service", 1},     {"Label1", "From Time", 2}, {"Label2", "To Time", 3},
                    {"Label6", "Break Mins", 4},  {"Label3", "Qty", 5},       {"Label4", "Price (Ex)", 6},
                    {"Label7", "From Time", 7},   {"Label8", "To Time", 8},   {"Label11", "Break Mins", 9},
                    {"Label9", "Qty", 10},        {"Label10", "Driver Pay", 11}, {"Label29", "Price (Inc)", 13}};
    for (const Heading &h : headings)
        label(QString::fromLatin1(h.text), left[h.column], 214, width[h.column] + 10)
            ->setObjectName(QString::fromLatin1(h.name));
    if (returns) {
        label(QStringLiteral("Return"), left[14], 214, width[14] + 10)->setObjectName(QStringLiteral("Label31"));
        label(QStringLiteral("Return"), left[15], 214, width[15] + 10)->setObjectName(QStringLiteral("Label32"));
    }
    DriverCaption = label(QStringLiteral("Driver"), left[12], 214, 57);
    label(QStringLiteral("Manual"), 121, 214, 40)->setObjectName(QStringLiteral("Label30"));

    for (int line = 1; line <= Lines; ++line) {
        const int top = FirstLineTop + (line - 1) * LineStep;
        desc[line] = label(QString(), 53, top + 2, 81);
        for (int c = 1; c <= m_columns; ++c) {
            auto *e = new QLineEdit(this);
            e->setGeometry(left[c], top, width[c], 21);
            e->setObjectName(QStringLiteral("col%1line%2").arg(c).arg(line));
            services[std::size_t(c)][std::size_t(line)] = e;
        }
        // Amounts start closed to typing. FigureLineRequirements opens columns 6 and 11 once the
        // line has a service, and openPriceInc decides about column 13.
        for (int c : {6, 11, 13}) {
            field(c, line)->setReadOnly(true);
            field(c, line)->setFocusPolicy(Qt::ClickFocus);
        }
        manPrice[std::size_t(line)] = new QCheckBox(this);
        manPrice[std::size_t(line)]->setGeometry(131, top + 2, 18, 18);
        // Comes after the line's boxes and its tick box are made, because connectLine connects
        // signals of them all.
        connectLine(line);
    }
    field(12, 1)->setReadOnly(true);
    field(12, 1)->setFocusPolicy(Qt::NoFocus);
    paint(field(12, 1), QColor(0xF0, 0xFB, 0xFF));

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    // Whatever a site calls it ("Send to Inv").
    platform::NameFinishingButton(Button1);
    Button1->setGeometry(600, 385, 80, 25);
    // Buttons in a QDialog are auto-default unless told otherwise, and Return typed in a line's
    // box could then press one of them instead of just finishing the box.
    Button1->setAutoDefault(false);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setGeometry(690, 385, 80, 25);
    Button2->setAutoDefault(false);
    Button4 = new QPushButton(QStringLiteral("Add Note"), this);
    Button4->setGeometry(8, 385, 80, 25);
    Button4->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    Button1->installEventFilter(this);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button4, &QPushButton::clicked, this, [this] { addNote(); });

    // Line by line: code, driver, customer times and money, driver times and pay.
    QWidget *previous = nullptr;
    const std::vector<int> order = returns ? std::vector<int>{1, 12, 2, 3, 14, 4, 5, 6, 13, 7, 8, 15, 9, 10, 11}
                                           : std::vector<int>{1, 12, 2, 3, 4, 5, 6, 13, 7, 8, 9, 10, 11};
    for (int line = 1; line <= Lines; ++line)
        for (int c : order) {
            if (previous)
                setTabOrder(previous, field(c, line));
            previous = field(c, line);
        }
    for (int line = 1; line <= Lines; ++line) {
        setTabOrder(previous, manPrice[std::size_t(line)]);
        previous = manPrice[std::size_t(line)];
    }
}

// Must run once, after build(). The moves are relative and the pays-first step swaps positions, so
// a second run would push the boxes further and swap the two blocks back.
void TFSetTime::applyPreferences()
{
    const auto named = [this](const char *name) { return findChild<QLabel *>(QString::fromLatin1(name)); };
    const auto shift = [](QWidget *w, int dx) { w->move(w->x() + dx, w->y()); };
    const bool returns = m_columns == ReturnColumns;
    // A form made without siteLayout takes the standard setting for these three, whatever the
    // preferences say. The manual price and pays-first preferences further down apply to both
    // kinds of form.
    const bool timeModPays = !m_siteLayout || PrefTimeModPays;
    const bool noBreakMins = m_siteLayout && PrefNoBreakMins;
    const bool multiDriver = m_siteLayout && PrefAllowMultiDriver;
    // The Return columns go with their blocks: hidden, moved and swapped with them.
    if (!timeModPays) {
        for (int line = 1; line <= Lines; ++line) {
            for (int c = 7; c <= 11; ++c)
                field(c, line)->hide();
            // With the driver block hidden, the customer block moves 230 to the right into the
            // room it leaves. The headings and the manual ticks move by the same amount to stay
            // over and beside their boxes.
            for (int c : {1, 2, 3, 4, 5, 6, 13})
                shift(field(c, line), 230);
            if (returns) {
                field(15, line)->hide();
                shift(field(14, line), 230);
            }
            shift(manPrice[std::size_t(line)], 230);
            shift(desc[std::size_t(line)], 230);
        }
        for (const char *n : {"Label13", "Label7", "Label8", "Label11", "Label9", "Label10"})
            named(n)->hide();
        for (const char *n : {"Label5", "Label6", "Label1", "Label2", "Label3", "Label4", "Label29", "Label12", "Label30"})
            shift(named(n), 230);
        if (returns) {
            named("Label32")->hide();
            shift(named("Label31"), 230);
        }
    }
    if (noBreakMins) {
        named("Label11")->hide();
        named("Label6")->hide();
        for (int line = 1; line <= Lines; ++line) {
            field(4, line)->hide();
            field(9, line)->hide();
            // Qty takes the place of the hidden break box: in the plain layout it goes from 350 to
            // 295, where the break stood at 289.
            shift(field(5, line), -55);
            shift(field(10, line), -55);
        }
        shift(named("Label3"), -55);
        shift(named("Label9"), -55);
    }
    for (int line = 1; line <= Lines; ++line) {
        // The description and the driver box are both laid out at x = 53, so one of them has to be
        // hidden on a line.
        if (multiDriver)
            desc[std::size_t(line)]->hide();
        else
            field(12, line)->hide();
        if (!PrefmanualPricedTimeBasedJobs)
            manPrice[std::size_t(line)]->hide();
    }
    if (!multiDriver)
        DriverCaption->hide();
    if (!PrefmanualPricedTimeBasedJobs)
        named("Label30")->hide();
    if (PrefPaysFirst) {
        for (int line = 1; line <= Lines; ++line) {
            std::vector<std::pair<int, int>> pairs = {{2, 7}, {3, 8}, {4, 9}, {5, 10}, {6, 11}};
            if (returns)
                pairs.emplace_back(14, 15);
            // Boxes change places but keep their numbers: column 2 is still the customer's From
            // Time, now standing on the right. Handlers, storing and saving therefore work
            // unchanged. The headings stay where they are and get new words instead.
            for (const auto &[c, d] : pairs) {
                QLineEdit *a = field(c, line), *b = field(d, line);
                // The first box's x is kept before it moves, because the second box still needs it
                // afterwards.
                const int ax = a->x();
                a->move(b->x(), a->y());
                b->move(ax, b->y());
            }
            field(13, line)->hide();
        }
        named("Label12")->setText(QStringLiteral("Driver Pay"));
        named("Label13")->setText(QStringLiteral("Customer Chg"));
        named("Label4")->setText(QStringLiteral("Driver Pay"));
        named("Label10")->setText(QStringLiteral("Price (Ex)"));
        named("Label29")->clear();
        QWidget *previous = nullptr;
        // Tab follows the new left-to-right order, with the driver's columns first. Column 13 is
        // left out, as it was hidden just above.
        const std::vector<int> order = returns ? std::vector<int>{1, 12, 7, 8, 15, 9, 10, 11, 2, 3, 14, 4, 5, 6}
                                               : std::vector<int>{1, 12, 7, 8, 9, 10, 11, 2, 3, 4, 5, 6};
        for (int line = 1; line <= Lines; ++line)
            for (int c : order) {
                if (previous)
                    setTabOrder(previous, field(c, line));
                previous = field(c, line);
            }
    }
}

QLineEdit *TFSetTime::field(int column, int line) const
{
    return services[std::size_t(column)][std::size_t(line)];
}

QCheckBox *TFSetTime::manual(int line) const { return manPrice[std::size_t(line)]; }
QLabel *TFSetTime::description(int line) const { return desc[std::size_t(line)]; }

TService *TFSetTime::lineService(int line)
{
    TStop *stop = myJob.GetStopNo(1);
    if (!stop || line < 1 || line > shownLines || line > int(stop->SServices.size()))
        return nullptr;
    return &stop->SServices[std::size_t(line - 1)];
}

const TListJob *TFSetTime::listJob() const
{
    // Null when the form was opened on a job that is not in the job list, so callers need the
    // values of myJob to fall back on.
    if (!hasListJob || !jlHandler)
        return nullptr;
    return jlHandler->GetJob(loadBook, loadbday);
}

bool TFSetTime::cancelActive() const
{
    // Qt has already moved its focus widget by the time a box reports that it was left. A box left
    // for Cancel can be told apart this way, and the user is not stopped by a message about text
    // that is being thrown away.
    return QApplication::focusWidget() == Button2;
}

int TFSetTime::lineOf(const QLineEdit *edit) const
{
    for (int c = 1; c <= m_columns; ++c)
        for (int line = 1; line <= Lines; ++line)
            if (field(c, line) == edit)
                return line;
    // A box outside the grid gives -1 here, while codeLineOf gives 0 for a box that is not a code
    // box.
    return -1;
}

void TFSetTime::connectLine(int line)
{
    const auto onExit = [this, line](int column, auto handler) {
        connect(field(column, line), &QLineEdit::editingFinished, this, [this, line, handler] { (this->*handler)(line); });
    };
    connectTimeBox(field(2, line), [this, line] { timeExit(field(2, line)); });
    connectTimeBox(field(7, line), [this, line] { timeExit(field(7, line)); });
    onExit(1, &TFSetTime::codeExit);
    field(1, line)->installEventFilter(this);
    // textEdited is raised by typing and not by setText, so filling the boxes from the job does
    // not start a rate search.
    connect(field(1, line), &QLineEdit::textEdited, this, [this, line] { codeChange(line); });
    connectTimeBox(field(3, line), [this, line] { customerToExit(line); });
    connectTimeBox(field(8, line), [this, line] { driverToExit(line); });
    connect(field(4, line), &QLineEdit::editingFinished, this, [this, line] { breakExit(line, false); });
    connect(field(9, line), &QLineEdit::editingFinished, this, [this, line] { breakExit(line, true); });
    connect(field(5, line), &QLineEdit::editingFinished, this, [this, line] { quantityExit(line, false); });
    connect(field(10, line), &QLineEdit::editingFinished, this, [this, line] { quantityExit(line, true); });
    onExit(6, &TFSetTime::priceExExit);
    onExit(13, &TFSetTime::priceIncExit);
    onExit(11, &TFSetTime::payExit);
    onExit(12, &TFSetTime::driverExit);
    if (m_columns == ReturnColumns) {
        connect(field(14, line), &QLineEdit::editingFinished, this, [this, line] { returnExit(line, false); });
        connect(field(15, line), &QLineEdit::editingFinished, this, [this, line] { returnExit(line, true); });
    }
    connect(manPrice[std::size_t(line)], &QCheckBox::toggled, this, [this, line](bool on) {
        // The line holds its tick from now on: the lines shown again (a new
        // line, one gone, a price come in) show it ticked as it was left.
        if (TService *s = lineService(line))
            s->f10 = on;
        // With the tick on, Tab stops at the price boxes; without it they take the keyboard by a
        // click. For columns 6 and 11 this lasts until the lines are shown again, when
        // FigureLineRequirements puts them back in the Tab order.
        for (int c : {6, 11, 13})
            field(c, line)->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
        openPriceInc(line);
    });
}

void TFSetTime::openPriceInc(int line)
{
    const TService *s = lineService(line);
    if (!s)
        return;
    // A fixed price's first line is the job's own price: never typed over.
    const bool fixed = myJob.IsFixedPrice() && line == 1;
    // A line of basis E can have its inclusive price typed without a tick when the site does not
    // use manual prices. Other lines need the tick. A box left read-only is also passed over by
    // priceIncExit.
    const bool extra = s->basis.toUpper() == QLatin1Char('E') && !PrefmanualPricedTimeBasedJobs;
    field(13, line)->setReadOnly(fixed || !(extra || manPrice[std::size_t(line)]->isChecked()));
}

// ---- loading and showing ------------------------------------------------------

bool TFSetTime::LoadJob()
{
    const QDate day = dateOfJobDay(loadbday);
    // Waits until FZELP is free before loading. Events are handled during the wait, so the program
    // keeps responding, and other handlers may run before the load begins.
    while (FZELP && FZELP->busy()) {
        QApplication::processEvents();
        QThread::msleep(100);
    }
    std::optional<TZELJob> job = LoadZELJob(loadBook, day);
    if (!job)
        return false;
    myJob = std::move(*job);
    myJob.multiDrno[0] = myJob.driver;
    if (const TListJob *lj = listJob())
        for (int n = 1; n <= 5; ++n)
            myJob.multiDrno[std::size_t(n)] = lj->mdrno[std::size_t(n)] > 0 ? lj->mdrno[std::size_t(n)] : lj->drno;
    // The order matters: dday takes the day the loaded job carried before bday is replaced by the
    // day that was asked for.
    myJob.dday = myJob.bday;
    myJob.bday = day;
    return true;
}

void TFSetTime::FormShow()
{
    // The customer has to be there before the lines are shown, because DisplayServicesFromMyJob
    // looks up a missing basis among the customer's rates.
    customer = LoadCustomer(myJob.clno);
    myJob.LoadExtraPayInfo();
    afterPayInfo();
    DisplayServicesFromMyJob();
    ShowJobDetails();
    processExits = true;
    if (PrefRepriceTimesOnOpen)
        customerToExit(1, true);
}

void TFSetTime::ShowJobDetails()
{
    const QString own = myJob.ownno.trimmed();
    // When own numbers are preferred and the job has one, it takes the large label and the book
    // number goes beneath it. An own number of blanks counts as none.
    if (PrefShowOwnNo && !own.isEmpty()) {
        JobNumber->setText(own);
        ZELJobNo->setText(QString::number(myJob.book));
    } else {
        JobNumber->setText(QString::number(myJob.book));
        ZELJobNo->clear();
    }
    CustomerCode->setText(myJob.clno);
    CustomerName->setText(myJob.cname);
    Caller->setText(myJob.caller);
    Ref1->setText(myJob.ref1);
    Ref2->setText(myJob.ref2);
    Ownno->setText(myJob.ownno);
    DriverNo->setText(myJob.driver > 0 ? GetDriverDisplayNumber(myJob.driver) : QString());
    if (const TStop *s = myJob.GetStopNo(0)) {
        PickupSuburb->setText(s->SSuburb);
        PickupAddress->setText(QString(s->SAddress).replace(QLatin1Char('\n'), QLatin1String(", ")));
    }
    if (const TStop *s = myJob.GetStopNo(1)) {
        DeliverySuburb->setText(s->SSuburb);
        DeliveryAddress->setText(QString(s->SAddress).replace(QLatin1Char('\n'), QLatin1String(", ")));
    }
}

void TFSetTime::showPriceColours(int line, const TService &s)
{
    QColor prices, pay;
    // Red means the pay reaches or passes the charge, orange that it is above seven tenths of it.
    // With a charge of 100, a pay of 75 is orange (750 > 700), while 70 is still green (700 is not
    // above 700). A pay against a charge of 0 is red. Multiplying the raw integers avoids a
    // rounded division right at the limit.
    if (s.dpay > Currency() && s.dpay >= s.charge) {
        prices = pay = LightRed;
    } else if (s.dpay > Currency() && s.dpay.raw() * 10 > s.charge.raw() * 7) {
        prices = pay = LightOrange;
    } else {
        if (s.dpay > Currency())
            pay = MoneyGreen;
        // A charge without a quantity gets no green, so a price that rests on no time or count
        // does not look finished.
        if (s.charge > Currency() && s.qty > Currency())
            prices = MoneyGreen;
    }
    paint(field(6, line), prices);
    paint(field(13, line), prices);
    paint(field(11, line), pay);
}

void TFSetTime::DisplayServicesFromMyJob()
{
    // Setting ticks and texts below must not be taken for the user's typing. Once the lines are
    // shown, processExits is switched on again, also for a caller that had switched it off.
    processExits = false;
    // Each box shows again what its line holds.
    for (const auto &[box, exit] : m_timeBoxes)
        box->setProperty(EmptiedByRefusal, QVariant());
    shownLines = 0;
    TStop *delivery = myJob.GetStopNo(1);
    if (myJob.Stops.empty())
        return;
    const TListJob *lj = listJob();
    const int count = delivery ? int(std::min<std::size_t>(delivery->SServices.size(), Lines)) : 0;
    // Has to be set before the loop, since openPriceInc and FigureLineRequirements look the line
    // up through lineService, which answers null past shownLines.
    shownLines = count;
    // The box being typed in keeps what is typed there (a price may come in
    // meanwhile); its exit takes it as it is left, as it takes every other.
    const auto show = [](QLineEdit *box, const QString &text) { ShowTextAgain(box, text, TypedKept::Held); };
    const auto showAmount = [](QLineEdit *box, Currency amount) { ShowAmountAgain(box, amount, TypedKept::Held); };
    for (int line = 1; line <= count; ++line) {
        TService &s = delivery->SServices[std::size_t(line - 1)];
        for (int c = 1; c <= m_columns; ++c)
            field(c, line)->setVisible(columnShown[std::size_t(c)]);
        show(field(1, line), s.Code);
        desc[std::size_t(line)]->setText(s.desc);
        // The basis decides below whether the quantity is shown as time and which boxes are open,
        // so a missing one is filled first, from the first letter of the customer's rate. It is
        // written to the job's line and not just used for display.
        if (s.basis.isNull() || s.basis == QLatin1Char(' ')) {
            const TRate *rate = customer ? customer->GetRate(s.Code) : nullptr;
            if (rate && !rate->base.isEmpty())
                s.basis = rate->base.at(0);
        }
        // Fills the customer's times when the line has neither. The start is timeAP, or else
        // timeP. The finish is the last stop's SLeave, then its SPODTime, then timeC. These go
        // into the line itself, so they are saved with it. A line with one time set is left alone.
        if (!s.cstart.isValid() && !s.cfinish.isValid() && defaultTimesFor(s)) {
            const QDateTime start = myJob.timeAP.isValid() ? myJob.timeAP : myJob.timeP;
            QDateTime finish = myJob.timeC;
            if (myJob.Stops.size() >= 2) {
                const TStop &last = myJob.Stops.back();
                finish = last.SLeave.isValid() ? last.SLeave : last.SPODTime.isValid() ? last.SPODTime : myJob.timeC;
            }
            s.cstart = start.time();
            s.cfinish = finish.time();
            // When both of these times are valid they replace the pair chosen above; one alone
            // changes nothing.
            if (myJob.broxTime1[0].isValid() && myJob.broxTime1[1].isValid()) {
                s.cstart = myJob.broxTime1[0].time();
                s.cfinish = myJob.broxTime1[1].time();
            }
        }
        // If one of the two times is set, the other shows as 00:00; both boxes stay empty when
        // neither is. timesAsHeld treats no time and 00:00 as equal, so that displayed 00:00 does
        // not count as a change.
        const bool cSet = s.cstart.isValid() || s.cfinish.isValid();
        show(field(2, line), cSet ? timeText(s.cstart) : QString());
        show(field(3, line), cSet ? timeText(s.cfinish) : QString());
        const bool dSet = s.dstart.isValid() || s.dfinish.isValid();
        show(field(7, line), dSet ? timeText(s.dstart) : QString());
        show(field(8, line), dSet ? timeText(s.dfinish) : QString());
        show(field(4, line), durationText(s.cbreak));
        show(field(9, line), durationText(s.dbreak));
        if (m_columns == ReturnColumns) {
            show(field(14, line), durationText(s.creturn));
            show(field(15, line), durationText(s.dreturn));
        }
        const bool timeBased = s.IsTimeBased();
        show(field(5, line), quantityText(s.qty, timeBased));
        show(field(10, line), quantityText(s.dqty, timeBased));
        // Each box keeps the exact amount it shows, so what is not typed over
        // goes back as it came in any locale.
        showAmount(field(6, line), s.charge);
        showAmount(field(13, line), s.charge + s.gst);
        showAmount(field(11, line), s.dpay);
        manPrice[std::size_t(line)]->setChecked(s.f10);
        if (PrefmanualPricedTimeBasedJobs)
            manPrice[std::size_t(line)]->show();
        // Called directly because setChecked raises toggled just when the tick changes, and the
        // read-only state also depends on the line's basis. It must follow setChecked, as it reads
        // the tick.
        openPriceInc(line);

        if (line == 1 || !lj) {
            const int drno = line == 1 ? (lj ? lj->drno : myJob.driver) : s.drno;
            if (drno > 0)
                show(field(12, line), QString::asprintf("%.4d", drno));
        } else {
            if (s.drno > 0) {
                myJob.multiDrno[std::size_t(line - 1)] = s.drno;
                s.drno = 0;
            }
            const int drno = myJob.multiDrno[std::size_t(line - 1)];
            show(field(12, line), QString::asprintf("%.4d", drno > 0 ? drno : lj->drno));
        }

        // A finish before the start, such as 22:00 to 02:00, turns both boxes red. This is a hint
        // and refuses nothing.
        const auto times = [](QLineEdit *a, QLineEdit *b, QTime from, QTime to) {
            const QColor c = from.isValid() && to.isValid() && to < from ? LightRed : QColor();
            paint(a, c);
            paint(b, c);
        };
        times(field(2, line), field(3, line), s.cstart, s.cfinish);
        times(field(7, line), field(8, line), s.dstart, s.dfinish);
        showPriceColours(line, s);
        FigureLineRequirements(line);
    }
    // Comes after the loop because showPriceColours and FigureLineRequirements would otherwise
    // paint over the salmon and leave the line's boxes as they set them.
    if (myJob.IsFixedPrice() && count > 0) {
        for (int c : {1, 6, 13, 11})
            paint(field(c, 1), Salmon);
        for (int c : {6, 13, 11})
            field(c, 1)->setReadOnly(true);
    }
    for (int line = count + 1; line <= Lines; ++line) {
        for (int c = 1; c <= m_columns; ++c) {
            show(field(c, line), QString());
            // Past the job's lines just one box stays in view: the code box directly under the
            // last line, where a new service is typed. When the last of the form's lines is taken
            // there is none.
            field(c, line)->setVisible(c == 1 && line == count + 1);
        }
        desc[std::size_t(line)]->clear();
        manPrice[std::size_t(line)]->hide();
        // Unticking raises toggled, but the handler finds no service for these lines, so no line
        // of the job is altered.
        manPrice[std::size_t(line)]->setChecked(false);
    }
    afterLinesShown();
    processExits = true;
}

void TFSetTime::dropColumn(int column)
{
    // The flag matters as much as the hiding: DisplayServicesFromMyJob sets a line's boxes in view
    // from columnShown and would bring the column back.
    columnShown[std::size_t(column)] = false;
    for (int line = 1; line <= Lines; ++line)
        field(column, line)->hide();
}

void TFSetTime::placeColumn(int column, int x, int width)
{
    columnShown[std::size_t(column)] = true;
    for (int line = 1; line <= Lines; ++line) {
        QLineEdit *e = field(column, line);
        e->setGeometry(x, e->y(), width, e->height());
        // Shows the column on the lines not in use as well; the next DisplayServicesFromMyJob
        // hides it there again.
        e->show();
    }
}

void TFSetTime::FigureLineRequirements(int line)
{
    const TService *s = lineService(line);
    if (!s)
        return;
    // A line that is not timed has its time and break boxes emptied and closed. Empty time boxes
    // read as no time, so the next StoreFieldsToMyJob takes the times off the line too.
    const bool timed = IsTimedLine(s->basis);
    for (int c : {2, 3, 4, 7, 8, 9}) {
        field(c, line)->setEnabled(timed);
        field(c, line)->setFocusPolicy(timed ? Qt::StrongFocus : Qt::NoFocus);
        if (!timed)
            field(c, line)->clear();
    }
    // A line that is not timed and has basis P keeps its quantity boxes as they are, so a count
    // can be typed there. On the other lines that are not timed they are closed.
    if (timed || s->basis.toUpper() != QLatin1Char('P'))
        for (int c : {5, 10}) {
            field(c, line)->setEnabled(timed);
            field(c, line)->setFocusPolicy(timed ? Qt::StrongFocus : Qt::NoFocus);
        }
    for (int c : {6, 11}) {
        if (!(myJob.IsFixedPrice() && line == 1))
            field(c, line)->setReadOnly(false);
        field(c, line)->setFocusPolicy(Qt::StrongFocus);
    }
}

// ---- copying the fields into the job ---------------------------------------------

std::vector<std::pair<int, TService *>> TFSetTime::linesInUse()
{
    // Stops at the first line without a service and leaves out lines whose code box is hidden. The
    // pointers go into the stop's vector, so the list is for use at once and not across an added
    // or erased line.
    std::vector<std::pair<int, TService *>> lines;
    for (int line = 1; line <= Lines; ++line) {
        TService *s = lineService(line);
        if (!s)
            break;
        if (!field(1, line)->isHidden())
            lines.emplace_back(line, s);
    }
    return lines;
}

// Copies the boxes to the lines without showing messages. Text that cannot be read leaves the
// line's own value standing, so this may be called at a moment when some other box is half typed.
// Price (Inc) is not read here; priceIncExit splits it into charge and GST when it is typed.
void TFSetTime::StoreFieldsToMyJob()
{
    for (const auto &[line, s] : linesInUse()) {
        const bool timeBased = s->IsTimeBased();
        std::tie(s->cstart, s->cfinish) = boxTimes(line, false, s->cstart, s->cfinish);
        // Tells an unreadable driver time from an empty one. boxTimes answers unreadable text with
        // the line's held times, which may be none, and without this test the customer's times
        // would be copied over what the user is still typing.
        const bool driverRead = pairReadable(field(7, line), field(8, line));
        s->cbreak = boxMinutes(field(4, line), s->cbreak);
        // A quantity shown rounded (hours to two decimals) keeps the minutes
        // it came from; one that cannot be read keeps the line's (its exit
        // has refused it, and OK refuses it again).
        s->qty = boxQuantity(field(5, line), s->qty, timeBased).value_or(s->qty);
        auto [dfrom, dto] = boxTimes(line, true, s->dstart, s->dfinish);
        const int dbreak = boxMinutes(field(9, line), s->dbreak);
        if (driverRead && PrefDefaultDriverTimes && !dfrom.isValid() && !dto.isValid()) {
            dfrom = s->cstart;
            dto = s->cfinish;
            // The text is copied before the driver's quantity is read further down, so the line
            // takes up the copied quantity in this same pass. A quantity already typed for the
            // driver is kept.
            if (field(10, line)->text().isEmpty())
                field(10, line)->setText(field(5, line)->text());
        }
        s->dstart = dfrom;
        s->dfinish = dto;
        s->dbreak = dbreak;
        s->dqty = boxQuantity(field(10, line), s->dqty, timeBased).value_or(s->dqty);
        // A box whose text is not a figure keeps the line's amount: its exit
        // has refused it, and OK refuses it again before anything is sent.
        // Whole cents, as the boxes show them and the server keeps them.
        if (const FigureReading charge = FieldFigure(field(6, line), setTimeAmountRule(6)); charge.ok())
            s->charge = charge.value->rounded(2);
        if (const FigureReading pay = FieldFigure(field(11, line), setTimeAmountRule(11)); pay.ok())
            s->dpay = pay.value->rounded(2);
        if (m_columns == ReturnColumns) {
            s->creturn = boxMinutes(field(14, line), s->creturn);
            s->dreturn = boxMinutes(field(15, line), s->dreturn);
        }
    }
}

std::pair<QTime, QTime> TFSetTime::boxTimes(int line, bool driver, QTime heldFrom, QTime heldTo) const
{
    const QLineEdit *from = field(driver ? 7 : 2, line), *to = field(driver ? 8 : 3, line);
    // A box that holds no time it can read has not been left yet (its exit
    // refuses it): the pair keeps the line's times meanwhile.
    if (!pairReadable(from, to))
        return {heldFrom, heldTo};
    const auto [a, b] = readPair(from, to);
    // One emptied by its refusal leaves the line's time as it was: nothing
    // of what it refused goes, and its emptiness is no time of 0.
    return {emptiedByRefusal(from) ? heldFrom : a, emptiedByRefusal(to) ? heldTo : b};
}

QString TFSetTime::durationText(int minutes) const
{
    return ShowHoursAndMinutes(minutes);
}

QString TFSetTime::quantityText(Currency qty, bool timeBased) const
{
    if (!timeBased)
        return QuantityText(qty, false);
    // Whole minutes, rounded down on both sides of zero: 90.5 minutes show as 90 and -90.5 as -91.
    // Plain integer division would cut the negative one to -90.
    const qint64 raw = qty.raw();
    return durationText(int(raw >= 0 ? raw / Currency::Scale : -((-raw + Currency::Scale - 1) / Currency::Scale)));
}

bool TFSetTime::defaultTimesFor(const TService &) const
{
    return PrefDefaultDriverTimes;
}

int TFSetTime::fieldReturn(int line, bool driver, const TService &s) const
{
    // The plain form has no Return boxes, so there is none to read, and its return time counts as
    // 0.
    return m_columns == ReturnColumns ? boxMinutes(field(driver ? 15 : 14, line), driver ? s.dreturn : s.creturn) : 0;
}

MinutesReading TFSetTime::readBoxMinutes(const QLineEdit *box, int held, const QString &name) const
{
    const QString shown = durationText(held);
    // Text that still stands as it was shown gives back the held minutes without being read, so a
    // value already on the line is not refused just because the user went through the box.
    if (box->text() == shown)
        return {held, {}};
    // Read as the held minutes however typed, even held ones past a day.
    const std::optional<qint64> typed = ReadMinutes(box->text());
    if (typed && (*typed == held || typed == ReadMinutes(shown)))
        return {held, {}};
    // The limit of a day applies to newly typed minutes alone. Held minutes of 1500, for example,
    // have already been answered above.
    return ReadMinutesAs(box->text(), name, DurationBound::Day);
}

// On false, minutes is left as the caller had it. On true the box is rewritten in the form's own
// way of showing a duration, however the value was typed.
bool TFSetTime::takeBoxMinutes(QLineEdit *box, int held, const QString &name, int &minutes)
{
    const MinutesReading typed = readBoxMinutes(box, held, name);
    if (!typed.ok()) {
        // Said in words; the line keeps its minutes and the box shows them again.
        platform::Dialogs::errorIn(box, typed.error, durationText(held));
        return false;
    }
    minutes = *typed.minutes;
    box->setText(durationText(minutes));
    return true;
}

int TFSetTime::boxMinutes(const QLineEdit *box, int held) const
{
    // The name is empty because a refusal's words are dropped here. Callers that have to tell the
    // user go through readBoxMinutes or takeBoxMinutes.
    return readBoxMinutes(box, held, QString()).minutes.value_or(held);
}

std::optional<Currency> TFSetTime::boxQuantity(const QLineEdit *box, Currency held, bool timeBased) const
{
    const QString shown = quantityText(held, timeBased);
    // Comparing the text first keeps what the display has rounded away. A held 90.5 minutes shows
    // as 90, and an untouched box must give back 90.5 and not 90.
    if (box->text() == shown)
        return held;
    const std::optional<Currency> typed = ReadQuantity(box->text(), timeBased);
    if (ReadsAsHeld(typed, held, ReadQuantity(shown, timeBased)))
        return held;
    // A quantity no line can have is none: its exit says why.
    if (!QuantityRefusal(box->text(), timeBased).isEmpty())
        return std::nullopt;
    return typed;
}

int TFSetTime::storedReturn(const TService &s, bool driver) const
{
    // Takes the return time from the line, where fieldReturn takes it from the box. Without Return
    // columns both give 0, so the two agree in timesAsHeld.
    return m_columns == ReturnColumns ? (driver ? s.dreturn : s.creturn) : 0;
}

// ---- field handlers ------------------------------------------------------------------

void TFSetTime::timeExit(QLineEdit *edit)
{
    if (!processExits || cancelActive() || edit->text().trimmed().isEmpty())
        return;
    QString text = edit->text();
    QTime t;
    if (ValidTime(text, t, false))
        edit->setText(t.toString(QStringLiteral("HH:mm")));
    else
        refuseTime(edit);
}

void TFSetTime::refuseTime(QLineEdit *box)
{
    // The message lets events run while it is open, and the form may be gone when it closes, so
    // the box is checked before it is touched again.
    const QPointer<QLineEdit> alive(box);
    platform::Dialogs::error(UnknownTimeText());
    if (!alive)
        return;
    // Emptied before the keyboard comes back, so that the box it left reads
    // no half of a pair with it.
    box->clear();
    box->setProperty(EmptiedByRefusal, true);
    box->setFocus(Qt::OtherFocusReason);
}

bool TFSetTime::emptiedByRefusal(const QLineEdit *box)
{
    // The mark alone is not enough. Text put in by the program, as in driverTimesQuestion, does
    // not raise textEdited and so leaves the mark set, yet the box then holds a real time.
    return box->property(EmptiedByRefusal).toBool() && box->text().trimmed().isEmpty();
}

void TFSetTime::connectTimeBox(QLineEdit *box, std::function<void()> exit)
{
    m_timeBoxes.emplace_back(box, exit);
    box->installEventFilter(this);
    // Return in the box, or a test's word that it was finished; the leaving
    // itself is taken from the box's focus (eventFilter).
    connect(box, &QLineEdit::editingFinished, this, [this, box, exit] {
        if (m_leaving != box)
            exit();
    });
    // Typed into again, the box is the despatcher's once more.
    connect(box, &QLineEdit::textEdited, this, [box] { box->setProperty(EmptiedByRefusal, QVariant()); });
}

bool TFSetTime::eventFilter(QObject *watched, QEvent *event)
{
    // The keyboard moving on to OK goes to a new line's driver box instead,
    // once, its text chosen as Tab chooses it; a click on OK is OK's.
    if (watched == Button1 && event->type() == QEvent::FocusIn && changeFocus) {
        const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
        if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason) {
            // Taken and cleared in one step, so the detour happens once and the next Tab reaches
            // OK. If the driver box is hidden or disabled by now, OK keeps the keyboard.
            QLineEdit *driver = std::exchange(changeFocus, nullptr);
            if (!driver->isHidden() && driver->isEnabled()) {
                driver->setFocus(why);
                return true;
            }
        }
    }
    // Down in a code box hands a shown picker the box's keys, or opens one.
    if (const int line = codeLineOf(watched);
        line && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
        const auto &focus = jobEditPickers().FocusRateSearch;
        if (!(focus && focus()))
            codeChange(line);
        return true;
    }
    if (event->type() != QEvent::FocusOut)
        return QDialog::eventFilter(watched, event);
    const auto found = std::find_if(m_timeBoxes.begin(), m_timeBoxes.end(),
                                    [watched](const auto &b) { return b.first == watched; });
    if (found == m_timeBoxes.end())
        return QDialog::eventFilter(watched, event);
    // A copy, because delivering the event below runs other code before the exit is called.
    const std::function<void()> exit = found->second;
    // The box takes its leaving first; what it says of it (editingFinished,
    // only when its text changed) is no exit of its own here.
    const QPointer<QObject> box(watched);
    m_leaving = watched;
    // The event is delivered by hand so that the box has finished its own leaving before the exit
    // rewrites its text or shows a message. Returning true afterwards keeps Qt from delivering it
    // a second time.
    watched->event(event);
    m_leaving = nullptr;
    const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
    // Another window coming to the front, or a context menu opening, does not count as leaving the
    // box, so a half-typed time is not refused then.
    if (box && why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
        exit();
    return true;
}

// Lets the exits tell a box that was passed through from one that was changed. Both times, the
// break and the return must all agree with the line; one difference is enough to work the quantity
// out again.
bool TFSetTime::timesAsHeld(const TService &s, bool driver, QTime from, QTime to, int breakMinutes,
                            int returnMinutes) const
{
    // A time of 0 is midnight or none alike, as the server keeps them.
    const auto same = [](QTime a, QTime b) {
        return (a.isValid() ? a : QTime(0, 0)) == (b.isValid() ? b : QTime(0, 0));
    };
    return same(from, driver ? s.dstart : s.cstart) && same(to, driver ? s.dfinish : s.cfinish)
           && breakMinutes == (driver ? s.dbreak : s.cbreak) && returnMinutes == storedReturn(s, driver);
}

void TFSetTime::customerToExit(int line, bool asked)
{
    QLineEdit *to = field(3, line);
    if (to->text().trimmed().isEmpty())
        return;
    // timeExit does nothing while processExits is off, so it is switched on for this one call and
    // then put back as it was.
    const bool was = processExits;
    processExits = true;
    timeExit(to);
    processExits = was;
    TService *s = lineService(line);
    if (!s || quantityHeld(line) || field(2, line)->text().trimmed().isEmpty())
        return;
    const auto [from, until] = readPair(field(2, line), to);
    // This also ends the exit after a refused time, since refuseTime has emptied the box and the
    // pair is no longer complete.
    if (!from.isValid() || !until.isValid())
        return;
    const int breakMinutes = boxMinutes(field(4, line), s->cbreak), returnMinutes = fieldReturn(line, false, *s);
    // Passed through, the times are what the line holds: its quantity and
    // price stay as they are (a price set by hand among them).
    if (!asked && timesAsHeld(*s, false, from, until, breakMinutes, returnMinutes))
        return;
    s->cstart = from;
    s->cfinish = until;
    // On an overrun the new times stay on the line, but nothing is priced and the keyboard goes to
    // the break, one of the values that can put it right.
    if (workQuantity(line, false, *s, from, until, breakMinutes, returnMinutes) == Worked::Overrun) {
        field(4, line)->setFocus();
        return;
    }
    // Asked before the boxes are stored, so that driver times copied on a yes go into the job with
    // the customer's. driverToExit may ask for a price itself; the timer turns the two requests
    // into one pricing.
    driverTimesQuestion(line);
    StoreFieldsToMyJob();
    RunPrice();
}

void TFSetTime::driverTimesQuestion(int line)
{
    QLineEdit *df = field(7, line), *dt = field(8, line);
    if (!PrefForceDriverTimes || df->isHidden() || dt->isHidden())
        return;
    const QString cf = field(2, line)->text(), ct = field(3, line)->text();
    if (df->text().compare(cf, Qt::CaseInsensitive) == 0 && dt->text().compare(ct, Qt::CaseInsensitive) == 0)
        return;
    // Driver times left wholly empty raise no question. StoreFieldsToMyJob may fill them from the
    // customer's times when that preference is on.
    if (df->text().isEmpty() && dt->text().isEmpty())
        return;
    if (!platform::Dialogs::question(QStringLiteral("Customer times are different than driver times on line %1\r"
                                                    "Do you want to automatically update driver times?")
                                         .arg(line)))
        return;
    df->setText(cf);
    dt->setText(ct);
    // Run by hand because setText does not make a box report that it was left. It works out the
    // driver's quantity from the copied times.
    driverToExit(line);
}

void TFSetTime::driverToExit(int line)
{
    QLineEdit *to = field(8, line);
    if (cancelActive() || !processExits || to->text().trimmed().isEmpty())
        return;
    timeExit(to);
    TService *s = lineService(line);
    if (!s || field(7, line)->text().trimmed().isEmpty())
        return;
    const auto [from, until] = readPair(field(7, line), to);
    if (!from.isValid() || !until.isValid())
        return;
    const int breakMinutes = boxMinutes(field(9, line), s->dbreak), returnMinutes = fieldReturn(line, true, *s);
    if (timesAsHeld(*s, true, from, until, breakMinutes, returnMinutes))
        return;
    s->dstart = from;
    s->dfinish = until;
    if (workQuantity(line, true, *s, from, until, breakMinutes, returnMinutes) == Worked::Overrun) {
        field(9, line)->setFocus();
        return;
    }
    processExits = false;
    StoreFieldsToMyJob();
    RunPrice();
    processExits = true;
}

// Common start of the break and return exits. A null answer means there is nothing to do: the user
// is going to Cancel, the quantity is held, the line has no service, or the text was refused. The
// line is not written here, because the caller may still have to reject the minutes.
TService *TFSetTime::takeMinutes(int line, int column, int TService::*held, int &minutes)
{
    if (cancelActive() || quantityHeld(line))
        return nullptr;
    TService *s = lineService(line);
    if (!s)
        return nullptr;
    return takeBoxMinutes(field(column, line), s->*held, minutesName(column), minutes) ? s : nullptr;
}

void TFSetTime::breakExit(int line, bool driver)
{
    int minutes = 0;
    TService *s = takeMinutes(line, driver ? 9 : 4, driver ? &TService::dbreak : &TService::cbreak, minutes);
    if (!s)
        return;
    QLineEdit *from = field(driver ? 7 : 2, line), *to = field(driver ? 8 : 3, line);
    // With a time missing there is nothing to subtract the break from. It is kept on the line and
    // counts once the times are typed.
    if (from->text().trimmed().isEmpty() || to->text().trimmed().isEmpty()) {
        (driver ? s->dbreak : s->cbreak) = minutes;
        return;
    }
    keepMinutesIfWorked(line, driver, *s, driver ? s->dbreak : s->cbreak, minutes, field(driver ? 9 : 4, line));
}

// held must refer to a field of s. The new minutes are written there first, because workQuantity
// is given the break and return read back from s, and they are taken out again when they do not
// fit. A break of 600 typed for four hours' work puts the old break back on the line and in the
// box, with its text selected.
void TFSetTime::keepMinutesIfWorked(int line, bool driver, TService &s, int &held, int minutes, QLineEdit *edit)
{
    const int was = held;
    const auto [a, b] = readPair(field(driver ? 7 : 2, line), field(driver ? 8 : 3, line));
    // Passed through: the minutes and the times beside them are the line's own.
    if (minutes == was && timesAsHeld(s, driver, a, b, driver ? s.dbreak : s.cbreak, storedReturn(s, driver)))
        return;
    held = minutes;
    // Worked::None keeps the new minutes on the line but asks for no price, because the quantity
    // did not change.
    const Worked worked = workQuantity(line, driver, s, a, b, driver ? s.dbreak : s.cbreak, storedReturn(s, driver));
    if (worked == Worked::Overrun) {
        // The break (or return) that would leave the line less than nothing is not taken.
        held = was;
        edit->setText(durationText(was));
        edit->setFocus();
        edit->selectAll();
        return;
    }
    if (worked == Worked::Taken)
        RunPrice();
}

TFSetTime::Worked TFSetTime::workQuantity(int line, bool driver, TService &s, QTime from, QTime to, int breakMinutes,
                                         int returnMinutes)
{
    // One rule on every line that records its times, a flat charge's too: no
    // break longer than the time worked.
    const std::optional<int> worked = LineMinutes(from, to, breakMinutes, returnMinutes);
    if (worked && *worked < 0) {
        // The message needs the time before the break came off, so the break is added back: worked
        // = -30 with a break of 90 gives 60.
        platform::Dialogs::error(BreakOverrunText(line, driver, breakMinutes, *worked + breakMinutes));
        return Worked::Overrun;
    }
    // No value means that this line takes no quantity from its times. Its quantity and box then
    // stay untouched and the caller does not price. Otherwise the quantity is a count of whole
    // minutes.
    const std::optional<int> minutes = QuantityFromTimes(s.basis, from, to, breakMinutes, returnMinutes);
    if (!minutes)
        return Worked::None;
    (driver ? s.dqty : s.qty) = Currency::fromUnits(*minutes);
    field(driver ? 10 : 5, line)->setText(durationText(*minutes));
    return Worked::Taken;
}

void TFSetTime::returnExit(int line, bool driver)
{
    int minutes = 0;
    TService *s = takeMinutes(line, driver ? 15 : 14, driver ? &TService::dreturn : &TService::creturn, minutes);
    if (!s)
        return;
    keepMinutesIfWorked(line, driver, *s, driver ? s->dreturn : s->creturn, minutes, field(driver ? 15 : 14, line));
}

void TFSetTime::quantityExit(int line, bool driver)
{
    if (!processExits || (driver && cancelActive()))
        return;
    TService *s = lineService(line);
    if (!s)
        return;
    QLineEdit *edit = field(driver ? 10 : 5, line);
    const bool timeBased = s->IsTimeBased();
    // A reference into the line, so the assignment near the end changes the job itself. Until then
    // it serves as the held value the typed text is compared with.
    Currency &target = driver ? s->dqty : s->qty;
    if (edit->text() == quantityText(target, timeBased))
        return;
    if (const QString refused = quantityRefusal(edit, target, timeBased); !refused.isEmpty()) {
        platform::Dialogs::errorIn(edit, refused, quantityText(target, timeBased));
        return;
    }
    // Must come after the refusal check: boxQuantity gives no value for a refused quantity, and
    // there would be nothing to dereference.
    const Currency typed = *boxQuantity(edit, target, timeBased);
    edit->setText(quantityText(typed, timeBased));
    // The line's own quantity, however it was typed ("300" for "5:00"):
    // nothing to price.
    if (typed == target)
        return;
    target = typed;
    StoreFieldsToMyJob();
    RunPrice();
}

void TFSetTime::priceExExit(int line)
{
    TService *s = lineService(line);
    Currency typed;
    if (!processExits || cancelActive() || !s || field(6, line)->isReadOnly()
        || !FigureChanged(field(6, line), setTimeAmountRule(6))
        || !TakeFieldFigure(field(6, line), setTimeAmountRule(6), typed))
        return;
    // GST is worked out from the charge after rounding to cents, so the two amounts belong
    // together. The box is rewritten before storing, since StoreFieldsToMyJob reads the charge
    // back from it.
    s->charge = typed.rounded(2);
    s->gst = GstOnCharge(s->charge);
    ShowAmountIn(field(6, line), s->charge);
    StoreFieldsToMyJob();
    RunPrice();
}

void TFSetTime::priceIncExit(int line)
{
    TService *s = lineService(line);
    Currency typed;
    // Passed through, the box changes nothing: the price is not worked back
    // from what it shows.
    if (!processExits || cancelActive() || !s || field(13, line)->isReadOnly()
        || !FigureChanged(field(13, line), setTimeAmountRule(13))
        || !TakeFieldFigure(field(13, line), setTimeAmountRule(13), typed))
        return;
    processExits = false;
    const GstSplit split = SplitInclusive(typed, InclusiveRule::GstToTheCent);
    // The split charge has to stand in the Price (Ex) box before StoreFieldsToMyJob runs. That
    // reads the charge from column 6, and the old text there would overwrite the result of the
    // split.
    ShowAmountIn(field(6, line), split.charge);
    s->charge = split.charge;
    s->gst = split.gst;
    ShowAmountIn(field(13, line), s->charge + s->gst);
    processExits = true;
    StoreFieldsToMyJob();
    RunPrice();
}

void TFSetTime::payExit(int line)
{
    TService *s = lineService(line);
    Currency typed;
    if (!processExits || cancelActive() || !s || field(11, line)->isReadOnly()
        || !FigureChanged(field(11, line), setTimeAmountRule(11))
        || !TakeFieldFigure(field(11, line), setTimeAmountRule(11), typed))
        return;
    s->dpay = typed.rounded(2);
    ShowAmountIn(field(11, line), s->dpay);
    StoreFieldsToMyJob();
    RunPrice();
}

QString TFSetTime::quantityRefusal(const QLineEdit *box, Currency held, bool timeBased) const
{
    // Asks first whether the text still stands for the held quantity. A value that came with the
    // job is thereby accepted even if the same figure, newly typed, would be refused.
    if (boxQuantity(box, held, timeBased))
        return QString();
    return QuantityRefusal(box->text(), timeBased);
}

// Goes through the lines and stops at the first box that cannot be sent, with its message. Nothing
// is written to the job here, so after a false the lines are as they were.
bool TFSetTime::fieldsMaySave()
{
    for (const auto &[line, s] : linesInUse()) {
        for (int c : {6, 13, 11}) {
            Currency typed;
            // The figure itself is thrown away; the call is made for its check and its refusal.
            // Hidden columns are passed over, as the user could not correct them.
            if (!field(c, line)->isHidden() && !TakeFieldFigure(field(c, line), setTimeAmountRule(c), typed))
                return false;
        }
        for (const bool driver : {false, true}) {
            QLineEdit *qty = field(driver ? 10 : 5, line);
            if (!qty->isHidden() && qty->isEnabled())
                if (const QString refused = quantityRefusal(qty, driver ? s->dqty : s->qty, s->IsTimeBased());
                    !refused.isEmpty()) {
                    platform::Dialogs::errorIn(qty, refused);
                    return false;
                }
            // No line goes out with a break longer than its times, whatever
            // its basis: said when it was typed, and said again.
            QLineEdit *breakField = field(driver ? 9 : 4, line);
            // When the driver block is hidden, its times, minutes and overrun are not checked,
            // since a refusal would point at a box the user cannot see.
            if (driver && field(7, line)->isHidden())
                continue;
            // Nor with a time it refused.
            for (const int column : {driver ? 7 : 2, driver ? 8 : 3}) {
                QLineEdit *time = field(column, line);
                if (!time->isHidden() && time->isEnabled() && !timeReadable(time)) {
                    platform::Dialogs::errorIn(time, UnknownTimeText());
                    return false;
                }
            }
            for (const int column : {driver ? 9 : 4, driver ? 15 : 14}) {
                // The number is tested first because columns 14 and 15 have no boxes on the plain
                // form, and asking for them would find nothing to examine.
                if (column > m_columns || field(column, line)->isHidden() || !field(column, line)->isEnabled())
                    continue;
                const int held = column == 4    ? s->cbreak
                                 : column == 9  ? s->dbreak
                                 : column == 14 ? s->creturn
                                                : s->dreturn;
                if (const MinutesReading m = readBoxMinutes(field(column, line), held, minutesName(column)); !m.ok()) {
                    platform::Dialogs::errorIn(field(column, line), m.error);
                    return false;
                }
            }
            const auto [a, b] = readPair(field(driver ? 7 : 2, line), field(driver ? 8 : 3, line));
            const int breakMinutes = boxMinutes(breakField, driver ? s->dbreak : s->cbreak);
            const std::optional<int> minutes = LineMinutes(a, b, breakMinutes, fieldReturn(line, driver, *s));
            if (minutes && *minutes < 0) {
                // The times may be put right instead of the break.
                platform::Dialogs::errorAt(breakField, BreakOverrunText(line, driver, breakMinutes, *minutes + breakMinutes));
                return false;
            }
        }
    }
    return true;
}

bool TFSetTime::answerStands()
{
    if (platform::AnswerStands())
        return true;
    // The form is closed here, so a caller that gets false must stop at once and not go on to
    // store or send.
    reject();
    return false;
}

bool TFSetTime::maySave()
{
    if (!answerStands() || !fieldsMaySave())
        return false;
    // The doubts are worked out from the services and not from the boxes, so what is typed has to
    // be stored first.
    StoreFieldsToMyJob();
    std::vector<DoubtedLine> lines;
    std::vector<int> shownOn;
    for (const auto &[line, s] : linesInUse()) {
        DoubtedLine l = DoubtedLine::Of(*s, LineName(line, 1, 1));
        l.customerTime = !field(5, line)->isHidden();
        l.driverTime = !field(10, line)->isHidden();
        l.pay = !field(11, line)->isHidden();
        lines.push_back(l);
        shownOn.push_back(line);
    }
    const std::optional<LineQuestion> refused = AskLineDoubts(lines, JobCharge(myJob));
    // A doubt answered while the job moved ends the form.
    if (!answerStands())
        return false;
    if (!refused)
        return true;
    // When the user turns a doubt down, the keyboard goes to the box it is about, with the text
    // selected: column 5 or 10 for a time, 6 for the charge, and 11 for what remains, the pay.
    const int line = shownOn[std::size_t(refused->line)];
    QLineEdit *box = field(refused->doubt == LineDoubt::CustomerTime ? 5
                           : refused->doubt == LineDoubt::DriverTime ? 10
                           : refused->doubt == LineDoubt::Charge     ? 6
                                                                      : 11,
                           line);
    box->setFocus();
    box->selectAll();
    return false;
}

int TFSetTime::codeLineOf(const QObject *box) const
{
    for (int line = 1; line <= Lines; ++line)
        if (field(1, line) == box)
            return line;
    // Line numbers start at 1, so 0 can mean that this is no code box, and eventFilter can use the
    // answer directly as a condition.
    return 0;
}

void TFSetTime::codeChange(int line)
{
    const auto &pickers = jobEditPickers();
    if (!processExits || !customer || !pickers.RunRateSearch)
        return;
    // Asked before the search runs, since the search itself may open the picker. When one was open
    // already, the rate it stands on after the search is remembered in selected.
    const bool open = pickers.RateSearchVisible && pickers.RateSearchVisible();
    pickers.RunRateSearch(field(1, line), customer->rates,
                          [this](QLineEdit *edit, const TRate &rate) { RateSelectCallback(edit, rate); });
    if (open && pickers.RateSearchRate)
        if (std::optional<TRate> rate = pickers.RateSearchRate())
            selected = std::move(rate);
}

void TFSetTime::RateSelectCallback(QLineEdit *edit, const TRate &rate)
{
    edit->setText(rate.code);
    // Chosen by the hand: the box's leaving takes it as typed.
    edit->setModified(true);
    selected = rate;
    // Leaving the box brings codeExit into play, which looks the rate up by its code and puts it
    // on the line.
    focusNextChild();
}

void TFSetTime::closeRatePicker()
{
    const auto &pickers = jobEditPickers();
    // The picker is asked for its rate before it is hidden.
    if (pickers.RateSearchRate)
        if (std::optional<TRate> rate = pickers.RateSearchRate())
            selected = std::move(rate);
    if (pickers.HideRateSearch)
        pickers.HideRateSearch();
}

void TFSetTime::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    // Keeps an open picker beside its box when the window is dragged.
    if (const auto &move = jobEditPickers().MoveRateSearch)
        move();
}

void TFSetTime::codeExit(int line)
{
    // Whichever way the box is left (for Cancel, or with its form closing),
    // its picker goes.
    closeRatePicker();
    if (!processExits || cancelActive())
        return;
    QLineEdit *edit = field(1, line);
    const QString code = edit->text().trimmed();
    TStop *delivery = myJob.GetStopNo(1);
    TService *s = lineService(line);
    // Messages and focus changes below would otherwise set off the exits of other boxes in the
    // middle of this one. The paths that return from here on call done(), which is the local
    // switch and not the dialog's own done.
    processExits = false;
    const auto done = [this] { processExits = true; };
    if (code.isEmpty()) {
        if (s && delivery) {
            // An emptied code deletes its line. From here on s no longer points at this line, and
            // the lines below move up by one.
            delivery->SServices.erase(delivery->SServices.begin() + (line - 1));
            // Taken: the box shows the line that comes up into its place.
            edit->setModified(false);
            DisplayServicesFromMyJob();
            const CommandAnswer check = checkCodesAfterDelete() ? CheckRateCodes(myJob) : CommandAnswer{};
            if (check.refused()) {
                platform::Dialogs::error(QStringLiteral("Failed to modify job.\r") + check.reason);
                DisplayServicesFromMyJob();
                done();
                // A refused check ends the form instead of leaving it open on a job without the
                // deleted line. The exits are switched on before reject(), which switches them off
                // again through the dialog's done().
                reject();
                return;
            }
            const TService *first = lineService(1);
            if (first && !field(2, 1)->text().isEmpty() && !field(3, 1)->text().isEmpty()) {
                const auto [a, b] = readPair(field(2, 1), field(3, 1));
                fromtime = QDateTime(QDate(1899, 12, 30), a);
                tootime = QDateTime(QDate(1899, 12, 30), b);
            }
            DisplayServicesFromMyJob();
            RunPrice();
            edit->setFocus();
        }
        done();
        return;
    }
    const TRate *rate = customer ? customer->GetRate(code) : nullptr;
    if (!rate || !delivery || line > shownLines + 1) {
        platform::Dialogs::error(QStringLiteral("Failed to find this rate."));
        edit->setFocus();
        edit->selectAll();
        done();
        return;
    }
    desc[std::size_t(line)]->setText(rate->desc);
    const auto takeRate = [rate](TService &sv) {
        sv.rateno = rate->rateno;
        // Code and description are cut to 10 and 20 characters. A rate without a base leaves the
        // basis null, and DisplayServicesFromMyJob then looks for one again.
        sv.Code = rate->code.left(10);
        sv.desc = rate->desc.left(20);
        sv.basis = rate->base.isEmpty() ? QChar() : rate->base.at(0);
    };
    if (s) {
        // The same code takes the rate again (for its pay) only when typed:
        // passed through, the box changes nothing.
        const bool retyped = edit->isModified() && PrefTimeModPays && s->dpay <= Currency();
        edit->setModified(false);
        if (code.compare(s->Code, Qt::CaseInsensitive) != 0 || retyped) {
            takeRate(*s);
            rateTaken(line, *s, *rate, false);
            StoreFieldsToMyJob();
            RunPrice();
        }
        done();
        return;
    }
    TService added;
    takeRate(added);
    rateTaken(line, added, *rate, true);
    // The line is added to the job and then shown, which raises shownLines so that lineService can
    // find it. No price is asked for here; that comes with a later change to the line.
    delivery->SServices.push_back(added);
    edit->setModified(false);
    DisplayServicesFromMyJob();
    if (QLineEdit *driver = field(12, line); !driver->isHidden() && driver->isEnabled())
        changeFocus = driver;
    done();
}

void TFSetTime::driverExit(int line)
{
    if (!processExits || line == 1)
        return;
    QLineEdit *edit = field(12, line);
    const QString typed = edit->text();
    const int drno = typed.trimmed().isEmpty() ? myJob.driver : GetDriverNumber(typed.trimmed());
    if (drno <= 0) {
        QApplication::beep();
        edit->setFocus();
        edit->selectAll();
        return;
    }
    edit->setText(typed.trimmed().isEmpty() ? field(12, 1)->text() : QString::asprintf("%.4d", drno));
    myJob.multiDrno[std::size_t(line - 1)] = drno;
    if (edit->text().compare(typed, Qt::CaseInsensitive) != 0) {
        StoreFieldsToMyJob();
        RunPrice();
    }
}

void TFSetTime::addNote()
{
    if (jobDetailsHooks().AddNote)
        jobDetailsHooks().AddNote(myJob.book, myJob.cname, JobNoteStore(myJob.book, ConvertDateTimeToLong(myJob.timeB)));
}

// ---- re-pricing and saving --------------------------------------------------------------

void TFSetTime::RunPrice()
{
    // Prices nothing itself: it starts the timer and counts the change. The count lets TimerTimer
    // see whether an answer still covers the latest change, and lets OK see whether a price is
    // missing.
    Timer.start();
    runningPrice = true;
    ++m_changes;
}

void TFSetTime::TimerTimer()
{
    Timer.stop();
    // One price at a time: a change made while one is on its way (its timer
    // ticking within that wait) is priced once the answer is in.
    if (m_pricing)
        return;
    if (myJob.Stops.size() >= 2) {
        TStop &delivery = myJob.Stops[1];
        // The ticks count from 1 and the services from 0, hence k + 1. They are copied just before
        // pricing so that the job goes out with the ticks as they stand on the form.
        for (std::size_t k = 0; k < delivery.SServices.size() && k < std::size_t(Lines); ++k)
            delivery.SServices[k].f10 = manPrice[k + 1]->isChecked();
    }
    beforeRePrice();
    // The number of the change this price covers. Say it is 3 and a box is left while the answer
    // is on its way: m_changes becomes 4, m_priced is set to 3 at most, and another round with 4
    // follows before OK can go on.
    const int covered = m_changes;
    const QPointer<TFSetTime> alive(this);
    // A change made while the answer was on its way (a box typed in and
    // left) is not undone by it: the answer priced the job as it was sent,
    // and the change's own price follows, the form's own steps with it.
    m_pricing = true;
    const bool came = myJob.PricePay([this, &alive, covered] { return alive && m_changes == covered; });
    // Events run during the wait and the form may have been destroyed in it, so no member may be
    // touched before this test.
    if (!alive)
        return;
    m_pricing = false;
    if (came)
        m_priced = covered;
    if (m_changes == covered)
        afterRePrice();
    DisplayServicesFromMyJob();
    if (m_changes != covered && !m_closed) {
        // The change's own price follows; an OK pressed meanwhile waits for it.
        Timer.start();
        return;
    }
    // The OK carries on from here and waits for its own answer.
    m_okWait.reset();
    runningPrice = false;
    if (m_closed)
        closeWindow = false;
    if (closeWindow) {
        closeWindow = false;
        // No price came for what OK waited on: said, and asked, before the
        // job goes at its price from before.
        if (!came) {
            if (!SaveAtPriceBeforeChange())
                return;
            // Records that the old price was accepted for this very change. Without it
            // okWaitsForPrice would ask for the price again instead of letting OK through, and
            // after a further change the count no longer matches.
            m_oldPriceTakenAt = m_changes;
        }
        Button1Click();
    }
}

// True means that OK has to stop for now: closeWindow is set, and TimerTimer presses OK again when
// the pricing is over. False means that the latest change is priced, or that the user agreed to
// save at the earlier price.
bool TFSetTime::okWaitsForPrice()
{
    if (!runningPrice) {
        if (m_priced == m_changes || m_oldPriceTakenAt == m_changes)
            return false;
        // A change whose price did not come: asked for again now.
        RunPrice();
    }
    closeWindow = true;
    // Pressing OK again during the wait keeps the wait that is already there.
    if (!m_okWait)
        m_okWait = std::make_unique<platform::AnswerWait>(this, Button1, QStringLiteral("Saving…"));
    return true;
}

void TFSetTime::Button1Click()
{
    if (okWaitsForPrice())
        return;
    if (!maySave())
        return;
    // maySave stored the boxes before it put its questions; storing once more sends what stands in
    // them after the answers.
    StoreFieldsToMyJob();
    if (save())
        accept();
}

bool TFSetTime::save()
{
    const CommandAnswer saved = m_unanswered.send(saveWords(), [this] {
        return platform::WaitForAnswer(this, Button1, QStringLiteral("Saving…"), [this] {
            // Line returns are sent from a form that has the Return columns. The plain form passes
            // None, as it has no boxes for them.
            return SavePricePay(myJob, m_columns == ReturnColumns ? LineReturns::DriverAndDrop : LineReturns::None);
        });
    });
    return takeSaveAnswer(saved);
}

UnansweredSend::Send TFSetTime::saveWords() const
{
    return {.fields = unanswered::TimeFields(myJob),
            .what = QStringLiteral("the change to job %1").arg(myJob.book),
            .happened = QStringLiteral("gone through"),
            .verb = QStringLiteral("Save"),
            .inFull = QStringLiteral("the change to job %1 (%2) made in its times and prices")
                          .arg(myJob.book)
                          .arg(myJob.cname.trimmed().isEmpty() ? myJob.clno.trimmed() : myJob.cname.trimmed())};
}

bool TFSetTime::takeSaveAnswer(const CommandAnswer &saved)
{
    // Tested before the answer itself, so that a stopped send leaves the form open without a
    // message about a failed change.
    if (m_unanswered.stopped())
        return false;
    if (!saved.accepted) {
        // The job is not stored: the form stays open so nothing typed is lost
        // and the caller does not go on as if it had been.
        platform::Dialogs::error(QStringLiteral("Failed to modify job.\r") + saved.reason);
        return false;
    }
    return true;
}

// ---- the entry ------------------------------------------------------------------------------

namespace {

// No value means that no variant form took the job, and the caller goes on to the generic form. A
// value is the result of a variant that did run.
std::optional<bool> variant(SetTimeForm form, const TListJob *lj, const TZELJob *job, QDateTime &start,
                            QDateTime &finish, bool complete)
{
    if (form == SetTimeForm::Generic || !setTimeVariantEntry())
        return std::nullopt;
    return setTimeVariantEntry()(form, lj, job, start, finish, complete);
}

QString companyCode(int company)
{
    // A company number outside the list, such as -1, gives an empty code instead of reading past
    // the list.
    return company >= 0 && company < int(__global_companyCodes.size()) ? __global_companyCodes[std::size_t(company)]
                                                                        : QString();
}

}

bool RunSetTime(TFSetTime &f, const TListJob &job, QDateTime &start, QDateTime &finish)
{
    // The two times are copied before start and finish are cleared, so they survive even if the
    // caller passed references to the job's own fields.
    const QDateTime pickedUp = job.time_p, completed = job.time_mc;
    f.hasListJob = true;
    f.loadBook = job.book;
    f.loadbday = job.bday;
    start = finish = QDateTime();
    f.fromtime = pickedUp;
    f.tootime = completed;
    if (!f.LoadJob())
        return false;
    bool ok = false;
    // A loaded job without a book number is not opened, and the answer is false.
    if (f.myJob.book > 0) {
        f.FormShow();
        ok = f.exec() == QDialog::Accepted;
    }
    // The times are handed back after a cancel too, so the caller must go by the returned bool
    // before using them.
    start = f.fromtime;
    finish = f.tootime;
    return ok;
}

bool RunSetTime(TFSetTime &f, const TZELJob &job, QDateTime &start, QDateTime &finish)
{
    // The service lines belong to the second stop, so without one there would be nothing to show.
    if (job.Stops.size() < 2) {
        platform::Dialogs::error(QStringLiteral("This job has no delivery stop to set times for."));
        return false;
    }
    const int jobDay = ConvertDateTimeToLong(job.bday.startOfDay());
    // The list job is used only if the list holds this job for that day. Otherwise the form takes
    // the driver numbers from the loaded job and its lines.
    f.hasListJob = jlHandler && jlHandler->GetJob(job.book, jobDay);
    f.loadBook = job.book;
    f.loadbday = jobDay;
    start = finish = QDateTime();
    if (!f.LoadJob())
        return false;
    f.FormShow();
    const bool ok = f.exec() == QDialog::Accepted;
    start = f.fromtime;
    finish = f.tootime;
    return ok;
}

namespace {

// The two overloads let the template below ask either kind of job for its day in the same way.
int JobDayOf(const TListJob &job)
{
    return job.bday;
}
int JobDayOf(const TZELJob &job)
{
    return JobDayFromDate(job.bday);
}

// The site's or the customer's own times form for a list job or a full job.
template <class Job>
bool setJobTimeOn(const Job &job, QDateTime &start, QDateTime &finish, bool complete)
{
    // Whichever form it is, it saves the times for the job as it opened on it.
    const JobAct act(job.book, JobDayOf(job));
    // Kinds of form with their own entry are tried first. What remains goes through variant(), and
    // TFSetTime itself is used when that gives no answer.
    const SetTimeForm form = ChooseSetTimeForm(__global_specific, companyCode(job.company), __global_settimewithreturn);
    if (form == SetTimeForm::Orvel)
        return OrvelSetJobTime(job, start, finish, complete);
    if (form == SetTimeForm::VKR)
        return VKRSetJobTime(job, start, finish, complete);
    if (form == SetTimeForm::WithReturn)
        return SetJobTimeWithReturn(job, start, finish, complete);
    const TListJob *listJob = nullptr;
    const TZELJob *zelJob = nullptr;
    // if constexpr drops the branch that does not fit the job's type; with a plain if, assigning
    // the address to the wrong pointer type would not compile. One of the two pointers stays null
    // for the variant.
    if constexpr (std::is_same_v<Job, TListJob>)
        listJob = &job;
    else
        zelJob = &job;
    if (const std::optional<bool> r = variant(form, listJob, zelJob, start, finish, complete))
        return *r;
    TFSetTime f;
    return RunSetTime(f, job, start, finish);
}

}

// The two public entries differ in the job type alone and share the template, which is local to
// this source.
bool SetJobTime(const TListJob &job, QDateTime &start, QDateTime &finish, bool complete)
{
    return setJobTimeOn(job, start, finish, complete);
}

bool SetJobTime(const TZELJob &job, QDateTime &start, QDateTime &finish, bool complete)
{
    return setJobTimeOn(job, start, finish, complete);
}

void TFSetTime::done(int result)
{
    // Accept and reject both end in this function. The exits and the timer are stopped before the
    // dialog hides, because hiding takes the keyboard from a box, which then reports that it was
    // left. m_closed also keeps a pricing that is still waiting from starting the timer again or
    // pressing OK when its answer comes.
    processExits = false;
    Timer.stop();
    // Closed, by the despatcher or the program: nothing it held goes afterwards.
    m_closed = true;
    closeWindow = false;
    m_okWait.reset();
    QDialog::done(result);
}
