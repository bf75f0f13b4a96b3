/*
 * Keeps registry-style keys and values in two INI files, one for each scope. A Registry holds just
 * a scope and a cleaned key; each access goes through settings(), which opens the scope's file on
 * first use and keeps it in a map shared by every Registry. Values are addressed as key/name, so
 * "Software/Brelvin" with the name "Width" is "Software/Brelvin/Width". Writes stay pending in the
 * QSettings until it syncs, which flush() and reload() force.
 */
#include "platform/Registry.h"

#include "platform/OlderComma.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <map>
#include <memory>

namespace platform {
namespace {

std::map<RegistryScope, std::unique_ptr<QSettings>> &openFiles()
{
    static std::map<RegistryScope, std::unique_ptr<QSettings>> files;
    return files;
}

QString userConfigHome()
{
    const QByteArray moved = qgetenv("CORVANE_CONFIG_HOME");
    if (!moved.isEmpty())
        return QString::fromLocal8Bit(moved);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/corvane");
}

QString machineConfigHome()
{
    // With the folder moved, both scopes share it; the names machine.ini and user.ini keep them
    // apart.
    if (!qEnvironmentVariableIsEmpty("CORVANE_CONFIG_HOME"))
        return userConfigHome();
    const QString system = QStringLiteral("/etc/xdg/corvane");
    // The result of mkpath needs no check: a folder that could not be made fails isDir() below,
    // and the user's folder is taken.
    QDir().mkpath(system);
    const QFileInfo info(system);
    if (info.isDir() && info.isWritable())
        return system;
    return userConfigHome();
}

// QSettings separates groups with '/', so "\Software\Brelvin\" becomes "Software/Brelvin". Doubled
// separators inside the key are left.
QString normalise(QString key)
{
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (key.startsWith(QLatin1Char('/')))
        key.remove(0, 1);
    while (key.endsWith(QLatin1Char('/')))
        key.chop(1);
    return key;
}

}

Registry::Registry(RegistryScope scope, const QString &key)
    : m_scope(scope), m_key(normalise(key))
{
}

QString Registry::fileName(RegistryScope scope)
{
    return scope == RegistryScope::Machine ? machineConfigHome() + QStringLiteral("/machine.ini")
                                           : userConfigHome() + QStringLiteral("/user.ini");
}

void Registry::reload()
{
    // Writes pending changes before the objects go. Registry objects stay usable, since settings()
    // works out the file name again when it finds no open file; a QSettings reference kept across
    // this call would dangle.
    for (auto &[scope, file] : openFiles())
        file->sync();
    openFiles().clear();
}

QSettings &Registry::settings() const
{
    auto &slot = openFiles()[m_scope];
    if (!slot) {
        const QString file = fileName(m_scope);
        QDir().mkpath(QFileInfo(file).absolutePath());
        slot = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
    return *slot;
}

QString Registry::path(const QString &name) const
{
    return m_key.isEmpty() ? name : m_key + QLatin1Char('/') + name;
}

bool Registry::keyExists() const
{
    QSettings &s = settings();
    if (m_key.isEmpty())
        return true;
    // Looks for the last part among its parent's groups: for "Software/Brelvin", "Brelvin" within
    // "Software". An INI group exists only through the values under it, so a key with none is not
    // found.
    const int slash = m_key.lastIndexOf(QLatin1Char('/'));
    s.beginGroup(slash < 0 ? QString() : m_key.left(slash));
    const bool found = s.childGroups().contains(m_key.mid(slash + 1));
    // The QSettings is shared, so each beginGroup needs its endGroup, or later paths would land
    // inside this group.
    s.endGroup();
    return found;
}

bool Registry::valueExists(const QString &name) const
{
    return settings().contains(path(name));
}

QStringList Registry::valueNames() const
{
    QSettings &s = settings();
    s.beginGroup(m_key);
    QStringList names = s.childKeys();
    s.endGroup();
    return names;
}

QStringList Registry::subKeys() const
{
    QSettings &s = settings();
    s.beginGroup(m_key);
    QStringList names = s.childGroups();
    s.endGroup();
    return names;
}

Registry Registry::subKey(const QString &name) const
{
    return Registry(m_scope, path(normalise(name)));
}

QString Registry::readString(const QString &name, const QString &def) const
{
    const QVariant v = settings().value(path(name));
    return v.isValid() ? v.toString() : def;
}

int Registry::readInteger(const QString &name, int def) const
{
    // Missing, non-numeric and out-of-range text all leave ok false and give def: " 42 " reads as
    // 42, "3.5" as def.
    bool ok = false;
    const int v = settings().value(path(name)).toString().trimmed().toInt(&ok);
    return ok ? v : def;
}

bool Registry::readBool(const QString &name, bool def) const
{
    const QVariant v = settings().value(path(name));
    if (!v.isValid())
        return def;
    // Takes the words in any case as well as the 1 and 0 writeBool stores; any other number but 0
    // is true, and "yes" gives def.
    const QString text = v.toString().trimmed().toLower();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n != 0 : def;
}

double Registry::readFloat(const QString &name, double def) const
{
    const QString text = PointForOlderComma(settings().value(path(name)).toString().trimmed());
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : def;
}

QByteArray Registry::readBinary(const QString &name, const QByteArray &def) const
{
    const QVariant v = settings().value(path(name));
    return v.isValid() ? v.toByteArray() : def;
}

void Registry::writeString(const QString &name, const QString &value) { settings().setValue(path(name), value); }
void Registry::writeInteger(const QString &name, int value) { settings().setValue(path(name), value); }
void Registry::writeBool(const QString &name, bool value) { settings().setValue(path(name), value ? 1 : 0); }
// A point in every region: QString::number never takes the regional form.
void Registry::writeFloat(const QString &name, double value)
{
    // Fifteen significant digits drop binary noise: 0.1 + 0.2 is stored as 0.3.
    settings().setValue(path(name), QString::number(value, 'g', 15));
}
void Registry::writeBinary(const QString &name, const QByteArray &value) { settings().setValue(path(name), value); }

void Registry::deleteValue(const QString &name)
{
    // QSettings::remove also takes everything below the path, so a subkey of the same name goes
    // too.
    settings().remove(path(name));
}

void Registry::deleteKey()
{
    // Removing an empty key would empty the whole file, so the root is left alone.
    if (!m_key.isEmpty())
        settings().remove(m_key);
}

bool Registry::flush()
{
    QSettings &s = settings();
    s.sync();
    return s.status() == QSettings::NoError;
}

}
