/*
 * Answers version queries about the running program from constants built into it, without opening
 * the named file. The constructor decides once whether the name means this program, and
 * fHasVerInfo then governs what GetTranslation and GetString return.
 */
#include "link/VerInfo/TVerInfo.h"

#include "link/Version.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
// English (Australia), Windows-1252: the console's one translation.
constexpr int kLanguage = 0x0c09;
constexpr int kCodePage = 0x04e4;

bool isThisProgram(const QString &fileName)
{
    if (fileName.isEmpty())
        return true;
    const QString self = QCoreApplication::applicationFilePath();
    // Canonical paths make a symbolic link or relative path to the program match. A file that does
    // not exist has an empty one.
    return !self.isEmpty() && QFileInfo(fileName).canonicalFilePath() == QFileInfo(self).canonicalFilePath();
}
}

TVerInfo::TVerInfo(const QString &fileName)
{
    if (!isThisProgram(fileName))
        return;
    fHasVerInfo = true;
    m_major = corvane::version::major;
    m_minor = corvane::version::minor;
    m_release = corvane::version::release;
    m_build = corvane::version::build;
}

QString TVerInfo::GetTranslation(int idx) const
{
    if (!fHasVerInfo || idx != 0)
        return QString();
    // Each number becomes four hex digits padded with zeros: "0c0904e4".
    return QStringLiteral("%1%2").arg(kLanguage, 4, 16, QLatin1Char('0')).arg(kCodePage, 4, 16, QLatin1Char('0'));
}

QString TVerInfo::GetString(const QString &trans, const QString &name) const
{
    // The translation above is the one accepted key, in either letter case.
    if (!fHasVerInfo || trans.compare(GetTranslation(0), Qt::CaseInsensitive) != 0)
        return QString();
    if (name == QLatin1String("FileVersion") || name == QLatin1String("ProductVersion"))
        return QStringLiteral("%1.%2.%3.%4").arg(m_major).arg(m_minor).arg(m_release).arg(m_build);
    if (name == QLatin1String("ProductName") || name == QLatin1String("InternalName"))
        return QStringLiteral("Corvane");
    if (name == QLatin1String("FileDescription"))
        return QStringLiteral("Corvane despatch console");
    if (name == QLatin1String("CompanyName"))
        return QStringLiteral("Brelvin Systems");
    return QString();
}

QString TVerInfo::versionNumber() const
{
    // 3, 1 and 7 read "3.01.007". The build number is left out, though FileVersion has it.
    return QString::asprintf("%d.%.2d.%.3d", m_major, m_minor, m_release);
}

QString TVerInfo::versionLabel() const
{
    return QStringLiteral("Version ") + versionNumber();
}
