#include "platform/PrivateFolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::PrivateFolder {
namespace {

QString g_place;
QString g_path;

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

QString Unique() { return QUuid::createUuid().toString(QUuid::Id128).left(12); }

// Opens the folder dir itself, never a link put in its place: -1 otherwise,
// with why.
int OpenFolderItself(const QString &dir, QString *why)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        *why = errno == ELOOP || errno == ENOTDIR ? QStringLiteral("%1 is a link or not a folder").arg(dir)
                                                  : QStringLiteral("%1: %2").arg(dir, SystemError());
    return fd;
}

// Opens the folder dir, only when it is this user's and nobody else may
// write in it: -1 otherwise, with why.
int OpenOwnFolder(const QString &dir, QString *why)
{
    const int fd = OpenFolderItself(dir, why);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH))) {
        *why = QStringLiteral("%1 is not a folder of the user's own").arg(dir);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Makes a new file in the folder open as dirFd, named by name() afresh until
// one is free; its name, or empty with why.
QString MakeFresh(int dirFd, const std::function<QString()> &name, QString *why)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = name();
        const int fd = ::openat(dirFd, QFile::encodeName(candidate).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST)
            break;
    }
    *why = SystemError();
    return QString();
}

// dir made, or found, private: a folder and not a link, this user's, mode 0700.
bool MakePrivate(const QString &dir, QString *why)
{
    if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && errno != EEXIST) {
        *why = SystemError();
        return false;
    }
    const int fd = OpenFolderItself(dir, why);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        *why = SystemError();
    else if (st.st_uid != ::geteuid())
        *why = QStringLiteral("%1 belongs to another user").arg(dir);
    else if ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0)
        *why = SystemError();
    else
        why->clear();
    ::close(fd);
    return why->isEmpty();
}

}

void setPlace(const QString &parent)
{
    g_place = parent;
    g_path.clear();
}

QString path()
{
    if (!g_path.isEmpty())
        return g_path;
    const QString place = g_place.isEmpty()
                              ? QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Corvane")
                              : g_place;
    const QString wanted = QDir(place).filePath(QStringLiteral("tmp"));
    QString why = QStringLiteral("%1 cannot be made").arg(place);
    if (QDir().mkpath(place) && MakePrivate(wanted, &why))
        return g_path = wanted;
    qWarning().noquote() << "The private folder is refused:" << why;
    // mkdtemp makes the folder anew, mode 0700, under a name nobody can foresee.
    QByteArray fresh = QFile::encodeName(QDir::tempPath() + QStringLiteral("/corvane-XXXXXX"));
    // Without even that, the refused folder stays named; every writer here
    // checks its folder and refuses it again.
    g_path = ::mkdtemp(fresh.data()) ? QFile::decodeName(fresh) : wanted;
    return g_path;
}

bool replaceFile(const QString &path, const std::function<bool(const QString &fresh)> &write, QString *error)
{
    QString why;
    const QFileInfo target(path);
    const QString dir = target.absolutePath();
    const QByteArray name = QFile::encodeName(target.fileName());
    if (name.isEmpty()) {
        if (error)
            *error = QStringLiteral("No file name was given");
        return false;
    }
    const int dirFd = OpenOwnFolder(dir, &why);
    // Hidden, and with the target's extension for writers that go by it.
    const QString suffix = target.suffix().left(16);
    const QString fresh = dirFd < 0 ? QString() : MakeFresh(dirFd, [&suffix] {
        return QStringLiteral(".part-") + Unique() + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    }, &why);
    bool ok = false;
    if (!fresh.isEmpty()) {
        const QByteArray freshName = QFile::encodeName(fresh);
        if (!write(dir + QLatin1Char('/') + fresh))
            why = QStringLiteral("%1 could not be written").arg(path);
        else if (::renameat(dirFd, freshName.constData(), dirFd, name.constData()) != 0)
            why = QStringLiteral("%1: %2").arg(path, SystemError());
        else
            ok = true;
        if (!ok)
            ::unlinkat(dirFd, freshName.constData(), 0);
    }
    if (dirFd >= 0)
        ::close(dirFd);
    if (!ok && error)
        *error = why;
    return ok;
}

bool writeFile(const QString &path, const QByteArray &data, QString *error)
{
    QString writeError;
    const bool ok = replaceFile(
        path,
        [&](const QString &fresh) {
            QFile file(fresh);
            if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush())
                return true;
            writeError = QStringLiteral("%1: %2").arg(path, file.errorString());
            return false;
        },
        error);
    if (!ok && error && !writeError.isEmpty())
        *error = writeError;
    return ok;
}

QString newFile(const QString &prefix, const QString &extension)
{
    QString ext = extension;
    if (!ext.isEmpty() && !ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    const QString folder = path();
    QString why;
    const int dirFd = OpenOwnFolder(folder, &why);
    if (dirFd < 0) {
        qWarning().noquote() << "No new file:" << why;
        return QString();
    }
    const QString name = MakeFresh(dirFd, [&] { return prefix + Unique() + ext; }, &why);
    ::close(dirFd);
    if (name.isEmpty()) {
        qWarning().noquote() << "No new file in" << folder << ":" << why;
        return QString();
    }
    return QDir(folder).filePath(name);
}

}
