#include "platform/DialogOwner.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "support/ModalWatch.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

using corvane::test::dialogs;
using corvane::test::waitFor;
using namespace platform;

namespace {

// A window with a button and a field to click and type in.
struct Window {
    explicit Window(Qt::WindowFlags flags = Qt::Window, QWidget *parent = nullptr)
        : widget(new QWidget(parent, flags))
    {
        auto *layout = new QVBoxLayout(widget);
        button = new QPushButton(QStringLiteral("Go"), widget);
        edit = new QLineEdit(widget);
        layout->addWidget(button);
        layout->addWidget(edit);
        widget->show();
    }
    ~Window() { delete widget.data(); }
    QPointer<QWidget> widget;
    QPushButton *button;
    QLineEdit *edit;
};

// The main window and a window that stays on top, the way the console has them.
class DialogOwner : public ::testing::Test {
protected:
    void SetUp() override { InstallDialogOwners([this] { return main.widget.data(); }); }
    void TearDown() override { RemoveDialogOwners(); }

    // The window a box shown now belongs to.
    static QWidget *boxOwner()
    {
        Dialogs::error(QStringLiteral("Driver not currently logged on"));
        return dialogs().shown().back().parent;
    }
    // A question shown on screen, answered with the button: the window it
    // belonged to, and whether it said Yes.
    static std::pair<QPointer<QWidget>, bool> onScreenQuestion(const QString &text, QMessageBox::StandardButton answer)
    {
        Dialogs::setResponder(nullptr);
        QPointer<QWidget> parent;
        ModalWatch<QMessageBox> watch([&](QMessageBox &box) {
            parent = box.parentWidget();
            box.button(answer)->click();
        });
        const bool yes = Dialogs::question(text);
        Dialogs::setResponder(&dialogs());
        return {parent, yes};
    }

    Window main;
    Window onTop{Qt::Window | Qt::WindowStaysOnTopHint};
};

TEST_F(DialogOwner, ABoxBelongsToTheWindowTheDespatcherWorksIn)
{
    EXPECT_EQ(boxOwner(), main.widget) << "before anything is used: the main window";

    QTest::mouseClick(onTop.button, Qt::LeftButton);
    EXPECT_EQ(boxOwner(), onTop.widget) << "clicked in the window on top";
    QTest::keyClicks(main.edit, QStringLiteral("12"));
    EXPECT_EQ(boxOwner(), main.widget) << "typed in the main window";
    // Brought forward by its title bar or the keyboard, with no click inside.
    main.widget->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.widget));
    onTop.widget->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(onTop.widget));
    EXPECT_EQ(boxOwner(), onTop.widget) << "brought forward";

    // A dialog of the window on top, clicked in and closed since.
    {
        QDialog closed(onTop.widget);
        auto *ok = new QPushButton(QStringLiteral("OK"), &closed);
        closed.show();
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(boxOwner(), &closed);
        closed.hide();
        EXPECT_EQ(boxOwner(), onTop.widget) << "a closed dialog stands for its window";
    }

    // A menu dropped from the window on top.
    QMenu menu(onTop.widget);
    menu.addAction(QStringLiteral("Message"));
    QTest::mouseClick(main.button, Qt::LeftButton);
    menu.popup(onTop.widget->mapToGlobal(QPoint(5, 5)));
    ASSERT_TRUE(waitFor([&] { return menu.isVisible(); }));
    QTest::keyClick(&menu, Qt::Key_Down);
    EXPECT_EQ(boxOwner(), onTop.widget) << "a menu stands for its window";
    menu.hide();

    // A modal dialog of the main window holds the input: what was clicked
    // before it opened is behind it.
    QTest::mouseClick(onTop.button, Qt::LeftButton);
    QDialog modal(main.widget);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    EXPECT_EQ(boxOwner(), &modal);
    modal.hide();

    // Without the watch, the window the system made active.
    RemoveDialogOwners();
    onTop.widget->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(onTop.widget));
    EXPECT_EQ(boxOwner(), onTop.widget);
}

TEST_F(DialogOwner, DialogsMadeWithoutAParentBelongToTheOpeningWindow)
{
    QTest::mouseClick(onTop.button, Qt::LeftButton);
    struct Case {
        const char *what;
        std::function<QWidget *()> make;
        QWidget *owner;
    };
    const Case cases[] = {
        {"a dialog", [] { return new QDialog; }, onTop.widget},
        {"a tool window", [] { return new QDialog(nullptr, Qt::Tool); }, onTop.widget},
        {"a message box", [] { return new QMessageBox(QMessageBox::Warning, QStringLiteral("Despatch"), QStringLiteral("x")); },
         onTop.widget},
        {"a dialog given its parent", [this] { return new QDialog(main.widget); }, main.widget},
        {"a window of its own", [] { return new QWidget(nullptr, Qt::Window); }, nullptr},
        {"a menu", [] { return new QMenu; }, nullptr},
    };
    for (const Case &c : cases) {
        const std::unique_ptr<QWidget> made(c.make());
        EXPECT_EQ(made->parentWidget(), c.owner) << c.what;
        EXPECT_TRUE(made->isWindow()) << c.what;
    }

    // What the window manager is told: the dialog is the opener's.
    QDialog dialog;
    dialog.show();
    ASSERT_NE(dialog.windowHandle(), nullptr);
    EXPECT_EQ(dialog.windowHandle()->transientParent(), onTop.widget->windowHandle());

    // A window of its own given to the window on top becomes its dialog: the
    // window system keeps no other kind above its owner.
    QWidget map(nullptr, Qt::Window);
    BelongTo(&map, onTop.widget);
    map.show();
    EXPECT_EQ(map.parentWidget(), onTop.widget.data());
    EXPECT_EQ(map.windowType(), Qt::Dialog);
    EXPECT_TRUE(map.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(map.windowHandle()->transientParent(), onTop.widget->windowHandle());
}

// A dialog on its caller's stack, or one a global holds, must not go with a
// window that closes for good under it.
TEST_F(DialogOwner, ADialogOutlivesAnOwnerThatGoes)
{
    auto owner = std::make_unique<Window>(Qt::Window | Qt::WindowStaysOnTopHint);
    QTest::mouseClick(owner->button, Qt::LeftButton);
    QDialog modeless;
    modeless.show();
    QDialog modal;
    ASSERT_EQ(modal.parentWidget(), owner->widget.data());
    QTimer::singleShot(0, [&] { owner.reset(); });
    EXPECT_EQ(modal.exec(), QDialog::Rejected) << "a modal dialog ends with its owner";
    EXPECT_EQ(modal.parentWidget(), nullptr);
    EXPECT_EQ(modeless.parentWidget(), nullptr);
    EXPECT_TRUE(modeless.isVisible()) << "a modeless one stays open";
}

// The main window's modal form (Book Job) while a window that stays on top
// is open (the check list, open since login): the form holds the input, so it
// must not open under that window.
TEST_F(DialogOwner, AModalDialogOpensAboveAWindowThatStaysOnTop)
{
    const auto onTopWhenShown = [](QDialog &d) {
        d.show();
        const bool onTop = d.windowFlags().testFlag(Qt::WindowStaysOnTopHint)
                           && d.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
        d.hide();
        return onTop;
    };
    QTest::mouseClick(main.button, Qt::LeftButton);
    {
        QDialog bookJob(main.widget);
        bookJob.setWindowModality(Qt::ApplicationModal);
        EXPECT_TRUE(onTopWhenShown(bookJob)) << "a modal form of the main window";
    }
    {
        QDialog modeless(main.widget);
        EXPECT_FALSE(onTopWhenShown(modeless)) << "a modeless one is the despatcher's to arrange";
    }
    {
        QDialog own(onTop.widget);
        own.setWindowModality(Qt::ApplicationModal);
        EXPECT_FALSE(onTopWhenShown(own)) << "the window's own dialog is kept above it as its own";
    }
    onTop.widget->hide();
    QDialog alone(main.widget);
    alone.setWindowModality(Qt::ApplicationModal);
    EXPECT_FALSE(onTopWhenShown(alone)) << "with nothing on top, nothing changes";
    onTop.widget->show();
}

// A modal dialog closed gives the keyboard back to the window and the field
// it was opened from, though the window system gives it to the window on top
// as the dialog goes; a field the opener chose since (a check putting the
// focus back in its field) keeps it, and a dialog come up meanwhile keeps
// the input.
TEST_F(DialogOwner, AClosedDialogGivesTheKeyboardBackWhereItWasOpened)
{
    struct OnTopTakesTheKeyboard : QObject {
        QWidget *onTop = nullptr;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Hide && qobject_cast<QDialog *>(o))
                QApplication::setActiveWindow(onTop);
            return false;
        }
    } windowManager;
    windowManager.onTop = onTop.widget;
    qApp->installEventFilter(&windowManager);
    const auto workIn = [](Window &w) {
        w.widget->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.widget));
        w.edit->setFocus();
        ASSERT_TRUE(waitFor([&] { return w.edit->hasFocus(); }));
    };
    const auto runDialog = [](QWidget *owner, const std::function<void()> &then = {}) {
        QDialog dialog(owner);
        QTimer::singleShot(0, &dialog, &QDialog::reject);
        dialog.exec();
        if (then)
            then();
    };

    for (Window *opener : {&main, &onTop}) {
        ASSERT_NO_FATAL_FAILURE(workIn(*opener));
        runDialog(opener->widget);
        EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == opener->widget && opener->edit->hasFocus(); }))
            << (opener == &main ? "the main window" : "the window on top");
    }

    ASSERT_NO_FATAL_FAILURE(workIn(main));
    runDialog(main.widget, [&] { main.button->setFocus(); });
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == main.widget && main.button->hasFocus(); }))
        << "the field its caller chose";

    ASSERT_NO_FATAL_FAILURE(workIn(main));
    QDialog next(main.widget);
    next.setWindowModality(Qt::ApplicationModal);
    runDialog(main.widget, [&] { next.show(); });
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == &next; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &next) << "the dialog that came up meanwhile";
    qApp->removeEventFilter(&windowManager);
}

// The completed job check's Job Times: its time form, made on the caller's
// stack, is clicked in, closed and gone before the question that follows
// it, while the window system gives the keyboard to the main window. The
// question is the check window's, and once answered the check window is
// the one in front with the keyboard.
TEST_F(DialogOwner, TheBoxAfterADialogIsItsWindowsWhichComesBackToTheFront)
{
    struct MainTakesTheKeyboard : QObject {
        QWidget *main = nullptr;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            // Told after the window has gone, as the window system tells.
            if (e->type() == QEvent::Hide && qobject_cast<QDialog *>(o))
                QTimer::singleShot(0, main, [this] { QApplication::setActiveWindow(main); });
            return false;
        }
    } windowManager;
    windowManager.main = main.widget;
    Window check(Qt::Window, main.widget);
    QTest::mouseClick(check.button, Qt::LeftButton);
    qApp->installEventFilter(&windowManager);
    {
        QDialog times;
        ASSERT_EQ(times.parentWidget(), check.widget.data());
        auto *ok = new QPushButton(QStringLiteral("OK"), &times);
        QObject::connect(ok, &QPushButton::clicked, &times, &QDialog::accept);
        QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
        ASSERT_EQ(times.exec(), QDialog::Accepted);
    }
    const auto [parent, yes] =
        onScreenQuestion(QStringLiteral("Do you want to mark this job as checked?"), QMessageBox::No);
    qApp->removeEventFilter(&windowManager);
    EXPECT_FALSE(yes);
    EXPECT_EQ(parent, check.widget);
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == check.widget; }));
}

TEST_F(DialogOwner, ABoxOnScreenIsTheWindowsOwn)
{
    QTest::mouseClick(onTop.button, Qt::LeftButton);
    const auto [parent, yes] = onScreenQuestion(QStringLiteral("Allocate?"), QMessageBox::Yes);
    EXPECT_TRUE(yes);
    EXPECT_EQ(parent, onTop.widget);
}


// What a program opening a file answers comes late: the box it brings
// speaks for the window the file was opened from, though the despatcher
// has since gone on working in another.
TEST_F(DialogOwner, ALateAnswerSpeaksForTheWindowThatAsked)
{
    Shell::setOpenerProgram(QStringLiteral("false"));
    onTop.widget->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(onTop.widget));
    QTest::mouseClick(onTop.button, Qt::LeftButton);
    Shell::openFile(QStringLiteral("/nowhere/Manifest 5001.xlsx"), [](bool opened) {
        if (!opened)
            Dialogs::error(QStringLiteral("No program opened it."));
    });
    QTest::keyClicks(main.edit, QStringLiteral("12"));
    ASSERT_TRUE(waitFor([] { return !dialogs().shown().empty(); }));
    EXPECT_EQ(dialogs().shown().back().parent, onTop.widget);
    EXPECT_EQ(boxOwner(), main.widget) << "a box of the despatcher's own doing is the window's he works in";
    Shell::reset();
}

// A box is sized and placed once, as it shows, and then left alone: laying
// itself out again neither resizes nor moves it. A box that did would ask
// the window system for the place it last reported, which may be one the box
// passed through as it opened, such as the screen's corner.
TEST_F(DialogOwner, ABoxUpIsNeitherResizedNorMovedByLayingItselfOut)
{
    QTest::mouseClick(onTop.button, Qt::LeftButton);
    Dialogs::setResponder(nullptr);
    struct Changes : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            count += e->type() == QEvent::Move || e->type() == QEvent::Resize;
            return false;
        }
    } changes;
    QRect before, after;
    ModalWatch<QMessageBox> watch([&](QMessageBox &box) {
        before = box.geometry();
        box.installEventFilter(&changes);
        QEvent layout(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(&box, &layout);
        QCoreApplication::processEvents();
        after = box.geometry();
        box.removeEventFilter(&changes);
        box.button(QMessageBox::Ok)->click();
    });
    Dialogs::error(QStringLiteral("Failed to find this rate."));
    Dialogs::setResponder(&dialogs());
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(after, before);
}

// A box on screen opens over the middle of the window it speaks for, frame
// and all, and whole on that window's screen, however the toolkit or the
// window manager would have placed it.
TEST_F(DialogOwner, ABoxOpensOverTheMiddleOfItsWindow)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char *where;
        QRect owner;
    };
    const Case cases[] = {
        {"within the screen", QRect(screen.left() + 40, screen.top() + 60, 420, 300)},
        {"partly past its bottom right", QRect(screen.right() - 150, screen.bottom() - 100, 420, 300)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        onTop.widget->setGeometry(c.owner);
        QTest::mouseClick(onTop.button, Qt::LeftButton);
        Dialogs::setResponder(nullptr);
        QRect shown;
        QPointer<QWidget> parent;
        ModalWatch<QMessageBox> watch([&](QMessageBox &box) {
            shown = box.frameGeometry();
            parent = box.parentWidget();
            box.button(QMessageBox::Ok)->click();
        });
        Dialogs::error(QStringLiteral("Failed to book job."));
        Dialogs::setResponder(&dialogs());
        EXPECT_EQ(parent, onTop.widget);
        EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        const QRect owner = onTop.widget->frameGeometry();
        if (screen.contains(owner)) {
            EXPECT_LE(std::abs(shown.center().x() - owner.center().x()), 1);
            EXPECT_LE(std::abs(shown.center().y() - owner.center().y()), 1);
        }
    }
}

}
