#pragma once

#include "link/ListFrame.h"
#include "platform/HookRecord.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QTcpSocket;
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

private:
    friend class TDListComms;
    std::vector<TDListComms *> m_channels;
};

// A handler made of a function: for objects that take several lists, one
// member each.
class TListCommsFunction : public TListCommsHandler {
public:
    using Function = std::function<void(int func, const pugi::xml_node &item, int id)>;

    explicit TListCommsFunction(Function f = {});
    void setFunction(Function f);
    void ListEvent(int func, const pugi::xml_node &item, int id) override;

private:
    Function m_function;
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
    void StartComms();
    // Tells every handler lcFinish, unsubscribes every list and closes the
    // connection. The registrations stay for the next StartComms.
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

    // Messages longer than this drop the connection (the reconnect timer
    // brings it back) rather than being buffered.
    static constexpr qint32 kMaxMessage = 64 * 1024 * 1024;

private:
    struct Registration;

    void onConnected();
    void onDisconnected();
    void onReadyRead();
    void readFrames();
    // The frame's bytes, changed in place (blanked, then parsed where they lie).
    void processFrame(char *data, qsizetype size);
    // False when the channel went away or lost its connection meanwhile.
    bool dispatchItem(const std::vector<std::shared_ptr<Registration>> &snapshot, const pugi::xml_node &item);
    void subscribe(const QString &listname, bool refresh);
    void unsubscribe(const QString &listname);
    bool writeFrame(const QByteArray &bytes);
    void resetReceive();
    void forgetHandler(TListCommsHandler *handler);
    bool hasRegistration(const QString &listname) const;

    QTcpSocket *m_socket = nullptr;
    std::unique_ptr<pugi::xml_document> xml;
    std::vector<std::shared_ptr<Registration>> handlers;
    listframe::Reader m_received{kMaxMessage}; // bytes read but not yet taken as frames
    bool m_inFrame = false;     // a frame's bytes in m_received are being handled
    bool m_resetPending = false; // dropped connection: clear m_received once the frame is done
    quint64 m_connection = 0; // counts connections, so a frame of a dropped one goes no further
    bool busy = false;     // the read handler is running
    bool busyloop = false; // a read event came while busy
    int myID = 0;

    friend class TListCommsHandler;
};

// The two channels, made after a successful login: DListComms carries the job
// list and the driver, counter, message, query, stop-sequence and chat lists;
// DListComms2 the completed jobs and driver positions.
extern TDListComms *DListComms;
extern TDListComms *DListComms2;
