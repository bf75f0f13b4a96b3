#pragma once

#include "board/map/TMapBridge.h"

#include <QDateTime>
#include <QMutex>
#include <QWidget>

#include <optional>
#include <vector>

#include <pugixml.hpp>

class QAbstractButton;
class QTimer;
class TZELJob;
class WebPage;

// One point of a driver's GPS trail.
struct TLocation {
    double lat = 0;
    double lon = 0;
    int speed = 0;     // km/h, or mph with the US option
    int direction = 0; // degrees of heading
    QDateTime stamp;
    QString desc;
};

// The rules of the job route maps, apart from the pane.
namespace routemap {

// The `date` of the trail request: the job day of the pickup time; 0 when the
// job was never picked up (then there is no day to ask for).
int TrailDay(const QDateTime &timeP);
// Above this (km/h or mph) a reported speed is not believed.
inline constexpr double MaxSpeed = 2000;
// The server reports knots: whole km/h, or whole mph with the US option; 0
// for a speed that is negative, not finite or above MaxSpeed.
int SpeedFromKnots(double knots, bool usa);
// The points of a `lochist` reply (its root) timed within [start, finish], in order.
std::vector<TLocation> ReadTrail(const pugi::xml_node &replyRoot, const QDateTime &start, const QDateTime &finish,
                                 bool usa);
// Sends `lochist` for the driver's day; nothing when the request failed.
std::optional<std::vector<TLocation>> FetchTrail(int driver, int day, const QDateTime &start,
                                                 const QDateTime &finish);
// The points as the page draws them: compass heading, time of day, orange.
QList<TRoutePoint> RoutePoints(const std::vector<TLocation> &points);
// A time of day in the locale's long time format.
QString LongTime(const QTime &time);

}

// The map pane of a job form: the trail the job's driver left while doing the
// job, drawn as a route on a map page served by the pane's own loopback bridge.
// The form widens to show it (Show Route) and narrows to hide it.
class RouteMapPane : public QWidget {
    Q_OBJECT
public:
    static constexpr quint16 BasePort = 8553;
    static constexpr int MinimumWidth = 240;
    static constexpr int MinimumHeight = 200;

    struct Job {
        int driver = 0;
        QDateTime timeP;
        QDateTime start;
        QDateTime finish;
    };
    static Job JobOf(const TZELJob &job);

    explicit RouteMapPane(QWidget *parent = nullptr);
    ~RouteMapPane() override;

    // The page's map size: the pane's size in pixels, else "100%".
    void setPixelSize(bool on) { m_pixelSize = on; }
    // The form's opening: the next Show Route searches for a port and fetches the trail.
    void reset(const Job &job);

    // Show Route / Hide Route: toggles the form between its two widths and
    // the button's caption; showing loads the trail and the page. The pane
    // stands right of hiddenWidth; on a screen too narrow for shownWidth it
    // gives way, narrower (down to MinimumWidth) or else under the form, and
    // the form is moved whole onto the screen.
    void btnShowRouteClick(QWidget *form, QAbstractButton *button, int shownWidth, int hiddenWidth);
    void LoadDriverGPS();

    quint16 port() const { return m_bridge->port(); }
    TMapBridge *bridge() const { return m_bridge; }
    WebPage *browser() const { return WebBrowser1; }
    std::vector<TLocation> points() const;
    // A drawing was asked for and the page has not fetched it yet.
    bool drawPending() const;
    // How often the page has been served since the pane was made.
    int pageBuilds() const;

signals:
    void pageOpened(const QUrl &url);

private:
    void Timer1Timer();
    QString PollReply();

    TMapBridge *m_bridge = nullptr;
    WebPage *WebBrowser1 = nullptr;
    QTimer *Timer1 = nullptr;
    Job m_job;
    bool m_pixelSize = true;
    bool m_shown = false;  // by Show Route
    int m_formHeight = 0; // the form's own height while the pane shows
    bool initialLoad = false;

    // Shared with the bridge thread.
    mutable QMutex m_lock;
    std::optional<std::vector<TLocation>> myPoints;
    bool plotSnail = false;
    struct PageSettings {
        QSize size; // invalid: "100%"
        bool usa = false;
        QString channel;
    } m_page;
    int m_pageBuilds = 0;
};
