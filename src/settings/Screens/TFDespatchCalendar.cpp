/*
 * Shows one month as a painted grid and opens an entry dialog for the cell clicked in it.
 * CalendarGrid does geometry, painting and hit testing from the single date it is given and
 * reports clicks as row and column. TFDespatchCalendar holds the displayed month in curr, turns
 * label clicks into month moves and cells into dates; Redisplay must follow each change of curr,
 * as it passes the date on to the grid. TFShowCalOptions checks the typed values one after
 * another, builds a DiaryEntry, sends it and closes once the save has succeeded.
 */
#include "settings/Screens/TFDespatchCalendar.h"

#include "board/TFZELDespatch.h"
#include "board/grid/JobGridCells.h"
#include "link/Clock.h"
#include "jobs/ShownFields.h"
#include "link/FieldRules.h"
#include "platform/AnswerWait.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"
#include "settings/CalendarRules.h"
#include "settings/SettingsRequests.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace calendarrules;

namespace {

constexpr int WeekColumnWidth = 44;
constexpr int HeadingRowHeight = 33;
const QColor Teal(0, 128, 128);
const QColor Cream(255, 251, 240);
const QColor OutsideMonth = ColourOf(15461336);
const QColor WeekLetter = ColourOf(12763781);
const QColor NearMonth = ColourOf(13355926);
const QColor FarMonth = ColourOf(15000779);

QFont CalendarFont(int points, bool bold)
{
    QFont f(QStringLiteral("Tahoma"), points);
    f.setBold(bold);
    return f;
}

// clickable changes the cursor alone. The clicks are caught in TFDespatchCalendar::eventFilter,
// since a QLabel has no clicked signal.
void MonthLabelStyle(QLabel *l, int points, const QColor &colour, bool clickable)
{
    l->setFont(CalendarFont(points, true));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setAlignment(Qt::AlignCenter);
    if (clickable)
        l->setCursor(Qt::PointingHandCursor);
}

// The box is editable, so it can return any text; OkClick has CalendarTime judge it.
QComboBox *TimeList(const QStringList &entries, const QString &initial, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setEditable(true);
    c->addItems(entries);
    c->setCurrentText(initial);
    return c;
}

}

CalendarGrid::CalendarGrid(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(400, 300);
}

void CalendarGrid::setCurrent(const QDate &curr)
{
    m_curr = curr;
    update();
}

// Until a valid date is set, 5 stands in, which gives rowHeight a divisor without asking for the
// weeks of an invalid date.
int CalendarGrid::weeks() const
{
    return m_curr.isValid() ? WeeksOfMonth(m_curr) : 5;
}

// What the week column and the 6 lines between the 7 day columns leave over is shared out evenly:
// at the minimum width of 400, (400 - 44 - 6) / 7 gives 50. The floor of 1 keeps a cell from
// getting an empty or negative width in a very small widget.
int CalendarGrid::columnWidth() const
{
    return std::max(1, (width() - WeekColumnWidth - 6) / 7);
}

int CalendarGrid::rowHeight() const
{
    return std::max(1, (height() - HeadingRowHeight - 4) / weeks());
}

// The heading row and week column have fixed sizes; the other cells follow with one pixel between
// them. With day columns 50 wide, column 1 starts at x 45 and column 2 at 96. Painting and hit
// testing both use this method, so a change here moves them together.
QRect CalendarGrid::cellRect(int row, int column) const
{
    const int x = column == 0 ? 0 : WeekColumnWidth + 1 + (column - 1) * (columnWidth() + 1);
    const int y = row == 0 ? 0 : HeadingRowHeight + 1 + (row - 1) * (rowHeight() + 1);
    return QRect(x, y, column == 0 ? WeekColumnWidth : columnWidth(), row == 0 ? HeadingRowHeight : rowHeight());
}

// Heading and week cells are searched too. A point on a line between cells, or past the last cell,
// gives -1, -1.
QPair<int, int> CalendarGrid::cellAt(const QPoint &p) const
{
    for (int r = 0; r <= weeks(); ++r)
        for (int c = 0; c <= 7; ++c)
            if (cellRect(r, c).contains(p))
                return {r, c};
    return {-1, -1};
}

// The two fonts have to be the ones paintEvent draws with; otherwise the ink measured here is not
// the ink on the screen.
CalendarGrid::WeekMarks CalendarGrid::weekMarks(const QRect &cell, const QString &week)
{
    const QFontMetrics letter(CalendarFont(16, false));
    const QFontMetrics digits(CalendarFont(12, true));
    WeekMarks m;
    m.letterAt = cell.topLeft() + QPoint(3, 3 + letter.ascent());
    m.letterInk = letter.tightBoundingRect(QStringLiteral("W")).translated(m.letterAt);
    m.numberAt = cell.topLeft() + QPoint(10, 15 + digits.ascent());
    m.numberInk = digits.tightBoundingRect(week).translated(m.numberAt);
    // The number starts where the letter's ink ends: a font taller than
    // the calendar was drawn for would otherwise write it over the W.
    if (const int over = m.letterInk.bottom() + 2 - m.numberInk.top(); over > 0) {
        // If the W's ink ends at y 22 and the number's would start at 20, over is 4: the number
        // then starts at 24, with one clear row between. Baseline and ink rectangle move by the
        // same amount, so they stay in step.
        m.numberAt.ry() += over;
        m.numberInk.translate(0, over);
    }
    return m;
}

void CalendarGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The whole widget is filled first and the cells are painted over it, so the one-pixel gaps
    // remain visible as grid lines.
    p.fillRect(rect(), palette().color(QPalette::Mid));
    static const char *const days[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    for (int c = 0; c <= 7; ++c) {
        const QRect r = cellRect(0, c);
        p.fillRect(r, Qt::white);
        if (c == 0)
            continue;
        p.setFont(CalendarFont(12, true));
        p.setPen(Teal);
        p.drawText(r, Qt::AlignCenter, QString::fromLatin1(days[c - 1]));
    }
    // With no valid date the headings are still painted, but there are no days to put under them.
    if (!m_curr.isValid())
        return;
    for (int row = 1; row <= weeks(); ++row) {
        const QRect w = cellRect(row, 0);
        p.fillRect(w, OutsideMonth);
        const QString week = QString::number(GetDayFromCell(row, 1, m_curr).weekNumber());
        const WeekMarks marks = weekMarks(w, week);
        p.setFont(CalendarFont(16, false));
        p.setPen(WeekLetter);
        p.drawText(marks.letterAt, QStringLiteral("W"));
        p.setFont(CalendarFont(12, true));
        p.setPen(Teal);
        p.drawText(marks.numberAt, week);
        for (int c = 1; c <= 7; ++c) {
            const QRect r = cellRect(row, c);
            const QDate day = GetDayFromCell(row, c, m_curr);
            const bool inMonth = day.month() == m_curr.month();
            const bool weekend = c == 1 || c == 7;
            // Lying outside the month wins over being a weekend: a Sunday of the neighbouring
            // month gets the outside colour, not cream.
            p.fillRect(r, !inMonth ? OutsideMonth : weekend ? Cream : QColor(Qt::white));
            p.setFont(CalendarFont(8, false));
            p.setPen(Teal);
            p.drawText(r.topLeft() + QPoint(3, 3 + QFontMetrics(p.font()).ascent()), QString::number(day.day()));
        }
    }
}

// Heading and week cells are reported as well, and CellClicked decides what they mean. A release
// on a line between cells is dropped.
void CalendarGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const auto [row, column] = cellAt(event->position().toPoint());
    if (row >= 0)
        emit cellClicked(row, column);
}

TFDespatchCalendar::TFDespatchCalendar(QWidget *parent)
    : QDialog(parent), curr(LocalToday())
{
    setWindowTitle(QStringLiteral("Despatch Calendar"));
    platform::NameNoFinishingButton(this);
    resize(809, 639);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QWidget(this);
    bar->setFixedHeight(56);
    auto *h = new QHBoxLayout(bar);
    auto *caption = new QLabel(QStringLiteral("    Despatch Calendar"), bar);
    MonthLabelStyle(caption, 11, Teal, false);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->addWidget(caption, 2);
    prev2Label = new QLabel(bar);
    prevLabel = new QLabel(bar);
    monthLabel = new QLabel(bar);
    nextLabel = new QLabel(bar);
    next2Label = new QLabel(bar);
    MonthLabelStyle(prev2Label, 8, FarMonth, true);
    MonthLabelStyle(prevLabel, 11, NearMonth, true);
    MonthLabelStyle(monthLabel, 16, Teal, false);
    MonthLabelStyle(nextLabel, 11, NearMonth, true);
    MonthLabelStyle(next2Label, 8, FarMonth, true);
    for (QLabel *l : {prev2Label, prevLabel, monthLabel, nextLabel, next2Label}) {
        h->addWidget(l, l == monthLabel ? 3 : 1);
        l->installEventFilter(this);
    }
    h->addStretch(2);
    v->addWidget(bar);
    grid = new CalendarGrid(this);
    v->addWidget(grid, 1);
    connect(grid, &CalendarGrid::cellClicked, this, &TFDespatchCalendar::CellClicked);
    // This comes last because it writes to the labels and the grid created above.
    Redisplay();
}

void TFDespatchCalendar::Redisplay()
{
    // addMonths shortens the day to fit the target month, so 31 January plus one month lands at
    // the end of February and names February, not March. From January, -1 names December; the year
    // is shown for curr alone.
    auto month = [this](int delta) { return QLocale().standaloneMonthName(curr.addMonths(delta).month()); };
    monthLabel->setText(QStringLiteral("%1 %2").arg(month(0)).arg(curr.year()));
    prevLabel->setText(month(-1));
    nextLabel->setText(month(1));
    prev2Label->setText(month(-2));
    next2Label->setText(month(2));
    grid->setCurrent(curr);
}

void TFDespatchCalendar::MoveMonths(int months)
{
    // The namespace must be spelled out, because inside this class the member of the same name
    // hides the free function.
    curr = calendarrules::MoveMonths(curr, months);
    Redisplay();
}

// A release of any mouse button on one of the four neighbouring labels moves by that label's
// offset, and true ends the event there. monthLabel is watched too but has no entry in moves, so
// its events take the normal way.
bool TFDespatchCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const std::pair<QLabel *, int> moves[] = {{prev2Label, -2}, {prevLabel, -1}, {nextLabel, 1}, {next2Label, 2}};
        for (const auto &[label, months] : moves)
            if (watched == label) {
                MoveMonths(months);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

// Cells showing days of a neighbouring month work as well: the entry starts on that date while the
// calendar stays on its month.
void TFDespatchCalendar::CellClicked(int row, int column)
{
    // A day cell starts the entry on its day; a heading or week cell on the first of the month.
    const QDate day = row >= 1 && column >= 1 ? GetDayFromCell(row, column, curr) : QDate(curr.year(), curr.month(), 1);
    ShowCalOptions(day);
}

TFShowCalOptions::TFShowCalOptions(const QDate &day, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Diary Entry"));
    auto *v = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    auto *details = new QWidget(tabs);
    auto *form = new QGridLayout(details);
    int row = 0;
    name = new QLineEdit(details);
    form->addWidget(new QLabel(QStringLiteral("Name :"), details), row, 0);
    form->addWidget(name, row++, 1, 1, 4);
    description = new QPlainTextEdit(details);
    description->setMaximumHeight(90);
    form->addWidget(new QLabel(QStringLiteral("Description :"), details), row, 0, Qt::AlignTop);
    form->addWidget(description, row++, 1, 1, 4);
    anyone = new QCheckBox(QStringLiteral("Can be altered by anyone?"), details);
    form->addWidget(anyone, row++, 1, 1, 4);

    QStringList hours, minutes;
    for (int h = 1; h <= 12; ++h)
        hours << QString::number(h);
    for (int m = 0; m < 60; m += 5)
        minutes << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    // The widget parameters are references to pointers, so each call fills the dialog's own
    // members. row stays the same for the cells of one line and moves on with the last one added.
    // An invalid day falls back to today.
    auto dateRow = [&](const QString &caption, QDateEdit *&date, QComboBox *&hour, QComboBox *&mins, QComboBox *&ampm) {
        date = new QDateEdit(day.isValid() ? day : LocalToday(), details);
        date->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
        date->setCalendarPopup(true);
        hour = TimeList(hours, QStringLiteral("8"), details);
        mins = TimeList(minutes, QStringLiteral("00"), details);
        ampm = new QComboBox(details);
        // The order matters: OkClick takes index 1 to mean PM.
        ampm->addItems({QStringLiteral("AM"), QStringLiteral("PM")});
        form->addWidget(new QLabel(caption, details), row, 0);
        form->addWidget(date, row, 1);
        form->addWidget(new QLabel(QStringLiteral("Time :"), details), row, 2);
        auto *t = new QHBoxLayout;
        t->addWidget(hour);
        t->addWidget(mins);
        t->addWidget(ampm);
        form->addLayout(t, row++, 3);
    };
    dateRow(QStringLiteral("Date / Start Date :"), startDate, startHour, startMinutes, startAmPm);
    dateRow(QStringLiteral("Finish Date :"), finishDate, finishHour, finishMinutes, finishAmPm);
    group = new QComboBox(details);
    // Typed text may match no group, so OkClick looks the number up from the text rather than from
    // the index.
    group->setEditable(true);
    group->addItems(CalendarGroups());
    group->setCurrentIndex(0);
    form->addWidget(new QLabel(QStringLiteral("Group :"), details), row, 0);
    form->addWidget(group, row++, 1);
    form->setRowStretch(row, 1);
    tabs->addTab(details, QStringLiteral("Details"));
    v->addWidget(tabs, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    ok = new QPushButton(QStringLiteral("Ok"), this);
    platform::NameFinishingButton(ok);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton *b : {ok, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFShowCalOptions::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The first check that fails ends the call with the dialog open and the typed values kept. The
// order counts: groupNumber, start and finish are dereferenced further down without another test,
// so their checks must stay ahead of that.
void TFShowCalOptions::OkClick()
{
    // An entry with no name shows as nothing in the diary.
    if (RefuseIn(name, FilledInProblem(QStringLiteral("Name"), name->text())))
        return;
    const std::optional<int> groupNumber = CalendarGroupNumber(group->currentText());
    if (!groupNumber) {
        platform::Dialogs::error(QStringLiteral("Choose a group from the list."));
        group->setFocus();
        return;
    }
    // A time typed that is none is said at its box; the entry stays to be put right.
    const std::optional<QTime> start = CalendarTime(startHour->currentText(), startMinutes->currentText(),
                                                    startAmPm->currentIndex() == 1);
    const std::optional<QTime> finish = CalendarTime(finishHour->currentText(), finishMinutes->currentText(),
                                                     finishAmPm->currentIndex() == 1);
    if (!start || !finish) {
        // When both times are bad the start is reported first; the finish gets its turn on the
        // next Ok.
        RefuseIn(start ? finishHour : startHour,
                 QStringLiteral("%1: \"%2:%3\" is not a time of day. Please choose a time such as 8:00 AM.")
                     .arg(start ? QStringLiteral("Finish Time") : QStringLiteral("Start Time"),
                          (start ? finishHour : startHour)->currentText(),
                          (start ? finishMinutes : startMinutes)->currentText()));
        return;
    }
    if (RefuseIn(finishDate, RangeProblem(QStringLiteral("the start"), QDateTime(startDate->date(), *start),
                                          QStringLiteral("The finish"), QDateTime(finishDate->date(), *finish))))
        return;
    const int n = CalendarDays(startDate->date(), finishDate->date());
    // A range refused, or not meant, stays to be put right with the name and
    // description typed; Cancel still throws it away.
    if (RefuseIn(finishDate, n > CalendarMaxDays
                                 ? QStringLiteral("You cannot create an event that lasts more than 100 days")
                                 : QString()))
        return;
    // Events over the upper limit have been refused by now. A shorter one past CalendarAskDays is
    // left to the user, and a no returns to the finish date.
    if (n > CalendarAskDays
        && !platform::Dialogs::question(QStringLiteral("You are creating an event that lasts for %1 days").arg(n))) {
        finishDate->setFocus();
        return;
    }
    DiaryEntry entry;
    entry.name = name->text().trimmed();
    entry.detail = description->toPlainText().trimmed();
    entry.anyoneChange = anyone->isChecked();
    entry.group = *groupNumber;
    entry.days = DiaryDays(startDate->date(), *start, finishDate->date(), *finish);
    // This wording goes into both .what and .inFull below: a single day reads as "for" that day, a
    // longer event as "from" one day "to" another.
    const QString shownDays = n > 1 ? QStringLiteral("from %1 to %2")
                                          .arg(unanswered::DayWords(startDate->date()), unanswered::DayWords(finishDate->date()))
                                    : QStringLiteral("for %1").arg(unanswered::DayWords(startDate->date()));
    const QString times = QStringLiteral("%1:%2 %3").arg(startHour->currentText(), startMinutes->currentText(),
                                                          startAmPm->currentText());
    const QString finishes = QStringLiteral("%1:%2 %3").arg(finishHour->currentText(), finishMinutes->currentText(),
                                                             finishAmPm->currentText());
    // The fields carry the texts shown in the boxes, not the values in entry: the group is its
    // name here and a number there.
    const UnansweredSend::Send words{
        .fields = {{QStringLiteral("Name"), entry.name},
                   {QStringLiteral("Description"), entry.detail},
                   {QStringLiteral("Can be altered by anyone"), anyone->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No")},
                   {QStringLiteral("Start"), startDate->text() + QStringLiteral(" ") + times},
                   {QStringLiteral("Finish"), finishDate->text() + QStringLiteral(" ") + finishes},
                   {QStringLiteral("Group"), group->currentText()}},
        .what = QStringLiteral("the diary entry %1").arg(shownDays),
        .happened = QStringLiteral("been saved"),
        .verb = QStringLiteral("Save"),
        .hint = QStringLiteral("Look for it in the calendar before saving it again."),
        .inFull = QStringLiteral("the diary entry \"%1\" %2").arg(entry.name, shownDays)};
    // The dialog could be destroyed while the answer is awaited. self is null in that case and has
    // to be tested first, because m_unanswered is itself a member of the dialog.
    const QPointer<TFShowCalOptions> self(this);
    const CommandAnswer saved = m_unanswered.send(words, [&] {
        return platform::WaitForAnswer(this, ok, QStringLiteral("Saving…"), [&] { return SendDiaryEntry(entry); });
    });
    // Refused or without an answer, the entry stays as typed.
    if (!self || m_unanswered.stopped())
        return;
    // A failed save gives its reason and leaves the dialog open, so Ok can be pressed again with
    // the same values.
    if (!saved) {
        platform::Dialogs::error(QStringLiteral("The diary entry could not be saved: %1").arg(saved.reason));
        return;
    }
    accept();
}

// Blocks until the calendar is closed. The despatch window is the parent when there is one,
// otherwise whichever window is active.
void RunDespatchCalendar()
{
    QWidget *parent = FZELDespatch ? static_cast<QWidget *>(FZELDespatch) : QApplication::activeWindow();
    TFDespatchCalendar window(parent);
    window.exec();
}

// Blocks until the dialog closes. Its result is not passed on: the grid shows dates only, so a
// saved entry changes nothing in it.
void ShowCalOptions(const QDate &day)
{
    TFShowCalOptions dialog(day);
    dialog.exec();
}
