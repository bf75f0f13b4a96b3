/*
 * Tests the pricing summary in two layers. The PricingSummaryRules tests call the plain functions
 * on values built in memory: which jobs get in, what a cell shows, how typed text changes a
 * PriceEdit, and how rows are coloured, scrolled and laid out. The PricingSummaryTest fixture runs
 * the window itself against a local server: jobs are pushed as XML into the shared job list
 * handler, the window shows them, and an edited cell goes out as an instantprice command that is
 * looked up among the requests the server received. Preferences are globals, so the test that
 * changes them, or the fixture's TearDown, puts them back.
 */
#include "devserver/DevServer.h"
#include "devserver/InstantPriceServer.h"
#include "devserver/JobStore.h"
#include "jobedit/JobEditHooks.h"
#include "jobs/ShownPrice.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/Registry.h"
#include "support/Hand.h"
#include "support/RegionalFigures.h"
#include "support/TestMain.h"
#include "timeprice/PricingSummaryRequests.h"
#include "timeprice/PricingSummaryRules.h"
#include "timeprice/Screens/TFpricingSummaryPelko.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLocale>
#include <QFrame>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <tuple>

namespace {

using namespace pricingsummary;
using corvane::test::dialogs;
using corvane::test::Hand;

// Builds a job with just the values the rules tests vary. A null mobstat means no status letter,
// and allocated decides whether time_a is set, which is what admits a job that is not completed.
// This function hides the column of the same name, so tests that mean the column write
// pricingsummary::Job in full.
TListJob Job(const QString &client, QChar mobstat, bool allocated, int drno = 7)
{
    TListJob j;
    j.book = 501;
    j.bday = 1210107;
    j.client = client;
    j.mobstat = mobstat;
    j.drno = drno;
    if (allocated)
        j.time_a = QDateTime(QDate(2021, 1, 7), QTime(9, 0));
    return j;
}

// A job gets in by its F status or by its allocation time; the last of the four admission checks
// has neither and is kept out.
TEST(PricingSummaryRules, AdmissionAndFilters)
{
    // Completed jobs are taken in whatever the case of their status letter.
    EXPECT_TRUE(Admitted(Job("A", QLatin1Char('F'), false)));
    EXPECT_TRUE(Admitted(Job("A", QLatin1Char('f'), false)));
    EXPECT_TRUE(Admitted(Job("A", QChar(), true)));
    EXPECT_FALSE(Admitted(Job("A", QChar(), false)));

    // Filters are written as status, company, customer and driver; an empty customer or driver
    // lets any through. A completed job that also has an allocation time counts as completed, so
    // the allocated filter refuses it. Driver text that is not a number reads as 0: "x12" passes
    // the job with driver 0 and refuses driver 12, so the digits inside it are not picked out.
    struct Case {
        const char *what;
        TListJob job;
        Filters filters;
        bool passes;
    } cases[] = {
        {"complete only, completed", Job("A", QLatin1Char('F'), false), {Status::CompleteOnly, 0, {}, {}}, true},
        {"complete only, allocated", Job("A", QChar(), true), {Status::CompleteOnly, 0, {}, {}}, false},
        {"allocated only, completed", Job("A", QLatin1Char('F'), true), {Status::AllocatedOnly, 0, {}, {}}, false},
        {"customer any case", Job("ABC", QChar(), true), {Status::AllocatedAndComplete, 0, "abc", {}}, true},
        {"other customer", Job("ABD", QChar(), true), {Status::AllocatedAndComplete, 0, "abc", {}}, false},
        {"driver not a number", Job("A", QChar(), true, 0), {Status::AllocatedAndComplete, 0, {}, "x12"}, true},
        {"driver not a number, driven", Job("A", QChar(), true, 12), {Status::AllocatedAndComplete, 0, {}, "x12"}, false},
        {"other company", Job("A", QChar(), true), {Status::AllocatedAndComplete, 2, {}, {}}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Passes(c.job, c.filters), c.passes) << c.what;
}

TEST(PricingSummaryRules, CellTexts)
{
    // Decimal marks and the dollar sign follow the default locale, so it is set here instead of
    // being left to the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    TListJob j = Job("ACME", QChar(), true);
    j.basis = QStringLiteral("T");
    // For basis T the quantity is in minutes, so 90 shows as 1.5 hours.
    j.qty = 90;
    j.rate = QStringLiteral("HR");
    // Slots 1 and 3 are filled and slot 2 is left blank, to show that a gap adds no second slash:
    // the text is HR/WT/FL.
    j.extra[1] = QStringLiteral("WT");
    j.extra[3] = QStringLiteral("FL");
    j.nettCharge = *Currency::parse(u"100");
    j.nettCost = *Currency::parse(u"60");
    j.time_mc = QDateTime(QDate(2021, 1, 7), QTime(17, 5));
    EXPECT_EQ(CellText(j, Hours), QStringLiteral("1.5"));
    EXPECT_TRUE(Editable(j, Hours));
    EXPECT_EQ(CellText(j, ChargingService), QStringLiteral("HR/WT/FL"));
    // The percentage is of the charge, not the cost: 100 less 60 leaves 40, which is 40% of 100.
    EXPECT_EQ(CellText(j, Margin), QStringLiteral("$40.00 : 40%"));
    EXPECT_EQ(CellText(j, Finish), QStringLiteral("17:05"));
    EXPECT_FALSE(Editable(j, Margin));
    // Another basis blanks the Hours cell and locks it, though qty still holds 90. With no charge
    // there is nothing to take a percentage of, so the margin is a dash.
    j.basis = QStringLiteral("D");
    j.nettCharge = Currency();
    EXPECT_EQ(CellText(j, Hours), QString());
    EXPECT_FALSE(Editable(j, Hours));
    EXPECT_EQ(CellText(j, Margin), QStringLiteral("-"));
}

TEST(PricingSummaryRules, TypedValues)
{
    // One edit runs through the whole table, so each value taken has to outlast the refusals that
    // come after it. The order of the cases matters to the checks at the end.
    PriceEdit e = EditOf(Job("A", QChar(), true));
    struct Case {
        int column;
        const char *text;
        const char *error; // nullptr: taken
    } cases[] = {
        {Items, "abc", "Please enter a valid whole number"},
        {Weight, "12", nullptr},
        {Start, "0000", "Please enter a valid time (e.g. HHMM)"},
        {Start, "0815", nullptr},
        {Finish, "1730", nullptr},
        {Hours, "2.5 hrs", nullptr},
        {Hours, "1:30", nullptr},
        // Not hours at all: refused, never taken as no time.
        {Hours, "abc", "Please enter a valid number of hours"},
        {Hours, "12x", "Please enter a valid number of hours"},
        {Hours, "x hrs", "Please enter a valid number of hours"},
        {Hours, "1:x", "Please enter a valid number of hours"},
        // The one duration reader, as Set Time's Qty reads it: no minutes
        // past 59 after the hours, nothing past a week.
        {Hours, "1:75",
         "Hours: \"1:75\" is not a time: the minutes after the hours go up to 59. Please enter hours and minutes such as 2:15."},
        {Hours, "99999999", "Hours cannot be more than 168:00 (a week)."},
        {Hours, "168:01", "Hours cannot be more than 168:00 (a week)."},
        {Items, "99999999", "Items cannot be more than 99,999."},
        {Weight, "100000", "Weight cannot be more than 99,999."},
        {PickupWait, "1441", "Pickup Wait cannot be more than 1,440."},
    };
    // ApplyEdit answers with nothing when it takes the text and with the message when it refuses;
    // turning nothing into an empty string lets one comparison serve both outcomes.
    for (const Case &c : cases) {
        const std::optional<QString> error = ApplyEdit(e, c.column, QString::fromLatin1(c.text));
        EXPECT_EQ(error.value_or(QString()), QString::fromLatin1(c.error ? c.error : "")) << c.text;
    }
    // Still 12, because the later 100000 was refused.
    EXPECT_EQ(e.weight, 12);
    // Only hours and minutes are typed; the date comes with the edit, here 7 January 2021.
    EXPECT_EQ(e.start, QDateTime(QDate(2021, 1, 7), QTime(8, 15)));
    EXPECT_EQ(e.finish, QDateTime(QDate(2021, 1, 7), QTime(17, 30)));
    // "2.5 hrs" made it 150 and "1:30" then made it 90; the seven refused Hours texts after that
    // changed nothing.
    EXPECT_EQ(e.qty, 90);
}

// Counts and weights typed in the region's form, with or without its
// grouping; nothing below nothing and nothing that is not a whole figure.
// Hours read back as the cell shows them in every region.
TEST(PricingSummaryRules, GridEditsReadAsTheRegionWritesThem)
{
    // The same figures are typed once per region, written with that region's own marks, and each
    // region starts from a new edit.
    for (const auto &region : corvane::test::FigureLocales) {
        const corvane::test::RegionalScope scope(region.locale);
        SCOPED_TRACE(region.name);
        PriceEdit e = EditOf(Job("A", QChar(), true));
        // A column other than Items, Weight and PickupWait falls through to the delivery wait, so
        // this serves only the whole-number columns used in the table.
        const auto valueIn = [](const PriceEdit &edit, int column) {
            return column == Items ? edit.pieces : column == Weight ? edit.weight
                   : column == PickupWait ? edit.puwt : edit.delwt;
        };
        // Packs the editable values together, so that a refused edit that changed a neighbouring
        // column would show as well.
        const auto fields = [](const PriceEdit &edit) {
            return std::tuple(edit.puwt, edit.delwt, edit.pieces, edit.weight, edit.start, edit.finish, edit.qty);
        };
        const struct {
            int column;
            const char *plain;
            bool grouped;
            int value;         // what is taken
            const char *error; // nullptr: taken
        } cases[] = {
            {Items, "18", false, 18, nullptr},
            {Items, "1000", true, 1000, nullptr},
            {Weight, "12345", true, 12345, nullptr},
            {Weight, "1500", false, 1500, nullptr},
            {Items, "-5", false, 0, "Items cannot be negative."},
            {PickupWait, "-1", false, 0, "Pickup Wait cannot be negative."},
            {Items, "2.5", false, 0, "Please enter a valid whole number"},
            {DeliveryWait, "abc", false, 0, "Please enter a valid whole number"},
            {Weight, "12x", false, 0, "Please enter a valid whole number"},
        };
        for (const auto &c : cases) {
            // Writes the plain figure as the region would; with grouping, 1000 becomes 1,000 where
            // the comma groups thousands.
            const QString typed = corvane::test::RegionalFigure(region.locale, c.plain, c.grouped);
            // Taken afresh for each case, because the edit carries earlier values along: Items
            // goes to 18 and then 1000, and the refused -5 has to leave it at 1000.
            PriceEdit before = e;
            const std::optional<QString> error = ApplyEdit(e, c.column, typed);
            EXPECT_EQ(error.value_or(QString()), QString::fromLatin1(c.error ? c.error : "")) << typed.toStdString();
            if (!c.error) {
                EXPECT_EQ(valueIn(e, c.column), c.value) << typed.toStdString();
            } else {
                // Refused, the edit keeps every value it had, the column's own first.
                EXPECT_EQ(valueIn(e, c.column), valueIn(before, c.column)) << typed.toStdString();
                // Compared with EXPECT_TRUE on the whole tuple; the check before it prints the
                // column's own value, which is the more telling failure.
                EXPECT_TRUE(fields(e) == fields(before)) << typed.toStdString();
            }
        }

        // The text CellText writes is fed straight back to ApplyEdit. 45 minutes, for one, is
        // shown as three quarters of an hour with the region's decimal mark and has to come back
        // as 45, and 1500 minutes, which is 25 hours, as 1500.
        TListJob hourly = Job("A", QChar(), true);
        hourly.basis = QStringLiteral("T");
        for (const int minutes : {90, 1500, 45, 120}) {
            hourly.qty = minutes;
            const QString shown = CellText(hourly, Hours);
            // False here means that no error came back, so the text was taken.
            EXPECT_FALSE(ApplyEdit(e, Hours, shown)) << shown.toStdString();
            EXPECT_EQ(e.qty, minutes) << shown.toStdString();
        }
        // Negative hours have their own message in each region, instead of being reported as text
        // that cannot be read.
        EXPECT_EQ(ApplyEdit(e, Hours, QStringLiteral("-1")).value_or(QString()), QStringLiteral("Hours cannot be negative."));
    }
}

// At a site that writes times with a point for a colon the Hours cell shows
// and reads hours and minutes so, as Set Time does; elsewhere a point is a
// decimal of hours. Whole figures are hours everywhere; the cell's own text
// keeps the job's minutes, however its hours round.
TEST(PricingSummaryRules, HoursReadAsTheSiteWritesTimes)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    TListJob hourly = Job("A", QChar(), true);
    hourly.basis = QStringLiteral("T");
    // With the point as a colon, the minutes always take two figures, as in 125 minutes shown as
    // 2.05, and whole hours drop them. Without it, 101 minutes are 1.683 hours, shown as 1.68.
    const struct {
        bool dotIsColon;
        int minutes;
        const char *shown;
    } shown[] = {
        {true, 90, "1.30"}, {true, 270, "4.30"}, {true, 45, "0.45"}, {true, 125, "2.05"}, {true, 120, "2"},
        {false, 90, "1.5"}, {false, 270, "4.5"}, {false, 45, "0.75"}, {false, 101, "1.68"}, {false, 120, "2"},
    };
    for (const auto &c : shown) {
        PrefTimesDotIsColon = c.dotIsColon;
        hourly.qty = c.minutes;
        EXPECT_EQ(CellText(hourly, Hours), QString::fromLatin1(c.shown)) << c.minutes << " " << c.dotIsColon;
        // The edit starts from the same job, so taking the cell's own text must not move its
        // minutes. The hard case is 101: its 1.68 hours work back to 100.8 minutes, yet 101 has to
        // remain.
        PriceEdit e = EditOf(hourly);
        EXPECT_FALSE(ApplyEdit(e, Hours, CellText(hourly, Hours)));
        EXPECT_EQ(e.qty, c.minutes) << "read back: " << c.shown;
    }
    // The same "1.30" is 90 minutes at a site with the point as a colon and 78 elsewhere, as 1.3
    // times 60. A unit settles the matter: "1.5 hrs" is 90 minutes even where a point is a colon.
    // A real colon reads the same at both kinds of site.
    const struct {
        bool dotIsColon;
        const char *typed;
        int minutes;
    } typed[] = {
        {true, "1.30", 90},  {true, "0.45", 45},    {true, "2", 120},   {true, "1:30", 90},
        {true, "90 mins", 90}, {true, "1.5 hrs", 90}, {false, "1.30", 78}, {false, "1.5", 90},
        {false, "2", 120},   {false, "1:30", 90},
    };
    for (const auto &c : typed) {
        PrefTimesDotIsColon = c.dotIsColon;
        PriceEdit e = EditOf(Job("A", QChar(), true));
        EXPECT_FALSE(ApplyEdit(e, Hours, QString::fromLatin1(c.typed))) << c.typed;
        EXPECT_EQ(e.qty, c.minutes) << c.typed << " " << c.dotIsColon;
    }
    // Here 1.75 means 75 minutes past the hour and is refused; taking it as an hour and three
    // quarters would silently send a different time from the one the site writes.
    PrefTimesDotIsColon = true;
    PriceEdit e = EditOf(Job("A", QChar(), true));
    EXPECT_EQ(ApplyEdit(e, Hours, QStringLiteral("1.75")).value_or(QString()),
              QStringLiteral("Hours: \"1.75\" is not a time: the minutes after the hours go up to 59. Please enter hours "
                             "and minutes such as 2:15."));
    // These tests have no fixture to reset preferences, so leaving this on would change how later
    // tests read hours.
    PrefTimesDotIsColon = false;
}

TEST(PricingSummaryRules, RowColours)
{
    // Each rule gets a colour of its own, so the background tells which rule won.
    PrefPriorityColour = 0x0000FF;       // red, as 0x00BBGGRR
    PrefHighlightColour = 0x00FFFF;      // yellow
    PrefInternetBookingColour = 0xFF0000; // blue
    PrefDangerousGoodsColour = 0x00FF00;  // green
    const QColor white(Qt::white), red(Qt::red), yellow(Qt::yellow), blue(Qt::blue), green(Qt::green);
    const QColor rtg(0x82, 0xEC, 0xA2);
    // A fixed present keeps the colours independent of when the test runs.
    const QDateTime now(QDate(2021, 1, 7), QTime(10, 0));
    // The cases fix which rule wins when several apply. Dangerous goods beat the rest, an internet
    // booking beats RTG, and highlight beats priority. Between RTG and highlight the preference
    // decides. The RTG code counts in either case, and the letter i counts anywhere among the
    // flags, as in "ci".
    struct Case {
        const char *what;
        bool pri, highlight, highlightFirst;
        const char *retail, *bflags, *dg;
        QColor background;
    } cases[] = {
        {"plain", false, false, false, "", "", "", white},
        {"priority", true, false, false, "", "", "", red},
        {"highlight over priority", true, true, false, "", "", "", yellow},
        {"retail RTG over highlight", false, true, false, "rtg", "", "", rtg},
        {"highlight first wins over RTG", false, true, true, "RTG", "", "", yellow},
        {"internet booking", false, false, false, "RTG", "ci", "", blue},
        {"dangerous goods last", true, true, true, "RTG", "i", "UN1203", green},
    };
    for (const Case &c : cases) {
        TListJob j = Job("A", QChar(), true);
        j.pri = c.pri;
        j.highlight = c.highlight;
        j.tolvanCode = QString::fromLatin1(c.retail);
        j.bflags = QString::fromLatin1(c.bflags);
        j.dg = QString::fromLatin1(c.dg);
        PrefHighlightInDespatchPriority = c.highlightFirst;
        EXPECT_EQ(RowColours(j, now).background, c.background) << c.what;
    }

    // Text: past the ready time by the first threshold, then the second; an
    // advanced job is coloured that far before its ready time, the colours swapped.
    PrefUnallocatedMins1 = 10;
    // The first threshold is 10 minutes and the second 30, with red for the first and blue for the
    // second, so a swap of the two is visible.
    PrefUnallocatedColour1 = 0x0000FF;
    PrefUnallocatedMins2 = 30;
    PrefUnallocatedColour2 = 0xFF0000;
    struct Text {
        int readyMins; // ready time relative to now
        bool advanced;
        QColor foreground;
    } texts[] = {
        {-5, false, QColor(Qt::black)}, {-15, false, red}, {-45, false, blue},
        {20, true, red}, {45, true, QColor(Qt::black)}, {-45, true, red},
    };
    // A plain job 5 minutes past its ready time stays black, at 15 it is red and at 45 blue. An
    // advanced job still 20 minutes ahead is within the 30 and already red, one 45 minutes ahead
    // is outside both thresholds and black, and one 45 minutes past is red where a plain job would
    // be blue.
    for (const Text &t : texts) {
        TListJob j = Job("A", QChar(), true);
        j.time = now.addSecs(60 * t.readyMins);
        j.advanced = t.advanced;
        EXPECT_EQ(RowColours(j, now).foreground, t.foreground) << t.readyMins << " " << t.advanced;
    }
    // The colours and thresholds above are globals, and no TearDown runs here to reset them.
    ResetPreferences();
}

TEST(PricingSummaryRules, DetailsStayOpenWhileTheirRowIsInView)
{
    // With 30 rows in view from row 0, row 21 keeps its details and row 22 does not, so being in
    // view is not enough near the bottom. A row scrolled off above, 4 with the top at 5, closes
    // them too, and -1 means that no row is selected.
    struct Case {
        int selected, top, inView;
        bool open;
    } cases[] = {
        {5, 0, 30, true}, {21, 0, 30, true}, {22, 0, 30, false}, {4, 5, 30, false}, {-1, 0, 30, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DetailsStayOpen(c.selected, c.top, c.inView), c.open) << c.selected << " " << c.top;
}

TEST(PricingSummaryRules, OpeningDetailsScrollsSoThatThePanelEndsInView)
{
    // Rows are 24 pixels and the panel starts under its row. Row 13 ends at 14 x 24 = 336, and 144
    // more is exactly 480, so nothing scrolls. Row 14 ends at 504, 24 too far, which is one row.
    // Row 30 reaches 888, 408 too far, which is 17 rows. With a view of 490, row 14 is 14 pixels
    // over and still costs a whole row. The result never goes past the row itself, so the row
    // stays in view even when the panel cannot fit.
    struct Case {
        const char *what;
        int row, top, view, panel;
        int expected;
    } cases[] = {
        {"fits under the row", 5, 0, 480, 144, 0},
        {"ends exactly at the bottom", 13, 0, 480, 144, 0},
        {"one row too low", 14, 0, 480, 144, 1},
        {"far down", 30, 0, 480, 144, 17},
        {"rounded up to fit", 14, 0, 490, 144, 1},
        {"scrolled already and fits", 20, 15, 480, 144, 15},
        {"above the view", 3, 10, 480, 144, 3},
        {"a panel taller than the view puts the row at the top", 5, 0, 100, 144, 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DetailsTopRow(c.row, c.top, c.view, c.panel, 24), c.expected) << c.what;
}

TEST(PricingSummaryRules, LayoutKeptPerUser)
{
    // The defaults can be checked only while nothing is stored under this key, which is why the
    // test deletes the key again at the end.
    platform::Registry key = LayoutKey();
    Layout fresh = ReadLayout(key);
    EXPECT_TRUE(fresh.active[Margin]);
    EXPECT_EQ(fresh.widths[Hours], 80);
    EXPECT_EQ(fresh.width, 1300);
    EXPECT_EQ(fresh.height, 900);

    // Three values are changed and the rest left at their defaults, so reading back shows both
    // that changes are kept and that the other columns are not disturbed.
    Layout l;
    l.active[Driver] = false;
    l.widths[Customer] = 140;
    l.width = 1000;
    WriteLayout(key, l);
    // Read through a newly opened key, so the values come from what was stored and not from the
    // object that wrote them.
    Layout back = ReadLayout(LayoutKey());
    EXPECT_FALSE(back.active[Driver]);
    EXPECT_TRUE(back.active[pricingsummary::Job]);
    EXPECT_EQ(back.widths[Customer], 140);
    EXPECT_EQ(back.width, 1000);

    // Width names written by other hands differ in case only.
    key.deleteValue(QStringLiteral("colCustomerwidth"));
    // The old spelling held 140 and is gone, so reading 95 shows that the name was found in spite
    // of its different case.
    key.writeInteger(QStringLiteral("colCustomerWidth"), 95);
    EXPECT_EQ(ReadLayout(key).widths[Customer], 95);
    // Leaves no layout behind for later tests that count on the defaults.
    key.deleteKey();
    key.flush();
}

// The window opens over the board, whole on the screen, not in the
// screen's corner over the heading bar.
TEST(PricingSummaryRules, FirstPlaceCentresOnTheBoard)
{
    // The margins are the window's frame: left 4, top 30, right 4, bottom 4. The sizes and
    // expected places below are those of the window inside it.
    const QMargins frame(4, 30, 4, 4);
    const QList<QRect> screens{QRect(0, 0, 1600, 1000)};
    struct Case {
        const char *what;
        QSize size;
        QRect board, expected;
    };
    // Centring 1000 x 600 on the board gives (1600 - 1000) / 2 = 300 and (1000 - 600) / 2 = 200. A
    // height of 1200 cannot fit, so the top goes to 30, under the title bar, and the height is cut
    // to 1000 - 30 - 4 = 966. For the board at 1200 the middle would put the left edge at 1500, so
    // it is pulled back to 1600 - 4 - 1000 = 596, where the right frame still fits.
    const Case cases[] = {
        {"over the board's middle", {1000, 600}, QRect(0, 0, 1600, 1000), QRect(300, 200, 1000, 600)},
        {"no board: the screen's middle", {1000, 600}, QRect(), QRect(300, 200, 1000, 600)},
        {"taller than the screen: cut, title bar in view", {1300, 1200}, QRect(0, 0, 1600, 1000), QRect(150, 30, 1300, 966)},
        {"a board off to the right: kept whole", {1000, 600}, QRect(1200, 0, 1600, 1000), QRect(596, 200, 1000, 600)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FirstPlace(c.size, frame, c.board, screens), c.expected) << c.what;
}

// Runs the real window against a server on this machine. The fixture owns the server, its store of
// jobs, the connection and the window; FZELP is a bare global pointer to that connection, so it
// may be used only between SetUp and TearDown. The window is not made in SetUp, because tests push
// jobs and set preferences before they build it.
class PricingSummaryTest : public ::testing::Test {
protected:
    // The store is seeded and its handler installed before the server listens, and the port is
    // asked for once it does. The connection is in FZELP before the job list handler is set up.
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        store.seed(QDate(2021, 1, 7));
        prices.install(server, store);
        ASSERT_TRUE(server.listen());
        zelp = std::make_unique<TFZELP>();
        zelp->setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = zelp.get();
        InitJobListHandler();
    }
    // The order matters: the window goes first, while the connection it sends through still
    // exists, then the global pointer is cleared, and only then is the connection freed. The
    // resets undo what a test did to the globals, including pickers that refer to its local
    // variables.
    void TearDown() override
    {
        window.reset();
        FZELP = nullptr;
        zelp.reset();
        ResetLoginGlobals();
        ResetPreferences();
        ResetJobEditPickers();
    }

    // Hands the list one job as if the server had sent it. In these tests func 0 adds a job or
    // changes the one with the same book and bday, and func 1 takes it off the list. The parsed
    // XML lives only as long as this call, so nothing may keep its nodes.
    static void Push(int func, const QString &attrs)
    {
        const QString xml = QStringLiteral("<item list=\"joblist\"><job %1/></item>").arg(attrs);
        pugi::xml_document doc;
        doc.load_string(xml.toUtf8().constData());
        jlHandler->JobListHandler(func, doc.document_element(), 0);
    }

    // What the window sent, besides the booking loads its details read
    // their charges from.
    QList<devserver::Received> sentCommands() const
    {
        // Filtering by module keeps the checks on what was sent from depending on when a booking
        // load happens to go out.
        QList<devserver::Received> commands;
        for (const devserver::Received &r : server.received())
            if (r.module != QLatin1String("booking"))
                commands << r;
        return commands;
    }
    // Empty while nothing has been sent, so a wait that looks for text in it simply goes on until
    // the first command arrives.
    QString lastRequest() const { return sentCommands().isEmpty() ? QString() : sentCommands().last().xmlText; }

    devserver::DevServer server;
    devserver::JobStore store;
    devserver::InstantPriceServer prices;
    std::unique_ptr<TFZELP> zelp;
    std::unique_ptr<TFpricingSummaryPelko> window;

    // Jobs 3001 to 3006 of one driver, in a window tall enough for an open
    // row's details with rows below them.
    void showSixJobs()
    {
        // Row 0 is then job 3001, row 1 is 3002 and row 2 is 3003, which the tests below rely on.
        for (int book = 3001; book <= 3006; ++book)
            Push(0, QStringLiteral("book=\"%1\" bday=\"1210107\" client=\"BETA\" driver=\"15\" timea=\"070120210610\"")
                        .arg(book));
        window = std::make_unique<TFpricingSummaryPelko>();
        window->resize(1000, 600);
        window->show();
        // The tests go on to look for the cell editor by keyboard focus, which needs this window
        // to be the active one.
        QApplication::setActiveWindow(window.get());
    }
};

TEST_F(PricingSummaryTest, InstantPriceWireAndRefusal)
{
    // The values follow the order of the attributes: book, bday, the two waits, pieces, weight,
    // start, finish and minutes. Times go out as year to minute without marks, so 07:00 on the 7th
    // is 202101070700.
    PriceEdit e{1003, 1210107, 5, 10, 2, 40, QDateTime(QDate(2021, 1, 7), QTime(7, 0)),
                QDateTime(QDate(2021, 1, 7), QTime(11, 30)), 270};
    EXPECT_TRUE(SendInstantPrice(e).accepted);
    EXPECT_TRUE(lastRequest().contains(QLatin1String(
        "<instantprice command=\"pelkoprice\" book=\"1003\" bday=\"1210107\" puwt=\"5\" delwt=\"10\" pieces=\"2\" "
        "weight=\"40\" start=\"202101070700\" finish=\"202101071130\" qty=\"270\"")))
        << lastRequest().toStdString();
    // The store has no job 9, so the server refuses, and its own words have to reach the caller in
    // reason.
    e.book = 9;
    const CommandAnswer refused = SendInstantPrice(e);
    EXPECT_TRUE(refused.refused());
    EXPECT_EQ(refused.reason, QStringLiteral("Error updating job: job 9 not found"));
}

TEST_F(PricingSummaryTest, LiveJobsFilteredAndEditedInTheGrid)
{
    // Three jobs go in and two rows are expected: 1003 has an allocation time, 1001 is completed,
    // and 1004 has neither and is not admitted.
    Push(0, QStringLiteral("book=\"1003\" bday=\"1210107\" client=\"BETA\" driver=\"15\" timea=\"070120210610\" "
                           "serv=\"HR\" basis=\"T\" qty=\"270\" chg=\"27000\" pcs=\"1\" wgt=\"10\""));
    Push(0, QStringLiteral("book=\"1001\" bday=\"1210107\" client=\"ACME\" driver=\"7\" mstat=\"F\" chg=\"5000\""));
    Push(0, QStringLiteral("book=\"1004\" bday=\"1210107\" client=\"ACME\""));
    window = std::make_unique<TFpricingSummaryPelko>();
    window->show();
    ASSERT_EQ(window->rows().size(), 2u);
    EXPECT_EQ(window->results()->text(), QStringLiteral("2"));

    // The third entry shows completed jobs alone, so 1003, which is only allocated, drops out.
    window->statusFilter()->setCurrentIndex(2);
    ASSERT_EQ(window->rows().size(), 1u);
    EXPECT_EQ(window->rows().front().book, 1001);
    window->psResetFiltersBtnClick();
    // Setting the text from code does not emit editingFinished, so the test emits it as leaving
    // the field would. The lower case also has to find BETA.
    window->customerFilter()->setText(QStringLiteral("beta"));
    emit window->customerFilter()->editingFinished();
    ASSERT_EQ(window->rows().size(), 1u);
    window->psResetFiltersBtnClick();

    // A job that loses its allocation leaves the summary.
    Push(0, QStringLiteral("book=\"1001\" bday=\"1210107\" client=\"ACME\" driver=\"7\" mstat=\"P\""));
    // The grid takes up the change later than the push, so the row count is waited for. What
    // remains in row 0 is job 1003, and the rest of the test works on it.
    corvane::test::waitFor([&] { return window->rows().size() == 1; });
    ASSERT_EQ(window->rows().size(), 1u);

    // Cells take typing only on the row whose details are open.
    QAbstractItemModel *model = window->grid()->model();
    const QModelIndex items = model->index(0, Items);
    EXPECT_FALSE(model->flags(items) & Qt::ItemIsEditable);
    window->openDetails(0);
    EXPECT_TRUE(window->details()->isVisible());
    // The list gives charges in cents: 27000 is $270.00.
    EXPECT_EQ(window->detailLabel("exGST")->text(), QStringLiteral("$270.00"));
    ASSERT_TRUE(model->flags(items) & Qt::ItemIsEditable);

    // The model answers false even though the value is sent, and the cell goes on showing its
    // job's own figure; the last check on Items finds 1 there, not 3.
    EXPECT_FALSE(model->setData(items, QStringLiteral("3"), Qt::EditRole));
    // Sent once the editor has let go of the cell.
    EXPECT_TRUE(corvane::test::waitFor([&] { return lastRequest().contains(QLatin1String("pieces=\"3\"")); }));
    // One changed cell sends the whole edit: pieces is the new 3, and the waits, weight and
    // minutes go along as the job has them.
    EXPECT_TRUE(lastRequest().contains(QLatin1String("book=\"1003\" bday=\"1210107\" puwt=\"0\" delwt=\"0\" pieces=\"3\" weight=\"10\"")))
        << lastRequest().toStdString();
    EXPECT_TRUE(lastRequest().contains(QLatin1String("qty=\"270\"")));
    // A refused value must leave this count alone; the complaint goes to a dialog instead.
    const qsizetype sent = sentCommands().size();
    model->setData(model->index(0, Start), QStringLiteral("0000"), Qt::EditRole);
    EXPECT_EQ(sentCommands().size(), sent);
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Please enter a valid time (e.g. HHMM)")));
    EXPECT_EQ(model->data(items, Qt::DisplayRole).toString(), QStringLiteral("1"));

    // Hours of "30" (1,800 minutes) are sent only when the despatcher says
    // so; a day's 24 go without a word.
    const QModelIndex hours = model->index(0, Hours);
    // Lets LongHoursQuestion write the expected question for 1,800 minutes of this job, so its
    // wording is not repeated here.
    PriceEdit longer;
    longer.book = 1003;
    longer.qty = 1800;
    dialogs().clear();
    // The queued No answers the question, and nothing may be sent after it.
    dialogs().queueAnswer(platform::DialogAnswer::No);
    model->setData(hours, QStringLiteral("30"), Qt::EditRole);
    EXPECT_EQ(dialogs().shownTexts(), QStringList{LongHoursQuestion(longer)});
    EXPECT_EQ(sentCommands().size(), sent);
    // With no answer queued this time the question is let through, and the same 30 hours go out as
    // 1800 minutes.
    dialogs().clear();
    model->setData(hours, QStringLiteral("30"), Qt::EditRole);
    EXPECT_TRUE(corvane::test::waitFor([&] { return lastRequest().contains(QLatin1String("qty=\"1800\"")); }))
        << lastRequest().toStdString();
    dialogs().clear();
    // 24 hours are 1440 minutes, the longest figure tried here that needs no question; the dialogs
    // were cleared first, so an empty list proves that none was asked.
    model->setData(hours, QStringLiteral("24"), Qt::EditRole);
    EXPECT_TRUE(corvane::test::waitFor([&] { return lastRequest().contains(QLatin1String("qty=\"1440\"")); }))
        << lastRequest().toStdString();
    EXPECT_TRUE(dialogs().shown().empty());
}

// At a site that writes times with a point for a colon, "1.30" typed into
// the open row's Hours and Enter sends an hour and a half, as Set Time would
// take it; the cell showed the job's hours that way too.
TEST_F(PricingSummaryTest, HoursTypedWithAPointForAColonSendAnHourAndAHalf)
{
    // Set before the window is built, because the cell is expected to show 270 minutes as 4.30
    // from the start.
    PrefTimesDotIsColon = true;
    Push(0, QStringLiteral("book=\"1003\" bday=\"1210107\" client=\"BETA\" driver=\"15\" timea=\"070120210610\" "
                           "serv=\"HR\" basis=\"T\" qty=\"270\" chg=\"27000\" pcs=\"1\" wgt=\"10\""));
    window = std::make_unique<TFpricingSummaryPelko>();
    window->resize(1000, 600);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_EQ(window->rows().size(), 1u);
    QTableView *grid = window->grid();
    const QModelIndex hours = grid->model()->index(0, Hours);
    EXPECT_EQ(hours.data().toString(), QStringLiteral("4.30"));
    // The column may lie outside a window this wide, and the clicks below need it in view to land
    // on it.
    grid->scrollTo(hours);
    ASSERT_TRUE(grid->viewport()->rect().contains(grid->visualRect(hours).center()));
    // Twelve pixels down is the middle of a 24-pixel row. Opening the details makes the row
    // taller, so the middle of the whole cell would fall on the panel and not on the row's text.
    const QPoint onHours(grid->visualRect(hours).center().x(), grid->rowViewportPosition(0) + 12);
    Hand hand(grid);
    // The first click opens the row's details, which is what lets its cells take typing.
    hand.click(grid->viewport(), onHours);
    ASSERT_EQ(window->detailsJob(), 1003);
    // A second without clicks keeps the first one from being counted into the double click that
    // opens the editor.
    hand.wait(1000);
    hand.doubleClick(grid->viewport(), onHours);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor) << "the Hours cell typed into";
    // Selects the 4.30 already in the cell, so the typing replaces it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1.30"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(corvane::test::waitFor([&] { return lastRequest().contains(QLatin1String("qty=")); }))
        << dialogs().shownTexts().join(u'|').toStdString();
    // 90 minutes, where a point read as a decimal would have sent 78.
    EXPECT_TRUE(lastRequest().contains(QLatin1String("book=\"1003\"")) && lastRequest().contains(QLatin1String("qty=\"90\"")))
        << lastRequest().toStdString();
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join(u'|').toStdString();
}

// Only Enter sends what a cell holds. A cell typed into (9 in Items) and left
// any other way is let go as Escape lets it go: nothing of it is sent, its
// editor closes and it shows its job's value again. By Tab, a click on the
// Customer filter, on the grid below its rows, on another cell, on Close Job
// (whose own command alone goes), the window closed, Escape; Enter, the one
// way that takes it, sends it.
TEST_F(PricingSummaryTest, ACellLeftAnyWayButEnterIsLetGo)
{
    Push(0, QStringLiteral("book=\"1003\" bday=\"1210107\" client=\"BETA\" driver=\"15\" timea=\"070120210610\" "
                           "pcs=\"1\" wgt=\"10\""));
    // Looks a details button up by its caption when it is needed, because each turn of the loop
    // builds a new window; the answer is null when there is none.
    const auto button = [this](const char *caption) -> QPushButton * {
        for (QPushButton *b : window->details()->findChildren<QPushButton *>())
            if (b->text() == QLatin1String(caption))
                return b;
        return nullptr;
    };
    // Each entry leaves the cell in its own way and names the one element expected to reach the
    // server. The keys go to the window's handle and not to the editor, so focus and shortcuts
    // decide who gets them, as with a real keyboard.
    struct Way {
        const char *what;
        std::function<void(Hand &, QTableView *)> leave;
        const char *sends; // the element that goes, or nothing
    } ways[] = {
        {"Tab", [this](Hand &, QTableView *) { QTest::keyClick(window->windowHandle(), Qt::Key_Tab); }, nullptr},
        {"a click on the Customer filter",
         [this](Hand &hand, QTableView *) {
             QLineEdit *filter = window->customerFilter();
             hand.click(filter, filter->rect().center());
         },
         nullptr},
        {"a click below the rows",
         [](Hand &hand, QTableView *grid) {
             hand.click(grid->viewport(), QPoint(20, grid->viewport()->height() - 5));
         },
         nullptr},
        {"a click on another cell",
         [](Hand &hand, QTableView *grid) {
             const QModelIndex weight = grid->model()->index(0, Weight);
             hand.click(grid->viewport(), QPoint(grid->visualRect(weight).center().x(), grid->rowViewportPosition(0) + 12));
         },
         nullptr},
        {"Close Job",
         [&](Hand &hand, QTableView *) {
             // A failed assertion here leaves only this function, and the loop goes on to report
             // that no job command was sent.
             QPushButton *close = button("Close Job");
             ASSERT_TRUE(close);
             hand.click(close, close->rect().center());
         },
         "job"},
        {"the window closed", [this](Hand &, QTableView *) { window->close(); }, nullptr},
        {"Escape", [this](Hand &, QTableView *) { QTest::keyClick(window->windowHandle(), Qt::Key_Escape); }, nullptr},
        {"Enter", [this](Hand &, QTableView *) { QTest::keyClick(window->windowHandle(), Qt::Key_Return); },
         "instantprice"},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.what);
        // The job was pushed once, before the loop; each new window takes it from the shared list,
        // so the ways do not disturb one another.
        window = std::make_unique<TFpricingSummaryPelko>();
        window->resize(1000, 600);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_EQ(window->rows().size(), 1u);
        // Cells can be edited only in the row whose details are open, so F2 would open no editor
        // without this.
        window->openDetails(0);
        QTableView *grid = window->grid();
        const QModelIndex items = grid->model()->index(0, Items);
        grid->setFocus();
        grid->setCurrentIndex(items);
        QTest::keyClick(grid, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        // Checking that the editor sits inside the grid rules out one of the filters, which are
        // also line edits, having the focus.
        ASSERT_TRUE(editor && grid->viewport()->isAncestorOf(editor)) << "Items typed into";
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("9"));
        // Cleared after the typing and before the cell is left, so what is counted comes from the
        // leaving alone.
        server.clearReceived();
        Hand hand(grid);
        way.leave(hand, grid);
        // Pending events have to run before it can be said that nothing was sent.
        ASSERT_TRUE(corvane::test::turnsPass());
        QStringList sent;
        for (const devserver::Received &r : sentCommands())
            sent << r.element;
        if (way.sends) {
            // The command may arrive later still, so the list is collected anew on each try.
            EXPECT_TRUE(corvane::test::waitFor([&] {
                sent.clear();
                for (const devserver::Received &r : sentCommands())
                    sent << r.element;
                return !sent.isEmpty();
            }));
            // Exactly one element is allowed, so Close Job fails here if the 9 goes out beside its
            // own command.
            EXPECT_EQ(sent, QStringList{QString::fromLatin1(way.sends)});
            if (QLatin1String(way.sends) == QLatin1String("instantprice")) {
                EXPECT_TRUE(lastRequest().contains(QLatin1String("pieces=\"9\""))) << lastRequest().toStdString();
            }
        } else {
            EXPECT_EQ(sent, QStringList());
        }
        EXPECT_FALSE(grid->indexWidget(items)) << "the cell is still typed into";
        // The cell shows 1 after Enter too: the 9 was sent, but nothing has been pushed that
        // changes the job in the list.
        EXPECT_EQ(items.data().toString(), QStringLiteral("1"));
        dialogs().clear();
        window.reset();
    }
}

// What is typed into a cell stays while its job changes under it (a list's
// push for the job: another console, a driver), and Enter sends it: the row
// drawn afresh while the despatcher types, or as his Enter is handled,
// before the cell is taken.
TEST_F(PricingSummaryTest, WhatIsTypedIntoACellStaysWhileItsJobChanges)
{
    // The weight is left open so that each push is a real change to the same job.
    const QString job = QStringLiteral("book=\"1003\" bday=\"1210107\" client=\"BETA\" driver=\"15\" "
                                       "timea=\"070120210610\" serv=\"HR\" basis=\"T\" qty=\"270\" pcs=\"1\" wgt=\"%1\"");
    const struct {
        const char *name;
        bool drawnBeforeEnter;
    } cases[] = {{"while typing", true}, {"as Enter is handled", false}};
    // Raised with each change: the first case opens at 10 and changes to 11, the second opens at
    // 11 and changes to 12.
    int weight = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Push(0, job.arg(weight));
        window = std::make_unique<TFpricingSummaryPelko>();
        window->resize(1000, 600);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_EQ(window->rows().size(), 1u);
        window->openDetails(0);
        QTableView *grid = window->grid();
        grid->setCurrentIndex(grid->model()->index(0, Items));
        QTest::keyClick(grid, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(editor) << "the Items cell typed into";
        QTest::keyClicks(editor, QStringLiteral("9"));
        // Records the order in which the row is redrawn and the cell is taken. Both connections
        // are tied to the editor, so they end with it and cannot write to this list once it is
        // gone.
        QStringList seen;
        QObject::connect(grid->model(), &QAbstractItemModel::dataChanged, editor, [&] { seen << QStringLiteral("drawn"); });
        QObject::connect(grid->itemDelegate(), &QAbstractItemDelegate::commitData, editor, [&] { seen << QStringLiteral("taken"); });
        // Sent while the 9 stands in the open editor. The redraw that follows must not put the
        // job's own Items back over it.
        Push(0, job.arg(++weight));
        // In the second case nothing waits here, so the change is still pending when Enter is
        // pressed.
        if (c.drawnBeforeEnter) {
            ASSERT_TRUE(corvane::test::waitFor([&] { return !seen.isEmpty(); })) << "the row was not drawn afresh";
            EXPECT_EQ(editor->text(), QStringLiteral("9"));
        }
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_TRUE(corvane::test::waitFor([&] { return !lastRequest().isEmpty(); }))
            << "nothing sent; seen: " << seen.join(u',').toStdString();
        // The same order is expected in both cases: if the cell were taken first, the edit would
        // be built on the job as it was before the change.
        EXPECT_EQ(seen, (QStringList{QStringLiteral("drawn"), QStringLiteral("taken")}));
        // What goes out joins the typed 9 with the job's new weight, 11 or 12, so an edit does not
        // send back a figure that has since been changed.
        EXPECT_TRUE(lastRequest().contains(QStringLiteral("pieces=\"9\" weight=\"%1\"").arg(weight))) << lastRequest().toStdString();
        EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join(u'|').toStdString();
        server.clearReceived();
        window.reset();
    }
}

TEST_F(PricingSummaryTest, ColumnsManagedAndKeptAcrossRuns)
{
    window = std::make_unique<TFpricingSummaryPelko>();
    window->show();
    QListWidget *list = window->columnList();
    ASSERT_EQ(list->count(), int(ColumnCount));
    // With the columns all shown, the section number is the same as the column number, so this
    // widens Customer.
    window->grid()->horizontalHeader()->resizeSection(Customer, 150);
    // Unticking all but one leaves that one ticked and greyed.
    for (int c = 1; c < ColumnCount; ++c)
        list->item(c)->setCheckState(Qt::Unchecked);
    // The loop starts at 1 and so leaves column 0, Job, as the last one. Its box is locked because
    // a grid without columns could not be used.
    EXPECT_EQ(window->grid()->model()->columnCount(), 1);
    EXPECT_EQ(list->item(pricingsummary::Job)->checkState(), Qt::Checked);
    EXPECT_FALSE(list->item(pricingsummary::Job)->flags() & Qt::ItemIsEnabled);
    // A second shown column frees the Job box again.
    list->item(Customer)->setCheckState(Qt::Checked);
    EXPECT_TRUE(list->item(pricingsummary::Job)->flags() & Qt::ItemIsEnabled);
    // The width a column had before it was hidden comes back with it.
    EXPECT_EQ(window->grid()->horizontalHeader()->sectionSize(1), 150);
    EXPECT_TRUE(window->columnShown(Customer));
    EXPECT_FALSE(window->columnShown(Margin));
    window->resize(1100, 700);
    // Closing is what stores the layout. The next window is built before the assignment destroys
    // this one, so it can find only what close has written.
    window->close();

    window = std::make_unique<TFpricingSummaryPelko>();
    // Job and Customer were left shown, so Customer is section 1 and carries its 150 pixels over.
    EXPECT_EQ(window->grid()->model()->columnCount(), 2);
    EXPECT_EQ(window->grid()->horizontalHeader()->sectionSize(1), 150);
    EXPECT_EQ(window->width(), 1100);
    EXPECT_EQ(window->columnList()->item(Customer)->checkState(), Qt::Checked);
    EXPECT_EQ(window->columnList()->item(Margin)->checkState(), Qt::Unchecked);
    // The next test expects a window without a saved layout.
    platform::Registry key = LayoutKey();
    key.deleteKey();
    key.flush();
}

// Without saved widths every column starts wide enough for its heading.
TEST_F(PricingSummaryTest, AFreshWindowShowsEveryHeadingWhole)
{
    window = std::make_unique<TFpricingSummaryPelko>();
    window->show();
    const QTableView *grid = window->grid();
    // Measured in bold, so a heading drawn in bold fits as well.
    QFont bold = grid->horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (int i = 0; i < grid->model()->columnCount(); ++i) {
        const QString heading = grid->model()->headerData(i, Qt::Horizontal).toString();
        EXPECT_GE(grid->horizontalHeader()->sectionSize(i), metrics.horizontalAdvance(heading)) << heading.toStdString();
        // Short headings still get the default width of 80.
        EXPECT_GE(grid->horizontalHeader()->sectionSize(i), 80) << heading.toStdString();
    }
}

TEST_F(PricingSummaryTest, DetailsOpenUnderTheirRow)
{
    Push(0, QStringLiteral("book=\"1003\" bday=\"1210107\" client=\"BETA\" driver=\"15\" timea=\"070120210610\""));
    Push(0, QStringLiteral("book=\"1005\" bday=\"1210107\" client=\"BETA\" driver=\"16\" timea=\"070120210610\""));
    window = std::make_unique<TFpricingSummaryPelko>();
    window->show();
    ASSERT_EQ(window->rows().size(), 2u);
    QTableView *grid = window->grid();
    window->openDetails(0);
    // The row itself grows to hold the panel: its own 24 pixels and the panel's height, with the
    // panel placed 24 below the row's top so that the row's text stays clear.
    EXPECT_EQ(grid->rowHeight(0), window->details()->height() + 24);
    EXPECT_EQ(window->details()->y(), grid->rowViewportPosition(0) + 24);
    // Another row: the first returns to the standard height.
    window->openDetails(1);
    EXPECT_EQ(grid->rowHeight(0), 24);
    EXPECT_EQ(window->details()->y(), grid->rowViewportPosition(1) + 24);
    // Row -1 closes the details, and the row goes back to 24 pixels.
    window->openDetails(-1);
    EXPECT_EQ(grid->rowHeight(1), 24);
    EXPECT_FALSE(window->details()->isVisible());
}

TEST_F(PricingSummaryTest, DetailsOfALowRowScrollIntoViewAndEnterMovesOn)
{
    // Forty rows of 24 pixels are 960, far more than the window shows, so row 35 cannot be reached
    // without scrolling.
    for (int book = 2000; book < 2040; ++book)
        Push(0, QStringLiteral("book=\"%1\" bday=\"1210107\" client=\"BETA\" driver=\"15\" timea=\"070120210610\"")
                    .arg(book));
    window = std::make_unique<TFpricingSummaryPelko>();
    window->resize(1000, 600);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_EQ(window->rows().size(), 40u);
    QTableView *grid = window->grid();
    const int view = grid->viewport()->height();
    window->openDetails(35);
    const QRect panel = window->details()->geometry();
    EXPECT_LE(panel.y() + panel.height(), view) << "the panel ends in view";
    // The grid scrolls by whole rows, so up to 23 pixels may be left under the panel; a full 24
    // would mean that it went one row too far.
    EXPECT_GT(panel.y() + panel.height(), view - 24) << "scrolled no further than needed";
    EXPECT_EQ(panel.y(), grid->rowViewportPosition(35) + 24);

    // Enter in the filters moves on as Tab does.
    window->statusFilter()->setFocus();
    ASSERT_TRUE(window->statusFilter()->hasFocus());
    // Return has to move the focus from the status filter to the company filter, the next one
    // along.
    QTest::keyClick(window->statusFilter(), Qt::Key_Return);
    EXPECT_FALSE(window->statusFilter()->hasFocus());
    EXPECT_TRUE(window->companyFilter()->hasFocus());
}

// The open row shows its job on its own line above the details panel.
TEST_F(PricingSummaryTest, TheOpenRowKeepsItsTextAboveThePanel)
{
    Push(0, QStringLiteral("book=\"1003\" bday=\"1210107\" client=\"BETA\" driver=\"15\" timea=\"070120210610\""));
    window = std::make_unique<TFpricingSummaryPelko>();
    window->resize(1000, 600);
    window->show();
    ASSERT_EQ(window->rows().size(), 1u);
    window->openDetails(0);
    QTableView *grid = window->grid();
    // Just the first 24 pixels of the first cell, although the open row is much taller: text
    // centred in the full height would end up behind the panel and miss this strip.
    const QRect line(grid->columnViewportPosition(0), grid->rowViewportPosition(0), grid->columnWidth(0),
                     TFpricingSummaryPelko::RowHeight);
    const QImage shot = grid->viewport()->grab().toImage();
    // Counts dark pixels. The strip's edge is left out so that grid lines do not count as text,
    // and more than 10 are asked for so that a stray dot does not pass.
    int ink = 0;
    for (int y = line.top() + 1; y < line.bottom(); ++y)
        for (int x = line.left() + 1; x < line.right(); ++x)
            ink += QColor(shot.pixel(x, y)).lightness() < 110;
    EXPECT_GT(ink, 10) << "the job number is drawn on the row's first line";
}

// A double click on a row below the open one: its first click closes those
// details, the rows move up, and the clicked row's details open with their
// buttons under the pointer. The second click is the row's: no job is
// completed, no time form opens, and the clicked row stays open.
TEST_F(PricingSummaryTest, ADoubleClickOnARowPressesNoButtonItsDetailsBringUnderThePointer)
{
    showSixJobs();
    ASSERT_EQ(window->rows().size(), 6u);
    QTableView *grid = window->grid();
    QWidget *rows = grid->viewport();
    // Counts presses and not clicks, so a button that goes down under the second click is noticed
    // even if it never completes a click.
    int pressed = 0;
    for (QAbstractButton *b : window->details()->findChildren<QAbstractButton *>())
        QObject::connect(b, &QAbstractButton::pressed, b, [&pressed] { ++pressed; });

    for (const char *name : {"Close Job", "Edit Job ..."}) {
        SCOPED_TRACE(name);
        QAbstractButton *button = nullptr;
        for (QAbstractButton *b : window->details()->findChildren<QAbstractButton *>())
            if (b->text() == QLatin1String(name))
                button = b;
        ASSERT_TRUE(button);
        // Where the button stands once row 1's details are open, and where
        // row 1 is drawn while row 0's are: the hand aims at both.
        window->openDetails(1);
        // Measured with row 1 open, in the viewport's coordinates, which are also those the hand
        // clicks in. Row 0 is then opened to give the starting position.
        const QRect onButton(button->mapTo(rows, QPoint()), button->size());
        window->openDetails(0);
        const QRect rowOne(0, grid->rowViewportPosition(1), rows->width(), grid->rowHeight(1));
        const QRect both = onButton.intersected(rowOne);
        // Without a point that is on row 1 now and on the button afterwards, the test would pass
        // without trying anything.
        ASSERT_FALSE(both.isEmpty()) << "the fixture brings the button under the pointer";
        const qsizetype sent = sentCommands().size();

        Hand hand(grid);
        hand.doubleClick(rows, both.center());
        EXPECT_EQ(pressed, 0);
        EXPECT_EQ(window->detailsRow(), 1);
        EXPECT_EQ(window->detailsJob(), 3002);
        ASSERT_TRUE(button->isVisible());
        // Confirms that the button really did arrive under the pointer, so that no press was
        // counted because it was held back and not because it was missed.
        EXPECT_TRUE(QRect(button->mapTo(rows, QPoint()), button->size()).contains(both.center()))
            << "the button came under the pointer";
        EXPECT_EQ(sentCommands().size(), sent) << "nothing sent";
        // The second click may have opened a cell for typing; Escape lets it go before the next
        // button is tried.
        if (QWidget *editor = QApplication::focusWidget(); editor && editor != grid && grid->isAncestorOf(editor))
            QTest::keyClick(editor, Qt::Key_Escape);
    }
}

// Reset Filters rewrites the count of results, and the layout shifts the
// buttons beside it a few pixels: Manage Columns, clicked soon after, is
// still the button the hand went on to and takes its click.
TEST_F(PricingSummaryTest, AButtonALayoutShiftedTakesTheClickAfterReset)
{
    // Books 5001 to 5007 belong to driver 146 and the other 107 to driver 15, so the count goes
    // from 7 to 114 on reset. The two extra figures are what make the label wider and push the
    // buttons along.
    for (int book = 5001; book <= 5114; ++book)
        Push(0, QStringLiteral("book=\"%1\" bday=\"1210107\" client=\"BETA\" driver=\"%2\" timea=\"070120210610\"")
                    .arg(book)
                    .arg(book <= 5007 ? 146 : 15));
    window = std::make_unique<TFpricingSummaryPelko>();
    window->resize(1000, 600);
    window->show();
    QApplication::setActiveWindow(window.get());
    QPushButton *reset = nullptr;
    QPushButton *manage = nullptr;
    for (QPushButton *b : window->findChildren<QPushButton *>()) {
        if (b->text() == QLatin1String("Reset Filters"))
            reset = b;
        if (b->text() == QLatin1String("Manage Columns"))
            manage = b;
    }
    ASSERT_TRUE(reset && manage);
    QLineEdit *driver = window->driverFilter();
    driver->setFocus();
    QTest::keyClicks(driver, QStringLiteral("146"));
    // Tab leaves the field, which applies the filter.
    QTest::keyClick(driver, Qt::Key_Tab);
    ASSERT_EQ(window->results()->text(), QStringLiteral("7"));
    // Where the button stands while the count reads 7; after each reset it has to be somewhere
    // else, or the click would prove nothing.
    const QPoint manageWas = manage->mapTo(window.get(), QPoint());

    // Two different pauses between the clicks, since how soon the second one comes could decide
    // whether it is taken.
    for (const int after : {150, 300}) {
        SCOPED_TRACE(after);
        Hand hand(window.get());
        hand.click(reset, reset->rect().center());
        ASSERT_EQ(window->results()->text(), QStringLiteral("114"));
        EXPECT_NE(manage->mapTo(window.get(), QPoint()), manageWas) << "the fixture shifts the button";
        hand.wait(after - 40);
        hand.click(manage, manage->rect().center());
        EXPECT_TRUE(window->columnList()->isVisible()) << "Manage Columns took its click";
        window->columnList()->hide();
        // Back to 7 results, so that the second turn shifts the buttons again. Text set from code
        // applies nothing until editingFinished is emitted.
        driver->setText(QStringLiteral("146"));
        emit driver->editingFinished();
        ASSERT_EQ(window->results()->text(), QStringLiteral("7"));
    }
}

// A cell of the open row being typed into when its job leaves the list, the
// hand resting on Close Job: the typing goes with the row, and the details
// stay where they stood and say the job has left. A click there, and a
// second one, take nothing: nothing is sent and no other job's details
// open. Once the hand moves the details close, and a click on another row
// opens that job's.
TEST_F(PricingSummaryTest, DetailsWhoseJobLeftSaySoAndTakeNothingUntilTheHandMoves)
{
    showSixJobs();
    QTableView *grid = window->grid();
    QWidget *rows = grid->viewport();
    Hand hand(grid);
    // A point on a row's own line, in its Items cell, worked out anew at each call because rows
    // move as details open and close.
    const auto lineOf = [&](int row) {
        return QPoint(grid->visualRect(grid->model()->index(row, Items)).center().x(), grid->rowViewportPosition(row) + 12);
    };
    hand.click(rows, lineOf(1));
    ASSERT_EQ(window->detailsJob(), 3002);
    // Keeps the click that opened the details apart from the double click that starts the typing.
    hand.wait(1000);
    hand.doubleClick(rows, lineOf(1));
    ASSERT_TRUE(qobject_cast<QLineEdit *>(QApplication::focusWidget())) << "its Items typed into";
    QPushButton *closeJob = nullptr;
    for (QPushButton *b : window->details()->findChildren<QPushButton *>())
        if (b->text() == QLatin1String("Close Job"))
            closeJob = b;
    ASSERT_TRUE(closeJob);
    const QPoint onButton = closeJob->mapTo(rows, closeJob->rect().center());
    // The pointer has to rest on the details before the job leaves; that is what makes them stay.
    QTest::mouseMove(rows, onButton);
    const QRect stood = window->details()->geometry();
    // Counts the whole of what the server received, booking loads included, because opening
    // another job's details could show up as such a load.
    const int sent = server.received().size();

    // Function 1 takes the job off the list; its book and day are enough to name it.
    Push(1, QStringLiteral("book=\"3002\" bday=\"1210107\""));
    ASSERT_TRUE(corvane::test::waitFor([&] { return window->detailsLeft(); })) << "its job left";
    EXPECT_FALSE(qobject_cast<QLineEdit *>(QApplication::focusWidget())) << "the typing went with the row";
    EXPECT_TRUE(window->details()->isVisible());
    EXPECT_EQ(window->details()->geometry(), stood) << "where they stood";
    EXPECT_EQ(window->detailLabel("leftWords")->text(), QStringLiteral("Job 3002 has left the list."));
    EXPECT_TRUE(window->detailLabel("leftWords")->isVisible());
    EXPECT_EQ(window->detailsJob(), 0) << "the buttons act on no job";
    hand.wait(1000);
    // The double click gives both clicks at once, on the spot where Close Job stood while its job
    // was there.
    hand.doubleClick(rows, onButton);
    // Lets queued work run first, so that a command or another job's details would have had the
    // chance to appear.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.received().size(), sent) << "nothing sent";
    EXPECT_TRUE(window->detailsLeft()) << "the hand rests: the details still say so";
    EXPECT_EQ(window->detailsJob(), 0) << "no other job's details opened";
    // The hand goes on to Edit Job and clicks there: still on the details.
    QPushButton *editJob = nullptr;
    for (QPushButton *b : window->details()->findChildren<QPushButton *>())
        if (b->text() == QLatin1String("Edit Job ..."))
            editJob = b;
    ASSERT_TRUE(editJob);
    const QPoint onEdit = editJob->mapTo(rows, editJob->rect().center());
    // Moving within the details is not leaving them, so they must still take no click for a job.
    QTest::mouseMove(rows, onEdit);
    hand.wait(100);
    hand.click(rows, onEdit);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->detailsLeft()) << "the hand on the details: they still say so";
    EXPECT_EQ(window->detailsJob(), 0);
    EXPECT_EQ(server.received().size(), sent) << "nothing sent";

    // Row 2 is still 3003 here, because the row of the job that left keeps its place while the
    // details stand.
    QTest::mouseMove(rows, lineOf(2));
    ASSERT_TRUE(corvane::test::waitFor([&] { return !window->details()->isVisible(); })) << "the hand moved off them";
    hand.wait(1000);
    // The position is asked for again, since closing the details has moved the rows below them up.
    hand.click(rows, lineOf(2));
    EXPECT_EQ(window->detailsJob(), 3003) << "the job drawn there, the one that left still greyed above it";
}

// With the pointer elsewhere the rows do not wait: a job that leaves takes
// its row and its details with it, rather than leave them standing over the
// job that moves up into its place.
TEST_F(PricingSummaryTest, DetailsWhoseJobLeftUnwatchedCloseWithTheirRow)
{
    showSixJobs();
    QTableView *grid = window->grid();
    QWidget *rows = grid->viewport();
    Hand hand(grid);
    const QPoint onItems(grid->visualRect(grid->model()->index(1, Items)).center().x(), grid->rowViewportPosition(1) + 12);
    hand.click(rows, onItems);
    ASSERT_EQ(window->detailsJob(), 3002);
    QPushButton *reset = nullptr;
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->text() == QLatin1String("Reset Filters"))
            reset = b;
    ASSERT_TRUE(reset);
    // The pointer rests outside the rows, which is the difference from the test before: nobody is
    // about to click on the details, so they need not be held.
    QTest::mouseMove(reset, reset->rect().center());
    QCoreApplication::processEvents();

    Push(1, QStringLiteral("book=\"3002\" bday=\"1210107\""));
    ASSERT_TRUE(corvane::test::waitFor([&] { return !window->details()->isVisible(); }))
        << (window->detailsLeft() ? "they stood over another row, saying their job left" : "they stayed open");
    // Both have to be cleared: no job for the buttons to act on, and no notice about the one that
    // left.
    EXPECT_EQ(window->detailsJob(), 0);
    EXPECT_FALSE(window->detailsLeft());
    // Row 1 now holds the next job; the same height as row 0 shows that the panel's space went
    // with the old row.
    EXPECT_EQ(grid->verticalHeader()->sectionSize(1), grid->verticalHeader()->sectionSize(0))
        << "the row moved up into its place opens nothing";
}

// The details' three figures are the charge the Nett Charge column shows,
// the levy in, with the GST on it; where the site shows prices ex levy, the
// Base Charge's, as the job details then show them too.
TEST_F(PricingSummaryTest, TheDetailsChargeIsTheChargeOfItsColumn)
{
    // Charge and levy are in cents. For job 10120, 632.50 plus 12.65 is 645.15; a tenth of that is
    // 64.515, rounded up to 64.52, and the total is 709.67. Ex levy the same job gives 632.50,
    // 63.25 and 695.75.
    const struct {
        int book;
        const char *chg, *levy; // cents
        const char *ex, *gst, *total;
        const char *exLevy, *gstExLevy, *totalExLevy;
    } jobs[] = {
        {10120, "63250", "1265", "$645.15", "$64.52", "$709.67", "$632.50", "$63.25", "$695.75"},
        {10001, "6500", "130", "$66.30", "$6.63", "$72.93", "$65.00", "$6.50", "$71.50"},
        {10004, "3400", "68", "$34.68", "$3.47", "$38.15", "$34.00", "$3.40", "$37.40"},
    };
    for (const auto &j : jobs)
        Push(0, QStringLiteral("book=\"%1\" bday=\"1210107\" client=\"SUMENG\" timea=\"070120210610\" chg=\"%2\" levy=\"%3\"")
                    .arg(j.book)
                    .arg(QString::fromLatin1(j.chg), QString::fromLatin1(j.levy)));
    PrefGSTValue = 10;
    window = std::make_unique<TFpricingSummaryPelko>();
    window->show();
    ASSERT_EQ(window->rows().size(), std::size(jobs));
    const QAbstractItemModel *model = window->grid()->model();
    for (const bool exLevy : {false, true}) {
        // Changed while the window is open: details opened from now on have to follow it without a
        // new window.
        PrefPricesExcludeLevy = exLevy;
        for (std::size_t row = 0; row < std::size(jobs); ++row) {
            const int book = window->rows()[row].book;
            // The window orders the rows itself, so the expected figures are found by job number
            // and not by position.
            const auto &j = *std::find_if(std::begin(jobs), std::end(jobs), [&](const auto &c) { return c.book == book; });
            window->openDetails(int(row));
            // No booking of these jobs on the server: its charges are worked
            // out from the list's once it says so.
            ASSERT_TRUE(corvane::test::waitFor([&] { return !window->detailLabel("Gst")->text().isEmpty(); })) << book;
            // The figure is compared with the grid's own cell as well as with the written amount,
            // so the two displays cannot drift apart.
            const QString column = model->data(model->index(int(row), exLevy ? BaseCharge : NettCharge)).toString();
            EXPECT_EQ(window->detailLabel("exGST")->text(), column) << book << " ex levy " << exLevy;
            EXPECT_EQ(window->detailLabel("exGST")->text(), QString::fromLatin1(exLevy ? j.exLevy : j.ex)) << book;
            EXPECT_EQ(window->detailLabel("Gst")->text(), QString::fromLatin1(exLevy ? j.gstExLevy : j.gst)) << book;
            EXPECT_EQ(window->detailLabel("total")->text(), QString::fromLatin1(exLevy ? j.totalExLevy : j.total)) << book;
        }
    }
}

// The details show the GST and total the server keeps in the job's booking,
// as Job Details shows them: the list's charge and levy carry no GST, and
// the site's GST worked out on their totals (69.51) misses the booking's
// (68.15 + 1.35) by a cent. Until the booking comes no GST is shown.
TEST_F(PricingSummaryTest, TheDetailsShowTheBookingsGstAndTotalToTheCent)
{
    // Counts how often the booking is loaded, for the check at the end that it is asked for once.
    int loads = 0;
    const auto booking = [&loads](const devserver::Request &) {
        ++loads;
        return devserver::Reply::zel(QStringLiteral(
            R"(<version version="1.0"/><booking book="10182" bday="07012021" STATUS="SUCCESS" command="STATUS")"
            R"( fee="681.55" gst="68.15" levy="13.50" levygst="1.35"/>)"));
    };
    // Takes the place of the booking handler before the window exists, so its first load already
    // gets these figures.
    server.registerHandler(QStringLiteral("booking"), QStringLiteral("version"), booking);
    Push(0, QStringLiteral("book=\"10182\" bday=\"1210107\" client=\"SUMENG\" timea=\"070120210610\" chg=\"68155\""
                           " levy=\"1350\""));
    PrefGSTValue = 10;
    // Guards the test's own figures: 681.55 plus 13.50 is 695.05, a tenth of it is 69.505, and
    // that rounds to 69.51. If it came to 69.50, the test could not tell the booking's GST from
    // one worked out here.
    ASSERT_EQ(PriceShown(PricePartsOf(Currency::fromCents(68155), Currency::fromCents(1350))).gst,
              Currency::fromCents(6951))
        << "the fixture's list figures work out to a GST a cent off the booking's";
    window = std::make_unique<TFpricingSummaryPelko>();
    window->show();
    ASSERT_EQ(window->rows().size(), 1u);
    window->openDetails(0);
    // The amount before GST comes from the list and is there at once.
    EXPECT_EQ(window->detailLabel("exGST")->text(), QStringLiteral("$695.05"));
    EXPECT_EQ(window->detailLabel("Gst")->text(), QString()) << "nothing worked out while the booking is on its way";
    ASSERT_TRUE(corvane::test::waitFor([&] { return !window->detailLabel("Gst")->text().isEmpty(); }));
    // The booking's two parts, 68.15 and 1.35, make 69.50, and 695.05 plus 69.50 is the total of
    // 764.55.
    EXPECT_EQ(window->detailLabel("Gst")->text(), QStringLiteral("$69.50"));
    EXPECT_EQ(window->detailLabel("total")->text(), QStringLiteral("$764.55"));
    // The parts go in as charge, its GST, levy and the levy's GST.
    const ShownPrice booked = PriceShown({Currency::fromCents(68155), Currency::fromCents(6815), Currency::fromCents(1350),
                                          Currency::fromCents(135)});
    EXPECT_EQ(window->detailLabel("total")->text(), PrintDollar(booked.inc())) << "as Job Details sums them";

    // Asked once for the price the list gives: opened again, the same answer.
    window->openDetails(-1);
    // There is no wait this time: the figures have to be there as soon as the details open, and
    // the count of loads stays at 1.
    window->openDetails(0);
    EXPECT_EQ(window->detailLabel("Gst")->text(), QStringLiteral("$69.50"));
    EXPECT_EQ(loads, 1);
}

TEST_F(PricingSummaryTest, F5ChoosesTheCustomerToFilterBy)
{
    Push(0, QStringLiteral("book=\"1003\" bday=\"1210107\" client=\"BETA\" timea=\"070120210610\""));
    Push(0, QStringLiteral("book=\"1005\" bday=\"1210107\" client=\"ACME\" timea=\"070120210610\""));
    // Stands for the user's choice: empty means that the search is cancelled, and the picker reads
    // it at each call because it holds a reference.
    QString pick;
    // Replaces the search window in the shared pickers. It refers to this test's local variable,
    // so it must not outlive the test; TearDown removes it.
    jobEditPickers().ZELCustomerSearch = [&](QWidget *, QString &code, QString &name, int key) {
        EXPECT_EQ(key, 117); // starts on the name
        if (pick.isEmpty())
            return false;
        code = pick;
        name = pick + QStringLiteral(" Pty");
        return true;
    };
    window = std::make_unique<TFpricingSummaryPelko>();
    window->show();
    ASSERT_EQ(window->rows().size(), 2u);
    window->customerFilter()->setText(QStringLiteral("be"));
    window->psCustCodeSearch(); // cancelled: nothing changes
    EXPECT_EQ(window->customerFilter()->text(), QStringLiteral("be"));
    pick = QStringLiteral("ACME");
    // The choice filters the rows at once. No editingFinished is emitted here, unlike after a
    // plain setText.
    window->psCustCodeSearch();
    EXPECT_EQ(window->customerFilter()->text(), QStringLiteral("ACME"));
    ASSERT_EQ(window->rows().size(), 1u);
    EXPECT_EQ(window->rows().front().book, 1005);
}

}
