#pragma once

#include "board/map/MapAssets.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <deque>
#include <functional>
#include <optional>

class QThread;
class MapHttpServer;

// One point of a drawn route (route maps, driver trail).
struct TRoutePoint {
    double lat = 0;
    double lon = 0;
    int speed = 0;
    QString heading;
    QString time;
    QString colour;
};

// The bridge between a map window and the page it shows: a small HTTP server
// on 127.0.0.1 that serves the page, answers the page's polls with the script
// calls the window has queued (at most ten a poll, oldest first), keeps the
// view the page reports and hands clicks to the window.
//
// Requests are answered on the bridge's own thread. The queue, the view and
// the handlers' shared values are guarded by one lock; clicks and forwarded
// paths reach the window as queued signals on its own thread.
//
// Only the window's own page may use it: every request must carry the
// bridge's random token (a query parameter "token", which the page takes
// from its own address) and a Host header naming 127.0.0.1 and the bridge's
// port; anything else gets "403 Forbidden" and is closed. The token is
// checked as soon as the request line is in, and only then does the
// connection count against MaxConnections: one that shows no token within
// the head time-out is closed, and of those not yet checked at most
// MaxUnchecked are kept, the oldest making way for a newcomer, so idle or
// tokenless connections from any local user never keep the page out. A
// connection still open after the request time-out is closed, so a flood of
// unfinished requests holds little memory, and the memory goes back when
// they are gone.
//
// Paths, compared without regard to case:
//   "/zoomap.php"    the page, from the page builder
//   "/updates.php"   the poll: lat, lon, zoom ("null" keeps the value), then the queue;
//                    with "wait=1" a poll that finds nothing for the page is held
//                    until something is queued (or notifyPage), at most the poll hold
//   added paths      addPath (answered on the bridge thread) or forwardPath
//                    (answered with no text, then pathReported on the window's thread)
//   any other path   a click report: clickReported with the parameters
class TMapBridge : public QObject {
    Q_OBJECT
public:
    struct View {
        double lat = 0;
        double lon = 0;
        int zoom = 4;
    };
    // Builds the page text; runs on the bridge thread with the view read under the lock.
    using PageBuilder = std::function<QString(const View &view)>;
    // Answers an added path on the bridge thread; an empty text gets the stock body.
    using PathHandler = std::function<QString(const QStringList &params)>;
    // Replaces the queue in the poll reply (route maps): runs on the bridge thread.
    using PollResponder = std::function<QString()>;

    static constexpr int CallsPerPoll = 10;
    // The page opens a few connections at once (the page, its scripts, a poll, a click).
    static constexpr int MaxConnections = 32;
    static constexpr int MaxUnchecked = 64;
    static constexpr int RequestTimeoutMs = 5000;
    // The browser sends its request line as soon as it connects.
    static constexpr int HeadTimeoutMs = 2000;
    // How long a waiting poll is held when nothing comes for the page: the
    // page then asks again, so an idle map costs one request in this time.
    static constexpr int PollHoldMs = 25000;
    // A held poll of a bridge with a poll responder asks it again this often
    // (the responder's owner may not call notifyPage).
    static constexpr int HeldRecheckMs = 500;
    // How many ports above the base port are tried before giving up.
    static constexpr int PortSearchSpan = 100;
    // The stand-in map's script, which the bridge serves (tests draw with it).
    static constexpr const char *StandInScriptPath = mapassets::StandInScript;

    explicit TMapBridge(QObject *parent = nullptr);
    ~TMapBridge() override;

    // Set up before start().
    void setPageBuilder(PageBuilder builder);
    void addPath(const QString &path, PathHandler handler);
    void forwardPath(const QString &path);
    void setPollResponder(PollResponder responder);
    // The driver map's guard: '"', '[', ']' and '\' in a call become blanks.
    void setQuoteGuard(bool on);

    // How long a connection may stay open, request and answer together; before start().
    void setRequestTimeout(int ms) { m_timeoutMs = ms; }
    // How long a connection may take to show its token; before start().
    void setHeadTimeout(int ms) { m_headTimeoutMs = ms; }
    // How long a waiting poll may be held; before start().
    void setPollHold(int ms) { m_holdMs = ms; }

    // Listens on 127.0.0.1 at the first free port from basePort; false when
    // none within PortSearchSpan ports is free.
    bool start(quint16 basePort);
    void stop();
    quint16 port() const { return m_port; }
    bool isRunning() const { return m_port != 0; }
    // "http://127.0.0.1:<port>/zoomap.php?apikey=<key>&token=<token>".
    QUrl pageUrl(const QString &apiKey) const;
    // Whether url is this bridge's page, whatever its key and token, while it runs.
    bool isPageUrl(const QUrl &url) const;
    // The bridge's token, made when the bridge is, one per window.
    QString token() const { return m_token; }
    // Connections open now whose token was shown: those the cap counts.
    int connectionCount() const;
    // Whether a request may be answered: its Host header names 127.0.0.1 at
    // port, and its parameters hold "token=" with this bridge's token.
    bool Admits(const QByteArray &host, quint16 port, const QStringList &params) const;
    // Whether the parameters hold "token=" with this bridge's token.
    bool CarriesToken(const QStringList &params) const;

    // Appends one complete call for the page. A held poll takes it when the
    // caller's turn of its event loop is over, with whatever else that turn
    // queued, so a burst of changes reaches the page as one answer.
    void queue(const QString &call);
    // Answers a held poll now if the poll responder has something for it.
    void notifyPage();
    // Polls held now, waiting for something to tell the page.
    int heldPolls() const;
    QStringList pending() const;
    void clearQueue();
    // Takes up to max calls off the head of the queue, oldest first: for a
    // poll responder that answers with the queue when it has nothing else.
    QStringList takeCalls(int max = CallsPerPoll);

    View view() const;
    void setView(const View &v);

    // The poll reply for these calls (all of them).
    static QString QueueReply(const QStringList &calls, bool quoteGuard);
    // The route reply: one drawRoute call, or an empty array for fewer than two points.
    static QString RouteReply(const QList<TRoutePoint> &points);
    // The page's query parameters as "name=value" texts, in order, decoded.
    static QStringList Params(const QString &query);
    // Reads a poll's lat, lon and zoom into view; true when any was not "null".
    static bool ReadPollParams(const QStringList &params, View &view);
    // The text that stands for a reply with no text of its own.
    static QByteArray StockBody();

    // The whole answer to an admitted request (its token parameter is not
    // passed on); public for the server on the bridge thread.
    struct Answer {
        QByteArray body;
        QByteArray contentType;
        // A waiting poll with nothing to say yet: no answer is sent.
        bool held = false;
    };
    Answer Respond(const QString &path, const QString &query);
    // The answer to a held poll: held again while there is nothing for the
    // page, unless last (the hold is over), when the empty reply goes.
    Answer AnswerHeld(bool last);
    // Whether the poll has a responder (held polls then ask it again).
    bool hasPollResponder() const;

signals:
    // The page reported its view (a poll with a value that was not "null").
    void viewReported();
    void clickReported(const QStringList &params);
    void pathReported(const QString &path, const QStringList &params);

private:
    Answer PollAnswer(bool mayHold);
    // The first waiting call, under the lock; false when none waits.
    bool takeFront(QString &call);

    // A waiting call; a driver's call that a later one of his replaced is
    // left empty in its place, so that replacing it never searches the queue.
    struct PendingCall {
        QString call;
        QString driver; // DriverCallKey of the call
    };
    mutable QMutex m_lock;
    std::deque<PendingCall> m_pending;
    QHash<QString, quint64> m_pendingDrivers; // driver -> number of his waiting call
    quint64 m_pendingBase = 0;                // number of m_pending.front()
    std::atomic<bool> m_notifyPosted{false};
    View m_view;
    bool m_guard = false;
    PageBuilder m_page;
    PollResponder m_poll;
    QHash<QString, PathHandler> m_paths; // keys in lower case
    QStringList m_forwarded;             // lower case

    const QString m_token;
    int m_timeoutMs = RequestTimeoutMs;
    int m_headTimeoutMs = HeadTimeoutMs;
    int m_holdMs = PollHoldMs;
    QThread *m_thread = nullptr;
    MapHttpServer *m_server = nullptr;
    quint16 m_port = 0;
};
