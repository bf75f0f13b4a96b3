// A double click whose first click brings a button under the pointer: the
// second press is the hand's, never the button's, whatever brought it
// there; the button the hand pressed before, or one that stood there all
// along, takes its presses.
#include "platform/PressGuard.h"

#include "support/Hand.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using corvane::test::Hand;

// Where the hand aims: it counts what reaches it, and a click on it (on its
// release, as a grid's click) sets off what the case says.
class Area : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;
    int doubleClicks = 0;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void mouseDoubleClickEvent(QMouseEvent *) override { ++doubleClicks; }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (onClick)
            std::exchange(onClick, nullptr)();
    }
};

// The point the hand aims at, in the rows' own place.
const QPoint kAim(200, 150);

struct Board {
    Board()
    {
        window.setGeometry(100, 100, 400, 300);
        rows = new Area(&window);
        rows->setGeometry(window.rect());
        button = new QPushButton(QStringLiteral("Close Job"), rows);
        button->setGeometry(QRect(QPoint(), QSize(90, 30)).translated(kAim - QPoint(45, 15) + QPoint(0, 120)));
        tool = new QToolButton(rows);
        tool->setText(QStringLiteral("Complete"));
        tool->setGeometry(QRect(kAim - QPoint(30, 12), QSize(60, 24)));
        tool->hide();
        link = new QLabel(QStringLiteral("<a href=\"job\">Job 10072</a>"), rows);
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        link->setGeometry(QRect(kAim - QPoint(40, 10), QSize(80, 20)));
        link->hide();
        cover = new Area(rows);
        cover->setGeometry(QRect(kAim - QPoint(60, 40), QSize(120, 80)));
        cover->hide();
        box = new QLineEdit(&window);
        box->setGeometry(0, 0, 80, 20);
        QObject::connect(box, &QLineEdit::editingFinished, [this] { ++boxExits; });
        QObject::connect(button, &QAbstractButton::clicked, [this] { ++pressed; });
        QObject::connect(tool, &QAbstractButton::clicked, [this] { ++pressed; });
        QObject::connect(link, &QLabel::linkActivated, [this] { ++pressed; });
        window.show();
        QApplication::setActiveWindow(&window);
        box->setFocus();
    }
    QWidget window;
    Area *rows;
    QPushButton *button;
    QToolButton *tool;
    QLabel *link;
    Area *cover;
    // Where the keyboard is, typed into.
    QLineEdit *box;
    int boxExits = 0;
    std::unique_ptr<QWidget> dialog;
    int pressed = 0;
};

TEST(PressGuard, WhatCameUnderThePointerTakesNoPressOfTheDoubleClick)
{
    platform::InstallPressGuard();
    struct Case {
        const char *what;
        // Sets the board up; then what the first click sets off.
        std::function<void(Board &)> before;
        std::function<void(Board &)> firstClick;
        // The double click is the rows' (the press that came to the
        // button goes to them); the button is pressed.
        bool rowsDoubleClicked;
        int pressed;
    };
    const Case cases[] = {
        {"a button shown under the pointer",
         [](Board &) {},
         [](Board &b) { b.tool->show(); },
         true, 0},
        {"a button moved under the pointer (the details of the row opened)",
         [](Board &) {},
         [](Board &b) { b.button->move(kAim - QPoint(45, 15)); },
         true, 0},
        {"a button whose panel moved under the pointer",
         [](Board &b) {
             b.cover->show();
             b.button->setParent(b.cover);
             b.button->setGeometry(20, 25, 80, 30);
             b.button->show();
             b.cover->move(b.cover->pos() + QPoint(0, 150));
         },
         [](Board &b) { b.cover->move(b.cover->pos() - QPoint(0, 150)); },
         true, 0},
        {"a link shown under the pointer",
         [](Board &) {},
         [](Board &b) { b.link->show(); },
         true, 0},
        {"a button raised over the pointer",
         [](Board &b) {
             b.tool->show();
             b.cover->show();
             b.cover->raise();
             b.cover->onClick = [&b] { b.tool->raise(); };
         },
         nullptr, false, 0},
        {"a button what covered it uncovered",
         [](Board &b) {
             b.button->move(kAim - QPoint(45, 15));
             b.cover->show();
             b.cover->raise();
             b.cover->onClick = [&b] { b.cover->hide(); };
         },
         nullptr, false, 0},
        {"a window opened with its button under the pointer",
         [](Board &) {},
         [](Board &b) {
             b.dialog = std::make_unique<QWidget>();
             auto *ok = new QPushButton(QStringLiteral("Yes"), b.dialog.get());
             ok->setGeometry(0, 0, 80, 30);
             QObject::connect(ok, &QAbstractButton::clicked, [&b] { ++b.pressed; });
             const QPoint at = b.rows->mapToGlobal(kAim) - QPoint(40, 15);
             b.dialog->setGeometry(QRect(at, QSize(80, 30)));
             b.dialog->show();
         },
         false, 0},
        {"a button that stood there all along",
         [](Board &b) { b.button->move(kAim - QPoint(45, 15)); },
         nullptr, false, 2},
        {"the button pressed before, a layout moving it a few pixels",
         [](Board &b) {
             b.button->move(kAim - QPoint(45, 15));
             QObject::connect(
                 b.button, &QAbstractButton::clicked, b.button,
                 [&b] { b.button->move(b.button->pos() + QPoint(8, 3)); }, Qt::SingleShotConnection);
         },
         nullptr, false, 2},
        {"the button pressed before, its window raised under the pointer",
         [](Board &b) {
             b.button->move(kAim - QPoint(45, 15));
             QObject::connect(b.button, &QAbstractButton::clicked, &b.window, [&b] {
                 b.window.raise();
                 b.window.activateWindow();
             });
         },
         nullptr, false, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Board b;
        c.before(b);
        if (c.firstClick)
            b.rows->onClick = [&b, &c] { c.firstClick(b); };
        QCoreApplication::processEvents();
        Hand hand(b.rows);
        hand.click(b.rows, kAim);
        if (b.dialog)
            hand.moveOver(b.dialog.get());
        hand.click(b.rows, kAim);
        EXPECT_EQ(b.pressed, c.pressed);
        EXPECT_EQ(b.rows->doubleClicks, c.rowsDoubleClicked ? 1 : 0);
        if (c.pressed == 0 && !b.dialog) {
            EXPECT_TRUE(b.box->hasFocus()) << "a press taken away moves no focus";
            EXPECT_EQ(b.boxExits, 0) << "nor runs the exit of the box that has it";
        }
        // Once the double-click time is over, what stands there takes its press.
        hand.wait(1000);
        hand.click(b.rows, kAim);
        EXPECT_EQ(b.pressed, c.pressed + 1) << "something to press came there";
    }
}

// A row toolbar's button takes no press within the double-click interval of
// its coming under the pointer, however long ago the press before: the
// hand aimed at what stood there. It is the button's once the interval is
// over, and at once when it only moved a few pixels for the same item.
TEST(PressGuard, ARowToolbarsButtonThatCameUnderThePointerTakesNoPressAtOnce)
{
    platform::InstallPressGuard();
    struct Toolbar {
        Toolbar()
        {
            window.setGeometry(100, 100, 400, 300);
            rows = new Area(&window);
            rows->setGeometry(window.rect());
            bar = new QFrame(rows);
            auto *layout = new QHBoxLayout(bar);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            for (const char *text : {"Complete", "Pickup"}) {
                auto *b = new QToolButton(bar);
                b->setText(QString::fromLatin1(text));
                b->setFixedSize(80, 24);
                layout->addWidget(b);
                QObject::connect(b, &QAbstractButton::pressed, [this] { ++pressed; });
            }
            complete = static_cast<QToolButton *>(layout->itemAt(0)->widget());
            pickup = static_cast<QToolButton *>(layout->itemAt(1)->widget());
            // The toolbar's "»", over its second button.
            more = new QToolButton(bar);
            more->setGeometry(80, 0, 80, 24);
            more->hide();
            QObject::connect(more, &QAbstractButton::pressed, [this] { ++pressed; });
            placeAt(kAim - QPoint(40, 12));
            window.show();
            QApplication::setActiveWindow(&window);
        }
        // Placed for the item, the first button over the point aimed at.
        void placeAt(QPoint at, size_t item = 1)
        {
            platform::ToolbarActsOn(*bar, item);
            bar->move(at);
            bar->show();
            bar->adjustSize();
        }
        QWidget window;
        Area *rows;
        QFrame *bar;
        QToolButton *complete, *pickup, *more;
        int pressed = 0;
    };
    struct Case {
        const char *what;
        std::function<void(Toolbar &)> before, change;
        int pressedAtOnce;
    };
    const Case cases[] = {
        {"shown under the pointer", [](Toolbar &t) { t.bar->hide(); }, [](Toolbar &t) { t.bar->show(); }, 0},
        {"moved under the pointer", [](Toolbar &t) { t.placeAt(QPoint(0, 250)); },
         [](Toolbar &t) { t.placeAt(kAim - QPoint(40, 12)); }, 0},
        {"turned to another item where it stands", nullptr, [](Toolbar &t) { t.placeAt(kAim - QPoint(40, 12), 2); }, 0},
        {"the button aimed at gone, the next one sliding into its place", nullptr,
         [](Toolbar &t) {
             t.complete->hide();
             t.bar->adjustSize();
         },
         0},
        {"its \u00BB gone from over the button", [](Toolbar &t) { t.placeAt(kAim - QPoint(120, 12)); t.more->show(); },
         [](Toolbar &t) { t.more->hide(); }, 0},
        {"moved a few pixels for the same item", nullptr, [](Toolbar &t) { t.placeAt(kAim - QPoint(36, 10)); }, 1},
        {"standing as it stood", nullptr, [](Toolbar &t) { t.placeAt(kAim - QPoint(40, 12)); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Toolbar t;
        if (c.before)
            c.before(t);
        QCoreApplication::processEvents();
        Hand hand(t.rows);
        // A press long before, elsewhere.
        hand.click(t.rows, QPoint(5, 5));
        hand.wait(1000);
        c.change(t);
        hand.click(t.rows, kAim);
        EXPECT_EQ(t.pressed, c.pressedAtOnce);
        hand.wait(1000);
        hand.click(t.rows, kAim);
        EXPECT_EQ(t.pressed, c.pressedAtOnce + 1) << "once the double-click time is over";
    }
}

// A question box over a form, closed with the mouse: the form comes up
// again as the box goes. A click on one of the form's buttons soon after is
// the hand's; the second click of a double click on the box's button, which
// lands on the form's button beneath it, is not.
TEST(PressGuard, AFormRaisedAsItsBoxClosesTakesTheClickOnItsButton)
{
    platform::InstallPressGuard();
    for (const bool beneath : {false, true}) {
        SCOPED_TRACE(beneath ? "the button beneath the box's" : "a button of the form beside the box");
        QWidget form;
        form.setGeometry(100, 100, 400, 300);
        auto *save = new QPushButton(QStringLiteral("Save"), &form);
        save->setGeometry(300, 250, 80, 30);
        auto *remove = new QPushButton(QStringLiteral("Delete"), &form);
        remove->setGeometry(160, 135, 80, 30);
        int saves = 0;
        int removes = 0;
        QObject::connect(save, &QAbstractButton::clicked, [&saves] { ++saves; });
        QObject::connect(remove, &QAbstractButton::clicked, [&removes] { ++removes; });
        form.show();
        QApplication::setActiveWindow(&form);

        QWidget box(&form, Qt::Dialog);
        box.setGeometry(200, 200, 200, 100);
        auto *no = new QPushButton(QStringLiteral("No"), &box);
        no->setGeometry(60, 35, 80, 30);
        QObject::connect(no, &QAbstractButton::clicked, &box, [&] {
            box.hide();
            form.raise();
            form.activateWindow();
        });
        box.show();
        ASSERT_EQ(remove->mapToGlobal(remove->rect().center()), no->mapToGlobal(no->rect().center()));

        Hand hand(no);
        hand.click(no, no->rect().center());
        ASSERT_FALSE(box.isVisible());
        hand.moveOver(&form);
        if (beneath) {
            hand.click(remove, remove->rect().center());
            EXPECT_EQ(removes, 0);
        } else {
            hand.click(save, save->rect().center());
            EXPECT_EQ(saves, 1);
        }
    }
}

}
