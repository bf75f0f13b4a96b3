#pragma once

// The durable folder's calls to the disk, each seen as it is made: the
// test's own calls stand in the system's place, tell a watcher what each
// call was given, and make the system's call unless the watcher fails it as
// the system would (ENOSPC, a full disk). A call the folder leaves out is
// missing from what the watcher sees.

#include "platform/DurableFolder.h"

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace corvane::test {

struct DiskCall {
    enum Kind { Write, SyncFile, SyncFolder, Rename, Remove, MakeFolder };
    Kind kind;
    QString folder; // where name is; the folder synced, for SyncFolder
    QString name;   // as the file stands in folder when the call is made; empty for SyncFolder
    QString to;     // Rename: the path it is given
};

// An error number to fail the call with; 0 makes it.
using DiskWatch = std::function<int(const DiskCall &)>;

namespace diskcalls {

inline DiskWatch &watcher()
{
    static DiskWatch w;
    return w;
}

// What fd is open on, by its path; empty when it cannot be told.
inline QString pathOf(int fd)
{
    char target[4096];
    const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), target, sizeof target);
    return n > 0 ? QFile::decodeName(QByteArray(target, n)) : QString();
}

inline QString in(int folder, const char *name)
{
    return pathOf(folder) + QLatin1Char('/') + QFile::decodeName(name);
}

// Told to the watcher: false, errno set, when it fails the call.
inline bool told(DiskCall::Kind kind, const QString &path, const QString &to = QString())
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const DiskCall call = kind == DiskCall::SyncFolder ? DiskCall{kind, path, QString(), QString()}
                                                       : DiskCall{kind, path.left(slash), path.mid(slash + 1), to};
    if (const int error = watcher()(call)) {
        errno = error;
        return false;
    }
    return true;
}

inline ssize_t write(int fd, const void *data, size_t size)
{
    return told(DiskCall::Write, pathOf(fd)) ? platform::DurableFolder::systemCalls().write(fd, data, size) : -1;
}

inline int fsync(int fd)
{
    struct stat st {};
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    return told(folder ? DiskCall::SyncFolder : DiskCall::SyncFile, pathOf(fd)) ? platform::DurableFolder::systemCalls().fsync(fd)
                                                                                 : -1;
}

inline int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    return told(DiskCall::Rename, in(fromFolder, from), in(toFolder, to))
               ? platform::DurableFolder::systemCalls().renameat(fromFolder, from, toFolder, to)
               : -1;
}

inline int unlinkat(int folder, const char *name, int flags)
{
    return told(DiskCall::Remove, in(folder, name)) ? platform::DurableFolder::systemCalls().unlinkat(folder, name, flags) : -1;
}

inline int mkdirat(int folder, const char *name, mode_t mode)
{
    return told(DiskCall::MakeFolder, in(folder, name)) ? platform::DurableFolder::systemCalls().mkdirat(folder, name, mode)
                                                        : -1;
}

}

// Puts w in the way of every call the durable folders make to the disk;
// nullptr: the system's calls alone again (as every test starts).
inline void watchDisk(DiskWatch w)
{
    diskcalls::watcher() = std::move(w);
    platform::DurableFolder::useDiskCalls(diskcalls::watcher()
                                              ? platform::DurableFolder::DiskCalls{diskcalls::write, diskcalls::fsync,
                                                                                   diskcalls::renameat, diskcalls::unlinkat,
                                                                                   diskcalls::mkdirat}
                                              : platform::DurableFolder::systemCalls());
}

// A full disk: every write fails, as the system fails it.
inline void fillDisk()
{
    watchDisk([](const DiskCall &c) { return c.kind == DiskCall::Write ? ENOSPC : 0; });
}

// A fresh file's name as the file it is written for is named:
// ".a.json.<random>.part" is "a.json"; any other name as it is.
inline QString writtenFor(const QString &name)
{
    if (!name.startsWith(QLatin1Char('.')) || !name.endsWith(QLatin1String(".part")))
        return name;
    const QString inner = name.mid(1).chopped(QLatin1String(".part").size());
    return inner.left(inner.lastIndexOf(QLatin1Char('.')));
}

}
