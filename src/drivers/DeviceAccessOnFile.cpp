#include "drivers/DeviceAccessOnFile.h"

#include "drivers/DeviceAccessRequests.h"
#include "link/LayoutOptions.h"
#include "link/ProxySettings.h"

#include <QCryptographicHash>
#include <QJsonArray>

#include <algorithm>

namespace deviceaccess {
namespace {

const QString kNumber = QStringLiteral("Number");
const QString kName = QStringLiteral("Name");
const QString kStatus = QStringLiteral("Status");
const QString kConfig = QStringLiteral("Config");

QString NumberText(int number)
{
    return number > 0 ? QString::number(number) : QString();
}

unanswered::Fields DeviceFields(bool drivers, const QString &device, int number, const QString &name,
                                const QString &status, const QString &config)
{
    unanswered::Fields fields{{QStringLiteral("Device"), device}};
    if (drivers)
        fields.push_back({kNumber, NumberText(number)});
    fields.push_back({kName, name});
    fields.push_back({kStatus, status});
    fields.push_back({kConfig, config});
    return fields;
}

QString Digest(const QString &password)
{
    return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QJsonObject UserRecord(const TUser &u, const QString &change)
{
    return {{QStringLiteral("user"), u.user},
            {QStringLiteral("change"), change},
            {QStringLiteral("customers"), u.customers},
            {QStringLiteral("drivers"), u.drivers},
            {QStringLiteral("password"), Digest(u.password)}};
}

std::vector<TUser>::const_iterator UserNamed(const std::vector<TUser> &users, const QString &name)
{
    return std::find_if(users.begin(), users.end(),
                        [&](const TUser &u) { return u.user.compare(name, Qt::CaseInsensitive) == 0; });
}

QString UserLabel(const QString &user)
{
    return QStringLiteral("User \"%1\"").arg(user);
}
QString CustomersLabel(const QString &user)
{
    return QStringLiteral("Customers Available to \"%1\"").arg(user);
}
QString DriversLabel(const QString &user)
{
    return QStringLiteral("Drivers Available to \"%1\"").arg(user);
}

}

void DeviceOnFile(UnansweredSend::Words &words, Tab tab, const TDevice &listed, const DeviceMeant &meant,
                  const QString &proxyServer, const QString &proxyPort)
{
    const QString device = !listed.unitID.trimmed().isEmpty() ? listed.unitID.trimmed()
                           : !listed.name.trimmed().isEmpty() ? listed.name.trimmed()
                                                              : listed.id;
    words.fields = DeviceFields(tab == Tab::Drivers, device, meant.number, meant.name, meant.status, meant.config);
    words.lookUp = QLatin1String(DeviceLookUpKind);
    words.record = {{QStringLiteral("id"), listed.id},
                    {QStringLiteral("tab"), int(tab)},
                    {QStringLiteral("company"), __global_devicecompanyid},
                    {QStringLiteral("number"), meant.number},
                    {QStringLiteral("name"), meant.name},
                    {QStringLiteral("status"), meant.status},
                    {QStringLiteral("config"), meant.config},
                    {QStringLiteral("proxyServer"), proxyServer},
                    {QStringLiteral("proxyPort"), proxyPort}};
}

std::optional<unanswered::Finding> LookUpDevice(const unanswered::Entry &entry)
{
    const QJsonObject &r = entry.record;
    const QString id = r.value(QStringLiteral("id")).toString();
    if (id.isEmpty())
        return unanswered::Finding();
    const platform::HttpReply answer =
        deviceservice::List(r.value(QStringLiteral("company")).toInt(),
                            DeviceServiceProxy(SystemHttpProxy(), r.value(QStringLiteral("proxyServer")).toString(),
                                               r.value(QStringLiteral("proxyPort")).toString()));
    DeviceLists lists;
    if (!answer.ok || ReadDeviceList(answer.text(), true, lists) == ListOutcome::Unreadable)
        return std::nullopt;
    const QString cut = QStringLiteral("When the console last ended, no answer had come for %1").arg(entry.what);
    const Tab tab = Tab(qBound(0, r.value(QStringLiteral("tab")).toInt(), 2));
    const TDevice *held = nullptr;
    for (const Tab t : {Tab::Drivers, Tab::SalesReps, Tab::Despatch})
        for (const TDevice &d : lists.of(t))
            if (d.id == id)
                held = &d;
    if (!held)
        return unanswered::Finding(cut + QStringLiteral(", and the device service no longer lists the device."));
    const unanswered::Fields now = DeviceFields(tab == Tab::Drivers, QString(), held->number, held->name, held->status,
                                                held->config);
    const bool there = held->name == r.value(QStringLiteral("name")).toString()
                       && held->status == r.value(QStringLiteral("status")).toString()
                       && held->config.compare(r.value(QStringLiteral("config")).toString(), Qt::CaseInsensitive) == 0
                       && (tab != Tab::Drivers || held->number == r.value(QStringLiteral("number")).toInt());
    return unanswered::Finding(
        cut + (there ? QStringLiteral(", but it went through: the device holds it.")
                     : QStringLiteral(", and the device does not hold it: save it again in Device Access if it is still "
                                      "wanted.")),
        {now.begin() + 1, now.end()});
}

void UsersOnFile(UnansweredSend::Words &words, const std::vector<TUser> &before, const std::vector<TUser> &after)
{
    QJsonArray changes, was;
    const auto change = [&](const TUser &u, const QString &how) {
        changes.append(UserRecord(u, how));
        words.fields.push_back({UserLabel(u.user), how});
        if (how != QLatin1String("removed")) {
            words.fields.push_back({CustomersLabel(u.user), u.customers});
            words.fields.push_back({DriversLabel(u.user), u.drivers});
        }
    };
    for (const TUser &u : after) {
        const auto old = UserNamed(before, u.user);
        if (old == before.end())
            change(u, QStringLiteral("added"));
        else if (old->password != u.password || old->customers != u.customers || old->drivers != u.drivers)
            change(u, QStringLiteral("changed"));
        if (old != before.end())
            was.append(UserRecord(*old, QString()));
    }
    for (const TUser &u : before)
        if (UserNamed(after, u.user) == after.end()) {
            change(u, QStringLiteral("removed"));
            was.append(UserRecord(u, QString()));
        }
    words.lookUp = QLatin1String(UsersLookUpKind);
    words.record = {{QStringLiteral("changes"), changes}, {QStringLiteral("before"), was}};
}

std::optional<unanswered::Finding> LookUpUsers(const unanswered::Entry &entry)
{
    const QJsonArray changes = entry.record.value(QStringLiteral("changes")).toArray();
    if (changes.isEmpty())
        return unanswered::Finding();
    std::vector<TUser> held;
    if (!LoadDespatchUsers(held))
        return std::nullopt;
    const QJsonArray before = entry.record.value(QStringLiteral("before")).toArray();
    const auto holds = [&held](const QJsonObject &u) {
        const auto h = UserNamed(held, u.value(QStringLiteral("user")).toString());
        return h != held.end() && h->customers == u.value(QStringLiteral("customers")).toString()
               && h->drivers == u.value(QStringLiteral("drivers")).toString()
               && Digest(h->password) == u.value(QStringLiteral("password")).toString();
    };
    bool went = true, asBefore = true;
    unanswered::Fields now;
    for (const QJsonValue &v : changes) {
        const QJsonObject c = v.toObject();
        const QString user = c.value(QStringLiteral("user")).toString();
        const auto h = UserNamed(held, user);
        const bool removed = c.value(QStringLiteral("change")).toString() == QLatin1String("removed");
        went = went && (removed ? h == held.end() : holds(c));
        const auto was = std::find_if(before.begin(), before.end(), [&](const QJsonValue &b) {
            return b.toObject().value(QStringLiteral("user")).toString().compare(user, Qt::CaseInsensitive) == 0;
        });
        asBefore = asBefore && (was == before.end() ? h == held.end() : holds(was->toObject()));
        now.push_back({UserLabel(user), h == held.end() ? QStringLiteral("not listed") : QStringLiteral("listed")});
        if (h != held.end()) {
            now.push_back({CustomersLabel(user), h->customers});
            now.push_back({DriversLabel(user), h->drivers});
        }
    }
    const QString cut = QStringLiteral("When the console last ended, no answer had come for %1").arg(entry.what);
    if (went)
        return unanswered::Finding(cut + QStringLiteral(", but it went through: the list of despatch users holds it."), now);
    if (asBefore)
        return unanswered::Finding(cut + QStringLiteral(", and the list of despatch users is as it was: make the change "
                                                        "again in Device Access if it is still wanted."),
                                   now);
    return unanswered::Finding(cut + QStringLiteral(", and the list of despatch users has been changed otherwise since: "
                                                    "look at it in Device Access."),
                               now);
}

void RegisterLookUps()
{
    unanswered::RegisterLookUp(QLatin1String(DeviceLookUpKind), LookUpDevice);
    unanswered::RegisterLookUp(QLatin1String(UsersLookUpKind), LookUpUsers);
}

}
