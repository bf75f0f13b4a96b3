#include "platform/AnswerWait.h"
#include "platform/ConsoleApplication.h"
#include "support/Hand.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleHints>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

using platform::AnswerWait;

namespace {

// A form with a field, OK (the default button), Cancel and a button that was
// off before anything was sent.
struct Form {
    QDialog window;
    QLineEdit *edit = new QLineEdit(&window);
    QPushButton *ok = new QPushButton(QStringLiteral("&Ok"), &window);
    QPushButton *cancel = new QPushButton(QStringLiteral("&Cancel"), &window);
    QPushButton *off = new QPushButton(QStringLiteral("Off"), &window);

    Form()
    {
        auto *layout = new QHBoxLayout(&window);
        for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(ok), static_cast<QWidget *>(cancel),
                           static_cast<QWidget *>(off)})
            layout->addWidget(w);
        ok->setDefault(true);
        off->setEnabled(false);
        QObject::connect(cancel, &QPushButton::clicked, &window, &QDialog::reject);
    }
};

}

// A request waits with the event loop turning: every press the despatcher
// makes meanwhile reaches the form. While it waits, the form takes none of
// them, shows what it waits on and a busy pointer, and other windows go on;
// afterwards it is as it was.
TEST(AnswerWaitTest, AWaitingFormTakesNoSecondPressSaysSoAndComesBackAsItWas)
{
    Form form;
    QPushButton elsewhere(QStringLiteral("Another window"));
    int sends = 0, elsewhereClicks = 0;
    QObject::connect(&elsewhere, &QPushButton::clicked, [&] { ++elsewhereClicks; });
    struct {
        bool waiting = false, okOn = true, cancelOn = true;
        QString okText;
        Qt::CursorShape window = Qt::ArrowCursor, edit = Qt::ArrowCursor;
    } during;
    QObject::connect(form.ok, &QPushButton::clicked, [&] {
        ++sends;
        const AnswerWait wait(&form.window, form.ok, QStringLiteral("Booking…"));
        const AnswerWait within(form.edit, nullptr, QStringLiteral("Reading…"));
        QEventLoop answer;
        QTimer::singleShot(0, &answer, [&] {
            during = {AnswerWait::waiting(form.edit), form.ok->isEnabled(), form.cancel->isEnabled(), form.ok->text(),
                      form.window.cursor().shape(), form.edit->cursor().shape()};
            QTest::mouseClick(form.ok, Qt::LeftButton);
            QTest::mouseDClick(form.ok, Qt::LeftButton);
            QTest::keyClick(form.edit, Qt::Key_Return);
            QTest::keyClick(form.ok, Qt::Key_Space);
            QTest::keyClick(&form.window, Qt::Key_Escape);
            QTest::mouseClick(form.cancel, Qt::LeftButton);
            QCloseEvent frameClose; // from the title bar, delivered as a hand's events are
            QSpontaneKeyEvent::setSpontaneous(&frameClose);
            QApplication::instance()->notify(&form.window, &frameClose);
            QTest::mouseClick(&elsewhere, Qt::LeftButton);
            answer.quit();
        });
        answer.exec();
    });
    elsewhere.show();
    form.window.show();
    form.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form.window));
    form.ok->setFocus();
    QTest::mouseClick(form.ok, Qt::LeftButton);

    EXPECT_EQ(sends, 1);
    EXPECT_TRUE(during.waiting);
    EXPECT_FALSE(during.okOn);
    EXPECT_FALSE(during.cancelOn);
    EXPECT_EQ(during.okText, "Booking…") << "the wait within a wait changes nothing";
    EXPECT_EQ(during.window, Qt::BusyCursor);
    EXPECT_EQ(during.edit, Qt::BusyCursor);
    EXPECT_EQ(elsewhereClicks, 1);
    EXPECT_TRUE(form.window.isVisible());
    EXPECT_EQ(form.window.result(), QDialog::Rejected) << "neither accepted nor closed";

    EXPECT_FALSE(AnswerWait::waiting(&form.window));
    EXPECT_TRUE(form.ok->isEnabled());
    EXPECT_TRUE(form.cancel->isEnabled());
    EXPECT_FALSE(form.off->isEnabled());
    EXPECT_EQ(form.ok->text(), "&Ok");
    EXPECT_EQ(form.window.focusWidget(), form.ok);
    EXPECT_EQ(form.window.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(form.edit->cursor().shape(), Qt::IBeamCursor);

    // Once the answer is in, the form takes presses again.
    QTest::mouseClick(form.cancel, Qt::LeftButton);
    EXPECT_FALSE(form.window.isVisible());
}

// A double-click on OK whose first click is answered at once: a form that
// closes on the answer leaves the second click to land on the window under
// it, a grid's row nobody aimed at. That press is not taken, nor the rest of
// its click; one after the double-click interval is. A form that stays
// open keeps nothing from the other windows.
TEST(AnswerWaitTest, TheSecondClickOfADoubleClickOnAFormThatClosedOnItsAnswerGoesNowhere)
{
    for (const bool closes : {true, false}) {
        SCOPED_TRACE(closes ? "the form closes on its answer" : "the form stays open");
        QStandardItemModel rows(3, 1);
        QTableView grid;
        grid.setModel(&rows);
        grid.resize(300, 200);
        grid.show();
        grid.setCurrentIndex(rows.index(0, 0));
        Form form;
        int sends = 0;
        QObject::connect(form.ok, &QPushButton::clicked, [&] {
            ++sends;
            { const AnswerWait wait(&form.window, form.ok, QStringLiteral("Saving…")); }
            if (closes)
                form.window.accept();
        });
        form.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form.window));
        // The last row lies under OK.
        const QPoint lastRow = grid.visualRect(rows.index(2, 0)).center();
        grid.move(grid.pos() + form.ok->mapToGlobal(form.ok->rect().center()) - grid.viewport()->mapToGlobal(lastRow));
        QCoreApplication::processEvents();
        ASSERT_EQ(grid.viewport()->mapToGlobal(lastRow), form.ok->mapToGlobal(form.ok->rect().center()));

        corvane::test::Hand hand(form.ok);
        hand.click(form.ok, form.ok->rect().center());
        EXPECT_EQ(sends, 1);
        EXPECT_EQ(form.window.isVisible(), !closes);
        hand.moveOver(&grid);
        hand.click(grid.viewport(), lastRow);
        EXPECT_EQ(grid.currentIndex().row(), closes ? 0 : 2);

        grid.setCurrentIndex(rows.index(0, 0));
        hand.wait(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        hand.click(grid.viewport(), lastRow);
        EXPECT_EQ(grid.currentIndex().row(), 2) << "a press of its own is the despatcher's";
        EXPECT_EQ(sends, 1);
    }
}

// Every request waited on makes a PressWait; only one sent for a press of
// the despatcher's makes a window wait. Sent from a button, from Enter on a
// field (the default button says the words) or after a question the press
// asked, the window pressed waits; sent on a timer, even one that fires
// while a press waits, it answers no press; and a window already waiting
// keeps its own words.
TEST(AnswerWaitTest, OnlyARequestSentForAPressMakesItsWindowWait)
{
    Form form;
    struct Seen {
        bool press;   // answering a press
        bool waiting; // the form waits
        QString ok, off;
    };
    std::vector<Seen> seen;
    const auto request = [&] {
        const platform::PressWait wait(QStringLiteral("Saving…"));
        seen.push_back({platform::PressBeingAnswered().widget != nullptr, AnswerWait::waiting(&form.window),
                        form.ok->text(), form.off->text()});
    };
    QObject::connect(form.ok, &QPushButton::clicked, [&] {
        QDialog question(&form.window);
        QTimer::singleShot(0, &question, &QDialog::accept);
        question.exec();
        request();
    });
    QObject::connect(form.off, &QPushButton::clicked, [&] {
        const AnswerWait own(&form.window, form.off, QStringLiteral("Adding…"));
        request();
        QEventLoop answer;
        QTimer::singleShot(0, &answer, [&] {
            request();
            answer.quit();
        });
        answer.exec();
    });
    form.off->setEnabled(true);
    form.window.show();
    form.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form.window));

    QTest::mouseClick(form.ok, Qt::LeftButton);
    QTest::keyClick(form.edit, Qt::Key_Return);
    bool timerRan = false;
    QTimer::singleShot(0, [&] {
        request();
        timerRan = true;
    });
    ASSERT_TRUE(corvane::test::waitFor([&] { return timerRan; }));
    QTest::mouseClick(form.off, Qt::LeftButton);

    const struct {
        const char *name;
        Seen expected;
    } cases[] = {{"clicked, after the question it asked", {true, true, "Saving…", "Off"}},
                 {"Enter in a field: the default button", {true, true, "Saving…", "Off"}},
                 {"a timer's", {false, false, "&Ok", "Off"}},
                 {"within a wait of the window's own", {true, true, "&Ok", "Adding…"}},
                 {"a timer's, while a press waits", {false, true, "&Ok", "Adding…"}}};
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(seen[i].press, cases[i].expected.press);
        EXPECT_EQ(seen[i].waiting, cases[i].expected.waiting);
        EXPECT_EQ(seen[i].ok, cases[i].expected.ok);
        EXPECT_EQ(seen[i].off, cases[i].expected.off);
    }
    EXPECT_FALSE(AnswerWait::waiting(&form.window));
    EXPECT_EQ(form.ok->text(), "&Ok");
}
