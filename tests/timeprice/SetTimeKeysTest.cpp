// Enter in the time forms, typed through the application as a hand types:
// it moves on through the boxes as Tab does and never saves the form; on OK
// it presses OK. A box that refused what it holds stops every way of
// finishing the form until it holds something it takes.

#include "SetTimeFixture.h"
#include "board/FormEscape.h"
#include "devserver/FirmFormHandlers.h"
#include "jobedit/Screens/TFSetTimeBrox.h"
#include "jobedit/Screens/TFSetTimeOGU.h"
#include "jobedit/Screens/TFSetTimeSollen.h"
#include "jobs/JobFields.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/ZELTools.h"
#include "jobactions/PickerHooks.h"
#include "jobedit/JobEditHooks.h"
#include "support/Hand.h"
#include "support/TestMain.h"
#include "support/TextsShownWhole.h"
#include "support/TypedKeys.h"
#include "timeprice/Screens/TFSetTime.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;

class SetTimeKeysBase : public SetTimeFixture<TFSetTime> {
protected:
    // The form shown on job book, holding the keyboard.
    std::unique_ptr<TFSetTime> shown(std::unique_ptr<TFSetTime> f, int book)
    {
        f->loadBook = book;
        f->loadbday = 1210107;
        EXPECT_TRUE(f->LoadJob());
        f->FormShow();
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        return f;
    }

    // The saves the server has received.
    int saves() const
    {
        int n = 0;
        for (const devserver::Received &r : server.received())
            n += r.element == QLatin1String("pricepay") && r.command == QLatin1String("update");
        return n;
    }

    std::string sent() const
    {
        QStringList what;
        for (const devserver::Received &r : server.received())
            what << r.element + QLatin1Char(' ') + r.command;
        return what.join(QStringLiteral(", ")).toStdString();
    }

    static void click(QWidget *w)
    {
        corvane::test::Hand hand(w->window());
        hand.wait(2000);
        hand.click(w, w->rect().center());
    }
};

// A time box that refused what it holds, as its form's own rule has it.
enum class Refusal {
    // The Set Time forms: the box is emptied; the line keeps its times, and
    // OK then saves them, the emptied box no time of 0.
    Emptied,
    // The firm forms: the box keeps the text, chosen to be typed over, and no
    // way of finishing the form goes while it holds it.
    KeptChosen,
};

// One time box of one form, the form opened afresh on job 1003 with the
// keyboard in it.
struct OpenedBox {
    std::unique_ptr<QDialog> form;
    QLineEdit *box = nullptr; // null where the form does not show the box
    QString name;
    QWidget *elsewhere = nullptr; // another box, for a click
    QAbstractButton *ok = nullptr;
    // What the job holds of its times, as the form has it.
    std::function<std::string()> held;
    // The form finished once the sweep is over.
    std::function<void()> finish;
};

struct TimeBoxRow {
    std::string form;
    Refusal refusal;
    std::function<OpenedBox()> open;
};

std::string TimesHeld(const TZELJob &job)
{
    QStringList held;
    for (const unanswered::Field &f : unanswered::TimeFields(job))
        held << f.label + QLatin1Char('=') + f.value;
    for (const TStop &stop : job.Stops)
        held << stop.NArrive.toString(Qt::ISODate) + QLatin1Char('/') + stop.NLeave.toString(Qt::ISODate);
    for (const QDateTime &t : {job.startJob, job.finishJob, job.startJobDriver, job.finishJobDriver})
        held << t.toString(Qt::ISODate);
    return held.join(u'|').toStdString();
}

class SetTimeKeysTest : public SetTimeKeysBase {
protected:
    void SetUp() override
    {
        SetTimeKeysBase::SetUp();
        devserver::installFirmFormHandlers(server);
    }

    // Line 1's times as typed before each refusal, as the server writes them.
    struct LineTime {
        int column;
        const char *typed, *saved, *attribute;
    };
    static constexpr LineTime lineTimes[] = {{2, "0700", "700", "cstart"},
                                             {3, "1130", "1130", "cfinish"},
                                             {7, "0715", "715", "dstart"},
                                             {8, "1145", "1145", "dfinish"}};

    OpenedBox openSetTime(const TimeFormKind &kind, QLineEdit *(*boxOf)(TFSetTime &))
    {
        store.seed(day());
        std::unique_ptr<TFSetTime> f = shown(kind.make(), 1003);
        TFSetTime *form = f.get();
        OpenedBox o;
        o.form = std::move(f);
        // A column the form does not show (the form with returns has no
        // driver times) is no box of it.
        if (!boxOf(*form)->isVisible())
            return o;
        o.box = boxOf(*form);
        o.name = o.box->objectName();
        o.elsewhere = form->field(4, 1);
        o.ok = form->okButton();
        for (const LineTime &t : lineTimes) {
            QLineEdit *b = form->field(t.column, 1);
            if (!b->isVisible())
                continue;
            click(b);
            QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(b, QString::fromLatin1(t.typed));
            QTest::keyClick(b, Qt::Key_Tab);
        }
        EXPECT_TRUE(waitFor([form] { return !form->runningPrice; })) << "the line's price came";
        o.held = [form] { return TimesHeld(form->myJob); };
        o.finish = [this, form] {
            click(form->okButton());
            ASSERT_TRUE(waitFor([form] { return form->result() == QDialog::Accepted; }, 15000))
                << dialogs().shownTexts().join(u'|').toStdString();
            const pugi::xml_node line = XMLFindChild(XMLFindChild(lastUpdate(), "stopaddress"), "service");
            for (const LineTime &t : lineTimes)
                if (form->field(t.column, 1)->isVisibleTo(form)) {
                    EXPECT_EQ(XMLGetNodeString(line, t.attribute), QString::fromLatin1(t.saved)) << t.attribute;
                }
        };
        return o;
    }

    template <class Form> using NamedBoxes = std::vector<std::pair<const char *, QLineEdit *>> (*)(Form &);

    template <class Form> OpenedBox openFirm(NamedBoxes<Form> boxesOf, std::size_t i)
    {
        store.seed(day());
        auto f = std::make_unique<Form>();
        Form *form = f.get();
        OpenedBox o;
        o.form = std::move(f);
        EXPECT_TRUE(form->LoadJob(1003, 1210107));
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        const auto boxes = boxesOf(*form);
        o.name = boxes[i].first;
        o.box = boxes[i].second;
        o.elsewhere = boxes[(i + 1) % boxes.size()].second;
        o.ok = form->Button3;
        o.held = [form] { return TimesHeld(form->myJob); };
        // Typed over with a time it reads, the box lets the form finish.
        o.finish = [this, form, box = o.box] {
            click(box);
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QStringLiteral("0930"));
            QTest::keyClick(box, Qt::Key_Tab);
            EXPECT_EQ(dialogs().shownTexts(), QStringList());
            click(form->Button3);
            EXPECT_TRUE(waitFor([form] { return form->result() == QDialog::Accepted; }, 15000))
                << dialogs().shownTexts().join(u'|').toStdString() << " after " << sent();
        };
        return o;
    }

    template <class Form>
    void addFirm(std::vector<TimeBoxRow> &rows, const char *name, std::size_t count, NamedBoxes<Form> boxesOf)
    {
        for (std::size_t i = 0; i < count; ++i)
            rows.push_back({name, Refusal::KeptChosen, [this, boxesOf, i] { return openFirm<Form>(boxesOf, i); }});
    }

    // Every time box of every form that has time boxes.
    std::vector<TimeBoxRow> rows()
    {
        std::vector<TimeBoxRow> rows;
        for (const TimeFormKind &kind : TimeFormKinds()) {
            std::vector<QLineEdit *(*)(TFSetTime &)> boxes = {
                [](TFSetTime &f) { return f.field(2, 1); }, [](TFSetTime &f) { return f.field(3, 1); },
                [](TFSetTime &f) { return f.field(7, 1); }, [](TFSetTime &f) { return f.field(8, 1); }};
            if (std::string(kind.name) == "Set Time VKR")
                for (auto depot : {+[](TFSetTime &f) { return static_cast<TFSetTimeVKR &>(f).startJob(); },
                                   +[](TFSetTime &f) { return static_cast<TFSetTimeVKR &>(f).finishJob(); },
                                   +[](TFSetTime &f) { return static_cast<TFSetTimeVKR &>(f).startJobDriver(); },
                                   +[](TFSetTime &f) { return static_cast<TFSetTimeVKR &>(f).finishJobDriver(); }})
                    boxes.push_back(depot);
            for (auto boxOf : boxes)
                rows.push_back({kind.name, Refusal::Emptied, [this, &kind, boxOf] { return openSetTime(kind, boxOf); }});
        }
        addFirm<TFSetTimeBrox>(rows, "Brox Job Modify", 4, [](TFSetTimeBrox &f) {
            return std::vector<std::pair<const char *, QLineEdit *>>{
                {"Edit11", f.Edit11}, {"Edit12", f.Edit12}, {"Edit13", f.Edit13}, {"Edit14", f.Edit14}};
        });
        addFirm<TFSetTimeDWE>(rows, "DWE Job Modify", 4, [](TFSetTimeDWE &f) {
            return std::vector<std::pair<const char *, QLineEdit *>>{
                {"Edit11", f.Edit11}, {"Edit12", f.Edit12}, {"Edit13", f.Edit13}, {"Edit14", f.Edit14}};
        });
        addFirm<TFSetTimeOGU>(rows, "OGU Transport Job Modify", 4, [](TFSetTimeOGU &f) {
            return std::vector<std::pair<const char *, QLineEdit *>>{
                {"PUarrive", f.PUarrive}, {"PULeave", f.PULeave}, {"DELArrive", f.DELArrive}, {"DELLeave", f.DELLeave}};
        });
        addFirm<TFSetTimeSollen>(rows, "Sollen Job Modify", 2, [](TFSetTimeSollen &f) {
            return std::vector<std::pair<const char *, QLineEdit *>>{{"drArriveTime", f.drArriveTime},
                                                                     {"cArriveTime", f.cArriveTime}};
        });
        return rows;
    }
};

// In each time form, 0900 and Return in a line's From Time takes the time
// and moves on to its To Time; 1130 and Return there moves on again; Return
// in the Break box and in the Service box, nothing changed, moves on too.
// Return on OK moves on past it too. Nothing is saved and the form stays
// open, until Space on OK saves the times typed.
TEST_F(SetTimeKeysTest, EnterMovesOnThroughEveryTimeFormAndOnlyOkSaves)
{
    for (const TimeFormKind &form : TimeFormKinds()) {
        SCOPED_TRACE(form.name);
        store.seed(day());
        server.clearReceived();
        dialogs().clear();
        std::unique_ptr<TFSetTime> f = shown(form.make(), 1003);
        QLineEdit *from = f->field(2, 1), *to = f->field(3, 1);
        ASSERT_TRUE(from->isVisible() && from->isEnabled());
        click(from);
        ASSERT_TRUE((f->focusWidget() == from));
        QTest::keyClick(from, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(from, QStringLiteral("0900"));
        QTest::keyClick(from, Qt::Key_Return);
        ASSERT_TRUE(f->isVisible()) << "Return in From Time closed the form: " << sent();
        EXPECT_EQ(from->text(), QStringLiteral("09:00"));
        ASSERT_TRUE((f->focusWidget() == to)) << "the keyboard is in " << corvane::test::Named(f->focusWidget()).toStdString();

        QTest::keyClick(to, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(to, QStringLiteral("1130"));
        QTest::keyClick(to, Qt::Key_Return);
        ASSERT_TRUE(f->isVisible()) << "Return in To Time closed the form: " << sent();
        EXPECT_EQ(to->text(), QStringLiteral("11:30"));
        EXPECT_FALSE((f->focusWidget() == to));
        for (QLineEdit *box : {f->field(4, 1), f->field(1, 1)}) {
            SCOPED_TRACE(box->objectName().toStdString());
            box->setFocus(Qt::MouseFocusReason);
            ASSERT_TRUE((f->focusWidget() == box));
            QTest::keyClick(box, Qt::Key_Return);
            ASSERT_TRUE(f->isVisible()) << "Return closed the form: " << sent();
            EXPECT_FALSE((f->focusWidget() == box));
        }
        EXPECT_EQ(saves(), 0) << sent();
        EXPECT_NE(f->result(), QDialog::Accepted);

        f->okButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f->okButton(), Qt::Key_Return);
        ASSERT_TRUE(f->isVisible()) << "Return on OK closed the form: " << sent();
        EXPECT_FALSE((f->focusWidget() == f->okButton()));
        EXPECT_EQ(saves(), 0) << sent();
        f->okButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f->okButton(), Qt::Key_Space);
        ASSERT_TRUE(waitFor([&] { return f->result() == QDialog::Accepted; }, 15000))
            << dialogs().shownTexts().join(u'|').toStdString();
        const pugi::xml_node line = XMLFindChild(XMLFindChild(lastUpdate(), "stopaddress"), "service");
        EXPECT_EQ(XMLGetNodeString(line, "cstart"), QStringLiteral("900"));
        EXPECT_EQ(XMLGetNodeString(line, "cfinish"), QStringLiteral("1130"));
        EXPECT_EQ(saves(), 1) << sent();
        // A failing case stops at its first failure, rather than every form
        // after it waiting out its time.
        if (HasFailure())
            return;
    }
}

// Every time box of every form with time boxes, 2599 typed into it, then
// left each way a hand leaves it: Tab, Shift+Tab, a click on another box,
// Return, a click on OK, Alt+O (OK's own key where OK has one; elsewhere it
// types nothing and Tab leaves), and Escape answered No before a Tab. Each
// way says "Unknown time format" once and gives the keyboard back to the
// box, which holds what its form's rule says; nothing goes to the server,
// the form stays open and the job keeps its times. The form then finishes:
// Set Time saves the line's times; a firm form saves once its box is typed
// over with a time.
TEST_F(SetTimeKeysTest, ARefusedTimeIsSaidOnceEachWayOutAndNothingOfItIsKept)
{
    formescape::Install();
    // Each box said takes the keyboard from the form while it is up, as a
    // window system gives it to the box, and gives it back as it goes.
    QWidget elsewhere;
    elsewhere.resize(120, 60);
    elsewhere.show();
    QWidget *shownForm = nullptr;
    const auto clearSaid = [&] {
        dialogs().clear();
        dialogs().whileOpen = [&](const platform::DialogRecord &) {
            QApplication::setActiveWindow(&elsewhere);
            if (shownForm)
                QApplication::setActiveWindow(shownForm);
        };
    };
    const auto removeRule = qScopeGuard([] {
        formescape::Remove();
        dialogs().whileOpen = nullptr;
    });
    struct Way {
        const char *name;
        std::function<void(OpenedBox &)> leave;
        bool asks; // Escape's question, answered No
    };
    const Way ways[] = {
        {"Tab", [](OpenedBox &o) { QTest::keyClick(o.box, Qt::Key_Tab); }, false},
        {"Shift+Tab", [](OpenedBox &o) { QTest::keyClick(o.box, Qt::Key_Tab, Qt::ShiftModifier); }, false},
        {"a click on another box", [](OpenedBox &o) { click(o.elsewhere); }, false},
        {"Return", [](OpenedBox &o) { QTest::keyClick(o.box, Qt::Key_Return); }, false},
        {"a click on OK", [](OpenedBox &o) { click(o.ok); }, false},
        {"Alt+O",
         [](OpenedBox &o) {
             QTest::keyClick(o.box, Qt::Key_O, Qt::AltModifier);
             if (QKeySequence::mnemonic(o.ok->text()).isEmpty()) {
                 // No button takes it: nothing typed, the box not left.
                 EXPECT_EQ(o.box->text(), QStringLiteral("2599")) << "Alt+O typed into the box";
                 EXPECT_EQ(dialogs().shownTexts(), QStringList());
                 QTest::keyClick(o.box, Qt::Key_Tab);
             } else {
                 EXPECT_TRUE(waitFor([&o] { return !o.ok->isDown(); })) << "OK's press ended";
             }
         },
         false},
        {"Escape answered No, then Tab",
         [](OpenedBox &o) {
             dialogs().queueAnswer(platform::DialogAnswer::No);
             QTest::keyClick(o.box, Qt::Key_Escape);
             QTest::keyClick(o.box, Qt::Key_Tab);
         },
         true},
    };
    for (const TimeBoxRow &row : rows()) {
        OpenedBox o = row.open();
        if (HasFailure())
            return;
        if (!o.box)
            continue;
        shownForm = o.form.get();
        const std::string where = row.form + " " + o.name.toStdString();
        SCOPED_TRACE(where);
        const std::string held = o.held();
        for (const Way &way : ways) {
            SCOPED_TRACE(way.name);
            click(o.box);
            ASSERT_TRUE((o.form->focusWidget() == o.box))
                << "the keyboard is in " << corvane::test::Named(o.form->focusWidget()).toStdString();
            QTest::keyClick(o.box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(o.box, QStringLiteral("2599"));
            clearSaid();
            server.clearReceived();
            way.leave(o);
            QCoreApplication::processEvents();
            const QStringList said = way.asks ? QStringList{formescape::CloseQuestion(), UnknownTimeText()}
                                              : QStringList{UnknownTimeText()};
            EXPECT_EQ(dialogs().shownTexts(), said);
            ASSERT_TRUE(o.form->isVisible());
            EXPECT_NE(o.form->result(), QDialog::Accepted);
            if (row.refusal == Refusal::Emptied) {
                EXPECT_TRUE(o.box->text().isEmpty()) << o.box->text().toStdString();
            } else {
                EXPECT_EQ(o.box->text(), QStringLiteral("2599"));
                EXPECT_EQ(o.box->selectedText(), o.box->text()) << "chosen to be typed over";
            }
            EXPECT_TRUE((o.form->focusWidget() == o.box))
                << "the keyboard is in " << corvane::test::Named(o.form->focusWidget()).toStdString();
            EXPECT_TRUE(server.received().isEmpty()) << sent();
            EXPECT_EQ(o.held(), held) << "the job keeps its times";
            // A failing case stops at its first failure, rather than every
            // box after it waiting out the time its form was given to save.
            if (HasFailure())
                return;
        }
        clearSaid();
        o.finish();
        shownForm = nullptr;
        if (HasFailure())
            return;
    }
}


// A code typed on the free line adds a line. The keyboard moved on towards
// OK, by Tab or by Enter, lands in the new line's driver box instead, its
// number chosen to be typed over; once: moved on from there it reaches OK.
// Nothing is priced or saved meanwhile. The forms without a driver box let
// the keyboard reach OK.
TEST_F(SetTimeKeysTest, ANewLinesDriverTakesTheKeyboardOnceOnTheWayToOk)
{
    InstallPickers();
    PrefAllowMultiDriver = true;
    // Job 1003 in the job list, its driver 15.
    pugi::xml_document listed;
    listed.load_string("<item><job book=\"1003\" bday=\"1210107\" client=\"BETA\" driver=\"15\"/></item>");
    jlHandler->JobListHandler(0, listed.document_element(), 0);
    ResetDriverListHandler();
    auto driver = std::make_unique<TdriverDetails>();
    driver->drNumber = 15;
    driver->drno = driver->despno = QStringLiteral("15");
    dlHandler->AddDriver(std::move(driver));

    for (const TimeFormKind &kind : TimeFormKinds())
        for (const char *key : {"<Tab>", "<Enter>"}) {
            SCOPED_TRACE(std::string(kind.name) + ", " + key);
            const bool hasDriverBox = kind.name == std::string("Set Time") || kind.name == std::string("Set Time Orvel");
            store.seed(day());
            std::unique_ptr<TFSetTime> made = kind.make();
            made->hasListJob = true;
            std::unique_ptr<TFSetTime> f = shown(std::move(made), 1003);
            server.clearReceived();
            dialogs().clear();
            QWidget *ok = f->okButton();
            QLineEdit *driverBox = f->field(12, 3);
            click(f->field(1, 3));
            corvane::test::TypeKeys(f->windowHandle(), QStringLiteral("STD"));
            // On towards OK; a press on OK would save.
            for (int n = 0; n < 20 && f->focusWidget() != ok && f->focusWidget() != driverBox; ++n)
                corvane::test::TypeKeys(f->windowHandle(), QString::fromLatin1(key));
            ASSERT_TRUE(f->lineService(3));
            EXPECT_EQ(f->lineService(3)->Code, QStringLiteral("STD"));
            if (hasDriverBox) {
                ASSERT_EQ(f->focusWidget(), driverBox)
                    << "the keyboard is in " << corvane::test::Named(f->focusWidget()).toStdString();
                EXPECT_EQ(driverBox->text(), QStringLiteral("0015"));
                EXPECT_EQ(driverBox->selectedText(), driverBox->text());
                for (int n = 0; n < 20 && f->focusWidget() != ok; ++n) {
                    corvane::test::TypeKeys(f->windowHandle(), QStringLiteral("<Tab>"));
                    ASSERT_NE(f->focusWidget(), driverBox) << "sent to the driver box again";
                }
            }
            EXPECT_EQ(f->focusWidget(), ok) << "the keyboard is in "
                                            << corvane::test::Named(f->focusWidget()).toStdString();
            EXPECT_TRUE(f->isVisible());
            EXPECT_TRUE(waitFor([&] { return !f->runningPrice; }));
            EXPECT_EQ(server.received().size(), 0) << sent();
            EXPECT_EQ(dialogs().shownTexts(), QStringList());
            if (HasFailure())
                return;
        }
}

}
