// The windows that stay on top of the others, opened as a despatcher opens
// them on the development site's board: every dialog, box and window that
// their buttons open belongs to the window it was opened from (that window is
// its parent, or its parent's window), so that a window manager keeps it
// above the window instead of hiding it, modal, underneath.
#include "BoardSiteFixture.h"

#include "board/Frames/TFrameHMenu.h"
#include "board/Frames/TFrameUnallocated.h"
#include "drivers/Frames/DriverButtonBoard.h"
#include "drivers/Frames/TFrameAsset.h"
#include "drivers/Screens/TFDriverDetails.h"
#include "drivers/Screens/TFDriverSnail.h"
#include "drivers/Screens/TFMessageDriver.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Preferences.h"
#include "support/Hand.h"
#include "support/ModalWatch.h"
#include "support/ShownWindows.h"
#include "worklists/LateMonitor.h"
#include "worklists/Screens/TFLateJobs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;

using corvane::test::IsWindow;

bool Within(const QWidget *w, const QWidget *window)
{
    for (; w; w = w->parentWidget())
        if (w == window)
            return true;
    return false;
}

using corvane::test::ButtonText;
using corvane::test::FindAction;

class DialogOwnersTest : public ::testing::Test, protected BoardSiteFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startBoardSite()) << siteError.toStdString();
        // No check list comes over the board as its lists come (a busy
        // machine's lists may come as a window is already open): the
        // windows over the board are the test's own.
        PrefDespatcherCheckList = false;
        ASSERT_TRUE(showBoard(1366, 744));
        heading = qobject_cast<TFrameHMenu *>(frameHMenu.data());
        ASSERT_TRUE(heading);
    }
    void TearDown() override
    {
        stopBoardSite();
        TLateJobThread::resetDelays();
    }

    static QSet<QWidget *> windowsNow() { return corvane::test::ShownWindows(); }

    // The window titled so that act opened, or brought up when it was open.
    QWidget *openWindow(const QString &title, const std::function<void()> &act)
    {
        act();
        QWidget *opened = nullptr;
        waitFor([&] { return (opened = corvane::test::ShownWindow(title)) != nullptr; });
        return opened;
    }
    QWidget *openFromTools(const QString &title, const QString &action)
    {
        QAction *a = FindAction(heading->ToolsPopupMenu, action);
        EXPECT_TRUE(a) << action.toStdString();
        return a ? openWindow(title, [a] { a->trigger(); }) : nullptr;
    }

    // Does what act does the way a hand would, closing each dialog, box,
    // menu and window that comes up; each must belong to opener, checked
    // while it is up (a modal one may own a box and be gone after), and be a
    // dialog: the window system keeps no window of its own above another.
    void press(const QString &what, QWidget *opener, const std::function<void()> &act)
    {
        const auto check = [&](const QString &title, const QWidget *owner, bool dialog) {
            ++opened;
            titles << title;
            EXPECT_TRUE(Within(owner, opener)) << what.toStdString() << ": \"" << title.toStdString() << "\" belongs to "
                                               << (owner ? owner->window()->windowTitle().toStdString()
                                                         : std::string("no window"));
            EXPECT_TRUE(dialog) << what.toStdString() << ": \"" << title.toStdString() << "\" is a window of its own";
        };
        const QSet<QWidget *> before = windowsNow();
        const size_t boxesBefore = dialogs().shown().size();
        dialogs().whileOpen = [&](const platform::DialogRecord &box) {
            check(QStringLiteral("box \"") + box.text.left(40) + QLatin1Char('"'), box.parent, true);
        };
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *modal = corvane::test::ModalUp();
            if (!modal)
                return;
            check(modal->windowTitle(), modal->parentWidget(), modal->windowType() != Qt::Window);
            modal->close();
        });
        watch.start();
        act();
        watch.stop();
        dialogs().whileOpen = nullptr;
        // File, input and print dialogs, which the responder answers at once.
        using platform::DialogKind;
        const QList<DialogKind> answeredAtOnce{DialogKind::OpenFile, DialogKind::SaveFile, DialogKind::Input,
                                               DialogKind::Print, DialogKind::PrintPreview};
        for (size_t i = boxesBefore; i < dialogs().shown().size(); ++i) {
            const platform::DialogRecord &r = dialogs().shown()[i];
            if (answeredAtOnce.contains(r.kind))
                check(QStringLiteral("dialog \"") + r.title + QLatin1Char('"'), r.parent, true);
        }
        for (QWidget *w : windowsNow())
            if (!before.contains(w)) {
                check(w->windowTitle(), w->parentWidget(), w->windowType() != Qt::Window);
                w->close();
            }
        QCoreApplication::processEvents();
    }

    // Presses every button of the window but those that close it, each
    // with the mouse, and the actions of the menus its buttons drop.
    void pressEveryButton(QWidget *opener, const QString &name)
    {
        ASSERT_TRUE(opener) << name.toStdString();
        const QPointer<QWidget> alive(opener);
        const QStringList closers{QStringLiteral("Close"), QStringLiteral("Cancel"), QStringLiteral("Done"),
                                  QStringLiteral("Exit")};
        QList<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton *b : opener->findChildren<QAbstractButton *>())
            if (b->window() == opener && (qobject_cast<QPushButton *>(b) || qobject_cast<QToolButton *>(b)))
                buttons << b;
        for (const QPointer<QAbstractButton> &b : buttons) {
            if (!alive || !b || !b->isVisible() || !b->isEnabled() || closers.contains(ButtonText(b)))
                continue;
            const QString what = name + QStringLiteral(" > ") + ButtonText(b);
            if (QMenu *menu = corvane::test::DroppedMenu(b)) {
                for (QAction *a : corvane::test::ActingItems(menu))
                    press(what + QStringLiteral(" > ") + a->text().remove(QLatin1Char('&')), opener,
                          [a] { a->trigger(); });
                continue;
            }
            press(what, opener, [b] {
                if (b)
                    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
            });
        }
    }

    TFrameHMenu *heading = nullptr;
    int opened = 0;
    QStringList titles;
};

// A double click on a grid's row, as the mouse gives it.
void DoubleClickRow(QAbstractItemView *grid, int row)
{
    const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// The first of the window's grids that shows rows, once it does.
QAbstractItemView *GridWithRows(QWidget *window)
{
    QAbstractItemView *found = nullptr;
    waitFor([&] {
        for (QAbstractItemView *v : window->findChildren<QAbstractItemView *>())
            if (v->isVisible() && v->model() && v->model()->rowCount() > 0 && !qobject_cast<QHeaderView *>(v))
                return (found = v) != nullptr;
        return false;
    });
    return found;
}

TEST_F(DialogOwnersTest, WhatAWindowOnTopOpensIsItsOwn)
{
    TLateJobThread::setDelays(0, 20);
    auto *drivers = window->findChild<DriverButtonBoard *>();
    ASSERT_TRUE(drivers);
    const auto fromTools = [this](const char *title, const char *action) {
        return [=, this] { return openFromTools(QString::fromLatin1(title), QString::fromLatin1(action)); };
    };
    const auto doubleClickFirstRow = [](QWidget *w) {
        QAbstractItemView *grid = GridWithRows(w);
        ASSERT_TRUE(grid);
        DoubleClickRow(grid, 0);
    };
    const struct {
        const char *title;
        std::function<QWidget *()> open;
        // What a hand does in it beyond its buttons.
        std::function<void(QWidget *)> use;
        bool staysOnTop = true;
    } windows[] = {
        {"Driver Details",
         [&] {
             return openWindow(QStringLiteral("Driver Details"), [drivers] {
                 // A double click as the board takes it: two clicks on a driver's button.
                 for (int i = 0; i < 2; ++i)
                     QTest::mouseClick(drivers, Qt::LeftButton, {}, drivers->buttonRect(0).center());
             });
         },
         {}},
        {"Search for a Job In Despatch",
         [&] {
             return openWindow(QStringLiteral("Search for a Job In Despatch"),
                               [this] { QTest::mouseClick(heading->Button4, Qt::LeftButton); });
         },
         {}},
        {"Late Jobs", fromTools("Late Jobs", "Late Jobs"), doubleClickFirstRow},
        {"Last Allocated Jobs", fromTools("Last Allocated Jobs", "Last Allocated Jobs"), {}},
        {"Despatcher Check List", fromTools("Despatcher Check List", "Despatcher Check List"), {}},
        {"Manifest Builder", fromTools("Manifest Builder", "Manifest Build"), {}},
        {"Run Sheet Builder", fromTools("Run Sheet Builder", "Run sheets"), {}},
        {"Recommend Job", fromTools("Recommend Job", "Recommendation"), {}},
        {"Drivers Stop Sequence", fromTools("Drivers Stop Sequence", "Driver Stop Sequence (still in testing)"), {}},
        {"Driver Map", fromTools("Driver Map", "Driver Map (CTRL-M)"), {}},
        {"Driver History",
         [&] {
             return openWindow(QStringLiteral("Driver History"), [] {
                 ShowDriverSnail(dlHandler->driverList().front()->drNumber, QStringLiteral("Trail"), {}, QDate::currentDate());
             });
         },
         {}},
        {"Job Asset Search",
         [&] {
             auto *assets = window->findChild<TFrameAsset *>();
             QAbstractItemView *grid = assets ? GridWithRows(assets) : nullptr;
             return grid ? openWindow(QStringLiteral("Job Asset Search"), [grid] { DoubleClickRow(grid, 0); }) : nullptr;
         },
         {}},
        // A floating window follows the same rule.
        {"Queries",
         [&] {
             QAction *a = FindAction(heading->RunWindowsMenu, QStringLiteral("Queries"));
             return a ? openWindow(QStringLiteral("Queries"), [a] { a->trigger(); }) : nullptr;
         },
         doubleClickFirstRow, false},
    };
    for (const auto &w : windows) {
        SCOPED_TRACE(w.title);
        QWidget *onTop = w.open();
        ASSERT_TRUE(onTop);
        EXPECT_EQ(onTop->windowFlags().testFlag(Qt::WindowStaysOnTopHint), w.staysOnTop);
        const QString name = QString::fromLatin1(w.title);
        pressEveryButton(onTop, name);
        if (w.use) {
            const int before = opened;
            press(name + QStringLiteral(" by hand"), onTop, [&] { w.use(onTop); });
            EXPECT_GT(opened, before) << "the hand opened nothing";
        }
        if (onTop->isVisible())
            onTop->close();
        QCoreApplication::processEvents();
    }
    // Among them, what each is known to open.
    for (const char *title : {"Message Driver", "Drivers Full Details", "Note Maintenance", "Job Details", "Query Handler",
                              "Un-manifested Jobs Map", "Manifest Job Filter"})
        EXPECT_TRUE(titles.contains(QLatin1String(title))) << title << " did not open; opened: "
                                                           << titles.join(QStringLiteral(", ")).toStdString();
}


// The job details Late Jobs opens on a double click hold the board until
// they close: they are Late Jobs' own, and Escape closes them as it does a
// dialog, wherever in them the keyboard is.
TEST_F(DialogOwnersTest, TheJobDetailsLateJobsOpensAreItsOwnAndCloseOnEscape)
{
    TLateJobThread::setDelays(0, 20);
    auto *late = qobject_cast<TFLateJobs *>(openFromTools(QStringLiteral("Late Jobs"), QStringLiteral("Late Jobs")));
    ASSERT_TRUE(late);
    ASSERT_TRUE(waitFor([late] { return !late->pickupRows().empty(); }));
    QAbstractItemView *grid = late->LatePUList;
    bool opened = false, closedByEscape = false;
    QWidget *owner = nullptr;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->windowTitle() != QLatin1String("Job Details"))
            return;
        watch.stop();
        opened = true;
        owner = modal->parentWidget();
        QApplication::setActiveWindow(modal);
        // The keyboard in a pane that keeps every key to itself, as the job
        // page does.
        struct KeepsKeys : QWidget {
            using QWidget::QWidget;
            void keyPressEvent(QKeyEvent *e) override { e->accept(); }
        };
        auto *page = new KeepsKeys(modal);
        page->setFocusPolicy(Qt::StrongFocus);
        page->show();
        page->setFocus();
        QTest::keyClick(page, Qt::Key_Escape);
        closedByEscape = !modal->isVisible();
        if (!closedByEscape)
            modal->close(); // so that the double click returns
    });
    watch.start();
    DoubleClickRow(grid, 0);
    watch.stop();
    EXPECT_TRUE(opened) << "no job details opened";
    EXPECT_EQ(owner, late);
    EXPECT_TRUE(closedByEscape);
    late->close();
}

// Windows of their own that the board's Tools menu opens: the watch that
// gives each parentless dialog its owner leaves a window of its own alone,
// so they are given the window they were opened from, and stay windows.
TEST_F(DialogOwnersTest, WindowsOfTheirOwnBelongToTheWindowTheyWereOpenedFrom)
{
    for (const char *title : {"Driver Hours", "Driver Modifications"}) {
        SCOPED_TRACE(title);
        // The despatcher works in the board, whatever else is up.
        QTest::mouseClick(heading, Qt::LeftButton);
        QWidget *opened = openFromTools(QString::fromLatin1(title), QString::fromLatin1(title));
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->parentWidget(), window.get())
            << (opened->parentWidget() ? opened->parentWidget()->windowTitle().toStdString() : std::string("none"));
        EXPECT_EQ(opened->windowType(), Qt::Window);
        opened->close();
    }
}


// Driver Details stays on top; the despatcher works in the board a moment,
// then presses Message on Driver Details, the press coming in where the
// window system's do: Message belongs to Driver Details, not to the board
// he used before.
TEST_F(DialogOwnersTest, MessageOpenedFromDriverDetailsBelongsToDriverDetails)
{
    auto *drivers = window->findChild<DriverButtonBoard *>();
    ASSERT_TRUE(drivers);
    QWidget *details = openWindow(QStringLiteral("Driver Details"), [drivers] {
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(drivers, Qt::LeftButton, {}, drivers->buttonRect(0).center());
    });
    ASSERT_TRUE(details);
    auto *form = qobject_cast<TFDriverDetails *>(details);
    ASSERT_TRUE(form);
    // A click on the board's job list.
    auto *unallocated = window->findChild<TFrameUnallocated *>();
    ASSERT_TRUE(unallocated);
    corvane::test::Hand onBoard(window.get());
    onBoard.click(unallocated->JobList->viewport(), QPoint(60, 5));
    QWidget *owner = nullptr;
    bool up = false;
    ModalWatch<TFMessageDriver> message([&](TFMessageDriver &m) {
        up = true;
        owner = m.parentWidget() ? m.parentWidget()->window() : nullptr;
        m.reject();
    });
    corvane::test::Hand onDetails(form);
    onDetails.click(form->btnMessage, form->btnMessage->rect().center());
    ASSERT_TRUE(waitFor([&] { return up; }));
    EXPECT_EQ(owner, details) << (owner ? owner->windowTitle().toStdString() : std::string("none"));
    details->close();
}

}
