#include "board/map/MapPageWatch.h"

#include "board/map/TMapBridge.h"
#include "platform/WebPage.h"

#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace mapwindow {

bool IsBridgePage(const QUrl &url, const TMapBridge &bridge)
{
    return bridge.isRunning() && url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1") &&
           url.port() == bridge.port() && url.path().compare(QLatin1String("/zoomap.php"), Qt::CaseInsensitive) == 0;
}

void WatchPage(WebPage &browser, const TMapBridge &bridge, QObject &context, std::function<void()> loaded)
{
    QObject::connect(&browser, &WebPage::loadFinished, &context, [&browser, &bridge, loaded = std::move(loaded)](bool ok) {
        if (ok && IsBridgePage(browser.view()->url(), bridge))
            loaded();
    });
    QObject::connect(browser.view()->page(), &QWebEnginePage::renderProcessTerminated, &context,
                     [&browser, &bridge, &context](QWebEnginePage::RenderProcessTerminationStatus, int) {
                         const QUrl url = browser.view()->url();
                         if (!IsBridgePage(url, bridge))
                             return;
                         QTimer::singleShot(RendererRestartMs, &context, [&browser, &bridge, url] {
                             if (IsBridgePage(url, bridge))
                                 browser.loadUrl(url);
                         });
                     });
}

}
