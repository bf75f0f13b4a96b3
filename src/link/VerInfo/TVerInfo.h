#pragma once

#include <QString>

// Version information of a program file. The console's own version is
// compiled in from the build; other files carry none and read as 0.00.000.
class TVerInfo {
public:
    explicit TVerInfo(const QString &fileName = QString());

    bool hasVerInfo() const { return fHasVerInfo; }
    int major() const { return m_major; }
    int minor() const { return m_minor; }
    int release() const { return m_release; }
    int build() const { return m_build; }

    // "\StringFileInfo\<trans>\<name>": FileVersion, ProductName, CompanyName,
    // FileDescription, InternalName; empty when absent or without version information.
    QString GetString(const QString &trans, const QString &name) const;
    // Language and code page as "%4.4x%4.4x"; empty for an index out of range.
    QString GetTranslation(int idx) const;
    int GetTranslationCount() const { return fHasVerInfo ? 1 : 0; }

    // "%d.%.2d.%.3d" with major, minor and release: the one form in which
    // the console names its version, on the login, in About and to Qt.
    QString versionNumber() const;
    // "Version " and the number.
    QString versionLabel() const;

private:
    bool fHasVerInfo = false;
    int m_major = 0, m_minor = 0, m_release = 0, m_build = 0;
};
