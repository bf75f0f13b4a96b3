// The job form driven as a despatcher's hand drives it: mouse clicks on the
// widgets and keys typed into whatever has the focus, with the console's own
// rate and suburb pickers.
#include "devserver/DevServer.h"
#include "jobactions/PickerHooks.h"
#include "jobactions/Screens/TFJobModSetSuburb.h"
#include "jobactions/Screens/TFRateSearch.h"
#include "jobactions/Screens/TFSuburbSearch.h"
#include "jobedit/Frames/TStopAddress.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/JobFormRequests.h"
#include "jobedit/Screens/TFJobMod.h"
#include "jobs/Suburbs.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "support/AmountBoxFits.h"
#include "support/HeldAnswer.h"
#include "support/ModalWatch.h"
#include "support/RegionalFigures.h"
#include "support/SeededServer.h"
#include "support/TestClock.h"
#include "support/TestMain.h"
#include "support/TestValues.h"
#include "support/ReadOff.h"
#include "support/TypedKeys.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using corvane::test::attr;
using corvane::test::dialogs;
using corvane::test::waitFor;

const QString RateNotFound = QStringLiteral("Failed to find this rate.");

class JobFormHandTest : public ::testing::Test, protected SeededServer {
protected:
    void SetUp() override
    {
        // The day seeded is the day the form books on and reads back.
        corvane::test::FixClockAt();
        ASSERT_TRUE(startSeededServer(LocalToday()));
        InitSuburbs();
        auto lynton = std::make_unique<TSuburb>();
        lynton->code = 101;
        lynton->name = QStringLiteral("LYNTON");
        lynton->postcode = 2106;
        AddSuburb(0, std::move(lynton));
        InstallPickers();
        jobEditPickers().ZELCustomerSearch = [](QWidget *, QString &code, QString &name, int) {
            code = QStringLiteral("ACME");
            name = QStringLiteral("Acme Pty Ltd");
            return true;
        };
    }
    void TearDown() override
    {
        form.reset();
        stopSeededServer();
        ResetJobEditPickers();
        InitSuburbs();
    }

    // A new job for ACME, the focus on the first stop's first line.
    void openNewJob()
    {
        form = std::make_unique<TFJobMod>();
        form->SetupBook(std::nullopt, false);
        show();
        ASSERT_TRUE(waitFor([this] { return QApplication::focusWidget() == form->visibleStops[0]->edit[0]; }));
    }

    // ownno, when given, is the job's own number.
    void openModify(int book, const QString &ownno = {})
    {
        std::optional<TZELJob> job = LoadJobByJobNo(book, JobDayFromDate(LocalToday()));
        ASSERT_TRUE(job.has_value());
        if (!ownno.isEmpty())
            job->ownno = ownno;
        form = std::make_unique<TFJobMod>();
        form->SetupModify(*job);
        show();
    }

    void show()
    {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    static void click(QWidget *w, QPoint at = {})
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
    }
    static void type(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(QApplication::focusWidget(), k, m); }

    // The caption of a stop's box, which opens "Set Suburb".
    void clickSuburb(int stop) { click(form->visibleStops[std::size_t(stop)]->gb, QPoint(60, 8)); }

    bool priced() { return waitFor([this] { return !form->reprice.running(); }); }

    // A new job with text typed into its first line's code; that code edit.
    QLineEdit *typeFirstCode(const char *text)
    {
        openNewJob();
        QLineEdit *code = form->serviceFields[0].code;
        click(code);
        type(QString::fromLatin1(text));
        return code;
    }

    // A new job typed by hand: both addresses, the delivery's suburb chosen
    // in "Set Suburb", and the first line's rate, priced.
    void typeNewJob()
    {
        openNewJob();
        type(QStringLiteral("ACME WAREHOUSE"));
        click(form->visibleStops[1]->edit[0]);
        type(QStringLiteral("BETA HOUSE"));
        {
            ModalWatch<TFJobModSetSuburb> setSuburb([](TFJobModSetSuburb &d) {
                QTest::keyClicks(d.SuburbName, QStringLiteral("LYNTON"));
                QTest::keyClick(d.SuburbName, Qt::Key_Return);
            });
            clickSuburb(1);
        }
        // The window comes back to the front once "Set Suburb" has gone.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        click(form->serviceFields[0].code);
        type(QStringLiteral("STD"));
        key(Qt::Key_Tab);
        ASSERT_TRUE(priced());
    }

    // A click as the window system hands it over: its release already waits
    // in the queue while the press takes the focus from the field typed in.
    static void clickWithTheReleaseWaiting(QWidget *w)
    {
        const QPoint at = w->rect().center();
        QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                                                       Qt::NoButton, Qt::NoModifier));
        QTest::mousePress(w, Qt::LeftButton, {}, at);
    }

    // A line of the last booking or replacement sent, by stop and line number.
    pugi::xml_node sentLine(int stop, int line)
    {
        const pugi::xml_node root = lastRequest();
        pugi::xml_node job = root.child("booking");
        if (!job)
            job = root.child("job").child("booking");
        return job.find_child_by_attribute("stopaddress", "stopno", QByteArray::number(stop).constData())
            .find_child_by_attribute("service", "servno", QByteArray::number(line).constData());
    }

    // A line of the last quote asked for, by stop and line number.
    pugi::xml_node quotedLine(int stop, int line)
    {
        m_quote = std::make_shared<pugi::xml_document>();
        for (const devserver::Received &r : server.received())
            if (r.command.compare(QLatin1String("QUOTE"), Qt::CaseInsensitive) == 0)
                m_quote->load_string(r.xmlText.toUtf8().constData());
        return m_quote->document_element()
            .child("booking")
            .find_child_by_attribute("stopaddress", "stopno", QByteArray::number(stop).constData())
            .find_child_by_attribute("service", "servno", QByteArray::number(line).constData());
    }

    TFRateSearch *shownPicker() const
    {
        for (TFRateSearch *p : form->findChildren<TFRateSearch *>())
            if (p->isVisible())
                return p;
        return nullptr;
    }

    int bookings() const
    {
        int n = 0;
        for (const devserver::Received &r : server.received())
            n += r.command.compare(QLatin1String("ADD"), Qt::CaseInsensitive) == 0;
        return n;
    }

    std::unique_ptr<TFJobMod> form;
    std::shared_ptr<pugi::xml_document> m_quote;
};

}

// A new job's first row holds an empty line. Whatever is in the code when the
// despatcher clicks a stop's address, the click lands there and so does his typing.
TEST_F(JobFormHandTest, AClickWhileTheRateListShowsGoesWhereItWasAimed)
{
    const struct {
        const char *typed;
        bool backspace;
        const char *codeAfter; // the row, as the line it shows
        int linesAfter;
        bool refused;
    } cases[] = {
        {"S", true, "", 1, false},     // emptied: the empty line stays as it was
        {"ZZ", false, "", 1, true},    // no such rate: said, and the row shows its line again
        {"EXP", false, "EXP", 1, false},
        {"FL", false, "FL", 1, false}, // an amount rate, whose amount would take the focus after Tab
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs().clear();
        QLineEdit *code = typeFirstCode(c.typed);
        if (c.backspace)
            key(Qt::Key_Backspace);
        ASSERT_NE(shownPicker(), nullptr);

        QLineEdit *line2 = form->visibleStops[1]->edit[1];
        click(line2);
        type(QStringLiteral("LINE TWO"));
        EXPECT_EQ(QApplication::focusWidget(), line2);
        EXPECT_EQ(line2->text(), "LINE TWO");
        EXPECT_EQ(shownPicker(), nullptr);
        EXPECT_EQ(code->text(), QString::fromLatin1(c.codeAfter));
        EXPECT_EQ(dialogs().shownTexts(), c.refused ? QStringList{RateNotFound} : QStringList{});
        const std::vector<TService> &lines = form->myJob.Stops[1].SServices;
        ASSERT_EQ(int(lines.size()), c.linesAfter);
        if (c.linesAfter) {
            EXPECT_EQ(lines[0].Code, QString::fromLatin1(c.codeAfter));
        }
        ASSERT_TRUE(priced());
        EXPECT_EQ(line2->text(), "LINE TWO");
        form.reset();
    }
}

// Leaving a code by Tab still keeps the focus on a code the customer has no
// rate for; Cancel and the window's close button close the form all the same.
TEST_F(JobFormHandTest, CancelAndTheWindowsCloseAlwaysCloseTheForm)
{
    for (const bool tabbed : {false, true}) {
        for (const bool byCancel : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "tabbed " << tabbed << ", by Cancel " << byCancel);
            dialogs().clear();
            openNewJob();
            QLineEdit *code = form->serviceFields[0].code;
            click(code);
            type(QStringLiteral("ZZ"));
            if (tabbed) {
                key(Qt::Key_Tab);
                EXPECT_EQ(dialogs().shownTexts(), QStringList{RateNotFound});
                EXPECT_EQ(QApplication::focusWidget(), code);
                dialogs().clear();
            }
            if (byCancel)
                click(form->Button4);
            else
                form->windowHandle()->close();
            EXPECT_TRUE(waitFor([this] { return !form->isVisible(); }));
            EXPECT_EQ(form->result(), QDialog::Rejected);
            EXPECT_TRUE(dialogs().shownTexts().isEmpty());
            form.reset();
        }
    }
    EXPECT_EQ(bookings(), 0);
}

// The despatcher types in a leg's field, then changes a stop's suburb
// (which re-prices the job and shows the leg again) before leaving it.
TEST_F(JobFormHandTest, ShowingTheLegAgainKeepsAFieldTypedAndNotYetLeft)
{
    const struct {
        QLineEdit *TFJobMod::*field;
        const char *typed;
    } cases[] = {{&TFJobMod::Ref1, "REFTEST"}, {&TFJobMod::Pieces, "3"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        openNewJob();
        type(QStringLiteral("ACME WAREHOUSE"));
        click(form->visibleStops[1]->edit[0]);
        type(QStringLiteral("BETA HOUSE"));
        click(form->serviceFields[0].code);
        type(QStringLiteral("STD"));
        key(Qt::Key_Tab);
        ASSERT_TRUE(priced());

        QLineEdit *field = form.get()->*c.field;
        click(field);
        key(Qt::Key_A, Qt::ControlModifier);
        type(QString::fromLatin1(c.typed));
        ModalWatch<TFJobModSetSuburb> setSuburb([](TFJobModSetSuburb &d) {
            QTest::keyClicks(d.SuburbName, QStringLiteral("LYNTON"));
            QTest::keyClick(d.SuburbName, Qt::Key_Return);
        });
        clickSuburb(1);
        ASSERT_EQ(form->myJob.Stops[1].SSuburb, "LYNTON");
        ASSERT_TRUE(priced());
        EXPECT_EQ(field->text(), QString::fromLatin1(c.typed));

        const int before = bookings();
        click(form->Button3);
        ASSERT_TRUE(waitFor([&] { return bookings() > before; }));
        EXPECT_TRUE(server.received().last().xmlText.contains(
            c.field == &TFJobMod::Ref1 ? QStringLiteral("ref1=\"REFTEST\"") : QStringLiteral("pieces=\"3\"")))
            << server.received().last().xmlText.toStdString();
        form.reset();
    }
}

// A quantity typed while the quote of the rate just entered is out stays,
// and is the line's once the despatcher leaves it.
TEST_F(JobFormHandTest, AQuantityTypedWhileTheQuoteIsOutStays)
{
    const devserver::Handler quote = server.handler("booking", "booking", "QUOTE");
    ASSERT_TRUE(quote);
    bool typedDuringQuote = false;
    server.registerHandler("booking", "booking", "QUOTE", [&](const devserver::Request &r) {
        if (!typedDuringQuote) {
            typedDuringQuote = true;
            type(QStringLiteral("40"));
        }
        return quote(r);
    });
    openModify(1001);
    QLineEdit *code = form->serviceFields[1].code;
    click(code);
    type(QStringLiteral("WT"));
    key(Qt::Key_Tab);
    QLineEdit *qty = form->serviceFields[1].qty;
    EXPECT_EQ(QApplication::focusWidget(), qty);
    ASSERT_TRUE(priced());
    ASSERT_TRUE(typedDuringQuote);
    EXPECT_EQ(qty->text(), "40");
    EXPECT_EQ(code->text(), "WT");

    key(Qt::Key_Tab);
    ASSERT_TRUE(priced());
    EXPECT_EQ(form->myJob.Stops[1].SServices.at(1).qty, Currency::fromUnits(40));
    EXPECT_EQ(qty->text(), "40.00 kg");
}

// A leg left by its buttons, which take no focus, keeps what was typed for it.
TEST_F(JobFormHandTest, ALegLeftByItsButtonsKeepsWhatWasTypedForIt)
{
    openModify(1002);
    click(form->Ref1);
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("NEWREF"));
    click(form->Button2);
    ASSERT_EQ(form->currentLeg, 1);
    EXPECT_EQ(form->myJob.Stops[1].ref1, "NEWREF");
    EXPECT_EQ(form->myJob.ref1, "NEWREF");
    EXPECT_EQ(form->Ref1->text(), "");

    click(form->Weight);
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("25"));
    click(form->Button1);
    ASSERT_EQ(form->currentLeg, 0);
    EXPECT_EQ(form->myJob.Stops[2].weight, 25);
    EXPECT_EQ(form->Ref1->text(), "NEWREF");
    EXPECT_EQ(form->Weight->text(), "40");
}

// Pieces, weight (whole kilograms, as the server keeps it) and a line's
// quantity are read as typed, in the regional grouping; what is no figure,
// a fraction of a kilogram or a negative is refused in words, the click
// on Ok that left the field does nothing, and the job keeps what it had.
TEST_F(JobFormHandTest, LoadsAndQuantitiesAreTakenAsTypedOrRefusedAndKept)
{
    using Field = std::function<QLineEdit *(TFJobMod &)>;
    const Field weight = [](TFJobMod &f) { return f.Weight; };
    const Field pieces = [](TFJobMod &f) { return f.Pieces; };
    const Field quantity = [](TFJobMod &f) { return f.serviceFields[1].qty; }; // WT, 40 kg
    const struct {
        const char *typed;
        Field field;
        const char *sent;    // the stop's weight or pieces, or the line's units, when taken
        const char *refusal; // else
    } cases[] = {
        {"1,500", weight, "1500", ""},
        {"1500", weight, "1500", ""},
        {"1250.5", weight, "", "Weight: please enter a valid whole number, such as 1,500."},
        {"ten", weight, "", "Weight: \"ten\" is not a whole number. Please enter a whole number such as 1,500."},
        {"-5", weight, "", "Weight cannot be negative."},
        {"1,500", pieces, "1500", ""},
        {"12 boxes", pieces, "", "Pieces: \"12 boxes\" is not a whole number. Please enter a whole number such as 1,500."},
        {"2.5", pieces, "", "Pieces: please enter a valid whole number, such as 1,500."},
        {"-2", quantity, "", "Quantity cannot be negative."},
        {"abc", quantity, "", "Quantity: \"abc\" is not a figure. Please enter a figure such as 1,234.50."},
        {"12.5 kg", quantity, "12.5", ""},
        // Past what a job's count, weight or a line's units can mean.
        {"99999999", pieces, "", "Pieces cannot be more than 99,999."},
        {"100000", weight, "", "Weight cannot be more than 99,999."},
        {"99999999", quantity, "", "Quantity cannot be more than 999,999."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs().clear();
        store.seed(LocalToday());
        openModify(1002); // its first delivery: 2 pieces of 40 kg, a weight line of 40 kg
        QLineEdit *box = c.field(*form);
        const QString shown = box->text();
        click(box);
        key(Qt::Key_A, Qt::ControlModifier);
        type(QString::fromLatin1(c.typed));
        server.clearReceived();
        click(form->Button3);
        const TStop &drop = form->myJob.Stops[1];
        if (*c.refusal) {
            EXPECT_EQ(dialogs().shownTexts(), QStringList{QString::fromLatin1(c.refusal)});
            EXPECT_TRUE(form->isVisible());
            EXPECT_TRUE(server.received().isEmpty()) << "nothing sent";
            EXPECT_EQ(box->text(), shown);
            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_EQ(drop.weight, 40);
            EXPECT_EQ(drop.pieces, 2);
            EXPECT_EQ(drop.SServices.at(1).qty, Currency::fromUnits(40));
        } else {
            ASSERT_TRUE(waitFor([this] { return !form->isVisible(); })) << dialogs().shownTexts().join('|').toStdString();
            const pugi::xml_node line = sentLine(1, 1);
            const QString sent = box == form->Pieces   ? attr(line.parent(), "pieces")
                                 : box == form->Weight ? attr(line.parent(), "weight")
                                                       : attr(line, "units");
            EXPECT_EQ(sent, QString::fromLatin1(c.sent));
        }
        form.reset();
    }
}

// In each region an amount line's typed amount and the stop's weight are
// read as the region writes them, with or without its grouping; the amount
// the field then shows reads back as the same figure when the field is
// entered and left again untyped, and that is what the job is booked with
// (prices overridden by hand, so that no quote takes the amount's place).
TEST_F(JobFormHandTest, AmountsAndWeightsReadBackAsShownInEveryRegion)
{
    PrefAllowPriceOverride = true;
    const auto noOverride = qScopeGuard([] { PrefAllowPriceOverride = false; });
    // A desktop font a little larger than the test platform's own, as a
    // despatcher's screen has: the amount boxes must still show the millions.
    const QFont platformFont = QApplication::font();
    QFont larger = platformFont;
    larger.setPointSize(11);
    QApplication::setFont(larger);
    const auto restoreFont = qScopeGuard([platformFont] { QApplication::setFont(platformFont); });
    const struct {
        const char *plain;
        bool grouped;
    } amounts[] = {{"0.50", false}, {"999.99", false}, {"1000.00", false}, {"1000.00", true},
                   {"1234567.89", false}, {"1234567.89", true}};
    for (const auto &region : corvane::test::FigureLocales) {
        const corvane::test::RegionalScope scope(region.locale);
        for (const auto &a : amounts) {
            const QString typed = corvane::test::RegionalFigure(region.locale, a.plain, a.grouped);
            SCOPED_TRACE(std::string(region.name) + " " + typed.toStdString());
            dialogs().clear();
            typeNewJob();
            click(form->man0);
            ASSERT_TRUE(form->man0->isChecked());
            QLineEdit *amount = form->serviceFields[1].TEx;
            click(form->serviceFields[1].code);
            type(QStringLiteral("FL"));
            key(Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), amount);
            ASSERT_TRUE(priced());
            type(typed);
            click(form->Weight);
            key(Qt::Key_A, Qt::ControlModifier);
            type(corvane::test::RegionalFigure(region.locale, "1500", a.grouped));
            // Entered and left again as shown, nothing typed.
            click(amount);
            click(form->Ref2);
            EXPECT_EQ(dialogs().shownTexts(), QStringList());
            // Shown whole, the millions and the currency sign included.
            for (const QLineEdit *box : {form->serviceFields[1].TEx, form->serviceFields[1].TInc})
                EXPECT_TRUE(corvane::test::BoxShowsWhole(box)) << box->text().toStdString();
            server.clearReceived();
            click(form->Button3);
            ASSERT_TRUE(waitFor([this] { return !form->isVisible(); })) << dialogs().shownTexts().join('|').toStdString();
            const pugi::xml_node line = sentLine(1, 1);
            EXPECT_EQ(attr(line, "fee"), QString::number(qRound64(QString::fromLatin1(a.plain).toDouble() * 100)));
            EXPECT_EQ(attr(line.parent(), "weight"), "1500");
            form.reset();
        }
        // Every amount box, the totals too, shows the largest amount the
        // server keeps whole, and the largest credit.
        typeNewJob();
        const QList<QLineEdit *> boxes = corvane::test::AmountBoxesOf(form.get());
        EXPECT_GE(boxes.size(), 4);
        EXPECT_EQ(corvane::test::BoxesCuttingTheLargestAmount(boxes, true), QStringList());
        form.reset();
    }
}

// One click on Book Job, with a quantity or an amount still in the field it
// was typed in, prices the job and books it: the quote goes with the figure
// typed, and the job is booked at the quote's price (the server prices the
// fuel levy at 3.00 whatever amount it is sent).
TEST_F(JobFormHandTest, OneClickOnBookJobWithAFigureStillBeingTypedQuotesAndBooks)
{
    const struct {
        const char *name;
        std::function<void()> typed;
        int line;
        const char *attribute, *quoted, *sent;
    } cases[] = {
        {"a quantity",
         [this] {
             click(form->serviceFields[0].qty);
             key(Qt::Key_A, Qt::ControlModifier);
             type(QStringLiteral("3"));
         },
         0, "units", "3", "3"},
        {"an amount line's amount",
         [this] {
             click(form->serviceFields[1].code);
             type(QStringLiteral("FL"));
             key(Qt::Key_Tab);
             EXPECT_EQ(QApplication::focusWidget(), form->serviceFields[1].TEx);
             // The rate's quote comes in before the hand types the amount.
             ASSERT_TRUE(priced());
             type(QStringLiteral("500"));
         },
         1, "fee", "50000", "300"},
    };

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        typeNewJob();
        c.typed();
        server.clearReceived();
        clickWithTheReleaseWaiting(form->Button3);
        ASSERT_TRUE(waitFor([this] { return !form->isVisible(); })) << dialogs().shownTexts().join('|').toStdString();
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(bookings(), 1);
        EXPECT_EQ(quotedLine(1, c.line).attribute(c.attribute).value(), std::string(c.quoted)) << "the quote";
        EXPECT_EQ(attr(sentLine(1, c.line), c.attribute), QString::fromLatin1(c.sent)) << "the booking";
        form.reset();
    }
    const pugi::xml_node stored = store.booking(2002, JobDayFromDate(LocalToday()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(attr(stored.child("stopaddress").find_child_by_attribute("service", "servno", "1"), "fee"), "300");
}

// An amount typed by hand in Book Job is no manual price: it goes with the
// quote that follows, and the line takes the quote's figure, shown and
// booked (the server prices the fuel levy at 3.00 whatever it is sent).
// Typed without GST or with it, left by Tab or typed while the quote of the
// rate before it is still on its way, alike. Only with "Manually Override
// Pricing" ticked, which stops the quotes, is the amount booked as typed.
TEST_F(JobFormHandTest, ATypedAmountGoesWithTheQuoteThatFollowsWhoseFigureIsBooked)
{
    const auto restore = qScopeGuard([was = std::tuple(PrefAllowPriceOverride, PrefGSTValue, PrefGSTDivisor)] {
        std::tie(PrefAllowPriceOverride, PrefGSTValue, PrefGSTDivisor) = was;
    });
    PrefAllowPriceOverride = true;
    PrefGSTValue = 10;
    PrefGSTDivisor = 11;
    const struct {
        const char *what;
        bool withGst, whilePriced, overridden;
        const char *typed, *quoted; // the quote's fee after the typing; empty: none asked
        int exCents, incCents;    // shown after it
        const char *booked;
    } cases[] = {
        {"without GST", false, false, false, "12.34", "1234", 300, 330, "300"},
        {"with GST", true, false, false, "10.00", "910", 300, 330, "300"},
        {"without GST, while the rate's quote is on its way", false, true, false, "12.34", "1234", 300, 330, "300"},
        {"without GST, prices overridden", false, false, true, "12.34", "", 1234, 1357, "1234"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        dialogs().clear();
        typeNewJob();
        if (c.overridden)
            click(form->man0);
        ASSERT_EQ(form->man0->isChecked(), c.overridden);
        TModService &row = form->serviceFields[1];
        QLineEdit *box = c.withGst ? row.TInc : row.TEx;
        const auto typeAmount = [&] {
            click(box);
            key(Qt::Key_A, Qt::ControlModifier);
            type(QString::fromLatin1(c.typed));
            key(Qt::Key_Tab);
        };
        click(row.code);
        type(QStringLiteral("FL"));
        if (c.whilePriced) {
            HeldAnswer held(server, QStringLiteral("booking"), QStringLiteral("booking"), QStringLiteral("QUOTE"),
                            typeAmount);
            key(Qt::Key_Tab);
            ASSERT_TRUE(waitFor([&] { return held.held() == 1; }));
        } else {
            key(Qt::Key_Tab);
            ASSERT_TRUE(priced());
            server.clearReceived();
            typeAmount();
        }
        ASSERT_TRUE(priced());
        QCoreApplication::processEvents();
        const pugi::xml_node quoted = quotedLine(1, 1);
        EXPECT_EQ(QString::fromUtf8(quoted.attribute("fee").value()), QString::fromLatin1(c.quoted)) << "the quote";
        EXPECT_EQ(row.TEx->text(), PrintDollar(Currency::fromCents(c.exCents)));
        EXPECT_EQ(row.TInc->text(), PrintDollar(Currency::fromCents(c.incCents)));
        click(form->Button3);
        ASSERT_TRUE(waitFor([this] { return !form->isVisible(); })) << dialogs().shownTexts().join('|').toStdString();
        EXPECT_EQ(attr(sentLine(1, 1), "fee"), QString::fromLatin1(c.booked)) << "the booking";
        form.reset();
    }
}

// Tab from the empty code of a new job's first line goes on to its quantity
// and leaves the line as it was.
TEST_F(JobFormHandTest, TabFromTheEmptyFirstCodeGoesOnToItsQuantity)
{
    openNewJob();
    click(form->serviceFields[0].code);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->serviceFields[0].qty);
    EXPECT_EQ(form->serviceFields[0].qty->text(), "0.00");
    EXPECT_EQ(form->serviceFields[0].TEx->text(), PrintDollar(Currency()));
    EXPECT_EQ(form->myJob.Stops[1].SServices.size(), 1u);
    EXPECT_TRUE(dialogs().shownTexts().isEmpty());
}

// The rate list searches from the first letter typed, and Enter takes the
// rate it highlights when that rate is what was typed.
TEST_F(JobFormHandTest, TheRateListFollowsTheFirstLetterAndEnterTakesTheHighlightedRate)
{
    const struct {
        const char *typed;
        bool down; // Down hands the list the keys first
        const char *rate;
        bool refused;
    } cases[] = {
        {"E", true, "EXP", false},
        {"E", false, "EXP", false},
        {"ST", false, "STD", false},
        {"ZZ", false, "", true}, // the highlight is not what was typed
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs().clear();
        QLineEdit *code = typeFirstCode(c.typed);
        if (c.down)
            key(Qt::Key_Down);
        key(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() != code || !dialogs().shown().empty(); }));
        EXPECT_EQ(dialogs().shownTexts(), c.refused ? QStringList{RateNotFound} : QStringList{});
        EXPECT_EQ(form->myJob.Stops[1].SServices.at(0).Code, QString::fromLatin1(c.rate));
        ASSERT_TRUE(priced());
        form.reset();
    }
}

// "Set Suburb" takes only a suburb that is there: a name that is none is
// refused, the start of one offers it, Enter in the list takes it; the list
// never covers Ok and Cancel.
TEST_F(JobFormHandTest, SetSuburbRefusesWhatIsNoSuburbAndOffersWhatBeginsOne)
{
    openNewJob();
    QRect list, ok, cancel;
    QStringList told;
    bool stayedOpen = false;
    ModalWatch<TFJobModSetSuburb> setSuburb([&](TFJobModSetSuburb &d) {
        QPushButton *okButton = nullptr, *cancelButton = nullptr;
        for (QPushButton *b : d.findChildren<QPushButton *>())
            (b->text() == QLatin1String("&Ok") ? okButton : cancelButton) = b;
        QTest::keyClicks(d.SuburbName, QStringLiteral("Zzyzx"));
        for (TFSuburbSearch *p : d.findChildren<TFSuburbSearch *>())
            if (p->isVisible())
                list = p->frameGeometry();
        ok = QRect(okButton->mapToGlobal(QPoint()), okButton->size());
        cancel = QRect(cancelButton->mapToGlobal(QPoint()), cancelButton->size());
        QTest::keyClick(d.SuburbName, Qt::Key_Tab);
        QTest::mouseClick(okButton, Qt::LeftButton);
        stayedOpen = d.isVisible();
        // The start of a name: offered, and No keeps the dialog.
        d.SuburbName->selectAll();
        QTest::keyClicks(d.SuburbName, QStringLiteral("lyn"));
        dialogs().queueAnswer(platform::DialogAnswer::No);
        QTest::mouseClick(okButton, Qt::LeftButton);
        stayedOpen = stayedOpen && d.isVisible();
        told = dialogs().shownTexts();
        d.SuburbName->setFocus();
        d.SuburbName->selectAll();
        QTest::keyClicks(d.SuburbName, QStringLiteral("LYN"));
        QTest::keyClick(d.SuburbName, Qt::Key_Return);
    });
    clickSuburb(1);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(told, QStringList({"There is no suburb called \"Zzyzx\".\rChoose one from the list, or Cancel.",
                                 "There is no suburb called \"lyn\".\rUse LYNTON 2106?"}));
    ASSERT_FALSE(list.isEmpty());
    EXPECT_FALSE(list.intersects(ok));
    EXPECT_FALSE(list.intersects(cancel));
    EXPECT_EQ(form->myJob.Stops[1].SSuburb, "LYNTON");
    EXPECT_EQ(form->visibleStops[1]->gb->title(), "LYNTON");
}

// Modify Job's "Job Number : PO-79501 (1001)" is read off while the first
// line's service code has the keyboard, chosen whole as Tab chooses it: a
// drag across the number and Ctrl+C copy the number, not the code; a
// double-click takes "PO-79501" whole; what is typed after lands in no box.
TEST_F(JobFormHandTest, TheJobNumberIsReadOffWhileTheServiceCodeHasTheKeyboard)
{
    PrefShowOwnNo = true;
    openModify(1001, QStringLiteral("PO-79501"));
    QLineEdit *code = form->serviceFields[0].code;
    code->setFocus(Qt::TabFocusReason);
    code->selectAll();
    ASSERT_TRUE(code->hasSelectedText());
    const QString codeText = code->text();
    QLabel *number = form->JobNumber;
    ASSERT_EQ(number->text(), QStringLiteral("PO-79501 (1001)"));
    EXPECT_EQ(corvane::test::CopiedOff(number), number->text());

    corvane::test::Hand hand(number);
    hand.doubleClick(number, QPoint(4, number->height() / 2));
    EXPECT_EQ(number->selectedText(), QStringLiteral("PO-79501"));

    QStringList boxes;
    for (const QLineEdit *e : form->findChildren<QLineEdit *>())
        boxes << e->text();
    corvane::test::TypeKeys(form->windowHandle(), QStringLiteral("1030"));
    QStringList after;
    for (const QLineEdit *e : form->findChildren<QLineEdit *>())
        after << e->text();
    EXPECT_EQ(after, boxes);
    EXPECT_EQ(code->text(), codeText);
}
