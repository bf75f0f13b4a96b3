#include "platform/PrivateFolder.h"

#include "platform/DialogFolder.h"
#include "platform/FileNames.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QUuid>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

namespace platform::PrivateFolder {

Trust JudgeFolder(const Found &folder, unsigned user)
{
    if (S_ISLNK(folder.mode))
        return Trust::Link;
    if (!S_ISDIR(folder.mode))
        return Trust::NotFolder;
    if (folder.uid != user)
        return Trust::Foreign;
    if (folder.mode & (S_IWGRP | S_IWOTH))
        return Trust::OpenToOthers;
    return Trust::Own;
}

bool MayStay(const Found &entry, unsigned user)
{
    if (entry.uid != user || (entry.mode & (S_IWGRP | S_IWOTH)))
        return false;
    if (S_ISDIR(entry.mode))
        return true;
    return S_ISREG(entry.mode) && entry.links == 1;
}

namespace {

// The folder as checked, kept open: files in it are made, replaced and read
// through it, never by a path looked up again.
struct Held {
    QString place;
    QString path;
    int fd = -1;
    bool refused = false;  // no private folder at all: its writers refuse
    bool fallback = false; // made in the shared temporary folder for this run
    QString wanted;        // the folder in the cache
    QString refusal;       // why it was refused
    QStringList kept;      // names in the fallback that outlast it
    QHash<QString, QString> named; // a saved file's name here, and the name the despatcher gave it
    dev_t dev = 0;
    ino_t ino = 0;
};

Held &held()
{
    static Held h;
    return h;
}

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

QString Unique() { return QUuid::createUuid().toString(QUuid::Id128).left(12); }

Found FoundOf(const struct stat &st) { return Found{unsigned(st.st_mode), unsigned(st.st_uid), unsigned(st.st_nlink)}; }

unsigned User() { return unsigned(::geteuid()); }

QString TrustText(Trust t, const QString &what)
{
    switch (t) {
    case Trust::Own: break;
    case Trust::Link: return QStringLiteral("%1 is a link").arg(what);
    case Trust::NotFolder: return QStringLiteral("%1 is not a folder").arg(what);
    case Trust::Foreign: return QStringLiteral("%1 belongs to another user").arg(what);
    case Trust::OpenToOthers: return QStringLiteral("others may write in %1").arg(what);
    }
    return QString();
}

// Opens the folder dir itself, never a link put in its place, only when it
// is this user's and nobody else may write in it: -1 otherwise, with why.
int OpenOwnFolder(const QString &dir, QString *why)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *why = errno == ELOOP || errno == ENOTDIR ? QStringLiteral("%1 is a link or not a folder").arg(dir)
                                                  : QStringLiteral("%1: %2").arg(dir, SystemError());
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || JudgeFolder(FoundOf(st), User()) != Trust::Own) {
        *why = QStringLiteral("%1 is not a folder of the user's own").arg(dir);
        ::close(fd);
        return -1;
    }
    return fd;
}

// The folder a file at path lies in, open: the held one itself (owned stays
// false), or dir opened afresh and checked (owned true, the caller closes it).
int FolderOf(const QString &path, bool *owned, QString *why)
{
    const QString dir = QFileInfo(path).absolutePath();
    const Held &h = held();
    *owned = false;
    if (!h.path.isEmpty() && dir == h.path) {
        if (h.fd < 0)
            *why = QStringLiteral("%1 is not a folder of the user's own").arg(dir);
        return h.fd;
    }
    *owned = true;
    return OpenOwnFolder(dir, why);
}

// A name for the file name in the folder open as dirFd that leads through
// that very folder, for writers that only take a name.
QString ThroughFolder(int dirFd, const QString &dir, const QString &name)
{
    static const bool procFds = ::access("/proc/self/fd", X_OK) == 0;
    return procFds ? QStringLiteral("/proc/self/fd/%1/%2").arg(dirFd).arg(name) : dir + QLatin1Char('/') + name;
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

bool RemoveEntry(int dirFd, const char *name, const struct stat &st);

// Removes everything in the folder open as dirFd for which keep() is false;
// false when something could not be removed.
bool Sweep(int dirFd, const std::function<bool(const char *name, const struct stat &)> &keep)
{
    const int listFd = ::dup(dirFd);
    DIR *list = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!list) {
        if (listFd >= 0)
            ::close(listFd);
        return false;
    }
    bool ok = true;
    while (const dirent *e = ::readdir(list)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        struct stat st {};
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone meanwhile
        if (!keep(e->d_name, st) && !RemoveEntry(dirFd, e->d_name, st))
            ok = false;
    }
    ::closedir(list);
    return ok;
}

// Removes one entry, a folder with all it holds, links never followed.
bool RemoveEntry(int dirFd, const char *name, const struct stat &st)
{
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT;
    const int sub = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0)
        return false;
    struct stat opened {};
    // Only the folder that was judged, not one moved in under its name.
    const bool same = ::fstat(sub, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino;
    const bool emptied = same && Sweep(sub, [](const char *, const struct stat &) { return false; });
    ::close(sub);
    return emptied && ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0;
}

// What the console wrote in its folder lasts a day: working copies that
// programs showed, replies, pictures for its pages.
constexpr time_t kWorkingFileSecs = 24 * 60 * 60;

bool WrittenWithinADay(const struct stat &st)
{
    return st.st_mtime >= std::time(nullptr) - kWorkingFileSecs;
}

// The record of the files the console made in the folder, as it made them:
// a line for each file written, with its SHA-256, its size and its name
// (percent-encoded); of the lines of one name the last holds. A file still
// as recorded is the console's own to remove; one changed since (a working
// copy the despatcher edited and saved in place) or never recorded (what a
// program saved there) is the despatcher's. A folder the console made has a
// line "folder", its name and the names of the files its helper programs
// write there (a scanner's page), which the console never sees whole.
const char kRecord[] = ".made";
const char kFolderLine[] = "folder";

struct Made {
    QByteArray sha256; // hex
    qint64 size = 0;
    bool operator==(const Made &) const = default;
};
using MadeFiles = QHash<QByteArray, Made>; // by the name as the folder holds it
// The console's folders, by name, with the files its helpers write in each.
using MadeFolders = QHash<QByteArray, QList<QByteArray>>;
struct MadeRecord {
    MadeFiles files;
    MadeFolders folders;
};

// What the plain file name in the folder open as dirFd holds now, a link
// not followed; nothing when it is no plain file or cannot be read whole.
std::optional<Made> MadeOf(int dirFd, const char *name)
{
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<Made> made;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        qint64 size = 0;
        char buffer[65536];
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
            hash.addData(QByteArrayView(buffer, n));
            size += n;
        }
        if (n == 0)
            made = Made{hash.result().toHex(), size};
    }
    ::close(fd);
    return made;
}

// The record opened through the folder open as dirFd, and locked while it
// is open (another console of the user's may share the folder); -1 when
// there is none, or it is no plain file of the user's own.
int OpenRecord(int dirFd, int flags)
{
    const int fd = ::openat(dirFd, kRecord, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !MayStay(FoundOf(st), User()) || ::flock(fd, LOCK_EX) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray RecordLine(const QByteArray &name, const Made &made)
{
    return made.sha256 + ' ' + QByteArray::number(made.size) + ' ' + name.toPercentEncoding() + '\n';
}

QByteArray FolderLine(const QByteArray &name, const QList<QByteArray> &writes)
{
    QByteArray line = kFolderLine + QByteArray(" ") + name.toPercentEncoding();
    for (const QByteArray &file : writes)
        line += ' ' + file.toPercentEncoding();
    return line + '\n';
}

MadeRecord ReadRecord(int recordFd)
{
    QByteArray all;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::pread(recordFd, buffer, sizeof buffer, all.size())) > 0)
        all.append(buffer, n);
    MadeRecord made;
    for (const QByteArray &line : all.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() >= 2 && fields[0] == kFolderLine && !fields[1].isEmpty()) {
            QList<QByteArray> writes;
            for (qsizetype i = 2; i < fields.size(); ++i)
                writes << QByteArray::fromPercentEncoding(fields[i]);
            made.folders.insert(QByteArray::fromPercentEncoding(fields[1]), writes);
            continue;
        }
        bool sized = false;
        const qint64 size = fields.size() == 3 ? fields[1].toLongLong(&sized) : 0;
        if (sized && fields[0].size() == 64 && !fields[2].isEmpty())
            made.files.insert(QByteArray::fromPercentEncoding(fields[2]), Made{fields[0], size});
    }
    return made;
}

void AppendToRecord(int dirFd, const QByteArray &line)
{
    const int fd = OpenRecord(dirFd, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0)
        return;
    if (::write(fd, line.constData(), size_t(line.size())) != line.size())
        qWarning().noquote() << "The record of the private folder's files could not be written:" << SystemError();
    ::close(fd);
}

// Notes the file name in the folder open as dirFd as the console has just
// made it.
void Record(int dirFd, const QString &name)
{
    const QByteArray encoded = QFile::encodeName(name);
    if (const std::optional<Made> made = MadeOf(dirFd, encoded.constData()))
        AppendToRecord(dirFd, RecordLine(encoded, *made));
}

// A fresh file a writer left half written (replaceFile's), when the console
// ended in the middle of a write.
bool LeftByAWriter(const char *name)
{
    return std::strncmp(name, ".part-", 6) == 0;
}

// What a folder the console made holds a day after it last changed: still
// only what the console's helpers wrote there (it may go), something
// younger (it stays, still the console's), or anything else (it stays, the
// despatcher's from then on).
enum class Holds { OnlyItsOwn, Young, Other };

Holds WhatFolderHolds(int dirFd, const char *name, const struct stat &st, const QList<QByteArray> &writes)
{
    const int sub = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0)
        return Holds::Other;
    struct stat opened {};
    Holds holds = Holds::Other;
    if (::fstat(sub, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino) {
        holds = Holds::OnlyItsOwn;
        const unsigned user = User();
        // Looked through, nothing removed.
        Sweep(sub, [&](const char *entry, const struct stat &e) {
            if (!S_ISREG(e.st_mode) || !MayStay(FoundOf(e), user) || !writes.contains(QByteArray(entry)))
                holds = Holds::Other;
            else if (holds == Holds::OnlyItsOwn && WrittenWithinADay(e))
                holds = Holds::Young;
            return true;
        });
    }
    ::close(sub);
    return holds;
}

// Empties the folder open as dirFd, already closed to others, of what may
// not stay there (what is not the user's, links), and of the files the
// console wrote there more than a day before that are still as it wrote
// them, and the folders it made whose helpers' files are all they hold.
// Whatever else the folder holds is the despatcher's and stays: files and
// folders that programs saved there, working copies he changed. The record
// then keeps only what is still there. False when something that may not
// stay could not be removed.
bool Tidy(int dirFd)
{
    const unsigned user = User();
    const int recordFd = OpenRecord(dirFd, O_RDWR);
    MadeRecord made = recordFd >= 0 ? ReadRecord(recordFd) : MadeRecord();
    const bool swept = Sweep(dirFd, [&](const char *name, const struct stat &e) {
        if (!MayStay(FoundOf(e), user))
            return false;
        if (WrittenWithinADay(e))
            return true;
        if (S_ISDIR(e.st_mode)) {
            const auto folder = made.folders.constFind(QByteArray(name));
            if (folder == made.folders.cend())
                return true;
            switch (WhatFolderHolds(dirFd, name, e, *folder)) {
            case Holds::OnlyItsOwn:
                // One that cannot go now is tried again at the next start.
                RemoveEntry(dirFd, name, e);
                break;
            case Holds::Young: break;
            case Holds::Other: made.folders.erase(folder); break;
            }
            return true;
        }
        if (LeftByAWriter(name))
            return false;
        const auto found = made.files.constFind(QByteArray(name));
        if (found == made.files.cend())
            return true;
        if (found->size == qint64(e.st_size) && MadeOf(dirFd, name) == *found)
            return false;
        made.files.erase(found); // changed since: the despatcher's now
        return true;
    });
    if (recordFd < 0)
        return swept;
    const auto stillThere = [dirFd](const QByteArray &name, bool folder) {
        struct stat st {};
        return ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
               && (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
    };
    QByteArray kept;
    for (auto m = made.files.cbegin(); m != made.files.cend(); ++m)
        if (stillThere(m.key(), false))
            kept += RecordLine(m.key(), m.value());
    for (auto f = made.folders.cbegin(); f != made.folders.cend(); ++f)
        if (stillThere(f.key(), true))
            kept += FolderLine(f.key(), f.value());
    if (::ftruncate(recordFd, 0) != 0 || ::pwrite(recordFd, kept.constData(), size_t(kept.size()), 0) != kept.size())
        qWarning().noquote() << "The record of the private folder's files could not be written:" << SystemError();
    ::close(recordFd);
    return swept;
}

// What becomes of the last folder of a way once it is judged.
enum class Last {
    Closed, // the private folder: closed to others and tidied
    AsFound // a folder of the user's that the console only adds files to
};

// Opens start, then each of parts below it in turn, making those that are
// missing: every one must be a folder of the user's own that nobody else may
// write in, except that a Closed last one, when it is the user's, is closed
// to others and tidied. Its descriptor, or -1 with why.
int OpenWay(const QString &start, const QStringList &parts, Last lastIs, QString *why)
{
    if (parts.isEmpty()) {
        *why = QStringLiteral("%1 is no folder of the user's own").arg(start);
        return -1;
    }
    if (!QDir().mkpath(start)) {
        *why = QStringLiteral("%1 cannot be made").arg(start);
        return -1;
    }
    int fd = ::open(QFile::encodeName(start).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *why = QStringLiteral("%1: %2").arg(start, SystemError());
        return -1;
    }
    QString walked = start == QLatin1String("/") ? QString() : start;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        const bool closing = last && lastIs == Last::Closed;
        const QByteArray name = QFile::encodeName(parts[i]);
        walked += QLatin1Char('/') + parts[i];
        struct stat st {};
        if (::mkdirat(fd, name.constData(), 0700) != 0 && errno != EEXIST) {
            *why = QStringLiteral("%1: %2").arg(walked, SystemError());
        } else if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            *why = QStringLiteral("%1: %2").arg(walked, SystemError());
        } else {
            const Trust trust = JudgeFolder(FoundOf(st), User());
            if (trust != Trust::Own && !(closing && trust == Trust::OpenToOthers))
                *why = TrustText(trust, walked);
        }
        const int next = why->isEmpty() ? ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
        ::close(fd);
        fd = next;
        if (fd < 0) {
            if (why->isEmpty())
                *why = QStringLiteral("%1: %2").arg(walked, SystemError());
            return -1;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
            *why = QStringLiteral("%1 changed while it was checked").arg(walked);
            ::close(fd);
            return -1;
        }
        if (closing) {
            // Closed first, so that nothing more can come in while it is tidied.
            if ((opened.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
                *why = QStringLiteral("%1: %2").arg(walked, SystemError());
            } else if (!Tidy(fd)) {
                *why = QStringLiteral("%1 holds what is not the user's and cannot be removed").arg(walked);
            }
            if (!why->isEmpty()) {
                ::close(fd);
                return -1;
            }
        }
    }
    return fd;
}

// The way to a folder of the user's: the folder it starts from, trusted as
// the system gives it (the home, else the folder's parent), and the folders
// below it, each judged, the folder itself included.
void WayTo(const QString &folder, QString *start, QStringList *parts)
{
    const QString clean = QDir::cleanPath(folder);
    const QString home = QDir::cleanPath(QDir::homePath());
    if (home != QLatin1String("/") && clean.startsWith(home + QLatin1Char('/'))) {
        *start = home;
        *parts = clean.mid(home.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        return;
    }
    const QFileInfo info(clean);
    *start = info.path();
    *parts = info.fileName().isEmpty() ? QStringList() : QStringList{info.fileName()};
}

// Where the folder goes: the folder it starts from and the parts below it.
void PlaceOf(const QString &place, QString *start, QStringList *parts)
{
    if (!place.isEmpty()) {
        *start = QDir::cleanPath(place);
        *parts = {QStringLiteral("tmp")};
        return;
    }
    WayTo(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation), start, parts);
    *parts << QStringLiteral("Corvane") << QStringLiteral("tmp");
}

void Hold(Held &h, int fd, const QString &path, bool fallback)
{
    struct stat st {};
    ::fstat(fd, &st);
    h.fd = fd;
    h.path = path;
    h.fallback = fallback;
    h.dev = st.st_dev;
    h.ino = st.st_ino;
}

// The user's documents folder, where files saved for the despatcher last
// while the private folder is refused.
QString DocumentsFolder()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

// The documents folder opened along a way judged as the private folder's
// is: -1, with why, when it cannot be had.
int OpenDocuments(QString *folder, QString *why)
{
    *folder = DocumentsFolder();
    QString start;
    QStringList parts;
    if (!folder->isEmpty())
        WayTo(*folder, &start, &parts);
    return OpenWay(start, parts, Last::AsFound, why);
}

// Why folder could not be had along its way, judged as OpenWay judges it
// but making nothing: empty when it can be had (a folder still missing is
// made when it is needed).
QString WayRefusal(const QString &folder)
{
    QString start;
    QStringList parts;
    if (!folder.isEmpty())
        WayTo(folder, &start, &parts);
    if (parts.isEmpty())
        return QStringLiteral("%1 is no folder of the user's own").arg(start);
    int fd = ::open(QFile::encodeName(start).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? QString() : QStringLiteral("%1: %2").arg(start, SystemError());
    QString walked = start == QLatin1String("/") ? QString() : start;
    QString why;
    for (const QString &part : parts) {
        walked += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(part);
        struct stat st {};
        if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                why = QStringLiteral("%1: %2").arg(walked, SystemError());
            break;
        }
        const Trust trust = JudgeFolder(FoundOf(st), User());
        if (trust != Trust::Own) {
            why = TrustText(trust, walked);
            break;
        }
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
        if (fd < 0)
            return QStringLiteral("%1: %2").arg(walked, SystemError());
    }
    ::close(fd);
    return why;
}

// Whether name in the folder open as dirFd is a plain file of the user's own
// holding just data.
bool AlreadyHolds(int dirFd, const QByteArray &name, const QByteArray &data)
{
    const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_size != data.size()) {
        ::close(fd);
        return false;
    }
    QFile file;
    return file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) && file.readAll() == data;
}

// Why a file could not be made under name in folder, in words.
QString MakeRefusal(const QString &folder, const QString &name, int error)
{
    switch (error) {
    case ENAMETOOLONG: return QStringLiteral("the name \"%1\" is longer than %2 takes").arg(name, folder);
    case EINVAL:
    case EILSEQ: return QStringLiteral("the name \"%1\" holds a character that %2 refuses").arg(name, folder);
    default: return QStringLiteral("%1/%2: %3").arg(folder, name, QString::fromLocal8Bit(std::strerror(error)));
    }
}

// Puts data in the folder open as dirFd under name, or "name (2)" and so on
// when a different file has it: never over anything there. A file that
// already holds the same is used as it is. Its path, or empty with why.
QString PutBeside(int dirFd, const QString &folder, const QString &name, const QByteArray &data, QString *why)
{
    if (const QString refusal = FileNames::Refusal(FileNames::Fitted(name)); !refusal.isEmpty()) {
        *why = refusal;
        return QString();
    }
    for (int n = 1; n < 1000; ++n) {
        const QString candidate = FileNames::Numbered(name, n);
        const QByteArray encoded = QFile::encodeName(candidate);
        const int fd = ::openat(dirFd, encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno != EEXIST) {
                *why = MakeRefusal(folder, candidate, errno);
                return QString();
            }
            if (AlreadyHolds(dirFd, encoded, data))
                return folder + QLatin1Char('/') + candidate;
            continue;
        }
        QFile file;
        if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
            ::close(fd);
        const bool written = file.isOpen() && file.write(data) == data.size() && file.flush();
        if (!written) {
            *why = QStringLiteral("%1/%2: %3").arg(folder, candidate, file.errorString());
            file.close();
            ::unlinkat(dirFd, encoded.constData(), 0);
            return QString();
        }
        return folder + QLatin1Char('/') + candidate;
    }
    *why = QStringLiteral("%1 has no free name for %2").arg(folder, name);
    return QString();
}

}

void release()
{
    Held &h = held();
    if (h.fallback && h.fd >= 0) {
        const QStringList kept = h.kept;
        Sweep(h.fd, [&kept](const char *name, const struct stat &) { return kept.contains(QFile::decodeName(name)); });
        // Left with what it keeps, the folder stays (its removal fails).
        // The fallback's name in the shared folder is removed only while it
        // still names the folder made for this run.
        const QFileInfo info(h.path);
        const int parent = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const QByteArray name = QFile::encodeName(info.fileName());
        struct stat st {};
        if (parent >= 0 && ::fstatat(parent, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)
            && st.st_dev == h.dev && st.st_ino == h.ino)
            ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
        if (parent >= 0)
            ::close(parent);
    }
    if (h.fd >= 0)
        ::close(h.fd);
    const QString place = h.place;
    h = Held();
    h.place = place;
}

void setPlace(const QString &parent)
{
    release();
    held().place = parent;
}

QString path()
{
    Held &h = held();
    if (!h.path.isEmpty())
        return h.path;
    QString start;
    QStringList parts;
    PlaceOf(h.place, &start, &parts);
    const QString wanted = QDir::cleanPath(start + QLatin1Char('/') + parts.join(QLatin1Char('/')));
    QString why;
    const int fd = OpenWay(start, parts, Last::Closed, &why);
    h.wanted = wanted;
    if (fd >= 0) {
        Hold(h, fd, wanted, false);
        return h.path;
    }
    qWarning().noquote() << "The private folder is refused:" << why;
    h.refusal = why;
    // mkdtemp makes the folder anew, mode 0700, under a name nobody can foresee.
    QByteArray fresh = QFile::encodeName(QDir::tempPath() + QStringLiteral("/corvane-XXXXXX"));
    const int freshFd = ::mkdtemp(fresh.data())
                            ? ::open(fresh.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                            : -1;
    if (freshFd >= 0) {
        Hold(h, freshFd, QFile::decodeName(fresh), true);
        static const bool once = [] {
            qAddPostRoutine(release);
            return true;
        }();
        Q_UNUSED(once);
        return h.path;
    }
    // Without even that, the refused folder stays named, and its writers refuse.
    h.path = wanted;
    h.refused = true;
    return h.path;
}

bool holds(const QString &file)
{
    const QString folder = path();
    const QFileInfo info(file);
    return !info.fileName().isEmpty() && info.absolutePath() == folder;
}

Refused refused()
{
    path();
    const Held &h = held();
    Refused r;
    if (h.refusal.isEmpty())
        return r;
    r.wanted = h.wanted;
    r.why = h.refusal;
    if (h.fallback)
        r.fallback = h.path;
    const QString documents = DocumentsFolder();
    if (WayRefusal(documents).isEmpty())
        r.keptIn = documents;
    return r;
}

int openHandle(QString *why)
{
    path();
    const Held &h = held();
    const int fd = h.fd < 0 ? -1 : ::fcntl(h.fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0 && why)
        *why = h.fd < 0 ? QStringLiteral("%1 is refused: %2").arg(h.wanted, h.refusal) : SystemError();
    return fd;
}

bool isFallback()
{
    path();
    return held().fallback;
}

namespace {

// Puts a file of the folder in the documents folder under the name the
// despatcher gave it, and takes it out of the folder when it moves.
Kept PutInDocuments(const QString &file, bool move)
{
    Kept kept{file, QString(), QString()};
    if (!holds(file))
        return kept;
    Held &h = held();
    const QString name = QFileInfo(file).fileName();
    QString why;
    QString folder;
    QString put;
    const int documents = OpenDocuments(&folder, &why);
    QByteArray data;
    if (documents >= 0) {
        if (readFile(file, &data, &why))
            put = PutBeside(documents, folder, h.named.value(name, name), data, &why);
        ::close(documents);
    }
    if (!put.isEmpty()) {
        if (move) {
            ::unlinkat(h.fd, QFile::encodeName(name).constData(), 0);
            h.named.remove(name);
        }
        kept.path = put;
        return kept;
    }
    kept.wanted = folder.isEmpty() ? DocumentsFolder() : folder;
    kept.why = why;
    if (h.fallback && !h.kept.contains(name))
        h.kept << name;
    return kept;
}

}

Kept moveToDocuments(const QString &file)
{
    return PutInDocuments(file, true);
}

Kept copyToDocuments(const QString &file)
{
    return PutInDocuments(file, false);
}

bool makeWorkingCopy(const QString &file)
{
    if (!holds(file) || held().fd < 0)
        return false;
    return ::fchmodat(held().fd, QFile::encodeName(QFileInfo(file).fileName()).constData(), 0400, 0) == 0;
}

bool replaceFile(const QString &path, const std::function<bool(const QString &fresh)> &write, QString *error)
{
    QString why;
    const QFileInfo target(path);
    const QByteArray name = QFile::encodeName(target.fileName());
    if (name.isEmpty()) {
        if (error)
            *error = QStringLiteral("No file name was given");
        return false;
    }
    bool owned = false;
    const int dirFd = FolderOf(path, &owned, &why);
    // Hidden, and with the target's extension for writers that go by it.
    const QString suffix = target.suffix().left(16);
    const QString fresh = dirFd < 0 ? QString() : MakeFresh(dirFd, [&suffix] {
        return QStringLiteral(".part-") + Unique() + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    }, &why);
    bool ok = false;
    if (!fresh.isEmpty()) {
        const QByteArray freshName = QFile::encodeName(fresh);
        if (!write(ThroughFolder(dirFd, target.absolutePath(), fresh)))
            why = QStringLiteral("%1 could not be written").arg(path);
        else if (::renameat(dirFd, freshName.constData(), dirFd, name.constData()) != 0)
            why = QStringLiteral("%1: %2").arg(path, SystemError());
        else
            ok = true;
        if (ok && !owned)
            Record(dirFd, target.fileName());
        if (!ok)
            ::unlinkat(dirFd, freshName.constData(), 0);
    }
    if (owned && dirFd >= 0)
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

bool claimSavedFile(const QString &path, QString *error, bool *made)
{
    if (made)
        *made = false;
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (QFileInfo(path).fileName().isEmpty())
        return fail(QStringLiteral("No file name was given"));
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    const bool fresh = fd >= 0;
    // A file already there, or a link the despatcher chose to save through.
    if (!fresh && errno == EEXIST)
        fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(SystemError());
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("It is not a file"));
    }
    // A folder that keeps no owners (a memory stick) refuses the change, and
    // shows the file alike to all: the file is written there all the same.
    if (!fresh && (st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0 && errno != EPERM && errno != ENOTSUP) {
        const QString why = SystemError();
        ::close(fd);
        return fail(why);
    }
    ::close(fd);
    if (made)
        *made = fresh;
    DialogFolder::tookFile(path);
    return true;
}

bool readFile(const QString &path, QByteArray *data, QString *error)
{
    data->clear();
    QString why;
    bool owned = false;
    const int dirFd = FolderOf(path, &owned, &why);
    int fd = -1;
    if (dirFd >= 0) {
        // Not held up by a pipe left under the name: it is refused below.
        fd = ::openat(dirFd, QFile::encodeName(QFileInfo(path).fileName()).constData(),
                      O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            why = QStringLiteral("%1: %2").arg(path, SystemError());
    }
    if (owned && dirFd >= 0)
        ::close(dirFd);
    // Who may write it matters less here: nobody else can reach a file in a
    // folder of the user's own (a helper's umask may leave it open).
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1)) {
        why = QStringLiteral("%1 is not a file of the user's own").arg(path);
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        if (error)
            *error = why;
        return false;
    }
    QFile file;
    const bool ok = file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    if (ok)
        *data = file.readAll();
    else
        ::close(fd);
    if (!ok && error)
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return ok;
}

QString newFile(const QString &prefix, const QString &extension)
{
    QString ext = extension;
    if (!ext.isEmpty() && !ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    const QString folder = path();
    const QString inFolder = folder + QStringLiteral("/x");
    QString why;
    bool owned = false;
    const int dirFd = FolderOf(inFolder, &owned, &why);
    if (dirFd < 0) {
        qWarning().noquote() << "No new file:" << why;
        return QString();
    }
    // A long prefix gives way, never the unique part or the extension.
    const QString fitted = FileNames::Shortened(prefix, int(QFile::encodeName(Unique() + ext).size()));
    const QString name = MakeFresh(dirFd, [&] { return fitted + Unique() + ext; }, &why);
    if (!owned && !name.isEmpty())
        Record(dirFd, name);
    if (owned)
        ::close(dirFd);
    if (name.isEmpty()) {
        qWarning().noquote() << "No new file in" << folder << ":" << why;
        return QString();
    }
    return QDir(folder).filePath(name);
}

QString newNamedFile(const QString &name)
{
    const QString folder = path();
    QString why;
    bool owned = false;
    const int dirFd = FolderOf(folder + QStringLiteral("/x"), &owned, &why);
    if (dirFd < 0)
        return QString();
    int n = 0;
    // Numbered first; should every number be taken, a unique part.
    const QString made = MakeFresh(dirFd, [&] {
        ++n;
        return n < 100 ? FileNames::Numbered(name, n) : FileNames::Numbered(name + QLatin1Char(' ') + Unique(), 1);
    }, &why);
    if (!owned && !made.isEmpty()) {
        Record(dirFd, made);
        held().named.insert(made, name);
    }
    if (owned)
        ::close(dirFd);
    return made.isEmpty() ? QString() : QDir(folder).filePath(made);
}

QString newFolder(const QString &prefix, const QStringList &writes, QString *error)
{
    const QString folder = path();
    QString why;
    bool owned = false;
    const int dirFd = FolderOf(folder + QStringLiteral("/x"), &owned, &why);
    QString made;
    for (int attempt = 0; dirFd >= 0 && made.isEmpty() && attempt < 100; ++attempt) {
        const QString candidate = prefix + Unique();
        if (::mkdirat(dirFd, QFile::encodeName(candidate).constData(), 0700) == 0)
            made = candidate;
        else if (errno != EEXIST)
            break;
    }
    if (dirFd >= 0 && made.isEmpty())
        why = QStringLiteral("%1: %2").arg(folder, SystemError());
    if (!owned && !made.isEmpty()) {
        QList<QByteArray> names;
        for (const QString &file : writes)
            names << QFile::encodeName(file);
        AppendToRecord(dirFd, FolderLine(QFile::encodeName(made), names));
    }
    if (owned && dirFd >= 0)
        ::close(dirFd);
    if (made.isEmpty()) {
        if (error)
            *error = why;
        return QString();
    }
    return QDir(folder).filePath(made);
}

void removeFolder(const QString &folder)
{
    const Held &h = held();
    if (!holds(folder) || h.fd < 0)
        return;
    const QByteArray name = QFile::encodeName(QFileInfo(folder).fileName());
    struct stat st {};
    if (::fstatat(h.fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
        RemoveEntry(h.fd, name.constData(), st);
}

QUrl pageUrl(const QString &file)
{
    if (!holds(file))
        return QUrl::fromLocalFile(file);
    QUrl url;
    url.setScheme(QLatin1String(PageScheme));
    url.setPath(QLatin1Char('/') + QFileInfo(file).fileName());
    return url;
}

}
