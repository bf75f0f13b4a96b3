// The job form driven as a despatcher's hand drives it: mouse clicks on the
// widgets and keys typed into whatever has the focus, with the console's own
// rate and suburb pickers.
#include "devserver/DevServer.h"
#include "jobactions/PickerHooks.h"
#include "jobactions/Screens/TFJobModSetSuburb.h"
#include "jobactions/Screens/TFRateSearch.h"
#include "jobedit/Frames/TStopAddress.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/JobFormRequests.h"
#include "jobedit/Screens/TFJobMod.h"
#include "jobs/Suburbs.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "support/ModalWatch.h"
#include "support/SeededServer.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;

const QString RateNotFound = QStringLiteral("Failed to find this rate.");

class JobFormHandTest : public ::testing::Test, protected SeededServer {
protected:
    void SetUp() override
    {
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

    void openModify(int book)
    {
        const std::optional<TZELJob> job = LoadJobByJobNo(book, JobDayFromDate(LocalToday()));
        ASSERT_TRUE(job.has_value());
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
        {"S", true, "", 0, false},     // emptied: the line goes
        {"ZZ", false, "", 1, true},    // no such rate: said, and the row shows its line again
        {"EXP", false, "EXP", 1, false},
        {"FL", false, "FL", 1, false}, // an amount rate, whose amount would take the focus after Tab
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs().clear();
        openNewJob();
        QLineEdit *code = form->serviceFields[0].code;
        click(code);
        type(QString::fromLatin1(c.typed));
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
