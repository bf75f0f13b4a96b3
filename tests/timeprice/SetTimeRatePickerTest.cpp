// The rate list under the code boxes of every Set Time form, driven as a
// hand drives it: letters typed, Down, Enter, a double click, Escape, Tab, a
// click elsewhere; the form moved and closed with the list showing.
#include "SetTimeFixture.h"
#include "jobactions/PickerHooks.h"
#include "jobactions/Screens/TFRateSearch.h"
#include "jobedit/JobEditHooks.h"
#include "support/Hand.h"
#include "support/TestMain.h"
#include "support/TypedKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using corvane::test::dialogs;
using corvane::test::Hand;
using corvane::test::TypeKeys;
using corvane::test::waitFor;

const QString RateNotFound = QStringLiteral("Failed to find this rate.");

// Job 1003 is Beta Freight's, whose rates are HR, STD and WP: line 1 is HR
// (paid), line 2 WP, line 3 the free line. Job 1004 is Acme's, whose line 2
// is FL, not paid.
class SetTimeRatePickerTest : public SetTimeFixture<TFSetTime> {
protected:
    void SetUp() override
    {
        SetTimeFixture::SetUp();
        InstallPickers();
    }
    void TearDown() override
    {
        ResetJobEditPickers();
        SetTimeFixture::TearDown();
    }

    // The form of that kind on the job, holding the keyboard, in the code
    // box of line, clicked and its text chosen (typing replaces it).
    std::unique_ptr<TFSetTime> inCode(const TimeFormKind &kind, int book, int line)
    {
        store.seed(day());
        dialogs().clear();
        std::unique_ptr<TFSetTime> f = kind.make();
        f->loadBook = book;
        f->loadbday = 1210107;
        EXPECT_TRUE(f->LoadJob());
        f->FormShow();
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        QLineEdit *code = f->field(1, line);
        Hand hand(f.get());
        hand.click(code, code->rect().center());
        EXPECT_EQ(QApplication::focusWidget(), code);
        code->selectAll();
        server.clearReceived();
        return f;
    }

    static TFRateSearch *shownList(const TFSetTime &f)
    {
        for (TFRateSearch *p : f.findChildren<TFRateSearch *>())
            if (p->isVisible())
                return p;
        return nullptr;
    }
    static QString highlighted(const TFRateSearch &list)
    {
        const QTableWidgetItem *item = list.StringGrid->item(list.StringGrid->currentRow(), 0);
        return item ? item->text() : QString();
    }
    // No list of the form's is left, shown or hidden, once let go.
    static bool listsGone(const TFSetTime &f)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return f.findChildren<TFRateSearch *>().isEmpty();
    }

    int prices() const
    {
        int n = 0;
        for (const devserver::Received &r : server.received())
            n += r.element == QLatin1String("pricepay") && r.command == QLatin1String("price");
        return n;
    }
    std::string sent() const
    {
        QStringList what;
        for (const devserver::Received &r : server.received())
            what << r.element + QLatin1Char(' ') + r.command;
        return what.join(QStringLiteral(", ")).toStdString();
    }
};

// In every form the rate chosen in the list (Down into it and on a row with
// Enter, a double click on a row, Enter on the highlight of what was typed)
// goes into the code box, the keyboard goes on, the line takes the rate and
// one price is asked for it; a line's own rate chosen again on a line not
// paid yet is taken again, as when typed. The list is gone.
TEST_F(SetTimeRatePickerTest, ARateChosenInTheListIsTheLinesAndPricedOnce)
{
    const struct {
        const char *what;
        int book, line;
        const char *keys;
        int doubleClicked; // the list's row, after the keys
        const char *chosen;
    } cases[] = {
        {"Down into the list, Down, Enter", 1003, 1, "S<Down><Down><Enter>", -1, "WP"},
        {"a double click on a row", 1003, 1, "S", 2, "WP"},
        {"Enter on the rate typed", 1003, 1, "W<Enter>", -1, "WP"},
        {"the unpaid line's own rate, Down and Enter", 1004, 2, "<Down><Enter>", -1, "FL"},
    };
    for (const TimeFormKind &kind : TimeFormKinds())
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.what);
            std::unique_ptr<TFSetTime> f = inCode(kind, c.book, c.line);
            QLineEdit *code = f->field(1, c.line);
            TypeKeys(f->windowHandle(), QString::fromLatin1(c.keys));
            if (c.doubleClicked >= 0) {
                TFRateSearch *list = shownList(*f);
                ASSERT_TRUE(list);
                const QPoint row = list->StringGrid->visualItemRect(list->StringGrid->item(c.doubleClicked, 0)).center();
                const QPointer<QWidget> rows = list->StringGrid->viewport();
                Hand hand(list);
                hand.click(rows, row);
                // The second press chooses: the list goes before its release.
                hand.press(rows, row);
                if (rows)
                    hand.release(rows, row);
            }
            const QString chosen = QString::fromLatin1(c.chosen);
            EXPECT_EQ(code->text(), chosen);
            EXPECT_NE(QApplication::focusWidget(), code);
            EXPECT_TRUE(f->isVisible());
            ASSERT_TRUE(waitFor([&] { return !f->runningPrice; })) << sent();
            ASSERT_TRUE(f->lineService(c.line));
            EXPECT_EQ(f->lineService(c.line)->Code, chosen);
            ASSERT_TRUE(f->selected);
            EXPECT_EQ(f->selected->code, chosen);
            EXPECT_EQ(prices(), 1) << sent();
            EXPECT_EQ(dialogs().shownTexts(), QStringList());
            EXPECT_TRUE(listsGone(*f));
        }
}

// The list opens as the first letter is typed, its highlight following and
// taken as the rate from the next letter on, the keyboard staying in the
// box; Down hands it the keys and the next Down moves its highlight. Escape closes it and nothing else: the box keeps what
// was typed and the keyboard, the line its rate, nothing is sent. Typing on
// opens the list afresh, the box's again.
TEST_F(SetTimeRatePickerTest, EscapeClosesTheListLeavingTheCodeAsTyped)
{
    for (const TimeFormKind &kind : TimeFormKinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<TFSetTime> f = inCode(kind, 1003, 1);
        QLineEdit *code = f->field(1, 1);
        TypeKeys(f->windowHandle(), QStringLiteral("S"));
        TFRateSearch *first = shownList(*f);
        ASSERT_TRUE(first) << "no list as S was typed";
        EXPECT_EQ(highlighted(*first), QStringLiteral("STD"));
        EXPECT_EQ(QApplication::focusWidget(), code) << "the list took the keyboard";
        EXPECT_FALSE(f->selected) << "a rate taken as the list opened";
        // Typed on, the list's highlight is the rate taken.
        TypeKeys(f->windowHandle(), QStringLiteral("T"));
        EXPECT_EQ(shownList(*f), first);
        ASSERT_TRUE(f->selected);
        EXPECT_EQ(f->selected->code, QStringLiteral("STD"));
        TypeKeys(f->windowHandle(), QStringLiteral("<Down>"));
        EXPECT_TRUE(first->hasKeys());
        EXPECT_EQ(highlighted(*first), QStringLiteral("STD"));
        TypeKeys(f->windowHandle(), QStringLiteral("<Down>"));
        EXPECT_EQ(highlighted(*first), QStringLiteral("WP"));
        TypeKeys(f->windowHandle(), QStringLiteral("<Esc>"));
        EXPECT_FALSE(shownList(*f));
        EXPECT_TRUE(f->isVisible()) << "Escape went on to the form";
        EXPECT_EQ(QApplication::focusWidget(), code);
        EXPECT_EQ(code->text(), QStringLiteral("ST"));
        EXPECT_EQ(f->lineService(1)->Code, QStringLiteral("HR"));

        TypeKeys(f->windowHandle(), QStringLiteral("D"));
        TFRateSearch *list = shownList(*f);
        ASSERT_TRUE(list) << "typing on opened no list";
        EXPECT_EQ(highlighted(*list), QStringLiteral("STD"));
        EXPECT_FALSE(list->hasKeys());
        EXPECT_EQ(QApplication::focusWidget(), code);
        EXPECT_EQ(code->text(), QStringLiteral("STD"));
        EXPECT_EQ(server.received().size(), 0) << sent();
    }
}

// Leaving the code box, the list showing, takes the rate under its
// highlight as the one chosen and closes the list, also when Down opened it
// and nothing was typed, and so does Enter on a highlight that is not what
// was typed; then the code typed is taken as the box's leaving takes any: a code that is none is refused, the line's own code changes
// nothing, another code is priced once, and on the free line a new line
// comes without a price.
TEST_F(SetTimeRatePickerTest, LeavingTheCodeTakesTheHighlightThenTheCodeTyped)
{
    enum Leave { ByTab, ByClick, ByEnter };
    const struct {
        const char *what;
        int line;
        const char *typed;
        Leave leave;
        const char *selected;
        const char *lineCode; // after, on that line
        int prices;
        bool refused;
    } cases[] = {
        {"the start of a code, Tab", 1, "S<Down><Down>", ByTab, "WP", "HR", 0, true},
        {"no code's start, Enter", 1, "X", ByEnter, "HR", "HR", 0, true},
        {"another code, a click on line 2", 1, "STD", ByClick, "STD", "STD", 1, false},
        {"the line's own code, Tab", 1, "HR", ByTab, "HR", "HR", 0, false},
        {"nothing typed, the list opened by Down, Tab", 1, "<Down>", ByTab, "HR", "HR", 0, false},
        {"a code on the free line, Tab", 3, "STD", ByTab, "STD", "STD", 0, false},
    };
    for (const TimeFormKind &kind : TimeFormKinds())
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.what);
            std::unique_ptr<TFSetTime> f = inCode(kind, 1003, c.line);
            QLineEdit *code = f->field(1, c.line);
            TypeKeys(f->windowHandle(), QString::fromLatin1(c.typed));
            ASSERT_TRUE(shownList(*f));
            if (c.leave != ByClick) {
                TypeKeys(f->windowHandle(), QString::fromLatin1(c.leave == ByTab ? "<Tab>" : "<Enter>"));
            } else {
                QLineEdit *other = f->field(1, 2);
                Hand(f.get()).click(other, other->rect().center());
            }
            EXPECT_FALSE(shownList(*f));
            ASSERT_TRUE(f->selected);
            EXPECT_EQ(f->selected->code, QString::fromLatin1(c.selected));
            EXPECT_EQ(dialogs().shownTexts(), c.refused ? QStringList{RateNotFound} : QStringList{});
            if (c.refused) {
                EXPECT_EQ(QApplication::focusWidget(), code);
            }
            ASSERT_TRUE(waitFor([&] { return !f->runningPrice; })) << sent();
            ASSERT_TRUE(f->lineService(c.line));
            EXPECT_EQ(f->lineService(c.line)->Code, QString::fromLatin1(c.lineCode));
            EXPECT_EQ(prices(), c.prices) << sent();
            EXPECT_TRUE(listsGone(*f));
        }
}

// The list stays under its box as the form moves, and goes with the form
// closed from its frame: no window of it is left.
TEST_F(SetTimeRatePickerTest, TheListMovesWithItsFormAndGoesWithIt)
{
    for (const TimeFormKind &kind : TimeFormKinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<TFSetTime> f = inCode(kind, 1003, 2);
        QLineEdit *code = f->field(1, 2);
        TypeKeys(f->windowHandle(), QStringLiteral("H"));
        TFRateSearch *list = shownList(*f);
        ASSERT_TRUE(list);
        const QPoint under = list->pos() - code->mapToGlobal(QPoint());
        f->move(f->pos() + QPoint(40, 30));
        ASSERT_TRUE(waitFor([&] { return code->mapToGlobal(QPoint()) + under == list->pos(); }))
            << "the list stayed at " << list->x() << "," << list->y();

        Hand(f.get()).closeFrame();
        EXPECT_FALSE(f->isVisible());
        EXPECT_TRUE(listsGone(*f));
        EXPECT_EQ(prices(), 0) << sent();
    }
}

}
