#include "board/map/MapPageWatch.h"

#include "board/map/TMapBridge.h"
#include "platform/WebPage.h"

#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace mapwindow {

void WatchPage(WebPage &browser, const TMapBridge &bridge, QObject &context, std::function<void()> loaded)
{
    QObject::connect(&browser, &WebPage::loadFinished, &context, [&browser, &bridge, loaded = std::move(loaded)](bool ok) {
        if (ok && bridge.isPageUrl(browser.view()->url()))
            loaded();
    });
    QObject::connect(browser.view()->page(), &QWebEnginePage::renderProcessTerminated, &context,
                     [&browser, &bridge, &context](QWebEnginePage::RenderProcessTerminationStatus, int) {
                         const QUrl url = browser.view()->url();
                         if (!bridge.isPageUrl(url))
                             return;
                         QTimer::singleShot(RendererRestartMs, &context, [&browser, &bridge, url] {
                             if (bridge.isPageUrl(url))
                                 browser.loadUrl(url);
                         });
                     });
}

}
