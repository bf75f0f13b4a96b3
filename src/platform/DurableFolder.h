#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace platform {

// A folder of the private folder's own whose every change is on the disk
// before it is said done: what the console must still know after a kill or
// a power cut (what it sent and has not heard back about). Everything in it
// is made, renamed, removed and read through the folder's own handle, opened
// through the private folder's as checked, never by a path looked up again;
// a folder that is a link, or no folder of the user's own, is refused. Each
// file written is synced before it is named, and the folder is synced after
// every name it gains or loses.
class DurableFolder {
public:
    enum class Making { Make, Existing };

    DurableFolder() = default;
    ~DurableFolder();
    DurableFolder(DurableFolder &&other) noexcept;
    DurableFolder &operator=(DurableFolder &&other) noexcept;
    DurableFolder(const DurableFolder &) = delete;
    DurableFolder &operator=(const DurableFolder &) = delete;

    // The folder name of the private folder, made (mode 0700) when missing
    // unless Existing; not open, with why, when it cannot be had ("…/unanswered
    // is a link"), or, Existing, when it is missing (why then empty).
    static DurableFolder inPrivateFolder(const QString &name, Making making = Making::Make, QString *why = nullptr);
    // The folder name within this one, alike.
    DurableFolder folder(const QString &name, Making making = Making::Make, QString *why = nullptr) const;

    bool isOpen() const { return m_fd >= 0; }
    const QString &path() const { return m_path; }

    // Writes data whole under name: a fresh file beside it written and
    // synced, then renamed over name, and the folder synced. Nothing is left
    // of the fresh file when it fails: false, with why.
    bool write(const QString &name, const QByteArray &data, QString *why = nullptr) const;

    enum class Read {
        Whole,    // data holds it
        Missing,  // no such name
        TooLarge, // larger than the limit: not read
        Refused,  // no plain file of the user's own, or it could not be read
    };
    // Reads a plain file of the user's own with no other name, never through
    // a link, only when it holds at most limit bytes: a larger one is
    // refused before it is read.
    Read read(const QString &name, qint64 limit, QByteArray *data, QString *why = nullptr) const;

    // Renames from to to within the folder, replacing what to names; the
    // folder synced. False when from is gone (another console took it).
    bool rename(const QString &from, const QString &to, QString *why = nullptr) const;
    // Moves name into the folder there, under the same name; both folders synced.
    bool moveTo(const QString &name, const DurableFolder &there, QString *why = nullptr) const;
    // Removes name; the folder synced. A name already gone counts as removed.
    bool remove(const QString &name, QString *why = nullptr) const;

    // A lock file under name, locked before it has its name, so that nobody
    // ever finds it unlocked while its holder lives; its descriptor, the
    // holder's to keep and close (the kernel lets go of the lock however the
    // process ends). -1, with why, when it cannot be had.
    int holdLock(const QString &name, const QByteArray &content, QString *why = nullptr) const;
    enum class Lock { Missing, Held, Free };
    Lock lockOf(const QString &name) const;
    // Removes a lock file that nobody holds.
    void removeFreeLock(const QString &name) const;

    // The names of what is no folder (hidden names aside) ending with
    // suffix, without it, in order.
    QStringList names(const QString &suffix) const;

    // The system calls by which a change reaches the disk: whatever the
    // folder writes, syncs, names, renames or removes goes through these, the
    // system's own unless a test puts its own in their place, to see each
    // one made (a sync leaves no other trace) or to fail one as the system
    // would (ENOSPC, a full disk).
    struct DiskCalls {
        ssize_t (*write)(int fd, const void *data, size_t size);
        int (*fsync)(int fd);
        int (*renameat)(int fromFolder, const char *from, int toFolder, const char *to);
        int (*unlinkat)(int folder, const char *name, int flags);
        int (*mkdirat)(int folder, const char *name, mode_t mode);
    };
    static const DiskCalls &systemCalls();
    static void useDiskCalls(const DiskCalls &calls);

private:
    DurableFolder(int fd, QString path);
    bool relink(const QString &from, const DurableFolder &there, const QString &to, QString *why) const;
    static DurableFolder openChild(int parentFd, const QString &parentPath, const QString &name, Making making,
                                   QString *why);

    int m_fd = -1;
    QString m_path;
};

}
