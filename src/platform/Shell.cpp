#include "platform/Shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QUuid>

namespace platform::Shell {
namespace {
std::function<bool(const QUrl &)> g_opener;
}

void setOpener(std::function<bool(const QUrl &)> opener) { g_opener = std::move(opener); }

bool openUrl(const QUrl &url)
{
    if (g_opener)
        return g_opener(url);
    return QDesktopServices::openUrl(url);
}

bool openFile(const QString &path)
{
    return openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

QString tempFileName(const QString &prefix, const QString &extension)
{
    QString ext = extension;
    if (!ext.isEmpty() && !ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    const QString unique = QUuid::createUuid().toString(QUuid::Id128).left(12);
    return QDir(folder(Folder::Temp)).filePath(prefix + unique + ext);
}

QString folder(Folder which)
{
    QString path;
    switch (which) {
    case Folder::Temp: path = QDir::tempPath(); break;
    case Folder::AppData: path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); break;
    case Folder::CommonAppData: {
        // Shared by every user of the machine where that is writable.
        const QByteArray moved = qgetenv("CORVANE_CONFIG_HOME");
        path = moved.isEmpty() ? QStringLiteral("/var/lib/corvane") : QString::fromLocal8Bit(moved) + QStringLiteral("/common");
        if (!QDir().mkpath(path) || !QFileInfo(path).isWritable())
            path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/corvane");
        break;
    }
    case Folder::Documents: path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); break;
    case Folder::Desktop: path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); break;
    case Folder::Program: path = QCoreApplication::applicationDirPath(); break;
    }
    QDir().mkpath(path);
    return path;
}

void beep()
{
    QApplication::beep();
}

}
