/*
 * Draws one driver's trail on a map page that the window serves to its own browser through a
 * bridge. ShowDriverSnail loads the jobs, shows the window and hands the trail to TakeTrail, which
 * works out the coloured route and raises plotSnail. The page then fetches its work by polling:
 * PollReply gives out a waiting route first and otherwise the queued script calls. Polls are
 * answered on the bridge's thread, so m_route and plotSnail are touched only under m_lock, and the
 * bridge has to stop before the members go.
 */
#include "drivers/Screens/TFDriverSnail.h"

#include "board/TFZELDespatch.h"
#include "board/map/MapPage.h"
#include "board/map/MapPageWatch.h"
#include "board/map/MapWindowSettings.h"
#include "board/map/TMapBridge.h"
#include "board/WindowPlacement.h"
#include "drivers/TrailRequests.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "platform/Registry.h"
#include "platform/StateReset.h"
#include "platform/WebPage.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

QPointer<TFDriverSnail> FDriverSnail;
int myCurrentDriver = 0;
QDate myCurrentDate;

namespace {

// The restored view, the saved view and the window's place share this key.
platform::Registry DriverSnailKey()
{
    return DespatchUserKey().subKey(QStringLiteral("DriverSnail"));
}

QWidget *TrailLegendMark(const char *colour, QWidget *parent)
{
    auto *mark = new QLabel(parent);
    mark->setFixedSize(12, 12);
    mark->setStyleSheet(QStringLiteral("background: %1; border: 1px solid black; border-radius: 6px;")
                            .arg(QLatin1String(colour)));
    return mark;
}

}

TFDriverSnail::TFDriverSnail(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_bridge(new TMapBridge(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Driver History"));
    BuildControls();

    // The interval set here is only a starting value: start(200) and start(500) below each replace
    // it.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFDriverSnail::Timer1Timer);
    connect(WebBrowser1, &WebPage::loadFinished, this, [this](bool) { DocumentComplete(); });
    mapwindow::WatchPage(*WebBrowser1, *m_bridge, *this, [this] { PageLoaded(); });

    // Set before the bridge starts, so that its thread finds the responder at the first poll.
    m_bridge->setPollResponder([this] { return PollReply(); });
    connect(m_bridge, &TMapBridge::viewReported, this, &TFDriverSnail::SaveView);
    // Without a free port near the base the page stays blank; the window still shows.
    m_bridge->start(BasePort);
}

TFDriverSnail::~TFDriverSnail()
{
    // The bridge's thread answers from this window's members: stop it first.
    m_bridge->stop();
    // After a close, a new window may be registered before this one is destroyed; the comparison
    // keeps that newer pointer.
    if (FDriverSnail == this)
        FDriverSnail = nullptr;
}

void TFDriverSnail::BuildControls()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *bar = new QWidget(this);
    // The name ties the style sheet to this bar alone; without the selector the gradient would
    // also apply to the label and buttons inside it.
    bar->setObjectName(QStringLiteral("HeadingBar"));
    bar->setStyleSheet(QStringLiteral("#HeadingBar { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                      "stop:0 #00468c, stop:1 #a6caf0); }"));
    auto *heading = new QHBoxLayout(bar);
    heading->setContentsMargins(4, 3, 4, 3);
    Heading = new QLabel(QStringLiteral("  Driver Movements"), bar);
    Heading->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    heading->addWidget(Heading, 1);
    btnShowMsgs = new QPushButton(QStringLiteral("Show Msgs"), bar);
    btnPrint = new QPushButton(QStringLiteral("Print"), bar);
    heading->addWidget(btnShowMsgs);
    heading->addWidget(btnPrint);
    root->addWidget(bar);

    WebBrowser1 = new WebPage(this);
    root->addWidget(WebBrowser1, 1);

    auto *legend = new QHBoxLayout;
    legend->setContentsMargins(8, 3, 8, 3);
    legend->addWidget(TrailLegendMark("green", this));
    legend->addWidget(new QLabel(QStringLiteral("Job Picked Up"), this));
    legend->addSpacing(16);
    legend->addWidget(TrailLegendMark("blue", this));
    legend->addWidget(new QLabel(QStringLiteral("Job Completed"), this));
    legend->addStretch();
    root->addLayout(legend);

    connect(btnShowMsgs, &QPushButton::clicked, this, &TFDriverSnail::ShowMsgClick);
    connect(btnPrint, &QPushButton::clicked, this, &TFDriverSnail::PrintClick);
    resize(700, 550);
}

quint16 TFDriverSnail::port() const
{
    return m_bridge->port();
}

void TFDriverSnail::LoadJobs(int drno, const QDate &day)
{
    // The jobs colour the trail of their own driver and day only: another
    // driver's or day's trail gets that driver's jobs.
    if (m_jobsLoaded && m_jobsDriver == drno && m_jobsDate == day)
        return;
    // Recorded before the load, so a nested call for the same driver and day returns instead of
    // loading again. A day without jobs counts as loaded too.
    m_jobsLoaded = true;
    m_jobsDriver = drno;
    m_jobsDate = day;
    completedJobList.clear();
    // The window may be destroyed during the load, so the result goes to a local first and is
    // stored only if the window still exists.
    QPointer<TFDriverSnail> self(this);
    std::vector<trail::TrailJobTimes> jobs = trail::LoadTrailJobs(drno, day);
    if (self)
        completedJobList = std::move(jobs);
}

void TFDriverSnail::TakeTrail(int drno, const QString &headingText, std::vector<TLocation> points, const QDate &day)
{
    Heading->setText(headingText);
    m_points = std::move(points);
    // Coloured from completedJobList as it is now, so LoadJobs has to come first. The work is done
    // outside the lock, and a poll waits only for the assignment. Route and flag change together,
    // so a poll cannot see the new flag with the old route.
    const QList<TRoutePoint> route = trail::TrailRoute(m_points, completedJobList);
    {
        QMutexLocker lock(&m_lock);
        m_route = route;
        plotSnail = true;
    }
    currentDriver = drno;
    currentDate = day;
}

bool TFDriverSnail::drawPending() const
{
    QMutexLocker lock(&m_lock);
    return plotSnail;
}

// Runs on the bridge's thread. With a trail waiting and two calls queued, the first poll gets the
// route and the next one the two calls. Handing out the route clears the flag, so it is sent once
// until TakeTrail or PageLoaded raises it again. m_lock is released before the bridge's queue is
// asked.
QString TFDriverSnail::PollReply()
{
    {
        QMutexLocker lock(&m_lock);
        if (plotSnail) {
            plotSnail = false;
            return TMapBridge::RouteReply(m_route);
        }
    }
    return TMapBridge::QueueReply(m_bridge->takeCalls(), false);
}

void TFDriverSnail::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window; they must not load the page again.
    if (!event->spontaneous())
        FormShow();
}

void TFDriverSnail::FormShow()
{
    const platform::Registry key = DriverSnailKey();
    mapwindow::RestoreView(key, *m_bridge, *this);
    const QString channel = __global_channelname;
    const bool usa = __global_usa;
    const mappage::PageAssets assets = mappage::Assets();
    const QString token = m_bridge->token();
    // The builder holds copies, so it needs neither the globals nor this window when the bridge
    // calls it. It has to be in place before loadUrl asks for the page.
    m_bridge->setPageBuilder([channel, usa, assets, token](const TMapBridge::View &v) {
        return mappage::Page(mappage::RouteOptions(v.zoom, token, QStringLiteral("tiny"), usa, channel), assets, token);
    });
    if (m_bridge->isRunning())
        WebBrowser1->loadUrl(m_bridge->pageUrl(mappage::MapKey()));
}

// Also runs after a failed load, as the connection drops the result. From here on resizes count
// again; the 200 ms timer has an effect only if a resize left pendingSize set.
void TFDriverSnail::DocumentComplete()
{
    if (initialLoad) {
        initialLoad = false;
        Timer1->start(200);
    }
    dontrefresh = false;
}

void TFDriverSnail::PageLoaded()
{
    // The page starts empty: the trail and the messages marked on the page
    // before go to it again.
    {
        QMutexLocker lock(&m_lock);
        // An empty route leaves the flag down, so the first poll goes straight to the queued
        // calls.
        if (!m_route.isEmpty())
            plotSnail = true;
    }
    for (const QString &call : std::as_const(m_marks))
        m_bridge->queue(call);
    m_bridge->notifyPage();
}

void TFDriverSnail::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (dontrefresh)
        return;
    pendingSize = true;
    // Each resize restarts the single-shot timer, so dragging the border rebuilds the map once:
    // resizes at 0, 200 and 400 ms give one call at about 900 ms.
    Timer1->start(500);
}

void TFDriverSnail::Timer1Timer()
{
    Timer1->stop();
    if (!pendingSize)
        return;
    pendingSize = false;
    // A browser 700 wide and 480 high queues createMap({height:'480px', width:'700px'});, which
    // reaches the page through a poll.
    m_bridge->queue(QStringLiteral("createMap({height:'%1px', width:'%2px'});")
                        .arg(WebBrowser1->height())
                        .arg(WebBrowser1->width()));
}

void TFDriverSnail::SaveView()
{
    platform::Registry key = DriverSnailKey();
    mapwindow::SaveView(key, *m_bridge, *this);
}

void TFDriverSnail::ShowMsgClick()
{
    // The request lets events run: the trail may be replaced meanwhile.
    const std::vector<TLocation> points = m_points;
    QPointer<TFDriverSnail> self(this);
    const std::optional<std::vector<trail::TrailMessage>> messages =
        trail::FetchTrailMessages(currentDriver, currentDate);
    if (!self || !messages)
        return;
    for (const trail::TrailMessage &m : *messages) {
        // A negative index means the message has no point on the trail, so it gets no mark.
        const int at = trail::MessagePoint(points, m.stamp);
        if (at < 0)
            continue;
        const QString call = trail::MessageDotCall(m, points[std::size_t(at)]);
        // Kept once however often the button is clicked, so PageLoaded replays each mark a single
        // time.
        if (!m_marks.contains(call))
            m_marks << call;
        m_bridge->queue(call);
    }
}

void TFDriverSnail::PrintClick()
{
    WebBrowser1->print();
}

void TFDriverSnail::closeEvent(QCloseEvent *event)
{
    platform::Registry key = DriverSnailKey();
    SaveWindowPlace(key, *this);
    key.flush();
    Timer1->stop();
    m_bridge->stop();
    m_bridge->clearQueue();
    // Deletion follows only after this event. Clearing the pointer now makes ShowDriverSnail
    // create a new window rather than reuse one whose bridge has stopped.
    if (FDriverSnail == this)
        FDriverSnail = nullptr;
    QWidget::closeEvent(event);
}

// The order matters: the jobs come before TakeTrail, which colours with them. The points are read
// only after LoadJobs, during which the window may go, so the caller must keep them alive until
// this returns.
void ShowDriverSnail(int drno, const QString &headingText, const std::vector<TLocation> &points, const QDate &day)
{
    myCurrentDriver = drno;
    myCurrentDate = day;
    if (!FDriverSnail)
        FDriverSnail = new TFDriverSnail(FZELDespatch);
    QPointer<TFDriverSnail> w = FDriverSnail;
    w->LoadJobs(drno, day);
    if (!w)
        return;
    // A window that is showing already loads no page that would clear the flag.
    if (!w->isVisible())
        w->dontrefresh = true;
    w->show();
    w->TakeTrail(drno, headingText, points, day);
    w->raise();
    w->activateWindow();
}

void ResetDriverSnail()
{
    // Deleting directly bypasses this class's closeEvent, so the window's place is not saved; the
    // destructor still stops the bridge.
    delete FDriverSnail.data();
    FDriverSnail = nullptr;
    myCurrentDriver = 0;
    myCurrentDate = QDate();
}

namespace {
// Initialised at program start for its side effect, which is to register the reset.
const bool driverSnailStateRegistered = platform::addStateReset(platform::StateLayer::Board, ResetDriverSnail);
}
