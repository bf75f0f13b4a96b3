#pragma once

#include "drivers/TrailRules.h"

#include <QDate>
#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QTimer;
class TMapBridge;
class WebPage;

// "Driver History": one driver's GPS trail of one day on a map page, its
// points coloured by his jobs (green near a pickup, blue near a completion,
// orange otherwise), and on request his messages of the day marked where he
// was when each went. The page comes from the window's own loopback bridge;
// the trail goes to the page at its first poll after a new trail. Exists at
// most once (FDriverSnail); closing destroys it.
//
// The bridge's thread shares only the drawing waiting for the page (under
// m_lock) and the bridge's own queue (under the bridge's lock); the view the
// page reports is saved on this window's thread.
class TFDriverSnail : public QWidget {
    Q_OBJECT
public:
    static constexpr quint16 BasePort = 8553;

    explicit TFDriverSnail(QWidget *parent = nullptr);
    ~TFDriverSnail() override;

    // Loads the driver's jobs of the day from the docket file, unless the
    // window holds that driver's day already.
    void LoadJobs(int drno, const QDate &day);
    // A new trail: the heading, the points (in trail order), the driver and
    // the day; the page draws it at its next poll.
    void TakeTrail(int drno, const QString &headingText, std::vector<TLocation> points, const QDate &day);

    // "Show Msgs": marks the driver's messages of the day on the trail.
    void ShowMsgClick();
    // "Print": the page, to a printer the despatcher chooses.
    void PrintClick();
    // The browser finished loading the page.
    void DocumentComplete();
    void Timer1Timer();

    TMapBridge *bridge() const { return m_bridge; }
    WebPage *browser() const { return WebBrowser1; }
    quint16 port() const;
    std::vector<TLocation> points() const { return m_points; }
    // A trail waits for the page's next poll.
    bool drawPending() const;

    int currentDriver = 0;
    QDate currentDate;
    std::vector<trail::TrailJobTimes> completedJobList;
    bool initialLoad = true;
    bool dontrefresh = false;
    bool pendingSize = false;

    QLabel *Heading = nullptr;
    QPushButton *btnShowMsgs = nullptr;
    QPushButton *btnPrint = nullptr;
    WebPage *WebBrowser1 = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildControls();
    void FormShow();
    void SaveView();
    QString PollReply();
    // The bridge's page has loaded in the browser.
    void PageLoaded();

    TMapBridge *m_bridge = nullptr;
    std::vector<TLocation> m_points;
    // The messages marked on the page, as their calls.
    QStringList m_marks;
    bool m_jobsLoaded = false;
    int m_jobsDriver = 0;
    QDate m_jobsDate;

    // Shared with the bridge's thread.
    mutable QMutex m_lock;
    QList<TRoutePoint> m_route;
    bool plotSnail = false;
};

// The trail window; null while it is closed.
extern QPointer<TFDriverSnail> FDriverSnail;
// The driver and day of the latest ShowDriverSnail.
extern int myCurrentDriver;
extern QDate myCurrentDate;

// Shows the driver's trail of the day under the heading, creating the window
// on first use; an open window takes the new trail.
void ShowDriverSnail(int drno, const QString &headingText, const std::vector<TLocation> &points, const QDate &day);

// Closes the window and forgets the latest driver and day.
void ResetDriverSnail();
