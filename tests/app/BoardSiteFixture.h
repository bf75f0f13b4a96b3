#pragma once

// The console as a despatcher meets it after logging in to the development
// site: every library installed as main() installs it, the login's load
// done with every channel worked (as scripts/run's fresh settings have it),
// and the main window built from the site's own layout file with its lists
// connected.

#include "support/DevSiteFixture.h"

#include "board/TFZELDespatch.h"
#include "link/ReferenceData.h"
#include "platform/Registry.h"

#include <QPointer>

class BoardSiteFixture : protected DevSiteFixtureUpTo<HookFiller::Settings> {
protected:
    void beforeLoad() override
    {
        __global_regsetting = QStringLiteral("Test");
        BrelvinKey().writeString(QStringLiteral("Channels"), QStringLiteral("111"));
        LoadChannelInformation();
    }

    // False (with the reason in siteError) when the site or the login failed.
    bool startBoardSite(const devserver::DayPlan &plan = {})
    {
        if (!logIn(plan))
            return false;
        DListComms = new TDListComms;
        DListComms2 = new TDListComms;
        return true;
    }

    // The main window of width × height, built and fed: its lists connected
    // and the day's jobs and drivers in the caches. What came instead is
    // told when they did not.
    bool showBoard(int width, int height)
    {
        window = std::make_unique<TFZELDespatch>();
        window->show();
        // The offscreen screen is smaller than a laptop's: the size is set
        // once the first show has kept the window on that screen.
        window->setGeometry(0, 0, width, height);
        // Drawn once before the lists come: a process's first drawing reads
        // the machine's fonts, which a busy machine may take long over.
        window->repaint();
        window->RepaintTimerTimer(); // the list sockets connect on the timer's tick
        const bool came = listsCame();
        if (!came)
            ADD_FAILURE() << "the board's lists stopped coming: " << listsSoFar().toStdString();
        return came;
    }

    void stopBoardSite()
    {
        window.reset();
        delete DListComms;
        delete DListComms2;
        DListComms = DListComms2 = nullptr;
        stopSite();
    }

    std::unique_ptr<TFZELDespatch> window;
};
