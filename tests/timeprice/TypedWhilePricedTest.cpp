// A price that comes in while the despatcher types: every time form shows
// its lines again, and the box he is typing in keeps what he typed there,
// its cursor with it, whatever its column; once he leaves it the form takes
// it and prices it, once.

#include "SetTimeFixture.h"
#include "devserver/FirmFormHandlers.h"
#include "jobactions/PickerHooks.h"
#include "jobedit/JobEditHooks.h"
#include "jobedit/Screens/TFSetTimeBrox.h"
#include "jobedit/Screens/TFSetTimeOGU.h"
#include "jobedit/Screens/TFSetTimeSollen.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "support/Hand.h"
#include "support/HeldAnswer.h"
#include "support/TestMain.h"
#include "support/TextsShownWhole.h"
#include "support/TypedKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using corvane::test::dialogs;
using corvane::test::Hand;
using corvane::test::TypeKeys;
using corvane::test::waitFor;

// The request a form prices its job with.
struct PriceRequest {
    const char *module, *element, *command; // an empty command: any of the element's
};
constexpr PriceRequest PricePay{"despatch", "pricepay", "price"};
constexpr PriceRequest Quote{"booking", "booking", ""};

// Job 1003 (Beta Freight, rates HR, STD and WP), in the job list with its
// driver 15: line 1 is HR from 07:00 to 11:30, line 2 WP without times; both
// hourly.
class TypedWhilePricedTest : public SetTimeFixture<TFSetTime> {
protected:
    void SetUp() override
    {
        SetTimeFixture::SetUp();
        devserver::installFirmFormHandlers(server);
        InstallPickers();
        PrefAllowMultiDriver = true;
        PrefmanualPricedTimeBasedJobs = true;
        pugi::xml_document listed;
        listed.load_string("<item><job book=\"1003\" bday=\"1210107\" client=\"BETA\" driver=\"15\"/></item>");
        jlHandler->JobListHandler(0, listed.document_element(), 0);
        ResetDriverListHandler();
        auto driver = std::make_unique<TdriverDetails>();
        driver->drNumber = 20;
        driver->drno = driver->despno = QStringLiteral("20");
        driver->visible = true;
        dlHandler->AddDriver(std::move(driver));
    }
    void TearDown() override
    {
        ResetJobEditPickers();
        ResetDriverListHandler();
        SetTimeFixture::TearDown();
    }

    static void showActive(QWidget *form)
    {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    int prices(const PriceRequest &r) const
    {
        int n = 0;
        for (const devserver::Received &got : server.received())
            n += got.module == QLatin1String(r.module) && got.element == QLatin1String(r.element)
                 && (!*r.command || got.command == QLatin1String(r.command));
        return n;
    }
    // Line 1..6 as the last price asked for sent it.
    pugi::xml_node pricedLine(int line)
    {
        m_doc = std::make_shared<pugi::xml_document>();
        for (const devserver::Received &r : server.received())
            if (r.element == QLatin1String("pricepay") && r.command == QLatin1String("price")) {
                const QByteArray text = r.xmlText.toUtf8();
                m_doc = std::make_shared<pugi::xml_document>();
                m_doc->load_buffer(text.constData(), std::size_t(text.size()));
            }
        pugi::xml_node stop = XMLFindChild(XMLFindChild(m_doc->document_element(), "pricepay"), "stopaddress");
        pugi::xml_node service = XMLFindChild(stop, "service");
        for (int n = 1; n < line && service; ++n)
            service = XMLNextSibling(service, "service");
        return service;
    }
    std::string sent() const
    {
        QStringList what;
        for (const devserver::Received &r : server.received())
            what << r.element + QLatin1Char(' ') + r.command;
        return what.join(QStringLiteral(", ")).toStdString();
    }

    // "1:15" typed over what trigger holds, and a click on target: the price
    // of the change is held while keys are typed into target.
    // Left there and then (leftMeanwhile), the change has its own price; the
    // answer held comes only after the change's re-price has ticked (ticked),
    // as on a machine too busy to answer sooner.
    // Otherwise what target shows once the price has come is as typed, the
    // keyboard and the cursor where they were; Tab leaves it, and its exit
    // prices it once (where the form's exit prices at all).
    void typeWhilePriced(QWidget *form, QLineEdit *trigger, QLineEdit *target, const QString &keys,
                         const PriceRequest &request, const std::function<bool()> &priced, bool leftMeanwhile,
                         bool pricesOnLeaving = true, const std::function<bool()> &ticked = {})
    {
        server.clearReceived();
        dialogs().clear();
        Hand hand(form);
        hand.click(trigger, trigger->rect().center());
        TypeKeys(form->windowHandle(), QStringLiteral("<Ctrl+A>1:15"));
        QString typed;
        int cursor = -1;
        HeldAnswer held(server, QString::fromLatin1(request.module), QString::fromLatin1(request.element),
                        QString::fromLatin1(request.command), [&] {
                            TypeKeys(form->windowHandle(), QStringLiteral("<Ctrl+A>") + keys + QStringLiteral("<Left>"));
                            typed = target->text();
                            cursor = target->cursorPosition();
                            if (leftMeanwhile) {
                                TypeKeys(form->windowHandle(), QStringLiteral("<Tab>"));
                                if (ticked) {
                                    ASSERT_TRUE(waitFor(ticked)) << "the change's re-price never ticked";
                                }
                            }
                        });
        hand.click(target, target->rect().center());
        // What was done while the price was held failed: stop there.
        if (HasFailure())
            return;
        ASSERT_TRUE(waitFor([&] { return held.held() == 1 && priced(); })) << "no price came: " << sent();
        EXPECT_EQ(typed, keys) << "the keys went to " << corvane::test::Named(QApplication::focusWidget()).toStdString();
        if (!leftMeanwhile) {
            EXPECT_EQ(target->text(), typed) << "what was typed is gone";
            EXPECT_EQ(QApplication::focusWidget(), target);
            EXPECT_EQ(target->cursorPosition(), cursor);
            EXPECT_EQ(prices(request), 1) << sent();
            TypeKeys(form->windowHandle(), QStringLiteral("<Tab>"));
            ASSERT_TRUE(waitFor(priced)) << sent();
        }
        EXPECT_EQ(prices(request), pricesOnLeaving ? 2 : 1) << "leaving the box: " << sent();
        EXPECT_EQ(dialogs().shownTexts(), QStringList());
    }

    // A box of a line of a Set Time form that takes the line's value typed.
    struct Column {
        const char *what;
        // The box typed in, or none where the form has no such box.
        std::function<QLineEdit *(TFSetTime &)> box;
        int line;
        const char *keys;
        // The line priced by hand, so that its typed amount stands.
        bool manual;
        // Whether the form holds what was typed, once the box is left.
        std::function<bool(TFSetTime &)> taken;
    };
    std::vector<Column> columns()
    {
        const auto vkr = [](TFSetTime &f) { return dynamic_cast<TFSetTimeVKR *>(&f); };
        return {
            {"the code, its rate list open", [](TFSetTime &f) { return f.field(1, 2); }, 2, "STD", false,
             [](TFSetTime &f) { return f.lineService(2)->Code == QLatin1String("STD"); }},
            {"the quantity", [](TFSetTime &f) { return f.field(5, 2); }, 2, "45", false,
             [](TFSetTime &f) { return f.lineService(2)->qty != Currency::fromUnits(30); }},
            {"the customer To Time", [](TFSetTime &f) { return f.field(3, 1); }, 1, "1200", false,
             [](TFSetTime &f) { return f.lineService(1)->cfinish == QTime(12, 0); }},
            {"the driver To Time", [](TFSetTime &f) { return f.field(8, 1); }, 1, "1215", false,
             [](TFSetTime &f) { return f.lineService(1)->dfinish == QTime(12, 15); }},
            // Priced as typed; the hourly rate of a site that has one may price it again.
            {"Price (Ex)", [](TFSetTime &f) { return f.field(6, 2); }, 2, "12.34", true,
             [this](TFSetTime &) { return XMLGetNodeCents(pricedLine(2), "fee") == Currency::fromCents(1234); }},
            {"Driver Pay", [](TFSetTime &f) { return f.field(11, 2); }, 2, "7.50", true,
             [](TFSetTime &f) { return f.lineService(2)->dpay == Currency::fromCents(750); }},
            {"the driver", [](TFSetTime &f) { return f.field(12, 2); }, 2, "20", false,
             [](TFSetTime &f) { return f.myJob.multiDrno[1] == 20; }},
            {"the pay rate", [vkr](TFSetTime &f) { return vkr(f) ? vkr(f)->payRate(2) : nullptr; }, 2, "31.50", false,
             [](TFSetTime &f) { return f.lineService(2)->overridePayRate == Currency::fromCents(3150); }},
            {"a depot time", [vkr](TFSetTime &f) { return vkr(f) ? vkr(f)->startJob() : nullptr; }, 1, "0615", false,
             [](TFSetTime &f) { return f.myJob.startJob.time() == QTime(6, 15); }},
            {"the pickup return",
             [](TFSetTime &f) {
                 auto *returns = dynamic_cast<TFSetTimeWithReturn *>(&f);
                 return returns ? returns->pickupReturn(1) : nullptr;
             },
             1, "20", false, [](TFSetTime &f) { return f.lineService(1)->preturn == 20; }},
        };
    }

    // In every form of every kind, each column's box typed in while the price
    // of another line's change is held.
    void typeInEveryColumn(bool leftMeanwhile)
    {
        for (const TimeFormKind &kind : TimeFormKinds())
            for (const Column &c : columns()) {
                SCOPED_TRACE(std::string(kind.name) + ", " + c.what);
                store.seed(day());
                std::unique_ptr<TFSetTime> f = kind.make();
                f->hasListJob = true;
                f->loadBook = 1003;
                f->loadbday = 1210107;
                ASSERT_TRUE(f->LoadJob());
                f->FormShow();
                QLineEdit *box = c.box(*f);
                if (!box || box->isHidden())
                    continue;
                showActive(f.get());
                TFSetTime *form = f.get();
                const auto priced = [form] { return !form->runningPrice && !form->Timer.isActive(); };
                if (c.manual) {
                    // Priced by hand, the line's amounts take typing once the
                    // line rules have run again.
                    if (!f->manual(c.line)->isHidden() && !f->manual(c.line)->isChecked())
                        f->manual(c.line)->click();
                    if (auto *returns = dynamic_cast<TFSetTimeWithReturn *>(form);
                        returns && !returns->manoverride()->isChecked())
                        returns->manoverride()->click();
                    f->RunPrice();
                    ASSERT_TRUE(waitFor(priced));
                }
                ASSERT_TRUE(box->isEnabled() && !box->isReadOnly());
                typeWhilePriced(form, f->field(5, c.line == 1 ? 2 : 1), box, QString::fromLatin1(c.keys), PricePay,
                                priced, leftMeanwhile, true, [form] { return !form->Timer.isActive(); });
                if (HasFailure())
                    return;
                EXPECT_TRUE(c.taken(*f)) << "the line did not take what was typed";
                // A failing case stops at its first failure, rather than every
                // form and column after it waiting out its prices' time.
                if (HasFailure())
                    return;
            }
    }

private:
    std::shared_ptr<pugi::xml_document> m_doc;
};

// Every column a time form types a line's value in, on every time form that
// has it: the price of another line's change comes in while the box is
// typed in, and the box keeps what is typed; leaving it, the line takes it
// and is priced once more.
TEST_F(TypedWhilePricedTest, TheBoxBeingTypedInKeepsItsTypingWhenThePriceComes)
{
    typeInEveryColumn(false);
}

// The same box typed in and left before that price comes: the line keeps
// what was typed, and its own price follows. The price that comes priced the
// job as it was sent, before the change.
TEST_F(TypedWhilePricedTest, AValueTakenWhileAPriceIsOnItsWayIsNotUndoneByIt)
{
    typeInEveryColumn(true);
}

// The firms' time forms show their rows again after a price the same way:
// the row box being typed in keeps what is typed.
TEST_F(TypedWhilePricedTest, AFirmFormsRowBeingTypedInKeepsItsTypingWhenThePriceComes)
{
    const struct {
        const char *form;
        std::function<std::unique_ptr<TFFirmJobModify>()> make;
        PriceRequest request;
    } forms[] = {
        {"Brox", [] { return std::make_unique<TFSetTimeBrox>(); }, Quote},
        {"DWE", [] { return std::make_unique<TFSetTimeDWE>(); }, Quote},
        {"OGU", [] { return std::make_unique<TFSetTimeOGU>(); }, PricePay},
        {"Sollen", [] { return std::make_unique<TFSetTimeSollen>(); }, PricePay},
    };
    const struct {
        const char *what;
        QLineEdit *TFirmService::*box;
        const char *keys;
        std::function<bool(const TService &)> taken;
        bool pricesOnLeaving;
    } columns[] = {
        {"the code, its rate list open", &TFirmService::code, "STD",
         [](const TService &l) { return l.Code == QLatin1String("STD"); }, true},
        {"the quantity", &TFirmService::qty, "45", [](const TService &l) { return l.qty != Currency::fromUnits(30); },
         true},
        // Where a form takes an amount typed on a row (OGU), it keeps it unpriced.
        {"the amount", &TFirmService::TEx, "12.34",
         [](const TService &l) { return l.charge == Currency::fromCents(1234); }, false},
    };
    for (const auto &kind : forms)
        for (const auto &c : columns) {
            SCOPED_TRACE(std::string(kind.form) + ", " + c.what);
            store.seed(day());
            std::unique_ptr<TFFirmJobModify> f = kind.make();
            ASSERT_TRUE(f->LoadJob(1003, 1210107));
            showActive(f.get());
            QLineEdit *box = f->serviceFields[1].*c.box;
            if (box->isReadOnly() || !box->isEnabled())
                continue;
            TFFirmJobModify *form = f.get();
            typeWhilePriced(form, f->serviceFields[0].qty, box, QString::fromLatin1(c.keys), kind.request,
                            [form] { return !form->reprice.running(); }, false, c.pricesOnLeaving);
            if (HasFailure())
                return;
            EXPECT_TRUE(c.taken(f->myJob.Stops[1].SServices[1])) << "the row's line did not take what was typed";
            if (HasFailure())
                return;
        }
}


// A code box is left as its window loses the keyboard (another window comes
// over it): the code typed is taken there and then, and the lines shown
// again show the box what its line now holds, though it still holds the
// form's keyboard.
TEST_F(TypedWhilePricedTest, ACodeTakenAsTheWindowLosesTheKeyboardShowsItsLineAfter)
{
    const struct {
        const char *what;
        int line;
        const char *keys;
        const char *shown; // then, in the box
    } cases[] = {
        {"a line's code emptied: the line below comes up", 1, "<Ctrl+A><Back>", "WP"},
        {"a code in small letters on the free line", 3, "std", "STD"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        store.seed(day());
        auto f = std::make_unique<TFSetTime>();
        f->loadBook = 1003;
        f->loadbday = 1210107;
        ASSERT_TRUE(f->LoadJob());
        f->FormShow();
        showActive(f.get());
        QLineEdit *code = f->field(1, c.line);
        Hand(f.get()).click(code, code->rect().center());
        TypeKeys(f->windowHandle(), QString::fromLatin1(c.keys));
        QWidget other;
        other.resize(100, 100);
        showActive(&other);
        ASSERT_TRUE(waitFor([&] { return !f->runningPrice; }));
        EXPECT_EQ(f->focusWidget(), code);
        ASSERT_TRUE(f->lineService(c.line));
        EXPECT_EQ(f->lineService(c.line)->Code, QString::fromLatin1(c.shown));
        EXPECT_EQ(code->text(), QString::fromLatin1(c.shown));
        if (HasFailure())
            return;
    }
}


// A Manual box ticked (or cleared) by the hand stays as it was left when the
// lines are shown again without a price: a line added on the free line, a
// line above taken away (the box's line moves up with its tick), and when a
// price comes in.
TEST_F(TypedWhilePricedTest, AManualBoxStaysAsTheHandLeftItWhenTheLinesAreShownAgain)
{
    const struct {
        const char *what;
        int line;       // whose Manual box is clicked
        const char *keys; // in the code box of line codeLine, then Tab
        int codeLine;
        int shownOn;    // the box's line after
    } cases[] = {
        {"a line added on the free line", 1, "STD", 3, 1},
        {"the line above taken away", 2, "<Ctrl+A><Back>", 1, 1},
        {"a price come in", 1, "", 0, 1},
    };
    for (const TimeFormKind &kind : TimeFormKinds())
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.what);
            store.seed(day());
            std::unique_ptr<TFSetTime> f = kind.make();
            f->loadBook = 1003;
            f->loadbday = 1210107;
            ASSERT_TRUE(f->LoadJob());
            f->FormShow();
            if (f->manual(c.line)->isHidden())
                continue;
            showActive(f.get());
            Hand(f.get()).click(f->manual(c.line), f->manual(c.line)->rect().center());
            const bool ticked = f->manual(c.line)->isChecked();
            if (c.codeLine) {
                QLineEdit *code = f->field(1, c.codeLine);
                Hand(f.get()).click(code, code->rect().center());
                TypeKeys(f->windowHandle(), QString::fromLatin1(c.keys) + QStringLiteral("<Tab>"));
            } else {
                f->RunPrice();
            }
            ASSERT_TRUE(waitFor([&] { return !f->runningPrice; })) << sent();
            EXPECT_EQ(f->manual(c.shownOn)->isChecked(), ticked);
            if (HasFailure())
                return;
        }
}

}
