#pragma once

#include "drivers/DeviceAccessRules.h"
#include "platform/HttpPost.h"

#include <QList>
#include <QNetworkProxy>
#include <QPair>
#include <QString>

#include <vector>

// The maker's device service (list, update and operator log of the firm's
// devices) and the server file "despatchUsers.xml".

// Where the service is and its account. The address is a machine setting
// ("DeviceServiceURL"); the account is the one of the maker's web services,
// shared with the update check and read from its settings.
struct DeviceServiceSettings {
    QString baseUrl;
    QString user;
    QString password; // never shown or logged
};
DeviceServiceSettings ReadDeviceServiceSettings();

// The proxy a post goes through: the system's when one is set, else the
// window's server and port when both are filled (a port that is not a
// number counts as 8080), else none.
QNetworkProxy DeviceServiceProxy(const QNetworkProxy &system, const QString &server, const QString &port);

namespace deviceservice {

inline constexpr const char *ListPath = "ios/maintain/list.php";
inline constexpr const char *UpdatePath = "ios/maintain/update.php";
inline constexpr const char *HistoryPath = "ios/maintain/listOperatorLog.php";

// A form post to one of the paths with basic authentication.
// saying: what the button pressed says while the window waits ("Waiting…"
// when empty); timeoutMs: the standard time when 0; reads: the post only
// reads (a list), else it changes what the service holds.
platform::HttpReply Post(const char *path, const QList<QPair<QString, QString>> &fields, const QNetworkProxy &proxy,
                         const QString &saying = {}, int timeoutMs = 0, bool reads = false);

platform::HttpReply List(int company, const QNetworkProxy &proxy, int timeoutMs = 0);
// The device's new driver (empty off the Drivers tab), name, status and
// configuration file, as the despatcher changed them.
struct DeviceChange {
    QString id;
    QString configfile;
    QString driver;
    QString name;
    QString status;
};
platform::HttpReply Update(int company, const DeviceChange &change, const QNetworkProxy &proxy);
platform::HttpReply History(int company, const QString &id, const QNetworkProxy &proxy);

// The text of an answer that arrived in full; empty for any other.
QString AnswerText(const platform::HttpReply &reply);
// The service's word for a stored change.
bool Succeeded(const platform::HttpReply &reply);

}

// "despatchUsers.xml" read with the `xml` request; false when no reply came
// or it held no file.
bool LoadDespatchUsers(std::vector<TUser> &users, int timeoutSeconds = 25);
// Written whole; false, with the reason, when the server did not take it;
// answered false when no reply came (the server may have saved it).
// saying: what the button pressed says while the window waits.
bool SaveDespatchUsers(const std::vector<TUser> &users, QString *error, bool *answered = nullptr,
                       const QString &saying = {});
