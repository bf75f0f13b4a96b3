/*
 * Checks the pop-up pickers for rates, suburbs, customers and frequent addresses, and the note
 * dialogs, from their bare row-choosing rules up to whole forms driven by key strokes. The rule
 * tests feed tables to plain functions; the pop-up tests go through InitSearch, then RunSearch for
 * each change of text, then AcceptSelection, and look at what comes back. Form and customer tests
 * talk to a development server running in the test process and wait for its answers. The suburb
 * list, the fixed clock, the installed pickers and FZELP are shared by the whole process, so the
 * fixtures set up what they need and mostly undo it afterwards. Note dialogs block their caller,
 * so their keys are queued before the dialog is opened.
 */
#include "board/Frames/SuburbPopup.h"
#include "board/Frames/TFJobSearch.h"
#include "devserver/DevServer.h"
#include "devserver/JobHandlers.h"
#include "devserver/JobStore.h"
#include "devserver/SearchServer.h"
#include "jobactions/PickerHooks.h"
#include "jobactions/PickerRules.h"
#include "jobactions/Screens/TFAddressSearch.h"
#include "jobactions/Screens/TFJobModSetSuburb.h"
#include "jobactions/Screens/TFNote.h"
#include "jobactions/Screens/TFRateSearch.h"
#include "jobactions/Screens/TFSuburbSearch.h"
#include "jobactions/Screens/TFZELSearchCustomer.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/JobFormRequests.h"
#include "jobedit/JobFormRules.h"
#include "jobedit/Screens/TFJobMod.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/Preferences.h"
#include "jobs/Suburbs.h"
#include "jobs/TStop.h"
#include "jobs/TZELJob.h"
#include "link/TFZELP.h"
#include "support/GridRowFits.h"
#include "support/SeededServer.h"
#include "support/TestClock.h"
#include "support/TestMain.h"
#include "support/TimeOutWhenHeld.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;

QStringList keysOf(const std::vector<TRate> &rates)
{
    QStringList k;
    for (const TRate &r : rates)
        k.append(r.code);
    return k;
}

// The row above the selection is tried first and kept if it starts with the text. With BA, BB, BC
// and row 2 selected, "B" gives row 1 (BB) although BA fits too, and asking again from row 1 gives
// row 0. When that row does not fit, the answer is the place the text sorts to: from D at row 3,
// "B" gives row 1.
TEST(PickerRules, TypeAheadMovesFromOneRowAboveTheSelection)
{
    struct Case {
        QStringList keys;
        int selected;
        QString text;
        int expected;
    };
    const Case cases[] = {
        {{"A", "B", "C", "D"}, 3, "B", 1},
        {{"BA", "BB", "BC"}, 2, "B", 1},
        {{"BA", "BB", "BC"}, 1, "B", 0},           // the same text again moves up a row
        {{"abc", "ABD"}, 1, "ab", 0},               // case folded
        {{"A", "B", "C"}, 1, "ZZ", 1},              // after every code: stays
        {{"A", "B", "C"}, 1, "   ", 1},             // blanks: unchanged
        {{"A", "B", "C"}, 0, "C", 2},
        {{"A"}, 0, "A", 0},                         // one rate: no search
        {{}, 0, "A", 0},                            // empty list: nothing indexed
        {{}, -1, "A", -1},
    };
    for (const Case &c : cases) {
        // Keys are fetched through a callback, so the two cases with an empty list also check that
        // the function returns the selection, 0 or -1, before it asks for a key that does not
        // exist.
        const int row = TypeAheadRow(c.selected, int(c.keys.size()), c.text, [&](int i) { return c.keys[i]; }, true);
        EXPECT_EQ(row, c.expected) << c.keys.join(',').toStdString() << " " << c.text.toStdString();
    }
}

TEST(PickerRules, SuburbTextsAndPostcodeWalk)
{
    // The leading plus is a switch and not part of the name: it sets allSuburbs and is dropped
    // from the text to match.
    EXPECT_TRUE(ReadSuburbSearchText("+KEN").allSuburbs);
    EXPECT_EQ(ReadSuburbSearchText("+KEN").match, "KEN");
    EXPECT_FALSE(ReadSuburbSearchText("KEN").allSuburbs);
    // A postcode text is digits with an optional plus in front. The plus alone, an empty text and
    // a letter among the digits do not count, so such texts are left to the name search.
    const std::pair<const char *, bool> postcodeTexts[] = {
        {"2000", true}, {"+20", true}, {"+", false}, {"20a0", false}, {"", false}, {"KEN", false}};
    for (const auto &[text, postcode] : postcodeTexts)
        EXPECT_EQ(IsPostcodeSearchText(text), postcode) << text;

    const QList<int> codes = {2000, 2010, 2010, 3000};
    const auto at = [&](int i) { return codes[i]; };
    // The walk starts one row above the selection; that row already matches.
    EXPECT_EQ(PostcodeAheadRow(3, 4, 2010, at), 2);
    // 2005 lies between two codes and gives the first row of the next higher one, row 1. This
    // differs from the exact 2010 above, which stops at row 2, the nearest equal row above the
    // selection.
    EXPECT_EQ(PostcodeAheadRow(3, 4, 2005, at), 1);
    EXPECT_EQ(PostcodeAheadRow(0, 4, 2500, at), 3);
    // Postcode 0 is below every code in the list, so the walk ends at the top row.
    EXPECT_EQ(PostcodeAheadRow(1, 4, 0, at), 0);
    // A number above every postcode has no row to go to, and the selection stays at row 0 instead
    // of jumping to the end.
    EXPECT_EQ(PostcodeAheadRow(0, 4, 9999, at), 0);
    EXPECT_EQ(PostcodeAheadRow(0, 0, 2000, at), 0);
}

// Case, surrounding blanks and a leading plus do not matter when a name is compared, but a text
// longer than the name is no match. In postcode order the whole number has to agree: 2106 counts
// as Start, not Exact, while 2107 and the shortened 21 give None.
TEST(PickerRules, ATypedSuburbIsItsNameItsStartOrNone)
{
    const struct {
        const char *text;
        bool postcodeOrder;
        SuburbMatch match;
    } cases[] = {
        {"lynton", false, SuburbMatch::Exact}, {" LYNTON ", false, SuburbMatch::Exact}, {"+LYNTON", false, SuburbMatch::Exact},
        {"LYN", false, SuburbMatch::Start},    {"Zzyzx", false, SuburbMatch::None},     {"LYNTONS", false, SuburbMatch::None},
        {"", false, SuburbMatch::None},        {"2106", true, SuburbMatch::Start},      {"2107", true, SuburbMatch::None},
        {"21", true, SuburbMatch::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchSuburbText(QString::fromLatin1(c.text), QStringLiteral("LYNTON"), 2106, c.postcodeOrder), c.match)
            << c.text;
}

TEST(PickerRules, FrequentAddressRowAndDropDownPlace)
{
    const QStringList names = {"ABC", "ABD", "XYZ"};
    // Unlike the rate list, this one settles on the last name that fits: ABC and ABD both start
    // with "AB" and row 1 is taken. Empty text gives the top row, text sorting after every name
    // the bottom row, and a list without names -1.
    EXPECT_EQ(AddressRowFor(names, "AB"), 1);
    EXPECT_EQ(AddressRowFor(names, ""), 0);
    EXPECT_EQ(AddressRowFor(names, "ZZ"), 2);
    EXPECT_EQ(AddressRowFor(names, "A"), 1);
    EXPECT_EQ(AddressRowFor({}, "A"), -1);

    const QSize popup(288, 141), desktop(1600, 1000);
    // The point is the lower left corner of the edit and 20 is the edit's height. The list
    // normally starts one pixel higher, 200 - 1 = 199. At x 1500 a width of 288 would pass the
    // desktop's 1600, so x becomes 1600 - 288 = 1312. At y 900 a height of 141 would pass 1000, so
    // the list goes above the edit: 900 - 20 - 141 - 2 = 737.
    EXPECT_EQ(DropDownPosition({100, 200}, 20, popup, desktop), QPoint(100, 199));
    EXPECT_EQ(DropDownPosition({1500, 200}, 20, popup, desktop), QPoint(1312, 199));
    EXPECT_EQ(DropDownPosition({100, 900}, 20, popup, desktop), QPoint(100, 900 - 20 - 141 - 1 - 1));

    // Plain key numbers and Qt key values are both accepted. An empty field name means that the
    // key opens no customer search.
    EXPECT_EQ(CustomerSearchField(116), "code");
    EXPECT_EQ(CustomerSearchField(Qt::Key_F6), "name");
    EXPECT_EQ(CustomerSearchField(118), "phone");
    EXPECT_TRUE(CustomerSearchField(Qt::Key_A).isEmpty());
}

TEST(RatePicker, SortsTheCallersListAndFollowsTheText)
{
    std::vector<TRate> rates(4);
    const char *codes[] = {"WT", "abc", "ABD", "EXP"};
    for (int i = 0; i < 4; ++i)
        rates[std::size_t(i)].code = codes[i];
    QLineEdit edit;
    edit.show();
    TFRateSearch popup;
    const TRate *chosen = nullptr;
    // The callback keeps the address of the rate and the test reads it after AcceptSelection has
    // returned, so the rate handed over has to live longer than the call; a temporary copy would
    // leave chosen dangling.
    popup.InitSearch(true, rates, [&](QLineEdit *, const TRate &r) { chosen = &r; });
    // InitSearch reorders the caller's own vector, ignoring case: WT, abc, ABD, EXP becomes abc,
    // ABD, EXP, WT. A caller must not rely on row numbers it noted before the call.
    EXPECT_EQ(keysOf(rates), QStringList({"abc", "ABD", "EXP", "WT"}));
    popup.RunSearch(&edit); // shows, no search
    EXPECT_TRUE(popup.isVisible());
    edit.setText("W");
    popup.RunSearch(&edit);
    EXPECT_EQ(popup.selectedRow(), 3);
    edit.setText("ab");
    popup.RunSearch(&edit);
    // The selection was WT at row 3, and EXP above it does not start with "ab". The search
    // therefore goes on to the first code that fits, abc at row 0, and not to ABD at row 1.
    EXPECT_EQ(popup.selectedRow(), 0);
    popup.AcceptSelection();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->code, "abc");
}

// RunSearch is called twice because the first call just shows the list; the second one really
// searches, here among no rates. Accepting afterwards must not call back, since there is no rate a
// reference could be bound to.
TEST(RatePicker, AcceptingFromAnEmptyListHandsNothingBack)
{
    std::vector<TRate> rates;
    QLineEdit edit;
    TFRateSearch popup;
    bool called = false;
    popup.InitSearch(true, rates, [&](QLineEdit *, const TRate &) { called = true; });
    popup.RunSearch(&edit);
    edit.setText("A");
    popup.RunSearch(&edit);
    popup.AcceptSelection();
    EXPECT_FALSE(called);
}

// Fills the shared suburb list for company 1 with five suburbs, out of order both by name and by
// postcode, so that a sorted grid proves the picker sorted it. KENT OUTER has another comp value
// and stays out of the normal list; BRIDGE has postcode 0, which stands for none. The list is
// emptied before and after each test, because suburbs left behind would show up in the next one.
class SuburbPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitSuburbs();
        struct S {
            int code;
            const char *name;
            int postcode;
            int comp;
        };
        const S subs[] = {{1, "KENFORD", 2001, 0}, {2, "ASHBY", 2600, 0}, {3, "LANGWOOD", 2003, 0},
                          {4, "KENT OUTER", 2005, 3}, {5, "BRIDGE", 0, 0}};
        for (const S &s : subs) {
            auto sub = std::make_unique<TSuburb>();
            sub->code = s.code;
            sub->name = s.name;
            sub->postcode = s.postcode;
            sub->comp = s.comp;
            // The list takes over ownership of the suburb, so sub is null after this line and must
            // not be used again.
            AddSuburb(1, std::move(sub));
        }
    }
    void TearDown() override { InitSuburbs(); }

    // Reads the names in the order the grid shows them. Each row must have an item in column 0,
    // because item() returns null for a cell that was never filled.
    static QStringList gridNames(const TFSuburbSearch &p)
    {
        QStringList n;
        for (int i = 0; i < p.StringGrid->rowCount(); ++i)
            n.append(p.StringGrid->item(i, 0)->text());
        return n;
    }
};

TEST_F(SuburbPickerTest, NameAndPostcodeOrdersAndTheFullList)
{
    QLineEdit edit;
    edit.show();
    TFSuburbSearch popup;
    popup.InitSearch(1, true, nullptr);
    EXPECT_EQ(gridNames(popup), QStringList({"ASHBY", "BRIDGE", "KENFORD", "LANGWOOD"}));
    EXPECT_EQ(popup.StringGrid->item(1, 1)->text(), ""); // postcode 0 shows blank
    popup.RunSearch(&edit);
    edit.setText("LAN");
    popup.RunSearch(&edit);
    EXPECT_EQ(popup.selectedSuburb()->name, "LANGWOOD");

    // The plus makes the picker fill its grid again with the suburbs otherwise left out, then
    // search for what follows it. KENT OUTER can be selected here for that reason alone.
    edit.setText("+KENT");
    popup.RunSearch(&edit);
    EXPECT_TRUE(popup.allSuburbs);
    EXPECT_TRUE(gridNames(popup).contains("KENT OUTER"));
    EXPECT_EQ(popup.selectedSuburb()->name, "KENT OUTER");
    // Without the plus the grid goes back to the company's own suburbs, even when the text is
    // blank, so the wider list does not stick.
    edit.setText(" ");
    popup.RunSearch(&edit);
    EXPECT_FALSE(gridNames(popup).contains("KENT OUTER"));

    popup.SetPostcodeSearch();
    // Order is now by postcode: 0, 2001, 2003, 2600. KENT OUTER with 2005 is still left out, so
    // changing the order does not widen the list.
    EXPECT_EQ(gridNames(popup), QStringList({"BRIDGE", "KENFORD", "LANGWOOD", "ASHBY"}));
    edit.setText("2003");
    popup.RunSearch(&edit);
    EXPECT_EQ(popup.selectedSuburb()->name, "LANGWOOD");
    edit.setText("XY"); // not a number: postcode 0
    popup.RunSearch(&edit);
    EXPECT_EQ(popup.selectedSuburb()->name, "BRIDGE");
}

TEST_F(SuburbPickerTest, SetSuburbWritesTheStopOnlyWithASuburbChosen)
{
    TZELJob job;
    // The suburbs were added under company 1, so the job must belong to it for the dialog to find
    // them.
    job.company = 1;
    TStop stop;
    stop.SSuburb = "OLD";
    {
        TFJobModSetSuburb dialog(job, stop);
        dialog.show();
        // Even a close with Accepted ends as Rejected while no suburb is chosen, so a caller that
        // tests the result does not take the unchanged stop for an edited one.
        dialog.done(QDialog::Accepted); // nothing typed or accepted
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(stop.SSuburb, "OLD");
    }
    TFJobModSetSuburb dialog(job, stop);
    dialog.show();
    // Typing creates the pop-up, and digits put it straight into postcode order: 2003 finds
    // LANGWOOD. Accepting then writes name, postcode and code to the stop together, which keeps
    // the three in agreement.
    dialog.SuburbName->setText("2003");
    ASSERT_TRUE(dialog.subsearch);
    EXPECT_TRUE(dialog.subsearch->postcodeSearch);
    dialog.subsearch->AcceptSelection(); // accepting closes with OK
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(stop.SSuburb, "LANGWOOD");
    EXPECT_EQ(stop.SPostcode, 2003);
    EXPECT_EQ(stop.SCode, 3);
}

TEST_F(SuburbPickerTest, SetSuburbShowsTheNumberOfABookedJobOnly)
{
    const struct {
        int book;
        const char *shown;
    } cases[] = {{4321, "4321"}, {NewJobPlaceholder, ""}, {0, ""}};
    // A job still holding the new-job placeholder, or 0, has no number to show, and the label
    // stays blank instead of displaying the internal value.
    for (const auto &c : cases) {
        TZELJob job;
        job.book = c.book;
        TStop stop;
        TFJobModSetSuburb dialog(job, stop);
        EXPECT_EQ(dialog.JobNumber->text(), QString::fromLatin1(c.shown)) << c.book;
    }
}

TEST_F(SuburbPickerTest, AnEmptySharedListChoosesNothing)
{
    // Throws away the suburbs SetUp has just added. Typing still creates a pop-up, but accepting
    // in it finds no row, so the dialog must end as Rejected and leave the stop's suburb empty.
    InitSuburbs();
    TZELJob job;
    TStop stop;
    TFJobModSetSuburb dialog(job, stop);
    dialog.show();
    dialog.SuburbName->setText("K");
    dialog.subsearch->AcceptSelection();
    dialog.done(QDialog::Accepted);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(stop.SSuburb.isEmpty());
}

TEST_F(SuburbPickerTest, JobSearchPicksItsSuburbsInTheSuburbPopup)
{
    // The job search lists company 0's suburbs.
    const std::pair<int, const char *> own[] = {{11, "NORTHBURY"}, {12, "KINGSHILL"}, {13, "KINGSFORD"}};
    for (const auto &[code, name] : own) {
        auto sub = std::make_unique<TSuburb>();
        sub->code = code;
        sub->name = QString::fromLatin1(name);
        AddSuburb(0, std::move(sub));
    }
    auto away = std::make_unique<TSuburb>();
    away->code = 14;
    away->name = QStringLiteral("KINGS CROSS");
    away->comp = 2;
    AddSuburb(0, std::move(away));
    InstallPickers();

    TFJobSearch w;
    w.show();
    // Typing opens the pop-up under the edit; its row is the pickup suburb.
    w.FromSuburb->setText(QStringLiteral("king"));
    ASSERT_TRUE(w.psubsearch);
    EXPECT_TRUE(w.psubsearch->isShown());
    ASSERT_TRUE(w.pselected);
    // KINGSFORD and KINGSHILL both start with the text, whatever its case, and the first in name
    // order wins. KINGS CROSS would sort ahead of them, but its comp is 2 and it is not listed
    // without the plus.
    EXPECT_EQ(w.pselected->name, QStringLiteral("KINGSFORD"));
    // "+" lists the suburbs the site's own list leaves out.
    w.FromSuburb->setText(QStringLiteral("+kings c"));
    ASSERT_TRUE(w.pselected);
    EXPECT_EQ(w.pselected->code, 14);
    // Leaving takes the row's name and lets the pop-up go.
    w.SuburbExit(true);
    EXPECT_EQ(w.FromSuburb->text(), QStringLiteral("KINGS CROSS"));
    EXPECT_FALSE(w.psubsearch);
    // The criteria carry the suburb's code, not its name, and still hold it after the pop-up has
    // gone. SuburbExit(true) is the pickup side, SuburbExit(false) the delivery side.
    EXPECT_EQ(w.criteria().pickupSuburb, 14);

    // A row accepted in the delivery pop-up becomes the delivery suburb.
    w.ToSuburb->setText(QStringLiteral("n"));
    ASSERT_TRUE(w.dsubsearch);
    // The pickup's pop-up, let go, may linger until the event loop deletes it.
    TFSuburbSearch *popup = nullptr;
    for (TFSuburbSearch *p : w.findChildren<TFSuburbSearch *>())
        if (p->isVisible())
            popup = p;
    ASSERT_TRUE(popup);
    popup->AcceptSelection();
    EXPECT_EQ(w.ToSuburb->text(), QStringLiteral("NORTHBURY"));
    EXPECT_EQ(w.criteria().deliverySuburb, 11);
    // Entering the pickup edit lets the delivery pop-up go.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    // The event is sent straight to the edit, so this step does not depend on the window really
    // having the keyboard focus.
    QCoreApplication::sendEvent(w.FromSuburb, &in);
    EXPECT_FALSE(w.dsubsearch);

    // An emptied edit is no criterion; text left without a pop-up keeps its suburb.
    w.FromSuburb->clear();
    w.SuburbExit(true);
    EXPECT_EQ(w.criteria().pickupSuburb, 0);
    EXPECT_FALSE(w.psubsearch);
    // No delivery pop-up is open any more at this point. Leaving the edit must then keep suburb 11
    // and not read the missing pop-up as a cleared choice.
    w.SuburbExit(false);
    EXPECT_EQ(w.criteria().deliverySuburb, 11);
    w.close();
}

// The job form on a seeded job, with the console's own pickers.
class JobFormPickerTest : public ::testing::Test, protected SeededServer {
protected:
    void SetUp() override
    {
        // The clock is fixed before anything asks for today: the server is seeded and the job
        // looked up by two separate calls to LocalToday(), and a midnight between them would make
        // the lookup miss the job.
        corvane::test::FixClockAt();
        ASSERT_TRUE(startSeededServer(LocalToday()));
        InstallPickers();
        const std::optional<TZELJob> job = LoadJobByJobNo(1001, JobDayFromDate(LocalToday()));
        ASSERT_TRUE(job.has_value());
        form = std::make_unique<TFJobMod>();
        form->SetupModify(*job);
        form->show();
        form->activateWindow();
        // The tests ask for QApplication::focusWidget(), which is null while no window of the
        // program is active, so the form has to be active before they start.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override
    {
        // The form goes first, while the server it was loaded from still runs. The pickers are
        // reset last because they are installed for the whole process and would otherwise stay in
        // place for later tests.
        form.reset();
        stopSeededServer();
        ResetJobEditPickers();
    }

    // The form can own several rate lists, some of them hidden, so the visible one is looked for.
    // The result is null when no list is open; the form keeps ownership.
    TFRateSearch *shownPicker() const
    {
        for (TFRateSearch *p : form->findChildren<TFRateSearch *>())
            if (p->isVisible())
                return p;
        return nullptr;
    }

    // A stand-in for a window manager mapping the window: it gives the focus
    // to every window it manages that takes the focus.
    static void windowManagerMaps(QWidget *window)
    {
        // windowHandle() is null until the widget has a native window. Tool tips and windows that
        // refuse the focus are passed over, as a list shown in such a way must keep the focus in
        // the form. Handling the pending events afterwards lets an activation take effect before
        // the test looks.
        QWindow *w = window->windowHandle();
        if (w && w->type() != Qt::ToolTip && !w->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
            w->requestActivate();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TFJobMod> form;
};

// The list never takes the focus, with or without a window manager: the
// code typed stays in the row, and only Down hands the list the row's keys.
TEST_F(JobFormPickerTest, ACodeIsTypedInTheRowWhileTheListFollowsAndDownHandsItTheKeys)
{
    QLineEdit *code = form->serviceFields[1].code;
    QTest::mouseClick(code, Qt::LeftButton);
    QTest::keyClick(code, Qt::Key_E);
    TFRateSearch *picker = shownPicker();
    ASSERT_NE(picker, nullptr);
    windowManagerMaps(picker);
    EXPECT_EQ(QApplication::activeWindow(), form.get());
    EXPECT_EQ(QApplication::focusWidget(), code);
    EXPECT_TRUE(dialogs().shown().empty()) << "no rate looked up while typing";
    QTest::keyClick(code, Qt::Key_X);
    EXPECT_EQ(code->text(), "EX");
    const auto row = [&] { return picker->StringGrid->item(picker->selectedRow(), 0)->text(); };
    EXPECT_EQ(row(), "EXP");

    // Down hands the list the row's keys: Down and Up move it, Enter takes the rate.
    QTest::keyClick(code, Qt::Key_Down);
    // The first Down hands over the keys without moving, so the row is still EXP. The second Down
    // moves on to FL.
    EXPECT_EQ(row(), "EXP");
    EXPECT_TRUE(picker->hasKeys());
    QTest::keyClick(code, Qt::Key_Down);
    EXPECT_EQ(row(), "FL");
    QTest::keyClick(code, Qt::Key_Up);
    EXPECT_EQ(row(), "EXP");
    EXPECT_EQ(QApplication::focusWidget(), code);
    QTest::keyClick(code, Qt::Key_Return);
    // Taking the rate moves the focus on to another field, possibly after the key event has
    // returned, so the test waits for that before it reads the row and the job.
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() != code; }));
    EXPECT_EQ(code->text(), "EXP");
    // The size is asserted because the next line indexes service 1; a missing service should fail
    // here and not read past the end of the vector.
    ASSERT_GE(form->myJob.Stops[1].SServices.size(), 2u);
    EXPECT_EQ(form->myJob.Stops[1].SServices[1].Code, "EXP");
    EXPECT_TRUE(dialogs().shown().empty());

    // Escape while the list shows hides the list and leaves the form as it is.
    QLineEdit *next = form->serviceFields[2].code;
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::keyClick(next, Qt::Key_S);
    picker = shownPicker();
    ASSERT_NE(picker, nullptr);
    QTest::keyClick(next, Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(next->text(), "S");
}

// Runs the customer search against a server of its own, with handlers that answer from the seeded
// store. The port is asked of the listening server, not fixed. FZELP is a plain global pointer
// that does not own its object, so TearDown clears it before it destroys the object behind it; the
// other order would leave it dangling for a moment.
class CustomerSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.seed(QDate(2021, 1, 7));
        devserver::installJobHandlers(server, store);
        devserver::installSearchHandlers(server, store);
        ASSERT_TRUE(server.listen());
        zelp = std::make_unique<TFZELP>();
        zelp->setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = zelp.get();
    }
    void TearDown() override
    {
        FZELP = nullptr;
        zelp.reset();
    }
    // The dialog opened by F6, its first search answered.
    void openByName(TFZELSearchCustomer &form)
    {
        // Counts from the searches already made, because a test may open a second dialog on the
        // same server. Waiting for one more request and for searching() to be false means that the
        // answer has arrived, not just that the request was sent.
        const int before = searches();
        form.k = 117;
        form.show();
        QApplication::setActiveWindow(&form);
        form.FormShow();
        ASSERT_TRUE(waitFor([&] { return searches() == before + 1 && !form.searching(); }));
    }
    int searches() const
    {
        int n = 0;
        // Counts requests for the search module alone, so other traffic to the same server does
        // not upset the expected numbers.
        for (const devserver::Received &r : server.received())
            n += r.module == QLatin1String("search");
        return n;
    }

    devserver::DevServer server;
    devserver::JobStore store;
    std::unique_ptr<TFZELP> zelp;
};

TEST_F(CustomerSearchTest, OtherKeysOpenNothing)
{
    QString clno = "X", cname = "Y";
    // With a key that has no search field the function returns false and leaves both strings as
    // they were, so the caller's customer survives.
    EXPECT_FALSE(ZELCustomerSearch(nullptr, clno, cname, Qt::Key_A));
    EXPECT_EQ(clno, "X");
    EXPECT_EQ(cname, "Y");
}

TEST_F(CustomerSearchTest, QuickKeysMakeOneSearchOnItsOwnConnection)
{
    TFZELSearchCustomer form;
    openByName(form);
    QTest::keyClicks(form.CustomerName, "AC");
    EXPECT_TRUE(form.SearchTimer->isActive());
    // Two keys bring the count from 1 to 2, not 3: each key leaves the request to the timer, and
    // one search goes out with the whole text "AC".
    ASSERT_TRUE(waitFor([&] { return searches() == 2 && !form.searching(); }));
    const devserver::Received &last = server.received().back();
    EXPECT_TRUE(last.xmlText.contains("type=\"customer\" field=\"name\" value=\"AC\" kind=\"partial\" limit=\"10\""))
        << last.xmlText.toStdString();
    EXPECT_EQ(form.SearchList->item(0, 0)->text(), "ACME");
    EXPECT_EQ(form.CustomerCode->text(), "ACME"); // follows the row
    EXPECT_EQ(form.CustomerName->text(), "AC");   // keeps what is typed
    EXPECT_EQ(zelp->isConnected(), false);        // the main connection was never used

    QTest::keyClicks(form.CustomerName, "M");
    ASSERT_TRUE(waitFor([&] { return searches() == 3 && !form.searching(); }));
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Clno, "ACME");
}

// Enter straight after typing takes the customer the typed text finds, never
// the row an earlier search left chosen nor a "No Customer selected".
TEST_F(CustomerSearchTest, EnterStraightAfterTypingTakesWhatTheTypingFinds)
{
    TFZELSearchCustomer form;
    openByName(form);
    ASSERT_EQ(form.CustomerCode->text(), "ACME");
    QTest::keyClicks(form.CustomerName, "BE");
    // Return comes while the timer for "BE" may still be running and ACME from the opening search
    // is still the chosen row. The dialog has to hold the acceptance until the answer for "BE" is
    // in, which gives BETA.
    QTest::keyClick(form.CustomerName, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return form.result() == QDialog::Accepted; }));
    EXPECT_EQ(form.Clno, "BETA");
    EXPECT_TRUE(dialogs().shown().empty());

    TFZELSearchCustomer none;
    openByName(none);
    QTest::keyClicks(none.CustomerName, "ZZ");
    QTest::keyClick(none.CustomerName, Qt::Key_Enter);
    // Both conditions are needed. Between the last key and the timer's end no search is running
    // yet, so searching() alone would be false at once and the test would look too early.
    ASSERT_TRUE(waitFor([&] { return !none.searching() && !none.SearchTimer->isActive(); }));
    EXPECT_NE(none.result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(none.StatusBar->currentMessage(), "No customer matches \"ZZ\".");
}

// A search that finds nothing says so: the customer found before no longer
// shows as if found.
TEST_F(CustomerSearchTest, ASearchThatFindsNothingShowsThatNothingMatched)
{
    TFZELSearchCustomer form;
    openByName(form);
    QTest::keyClicks(form.CustomerName, "ACME");
    ASSERT_TRUE(waitFor([&] { return searches() == 2 && !form.searching(); }));
    ASSERT_EQ(form.CustomerCode->text(), "ACME");
    ASSERT_FALSE(form.CustomerPhone->text().isEmpty());

    // Keys add to what is in the edit, so the text searched for is "ACMEZZ". Code and phone of the
    // earlier match must be emptied, or they would seem to belong to this text.
    QTest::keyClicks(form.CustomerName, "ZZ");
    ASSERT_TRUE(waitFor([&] { return searches() == 3 && !form.searching(); }));
    EXPECT_EQ(form.CustomerName->text(), "ACMEZZ");
    EXPECT_TRUE(form.CustomerCode->text().isEmpty());
    EXPECT_TRUE(form.CustomerPhone->text().isEmpty());
    EXPECT_EQ(form.StatusBar->currentMessage(), "No customer matches \"ACMEZZ\".");

    QTest::keyClick(form.CustomerName, Qt::Key_Backspace);
    QTest::keyClick(form.CustomerName, Qt::Key_Backspace);
    // The two backspaces are again gathered into one search, the fourth, for "ACME". The message
    // about no match has to go as soon as a customer is found.
    ASSERT_TRUE(waitFor([&] { return searches() == 4 && !form.searching(); }));
    EXPECT_EQ(form.CustomerCode->text(), "ACME");
    EXPECT_TRUE(form.StatusBar->currentMessage().isEmpty());
}

// The dialog opens as wide as its four columns; each holds its heading and
// the texts of the customers found, in view.
TEST_F(CustomerSearchTest, EveryColumnShowsItsWholeTexts)
{
    TFZELSearchCustomer form;
    form.k = 117;
    form.FormShow();
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(waitFor([&] { return searches() == 1 && !form.searching(); }));
    // Layout work that was posted but not yet done is delivered here; column positions read before
    // it could be out of date.
    QCoreApplication::sendPostedEvents();
    const QTableWidget *grid = form.SearchList;
    ASSERT_GE(grid->rowCount(), 2);
    const QHeaderView *header = grid->horizontalHeader();
    const int headerMargins = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QString heading = grid->horizontalHeaderItem(c)->text();
        // A column is wholly in view when its left edge plus its width does not pass the
        // viewport's width. The next check adds the header margin on both sides to the heading's
        // text width, since the text alone would fit a column that still cuts it off.
        EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSize(c), grid->viewport()->width())
            << "column \"" << heading.toStdString() << "\" is not wholly in view";
        EXPECT_LE(QFontMetrics(header->font()).horizontalAdvance(heading) + headerMargins, header->sectionSize(c))
            << heading.toStdString();
    }
    for (int row = 0; row < grid->rowCount(); ++row)
        corvane::test::ExpectRowFits(grid, row, "Customer Search");
}

TEST_F(CustomerSearchTest, NoMatchesAndATimedOutSearchLeaveItUsable)
{
    // The first search held back times out as it is held.
    std::optional<TimeOutWhenHeld> timeOut(std::in_place, server);
    server.holdRequests("search", "SEARCH");
    TFZELSearchCustomer form;
    form.k = 116;
    form.show();
    QApplication::setActiveWindow(&form);
    form.FormShow();
    // The held request already counts as received, so this shows that the search reached the
    // server; the next wait ends when the dialog gives up on it.
    ASSERT_TRUE(waitFor([&] { return searches() == 1; }));
    ASSERT_TRUE(waitFor([&] { return !form.searching(); }));
    // The time-out helper is removed before the held request is released, so it cannot act on the
    // searches that follow. Handlers registered below replace the seeded search answers.
    timeOut.reset();
    server.releaseHeld();
    server.registerHandler("search", "SEARCH", [](const devserver::Request &) {
        return devserver::Reply::zel("<search items=\"0\"/>");
    });
    QTest::keyClicks(form.CustomerCode, "Q");
    ASSERT_TRUE(waitFor([&] { return searches() == 2 && !form.searching(); }));
    // One row remains although no customer was found, so the row count does not tell whether there
    // is something to accept. That is why accept() must refuse here and show its message.
    EXPECT_EQ(form.SearchList->rowCount(), 1);
    form.accept();
    EXPECT_TRUE(dialogs().wasShown("No Customer selected"));
    EXPECT_NE(form.result(), QDialog::Accepted);

    server.registerHandler("search", "SEARCH", [](const devserver::Request &) {
        return devserver::Reply::zel("<search command=\"ERROR\" error=\"Search is down\"/>");
    });
    // An error answer ends the search like any other, and the server's own text reaches the user
    // in a dialog.
    QTest::keyClicks(form.CustomerCode, "R");
    ASSERT_TRUE(waitFor([&] { return searches() == 3 && !form.searching(); }));
    EXPECT_TRUE(dialogs().wasShown("Search is down"));
}

TEST_F(CustomerSearchTest, FrequentAddressesSortedAndReloadedForGlobal)
{
    TFAddressSearch form("ACME");
    ASSERT_TRUE(form.LoadAddresses());
    QStringList names;
    for (const TAddress &a : form.addresses)
        names.append(a.name);
    EXPECT_EQ(names, QStringList({"ABBOTT MOTORS", "ACME RETURNS", "ACME WAREHOUSE"}));
    QTest::keyClicks(form.companyName, "ac");
    // ACME RETURNS and ACME WAREHOUSE both fit "ac", and the last one, row 2, is selected, as
    // AddressRowFor does.
    EXPECT_EQ(form.StringGrid1->currentRow(), 2);
    const int before = int(server.received().size());
    form.showGlobal->setChecked(true);
    // The count is read right after the box is ticked, without waiting, so the reload has to
    // finish inside setChecked(). Its answer replaces the three addresses instead of adding to
    // them.
    EXPECT_EQ(int(server.received().size()), before + 1);
    EXPECT_TRUE(server.received().back().xmlText.contains("global=\"true\""));
    EXPECT_EQ(form.addresses.size(), 2u);
}

TEST(NoteDialog, OkWithABlankTextLeavesTheNoteAlone)
{
    TNote note;
    note.code = "OLD";
    note.note = "kept";
    // ModifyNote does not return until its dialog closes, so the steps are queued first. The zero
    // timer fires inside the dialog's own event loop, where activeModalWidget() finds the form.
    QTimer::singleShot(0, [] {
        auto *form = qobject_cast<TFNote *>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        form->Code->setEditText("NEWCODE-LONGER");
        form->Note->setPlainText("   ");
        form->accept();
    });
    // A blank text makes the whole edit count as not done: the result is false, and the newly
    // typed code is dropped along with the blanks.
    EXPECT_FALSE(ModifyNote(12, note, "ACME"));
    EXPECT_EQ(note.code, "OLD");
    EXPECT_EQ(note.note, "kept");
}

// The note dialog opens with the keyboard in the note text, whichever way it
// opens: what the despatcher types at once is the note, the code left as it
// came; Ctrl+Enter starts a new line there.
TEST(NoteDialog, OpensWithTheKeyboardInTheNoteText)
{
    const std::function<std::optional<TNote>()> opens[] = {
        [] { return AddNote(77, "ACME"); },
        [] { return AddDriverNote("17", "Sam", 17); },
        []() -> std::optional<TNote> {
            // ModifyNote changes a note in place and returns a bool, so it is wrapped here to look
            // like the two Add functions and share their checks.
            TNote note;
            note.code = "OLD";
            return ModifyNote(77, note, "ACME") ? std::optional<TNote>(note) : std::nullopt;
        },
    };
    for (const auto &open : opens) {
        QString code;
        QTimer::singleShot(0, [&code] {
            auto *form = qobject_cast<TFNote *>(QApplication::activeModalWidget());
            ASSERT_TRUE(form);
            ASSERT_TRUE(QTest::qWaitForWindowActive(form));
            code = form->Code->currentText();
            // The keys go to whichever widget has the focus, not to form->Note. A dialog that
            // opened with the focus in the code would then show the typed text there and fail the
            // check below.
            QTest::keyClicks(QApplication::focusWidget(), "Gate 4411");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), "rear");
            EXPECT_EQ(form->Code->currentText(), code) << "typed into the code";
            form->Ok->click();
        });
        const std::optional<TNote> note = open();
        ASSERT_TRUE(note);
        // The line break reaches the note as CR LF, although the text edit itself holds a plain
        // newline.
        EXPECT_EQ(note->note, "Gate 4411\r\nrear");
    }
}

// Return in the note moves on, and on Ok and Cancel too, as everywhere in
// the dialog: a second and third Return send nothing and throw nothing
// away; Space on Ok takes the note.
TEST(NoteDialog, ReturnGoesOnPastOkAndCancel)
{
    QStringList passed;
    bool open = false;
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TFNote *>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        QTest::keyClicks(QApplication::focusWidget(), "Gate 4411");
        // Each button is noted before Return is pressed on it. The limit of four and the
        // visibility check end the loop even if the focus goes round or a Return closes the
        // dialog.
        for (int i = 0; i < 4 && form->isVisible(); ++i) {
            if (auto *b = qobject_cast<QAbstractButton *>(QApplication::focusWidget()))
                passed << b->text();
            QTest::keyClick(form->windowHandle(), Qt::Key_Return);
        }
        // Read before Space is pressed, because Space on Ok closes the dialog and the flag would
        // then say nothing about what Return did.
        open = form->isVisible();
        form->Ok->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->windowHandle(), Qt::Key_Space);
    });
    const std::optional<TNote> note = AddNote(77, "ACME");
    EXPECT_TRUE(open) << "Return closed the note";
    EXPECT_TRUE(passed.contains(QStringLiteral("Ok")) && passed.contains(QStringLiteral("Cancel"))) << passed.join(u',').toStdString();
    ASSERT_TRUE(note);
    EXPECT_EQ(note->note, "Gate 4411");
}

TEST(NoteDialog, FormShowAndTakeInto)
{
    TFNote form;
    TNote note;
    note.created = QDateTime(QDate(2021, 3, 4), QTime(9, 0));
    note.optr = "anna";
    note.code = "ABCDEFGHIJKL";
    form.FormShow(note, 77, "ACME");
    EXPECT_EQ(form.JobNumber->text(), "77");
    EXPECT_EQ(form.JobCustomer->text(), "ACME");
    EXPECT_EQ(form.JobOptr->text(), "anna");
    form.Note->setPlainText("line one\nline two");
    form.TakeInto(note);
    EXPECT_EQ(note.code, "ABCDEFGHIJ"); // typed codes cut to 10
    EXPECT_EQ(note.note, "line one\r\nline two");

    QTimer::singleShot(0, [] {
        auto *f = qobject_cast<TFNote *>(QApplication::activeModalWidget());
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Label5->text(), "Add Driver Note");
        EXPECT_EQ(f->Label6->text(), "Driver :");
        EXPECT_EQ(f->Label7->text(), "Name :");
        // The customer field stays empty for a driver note, as the same dialog uses its two
        // heading fields for the driver and the name.
        EXPECT_TRUE(f->JobCustomer->text().isEmpty());
        f->Note->setPlainText("late again");
        f->accept();
    });
    const std::optional<TNote> driverNote = AddDriverNote("17", "Sam", 17);
    ASSERT_TRUE(driverNote);
    EXPECT_EQ(driverNote->driver, 17);
    EXPECT_EQ(driverNote->note, "late again");
}

}
