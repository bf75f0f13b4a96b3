#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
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

private:
    void serve(QTcpSocket *socket);
    QByteArray answer(const Post &post, QByteArray &status);

    QTcpServer *m_server;
    QByteArray m_expectedAuth;
    QList<Device> m_devices;
    QMap<QString, QList<Event>> m_history;
    QList<Post> m_posts;
};

}
