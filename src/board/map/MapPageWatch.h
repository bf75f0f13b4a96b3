#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QTimer;
class QWidget;
class TMapBridge;
class WebPage;

namespace mapwindow {

// When a page whose renderer ended is loaded again. Each reload waits twice
// as long as the one before (1 s, 2 s, 4 s ... a minute at most) until a page
// has run undisturbed for a long while, so a renderer that keeps failing
// costs little; and after three ends in a row without a page that stayed up
// the page is not loaded again by itself: the map has stopped.
class PageRestarts {
public:
    static constexpr int FirstWaitMs = 1000;
    static constexpr int LongestWaitMs = 60000;
    static constexpr int EndsBeforeStop = 3;

    // The renderer ended: the wait before the page is loaded again, or
    // nothing when the map stops.
    std::optional<int> ended();
    // A page has stayed up: the next end starts a new row.
    void stayedUp() { m_inRow = 0; }
    // A page has run undisturbed for long: the next reload waits a second again.
    void settled() { m_waits = 0; }

private:
    int m_inRow = 0;
    int m_waits = 0;
};

// A map page starts empty each time the browser loads it, whoever asked:
// the window, the browser's own Reload or Back, or a renderer started
// again. Each time the bridge's page has loaded, `loaded` runs on the
// window's thread, so that the window drops what it knew of the page
// before and sends it everything it should show. A page whose renderer
// ended is blank: it is loaded again after a wait (PageRestarts); once the
// map has stopped, the browser's place says so in words with a button that
// loads it again. The watch lives as a child of context, which outlives
// neither the browser nor the bridge.
class PageWatch : public QObject {
    Q_OBJECT
public:
    PageWatch(WebPage &browser, const TMapBridge &bridge, QObject &context, std::function<void()> loaded);

    // What the browser reports; tests report them too.
    void pageLoaded(bool ok);
    void rendererEnded();

    // Shown in the browser's place once the map has stopped.
    QWidget *notice() const { return m_notice; }
    // Whether the page is waiting to be loaded again.
    bool reloadDue() const;
    // How long a loaded page runs before it has stayed up, and before it
    // has settled.
    void setTimes(int stayedUpMs, int settledMs);

    static constexpr int StayedUpMs = 30000;
    static constexpr int SettledMs = 600000;

private:
    void reload();

    WebPage &m_browser;
    const TMapBridge &m_bridge;
    std::function<void()> m_loaded;
    PageRestarts m_restarts;
    QUrl m_url; // the page whose renderer ended last
    QTimer *m_reloadTimer;
    QTimer *m_stayedUp;
    QTimer *m_settled;
    QPointer<QWidget> m_notice;
};

// Watches the browser's page for the window context.
PageWatch *WatchPage(WebPage &browser, const TMapBridge &bridge, QObject &context, std::function<void()> loaded);

}
