// A window opened while a cell or a box is being typed into, closed again by
// its Escape and by its button: the keyboard comes back where the
// despatcher sees it, no cell is open, and a digit typed next and the
// keyboard moved on send nothing. Real keys and clicks, on the development
// site's board.
#include "BoardSiteFixture.h"

#include "board/grid/JobGridModel.h"
#include "board/grid/RowAnchor.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "support/Hand.h"
#include "support/ShownWindows.h"
#include "support/TypedKeys.h"
#include "jobactions/Screens/TDropDownPicker.h"
#include "link/CommandAnswer.h"
#include "link/tman.h"
#include "manifests/Screens/TFNewManifest.h"
#include "manifests/Screens/TFNewManifestStop.h"
#include "timeprice/PricingSummaryRules.h"
#include "timeprice/Screens/TFSetTime.h"
#include "timeprice/Screens/TFpricingSummaryPelko.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using corvane::test::ButtonText;
using corvane::test::Hand;
using corvane::test::TypeKeys;
using corvane::test::waitFor;

class KeysAfterAWindowTest : public ::testing::Test, protected BoardSiteFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startBoardSite()) << siteError.toStdString();
        // No check list comes over the board as its lists come (a busy
        // machine's lists may come as a form is already open): the windows
        // over the board are the test's own.
        PrefDespatcherCheckList = false;
        ASSERT_TRUE(showBoard(1366, 744));
    }
    void TearDown() override
    {
        if (TFpricingSummaryPelko *w = PricingSummaryWindow())
            w->close();
        __global_completecust.clear();
        stopBoardSite();
    }

    void settle()
    {
        ASSERT_TRUE(quiet() && settled());
    }

    // What came on the wire from mark on, but the main window's clock check.
    QStringList sentSince(qsizetype mark)
    {
        QStringList sent;
        for (const devserver::Received &r : site.server().received().mid(mark))
            if (!r.xmlText.contains(QLatin1String("<timecheck")))
                sent << r.xmlText;
        return sent;
    }

    // Runs act, during which a modal window of class form comes up: once it
    // has the keyboard it is closed by its Escape, or by the hand's own way
    // of closing it (a button, a row chosen). The window closed, by its
    // title; empty when none came.
    static QString closingWhatComes(const char *form, const std::function<void(QWidget *)> &byHand,
                                    const std::function<void()> &act)
    {
        QString closed;
        QPointer<QWidget> acted;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->inherits(form) || !modal->isVisible())
                return;
            if (modal == acted) {
                ADD_FAILURE() << form << " stayed up";
                modal->close();
                return;
            }
            acted = modal;
            EXPECT_TRUE(QTest::qWaitForWindowActive(modal)) << form;
            closed = modal->windowTitle();
            if (byHand)
                byHand(modal);
            else
                QTest::keyClick(modal->windowHandle(), Qt::Key_Escape);
        });
        watch.start();
        act();
        return closed;
    }
    // A click on the window's button of that caption.
    static std::function<void(QWidget *)> clicking(const char *caption)
    {
        return [caption](QWidget *modal) {
            for (QAbstractButton *b : modal->findChildren<QAbstractButton *>())
                if (b->window() == modal && b->isVisible() && ButtonText(b) == QLatin1String(caption)) {
                    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
                    return;
                }
            ADD_FAILURE() << "no button " << caption;
        };
    }
};

// The pricing summary's three windows, each opened while a job's Items are
// typed into (15, never entered): Edit Job's times, Close Job's completion
// time (the site's customer to ask it for) and F5's customer search.
// Whichever way the window closes, the 15 was let go unsent (only Enter
// takes a cell), the grid holds no open cell, and a 7 typed next then a
// click on the Customer filter send nothing: the 7 never reaches the Items
// cell.
TEST_F(KeysAfterAWindowTest, ThePricingSummarysCellTakesNoKeyWhenAWindowItOpenedCloses)
{
    struct Case {
        const char *what;
        const char *form; // the window that opens
        std::function<void(QWidget *)> closes; // by the hand, other than by Escape
        enum { Click, Press, F5 } opens; // a click on the details' button, a press of it that leaves the
                                         // keyboard in the cell (as a key of the window would), F5 in the
                                         // Customer filter
    } cases[] = {
        {"Edit Job ...", "TFSetTime", clicking("Cancel"), Case::Click},
        {"Edit Job ...", "TFSetTime", clicking("Cancel"), Case::Press},
        {"Close Job", "TFSetCompleteTime", clicking("Ok"), Case::Click},
        // Its first customer chosen by a double click.
        {"the customer search", "TFZELSearchCustomer",
         [](QWidget *search) {
             auto *list = search->findChild<QTableWidget *>();
             ASSERT_TRUE(list);
             ASSERT_TRUE(waitFor([&] { return list->rowCount() > 0 && list->item(0, 0) && !list->item(0, 0)->text().isEmpty(); }));
             const QPoint at = list->visualItemRect(list->item(0, 0)).center();
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
         },
         Case::F5},
    };
    int row = 0;
    for (const auto &c : cases)
        for (const bool byEscape : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (c.opens == Case::Press ? " pressed" : "")
                         + (byEscape ? ", closed by Escape" : ", closed by the hand"));
            RunPricingSummaryPelko();
            TFpricingSummaryPelko *form = PricingSummaryWindow();
            ASSERT_TRUE(form);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
            QApplication::setActiveWindow(form);
            settle();
            RowAnchor::of(form->grid())->setLongestWait(10 * 60 * 1000);
            QTableView *grid = form->grid();
            QWidget *rows = grid->viewport();
            auto *model = static_cast<JobGridModel *>(grid->model());
            // A job of its own each time: Close Job completes the one before.
            ASSERT_GT(model->rowCount(), row);
            const JobKey job = model->rowAt(row++)->key;
            const TListJob *listed = form->job(job);
            ASSERT_TRUE(listed);
            __global_completecust = listed->client;
            const int items = model->columnOfKind(pricingsummary::Items);
            ASSERT_GE(items, 0);
            const QPoint onItems(grid->visualRect(model->index(model->rowOf(job), items)).center().x(),
                                 grid->rowViewportPosition(model->rowOf(job)) + 12);
            Hand hand(grid);
            QTest::mouseMove(rows, onItems);
            hand.click(rows, onItems);
            settle();
            ASSERT_EQ(form->detailsJob(), job.book);
            hand.wait(1000);
            hand.doubleClick(rows, onItems);
            auto *cell = qobject_cast<QLineEdit *>(form->focusWidget());
            ASSERT_TRUE(cell && rows->isAncestorOf(cell)) << "Items typed into";
            cell->selectAll();
            TypeKeys(form->windowHandle(), QStringLiteral("15"));
            const qsizetype before = site.server().received().size();

            QString closed;
            if (c.opens == Case::F5) {
                hand.click(form->customerFilter(), form->customerFilter()->rect().center());
                settle();
                closed = closingWhatComes(c.form, byEscape ? nullptr : c.closes,
                                          [&] { TypeKeys(form->windowHandle(), QStringLiteral("<F5>")); });
            } else {
                QPushButton *button = nullptr;
                for (QPushButton *b : form->details()->findChildren<QPushButton *>())
                    if (b->text() == QLatin1String(c.what))
                        button = b;
                ASSERT_TRUE(button);
                hand.wait(1000);
                closed = closingWhatComes(c.form, byEscape ? nullptr : c.closes, [&] {
                    if (c.opens == Case::Click)
                        hand.click(rows, button->mapTo(rows, button->rect().center()));
                    else
                        button->click();
                });
            }
            EXPECT_FALSE(closed.isEmpty()) << c.form << " did not open";
            settle();
            QStringList prices;
            for (const QString &sent : sentSince(before))
                if (sent.contains(QLatin1String("<instantprice")))
                    prices << sent;
            EXPECT_EQ(prices, QStringList()) << "the 15 never entered was sent";
            EXPECT_FALSE(grid->indexWidget(model->index(model->rowOf(job), items))) << "a cell open as the window closed";

            // The keyboard back: a 7, and the hand on to the Customer filter.
            const qsizetype mark = site.server().received().size();
            QApplication::setActiveWindow(form);
            TypeKeys(form->windowHandle(), QStringLiteral("7"));
            hand.wait(1000);
            hand.click(form->customerFilter(), form->customerFilter()->rect().center());
            settle();
            EXPECT_EQ(sentSince(mark), QStringList()) << "after " << closed.toStdString() << " closed";
            form->close();
            settle();
        }
}

// The builders' suburb pop-ups (New Manifest's Start Suburb, New Manifest
// Stop's suburb) opened as the hand enters the box, and Set Time's rate list
// opened as a code is typed on its free line, closed by Escape and by a row
// picked: the keyboard stays in the form where it was seen, and a 7 typed
// next with Tab after it send nothing.
TEST_F(KeysAfterAWindowTest, AFormsDropDownListLeavesTheKeysInTheFormWhenItCloses)
{
    const struct {
        const char *what;
        const char *form;
        QLineEdit *(*box)(QWidget *form); // the box its list serves
        const char *opens;                // typed in the box once clicked
        std::function<void()> open;
    } cases[] = {
        {"New Manifest", "TFNewManifest", [](QWidget *f) { return static_cast<TFNewManifest *>(f)->StartSuburb; }, "",
         [] {
             tman m;
             bool dontBill = false;
             CreateNewManifest(m, dontBill, nullptr, [](const tman &, bool) { return CommandAnswer{}; });
         }},
        {"New Manifest Stop", "TFNewManifestStop",
         [](QWidget *f) { return static_cast<TFNewManifestStop *>(f)->suburbName; }, "",
         [] { CreateNewManifestStop(1, 1, 0); }},
        {"Set Time", "TFSetTime",
         [](QWidget *f) {
             auto *times = static_cast<TFSetTime *>(f);
             for (int line = 1; line <= TFSetTime::Lines; ++line)
                 if (times->field(1, line)->isVisible() && times->field(1, line)->text().isEmpty())
                     return times->field(1, line);
             return static_cast<QLineEdit *>(nullptr);
         },
         "S",
         [] {
             // A job of the day given to a driver.
             const TListJob *job = nullptr;
             std::as_const(*jlHandler).ForEachActiveJob([&](const TListJob &j) {
                 if (!job && j.drno > 0)
                     job = &j;
             });
             ASSERT_TRUE(job) << "no job on its way";
             QDateTime start, finish;
             SetJobTime(*job, start, finish, false);
         }},
    };
    for (const auto &c : cases)
        for (const bool byEscape : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (byEscape ? ", its list closed by Escape" : ", a row picked"));
            QStringList sent;
            bool came = false;
            QTimer watch;
            watch.setInterval(10);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                QWidget *form = QApplication::activeModalWidget();
                if (!form || !form->inherits(c.form))
                    return;
                watch.stop();
                came = true;
                const auto close = qScopeGuard([form] { form->close(); });
                ASSERT_TRUE(QTest::qWaitForWindowActive(form));
                QLineEdit *box = c.box(form);
                ASSERT_TRUE(box);
                Hand hand(form);
                hand.click(box, box->rect().center());
                // The form holds the keyboard before a key is typed: under a
                // window manager the form is given it when the manager says.
                const auto holdsTheKeys = [&] { return QApplication::activeWindow() == form && box->hasFocus(); };
                const auto keysAt = [] {
                    const QWidget *active = QApplication::activeWindow();
                    const QWidget *focus = QApplication::focusWidget();
                    return std::string(", the active window ") + (active ? active->metaObject()->className() : "none")
                           + ", the keyboard in " + (focus ? focus->metaObject()->className() : "nothing");
                };
                ASSERT_TRUE(waitFor(holdsTheKeys)) << "the box does not hold the keyboard" << keysAt();
                TypeKeys(form->windowHandle(), QString::fromLatin1(c.opens));
                // A list chosen from is let go as it closes.
                QPointer<TDropDownPicker> list;
                ASSERT_TRUE(waitFor([&] {
                    for (TDropDownPicker *p : form->findChildren<TDropDownPicker *>())
                        if (p->isVisible())
                            list = p;
                    return list != nullptr;
                })) << "the list did not open";
                ASSERT_TRUE(waitFor(holdsTheKeys)) << "the list took the keyboard from the box" << keysAt();
                if (byEscape) {
                    TypeKeys(form->windowHandle(), QStringLiteral("<Esc>"));
                } else {
                    // Down hands the list the keys, the next Down moves to a
                    // row and Enter picks it.
                    TypeKeys(form->windowHandle(), QStringLiteral("<Down><Down><Enter>"));
                }
                ASSERT_TRUE(waitFor([&] { return !list || !list->isVisible(); })) << "the list stayed" << keysAt();
                ASSERT_TRUE(form->isVisible()) << "the form closed with its list";
                EXPECT_TRUE(form->isAncestorOf(QApplication::focusWidget())) << "the keyboard left the form" << keysAt();
                settle();
                const qsizetype mark = site.server().received().size();
                TypeKeys(form->windowHandle(), QStringLiteral("7<Tab>"));
                settle();
                sent = sentSince(mark);
                EXPECT_TRUE(form->isVisible());
            });
            watch.start();
            c.open();
            EXPECT_TRUE(came) << c.form << " did not open";
            EXPECT_EQ(sent, QStringList());
        }
}

}
