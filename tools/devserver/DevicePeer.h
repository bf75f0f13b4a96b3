#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace devserver {

// The maker's device service for tests and local runs: the firm's mobile
// devices and their operator log behind "ios/maintain/list.php",
// "update.php" and "listOperatorLog.php", form posts with basic
// authentication, on loopback.
class DevicePeer : public QObject {
    Q_OBJECT
public:
    struct Device {
        QString id, type;
        int company = 0;
        int driverNumber = 0;
        QString driverName, deviceName, unitid, status, version;
        QString lastUsed; // as the service writes it: "dd/mm/yyyy hh:nn"
        QString configfile;
    };
    struct Event {
        QString timestamp, op, driverNumber, driverName, configfile;
    };
    // One post as received.
    struct Post {
        QString path;
        QByteArray authorization;
        QMap<QString, QString> fields;
    };

    explicit DevicePeer(QObject *parent = nullptr);
    ~DevicePeer() override;

    bool listen(quint16 port = 0);
    // Stops taking connections: the service can no longer be reached.
    void close();
    quint16 port() const;
    QString url() const;

    void setCredentials(const QString &user, const QString &password);
    // Devices of the firms 12 and 7, every app and status, with a history.
    // driverName, when given, names a device's driver as the site names him
    // (empty for a number the site does not know: the seeded name stays).
    void seed(const std::function<QString(int driverNumber)> &driverName = {});
    void addDevice(const Device &d) { m_devices.append(d); }
    QList<Device> &devices() { return m_devices; }
    QList<Event> &history(const QString &id) { return m_history[id]; }
    const QList<Post> &posts() const { return m_posts; }
    void clearPosts() { m_posts.clear(); }

    // Posts to a path ending in pathEnd are taken and held unanswered, as a
    // service that stopped holds them, until releaseHeld(): then each is
    // carried out and answered (a client that gave up hears nothing).
    void holdPosts(const QString &pathEnd);
    void releaseHeld();
    int heldCount() const { return int(m_held.size()); }

signals:
    // A post is held (holdPosts).
    void postHeld(const QString &path);

private:
    void serve(QTcpSocket *socket);
    QByteArray answer(const Post &post, QByteArray &status);
    // Carried out and answered, when the socket still listens.
    void reply(const Post &post, QTcpSocket *socket);

    QTcpServer *m_server;
    QByteArray m_expectedAuth;
    QList<Device> m_devices;
    QMap<QString, QList<Event>> m_history;
    QList<Post> m_posts;
    QStringList m_holds;
    struct Held {
        Post post;
        QPointer<QTcpSocket> socket;
    };
    QList<Held> m_held;
};

}
