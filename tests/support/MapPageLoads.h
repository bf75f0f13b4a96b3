#pragma once

// A map window's page loaded in the real browser, with a page script that
// does nothing: the page loads but never polls, so whatever its window sends
// it stays in the bridge's queue for the test to read. And the ways a page
// goes away without its window asking.

#include "support/TestMain.h"

#include "link/Globals.h"
#include "platform/WebPage.h"

#include <QSignalSpy>
#include <QUrl>
#include <QWebEngineView>

#include <functional>
#include <vector>

namespace maptest {

// Every map page made from now on loads an empty script instead of the map's.
inline void UseSilentPages()
{
    BrelvinKey().writeString(QStringLiteral("MapScriptUrl"), QStringLiteral("data:text/javascript,function%20createMap(){}"));
}

// Does act, then waits until the browser has loaded a page completely.
inline bool LoadsAgain(WebPage &browser, const std::function<void()> &act, int timeoutMs = 30000)
{
    QSignalSpy loads(&browser, &WebPage::loadFinished);
    act();
    return corvane::test::waitFor(
        [&] {
            for (const QList<QVariant> &load : loads)
                if (load.value(0).toBool())
                    return true;
            return false;
        },
        timeoutMs);
}

// One way for a page to go and a new one to load.
struct PagePath {
    const char *what;
    std::function<void()> act;
};

// The window's own ways, then the browser's: its own Reload, and a renderer
// that ends (the window then loads the page again).
inline std::vector<PagePath> PagePaths(WebPage &browser, std::vector<PagePath> own = {})
{
    own.push_back({"the browser reloads", [&browser] { browser.view()->reload(); }});
    own.push_back({"its renderer ends", [&browser] { browser.view()->load(QUrl(QStringLiteral("chrome://crash"))); }});
    return own;
}

}
