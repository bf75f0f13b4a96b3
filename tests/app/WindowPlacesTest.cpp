// Where the console's windows open on a 1366 × 768 screen: each window that
// keeps its place comes back where it was closed however often it is
// reopened, one whose place an earlier version kept with its title bar off
// the screen comes back whole, and Driver Details opens centred on the board
// and whole every time, the check list up as after every login.
#include "BoardSiteFixture.h"
#include "support/ScreenOfItsOwn.h"
#include "support/ShownWindows.h"

#include "board/DriverServices.h"
#include "board/Frames/TFrameHMenu.h"
#include "board/TFLaunch.h"
#include "board/WindowPlacement.h"
#include "drivers/Screens/TFDriverDetails.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Globals.h"
#include "platform/Registry.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

using corvane::test::IsWindow;
using corvane::test::waitFor;

const QSize kLaptop(1366, 768);

std::string PlaceText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class WindowPlacesTest : public ::testing::Test, protected BoardSiteFixture {
protected:
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (IsWindow(w) && w != window.get())
                w->close();
        stopBoardSite();
    }

    void openBoard()
    {
        ASSERT_TRUE(startBoardSite()) << siteError.toStdString();
        ASSERT_TRUE(showBoard(kLaptop.width(), kLaptop.height() - 24));
        heading = window->findChild<TFrameHMenu *>(QStringLiteral("FrameHMenu"));
        ASSERT_TRUE(heading);
        screen = window->screen()->availableGeometry();
    }

    // The menu's command of that text, in its submenus too.
    static QAction *command(QMenu *menu, const QString &text)
    {
        for (QAction *a : menu->actions()) {
            if (a->menu()) {
                if (QAction *inner = command(a->menu(), text))
                    return inner;
            } else if (a->text() == text) {
                return a;
            }
        }
        return nullptr;
    }

    static QWidget *shown(const QString &title)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (IsWindow(w) && w->windowTitle() == title)
                return w;
        return nullptr;
    }

    // A window that keeps its place, the command that opens it and how it is
    // known once open: by its title, or (a floating panel's window, which
    // has none) by its panel.
    struct KeptWindow {
        const char *command;
        const char *title;
        const char *panel;
        const char *key;
        WindowPlaceNames names;
    };

    static QWidget *shown(const KeptWindow &k)
    {
        if (k.title)
            return shown(QLatin1String(k.title));
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TFLaunch *>(w); f && IsWindow(f) && f->frame && f->frame->objectName() == QLatin1String(k.panel))
                return f;
        return nullptr;
    }

    // Opens the window from its command and acts on it once it is on the
    // screen (its show done, requests and all), whether it holds the
    // console until it closes or not; the act closes it, and the window is
    // gone before the next opening.
    void whileOpen(const KeptWindow &k, const std::function<void(QWidget *)> &act)
    {
        QAction *a = command(heading->ToolsPopupMenu, QLatin1String(k.command));
        if (!a)
            a = command(heading->RunWindowsMenu, QLatin1String(k.command));
        ASSERT_TRUE(a) << k.command;
        QPointer<QWidget> opened;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *w = shown(k);
            if (w && w->windowHandle() && w->windowHandle()->isExposed()) {
                poll.stop();
                opened = w;
                act(w);
            }
        });
        poll.start();
        a->trigger();
        ASSERT_TRUE(waitFor([&] { return !poll.isActive(); })) << k.command << " opened nothing";
        ASSERT_TRUE(waitFor([&] { return opened.isNull(); })) << k.command << ": the window is not gone";
    }

    std::string whole(const QWidget *w) const
    {
        return screen.contains(w->frameGeometry()) ? std::string() : "not whole: " + PlaceText(w->frameGeometry());
    }

    TFrameHMenu *heading = nullptr;
    QRect screen;
};

}

TEST_F(WindowPlacesTest, EachWindowComesBackWhereItWasClosed)
{
    if (!corvane::test::OnScreenOfSize(kLaptop))
        return;
    openBoard();
    const WindowPlaceNames floating{"windowLeft", "windowTop", "windowWidth", "windowHeight"};
    const KeptWindow windows[] = {
        {"Late Jobs", "Late Jobs", nullptr, "latejobs", {}},
        {"Recommendation", "Recommend Job", nullptr, "Recommend", {}},
        {"Driver Map (CTRL-M)", "Driver Map", nullptr, "frmMap", {}},
        {"Define Geofences", "Geo Fence Setup", nullptr, "geocodemaint", {}},
        {"All Allocated Work", nullptr, "FrameAllAllocated", "Child.frmAllAllocatedFrameAllAllocated", floating},
    };
    for (const KeptWindow &c : windows) {
        SCOPED_TRACE(c.command);
        // Where an earlier version left it after creeping a title bar a
        // reopening: the frame's corner above the screen.
        platform::Registry key = DespatchUserKey().subKey(QLatin1String(c.key));
        key.writeInteger(QLatin1String(c.names.left), 199);
        key.writeInteger(QLatin1String(c.names.top), -25);
        key.writeInteger(QLatin1String(c.names.width), 620);
        key.writeInteger(QLatin1String(c.names.height), 420);
        QRect closedAt;
        whileOpen(c, [&](QWidget *w) {
            EXPECT_EQ(whole(w), "") << "an earlier version's place";
            EXPECT_EQ(w->frameGeometry().top(), screen.top()) << "brought down only as far as its title bar needs";
            EXPECT_EQ(w->geometry().x(), 199);
            // The despatcher moves it and closes it.
            w->setGeometry(QRect(QPoint(203, 55), w->size()));
            closedAt = w->geometry();
            w->close();
        });
        for (int reopening = 1; reopening <= 5; ++reopening)
            whileOpen(c, [&](QWidget *w) {
                EXPECT_EQ(PlaceText(w->geometry()), PlaceText(closedAt)) << "reopening " << reopening;
                EXPECT_EQ(whole(w), "");
                w->close();
            });
    }
}

TEST_F(WindowPlacesTest, DriverDetailsOpensCentredOnTheBoardAndWholeEveryTime)
{
    if (!corvane::test::OnScreenOfSize(kLaptop))
        return;
    openBoard();
    QAction *checkList = command(heading->ToolsPopupMenu, QStringLiteral("Despatcher Check List"));
    ASSERT_TRUE(checkList);
    checkList->trigger();
    ASSERT_TRUE(waitFor([] { return shown(QStringLiteral("Despatcher Check List")); }));
    ASSERT_FALSE(dlHandler->driverList().empty());
    const int drno = dlHandler->driverList().front()->drNumber;
    const QPoint board = window->frameGeometry().center();

    QRect first;
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        driverServices().ShowDriverDetails(drno);
        TFDriverDetails *w = FDriverDetails.data();
        ASSERT_TRUE(w);
        ASSERT_TRUE(waitFor([w] { return w->isVisible(); }));
        const QRect outer = w->frameGeometry();
        EXPECT_EQ(whole(w), "");
        EXPECT_LE(std::abs(outer.center().x() - board.x()), 1) << PlaceText(outer);
        // Centred up and down too, unless the screen has no more room.
        EXPECT_TRUE(std::abs(outer.center().y() - board.y()) <= 1 || outer.top() == screen.top()
                    || outer.bottom() == screen.bottom())
            << PlaceText(outer);
        if (opening == 1)
            first = w->geometry();
        EXPECT_EQ(PlaceText(w->geometry()), PlaceText(first)) << "the same place every time";
        QPushButton *close = w->CloseButton;
        EXPECT_TRUE(screen.contains(QRect(close->mapToGlobal(QPoint()), close->size()))) << "its Close button is on the screen";
        QTest::mouseClick(close, Qt::LeftButton);
        ASSERT_TRUE(waitFor([] { return FDriverDetails.isNull(); }));
    }
}
