/*
 * Serves the list protocol over TCP: onReadyRead feeds a socket's bytes to that connection's
 * reader, counts an empty frame as an acknowledgement and gives any other frame to handleRequest.
 * Requests change subscriptions or kept lists, or ask for a refresh. A pushed item is dressed,
 * kept and then written to the subscribers, so a later refresh replays the content they were sent.
 * List names pass through key() before a lookup. Connections are found by id, and an id stops
 * resolving once its socket has disconnected.
 */
#include "ListServer.h"

#include "devserver/XmlText.h"
#include "link/ListFrame.h"
#include "link/XMLValues.h"
#include "platform/Ansi.h"

#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>

#include <pugixml.hpp>

namespace devserver {

// State of one client, destroyed when its socket disconnects. The socket pointer does not own: the
// disconnected handler releases the socket separately.
struct ListServer::Connection {
    QTcpSocket *socket = nullptr;
    listframe::Reader reader{kMaxRequest};
    QSet<QString> subscriptions; // lower-case names
    qint64 acks = 0;
};

namespace {

// Subscriptions and kept lists are both stored under this form, so " JobList" and "joblist" name
// the same list.
QString key(const QString &list)
{
    return list.trimmed().toLower();
}

// Joins the XML of the direct children, leaving out the node's own tag and attributes. A null node
// or one without children gives an empty string.
QString innerXml(const pugi::xml_node &node)
{
    QString xml;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        xml += XmlOf(child);
    return xml;
}

}

// Type and list name are escaped as attribute values, but the content goes in untouched, so it
// must already be well-formed XML.
QString ListItemXml(const QString &list, const ListItem &item)
{
    QString xml = QStringLiteral("<item type=\"%1\" list=\"%2\" id=\"%3\" subid=\"%4\"")
                      .arg(XmlEscaped(item.type), XmlEscaped(list))
                      .arg(item.id)
                      .arg(item.subid);
    if (item.content.isEmpty())
        return xml + QStringLiteral("/>");
    return xml + u'>' + item.content + QStringLiteral("</item>");
}

ListServer::ListServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &ListServer::onNewConnection);
}

ListServer::~ListServer()
{
    // The signals are cut before the abort. Otherwise abort() would run the disconnected handler,
    // which erases from m_connections while this loop is walking it.
    for (auto &[id, c] : m_connections) {
        c->socket->disconnect(this);
        c->socket->abort();
    }
}

bool ListServer::listen(quint16 port, const QHostAddress &address)
{
    return m_server->listen(address, port);
}

quint16 ListServer::port() const
{
    return m_server->serverPort();
}

// Kept lists, the request log and the counters survive, so a later listen() serves the same
// contents.
void ListServer::close()
{
    m_server->close();
    dropConnections();
}

// Returns a copy of the ids, in order of connection. dropConnections relies on the copy, because
// each abort takes an entry out of m_connections.
QList<int> ListServer::connections() const
{
    QList<int> ids;
    for (const auto &[id, c] : m_connections)
        ids << id;
    return ids;
}

ListServer::Connection *ListServer::connection(int id) const
{
    const auto it = m_connections.find(id);
    return it == m_connections.end() ? nullptr : it->second.get();
}

QStringList ListServer::subscriptions(int id) const
{
    const Connection *c = connection(id);
    QStringList names = c ? QStringList(c->subscriptions.begin(), c->subscriptions.end()) : QStringList();
    // QSet has no fixed order; sorting gives the same answer for the same subscriptions.
    names.sort();
    return names;
}

int ListServer::subscriberCount(const QString &list) const
{
    const QString k = key(list);
    int n = 0;
    for (const auto &[id, c] : m_connections)
        n += c->subscriptions.contains(k) ? 1 : 0;
    return n;
}

void ListServer::dropConnection(int id)
{
    if (Connection *c = connection(id))
        c->socket->abort(); // the disconnected signal removes it
}

void ListServer::dropConnections()
{
    for (int id : connections())
        dropConnection(id);
}

qint64 ListServer::acknowledgements(int id) const
{
    const Connection *c = connection(id);
    return c ? c->acks : 0;
}

QList<ListRequest> ListServer::requests(const QString &type) const
{
    QList<ListRequest> out;
    for (const ListRequest &r : m_requests) {
        if (r.type.compare(type, Qt::CaseInsensitive) == 0)
            out << r;
    }
    return out;
}

void ListServer::clearLog()
{
    m_requests.clear();
    m_acks = 0;
    m_sent = 0;
    for (auto &[id, c] : m_connections)
        c->acks = 0;
}

// ---- the kept lists

namespace {

// Puts id in the upper 32 bits and subid in the lower: id 2, subid 3 gives 2 * 4294967296 + 3 =
// 8589934595. The casts to quint32 keep a negative subid from spreading its sign bits over the id.
quint64 itemKey(int id, int subid)
{
    return (quint64(quint32(id)) << 32) | quint32(subid);
}

}

// Must run after a removal or a wholesale replacement, because the positions behind a removed item
// shift down.
void ListServer::Kept::reindex()
{
    at.clear();
    at.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const quint64 k = itemKey(items[i].id, items[i].subid);
        if (!at.contains(k)) // the first of a key is the one found
            at.insert(k, i);
    }
}

// Replaces the whole list without telling subscribers; they see the new contents at their next
// refresh.
void ListServer::setListItems(const QString &list, const QList<ListItem> &items)
{
    Kept &kept = m_lists[key(list)];
    kept.items.clear();
    kept.items.reserve(items.size());
    for (const ListItem &item : items)
        kept.items << dressed(list, item);
    kept.reindex();
}

ListItem ListServer::dressed(const QString &list, const ListItem &item) const
{
    if (!m_dressing || item.type.compare(u"Insert", Qt::CaseInsensitive) != 0)
        return item;
    ListItem out = item;
    out.content = m_dressing(list, item.content);
    return out;
}

// The copy lets a caller push to the list while walking the result.
QList<ListItem> ListServer::listItems(const QString &list) const
{
    const auto it = m_lists.find(key(list));
    return it == m_lists.end() ? QList<ListItem>() : it->second.items;
}

// The pointer leads into the list's own storage, so use it before the next change to that list.
const ListItem *ListServer::findItem(const QString &list, int id, int subid) const
{
    const auto it = m_lists.find(key(list));
    if (it == m_lists.end())
        return nullptr;
    const auto at = it->second.at.constFind(itemKey(id, subid));
    return at == it->second.at.constEnd() ? nullptr : &it->second.items[*at];
}

// Applies one item to the kept list according to its type. Types other than Insert, Delete and
// Clear leave the items as they are.
void ListServer::keep(const QString &list, const ListItem &item)
{
    Kept &kept = m_lists[key(list)];
    const quint64 k = itemKey(item.id, item.subid);
    if (item.type.compare(u"Insert", Qt::CaseInsensitive) == 0) {
        // Found by key, not by a pass over the list: a day of fifty thousand
        // jobs is pushed one item at a time.
        const auto at = kept.at.constFind(k);
        if (at != kept.at.constEnd()) {
            kept.items[*at] = item;
        } else {
            // The size before the append is the new item's position, so the index entry has to be
            // made first.
            kept.at.insert(k, kept.items.size());
            kept.items << item;
        }
    } else if (item.type.compare(u"Delete", Qt::CaseInsensitive) == 0) {
        if (kept.at.contains(k)) {
            // Removes every item of the key, as setListItems may have stored duplicates.
            kept.items.removeIf([&](const ListItem &i) { return i.id == item.id && i.subid == item.subid; });
            kept.reindex();
        }
    } else if (item.type.compare(u"Clear", Qt::CaseInsensitive) == 0) {
        kept.items.clear();
        kept.at.clear();
    }
}

// ---- pushing

int ListServer::push(const QString &list, const ListItem &item)
{
    const ListItem sent = dressed(list, item);
    keep(list, sent);
    return sendToSubscribers(list, ListItemXml(list, sent));
}

// Items are kept one by one in order, so of two Inserts with the same key the later one stays.
// Each subscriber gets a single frame.
int ListServer::pushBulk(const QString &list, const QList<ListItem> &items)
{
    QString text = QStringLiteral("<bulk>");
    for (const ListItem &item : items) {
        const ListItem sent = dressed(list, item);
        keep(list, sent);
        text += ListItemXml(list, sent);
    }
    text += QStringLiteral("</bulk>");
    return sendToSubscribers(list, text);
}

// Counts the sockets that accepted the write, not clients that have read it. With three
// subscribers one call adds 3 to m_sent. The kept lists are not touched.
int ListServer::pushText(const QString &list, const QByteArray &text)
{
    const QString k = key(list);
    int n = 0;
    for (const auto &[id, c] : m_connections) {
        if (c->subscriptions.contains(k) && c->socket->write(listframe::Frame(text)) >= 0) {
            ++m_sent;
            ++n;
        }
    }
    return n;
}

// Bytes sent this way, acknowledgements included, are not counted in m_sent.
bool ListServer::sendRaw(int id, const QByteArray &bytes)
{
    Connection *c = connection(id);
    if (!c || c->socket->write(bytes) < 0)
        return false;
    c->socket->flush();
    return true;
}

bool ListServer::sendAck(int id)
{
    return sendRaw(id, listframe::Frame(QByteArrayView()));
}

int ListServer::sendToSubscribers(const QString &list, const QString &text)
{
    return pushText(list, platform::toAnsi(text));
}

bool ListServer::sendMessage(int id, const QString &text)
{
    Connection *c = connection(id);
    if (!c || c->socket->write(listframe::Frame(platform::toAnsi(text))) < 0)
        return false;
    ++m_sent;
    return true;
}

// Answers the asking connection alone, subscribed or not. The items stand between a refreshing and
// a refreshed marker.
void ListServer::sendRefresh(int id, const QString &list, bool bulk)
{
    QList<QString> messages;
    messages << ListItemXml(list, ListItem{QStringLiteral("refreshing"), 0, 0, {}});
    for (const ListItem &item : listItems(list))
        messages << ListItemXml(list, item);
    messages << ListItemXml(list, ListItem{QStringLiteral("refreshed"), 0, 0, {}});
    if (!bulk) {
        for (const QString &m : messages)
            sendMessage(id, m);
        return;
    }
    // The markers count towards the chunks: 250 items make 252 entries, sent at a chunk size of
    // 100 as 100, 100 and 52. The size must be at least 1, or this loop would not advance.
    for (qsizetype i = 0; i < messages.size(); i += m_refreshChunk) {
        QString text = QStringLiteral("<bulk>");
        for (qsizetype j = i; j < qMin(messages.size(), i + m_refreshChunk); ++j)
            text += messages[j];
        sendMessage(id, text + QStringLiteral("</bulk>"));
    }
}

// ---- receiving

void ListServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        const int id = m_nextId++;
        auto c = std::make_unique<Connection>();
        c->socket = socket;
        m_connections[id] = std::move(c);
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { onReadyRead(id); });
        // The socket is captured by itself because the erase destroys the Connection that holds
        // it. It is released with deleteLater since its own signal is still running.
        connect(socket, &QTcpSocket::disconnected, this, [this, id, socket] {
            m_connections.erase(id);
            socket->deleteLater();
            emit clientDisconnected(id);
        });
        emit clientConnected(id);
        // Data that came before readyRead was connected would otherwise wait for the next arrival.
        if (socket->bytesAvailable() > 0)
            onReadyRead(id);
    }
}

void ListServer::onReadyRead(int id)
{
    // A slot run from this loop may delete the server; self then turns null and the loop leaves
    // without touching members.
    QPointer<ListServer> self(this);
    QByteArray body;
    for (;;) {
        // Looked up afresh each turn, because handling the last frame may have dropped the
        // connection.
        Connection *c = connection(id);
        if (!c)
            return;
        // One read can bring several frames, so the loop goes on until the reader needs more.
        c->reader.append(c->socket->readAll());
        switch (c->reader.next(body)) {
        case listframe::Reader::NeedMore:
            return;
        case listframe::Reader::TooLarge:
            c->socket->abort();
            return;
        case listframe::Reader::Frame:
            if (body.isEmpty()) {
                ++c->acks;
                ++m_acks;
                emit acknowledged(id);
            } else {
                handleRequest(id, body);
            }
            if (!self)
                return;
            break;
        }
    }
}

// The id must belong to a live connection. A text that does not parse is still logged, with an
// empty type, and goes to the handler if one is set.
void ListServer::handleRequest(int id, const QByteArray &body)
{
    ListRequest r;
    r.connection = id;
    r.text = platform::fromAnsi(body);
    pugi::xml_document doc;
    const QByteArray utf8 = r.text.toUtf8();
    if (doc.load_buffer(utf8.constData(), utf8.size())) {
        const pugi::xml_node root = doc.document_element();
        r.type = XMLGetNodeRawString(root, u"type").trimmed();
        r.list = XMLGetNodeRawString(root, u"list").trimmed();
        r.id = XMLGetNodeInteger(root, u"id");
        r.subid = XMLGetNodeInteger(root, u"subid");
        r.bulk = XMLGetNodeRawString(root, u"bulk").trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
        r.content = innerXml(root);
    }
    m_requests << r;

    Connection *c = connection(id);
    const QString k = key(r.list);
    const auto is = [&](const char16_t *type) { return r.type.compare(QStringView(type), Qt::CaseInsensitive) == 0; };
    if (is(u"connect")) {
        c->subscriptions.insert(k);
    } else if (is(u"disconnect")) {
        c->subscriptions.remove(k);
    } else if (is(u"refresh")) {
        sendRefresh(id, r.list, r.bulk);
    } else if (is(u"insert")) {
        push(r.list, ListItem{QStringLiteral("Insert"), r.id, r.subid, r.content});
    } else if (is(u"delete")) {
        // The delete carries the record it removes, so the consoles can tell which.
        QString content;
        // The content has to be fetched before the push, which removes the item from the kept
        // list. An unknown key is still pushed, with empty content.
        for (const ListItem &item : listItems(r.list)) {
            if (item.id == r.id && item.subid == r.subid)
                content = item.content;
        }
        push(r.list, ListItem{QStringLiteral("Delete"), r.id, r.subid, content});
    } else if (m_handler) {
        m_handler(r);
    }
    emit requestReceived(r);
}

}
