#include "link/TDListComms.h"

#include "link/ScannedXml.h"

#include "link/Globals.h"
#include "link/LinkWatch.h"
#include "link/ListMessage.h"
#include "link/XMLValues.h"
#include "platform/Ansi.h"
#include "platform/Dialogs.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <type_traits>
#include <sstream>

TDListComms *DListComms = nullptr;
TDListComms *DListComms2 = nullptr;

namespace {

const QString kDrmsg = QStringLiteral("drmsg");
// Bytes taken off the socket at a time, between looks at the turn's time.
constexpr qint64 kReadStep = 1024 * 1024;

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// The insert request around its content, built by the XML library so that
// nothing in a value can add elements to the frame.
QString insertRequest(const QString &listname, int id, int subid, const std::function<void(pugi::xml_node)> &fill)
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("client2brelvin");
    e.append_attribute("type") = "insert";
    e.append_attribute("list") = listname.toUtf8().constData();
    e.append_attribute("id") = id;
    e.append_attribute("subid") = subid;
    fill(e);
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}

// The list command of an item's type; -1 for types the channel ignores.
int commandOf(const pugi::char_t *type)
{
    struct Entry {
        const char *name;
        int command;
    };
    static constexpr Entry table[] = {
        {"Insert", lcInsert}, {"Delete", lcDelete}, {"Clear", lcClear},
        {"refreshing", lcStart}, {"refreshed", lcFinish},
    };
    for (const Entry &e : table) {
        if (qstricmp(type, e.name) == 0)
            return e.command;
    }
    return -1;
}

// The type and the trimmed list name of an item, as views into the parsed
// document, found in one pass over its attributes (first of each name wins).
struct ItemHead {
    const pugi::char_t *type = "";
    QByteArrayView list;
};

// Whether name is the four-letter lower-case word, in any case.
bool isWord4(const char *name, const char *word)
{
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if ((c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != static_cast<unsigned char>(word[i]))
            return false;
    }
    return name[4] == '\0';
}

ItemHead itemHead(const ScannedElement &item)
{
    ItemHead head;
    bool type = false, list = false;
    for (auto a = item.attributesBegin(), end = item.attributesEnd(); a != end && !(type && list); ++a) {
        if (!type && isWord4(a->name, "type")) {
            head.type = a->value;
            type = true;
        } else if (!list && isWord4(a->name, "list")) {
            head.list = QByteArrayView(a->value).trimmed();
            list = true;
        }
    }
    return head;
}

ItemHead itemHead(const pugi::xml_node &item)
{
    ItemHead head;
    bool type = false, list = false;
    for (pugi::xml_attribute a = item.first_attribute(); a && !(type && list); a = a.next_attribute()) {
        const pugi::char_t *name = a.name();
        if (!type && qstricmp(name, "type") == 0) {
            head.type = a.value();
            type = true;
        } else if (!list && qstricmp(name, "list") == 0) {
            head.list = QByteArrayView(a.value()).trimmed();
            list = true;
        }
    }
    return head;
}

}

// ---------------------------------------------------------------------------

struct TDListComms::Registration {
    QString name;     // trimmed
    QByteArray key;   // the name in Windows-1252, for matching pushed items
    TListCommsHandler *handler;
    bool active = true;

    bool matches(QByteArrayView list) const
    {
        return list.size() == key.size() && qstrnicmp(list.data(), key.constData(), key.size()) == 0;
    }
};

TListCommsHandler::~TListCommsHandler()
{
    const auto channels = m_channels;
    for (TDListComms *channel : channels)
        channel->forgetHandler(this);
}

void TListCommsHandler::ScannedListEvent(int, const ScannedElement &, int) {}

TListCommsFunction::TListCommsFunction(Function f, ScannedFunction scanned)
    : m_function(std::move(f)), m_scanned(std::move(scanned))
{
}

void TListCommsFunction::setFunction(Function f)
{
    m_function = std::move(f);
    m_scanned = {};
}

void TListCommsFunction::ListEvent(int func, const pugi::xml_node &item, int id)
{
    if (m_function)
        m_function(func, item, id);
}

void TListCommsFunction::ScannedListEvent(int func, const ScannedElement &item, int id)
{
    if (m_scanned)
        m_scanned(func, item, id);
}

TListCommsHooks &ListCommsHooks()
{
    static TListCommsHooks hooks;
    return hooks;
}

void ResetListCommsHooks()
{
    ListCommsHooks() = TListCommsHooks{};
}

// ---------------------------------------------------------------------------

TDListComms::TDListComms(QObject *parent)
    : QObject(parent), m_socket(new QTcpSocket(this)), m_message(std::make_unique<ListMessage>())
{
    connect(m_socket, &QTcpSocket::connected, this, &TDListComms::onConnected);
    connect(m_socket, &QTcpSocket::disconnected, this, &TDListComms::onDisconnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &TDListComms::onReadyRead);
    // Unbounded, Qt takes whatever has arrived in one go, into memory it
    // must first fault in: a burst of megabytes would hold the window there.
    m_socket->setReadBufferSize(kReadStep);
    // Errors show nothing: a lost or refused connection is simply tried again.
    connect(m_socket, &QTcpSocket::errorOccurred, this, &TDListComms::onSocketError);
    m_message->setScannable([this](const ScannedElement &item) { return scannable(item); });
    m_resume = new QTimer(this);
    m_resume->setSingleShot(true);
    m_resume->setInterval(0);
    connect(m_resume, &QTimer::timeout, this, [this] {
        m_turn.start();
        work();
    });
    m_reconnect = new QTimer(this);
    m_reconnect->setSingleShot(true);
    connect(m_reconnect, &QTimer::timeout, this, [this] {
        if (m_wanted && !IsOpen())
            connectNow();
    });
}

TDListComms::~TDListComms()
{
    m_socket->disconnect(this);
    m_socket->abort();
    LinkWatch::instance().channelGone(this);
    for (const auto &r : handlers) {
        auto &channels = r->handler->m_channels;
        channels.erase(std::remove(channels.begin(), channels.end(), this), channels.end());
    }
    if (DListComms == this)
        DListComms = nullptr;
    if (DListComms2 == this)
        DListComms2 = nullptr;
}

bool TDListComms::IsOpen() const
{
    return m_socket->state() != QAbstractSocket::UnconnectedState;
}

bool TDListComms::IsConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void TDListComms::StartComms()
{
    busyloop = false;
    m_wanted = true;
    m_reconnect->stop();
    connectNow();
}

void TDListComms::connectNow()
{
    m_socket->abort();
    ++m_connection;
    resetReceive();
    const QString address = __global_server_address.trimmed();
    if (address.isEmpty())
        return;
    m_socket->connectToHost(address, static_cast<quint16>(__global_kavr_port.trimmed().toInt()));
}

void TDListComms::FinishComms()
{
    m_wanted = false;
    m_reconnect->stop();
    LinkWatch::instance().channelGone(this);
    if (!IsConnected())
        return;
    const quint64 connection = m_connection;
    QPointer<TDListComms> self(this);
    const auto snapshot = handlers;
    QStringList unsubscribed;
    for (const auto &r : snapshot) {
        if (!r->active)
            continue;
        r->handler->ListEvent(lcFinish, pugi::xml_node(), myID);
        if (!self || connection != m_connection)
            return;
        if (!unsubscribed.contains(r->name, Qt::CaseInsensitive)) {
            unsubscribed << r->name;
            unsubscribe(r->name);
        }
    }
    m_socket->flush();
    m_socket->disconnectFromHost();
}

void TDListComms::RegisterList(const QString &listname, TListCommsHandler *handler, bool refreshme)
{
    if (!handler)
        return;
    const QString name = listname.trimmed();
    const bool known = std::any_of(handlers.begin(), handlers.end(), [&](const auto &r) {
        return r->handler == handler && r->name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (!known) {
        auto r = std::make_shared<Registration>();
        r->name = name;
        r->key = platform::toAnsi(name);
        r->handler = handler;
        handlers.push_back(std::move(r));
        if (std::find(handler->m_channels.begin(), handler->m_channels.end(), this) == handler->m_channels.end())
            handler->m_channels.push_back(this);
    }
    if (!IsConnected())
        return; // subscribed on connect
    const quint64 connection = m_connection;
    QPointer<TDListComms> self(this);
    handler->ListEvent(lcStart, pugi::xml_node(), myID);
    if (self && connection == m_connection)
        subscribe(name, refreshme);
}

void TDListComms::UnregisterList(const QString &listname)
{
    const QString name = listname.trimmed();
    const auto it = std::find_if(handlers.begin(), handlers.end(), [&](const auto &r) {
        return r->name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (it == handlers.end())
        return;
    const std::shared_ptr<Registration> r = *it;
    r->active = false;
    handlers.erase(it);
    TListCommsHandler *handler = r->handler;
    const bool stillHeld = std::any_of(handlers.begin(), handlers.end(),
                                       [&](const auto &o) { return o->handler == handler; });
    if (!stillHeld)
        handler->m_channels.erase(std::remove(handler->m_channels.begin(), handler->m_channels.end(), this),
                                  handler->m_channels.end());
    // Another handler of the same list still wants its items; the
    // subscription ends with the connection anyway.
    if (IsConnected() && !hasRegistration(r->name))
        unsubscribe(r->name);
    if (!hasRegistration(r->name))
        refreshedAfterLoss(r->key); // no longer fed: not waited for
    handler->ListEvent(lcFinish, pugi::xml_node(), myID);
}

void TDListComms::forgetHandler(TListCommsHandler *handler)
{
    QStringList names;
    for (auto it = handlers.begin(); it != handlers.end();) {
        if ((*it)->handler == handler) {
            (*it)->active = false;
            names << (*it)->name;
            it = handlers.erase(it);
        } else {
            ++it;
        }
    }
    handler->m_channels.erase(std::remove(handler->m_channels.begin(), handler->m_channels.end(), this),
                              handler->m_channels.end());
    if (!IsConnected())
        return;
    for (const QString &name : names) {
        if (!hasRegistration(name))
            unsubscribe(name);
    }
}

bool TDListComms::hasRegistration(const QString &listname) const
{
    return std::any_of(handlers.begin(), handlers.end(), [&](const auto &r) {
        return r->name.compare(listname, Qt::CaseInsensitive) == 0;
    });
}

bool TDListComms::InsertListItem(const QString &listname, int id, int subid, const QString &content)
{
    return WriteRequest(insertRequest(listname, id, subid, [&](pugi::xml_node e) {
        if (!content.isEmpty())
            e.text().set(content.toUtf8().constData());
    }));
}

bool TDListComms::InsertListItem(const QString &listname, int id, int subid, const pugi::xml_node &record)
{
    return WriteRequest(insertRequest(listname, id, subid, [&](pugi::xml_node e) {
        if (record)
            e.append_copy(record);
    }));
}

bool TDListComms::DeleteListItem(const QString &listname, int id, int subid)
{
    return WriteRequest(QStringLiteral("<client2brelvin type=\"delete\" list=\"%1\" id=\"%2\" subid=\"%3\"/>")
                            .arg(escaped(listname))
                            .arg(id)
                            .arg(subid));
}

bool TDListComms::WriteRequest(const QString &text)
{
    return writeFrame(platform::toAnsi(text));
}

bool TDListComms::SendAck()
{
    return writeFrame(QByteArray());
}

bool TDListComms::writeFrame(const QByteArray &bytes)
{
    // Qt buffers the write, so the only failure left is a closed connection.
    if (!IsConnected() || m_socket->write(listframe::Frame(bytes)) < 0) {
        platform::Dialogs::error(QStringLiteral("Failed to write"));
        return false;
    }
    return true;
}

void TDListComms::subscribe(const QString &listname, bool refresh)
{
    const QString name = escaped(listname);
    WriteRequest(QStringLiteral("<client2brelvin type=\"connect\" list=\"%1\"/>").arg(name));
    if (refresh)
        WriteRequest(QStringLiteral("<client2brelvin type=\"refresh\" bulk=\"true\" list=\"%1\"/>").arg(name));
}

void TDListComms::unsubscribe(const QString &listname)
{
    WriteRequest(QStringLiteral("<client2brelvin type=\"disconnect\" list=\"%1\"/>").arg(escaped(listname)));
}

void TDListComms::resetReceive()
{
    // The frame being handled lies in the reader's buffer: it goes afterwards.
    if (m_inFrame)
        m_resetPending = true;
    else
        m_received.clear();
}

// ---------------------------------------------------------------------------

int TDListComms::ReconnectDelayMs(int failures)
{
    static constexpr int delays[] = {0, 250, 500, 1000, 2000};
    return delays[qBound(0, failures, int(std::size(delays)) - 1)];
}

bool TDListComms::ReconnectPending() const
{
    return m_reconnect->isActive();
}

void TDListComms::scheduleReconnect()
{
    if (!m_wanted || m_reconnect->isActive())
        return;
    const auto &hooks = ListCommsHooks();
    if (hooks.MainWindowClosing && hooks.MainWindowClosing())
        return;
    const qint64 now = QDeadlineTimer::current().deadline();
    if (m_connectedAt > 0 && now - m_connectedAt >= kSteadyMs)
        m_failures = 0;
    m_connectedAt = 0;
    // A timer, not a call: the socket is still inside its own signal, and
    // whatever waits further up (a request, a box) keeps the loop turning.
    m_reconnect->start(ReconnectDelayMs(m_failures));
    ++m_failures;
}

void TDListComms::onSocketError()
{
    // A connection that failed to open never sends "disconnected".
    if (!IsOpen())
        scheduleReconnect();
}

void TDListComms::onConnected()
{
    m_connectedAt = QDeadlineTimer::current().deadline();
    if (ListCommsHooks().ShowConnected)
        ListCommsHooks().ShowConnected(true);
    const quint64 connection = m_connection;
    QPointer<TDListComms> self(this);
    const auto snapshot = handlers;
    // Reconnected: what the server holds may have changed meanwhile, and the
    // lists asked for afresh are awaited before it is said to be back. Known
    // before any handler runs, as a handler's wait lets items in.
    m_backLists.clear();
    if (m_connectedBefore)
        for (const auto &r : snapshot)
            if (r->active && r->name.compare(kDrmsg, Qt::CaseInsensitive) != 0
                && std::none_of(m_backLists.begin(), m_backLists.end(), [&](const QByteArray &k) { return r->matches(k); }))
                m_backLists.push_back(r->key);
    if (m_connectedBefore && m_backLists.empty())
        LinkWatch::instance().channelBack(this, false);
    m_connectedBefore = true;
    // Each list is asked for once, however many handlers it has, so that no
    // handler sees the list twice.
    QStringList subscribed;
    for (const auto &r : snapshot) {
        if (!r->active)
            continue;
        r->handler->ListEvent(lcStart, pugi::xml_node(), myID);
        if (!self || connection != m_connection || !IsConnected())
            return;
        if (!subscribed.contains(r->name, Qt::CaseInsensitive)) {
            subscribed << r->name;
            subscribe(r->name, r->name.compare(kDrmsg, Qt::CaseInsensitive) != 0);
        }
    }
}

void TDListComms::onDisconnected()
{
    ++m_connection;
    resetReceive();
    m_backLists.clear();
    // Until it is back whole, the other channel's return is not the lists'.
    if (m_wanted)
        LinkWatch::instance().channelAway(this);
    const auto &hooks = ListCommsHooks();
    if (hooks.MainWindowClosing && hooks.MainWindowClosing())
        return;
    scheduleReconnect();
    if (hooks.ShowConnected)
        hooks.ShowConnected(false);
    QPointer<TDListComms> self(this);
    const auto snapshot = handlers;
    for (const auto &r : snapshot) {
        if (r->active)
            r->handler->ListEvent(lcFinish, pugi::xml_node(), myID);
        if (!self)
            return;
    }
}

void TDListComms::onReadyRead()
{
    // A handler further up the stack is pumping events, or a message is
    // being worked through over several turns: the work there picks up
    // these bytes once the current message is done, so messages are never
    // handled nested or out of order.
    if (busy) {
        busyloop = true;
        return;
    }
    busy = true;
    m_turn.start();
    work();
}

void TDListComms::work()
{
    for (;;) {
        busyloop = false;
        switch (readFrames()) {
        case Turn::Gone: return;
        case Turn::Yield:
            // busy stays set until the work is done.
            m_resume->start();
            return;
        case Turn::Done: break;
        }
        if (!busyloop)
            break;
    }
    busy = false;
}

bool TDListComms::inTime() const
{
    return m_turn.elapsed() < sliceMs;
}

TDListComms::Turn TDListComms::readFrames()
{
    for (bool handled = false;; handled = true) {
        if (m_inFrame) {
            const Turn t = handleMessage();
            if (t != Turn::Done)
                return t;
            endMessage();
        }
        if (handled && !inTime())
            return Turn::Yield;
        char *data = nullptr;
        qsizetype size = 0;
        switch (m_received.nextInPlace(data, size)) {
        case listframe::Reader::NeedMore:
            // Taken off the socket only as frames need them, a step at a
            // time; bytes left over from a lost connection would start
            // mid-frame, so only a live one is read.
            if (m_socket->state() == QAbstractSocket::ConnectedState && m_socket->bytesAvailable() > 0
                && m_received.readSome(*m_socket, kReadStep) > 0)
                break;
            return Turn::Done;
        case listframe::Reader::TooLarge:
            // Nothing after this header can be found again in the stream.
            m_socket->abort();
            resetReceive();
            return Turn::Done;
        case listframe::Reader::Frame:
            m_inFrame = true;
            if (!beginMessage(data, size))
                endMessage();
            break;
        }
    }
}

bool TDListComms::beginMessage(char *data, qsizetype size)
{
    if (size == 0 || data[0] == '\0') {
        SendAck();
        return false;
    }
    m_snapshot = handlers;
    m_message->start(data, size);
    m_parsed = false;
    m_messageConnection = m_connection;
    return true;
}

TDListComms::Turn TDListComms::handleMessage()
{
    // The connection was lost while the message waited for its next turn:
    // nothing more of it goes out, nor its acknowledgement.
    if (m_messageConnection != m_connection)
        return Turn::Done;
    if (!m_parsed) {
        switch (m_message->parse([this] { return inTime(); })) {
        case ListMessage::More: return Turn::Yield;
        case ListMessage::Failed:
            if (IsConnected())
                SendAck();
            return Turn::Done;
        case ListMessage::Ready: m_parsed = true; break;
        }
    }
    const std::optional<Turn> stopped = m_message->scanned()
                                            ? dispatchItems([this] { return m_message->nextScanned(); })
                                            : dispatchItems([this] { return m_message->next(); });
    if (stopped)
        return *stopped;
    if (m_messageConnection == m_connection && IsConnected())
        SendAck();
    return Turn::Done;
}

template <class Next>
std::optional<TDListComms::Turn> TDListComms::dispatchItems(Next next)
{
    QPointer<TDListComms> self(this);
    // At least one item a turn, however the time went.
    for (bool first = true;; first = false) {
        if (!first && !inTime())
            return Turn::Yield;
        const auto item = next();
        if (!item)
            return std::nullopt;
        if constexpr (std::is_same_v<decltype(item), const pugi::xml_node>)
            if (item.type() != pugi::node_element)
                continue;
        if (!dispatchItem(m_snapshot, item))
            return self ? Turn::Done : Turn::Gone; // lost while a handler waited
    }
}

void TDListComms::endMessage()
{
    m_message->clear();
    m_snapshot.clear();
    m_parsed = false;
    m_inFrame = false;
    if (m_resetPending) {
        m_resetPending = false;
        m_received.clear();
    }
}

bool TDListComms::scannable(const ScannedElement &item) const
{
    const ItemHead head = itemHead(item);
    if (commandOf(head.type) < 0)
        return true;
    // Every registration of the message, active or not: none may miss the item.
    for (const auto &r : m_snapshot)
        if (r->matches(head.list) && !r->handler->TakesScannedItems())
            return false;
    return true;
}

template <class Item>
bool TDListComms::dispatchItem(const std::vector<std::shared_ptr<Registration>> &snapshot, const Item &item)
{
    const ItemHead head = itemHead(item);
    const int command = commandOf(head.type);
    if (command < 0)
        return true;
    const QByteArrayView list = head.list;
    const quint64 connection = m_connection;
    QPointer<TDListComms> self(this);
    for (const auto &r : snapshot) {
        if (!r->active || !r->matches(list))
            continue;
        if constexpr (std::is_same_v<Item, ScannedElement>)
            r->handler->ScannedListEvent(command, item, myID);
        else
            r->handler->ListEvent(command, item, myID);
        if (!self || connection != m_connection)
            return false;
    }
    // A refresh that came through shows the server working.
    if (command == lcFinish) {
        LinkWatch::instance().refreshed(m_connectedAt);
        refreshedAfterLoss(list);
        if (!self || connection != m_connection)
            return false;
    }
    return true;
}

void TDListComms::refreshedAfterLoss(QByteArrayView list)
{
    const auto it = std::find_if(m_backLists.begin(), m_backLists.end(), [&](const QByteArray &k) {
        return list.size() == k.size() && qstrnicmp(list.data(), k.constData(), k.size()) == 0;
    });
    if (it == m_backLists.end())
        return;
    m_backLists.erase(it);
    if (m_backLists.empty())
        LinkWatch::instance().channelBack(this);
}
