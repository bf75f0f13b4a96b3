/*
 * Checks the despatch calendar in three parts: the month grid with its labels, the marks in the
 * week column, and the entry window that turns one event into a request to the test server. The
 * entry tests fill in the widgets directly, call OkClick() and then look at the requests the
 * server received and the dialog texts that were recorded. An accepted event leaves as a single
 * calendar request with one child element per day, which sentDays() turns into text for
 * comparison.
 */
#include "SettingsFixture.h"

#include "link/Clock.h"
#include "settings/CalendarRules.h"
#include "settings/Screens/TFDespatchCalendar.h"
#include "support/ModalWatch.h"
#include "support/TestClock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using corvane::test::dialogs;
using platform::DialogAnswer;

namespace {

class CalendarTest : public SettingsFixture {
protected:
    static void setTime(QComboBox *hour, QComboBox *minutes, QComboBox *ampm, const char *h, const char *m, bool pm)
    {
        hour->setCurrentText(QString::fromLatin1(h));
        minutes->setCurrentText(QString::fromLatin1(m));
        // Index 0 is AM and 1 is PM, so "9", "00" with pm false is sent as 0900 and "5", "00" with
        // pm true as 1700.
        ampm->setCurrentIndex(pm ? 1 : 0);
    }
    // The add elements of the last calendar request, as "attribute=value" lines per day.
    QList<QStringList> sentDays()
    {
        // Only the newest request is read; with none the list comes back empty. Attributes keep
        // their document order, so the expected lists below depend on order as well as content.
        QList<QStringList> days;
        const QList<devserver::Received> requests = received(QStringLiteral("calendar"), QStringLiteral("add"));
        if (requests.isEmpty())
            return days;
        for (const pugi::xml_node &e : XMLChildElements(parsed(requests.last()))) {
            QStringList attrs;
            for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
                attrs << XMLToQString(a.name()) + u'=' + XMLToQString(a.value());
            days << attrs;
        }
        return days;
    }
};

}

TEST_F(CalendarTest, TheGridStartsOnThisMonthAndShowsEveryDay)
{
    corvane::test::FixClockAt();
    TFDespatchCalendar w;
    EXPECT_EQ(w.curr, LocalToday());
    w.curr = QDate(2020, 5, 20);
    // The labels and the row count follow a date assigned to curr only once Redisplay() has run;
    // MoveMonths() below needs no such call.
    w.Redisplay();
    EXPECT_EQ(w.monthLabel->text(), QStringLiteral("May 2020"));
    EXPECT_EQ(w.prevLabel->text(), QStringLiteral("April"));
    EXPECT_EQ(w.next2Label->text(), QStringLiteral("July"));
    // Weeks run Sunday to Saturday. 1 May 2020 is a Friday, so the first row holds the 1st and
    // 2nd, four full rows take the 3rd to the 30th, and the 31st starts row six.
    EXPECT_EQ(w.grid->weeks(), 6) << "May 31st, a Sunday, has a row of its own";
    w.curr = QDate(2021, 1, 31);
    // February 2021 has no 31st, so the day is cut back to the 28th rather than running over into
    // March.
    w.MoveMonths(1);
    EXPECT_EQ(w.curr, QDate(2021, 2, 28));
    EXPECT_EQ(w.monthLabel->text(), QStringLiteral("February 2021"));

    // A click on a day opens the entry on that day.
    QDate opened;
    // The watch has to be in place before CellClicked(), since the click opens the entry window
    // modally; rejecting it in the callback lets the click return.
    const ModalWatch<TFShowCalOptions> watch([&](TFShowCalOptions &d) {
        opened = d.startDate->date();
        d.reject();
    });
    // Column 0 holds the week number, so Sunday is column 1 and Thursday column 5. The rows of
    // February 2021 begin on 31 January, 7 February and 14 February, which puts the third Thursday
    // on the 18th.
    w.CellClicked(3, 5);
    EXPECT_EQ(opened, QDate(2021, 2, 18)) << "row 3, Thursday";
}

// Each week's pale "W" shows whole beside its week number, both inside the
// week column, whatever the month and on the smallest grid too.
TEST_F(CalendarTest, EachWeekShowsItsWholeLetterAndNumber)
{
    TFDespatchCalendar w;
    w.show();
    for (const QDate &month : {QDate(2026, 1, 10), QDate(2020, 5, 20), QDate(2026, 12, 15)}) {
        w.curr = month;
        w.Redisplay();
        for (const QSize &size : {QSize(809, 583), w.grid->minimumSize()}) {
            w.grid->resize(size);
            for (int row = 1; row <= w.grid->weeks(); ++row) {
                // The cell is fetched again after each resize, because the marks are computed from
                // the rectangle passed in.
                const QRect cell = w.grid->cellRect(row, 0);
                const QString week = QString::number(calendarrules::GetDayFromCell(row, 1, month).weekNumber());
                const CalendarGrid::WeekMarks marks = CalendarGrid::weekMarks(cell, week);
                const std::string where = month.toString(u"MMMM yyyy").toStdString() + ", week " + week.toStdString();
                EXPECT_TRUE(cell.contains(marks.letterInk)) << where;
                EXPECT_TRUE(cell.contains(marks.numberInk)) << where;
                EXPECT_FALSE(marks.letterInk.intersects(marks.numberInk)) << where;
            }
        }
    }
}

// An event from 1 March 9:00 AM to 3 March 5:00 PM is cut at midnight into three entries: the
// first ends at 23:59, the middle one runs from 00:00 to 23:59 and alone carries allday, and the
// last ends at 17:00. Name and description lose their outer spaces on the way.
TEST_F(CalendarTest, AnEventIsSentAsOneEntryPerDay)
{
    TFShowCalOptions d(QDate(2021, 3, 1));
    EXPECT_EQ(d.finishDate->date(), QDate(2021, 3, 1));
    EXPECT_EQ(d.startHour->currentText(), QStringLiteral("8"));
    d.name->setText(QStringLiteral(" Stocktake "));
    d.description->setPlainText(QStringLiteral("Depot closed "));
    d.anyone->setChecked(true);
    d.group->setCurrentIndex(4);
    setTime(d.startHour, d.startMinutes, d.startAmPm, "9", "00", false);
    d.finishDate->setDate(QDate(2021, 3, 3));
    setTime(d.finishHour, d.finishMinutes, d.finishAmPm, "5", "00", true);
    d.OkClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const QList<QStringList> days = sentDays();
    ASSERT_EQ(days.size(), 3);
    // The date attribute is years since 1900, then month and day, so 1 March 2021 is 1210301;
    // start and finish are day, month, year, hour and minute. The group at index 4 goes out as 16,
    // not as its index.
    EXPECT_EQ(days[0], (QStringList{"subid=0", "date=1210301", "name=Stocktake", "detail=Depot closed", "createdby=anna",
                                    "anyonechange=True", "group=16", "start=010320210900", "finish=010320212359"}));
    EXPECT_EQ(days[1], (QStringList{"subid=0", "date=1210302", "name=Stocktake", "detail=Depot closed", "createdby=anna",
                                    "anyonechange=True", "group=16", "allday=True", "start=020320210000",
                                    "finish=020320212359"}));
    EXPECT_EQ(days[2].last(), QStringLiteral("finish=030320211700"));
    EXPECT_FALSE(days[2].contains(QStringLiteral("allday=True")));
    ASSERT_EQ(settings.diary().size(), 3);
}

// The length is the days between start and finish, so 0 is an event within one day. 21 days brings
// a question whose No sends nothing, 100 can still be confirmed, and 101 is refused outright.
TEST_F(CalendarTest, LongEventsTypedGroupsAndFailures)
{
    struct Case {
        int days;
        const char *group;
        std::optional<DialogAnswer> answer;
        bool sent; // else the entry stays open with what was typed
        // Null means that no dialog text is checked for the case.
        const char *shown;
    };
    const Case cases[] = {
        {0, "Sales", std::nullopt, true, nullptr},
        {21, "Sales", DialogAnswer::No, false, "You are creating an event that lasts for 21 days"},
        {21, "Sales", DialogAnswer::Yes, true, "You are creating an event that lasts for 21 days"},
        {100, "Sales", DialogAnswer::Yes, true, "You are creating an event that lasts for 100 days"},
        {101, "Sales", std::nullopt, false, "You cannot create an event that lasts more than 100 days"},
        {0, "Golf", std::nullopt, false, "Choose a group from the list."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.days) + " " + c.group);
        // Without clearing, the question recorded for the 21-day No case would also satisfy the
        // Yes case after it, which expects the same text.
        server.clearReceived();
        dialogs().clear();
        if (c.answer)
            dialogs().queueAnswer(*c.answer);
        TFShowCalOptions d(QDate(2021, 3, 1));
        // The entry must be visible beforehand, since isVisible() below tells a refusal from an
        // accepted entry.
        d.show();
        d.name->setText(QStringLiteral("Stocktake"));
        d.description->setPlainText(QStringLiteral("Depot closed"));
        d.finishDate->setDate(QDate(2021, 3, 1).addDays(c.days));
        d.group->setCurrentText(QString::fromLatin1(c.group));
        d.OkClick();
        EXPECT_EQ(received(QStringLiteral("calendar"), QStringLiteral("add")).size(), c.sent ? 1 : 0);
        EXPECT_EQ(d.isVisible(), !c.sent);
        EXPECT_EQ(d.name->text(), QStringLiteral("Stocktake"));
        EXPECT_EQ(d.description->toPlainText(), QStringLiteral("Depot closed"));
        EXPECT_EQ(d.finishDate->date(), QDate(2021, 3, 1).addDays(c.days));
        if (c.shown) {
            EXPECT_TRUE(dialogs().wasShown(QString::fromLatin1(c.shown)));
        }
        if (c.sent) {
            // Both ends count: 1 March plus 100 days is 9 June, which makes 101 entries.
            EXPECT_EQ(sentDays().size(), c.days + 1);
        }
    }

    // A finish before the start, and an hour that is no time, are said, send
    // nothing and keep the entry to be put right.
    server.clearReceived();
    dialogs().clear();
    TFShowCalOptions late(QDate(2021, 12, 15));
    late.show();
    late.name->setText(QStringLiteral("Stocktake"));
    late.finishDate->setDate(QDate(2021, 7, 15));
    // Two errors now stand at once, the hour and the date order. The exact list of texts below
    // shows that the time is checked first and that its message ends the attempt.
    late.startHour->setCurrentText(QStringLiteral("soon"));
    late.OkClick();
    EXPECT_EQ(dialogs().shownTexts(), QStringList({"Start Time: \"soon:00\" is not a time of day. Please choose a time "
                                                   "such as 8:00 AM."}));
    late.startHour->setCurrentText(QStringLiteral("8"));
    dialogs().clear();
    late.OkClick();
    ASSERT_EQ(dialogs().shownTexts().size(), 1);
    EXPECT_TRUE(dialogs().shownTexts().first().startsWith(QStringLiteral("The finish (")));
    EXPECT_TRUE(dialogs().shownTexts().first().contains(QStringLiteral("is before the start")));
    EXPECT_EQ(late.finishDate->date(), QDate(2021, 7, 15));
    EXPECT_TRUE(late.isVisible());
    EXPECT_EQ(received(QStringLiteral("calendar"), QStringLiteral("add")).size(), 0);
    late.finishDate->setDate(QDate(2021, 12, 15));
    late.OkClick();
    EXPECT_EQ(received(QStringLiteral("calendar"), QStringLiteral("add")).size(), 1);

    // A refused entry is reported, and stays as typed for another try.
    server.registerHandler(QStringLiteral("calendar"), QStringLiteral("add"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<add STATUS=\"FAILED\" REASON=\"diary full\"/>"));
    });
    TFShowCalOptions refused(QDate(2021, 3, 5));
    refused.name->setText(QStringLiteral("Stocktake"));
    refused.OkClick();
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("The diary entry could not be saved: diary full")));
    // This window was not shown, so its result is checked instead of its visibility.
    EXPECT_NE(refused.result(), QDialog::Accepted);
}
