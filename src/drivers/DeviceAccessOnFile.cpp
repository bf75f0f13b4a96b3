/*
 * Puts a change to a device or to the despatch users on file while its answer is outstanding, and
 * later finds out from the server whether it went through. DeviceOnFile and UsersOnFile fill two
 * things: fields, the words a person reads, and readBack, the JSON record that LookUpDevice and
 * LookUpUsers get back as entry.record. The keys written on one side must therefore match those
 * read on the other. Passwords stay out of both; only the fact that a new one was given is kept.
 * RegisterLookUps ties each kind of entry to its look-up.
 */
#include "drivers/DeviceAccessOnFile.h"

#include "drivers/DeviceAccessRequests.h"
#include "link/LayoutOptions.h"
#include "link/ProxySettings.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QStringList>

#include <algorithm>

namespace deviceaccess {
namespace {

const QString kNumber = QStringLiteral("Number");
const QString kName = QStringLiteral("Name");
const QString kStatus = QStringLiteral("Status");
const QString kConfig = QStringLiteral("Config");

// A number of 0 or below means none and shows as blank.
QString NumberText(int number)
{
    return number > 0 ? QString::number(number) : QString();
}

// The device must stay the first field: LookUpDevice cuts off exactly one field from the front to
// show the rest.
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

// What the server can be read for afterwards: never the password, nor
// anything made from one (a digest of it would let whoever reads the file
// test guesses), only whether the change gave one.
QJsonObject UserRecord(const TUser &u, const QString &change, bool newPassword = false)
{
    QJsonObject record{{QStringLiteral("user"), u.user},
                       {QStringLiteral("change"), change},
                       {QStringLiteral("customers"), u.customers},
                       {QStringLiteral("drivers"), u.drivers}};
    // Written only when true; a record without the key reads back as false through toBool().
    if (newPassword)
        record.insert(QStringLiteral("newPassword"), true);
    return record;
}

// Names match without regard to case. When there is no match the result is the end of the very
// list passed in, so it may be compared only with that list's end.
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
// A new password, named among the fields without its value.
unanswered::Field PasswordField(const QString &user)
{
    return {QStringLiteral("Password"), QStringLiteral("a new password for %1").arg(user)};
}

// What a look-up says of the passwords a change gave, which it cannot read
// back: they may have to be set again; unsaved, they are typed again.
QString PasswordsText(const QStringList &users, bool unsaved)
{
    if (users.isEmpty())
        return QString();
    // The last name is joined with "and", the others with commas: A, B and C.
    QString names = users.constLast();
    if (users.size() > 1)
        names = QStringList(users.mid(0, users.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names;
    const QString passwords = users.size() > 1 ? QStringLiteral("passwords") : QStringLiteral("password");
    // Unsaved means the list still stands as it was, so the password did not arrive either and has
    // to be typed with the change. Otherwise the look-up cannot tell, and the text says so.
    if (unsaved)
        return QStringLiteral(" No password is kept on file: type the new %1 for %2 again.").arg(passwords, names);
    return QStringLiteral(" No password is kept on file, so whether the new %1 for %2 %3 saved cannot be told: "
                          "%4 may have to be set again in Device Access.")
        .arg(passwords, names, users.size() > 1 ? QStringLiteral("were") : QStringLiteral("was"),
             users.size() > 1 ? QStringLiteral("they") : QStringLiteral("it"));
}

}

void DeviceOnFile(UnansweredSend::Send &words, Tab tab, const TDevice &listed, const DeviceMeant &meant,
                  const QString &proxyServer, const QString &proxyPort)
{
    // The label is the unit ID, else the name, else the id, so that the person reading always has
    // something to recognise the device by. The look-up itself goes by the id alone.
    const QString device = !listed.unitID.trimmed().isEmpty() ? listed.unitID.trimmed()
                           : !listed.name.trimmed().isEmpty() ? listed.name.trimmed()
                                                              : listed.id;
    words.fields = DeviceFields(tab == Tab::Drivers, device, meant.number, meant.name, meant.status, meant.config);
    words.lookUp = QLatin1String(DeviceLookUpKind);
    // The values are those the change was meant to set, not those listed before it. Company and
    // proxy settings are kept too, so that the look-up asks for the same company's list in the
    // same way even if the settings have changed by then.
    words.readBack = {{QStringLiteral("id"), listed.id},
                    {QStringLiteral("tab"), int(tab)},
                    {QStringLiteral("company"), __global_devicecompanyid},
                    {QStringLiteral("number"), meant.number},
                    {QStringLiteral("name"), meant.name},
                    {QStringLiteral("status"), meant.status},
                    {QStringLiteral("config"), meant.config},
                    {QStringLiteral("proxyServer"), proxyServer},
                    {QStringLiteral("proxyPort"), proxyPort}};
}

// Gives an empty Finding when the entry has no device id to look for, and no value when the
// service fails to answer or its list is unreadable, so that "could not ask" stays apart from
// "asked, and this is what it holds".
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
    // The number comes from a file, so it is held within 0 to 2 before it is used as a tab.
    const Tab tab = Tab(qBound(0, r.value(QStringLiteral("tab")).toInt(), 2));
    const TDevice *held = nullptr;
    // All three tabs are searched, not just the saved one, so a device listed under another tab is
    // still found. held points into lists, which must outlive it.
    for (const Tab t : {Tab::Drivers, Tab::SalesReps, Tab::Despatch})
        for (const TDevice &d : lists.of(t))
            if (d.id == id)
                held = &d;
    if (!held)
        return unanswered::Finding(cut + QStringLiteral(", and the device service no longer lists the device."));
    // The device text is left blank because that field is dropped below; only the number, name,
    // status and config now held are shown.
    const unanswered::Fields now = DeviceFields(tab == Tab::Drivers, QString(), held->number, held->name, held->status,
                                                held->config);
    // Name and status must match exactly, config without regard to case. The number counts only
    // for a driver's device, as the other tabs have no number field.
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

// Works out the change by comparing two whole lists by user name. Users in the new list are
// recorded as added or changed, and those found only in the old list as removed; a renamed user
// thus appears twice, removed under the old name and added under the new. Users who stayed the
// same are left out, so that someone else's later edit to them does not disturb the look-up.
void UsersOnFile(UnansweredSend::Send &words, const std::vector<TUser> &before, const std::vector<TUser> &after)
{
    QJsonArray changes, was;
    const auto change = [&](const TUser &u, const QString &how, bool newPassword = false) {
        changes.append(UserRecord(u, how, newPassword));
        words.fields.push_back({UserLabel(u.user), how});
        // A removed user has nothing left to show, so only the label and the word are listed.
        if (how != QLatin1String("removed")) {
            words.fields.push_back({CustomersLabel(u.user), u.customers});
            words.fields.push_back({DriversLabel(u.user), u.drivers});
        }
        // Named among the fields, without its value.
        if (newPassword)
            words.fields.push_back(PasswordField(u.user));
    };
    for (const TUser &u : after) {
        const auto old = UserNamed(before, u.user);
        if (old == before.end()) {
            // A user renamed keeps the password he had: none was typed.
            const bool renamed = std::any_of(before.begin(), before.end(), [&](const TUser &b) {
                return UserNamed(after, b.user) == after.end() && b.password == u.password;
            });
            change(u, QStringLiteral("added"), !u.password.isEmpty() && !renamed);
        } else if (old->password != u.password || old->customers != u.customers || old->drivers != u.drivers) {
            change(u, QStringLiteral("changed"), old->password != u.password);
            // Only changed and removed users get a record of how they were. An added user has
            // none, and LookUpUsers reads that absence as "was not listed before".
            was.append(UserRecord(*old, QString()));
        }
    }
    for (const TUser &u : before)
        if (UserNamed(after, u.user) == after.end()) {
            change(u, QStringLiteral("removed"));
            was.append(UserRecord(u, QString()));
        }
    words.lookUp = QLatin1String(UsersLookUpKind);
    words.readBack = {{QStringLiteral("changes"), changes}, {QStringLiteral("before"), was}};
}

// Compares the list the server holds now with both sides of the change. Say a user's customers
// went from "1-50" to "1-80": finding "1-80" means it went through, finding "1-50" means nothing
// happened, and "1-60" means somebody has changed it since. The result is an empty Finding when no
// changes are on file, and no value when the users cannot be loaded.
std::optional<unanswered::Finding> LookUpUsers(const unanswered::Entry &entry)
{
    const QJsonArray changes = entry.record.value(QStringLiteral("changes")).toArray();
    if (changes.isEmpty())
        return unanswered::Finding();
    std::vector<TUser> held;
    if (!LoadDespatchUsers(held))
        return std::nullopt;
    const QJsonArray before = entry.record.value(QStringLiteral("before")).toArray();
    // A password is not compared: none is on file to compare it with.
    const auto holds = [&held](const QJsonObject &u) {
        const auto h = UserNamed(held, u.value(QStringLiteral("user")).toString());
        // Customers and drivers are compared as exact text, so the same numbers written
        // differently count as a change.
        return h != held.end() && h->customers == u.value(QStringLiteral("customers")).toString()
               && h->drivers == u.value(QStringLiteral("drivers")).toString();
    };
    // Both start true and one change that disagrees turns them false for good. If one of two
    // changes was saved and the other was not, both end false and the text says the list was
    // changed otherwise.
    bool went = true, asBefore = true;
    unanswered::Fields now;
    QStringList passwords;
    for (const QJsonValue &v : changes) {
        const QJsonObject c = v.toObject();
        const QString user = c.value(QStringLiteral("user")).toString();
        if (c.value(QStringLiteral("newPassword")).toBool())
            passwords << user;
        const auto h = UserNamed(held, user);
        const bool removed = c.value(QStringLiteral("change")).toString() == QLatin1String("removed");
        // A removal went through when the name is gone; an addition or a change, when the user is
        // listed with the recorded customers and drivers.
        went = went && (removed ? h == held.end() : holds(c));
        const auto was = std::find_if(before.begin(), before.end(), [&](const QJsonValue &b) {
            return b.toObject().value(QStringLiteral("user")).toString().compare(user, Qt::CaseInsensitive) == 0;
        });
        // With no earlier record the user was new, so the list is as before only while the name is
        // still absent.
        asBefore = asBefore && (was == before.end() ? h == held.end() : holds(was->toObject()));
        now.push_back({UserLabel(user), h == held.end() ? QStringLiteral("not listed") : QStringLiteral("listed")});
        if (h != held.end()) {
            now.push_back({CustomersLabel(user), h->customers});
            now.push_back({DriversLabel(user), h->drivers});
        }
    }
    const QString cut = QStringLiteral("When the console last ended, no answer had come for %1").arg(entry.what);
    // The passwords are called unsaved only when the list is plainly untouched; in the other cases
    // nobody can tell, and the longer wording is used.
    const QString passwordsText = PasswordsText(passwords, asBefore && !went);
    // Nothing but passwords changed: the list reads the same either way.
    if (went && asBefore && !passwords.isEmpty())
        return unanswered::Finding(cut + QStringLiteral(", and whether it went through cannot be told, as it changed only "
                                                        "a password and no password is kept on file: it may have to be "
                                                        "set again in Device Access."),
                                   now);
    // This test has to come after the one above: a change of password alone leaves both flags
    // true, and would be reported here as gone through.
    if (went)
        return unanswered::Finding(cut + QStringLiteral(", but it went through: the list of despatch users holds it.")
                                       + passwordsText,
                                   now);
    if (asBefore)
        return unanswered::Finding(cut + QStringLiteral(", and the list of despatch users is as it was: make the change "
                                                        "again in Device Access if it is still wanted.")
                                       + passwordsText,
                                   now);
    return unanswered::Finding(cut + QStringLiteral(", and the list of despatch users has been changed otherwise since: "
                                                    "look at it in Device Access.")
                                   + passwordsText,
                               now);
}

namespace {

// A despatch users' change as an earlier build put it on file, with the
// SHA-256 digest of each user's password ("password" in each change and in
// what each user was before), made as this build writes it: the digests go,
// and each password the change gave is named as a new entry names it (its
// look-up then says it may have to be set again). False when it held none.
bool WithoutPasswordDigests(unanswered::Entry &entry)
{
    const QString digestKey = QStringLiteral("password");
    const QString userKey = QStringLiteral("user");
    // These are copies, since Qt's JSON values are not edited in place. They go back into the
    // entry at the end, and only if a digest was found.
    QJsonArray changes = entry.record.value(QStringLiteral("changes")).toArray();
    QJsonArray before = entry.record.value(QStringLiteral("before")).toArray();
    bool held = false;
    // No value means the user had no earlier record; a record without a digest gives an empty text
    // instead.
    const auto digestBefore = [&before, &digestKey, &userKey](const QString &user) -> std::optional<QString> {
        for (const QJsonValue &b : before)
            if (b.toObject().value(userKey).toString().compare(user, Qt::CaseInsensitive) == 0)
                return b.toObject().value(digestKey).toString();
        return std::nullopt;
    };
    // The digest of no password at all, which a user added without one had.
    const QString noPassword =
        QString::fromLatin1(QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha256).toHex());
    for (qsizetype i = 0; i < changes.size(); ++i) {
        QJsonObject c = changes[i].toObject();
        if (!c.contains(digestKey))
            continue;
        held = true;
        const QString user = c.value(userKey).toString(), how = c.value(QStringLiteral("change")).toString();
        // take() reads the digest and removes it from the record in one step, so it is gone
        // whatever is decided below.
        const QString digest = c.take(digestKey).toString();
        // Stays false for a removed user, who was given no password. An added user has a new one
        // unless the digest is that of no password; a changed user has one when the digest differs
        // from the earlier one, or when there is no earlier record to compare with.
        bool newPassword = false;
        if (how == QLatin1String("added")) {
            newPassword = digest != noPassword;
        } else if (how == QLatin1String("changed")) {
            const std::optional<QString> was = digestBefore(user);
            newPassword = !was || *was != digest;
        }
        if (newPassword) {
            c.insert(QStringLiteral("newPassword"), true);
            // After the user's own fields, where a new entry names it.
            const QStringList own{UserLabel(user), CustomersLabel(user), DriversLabel(user)};
            // Searching from the back finds the last of the user's own fields, and base() of a
            // reverse iterator is the position just after it. With User, Customers and Drivers
            // listed, the password thus follows Drivers; if none of them is there, it goes to the
            // end.
            const auto last = std::find_if(entry.fields.rbegin(), entry.fields.rend(),
                                           [&own](const unanswered::Field &f) { return own.contains(f.label); });
            entry.fields.insert(last == entry.fields.rend() ? entry.fields.end() : last.base(), PasswordField(user));
        }
        changes[i] = c;
    }
    // This loop must run second: digestBefore reads the digests in before, and once they are
    // removed here every changed user would seem to have a new password.
    for (qsizetype i = 0; i < before.size(); ++i) {
        QJsonObject b = before[i].toObject();
        if (!b.contains(digestKey))
            continue;
        held = true;
        b.remove(digestKey);
        before[i] = b;
    }
    // Nothing in the entry has been touched at this point, as its fields are altered only after a
    // digest was found.
    if (!held)
        return false;
    entry.record.insert(QStringLiteral("changes"), changes);
    entry.record.insert(QStringLiteral("before"), before);
    // Words kept from a look-up then say nothing of the passwords: it is
    // looked up afresh.
    entry.said.clear();
    entry.now.clear();
    return true;
}

}

// Has to run before entries on file can be looked up. The kinds must be the same texts that
// DeviceOnFile and UsersOnFile put into lookUp. Only the users' kind has an upgrade, as a device's
// record holds no password.
void RegisterLookUps()
{
    unanswered::RegisterLookUp(QLatin1String(DeviceLookUpKind), LookUpDevice);
    unanswered::RegisterLookUp(QLatin1String(UsersLookUpKind), LookUpUsers);
    unanswered::RegisterUpgrade(QLatin1String(UsersLookUpKind), WithoutPasswordDigests);
}

}
