#pragma once

#include "link/ListFrame.h"
#include "platform/HookRecord.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ListMessage;
class ScannedElement;
class QTcpSocket;
class QTimer;
namespace pugi {
class xml_document;
class xml_node;
}

// The actions a list handler is told about. lcModify is only used by the job
// listeners; the channel never sends it.
enum : int {
    lcInsert = 0,
    lcDelete = 1,
    lcClear = 2,
    lcStart = 3,  // a bulk refresh begins (also on every (re)connect)
    lcFinish = 4, // a refresh ended, or the list is no longer fed
    lcModify = 5,
};

class TDListComms;

// What receives the items of the lists it is registered for. The item is the
// pushed element carrying `type` and `list` (its first child is the record);
// calls with no item pass an empty node. id is always 0.
//
// A handler that is destroyed while registered is taken off every channel, so
// a channel never calls a dead handler.
class TListCommsHandler {
public:
    TListCommsHandler() = default;
    TListCommsHandler(const TListCommsHandler &) = delete;
    TListCommsHandler &operator=(const TListCommsHandler &) = delete;
    virtual ~TListCommsHandler();

    virtual void ListEvent(int func, const pugi::xml_node &item, int id) = 0;
    // A handler that can read an item from the channel's light scan says so;
    // it is then given scanned items (ScannedListEvent) whenever every
    // handler of the item's list can, and parsed ones otherwise.
    virtual bool TakesScannedItems() const { return false; }
    virtual void ScannedListEvent(int func, const ScannedElement &item, int id);

private:
    friend class TDListComms;
    std::vector<TDListComms *> m_channels;
};

// A handler made of a function: for objects that take several lists, one
// member each.
class TListCommsFunction : public TListCommsHandler {
public:
    using Function = std::function<void(int func, const pugi::xml_node &item, int id)>;
    // The same handler for a scanned item; it must read it as f reads the parsed one.
    using ScannedFunction = std::function<void(int func, const ScannedElement &item, int id)>;

    explicit TListCommsFunction(Function f = {}, ScannedFunction scanned = {});
    // Also drops the scanned form, which would no longer match.
    void setFunction(Function f);
    void ListEvent(int func, const pugi::xml_node &item, int id) override;
    bool TakesScannedItems() const override { return bool(m_scanned); }
    void ScannedListEvent(int func, const ScannedElement &item, int id) override;

private:
    Function m_function;
    ScannedFunction m_scanned;
};

// Calls from the channel into the main window, filled when it starts. Empty
// hooks do nothing; an empty MainWindowClosing counts as "not closing".
struct TListCommsHooks {
    std::function<void(bool connected)> ShowConnected; // the heading bar's lamp
    std::function<bool()> MainWindowClosing;           // missing or closing main window

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("ShowConnected", ShowConnected, HookFiller::Board);
        fn("MainWindowClosing", MainWindowClosing, HookFiller::Board);
    }
};
TListCommsHooks &ListCommsHooks();
void ResetListCommsHooks();

// One list-channel connection to the server's KAVR port: subscribes the
// registered lists, dispatches every pushed item to the handlers of its list
// and acknowledges each message.
//
// Frames both ways are a 32-bit little-endian length and then that many bytes
// of Windows-1252 text; a zero length is an acknowledgement.
class TDListComms : public QObject {
    Q_OBJECT

public:
    explicit TDListComms(QObject *parent = nullptr);
    ~TDListComms() override;

    // Connects to __global_server_address : __global_kavr_port (asynchronous;
    // the lists are subscribed on connect). An existing connection is dropped.
    // From then on a lost or failed connection is opened again as soon as
    // that is noticed, sooner than the main window's timer would, backing
    // off while attempts keep failing.
    void StartComms();
    // Tells every handler lcFinish, unsubscribes every list and closes the
    // connection. The registrations stay for the next StartComms; nothing
    // reconnects until then.
    void FinishComms();

    // Adds the handler for the list. The same list and handler twice is one
    // registration (a repeat still asks for the list again when connected).
    // When connected: handler(lcStart), subscribe, and with refreshme the
    // whole list; otherwise that happens on the next connect.
    void RegisterList(const QString &listname, TListCommsHandler *handler, bool refreshme);
    // Removes the first registration of the list (name trimmed, any case),
    // telling its handler lcFinish.
    void UnregisterList(const QString &listname);

    // Text content always travels escaped, whatever it looks like; a record
    // goes as a copy of the element (built with the XML library).
    bool InsertListItem(const QString &listname, int id, int subid, const QString &content);
    bool InsertListItem(const QString &listname, int id, int subid, const pugi::xml_node &record);
    bool DeleteListItem(const QString &listname, int id, int subid);
    // Writes one frame; false (after the "Failed to write" box) when the
    // channel is not connected.
    bool WriteRequest(const QString &text);
    bool SendAck();

    // Connecting or connected: the reconnect timer leaves the channel alone.
    bool IsOpen() const;
    bool IsConnected() const;
    QTcpSocket *ListSocket() const { return m_socket; }

    // Messages longer than this drop the connection (which is then opened
    // again, clean) rather than being buffered.
    static constexpr qint32 kMaxMessage = 64 * 1024 * 1024;

    // Wait before the next attempt after that many failed ones in a row: at
    // once after a first loss, then longer, never longer than the main
    // window's 2-second timer. A connection that held for kSteadyMs starts
    // the count again.
    static int ReconnectDelayMs(int failures);
    static constexpr int kSteadyMs = 10000;
    bool ReconnectPending() const;
    // Connected again after losing the connection, with lists asked for
    // afresh that have not all come back whole yet.
    bool AwaitingLists() const { return !m_backLists.empty(); }

    // Pushed messages are parsed and handed to the handlers for at most this
    // long per event-loop turn; the rest follows on the next turns, in
    // order, so that a big bulk never holds the window. The acknowledgement
    // still follows the whole message.
    static constexpr int kSliceMs = 25;
    // Tests shorten it (0: a piece or an item a turn).
    int sliceMs = kSliceMs;

private:
    struct Registration;

    void onConnected();
    void onDisconnected();
    void onSocketError();
    void connectNow();
    void scheduleReconnect();
    void onReadyRead();
    enum class Turn { Done, Yield, Gone };
    // Reads and handles frames for the rest of this turn's time.
    void work();
    Turn readFrames();
    // Starts on a frame's bytes, which the message makes text of and parses
    // (in place when they are plain ASCII); false when it was answered at once.
    bool beginMessage(char *data, qsizetype size);
    Turn handleMessage();
    void endMessage();
    bool inTime() const;
    // False when the channel went away or lost its connection meanwhile.
    template <class Item>
    bool dispatchItem(const std::vector<std::shared_ptr<Registration>> &snapshot, const Item &item);
    // Hands out the message's items while time is left; nothing when all went out.
    template <class Next>
    std::optional<Turn> dispatchItems(Next next);
    // Whether every handler the item would reach takes scanned items.
    bool scannable(const ScannedElement &item) const;
    void subscribe(const QString &listname, bool refresh);
    void unsubscribe(const QString &listname);
    bool writeFrame(const QByteArray &bytes);
    void resetReceive();
    // A list asked for afresh after a reconnection came back whole (or is
    // no longer fed): once every one has, the server is said to be back
    // with its lists.
    void refreshedAfterLoss(QByteArrayView list);
    void forgetHandler(TListCommsHandler *handler);
    bool hasRegistration(const QString &listname) const;

    QTcpSocket *m_socket = nullptr;
    std::vector<std::shared_ptr<Registration>> handlers;
    listframe::Reader m_received{kMaxMessage}; // bytes read but not yet taken as frames
    bool m_inFrame = false;     // a frame's bytes in m_received are being handled
    std::unique_ptr<ListMessage> m_message; // the frame's items
    bool m_parsed = false;      // every item of the message is ready
    quint64 m_messageConnection = 0;
    // Registrations when the message came: a handler may register or
    // unregister lists meanwhile.
    std::vector<std::shared_ptr<Registration>> m_snapshot;
    QElapsedTimer m_turn;       // since this turn's work began
    QTimer *m_resume = nullptr; // the next turn of a message or of waiting frames
    bool m_resetPending = false; // dropped connection: clear m_received once the frame is done
    quint64 m_connection = 0; // counts connections, so a frame of a dropped one goes no further
    QTimer *m_reconnect = nullptr;
    bool m_wanted = false;    // started and not finished: keep it connected
    int m_failures = 0;       // attempts in a row that failed or did not hold
    qint64 m_connectedAt = 0; // monotonic ms of the last connect
    bool m_connectedBefore = false; // a connect now is a reconnection
    std::vector<QByteArray> m_backLists; // asked for afresh on this reconnection, not back whole yet
    bool busy = false;     // frames are being read or a message worked through
    bool busyloop = false; // a read event came while busy
    int myID = 0;

    friend class TListCommsHandler;
};

// The two channels, made after a successful login: DListComms carries the job
// list and the driver, counter, message, query, stop-sequence and chat lists;
// DListComms2 the completed jobs and driver positions.
extern TDListComms *DListComms;
extern TDListComms *DListComms2;
