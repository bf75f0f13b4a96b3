#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace devserver {

// One item of a pushed list. On the wire it is
// <item type="…" list="…" id="…" subid="…">content</item>.
struct ListItem {
    QString type = QStringLiteral("Insert"); // Insert, Delete, Clear, refreshing, refreshed
    int id = 0;
    int subid = 0;
    QString content; // the record, XML text
};

// One request a console sent on the list port.
struct ListRequest {
    int connection = 0;
    QString type; // connect, refresh, disconnect, insert, delete, or any other
    QString list;
    int id = 0;
    int subid = 0;
    bool bulk = false;
    QString content; // the element's inner XML (an insert's record)
    QString text;    // the whole request as it came
};

// The list port of the development server: keeps the subscriptions of each
// connection and the items of each list, answers subscribe, refresh, insert
// and delete requests, pushes items to subscribers and counts the
// acknowledgements that come back.
class ListServer : public QObject {
    Q_OBJECT

public:
    explicit ListServer(QObject *parent = nullptr);
    ~ListServer() override;

    // Port 0 picks a free one.
    bool listen(quint16 port = 0, const QHostAddress &address = QHostAddress::LocalHost);
    quint16 port() const;
    void close();

    // ---- connections and subscriptions
    QList<int> connections() const;
    int connectionCount() const { return static_cast<int>(m_connections.size()); }
    QStringList subscriptions(int connection) const;
    // Connections subscribed to the list (name without regard to case).
    int subscriberCount(const QString &list) const;
    void dropConnection(int connection);
    void dropConnections();

    // ---- the lists' contents, which a refresh sends. Items are keyed by (id, subid).
    void setListItems(const QString &list, const QList<ListItem> &items);
    QList<ListItem> listItems(const QString &list) const;
    // The kept item of that key; null when the list holds none.
    const ListItem *findItem(const QString &list, int id, int subid) const;
    // Items per bulk message of a refresh.
    void setRefreshChunk(int items) { m_refreshChunk = qMax(1, items); }

    // ---- pushing; each returns the number of connections reached.
    // One message per call; Insert, Delete and Clear also change the kept list.
    int push(const QString &list, const ListItem &item);
    // One bulk message holding every item.
    int pushBulk(const QString &list, const QList<ListItem> &items);
    // A message of exactly this text to the list's subscribers.
    int pushText(const QString &list, const QByteArray &text);
    // Bytes as given, no framing, to one connection (split or garbled frames).
    bool sendRaw(int connection, const QByteArray &bytes);
    // A zero-length frame.
    bool sendAck(int connection);

    // ---- what came back
    qint64 acknowledgements() const { return m_acks; }
    qint64 acknowledgements(int connection) const;
    qint64 messagesSent() const { return m_sent; }
    const QList<ListRequest> &requests() const { return m_requests; }
    // Requests of the type given (any case), in arrival order.
    QList<ListRequest> requests(const QString &type) const;
    void clearLog();

    // What the despatch server adds to a list's records as they go out (a
    // job's drivers' despatch numbers): applied to every Insert item pushed
    // or kept from now on. It gives back the content, changed or not.
    using ItemDressing = std::function<QString(const QString &list, const QString &content)>;
    void setItemDressing(ItemDressing dressing) { m_dressing = std::move(dressing); }

    // Called for requests the server does not know itself (chat, zone requests…).
    void setRequestHandler(std::function<void(const ListRequest &)> handler) { m_handler = std::move(handler); }

    // Requests longer than this drop the connection.
    static constexpr qint32 kMaxRequest = 16 * 1024 * 1024;

signals:
    void requestReceived(const devserver::ListRequest &request);
    void acknowledged(int connection);
    void clientConnected(int connection);
    void clientDisconnected(int connection);

private:
    struct Connection;

    void onNewConnection();
    void onReadyRead(int id);
    void handleRequest(int id, const QByteArray &body);
    void sendRefresh(int id, const QString &list, bool bulk);
    bool sendMessage(int id, const QString &text);
    int sendToSubscribers(const QString &list, const QString &text);
    void keep(const QString &list, const ListItem &item);
    ListItem dressed(const QString &list, const ListItem &item) const;
    Connection *connection(int id) const;

    QTcpServer *m_server;
    std::map<int, std::unique_ptr<Connection>> m_connections;
    // The items of a list in the order they came, and where each key is.
    struct Kept {
        QList<ListItem> items;
        QHash<quint64, qsizetype> at;
        void reindex();
    };
    std::map<QString, Kept> m_lists; // by lower-case name
    QList<ListRequest> m_requests;
    std::function<void(const ListRequest &)> m_handler;
    ItemDressing m_dressing;
    int m_nextId = 1;
    int m_refreshChunk = 100;
    qint64 m_acks = 0;
    qint64 m_sent = 0;
};

// The XML of one pushed item.
QString ListItemXml(const QString &list, const ListItem &item);

}
