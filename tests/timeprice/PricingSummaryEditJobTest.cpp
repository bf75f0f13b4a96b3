// A window the pricing summary opens over its grid takes the keyboard whole:
// a cell of the grid being typed into is let go first, as Escape lets it go
// (only Enter takes a cell), so no key meant for the window falls into the
// cell and nothing typed there is sent.

#include "devserver/InstantPriceServer.h"
#include "devserver/JobDetailsServer.h"
#include "devserver/TimePriceServer.h"
#include "jobs/TJobListHandler.h"
#include "support/Hand.h"
#include "support/ModalWatch.h"
#include "support/SeededServer.h"
#include "support/TestMain.h"
#include "timeprice/PricingSummaryRules.h"
#include "timeprice/Screens/TFSetTime.h"
#include "timeprice/Screens/TFpricingSummaryPelko.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using corvane::test::dialogs;
using corvane::test::Hand;
using corvane::test::waitFor;
using namespace pricingsummary;

class PricingSummaryEditJobTest : public ::testing::Test, protected SeededServer {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        ASSERT_TRUE(startSeededServer(QDate(2021, 1, 7), [this] {
            details.install(server, store);
            timePrice.install(server, store);
            prices.install(server, store);
        }));
        InitJobListHandler();
    }
    void TearDown() override
    {
        window.reset();
        stopSeededServer();
    }

    QStringList instantPrices() const
    {
        QStringList sent;
        for (const devserver::Received &r : server.received())
            if (r.element == QLatin1String("instantprice"))
                sent << r.xmlText;
        return sent;
    }

    devserver::JobDetailsServer details;
    devserver::TimePriceServer timePrice;
    devserver::InstantPriceServer prices;
    std::unique_ptr<TFpricingSummaryPelko> window;
};

// Job 1001's Items typed into (5, never entered), then Edit Job … pressed,
// by the hand's click (clicked again should the first go to the cell) and
// by a press that leaves the keyboard where it is (as a key of the window
// presses a button). Either way, by the time the Set Time form asks for its
// job the cell has been let go, its 5 not sent, and the grid holds no cell
// being typed into: 1130 and Return typed next go to the form's From Time,
// which moves on and stays open, and nothing of it reaches the grid.
TEST_F(PricingSummaryEditJobTest, ACellBeingTypedIntoIsLetGoBeforeEditJobTakesTheKeyboard)
{
    const QString xml = QStringLiteral("<item list=\"joblist\"><job book=\"1001\" bday=\"1210107\" client=\"ACME\" "
                                       "driver=\"7\" timea=\"070120210610\" pcs=\"1\" wgt=\"10\"/></item>");
    pugi::xml_document doc;
    doc.load_string(xml.toUtf8().constData());
    jlHandler->JobListHandler(0, doc.document_element(), 0);
    for (const bool byHand : {true, false}) {
        SCOPED_TRACE(byHand ? "a click of the hand" : "a press that leaves the keyboard in the cell");
        server.clearReceived();
        window = std::make_unique<TFpricingSummaryPelko>();
        window->resize(1000, 600);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_EQ(window->rows().size(), 1u);
        QTableView *grid = window->grid();
        QWidget *rows = grid->viewport();
        const QModelIndex items = grid->model()->index(0, Items);
        const QPoint onItems(grid->visualRect(items).center().x(), grid->rowViewportPosition(0) + 12);
        Hand hand(grid);
        hand.click(rows, onItems);
        ASSERT_EQ(window->detailsJob(), 1001);
        hand.wait(1000);
        hand.doubleClick(rows, onItems);
        auto *cell = qobject_cast<QLineEdit *>(window->focusWidget());
        ASSERT_TRUE(cell && rows->isAncestorOf(cell)) << "Items typed into";
        cell->selectAll();
        QTest::keyClicks(cell, QStringLiteral("5"));

        QPushButton *editJob = nullptr;
        for (QPushButton *b : window->details()->findChildren<QPushButton *>())
            if (b->text() == QLatin1String("Edit Job ..."))
                editJob = b;
        ASSERT_TRUE(editJob);
        // As the form asks for its job, before it takes the keyboard.
        bool pressed = false, loaded = false, cellOpenAsLoaded = false;
        const devserver::Handler load = server.handler(QStringLiteral("booking"), QStringLiteral("version"));
        ASSERT_TRUE(load);
        server.registerHandler(QStringLiteral("booking"), QStringLiteral("version"), [&, load](const devserver::Request &r) {
            if (pressed) {
                loaded = true;
                cellOpenAsLoaded = cellOpenAsLoaded || grid->indexWidget(items);
            }
            return load(r);
        });
        bool opened = false, cellOpen = true;
        QString fromTime;
        ModalWatch<TFSetTime> form([&](TFSetTime &f) {
            opened = true;
            cellOpen = grid->indexWidget(items) != nullptr;
            // The hand types once the form is up for it.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
            QLineEdit *from = f.field(2, 1);
            Hand onForm(&f);
            onForm.click(from, from->rect().center());
            EXPECT_EQ(f.focusWidget(), from);
            QTest::keyClicks(from, QStringLiteral("1130"));
            QTest::keyClick(from, Qt::Key_Return);
            fromTime = from->text();
            EXPECT_TRUE(f.isVisible()) << "Enter in the form moves on";
            f.reject();
        });
        pressed = true;
        if (byHand) {
            // One click: it lets the cell go, and the form opens.
            hand.wait(1000);
            hand.click(rows, editJob->mapTo(rows, editJob->rect().center()));
        } else {
            editJob->click();
        }
        ASSERT_TRUE(opened) << dialogs().shownTexts().join(u'|').toStdString();
        EXPECT_TRUE(loaded);
        EXPECT_FALSE(cellOpenAsLoaded) << "the cell was still being typed into as the form loaded its job";
        EXPECT_FALSE(cellOpen) << "the cell was still being typed into under the form";
        EXPECT_EQ(fromTime, QStringLiteral("11:30"));
        ASSERT_TRUE(corvane::test::turnsPass());
        EXPECT_EQ(instantPrices(), QStringList()) << "the 5 never entered was sent";
        EXPECT_EQ(items.data().toString(), QStringLiteral("1")) << "the cell shows its job's value";
        EXPECT_FALSE(grid->indexWidget(items)) << "the cell opened again";
        server.registerHandler(QStringLiteral("booking"), QStringLiteral("version"), load);
        window.reset();
    }
}

}
