/*
 * Keeps a map page alive in its browser by loading it again after its renderer ends and showing a
 * notice once that has failed too often. WebPage reports reach pageLoaded and rendererEnded; the
 * first starts two timers that measure how long the page lasts, the second stops them and asks
 * PageRestarts for the next wait. The timers alone clear the counts in PageRestarts, so neither a
 * successful load nor the notice's button does. Pages that are not the bridge's are ignored
 * throughout.
 */
#include "board/map/MapPageWatch.h"

#include "board/map/TMapBridge.h"
#include "platform/WebPage.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>

namespace mapwindow {

std::optional<int> PageRestarts::ended()
{
    // The count stays at EndsBeforeStop until stayedUp clears it, so after a reload by hand a
    // single end within the stay-up time stops the map again.
    m_inRow = std::min(m_inRow + 1, EndsBeforeStop);
    if (m_inRow == EndsBeforeStop)
        return std::nullopt;
    // m_waits of 0, 1 and 2 give 1000, 2000 and 4000 ms; at 6 the shift gives 64000, which is cut
    // to 60000. The cap on m_waits also keeps the shift from overflowing.
    const int wait = std::min(FirstWaitMs << m_waits, LongestWaitMs);
    m_waits = std::min(m_waits + 1, 6); // 2^6 s is past the longest wait
    return wait;
}

namespace {

QTimer *PageWatchTimer(QObject *parent, int ms)
{
    auto *timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setInterval(ms);
    return timer;
}

}

PageWatch::PageWatch(WebPage &browser, const TMapBridge &bridge, QObject &context, std::function<void()> loaded)
    : QObject(&context),
      m_browser(browser),
      m_bridge(bridge),
      m_loaded(std::move(loaded)),
      m_reloadTimer(PageWatchTimer(this, 0)),
      m_stayedUp(PageWatchTimer(this, StayedUpMs)),
      m_settled(PageWatchTimer(this, SettledMs))
{
    // Up to a minute has passed since rendererEnded stored the address, so it is checked against
    // the bridge again before it is loaded.
    connect(m_reloadTimer, &QTimer::timeout, this, [this] {
        if (m_bridge.isPageUrl(m_url))
            m_browser.loadUrl(m_url);
    });
    connect(m_stayedUp, &QTimer::timeout, this, [this] { m_restarts.stayedUp(); });
    connect(m_settled, &QTimer::timeout, this, [this] { m_restarts.settled(); });
    connect(&browser, &WebPage::loadFinished, this, &PageWatch::pageLoaded);
    connect(browser.view()->page(), &QWebEnginePage::renderProcessTerminated, this, [this] { rendererEnded(); });

    // In the browser's place while the map has stopped: a page that is gone
    // is a blank, which tells the despatcher nothing.
    auto *notice = new QWidget(&browser);
    notice->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(notice);
    column->addStretch();
    auto *words = new QLabel(QStringLiteral("The map has stopped: its page failed %1 times in a row.\n"
                                            "Reload it to try again.")
                                 .arg(PageRestarts::EndsBeforeStop),
                             notice);
    words->setAlignment(Qt::AlignCenter);
    words->setWordWrap(true);
    column->addWidget(words);
    auto *button = new QPushButton(QStringLiteral("Reload Map"), notice);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch();
    connect(button, &QPushButton::clicked, this, &PageWatch::reload);
    if (auto *box = qobject_cast<QBoxLayout *>(browser.layout()))
        box->addWidget(notice);
    notice->hide();
    // The notice belongs to the browser widget, which may be deleted before this object; the
    // QPointer then turns null, hence the tests of m_notice below.
    m_notice = notice;
}

bool PageWatch::reloadDue() const
{
    return m_reloadTimer->isActive();
}

void PageWatch::setTimes(int stayedUpMs, int settledMs)
{
    m_stayedUp->setInterval(stayedUpMs);
    m_settled->setInterval(settledMs);
}

void PageWatch::pageLoaded(bool ok)
{
    if (!ok || !m_bridge.isPageUrl(m_browser.view()->url()))
        return;
    if (m_notice && m_notice->isVisible()) {
        m_notice->hide();
        m_browser.view()->show();
    }
    // Starting a running timer begins its time anew, so both times count from the latest load.
    m_stayedUp->start();
    m_settled->start();
    if (m_loaded)
        m_loaded();
}

void PageWatch::rendererEnded()
{
    const QUrl url = m_browser.view()->url();
    if (!m_bridge.isPageUrl(url))
        return;
    m_url = url;
    // Without this a page that has already ended could still be counted as having stayed up.
    m_stayedUp->stop();
    m_settled->stop();
    const std::optional<int> wait = m_restarts.ended();
    if (wait) {
        m_reloadTimer->start(*wait);
        return;
    }
    m_reloadTimer->stop();
    if (m_notice) {
        m_browser.view()->hide();
        m_notice->show();
    }
}

void PageWatch::reload()
{
    if (m_notice)
        m_notice->hide();
    m_browser.view()->show();
    // Uses the address stored when the renderer ended and leaves the counts in PageRestarts alone.
    if (m_bridge.isPageUrl(m_url))
        m_browser.loadUrl(m_url);
}

PageWatch *WatchPage(WebPage &browser, const TMapBridge &bridge, QObject &context, std::function<void()> loaded)
{
    // The watch is a child of context and deleted with it, so the caller need not keep the
    // pointer.
    return new PageWatch(browser, bridge, context, std::move(loaded));
}

}
