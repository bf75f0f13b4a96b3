// Where the console's windows open on a 1366 × 768 screen: each window that
// keeps its place comes back where it was closed however often it is
// reopened, and one whose place an earlier version kept with its title bar
// off the screen comes back whole.
#include "BoardSiteFixture.h"
#include "support/ScreenOfItsOwn.h"
#include "support/ShownWindows.h"

#include "board/Frames/TFrameHMenu.h"
#include "board/TFLaunch.h"
#include "board/WindowPlacement.h"
#include "link/Globals.h"
#include "platform/Registry.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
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
