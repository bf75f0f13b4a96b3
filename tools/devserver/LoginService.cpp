/*
 * Holds user accounts, configuration values and the distance grid in memory, and answers the login
 * requests from them. install registers handlers that capture this object, so accounts, values and
 * the grid may be changed afterwards and the next request sees the change. Both login handlers
 * check the account first, then open a session on the server and note the user.
 */
#include "devserver/LoginService.h"
#include "devserver/XmlText.h"

#include <QtEndian>

namespace devserver {

namespace {

// Both setConfig and the getconfig handler build their key here, so the case of either part does
// not matter.
QString configKey(const QString &major, const QString &minor)
{
    return major.toLower() + QLatin1Char('/') + minor.toLower();
}

}

LoginService::LoginService()
{
    addUser(QStringLiteral("despatch"), QStringLiteral("despatch"), QStringLiteral("despatch"));
    addUser(QStringLiteral("brelvin"), QStringLiteral("support"), QStringLiteral("admin"));
    // The remote-file connection's built-in account, as the console has it.
    addUser(QStringLiteral("dd2"), QStringLiteral("zel"));
}

void LoginService::addUser(const QString &name, const QString &password, const QString &profile)
{
    // Adding a name again, in whatever case, replaces its password and profile.
    m_users.insert(name.toLower(), Account{password, profile});
}

void LoginService::removeUsers()
{
    m_users.clear();
}

void LoginService::setConfig(const QString &major, const QString &minor, const QString &value)
{
    m_config.insert(configKey(major, minor), value);
}

bool LoginService::accepts(const QString &user, const QString &password) const
{
    // The name matches in any case, the password must match exactly.
    const auto it = m_users.constFind(user.toLower());
    return it != m_users.constEnd() && it->password == password;
}

void LoginService::install(DevServer &server)
{
    // The handlers open sessions through this pointer, so it has to be set before the first
    // request comes in.
    m_server = &server;

    server.registerHandler(QStringLiteral("zelpsecurity"), QStringLiteral("verify"), [this](const Request &r) {
        const QString user = r.attribute(QStringLiteral("user"));
        if (!accepts(user, r.attribute(QStringLiteral("password"))))
            return Reply::zel(QStringLiteral("<verify STATUS=\"FAILED\" REASON=\"Invalid user or password\"/>"));
        const QString id = m_server->openSession(user);
        // The name is kept as the console typed it, not in the lower case of the account key.
        m_opened << user;
        // Both values go to one arg call, so a "%2" inside a profile is not taken for the id's
        // place.
        return Reply::zel(QStringLiteral("<verify STATUS=\"SUCCESS\" PROFILE=\"%1\" id=\"%2\"/>")
                              .arg(XmlEscaped(m_users.value(user.toLower()).profile), id));
    });

    server.registerHandler(QStringLiteral("authenticate"), QStringLiteral("authenticate"), [this](const Request &r) {
        const QString user = r.attribute(QStringLiteral("user"));
        if (!accepts(user, r.attribute(QStringLiteral("password"))))
            return Reply::xml(QStringLiteral("<authenticate status=\"fail\" reason=\"Invalid user or password\"/>"));
        const QString id = m_server->openSession(user);
        m_opened << user;
        return Reply::xml(QStringLiteral("<authenticate status=\"success\" id=\"%1\"/>").arg(id));
    });

    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("logon"), [this](const Request &r) {
        // Records the announcement without looking at the accounts, which verify and authenticate
        // check.
        m_logons << Logon{r.attribute(QStringLiteral("username")), r.attribute(QStringLiteral("ip"))};
        return Reply::zel(QStringLiteral("<logon STATUS=\"SUCCESS\"/>"));
    });

    server.registerHandler(QStringLiteral("zelpconfig"), QStringLiteral("getconfig"), [this](const Request &r) {
        const QString major = r.attribute(QStringLiteral("major"));
        const QString minor = r.attribute(QStringLiteral("minor"));
        return Reply::xml(QStringLiteral("<getconfig major=\"%1\" minor=\"%2\" result=\"%3\"/>")
                              .arg(XmlEscaped(major), XmlEscaped(minor), XmlEscaped(m_config.value(configKey(major, minor)))));
    });

    server.registerHandler(QStringLiteral("rawdistance"), QStringLiteral("distance"), [this](const Request &r) {
        Q_UNUSED(r);
        // No grid: the connection drops, which the console takes as no reply.
        return m_grid.isEmpty() ? Reply::hangUp() : Reply::file(m_grid);
    });
}

QByteArray LoginService::MakeDistanceGrid(int side, const std::function<int(int, int)> &distance)
{
    QByteArray grid;
    // Fewer than two suburbs make no pair, and the result is empty.
    if (side < 2)
        return grid;
    // There are side * (side - 1) / 2 pairs of two bytes each: side 4 has 6 pairs and takes 12
    // bytes. Widening before the multiplication keeps a large side from overflowing int.
    grid.reserve(qsizetype(side) * (side - 1));
    for (int s1 = 1; s1 < side; ++s1) {
        // For side 3 the pairs come out as 1-2, 1-3, 2-3; a reader finds a value by this order
        // alone.
        for (int s2 = s1 + 1; s2 <= side; ++s2) {
            char le[2];
            // A distance has to fit 16 signed bits, at most 32767, to come through unchanged.
            qToLittleEndian<qint16>(qint16(distance(s1, s2)), le);
            grid.append(le, 2);
        }
    }
    return grid;
}

}
