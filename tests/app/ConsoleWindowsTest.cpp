// Every window the console's heading bar opens (its buttons, the Tools menu
// and the Show Window menu), on a 1366 × 768 screen with the development
// site: each lies inside the screen, and each that has a Cancel or Close
// button closes on Escape.

#include "support/DevSiteFixture.h"
#include "support/ScreenOfItsOwn.h"
#include "support/ShownWindows.h"
#include "support/TestMain.h"

#include "board/DriverServices.h"
#include "board/Frames/TFrameHMenu.h"
#include "board/TFZELDespatch.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "jobactions/Frames/TframeJobDetails.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using corvane::test::waitFor;

const QSize kSmallScreen(1366, 768);

using corvane::test::IsWindow;

bool HasCancelOrClose(const QWidget *w)
{
    for (const QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        const QString text = b->text().remove(QLatin1Char('&'));
        if (b->window() == w && (text == QLatin1String("Cancel") || text == QLatin1String("Close")))
            return true;
    }
    return false;
}

class ConsoleWindowsTest : public ::testing::Test, protected DevSiteFixtureUpTo<HookFiller::Settings> {
protected:
    void TearDown() override
    {
        board.reset();
        stopSite();
    }

    // The console as a despatcher has it after logging in.
    void openConsole()
    {
        TframeJobDetails::useBrowser = false;
        ASSERT_TRUE(startSite()) << siteError.toStdString();
        board = std::make_unique<TFZELDespatch>();
        board->show();
        ASSERT_TRUE(waitFor([] { return qobject_cast<TFrameHMenu *>(frameHMenu.data()); }));
        heading = qobject_cast<TFrameHMenu *>(frameHMenu.data());
        screen = QGuiApplication::primaryScreen()->availableGeometry();
    }

    // Every window now shown lies inside the screen.
    void checkInside(const QString &opener)
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!IsWindow(w))
                continue;
            const QRect r = w->frameGeometry();
            EXPECT_TRUE(screen.contains(r)) << opener.toStdString() << ": \"" << w->windowTitle().toStdString() << "\" at "
                                            << QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
            seen << w->windowTitle();
        }
    }

    // Escape is pressed on the windows opened since before that have a
    // Cancel or Close button; whatever stays open is closed.
    void closeNew(const QString &opener, const QSet<QWidget *> &before)
    {
        QList<QPointer<QWidget>> opened;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (IsWindow(w) && !before.contains(w))
                opened << w;
        for (const QPointer<QWidget> &w : opened) {
            if (!w || !w->isVisible())
                continue;
            if (HasCancelOrClose(w) || escapeCloses.contains(w->windowTitle()))
                pressEscape(opener, w);
            if (w && w->isVisible())
                w->close();
        }
        QCoreApplication::processEvents();
    }

    void pressEscape(const QString &opener, QWidget *w)
    {
        const QPointer<QWidget> window(w);
        const QString title = w->windowTitle();
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(!window || !window->isVisible()) << opener.toStdString() << ": Escape leaves \"" << title.toStdString()
                                                     << "\" open";
    }

    // Opens what the action opens; a window that holds the console until it
    // closes is checked while it is up.
    void open(const QString &opener, const std::function<void()> &act)
    {
        QSet<QWidget *> before;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (IsWindow(w))
                before.insert(w);
        QTimer modal;
        modal.setInterval(20);
        QObject::connect(&modal, &QTimer::timeout, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !IsWindow(w))
                return;
            modal.stop();
            checkInside(opener);
            closeNew(opener, before);
            if (QApplication::activeModalWidget() == w)
                w->close();
            modal.start();
        });
        modal.start();
        act();
        modal.stop();
        // A window opened once the server answered is shown too.
        EXPECT_TRUE(quiet()) << opener.toStdString() << ": a request got no answer";
        checkInside(opener);
        closeNew(opener, before);
    }

    void openMenu(QMenu *menu, const QString &path)
    {
        for (QAction *a : menu->actions()) {
            const QString name = path + QStringLiteral(" > ") + a->text().remove(QLatin1Char('&'));
            if (a->menu())
                openMenu(a->menu(), name);
            else if (!a->isSeparator() && a->isVisible() && a->isEnabled())
                open(name, [a] { a->trigger(); });
        }
    }

    std::unique_ptr<TFZELDespatch> board;
    TFrameHMenu *heading = nullptr;
    QRect screen;
    QStringList seen;
    // Windows without a Cancel or Close that close on Escape all the same.
    const QStringList escapeCloses{QStringLiteral("Completed Job Check"), QStringLiteral("Pricing Summary"),
                                   QStringLiteral("Despatcher Check List")};
};

}

TEST_F(ConsoleWindowsTest, EveryWindowOfTheHeadingBarFitsA1366By768Screen)
{
    if (!corvane::test::OnScreenOfSize(kSmallScreen))
        return;
    openConsole();
    ASSERT_TRUE(heading);
    checkInside(QStringLiteral("the console"));
    for (QPushButton *b : {heading->btnBook, heading->Button3, heading->Button4, heading->Button1})
        if (b->isVisible())
            open(b->text(), [b] { b->click(); });
    openMenu(heading->ToolsPopupMenu, QStringLiteral("Tools"));
    openMenu(heading->RunWindowsMenu, QStringLiteral("Show Window"));
    // A double click on a driver.
    ASSERT_FALSE(dlHandler->driverList().empty());
    const int drno = dlHandler->driverList().front()->drNumber;
    open(QStringLiteral("driver details"), [drno] { driverServices().ShowDriverDetails(drno); });
    for (const char *title : {"Manifest Builder", "Run Sheet Builder", "Pricing Summary", "Preferences", "Driver Details"})
        EXPECT_TRUE(seen.contains(QLatin1String(title))) << title << " was not opened; seen: "
                                                         << seen.join(QStringLiteral(", ")).toStdString();
}
