#pragma once

#include <functional>

class QObject;
class TMapBridge;
class WebPage;

namespace mapwindow {

// A map page starts empty each time the browser loads it, whoever asked:
// the window, the browser's own Reload or Back, or a renderer started
// again. Each time the bridge's page has loaded, `loaded` runs on the
// window's thread, so that the window drops what it knew of the page
// before and sends it everything it should show. A page whose renderer
// ended is blank: it is loaded again a moment later. The connections end
// with context, which outlives neither the browser nor the bridge.
void WatchPage(WebPage &browser, const TMapBridge &bridge, QObject &context, std::function<void()> loaded);

// How long a page whose renderer ended waits before it is loaded again, so a
// renderer that keeps failing costs little.
inline constexpr int RendererRestartMs = 1000;

}
