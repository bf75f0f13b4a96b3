/*
 * Shows the trail of a job's driver next to a form, on a page served by the pane's own bridge.
 * btnShowRouteClick places the pane and calls LoadDriverGPS, which starts the bridge, fetches the
 * trail and starts Timer1; the timer opens the page, whose poll takes the route through PollReply.
 * The points, plotSnail, the page settings and the build count are shared with the bridge's
 * callbacks and are touched only under m_lock. To show another job, reset must come first: it
 * stops the bridge, and only a stopped bridge makes LoadDriverGPS fetch.
 */
#include "board/map/RouteMapPane.h"

#include "board/map/MapPage.h"
#include "board/map/MapPageWatch.h"
#include "board/map/MapScript.h"
#include "board/WindowPlacement.h"
#include "jobs/TZELJob.h"
#include "link/DespatchCommand.h"
#include "link/GeoTools.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/XMLValues.h"
#include "platform/WebPage.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLocale>
#include <QMutexLocker>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace routemap {

namespace {
constexpr int TrailTimeout = 25;
}

// LoadDriverGPS takes a 0 from here as no day and asks for no trail.
int TrailDay(const QDateTime &timeP)
{
    return JobDayFromDateTime(timeP);
}

int SpeedFromKnots(double knots, bool usa)
{
    // A speed no vehicle reaches (or one that would not fit an int) reads as
    // an unreadable one.
    const double v = knots * (usa ? 1.15077945 : 1.852);
    // The fraction is cut off, not rounded: 10 knots are 18.52 km/h and give 18, or 11.5 mph and
    // give 11. The range is tested before the conversion because a double that does not fit an int
    // has no defined result.
    return std::isfinite(v) && v >= 0 && v <= MaxSpeed ? int(std::trunc(v)) : 0;
}

std::vector<TLocation> ReadTrail(const pugi::xml_node &replyRoot, const QDateTime &start, const QDateTime &finish,
                                 bool usa)
{
    std::vector<TLocation> out;
    // Without both ends of the job there is no span to choose points from, so the trail is empty.
    if (!start.isValid() || !finish.isValid())
        return out;
    const pugi::xml_node reply = XMLFirstElement(replyRoot);
    for (pugi::xml_node p = XMLFirstElement(reply); p; p = XMLNextElement(p)) {
        const QDateTime t = XMLGetNodeDateTime(p, "time");
        // Points stamped exactly at start or finish are kept.
        if (!t.isValid() || t < start || t > finish)
            continue;
        TLocation loc;
        loc.stamp = t;
        // A coordinate out of range becomes 0 but the point stays in the trail; only its time can
        // drop it.
        loc.lat = mapscript::InRange(XMLGetNodeDouble(p, "lat"), 90);
        loc.lon = mapscript::InRange(XMLGetNodeDouble(p, "long"), 180);
        loc.speed = SpeedFromKnots(XMLGetNodeDouble(p, "speed"), usa);
        loc.direction = XMLGetNodeInteger(p, "heading");
        out.push_back(std::move(loc));
    }
    return out;
}

std::optional<std::vector<TLocation>> FetchTrail(int driver, int day, const QDateTime &start,
                                                 const QDateTime &finish)
{
    DespatchCommand request(QStringLiteral("despatch"), "lochist", QStringLiteral("list"), TrailTimeout);
    request.reads();
    request.number("drno", driver).number("date", day);
    // Nothing means the request failed, while an empty list means it was answered without a point
    // in the job's time; LoadDriverGPS treats the two differently.
    if (!request.send(DCConvention::Sent))
        return std::nullopt;
    return ReadTrail(request.replyRoot(), start, finish, __global_usa);
}

QString LongTime(const QTime &time)
{
    // The zone belongs to a date and time; a time of day is shown without it.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // A long format such as "HH:mm:ss t" loses its zone letter here and the blank before it in
    // trimmed().
    format.remove(QLatin1Char('t'));
    return time.toString(format.trimmed());
}

QList<TRoutePoint> RoutePoints(const std::vector<TLocation> &points)
{
    QList<TRoutePoint> out;
    for (const TLocation &p : points)
        out << TRoutePoint{p.lat, p.lon, p.speed, GetHeading(p.direction), LongTime(p.stamp.time()),
                           QStringLiteral("orange")};
    return out;
}

}

RouteMapPane::Job RouteMapPane::JobOf(const TZELJob &job)
{
    // The values fill Job by position, so their order has to match its members.
    return {job.driver, job.timeP, job.GetJobStartTime(), job.GetJobFinishTime()};
}

RouteMapPane::RouteMapPane(QWidget *parent)
    : QWidget(parent), m_bridge(new TMapBridge(this)), WebBrowser1(new WebPage(this)), Timer1(new QTimer(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WebBrowser1);
    setFixedWidth(345);

    Timer1->setSingleShot(true);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &RouteMapPane::Timer1Timer);
    // A first showing opens the page twice: the first load to finish clears initialLoad and starts
    // Timer1 once more, and the second finds the flag cleared and ends the chain. The shorter
    // interval stays for later showings.
    connect(WebBrowser1, &WebPage::loadFinished, this, [this](bool) {
        if (!initialLoad)
            return;
        initialLoad = false;
        Timer1->setInterval(200);
        Timer1->start();
    });
    // Every page starts without the route, the second of a first showing
    // and one the browser loads again among them: the newest page takes it
    // at its next poll, whichever page took it before.
    mapwindow::WatchPage(*WebBrowser1, *m_bridge, *this, [this] {
        {
            QMutexLocker lock(&m_lock);
            // No list at all means LoadDriverGPS has not run since the last reset, so there is
            // nothing to send.
            if (!myPoints)
                return;
            plotSnail = true;
        }
        // Called after the lock is released, because a poll answered now needs the same lock in
        // PollReply.
        m_bridge->notifyPage();
    });

    const mappage::PageAssets assets = mappage::Assets();
    const QString token = m_bridge->token();
    // The builder holds copies of the assets and the token, so changed map settings show only in a
    // pane created later.
    m_bridge->setPageBuilder([this, assets, token](const TMapBridge::View &v) {
        PageSettings page;
        {
            QMutexLocker lock(&m_lock);
            ++m_pageBuilds;
            // Copied under the lock so that the page text can be put together without holding it.
            page = m_page;
        }
        QString width = QStringLiteral("100%");
        QString height = width;
        // An invalid size stands for "100%"; a size of 345 by 600 gives "345px" and "600px".
        if (page.size.isValid()) {
            width = QStringLiteral("%1px").arg(page.size.width());
            height = QStringLiteral("%1px").arg(page.size.height());
        }
        return mappage::Page(mappage::RouteOptions(v.zoom, token, QStringLiteral("normal"), page.usa,
                                                   page.channel, width, height),
                             assets, token);
    });
    m_bridge->setPollResponder([this] { return PollReply(); });
}

RouteMapPane::~RouteMapPane()
{
    // The bridge is a child object and is deleted only after the pane's own members, which its
    // callbacks use, so it has to be stopped while they still exist.
    m_bridge->stop();
}

void RouteMapPane::reset(const Job &job)
{
    // With the bridge left running, the next showing would draw the old job's points again.
    // Stopping Timer1 drops a page opening that is still due.
    m_bridge->stop();
    Timer1->stop();
    m_job = job;
    initialLoad = false;
    QMutexLocker lock(&m_lock);
    myPoints.reset();
    plotSnail = false;
}

namespace {

// A form fixed in width or height stays fixed, at the new size.
void setFormSize(QWidget *form, const QSize &size)
{
    // A fixed width is one whose minimum and maximum are equal, and resize alone cannot go past
    // them.
    if (form->minimumWidth() == form->maximumWidth())
        form->setFixedWidth(size.width());
    if (form->minimumHeight() == form->maximumHeight())
        form->setFixedHeight(size.height());
    form->resize(size);
}

// The room a shown window has on the free area of its screen inside its
// frame; nothing for a window not shown, which no screen bounds yet.
std::optional<QSize> roomOnScreen(const QWidget *form)
{
    const QWidget *window = form->window();
    if (!window->isVisible() || !window->screen())
        return std::nullopt;
    return window->screen()->availableGeometry().marginsRemoved(WindowFrameMargins(window)).size();
}

}

void RouteMapPane::btnShowRouteClick(QWidget *form, QAbstractButton *button, int shownWidth, int hiddenWidth)
{
    if (m_shown) {
        m_shown = false;
        hide();
        setFormSize(form, QSize(hiddenWidth, m_formHeight));
        button->setText(QStringLiteral("Show Route >>"));
        return;
    }
    // Beside the form; where the screen is too narrow for that, the pane
    // gives way: narrower, or under the form where a narrow pane would be
    // of no use. The form's own boxes stay whole either way.
    m_shown = true;
    // Kept before the form grows, since hiding the pane goes back to this height.
    m_formHeight = form->height();
    // With hiddenWidth 600 and shownWidth 945 the pane is 345 wide at x 600, provided MinimumWidth
    // is no larger.
    QRect where(hiddenWidth, 0, std::max(MinimumWidth, shownWidth - hiddenWidth), m_formHeight);
    if (const std::optional<QSize> room = roomOnScreen(form); room && room->width() < shownWidth) {
        // In that example a room 900 wide leaves 300 beside the form. If that is under
        // MinimumWidth and the room below is at least MinimumHeight, the pane goes underneath, as
        // wide as the form and at most 345 high; otherwise it stays beside at no less than
        // MinimumWidth, even past the screen's edge.
        const int beside = room->width() - hiddenWidth, below = room->height() - m_formHeight;
        if (beside >= MinimumWidth || below < MinimumHeight)
            where.setWidth(std::max(beside, MinimumWidth));
        else
            where = QRect(0, m_formHeight, hiddenWidth, std::min(below, where.width()));
    }
    // The width fixed earlier would hold against setGeometry, so the new one is fixed first.
    setFixedWidth(where.width());
    setGeometry(where);
    show();
    // QRect's right and bottom are the last pixels inside, hence the + 1: 600 + 345 - 1 + 1 is
    // 945.
    setFormSize(form, QSize(std::max(hiddenWidth, where.right() + 1), where.bottom() + 1));
    if (form->isWindow() && form->isVisible()) {
        const QRect kept = KeepOnScreen(form->geometry(), WindowFrameMargins(form), AvailableScreenAreas());
        if (kept != form->geometry())
            form->setGeometry(kept);
    }
    LoadDriverGPS();
    button->setText(QStringLiteral("Hide Route <<"));
}

void RouteMapPane::LoadDriverGPS()
{
    // Hiding the pane leaves the bridge running, so showing it again comes here: the points
    // already held are drawn on a newly opened page without another request.
    if (m_bridge->isRunning()) {
        {
            QMutexLocker lock(&m_lock);
            plotSnail = true;
        }
        m_bridge->notifyPage();
        Timer1->start();
        initialLoad = true;
        return;
    }
    // No free port near the base leaves the pane blank, as a failed trail does.
    if (!m_bridge->start(BasePort))
        return;
    initialLoad = true;
    {
        QMutexLocker lock(&m_lock);
        // An empty list, set before the request, is what remains when there is no driver or day or
        // the request fails. Timer1 is not started in those cases, so no page opens.
        myPoints.emplace();
    }
    const int day = routemap::TrailDay(m_job.timeP);
    if (m_job.driver == 0 || day == 0)
        return;
    // Fetched without holding m_lock, so a poll does not wait for the server.
    std::optional<std::vector<TLocation>> trail =
        routemap::FetchTrail(m_job.driver, day, m_job.start, m_job.finish);
    if (!trail)
        return;
    {
        QMutexLocker lock(&m_lock);
        myPoints = std::move(trail);
        plotSnail = true;
    }
    m_bridge->notifyPage();
    Timer1->start();
}

void RouteMapPane::Timer1Timer()
{
    Timer1->stop();
    TMapBridge::View v = m_bridge->view();
    // Only the zoom is set; the centre comes from RouteOptions, which has it fixed.
    v.zoom = 4;
    m_bridge->setView(v);
    {
        // The page is built on the bridge thread from these, taken here.
        QMutexLocker lock(&m_lock);
        // Taken as late as this so that the size is the one the pane got when it was placed.
        m_page.size = m_pixelSize ? WebBrowser1->size() : QSize();
        m_page.usa = __global_usa;
        m_page.channel = __global_channelname;
    }
    const QUrl url = m_bridge->pageUrl(__global_mappingkey);
    WebBrowser1->loadUrl(url);
    emit pageOpened(url);
}

QString RouteMapPane::PollReply()
{
    QList<TRoutePoint> route;
    {
        QMutexLocker lock(&m_lock);
        if (!myPoints || !plotSnail)
            return QString();
        // Clearing the flag hands the route out once per request to draw; later polls get an empty
        // reply until something sets plotSnail again.
        plotSnail = false;
        route = routemap::RoutePoints(*myPoints);
    }
    return TMapBridge::RouteReply(route);
}

std::vector<TLocation> RouteMapPane::points() const
{
    QMutexLocker lock(&m_lock);
    // An empty result can mean no trail was asked for, none was found or the request failed.
    return myPoints ? *myPoints : std::vector<TLocation>();
}

bool RouteMapPane::drawPending() const
{
    QMutexLocker lock(&m_lock);
    // True from the request to draw until a poll takes the route.
    return plotSnail;
}

int RouteMapPane::pageBuilds() const
{
    QMutexLocker lock(&m_lock);
    // Counts over the pane's whole life; reset does not clear it.
    return m_pageBuilds;
}
