/*
 * Carries requests for devices and despatch users, and leaves the meaning of the answers to the
 * rules in deviceaccess. List, Update and History each build their form fields and hand them to
 * Post, which reads the address and account, sends the form and returns the raw reply. A caller
 * passes that reply through AnswerText or Succeeded before relying on it. The despatch users
 * travel another way, as one whole XML file that is loaded and saved through the server, with
 * ReadUsers and WriteUsers converting between nodes and TUser.
 */
#include "drivers/DeviceAccessRequests.h"

#include "link/DespatchCommand.h"
#include "link/Globals.h"
#include "link/LoginGlobals.h"
#include "link/ServerFiles.h"
#include "link/VerInfo/UpdateService.h"
#include "platform/AnswerWait.h"

#include <pugixml.hpp>

namespace {

const QString UsersFile = QStringLiteral("despatchUsers.xml");

}

// Post calls this for each request, so a changed address or account applies from the next post
// without a restart.
DeviceServiceSettings ReadDeviceServiceSettings()
{
    const UpdateServiceSettings account = ReadUpdateServiceSettings();
    DeviceServiceSettings s;
    s.baseUrl = BrelvinKey().readString(QStringLiteral("DeviceServiceURL"), QStringLiteral("http://127.0.0.1:8993"));
    s.user = account.user;
    s.password = account.password;
    return s;
}

QNetworkProxy DeviceServiceProxy(const QNetworkProxy &system, const QString &server, const QString &port)
{
    // Only a system proxy of the HTTP type wins here; with any other type the typed server and
    // port decide.
    if (system.type() == QNetworkProxy::HttpProxy)
        return system;
    const QString host = server.trimmed();
    const QString portText = port.trimmed();
    if (host.isEmpty() || portText.isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    bool ok = false;
    const int number = portText.toInt(&ok);
    // The range is tested before the cast because quint16 would wrap a larger number: "70000"
    // would become 4464. As written, "3128" gives 3128, while "abc", "0" and "70000" give 8080.
    return QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(ok && number > 0 && number < 65536 ? number : 8080));
}

namespace deviceservice {

platform::HttpReply Post(const char *path, const QList<QPair<QString, QString>> &fields, const QNetworkProxy &proxy,
                         const QString &saying, int timeoutMs, bool reads)
{
    const DeviceServiceSettings settings = ReadDeviceServiceSettings();
    platform::HttpPost post(platform::HttpPost::serviceUrl(settings.baseUrl, QString::fromLatin1(path)));
    for (const auto &[name, value] : fields)
        post.field(name, value);
    post.basicAuth(settings.user, settings.password).proxy(proxy);
    if (!saying.isEmpty())
        post.saying(saying);
    if (timeoutMs > 0)
        post.timeout(timeoutMs);
    if (reads)
        post.reads();
    return post.send();
}

platform::HttpReply List(int company, const QNetworkProxy &proxy, int timeoutMs)
{
    return Post(ListPath, {{QStringLiteral("company"), QString::number(company)}}, proxy, {}, timeoutMs, true);
}

platform::HttpReply Update(int company, const DeviceChange &change, const QNetworkProxy &proxy)
{
    // No reads flag is passed, so the post counts as one that changes the service, and no timeout
    // is given, so the standard one applies. The logged-in user's name goes along as optr.
    return Post(UpdatePath,
                {{QStringLiteral("company"), QString::number(company)},
                 {QStringLiteral("id"), change.id},
                 {QStringLiteral("configfile"), change.configfile},
                 {QStringLiteral("driver"), change.driver},
                 {QStringLiteral("name"), change.name},
                 {QStringLiteral("status"), change.status},
                 {QStringLiteral("optr"), __global_zelusername}},
                proxy, QStringLiteral("Saving…"));
}

platform::HttpReply History(int company, const QString &id, const QNetworkProxy &proxy)
{
    return Post(HistoryPath, {{QStringLiteral("company"), QString::number(company)}, {QStringLiteral("id"), id}}, proxy, {}, 0,
                true);
}

QString AnswerText(const platform::HttpReply &reply)
{
    return reply.ok ? reply.text() : QString();
}

// A reply that failed gives an empty text and so can never count as a success, whatever part of it
// arrived.
bool Succeeded(const platform::HttpReply &reply)
{
    return AnswerText(reply).contains(QLatin1String("success"));
}

}

bool LoadDespatchUsers(std::vector<TUser> &users, int timeoutSeconds)
{
    // Cleared before the request, so after a false return the caller holds an empty list and not
    // the users of an earlier load.
    users.clear();
    DespatchCommand request(QStringLiteral("zelpsmallfiles"), "xml", QString(), timeoutSeconds);
    request.reads();
    request.attribute("filename", UsersFile);
    if (!request.send(DCConvention::Sent) || !request.reply())
        return false;
    users = deviceaccess::ReadUsers(request.reply());
    return true;
}

bool SaveDespatchUsers(const std::vector<TUser> &users, QString *error, bool *answered, const QString &saying)
{
    // The file goes by the sender, which waits as for a press; the window
    // waits here first so that its button says what is being done.
    const platform::PressWait wait(saying.isEmpty() ? QStringLiteral("Waiting…") : saying);
    pugi::xml_document file;
    // The root must be named zel, since ReadUsers looks for that element when the file is loaded
    // again.
    pugi::xml_node zel = file.append_child("zel");
    deviceaccess::WriteUsers(users, zel);
    return SaveServerFile(UsersFile, zel, error, answered);
}
