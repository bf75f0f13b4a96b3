// Closing the main window ends the console, whatever other window of its
// own is up then, shown or minimised: each goes with the board, none is
// left on screen, and the main loop ends. The windows are the ones the
// heading bar opens and keeps up beside the board.
#include "BoardSiteFixture.h"

#include "board/DriverServices.h"
#include "board/Frames/TFrameHMenu.h"
#include "jobactions/Frames/TframeJobDetails.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/ProgramHooks.h"

#include "support/ShownWindows.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using corvane::test::IsWindow;
using corvane::test::waitFor;

class MainWindowClose : public ::testing::Test, protected BoardSiteFixture {
protected:
    void SetUp() override
    {
        TframeJobDetails::useBrowser = false;
        ASSERT_TRUE(startBoardSite()) << siteError.toStdString();
        ASSERT_TRUE(showBoard(1200, 700));
        heading = window->findChild<TFrameHMenu *>();
        ASSERT_TRUE(heading);
    }
    void TearDown() override { stopBoardSite(); }

    // The action of the menu at the path of its items' texts; null when none.
    static QAction *item(QMenu *menu, const QStringList &path)
    {
        for (QAction *a : menu->actions()) {
            if (a->text().remove(QLatin1Char('&')) != path.front())
                continue;
            if (path.size() == 1)
                return a;
            return a->menu() ? item(a->menu(), path.mid(1)) : nullptr;
        }
        return nullptr;
    }

    // The windows beside the board, each opened as the despatcher opens it
    // and known by its title (the check list may be up since the login).
    void openEach(bool minimised)
    {
        const int drno = dlHandler->driverList().front()->drNumber;
        struct Opener {
            const char *title;
            std::function<void()> open;
        };
        const auto menu = [](QMenu *m, QStringList path) {
            return [m, path] {
                QAction *a = item(m, path);
                ASSERT_TRUE(a && a->isVisible()) << path.join(u'>').toStdString();
                a->trigger();
            };
        };
        QMenu *tools = heading->ToolsPopupMenu;
        const Opener openers[] = {
            {"Pricing Summary", menu(tools, {QStringLiteral("Pricing Summary")})},
            {"Despatcher Check List", menu(tools, {QStringLiteral("Despatcher Check List")})},
            {"Completed Job Check", menu(tools, {QStringLiteral("Check Driver Times")})},
            {"Driver Modifications", menu(tools, {QStringLiteral("Driver Modifications")})},
            {"Driver Hours", menu(tools, {QStringLiteral("Driver Hours")})},
            {"Last Allocated Jobs", menu(tools, {QStringLiteral("Last Allocated Jobs")})},
            {"Late Jobs", menu(tools, {QStringLiteral("Late Jobs")})},
            {"Recommend Job", menu(tools, {QStringLiteral("Recommendation")})},
            {"Manifest Builder", menu(tools, {QStringLiteral("Manifests"), QStringLiteral("Manifest Build")})},
            {"Run Sheet Builder", menu(tools, {QStringLiteral("Run sheets")})},
            {"Unallocated work", menu(heading->RunWindowsMenu, {QStringLiteral("Unallocated Work")})},
            {"Search for a Job In Despatch", [this] { heading->Button4->click(); }},
            {"Driver Details", [drno] { driverServices().ShowDriverDetails(drno); }},
        };
        for (const Opener &o : openers) {
            SCOPED_TRACE(o.title);
            ASSERT_NO_FATAL_FAILURE(o.open());
            QWidget *opened = nullptr;
            waitFor([&] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (IsWindow(w) && w->windowTitle() == QLatin1String(o.title))
                        opened = w;
                return opened != nullptr;
            });
            ASSERT_TRUE(opened) << "not opened";
            if (minimised)
                opened->showMinimized();
            up << Up{o.title, opened};
        }
    }

    // Closes the board as its title bar does and runs the main loop until
    // it ends; a loop that does not end is ended as failed once the wait
    // is long past.
    int closeBoard()
    {
        EndWithMainWindow(window.get());
        QTimer::singleShot(0, window.get(), [this] { window->close(); });
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        stuck.start(120000);
        return QApplication::exec();
    }

    void expectAllGone()
    {
        EXPECT_FALSE(window->isVisible());
        for (const Up &u : std::as_const(up))
            EXPECT_TRUE(!u.window || !u.window->isVisible()) << "\"" << u.title << "\" stayed on screen";
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(IsWindow(w)) << "\"" << w->windowTitle().toStdString() << "\" stayed on screen";
    }

    struct Up {
        const char *title;
        QPointer<QWidget> window;
    };
    QList<Up> up;
    TFrameHMenu *heading = nullptr;
};

TEST_F(MainWindowClose, EndsTheConsoleWithItsOtherWindowsShown)
{
    ASSERT_NO_FATAL_FAILURE(openEach(false));
    EXPECT_EQ(closeBoard(), 0) << "the console ran on after its main window closed";
    expectAllGone();
}

TEST_F(MainWindowClose, EndsTheConsoleWithItsOtherWindowsMinimised)
{
    ASSERT_NO_FATAL_FAILURE(openEach(true));
    EXPECT_EQ(closeBoard(), 0) << "the console ran on after its main window closed";
    expectAllGone();
}

}
