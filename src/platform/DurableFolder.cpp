/*
 * Opens folders relative to an already open parent descriptor, and then works on their entries
 * through the descriptor each object keeps. Changes go through one process-wide table of system
 * calls, while opening, reading and locking call the system directly. A new file or lock starts
 * under a random hidden name and takes its real one by rename once its content is synced, so the
 * real name does not stand for a half-written file. A change counts as done only after the folder
 * has been synced too, and failures come back as a return value with the reason in words.
 */
#include "platform/DurableFolder.h"

#include "platform/PrivateFolder.h"
#include "platform/StateReset.h"

#include <QFile>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// One table for the whole process: a replacement put in by useDiskCalls applies at once to folders
// that are already open.
DurableFolder::DiskCalls &Disk()
{
    static DurableFolder::DiskCalls calls = DurableFolder::systemCalls();
    return calls;
}

void UseSystemCalls()
{
    Disk() = DurableFolder::systemCalls();
}
// Registered as the program loads, so that calls swapped in through useDiskCalls do not outlast a
// reset of the platform's state.
const bool g_diskCallsReset = addStateReset(StateLayer::Platform, &UseSystemCalls);

QString DurableError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A file's data, or a folder's names, on the disk; false, errno set, when
// they are not known to be.
bool Synced(int fd)
{
    return Disk().fsync(fd) == 0;
}

// False, with why in words.
bool DurableFailed(QString *why, const QString &words)
{
    // Callers build the words, errno included, before this runs, so nothing done here can change
    // the error they report.
    if (why)
        *why = words;
    return false;
}

QByteArray DurableName(const QString &name)
{
    return QFile::encodeName(name);
}

// A name that is one entry of the folder: no way out of it, nor into another.
bool PlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/'));
}

// The random part is padded to 16 hex digits: for "a" and the number 255 it gives
// ".a.00000000000000ff.part". The leading dot keeps a file left behind by a kill out of names().
QString FreshName(const QString &name)
{
    return QStringLiteral(".%1.%2.part").arg(name).arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

// Writes all of data to fd.
bool WriteWhole(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    // A write may take only part of what it is given: if 6 of 10 bytes go, the next call starts at
    // offset 6 with the remaining 4.
    while (done < data.size()) {
        const ssize_t n = Disk().write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            // A signal arrived before anything was written, so the same bytes are tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

}

DurableFolder::DurableFolder(int fd, QString path)
    : m_fd(fd),
      m_path(std::move(path))
{
}

DurableFolder::~DurableFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
DurableFolder::DurableFolder(DurableFolder &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_path(std::move(other.m_path))
{
}

DurableFolder &DurableFolder::operator=(DurableFolder &&other) noexcept
{
    // Without this test, moving a folder onto itself would close the very descriptor it goes on to
    // keep.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

const DurableFolder::DiskCalls &DurableFolder::systemCalls()
{
    static const DiskCalls calls{::write, ::fsync, ::renameat, ::unlinkat, ::mkdirat};
    return calls;
}

void DurableFolder::useDiskCalls(const DiskCalls &calls)
{
    Disk() = calls;
}

// Looks at the name, makes it if allowed, opens it, then checks that what was opened is what was
// looked at. The caller keeps parentFd, which is not closed here.
DurableFolder DurableFolder::openChild(int parentFd, const QString &parentPath, const QString &name, Making making,
                                       QString *why)
{
    const QString path = parentPath + QLatin1Char('/') + name;
    const auto refuse = [&](const QString &words) {
        if (why)
            *why = words;
        return DurableFolder();
    };
    if (!PlainName(name))
        return refuse(QStringLiteral("\"%1\" names no folder of %2").arg(name, parentPath));
    const QByteArray encoded = DurableName(name);
    struct stat st {};
    if (making == Making::Make && ::fstatat(parentFd, encoded.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
        && errno == ENOENT) {
        if (Disk().mkdirat(parentFd, encoded.constData(), 0700) != 0) {
            // Another process may have made the folder since the look above; it is then taken like
            // one found there, and goes through the same checks.
            if (errno != EEXIST)
                return refuse(QStringLiteral("%1: %2").arg(path, DurableError(errno)));
        } else if (!Synced(parentFd)) {
            // Made, but not known to last: nothing is put in it.
            return refuse(QStringLiteral("%1: %2").arg(parentPath, DurableError(errno)));
        }
    }
    // Looked at again, since the folder may only just have been made. Under Existing, a missing
    // folder is no error, which the empty reason tells the caller.
    if (::fstatat(parentFd, encoded.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT && making == Making::Existing ? refuse(QString())
                                                              : refuse(QStringLiteral("%1: %2").arg(path, DurableError(errno)));
    if (S_ISLNK(st.st_mode))
        return refuse(QStringLiteral("%1 is a link").arg(path));
    if (!S_ISDIR(st.st_mode))
        return refuse(QStringLiteral("%1 is not a folder").arg(path));
    const int fd = ::openat(parentFd, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return refuse(QStringLiteral("%1: %2").arg(path, DurableError(errno)));
    // The name may have come to mean another folder between the look and the open. Equal device
    // and inode numbers show that the descriptor is the folder examined, and the judgement of
    // ownership and mode is made on the descriptor, which can no longer be exchanged.
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino
        || PrivateFolder::JudgeFolder({unsigned(opened.st_mode), unsigned(opened.st_uid), unsigned(opened.st_nlink)},
                                      unsigned(::geteuid()))
               != PrivateFolder::Trust::Own) {
        ::close(fd);
        return refuse(QStringLiteral("%1 is not a folder of the user's own").arg(path));
    }
    return DurableFolder(fd, path);
}

DurableFolder DurableFolder::inPrivateFolder(const QString &name, Making making, QString *why)
{
    const int parent = PrivateFolder::openHandle(why);
    if (parent < 0)
        return DurableFolder();
    // The child has a descriptor of its own, so the parent's can be closed whether or not this
    // succeeded.
    DurableFolder child = openChild(parent, PrivateFolder::path(), name, making, why);
    ::close(parent);
    return child;
}

DurableFolder DurableFolder::folder(const QString &name, Making making, QString *why) const
{
    if (m_fd < 0) {
        if (why)
            *why = QStringLiteral("%1 is not open").arg(m_path);
        return DurableFolder();
    }
    return openChild(m_fd, m_path, name, making, why);
}

bool DurableFolder::write(const QString &name, const QByteArray &data, QString *why) const
{
    // Takes its reason from errno, so every path below must have the right error there when it
    // calls this.
    const auto fail = [&](const QString &about) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(about, DurableError(errno));
        return false;
    };
    if (m_fd < 0 || !PlainName(name)) {
        // No system call has failed yet, so errno is given a value for the reason to be made from.
        errno = EINVAL;
        return fail(m_path + QLatin1Char('/') + name);
    }
    const QString fresh = FreshName(name);
    const QByteArray freshName = DurableName(fresh);
    const QString target = m_path + QLatin1Char('/') + name;
    // O_EXCL makes the open fail if the fresh name exists, so no other writer's file is ever
    // written into. The mode leaves the file to its owner alone.
    const int fd = ::openat(m_fd, freshName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(target);
    const bool written = WriteWhole(fd, data) && Synced(fd);
    // Closing and unlinking may change errno, so the error of the failed write or sync is kept
    // aside for the reason.
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        Disk().unlinkat(m_fd, freshName.constData(), 0);
        errno = writeError;
        return fail(target);
    }
    // The rename replaces an older file in one step: a reader opening the name gets the old data
    // or the new, not a mixture.
    if (Disk().renameat(m_fd, freshName.constData(), m_fd, DurableName(name).constData()) != 0) {
        const int renameError = errno;
        Disk().unlinkat(m_fd, freshName.constData(), 0);
        errno = renameError;
        return fail(target);
    }
    // The new data already stands under the name here. False then means only that the name is not
    // known to survive a power cut, and the file is not taken back.
    if (!Synced(m_fd))
        return fail(m_path);
    return true;
}

DurableFolder::Read DurableFolder::read(const QString &name, qint64 limit, QByteArray *data, QString *why) const
{
    data->clear();
    const QString target = m_path + QLatin1Char('/') + name;
    const auto refuse = [&](Read how, const QString &words) {
        if (why)
            *why = words;
        return how;
    };
    if (m_fd < 0 || !PlainName(name))
        return refuse(Read::Refused, QStringLiteral("%1 cannot be read").arg(target));
    // Not held up by a pipe left under the name: it is refused below.
    const int fd = ::openat(m_fd, DurableName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? refuse(Read::Missing, QStringLiteral("%1 is gone").arg(target))
                               : refuse(Read::Refused, QStringLiteral("%1: %2").arg(target, DurableError(errno)));
    struct stat st {};
    // Judged on the open descriptor, so the file cannot be exchanged between check and read. A
    // link count other than 1 means it has another name, or none any more.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
        ::close(fd);
        return refuse(Read::Refused, QStringLiteral("%1 is not a file of the user's own").arg(target));
    }
    if (st.st_size > limit) {
        ::close(fd);
        return refuse(Read::TooLarge, QStringLiteral("%1 is larger than %2 bytes").arg(target).arg(limit));
    }
    // Read to one byte past the limit: a file that grew meanwhile is refused too.
    QByteArray bytes(qsizetype(std::min<qint64>(limit, st.st_size) + 1), Qt::Uninitialized);
    qsizetype have = 0;
    while (have < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + have, size_t(bytes.size() - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return refuse(Read::Refused, QStringLiteral("%1: %2").arg(target, DurableError(error)));
        }
        if (n == 0)
            break;
        have += n;
        // The buffer was full before the end of the file, so the file has grown. With a limit of
        // 100 and a size of 40 at first, the buffer goes from 41 to 82 to 101 bytes; once 101 are
        // read the loop ends and the file is refused as too large.
        if (have == bytes.size() && have <= limit)
            bytes.resize(std::min<qsizetype>(limit + 1, bytes.size() * 2));
    }
    ::close(fd);
    if (have > limit)
        return refuse(Read::TooLarge, QStringLiteral("%1 is larger than %2 bytes").arg(target).arg(limit));
    // Cut to what was read, since the buffer has at least one spare byte and its unread part was
    // never initialised.
    bytes.truncate(have);
    *data = std::move(bytes);
    return Read::Whole;
}

bool DurableFolder::relink(const QString &from, const DurableFolder &there, const QString &to, QString *why) const
{
    if (m_fd < 0 || there.m_fd < 0 || !PlainName(from) || !PlainName(to))
        return DurableFailed(why, QStringLiteral("%1/%2 cannot be renamed").arg(m_path, from));
    if (Disk().renameat(m_fd, DurableName(from).constData(), there.m_fd, DurableName(to).constData()) != 0)
        return DurableFailed(why, QStringLiteral("%1/%2: %3").arg(m_path, from, DurableError(errno)));
    // Named there before it is known to be gone from here: a cut between the
    // two leaves it in both, never in neither.
    if (!Synced(there.m_fd))
        return DurableFailed(why, QStringLiteral("%1: %2").arg(there.m_path, DurableError(errno)));
    // Within a single folder the sync above has already covered both names.
    if (there.m_fd != m_fd && !Synced(m_fd))
        return DurableFailed(why, QStringLiteral("%1: %2").arg(m_path, DurableError(errno)));
    return true;
}

bool DurableFolder::rename(const QString &from, const QString &to, QString *why) const
{
    return relink(from, *this, to, why);
}

bool DurableFolder::moveTo(const QString &name, const DurableFolder &there, QString *why) const
{
    return relink(name, there, name, why);
}

bool DurableFolder::remove(const QString &name, QString *why) const
{
    if (m_fd < 0 || !PlainName(name))
        return DurableFailed(why, QStringLiteral("%1/%2 cannot be removed").arg(m_path, name));
    // A name already gone still goes on to the sync, so a removal whose sync failed can be asked
    // for again and finished.
    if (Disk().unlinkat(m_fd, DurableName(name).constData(), 0) != 0 && errno != ENOENT)
        return DurableFailed(why, QStringLiteral("%1/%2: %3").arg(m_path, name, DurableError(errno)));
    if (!Synced(m_fd))
        return DurableFailed(why, QStringLiteral("%1: %2").arg(m_path, DurableError(errno)));
    return true;
}

// The lock belongs to the open file, not to its name, so it stays in force through the rename. The
// caller must keep the descriptor open for as long as the lock is wanted.
int DurableFolder::holdLock(const QString &name, const QByteArray &content, QString *why) const
{
    const QString target = m_path + QLatin1Char('/') + name;
    if (m_fd < 0 || !PlainName(name)) {
        if (why)
            *why = QStringLiteral("%1 cannot be made").arg(target);
        return -1;
    }
    const QByteArray fresh = DurableName(FreshName(name));
    const int fd = ::openat(m_fd, fresh.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(target, DurableError(errno));
        return -1;
    }
    // Each step runs only if the one before it succeeded, so the real name appears only on a file
    // already locked, filled and synced. LOCK_NB makes the lock fail at once instead of waiting.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && WriteWhole(fd, content) && Synced(fd)
                      && Disk().renameat(m_fd, fresh.constData(), m_fd, DurableName(name).constData()) == 0;
    if (!held) {
        const int error = errno;
        Disk().unlinkat(m_fd, fresh.constData(), 0);
        ::close(fd);
        if (why)
            *why = QStringLiteral("%1: %2").arg(target, DurableError(error));
        return -1;
    }
    if (!Synced(m_fd)) {
        const int error = errno;
        // The file has its real name by now, so that is the one to remove; the fresh name went
        // with the rename.
        Disk().unlinkat(m_fd, DurableName(name).constData(), 0);
        ::close(fd);
        if (why)
            *why = QStringLiteral("%1: %2").arg(m_path, DurableError(error));
        return -1;
    }
    return fd;
}

DurableFolder::Lock DurableFolder::lockOf(const QString &name) const
{
    if (m_fd < 0 || !PlainName(name))
        return Lock::Missing;
    const int fd = ::openat(m_fd, DurableName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Lock::Missing : Lock::Held; // cannot tell: taken as held, nothing is taken from it
    // Tries to take the lock itself: failing means somebody has it. If it is taken, closing the
    // descriptor gives it up again, so Free is true only of that moment.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held ? Lock::Held : Lock::Free;
}

void DurableFolder::removeFreeLock(const QString &name) const
{
    if (m_fd < 0 || !PlainName(name))
        return;
    const int fd = ::openat(m_fd, DurableName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // Whatever cannot be opened is left alone, a link included, and the caller is told nothing.
    if (fd < 0)
        return;
    // Removed while locked here: nobody can take it meanwhile and find it gone.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        remove(name);
    ::close(fd);
}

QStringList DurableFolder::names(const QString &suffix) const
{
    QStringList found;
    if (m_fd < 0)
        return found;
    // Listing needs a descriptor of its own, because fdopendir takes it over and closedir closes
    // it; m_fd must stay open for later calls.
    const int listFd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *list = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!list) {
        // When fdopendir fails it has not taken the descriptor over, so it is closed here.
        if (listFd >= 0)
            ::close(listFd);
        return found;
    }
    while (const dirent *e = ::readdir(list)) {
        const QString name = QFile::decodeName(e->d_name);
        // A name that is nothing but the suffix would come out empty, so it is skipped. With
        // ".job", "a7.job" is listed as "a7".
        if (name.startsWith(QLatin1Char('.')) || !name.endsWith(suffix) || name.size() == suffix.size())
            continue;
        // Whatever is no folder: what is not a plain file is refused as it is read.
        struct stat st {};
        // An entry removed since it was listed fails this look and is left out.
        if (::fstatat(m_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
            found << name.chopped(suffix.size());
    }
    ::closedir(list);
    // readdir gives entries in no set order, so they are sorted for the caller.
    found.sort();
    return found;
}

}
