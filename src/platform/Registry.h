#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QSettings;

namespace platform {

enum class RegistryScope { Machine, User };

// A registry key such as "\Software\Brelvin" kept in an INI file: machine scope
// in the system config folder when writable, else the user's; user scope in
// the user's. CORVANE_CONFIG_HOME moves both (tests use it).
class Registry {
public:
    Registry(RegistryScope scope, const QString &key);

    QString key() const { return m_key; }
    bool keyExists() const;
    bool valueExists(const QString &name) const;
    QStringList valueNames() const;
    QStringList subKeys() const;
    Registry subKey(const QString &name) const;

    QString readString(const QString &name, const QString &def = QString()) const;
    int readInteger(const QString &name, int def = 0) const;
    bool readBool(const QString &name, bool def = false) const;
    double readFloat(const QString &name, double def = 0.0) const;
    QByteArray readBinary(const QString &name, const QByteArray &def = QByteArray()) const;

    void writeString(const QString &name, const QString &value);
    void writeInteger(const QString &name, int value);
    void writeBool(const QString &name, bool value);
    void writeFloat(const QString &name, double value);
    void writeBinary(const QString &name, const QByteArray &value);

    void deleteValue(const QString &name);
    void deleteKey();

    // Writes pending changes to disk; false when the file cannot be written.
    bool flush();

    // The INI file behind a scope.
    static QString fileName(RegistryScope scope);
    // Forgets the open files, so a changed CORVANE_CONFIG_HOME takes effect.
    static void reload();

private:
    QSettings &settings() const;
    QString path(const QString &name) const;

    RegistryScope m_scope;
    QString m_key; // "Software/Brelvin" form
};

}
