/*
 * Checks the rules behind the settings and check list windows by calling them directly, with no
 * window open: calendar cells and diary days, redirect targets, suburb grouping, and which jobs
 * are listed, in what order and with what cell text. Several tests walk a table of inputs and
 * expected results, streaming the input so that a failure names its row. The suburb tests share a
 * fixture that owns the suburbs its name list points at, and the check list tests build their jobs
 * through one helper. The last test puts back the global settings it switches.
 */
#include "settings/CalendarRules.h"
#include "settings/CheckListRules.h"
#include "settings/RedirectRules.h"
#include "settings/SuburbGroups.h"
#include "support/QtPrinters.h"

#include "jobs/TListJob.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

using namespace calendarrules;

TEST(CalendarRules, TheMonthGridShowsEveryDayOfTheMonth)
{
    // February 2015 begins on a Sunday; May 2020 is 31 days from a Friday.
    EXPECT_EQ(GetDayFromCell(1, 1, QDate(2015, 2, 14)), QDate(2015, 2, 1));
    // 1 May 2020 is a Friday, so a row that starts on Sunday reaches back five days, into April.
    EXPECT_EQ(GetDayFromCell(1, 1, QDate(2020, 5, 20)), QDate(2020, 4, 26));
    // Rows and columns count from 1: cell (5, 7) lies 4 * 7 + 6 = 34 days after the first cell, 26
    // April, which is 30 May.
    EXPECT_EQ(GetDayFromCell(5, 7, QDate(2020, 5, 20)), QDate(2020, 5, 30));
    // Five leading April days and 31 of May make 36 cells, one more than five rows hold, so the
    // 31st needs a sixth row.
    EXPECT_EQ(GetDayFromCell(6, 1, QDate(2020, 5, 20)), QDate(2020, 5, 31));
    // February 2015 fills four rows exactly, 28 days from a Sunday, and still counts as 5. June
    // 2021 starts on a Tuesday: 2 leading days and 30 make 32 cells, so 5 rows.
    const std::tuple<QDate, int> weeks[] = {
        {QDate(2020, 5, 1), 6}, {QDate(2015, 2, 1), 4 + 1}, {QDate(2021, 1, 1), 6}, {QDate(2021, 6, 1), 5}};
    for (const auto &[month, count] : weeks)
        EXPECT_EQ(WeeksOfMonth(month), count) << month.toString().toStdString();
    // The day is held to the end of a shorter month and does not run over into March.
    EXPECT_EQ(MoveMonths(QDate(2021, 1, 31), 1), QDate(2021, 2, 28));
}

TEST(CalendarRules, GroupsAndTimesOfDay)
{
    // The numbers are single bits, not positions in a list. A name that is no group gives no value
    // at all, which a caller can tell from a real number.
    const std::tuple<const char *, std::optional<int>> groups[] = {
        {"Personal ", 1}, {"Sales", 2}, {"despatch", 16}, {"Staff Holidays", 256}, {"Golf", std::nullopt}, {"", std::nullopt}};
    for (const auto &[text, number] : groups)
        EXPECT_EQ(CalendarGroupNumber(QString::fromLatin1(text)), number) << text;
    // Twelve is the special hour: 12:30 stays 12:30 with pm and becomes 0:30 without it, while
    // other pm hours gain 12, as 5 becomes 17. An hour that is no number, or minutes past 59, give
    // no time.
    const std::tuple<const char *, const char *, bool, std::optional<QTime>> times[] = {
        {"12", "30", true, QTime(12, 30)}, {"12", "30", false, QTime(0, 30)}, {"8", "00", false, QTime(8, 0)},
        {"5", "00", true, QTime(17, 0)},   {"x", "00", false, std::nullopt},  {"8", "75", false, std::nullopt},
    };
    for (const auto &[hour, minutes, pm, time] : times)
        EXPECT_EQ(CalendarTime(QString::fromLatin1(hour), QString::fromLatin1(minutes), pm), time) << hour << minutes;
}

TEST(CalendarRules, AnEventIsOneEntryPerDay)
{
    // An event inside one day keeps both its own times and is not marked as all day.
    const QList<DiaryDay> one = DiaryDays(QDate(2021, 3, 1), QTime(8, 0), QDate(2021, 3, 1), QTime(10, 0));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].start, QDateTime(QDate(2021, 3, 1), QTime(8, 0)));
    EXPECT_EQ(one[0].finish, QDateTime(QDate(2021, 3, 1), QTime(10, 0)));
    EXPECT_FALSE(one[0].allDay);

    // Over several days the first entry runs from the start time to 23:59, a middle day is a whole
    // one from 0:00 to 23:59, and the last begins at 0:00. Only the middle day is marked all day.
    const QList<DiaryDay> three = DiaryDays(QDate(2021, 3, 1), QTime(9, 0), QDate(2021, 3, 3), QTime(17, 0));
    ASSERT_EQ(three.size(), 3);
    EXPECT_EQ(three[0].finish.time(), QTime(23, 59));
    EXPECT_TRUE(three[1].allDay);
    EXPECT_EQ(three[1].start.time(), QTime(0, 0));
    EXPECT_EQ(three[1].finish.time(), QTime(23, 59));
    EXPECT_FALSE(three[2].allDay);
    EXPECT_EQ(three[2].start.time(), QTime(0, 0));
    // The count is the difference between the dates, 22 - 1 = 21, so one of the two end days is
    // not counted.
    EXPECT_EQ(CalendarDays(QDate(2021, 3, 1), QDate(2021, 3, 22)), 21);
}

TEST(RedirectRules, TargetsAreNamedAreasOrBlank)
{
    // The second argument of ReadTarget is the highest area, 12 here, and is itself allowed. Blank
    // text reads as 0, a good answer, while text that names no area gives no value, so the two can
    // be told apart.
    const std::tuple<const char *, std::optional<int>> cases[] = {
        {"", 0}, {"  ", 0}, {"7", 7}, {"0", 0}, {"12", 12},
        {"13", std::nullopt}, // the heading row is no area
        {"-3", std::nullopt}, {"abc", std::nullopt},
    };
    for (const auto &[text, target] : cases)
        EXPECT_EQ(redirectrules::ReadTarget(QString::fromLatin1(text), 12), target) << text;
    // An area redirected to itself is shown like one with no redirect: both leave the cell blank.
    EXPECT_EQ(redirectrules::TargetText(3, 3), QString());
    EXPECT_EQ(redirectrules::TargetText(3, 0), QString());
    EXPECT_EQ(redirectrules::TargetText(3, 7), QStringLiteral("7"));
    EXPECT_EQ(redirectrules::AreaRowText(3, QStringLiteral("North Shore")), QStringLiteral("3 - North Shore"));
}

namespace {

// Suburbs 1..6 by name, with postcodes in another order.
class SuburbGroupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The postcodes run against the names on purpose. BLACKFIELD and FAIRBURY share 2100,
        // which tests a tie, and ELM PARK has no postcode but 0.
        const std::tuple<int, const char *, int> rows[] = {
            {1, "ASHDALE", 2300}, {2, "BLACKFIELD", 2100}, {3, "CLAREWOOD", 2200},
            {4, "DALTON", 2050},  {5, "ELM PARK", 0},      {6, "FAIRBURY", 2100},
        };
        for (const auto &[code, name, postcode] : rows) {
            auto s = std::make_unique<TSuburb>();
            s->code = code;
            s->name = QString::fromLatin1(name);
            s->postcode = postcode;
            // The raw pointer is taken before the owner is moved into the vector. Moving a
            // unique_ptr does not move the suburb, so the pointer stays good.
            names.append(TSuburbName{s->name, s.get()});
            suburbs.push_back(std::move(s));
        }
    }
    static QStringList Names(const QList<TSuburbName> &list)
    {
        QStringList out;
        for (const TSuburbName &s : list)
            out << s.key;
        return out;
    }

    // Owns the suburbs that the entries of names point at, so it must keep them for as long as a
    // test uses names.
    std::vector<std::unique_ptr<TSuburb>> suburbs;
    QList<TSuburbName> names;
};

}

TEST_F(SuburbGroupsTest, ALaterGroupTakesASuburbAndNumbersAreSavedInOrder)
{
    SuburbGroups g;
    // Suburb 3 is claimed by both groups, and 9000 matches no suburb in names, so it drops out of
    // the list.
    g.Load(names, {TSuburbGroup{QStringLiteral("North"), 0, 255, {6, 2, 3, 9000}},
                   TSuburbGroup{QStringLiteral("South"), 1, 2, {3}}});
    EXPECT_EQ(Names(g.groups[0].suburbs), (QStringList{"BLACKFIELD", "FAIRBURY"})) << "3 went to the later group";
    EXPECT_EQ(Names(g.groups[1].suburbs), QStringList{"CLAREWOOD"});
    EXPECT_EQ(Names(g.available), (QStringList{"ASHDALE", "DALTON", "ELM PARK"}));
    const QList<TSuburbGroup> file = g.FileGroups();
    EXPECT_EQ(file[0].suburbs, (QList<int>{2, 6})) << "a group read from the file is saved by number";
    EXPECT_EQ(file[1].suburbs, QList<int>{3});
    EXPECT_EQ(file[0].bcolour, 255);
}

TEST_F(SuburbGroupsTest, NewGroupsDeletesMovesAndThePostcodeOrder)
{
    SuburbGroups g;
    g.Load(names, {TSuburbGroup{QStringLiteral("North"), 0, 0, {1, 2, 3}}});
    const int added = g.AddGroup(QStringLiteral(" Far "));
    EXPECT_EQ(g.groups[added].colour, ColourNone);
    EXPECT_EQ(g.groups[added].bcolour, 0);
    // Available now holds DALTON, ELM PARK and FAIRBURY. Taking index 1 first leaves DALTON at
    // index 0 for the next call.
    g.MoveToGroup(added, 1); // ELM PARK
    g.MoveToGroup(added, 0); // DALTON, put before it by name
    EXPECT_EQ(Names(g.groups[added].suburbs), (QStringList{"DALTON", "ELM PARK"}));
    // After this move Far is group 0 and North is group 1, so added no longer points at Far and
    // the steps below use plain indexes. The first group cannot go further up.
    EXPECT_TRUE(g.MoveGroup(added, -1));
    EXPECT_FALSE(g.MoveGroup(0, -1));
    const QList<TSuburbGroup> file = g.FileGroups();
    EXPECT_EQ(file[0].name, QStringLiteral("Far")) << "the moved group is first; its name trimmed";
    EXPECT_EQ(file[0].suburbs, (QList<int>{4, 5})) << "a new group keeps name order";

    g.SetPostcodeOrder(true);
    EXPECT_EQ(Names(g.available), QStringList{"FAIRBURY"});
    g.DeleteGroup(1); // North: its three suburbs come back, each once
    EXPECT_EQ(Names(g.available), (QStringList{"BLACKFIELD", "FAIRBURY", "CLAREWOOD", "ASHDALE"}))
        << "returned at their postcode places";
    // The result is the place the suburb takes in the available list. ELM PARK stays in the group,
    // which is why the last check does not list it.
    EXPECT_EQ(g.MoveToAvailable(0, 0), 0) << "DALTON 2050 comes first by postcode";
    g.SetPostcodeOrder(false);
    EXPECT_EQ(Names(g.available), (QStringList{"ASHDALE", "BLACKFIELD", "CLAREWOOD", "DALTON", "FAIRBURY"}));
}

namespace {

// Builds a job of one fixed day. A drno of 0 stands for no driver, and time_a is left unset when
// the job has not been allocated; the ready hour goes into time, which both orders compare.
TListJob CheckJob(int book, int drno, int readyHour, const char *flags, bool allocated)
{
    TListJob j;
    j.book = book;
    j.bday = 1210107;
    j.drno = drno;
    j.time = QDateTime(QDate(2021, 1, 7), QTime(readyHour, 0));
    if (allocated)
        j.time_a = QDateTime(QDate(2021, 1, 7), QTime(7, 0));
    j.bflags = QString::fromLatin1(flags);
    return j;
}

}

TEST(CheckListRules, WhichJobsAreListedAndInWhatOrder)
{
    EXPECT_TRUE(checklist::Qualifies(CheckJob(1, 5, 9, "ND", true)));
    EXPECT_FALSE(checklist::Qualifies(CheckJob(1, 5, 9, "d", true))) << "a capital D only";
    EXPECT_FALSE(checklist::Qualifies(CheckJob(1, 0, 9, "D", true))) << "no driver";
    EXPECT_FALSE(checklist::Qualifies(CheckJob(1, 5, 9, "D", false))) << "preallocated only";

    const TListJob a = CheckJob(1, 5, 11, "D", true), b = CheckJob(2, 7, 9, "D", true), c = CheckJob(3, 5, 10, "D", true);
    // Jobs a and c share driver 5, so the earlier ready time puts c first. Driver 5 then comes
    // before 7 although b is ready at 9. The time order looks at the hour first: b at 9, c at 10,
    // a at 11.
    EXPECT_TRUE(checklist::DriverBefore(c, a));
    EXPECT_TRUE(checklist::DriverBefore(a, b));
    EXPECT_TRUE(checklist::TimeBefore(b, c));
    EXPECT_TRUE(checklist::TimeBefore(c, a));

    // Both orders give the same rows sorted in full or with touched rows put
    // in place; jobs tying on driver and time fall to the job number.
    std::map<int, TListJob> jobs;
    std::vector<SJob> all;
    for (int book = 1; book <= 24; ++book) {
        // Drivers run from 1 to 4 and hours from 8 to 12, giving 20 pairs for 24 jobs, so some
        // must tie: books 1 and 21 both get driver 2 at 10:00.
        jobs[book] = CheckJob(book, 1 + (book * 5) % 4, 8 + (book * 7) % 5, "D", true);
        SJob r;
        r.key = JobKey{book, 1210107};
        all.push_back(r);
    }
    // Rows carry only a key, so the sort asks this for the job and gets null for an unknown one.
    // The map is not changed after this, which keeps the pointers good.
    const checklist::JobOfKey jobOf = [&](const JobKey &k) -> const TListJob * {
        const auto it = jobs.find(k.book);
        return it == jobs.end() ? nullptr : &it->second;
    };
    const auto books = [](const std::vector<SJob> &rows) {
        QList<int> out;
        for (const SJob &r : rows)
            out << r.key.book;
        return out;
    };
    for (bool byDriver : {true, false}) {
        std::vector<SJob> full = all;
        checklist::SortListed(full, jobOf, byDriver);
        std::vector<SJob> kept, touched;
        // Books 2, 7, 12, 17 and 22 play the touched rows, and the other 19 are kept.
        for (const SJob &r : all)
            (r.key.book % 5 == 2 ? touched : kept).push_back(r);
        // Reversing makes sure that the order found comes from the sort and not from the way the
        // rows were built. The kept rows are sorted before the insert, while the touched ones go
        // in as they are.
        std::reverse(kept.begin(), kept.end());
        checklist::SortListed(kept, jobOf, byDriver);
        checklist::InsertListed(kept, touched, jobOf, byDriver);
        EXPECT_EQ(books(kept), books(full)) << (byDriver ? "by driver" : "by time");
    }
}

TEST(CheckListRules, CellTexts)
{
    TListJob j = CheckJob(1234, 5, 10, "DNR", true);
    j.timesup = 30;
    j.delay = 15;
    j.rate = QStringLiteral("EXP");
    j.despno = QStringLiteral("A12");
    j.pickupbat = QStringLiteral("B");
    j.deliverbat = QStringLiteral("X");
    j.time_p = QDateTime(QDate(2021, 1, 7), QTime(10, 20));
    const QDateTime at1030(QDate(2021, 1, 7), QTime(10, 30));
    // The job is ready at 10:00 and has 30 + 15 minutes, so it is due at 10:45: 15 minutes are
    // left at 10:30, and at 10:50 it is 5 over.
    EXPECT_EQ(checklist::CellText(j, checklist::TimesUp, at1030), QStringLiteral("15"));
    EXPECT_EQ(checklist::CellText(j, checklist::TimesUp, at1030.addSecs(20 * 60)), QStringLiteral("-5"));
    EXPECT_EQ(checklist::CellText(j, checklist::TimesUp, at1030.addSecs(15 * 60 + 40)), QStringLiteral("0"))
        << "under a minute past due";
    EXPECT_EQ(checklist::CellText(j, checklist::JobNo, at1030), QStringLiteral("1234"));
    EXPECT_EQ(checklist::CellText(j, checklist::Serv, at1030), QStringLiteral("EXP ret+"));
    EXPECT_EQ(checklist::CellText(j, checklist::Driver, at1030), QStringLiteral("  A12"));
    EXPECT_EQ(checklist::CellText(j, checklist::Ready, at1030), QStringLiteral("B4 10:00 DE"));
    // 31 days on is 7 February, so comparing the day of the month alone would take the job for one
    // of today.
    EXPECT_EQ(checklist::CellText(j, checklist::Ready, at1030.addDays(31)), QStringLiteral("B4 7/01 10:00 DE"))
        << "a job of another day shows its date, even on the same day of the month";
    EXPECT_EQ(checklist::CellText(j, checklist::Alloc, at1030), QStringLiteral("07:00"));
    EXPECT_EQ(checklist::CellText(j, checklist::PUp, at1030), QStringLiteral("10:20"));

    PrefShowOwnNo = true;
    j.userno = QStringLiteral("PO-77");
    EXPECT_EQ(checklist::CellText(j, checklist::JobNo, at1030), QStringLiteral("PO-77"));
    __global_hubs = QStringList{QStringLiteral("Mascot Depot")};
    j.boxstat = QStringLiteral("p");
    // Box numbers count from 0, so this picks the first hub in the list.
    j.boxno = 0;
    EXPECT_EQ(checklist::CellText(j, checklist::To, at1030), QStringLiteral("DROP BOX - Mascot Depot"));
    EXPECT_EQ(checklist::CellText(j, checklist::Split, at1030), QStringLiteral("*HUB*"));
    // Both settings are global to the program. The checks above carry on after a failure, so this
    // reset is reached and later tests start clean.
    PrefShowOwnNo = false;
    __global_hubs.clear();
}
