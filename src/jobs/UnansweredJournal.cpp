#include "jobs/UnansweredJournal.h"

#include "jobs/UnansweredWords.h"

#include "link/TFZELP.h"
#include "platform/Dialogs.h"
#include "platform/PrivateFolder.h"
#include "platform/QuitSignals.h"
#include "platform/StateReset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QStringList>
#include <QtDebug>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace unanswered {
namespace {

QHash<QString, LookUp> &JournalLookUps()
{
    static QHash<QString, LookUp> table;
    return table;
}

QHash<QString, PartSender> &JournalPartSenders()
{
    static QHash<QString, PartSender> table;
    return table;
}

// This run: the name its entries and its lock file carry, and the lock it
// holds on that file for as long as it runs. The kernel lets go of the lock
// however the process ends, so a lock that can be taken is a run that ended.
struct JournalRun {
    QString id;
    int lockFd = -1;
};
JournalRun g_journalRun;
QSet<QString> g_journalTaken; // entries taken from runs that ended, still to be said by this one
bool g_journalSaid = false;
bool g_journalSaying = false; // looking up or saying, from within SayLeftFromBefore
int g_journalWritten = 0;
bool g_journalTouched = false; // the folder was used by this process
QHash<QString, QStringList> g_journalAddresses; // a host as spelt → its addresses

const char kJournalExtension[] = ".json";
const char kJournalLockExtension[] = ".lock";

QString JournalFileOf(const QString &id)
{
    return Folder() + QLatin1Char('/') + id + QLatin1String(kJournalExtension);
}

QString JournalLockOf(const QString &run)
{
    return Folder() + QLatin1Char('/') + run + QLatin1String(kJournalLockExtension);
}

// Made 0700 on first use. Not in the private folder's record of its working
// files, so it outlasts their day there: an entry may wait a weekend.
bool MakeJournalFolder()
{
    g_journalTouched = true;
    const QByteArray path = QFile::encodeName(Folder());
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

bool ConsoleEnding()
{
    return platform::QuitRequested() || QCoreApplication::closingDown();
}

// The folder's own record of the names in it reaches the disk.
void SyncJournalFolder()
{
    const int fd = ::open(QFile::encodeName(Folder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Lets go of the lock; removeFile tells whether its file goes too (a run that
// ends as it should leaves no lock behind).
void ReleaseRunLock(bool removeFile)
{
    if (g_journalRun.lockFd < 0)
        return;
    if (removeFile)
        ::unlink(QFile::encodeName(JournalLockOf(g_journalRun.id)).constData());
    ::close(g_journalRun.lockFd);
    g_journalRun = {};
}

// The run's lock, taken on first use. The lock file is locked before it has
// its name, so that no start ever finds it unlocked while its run lives.
bool HoldRunLock()
{
    if (g_journalRun.lockFd >= 0)
        return true;
    if (!MakeJournalFolder())
        return false;
    const QString id =
        QStringLiteral("r%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    const QByteArray fresh = QFile::encodeName(Folder() + QStringLiteral("/.") + id + QStringLiteral(".locking"));
    const int fd = ::open(fresh.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        qWarning().noquote() << "What waits for the server's answer cannot be kept on file: its lock could not be made";
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(fresh.constData(), QFile::encodeName(JournalLockOf(id)).constData()) != 0) {
        ::unlink(fresh.constData());
        ::close(fd);
        qWarning().noquote() << "What waits for the server's answer cannot be kept on file: its lock could not be held";
        return false;
    }
    // For whoever looks into the folder.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::write(fd, pid.constData(), size_t(pid.size())) < 0)
        qWarning() << "the lock file's process id could not be written";
    g_journalRun = {id, fd};
    // A console that ends as it should takes its lock with it.
    static const bool releasedAtTheEnd = (qAddPostRoutine([] { ReleaseRunLock(true); }), true);
    Q_UNUSED(releasedAtTheEnd);
    return true;
}

// An entry's name: when it was written and by which run ("r" and 16 hex
// digits; or, written before runs held a lock, the console's process id).
struct JournalName {
    qint64 writtenMs = 0;
    QString run;
};

std::optional<JournalName> JournalNameOf(const QString &id)
{
    const QStringList parts = id.split(QLatin1Char('-'));
    bool ok = false;
    const qint64 ms = parts.value(0).toLongLong(&ok);
    if (parts.size() != 3 || !ok || parts[1].isEmpty())
        return std::nullopt;
    return JournalName{ms, parts[1]};
}

// A console's process as its /proc entry tells it: the program's name and
// when it started (ms since the epoch); nothing when it cannot be read.
std::optional<std::pair<QByteArray, qint64>> ConsoleProcess(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid)), system(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly) || !system.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "pid (name) state ...": the start is the 20th field after the name.
    const QByteArray line = stat.readAll();
    const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    qint64 bootSeconds = -1;
    for (const QByteArray &l : system.readAll().split('\n'))
        if (l.startsWith("btime "))
            bootSeconds = l.mid(6).trimmed().toLongLong();
    bool ok = false;
    const qint64 ticks = fields.value(19).toLongLong(&ok);
    if (!ok || bootSeconds < 0)
        return std::nullopt;
    return std::make_pair(line.mid(open + 1, close - open - 1), bootSeconds * 1000 + ticks * 1000 / ::sysconf(_SC_CLK_TCK));
}

// An entry named after a process id: its console still runs only when
// that process is this program and started before the entry was written
// (after a restart any process may have the number).
bool OlderConsoleRunning(qint64 pid, qint64 writtenMs)
{
    if (pid <= 0 || pid == ::getpid() || ::kill(pid_t(pid), 0) != 0)
        return false;
    const std::optional<std::pair<QByteArray, qint64>> process = ConsoleProcess(pid);
    const std::optional<std::pair<QByteArray, qint64>> self = ConsoleProcess(::getpid());
    if (!process || !self)
        return true; // cannot tell: left for now, as it was before
    return process->first == self->first && process->second <= writtenMs + 1000;
}

enum class JournalOwner { ThisRun, Running, Gone };

JournalOwner OwnerOf(const std::optional<JournalName> &name)
{
    // Not named as entries are: no console waits on it.
    if (!name)
        return JournalOwner::Gone;
    if (!g_journalRun.id.isEmpty() && name->run == g_journalRun.id)
        return JournalOwner::ThisRun;
    if (!name->run.startsWith(QLatin1Char('r')))
        return OlderConsoleRunning(name->run.toLongLong(), name->writtenMs) ? JournalOwner::Running : JournalOwner::Gone;
    const int fd = ::open(QFile::encodeName(JournalLockOf(name->run)).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? JournalOwner::Gone : JournalOwner::Running;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked ? JournalOwner::Running : JournalOwner::Gone;
}

QJsonObject JournalObjectOf(const Entry &e)
{
    QJsonObject o{{QStringLiteral("kind"), e.kind},
                  {QStringLiteral("what"), e.what},
                  {QStringLiteral("happened"), e.happened},
                  {QStringLiteral("server"), e.server},
                  {QStringLiteral("record"), e.record}};
    if (!e.said.isEmpty())
        o.insert(QStringLiteral("said"), e.said);
    PutContent(e, o);
    return o;
}

// Written whole beside its name, flushed to the disk, then renamed into
// place and the folder flushed: a power cut leaves the entry as it was or
// as it is, never empty.
bool StoreJournalEntry(const Entry &e)
{
    const QByteArray data = QJsonDocument(JournalObjectOf(e)).toJson(QJsonDocument::Compact);
    QString error, writeError;
    const bool stored = MakeJournalFolder()
                        && platform::PrivateFolder::replaceFile(
                            JournalFileOf(e.id),
                            [&](const QString &fresh) {
                                QFile file(fresh);
                                if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush()
                                    && ::fsync(file.handle()) == 0)
                                    return true;
                                writeError = file.errorString();
                                return false;
                            },
                            &error);
    if (stored) {
        SyncJournalFolder();
        return true;
    }
    qWarning().noquote() << "What is waiting for the server's answer could not be kept on file:"
                         << (writeError.isEmpty() ? error : writeError);
    return false;
}

std::optional<Entry> ReadJournalEntry(const QString &id)
{
    QByteArray data;
    if (!platform::PrivateFolder::readFile(JournalFileOf(id), &data))
        return std::nullopt;
    QJsonParseError parsed;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parsed);
    const QJsonObject o = doc.object();
    const QString what = o.value(QStringLiteral("what")).toString();
    if (parsed.error != QJsonParseError::NoError || !doc.isObject() || what.trimmed().isEmpty())
        return std::nullopt;
    Entry e{id,
            o.value(QStringLiteral("kind")).toString(),
            what,
            o.value(QStringLiteral("happened")).toString(),
            o.value(QStringLiteral("record")).toObject(),
            o.value(QStringLiteral("server")).toString(),
            o.value(QStringLiteral("said")).toString(),
            false};
    TakeContent(o, e);
    return e;
}

QStringList JournalFilesEnding(const char *extension)
{
    g_journalTouched = true;
    QStringList names;
    const QString end = QLatin1String(extension);
    const QStringList files = QDir(Folder()).entryList({QStringLiteral("*") + end}, QDir::Files | QDir::System, QDir::Name);
    for (const QString &f : files)
        names << f.chopped(end.size());
    return names;
}

QStringList JournalIds()
{
    return JournalFilesEnding(kJournalExtension);
}

// The entry becomes this run's, by a rename that only one start can make:
// two consoles started together never both say it.
QString TakeJournalEntry(const QString &id, const std::optional<JournalName> &name)
{
    if (!HoldRunLock())
        return QString();
    const qint64 ms = name ? name->writtenMs : QDateTime::currentMSecsSinceEpoch();
    const QString taken = QStringLiteral("%1-%2-%3").arg(ms, 14, 10, QLatin1Char('0')).arg(g_journalRun.id).arg(++g_journalWritten);
    if (::rename(QFile::encodeName(JournalFileOf(id)).constData(), QFile::encodeName(JournalFileOf(taken)).constData()) != 0)
        return QString();
    g_journalTaken.insert(taken);
    return taken;
}

// The lock files of runs that ended and left nothing more on file.
void RemoveEndedRunLocks()
{
    QSet<QString> owning;
    for (const QString &id : JournalIds())
        if (const std::optional<JournalName> name = JournalNameOf(id))
            owning.insert(name->run);
    for (const QString &run : JournalFilesEnding(kJournalLockExtension)) {
        if (run == g_journalRun.id || owning.contains(run))
            continue;
        const QByteArray path = QFile::encodeName(JournalLockOf(run));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

// An entry that could not be read goes where it is kept, not deleted.
void PutAside(const QString &id)
{
    const QByteArray aside = QFile::encodeName(AsideFolder());
    if (::mkdir(aside.constData(), 0700) != 0 && errno != EEXIST)
        return;
    const QString to = AsideFolder() + QLatin1Char('/') + id + QLatin1String(kJournalExtension);
    if (::rename(QFile::encodeName(JournalFileOf(id)).constData(), QFile::encodeName(to).constData()) == 0)
        g_journalTaken.remove(id);
}

// The words a look-up gave, and what it read, are kept with the entry until
// they are answered.
void KeepSaid(const Entry &e, const Finding &found)
{
    Entry kept = e;
    kept.said = found.said;
    kept.now = found.now;
    StoreJournalEntry(kept);
}

// The parts of an act that were never sent, sent now that the despatcher
// has said so, each on file as it goes; as the window would, the rest wait
// once one gets no answer. What became of them is said.
void SendNeverSent(Entry &e, const std::vector<std::size_t> &parts)
{
    std::vector<std::size_t> tried;
    bool unanswered = false;
    for (const std::size_t i : parts) {
        const PartSender send = JournalPartSenders().value(e.parts[i].kind);
        if (!send)
            continue;
        tried.push_back(i);
        e.parts[i].state = PartState::Sending;
        MarkPart(e.id, i, PartState::Sending);
        const PartAnswer a = send(e.parts[i]);
        if (!a.answered) {
            unanswered = true;
            break;
        }
        e.parts[i].state = a.accepted ? PartState::Answered : PartState::Refused;
        e.parts[i].reason = a.reason;
        MarkPart(e.id, i, e.parts[i].state, a.reason);
        if (ConsoleEnding())
            return;
    }
    if (tried.empty())
        return;
    const bool allWent = std::all_of(tried.begin(), tried.end(), [&](std::size_t i) {
        return e.parts[i].state == PartState::Answered;
    });
    // The ones after an unanswered part are still never sent.
    const QString text = SentNeverSentText(e, unanswered ? parts : tried);
    if (allWent && !unanswered)
        platform::Dialogs::information(text);
    else
        platform::Dialogs::warning(text);
}

// The addresses of a host, loopback ones alike and IPv4 ones however
// written; looked up once a run.
QStringList AddressesOf(QString host)
{
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    const QString key = host.toLower();
    if (const auto known = g_journalAddresses.constFind(key); known != g_journalAddresses.cend())
        return *known;
    QList<QHostAddress> found;
    QHostAddress literal;
    if (literal.setAddress(host))
        found << literal;
    else if (!host.isEmpty())
        found = QHostInfo::fromName(host).addresses();
    QStringList addresses;
    for (QHostAddress a : found) {
        bool v4 = false;
        const quint32 four = a.toIPv4Address(&v4);
        if (v4)
            a = QHostAddress(four);
        addresses << (a.isLoopback() ? QStringLiteral("loopback") : a.toString());
    }
    g_journalAddresses.insert(key, addresses);
    return addresses;
}

void ResetJournal()
{
    const bool touched = std::exchange(g_journalTouched, false);
    ReleaseRunLock(true);
    // Only where this process used it: asking for the folder makes it.
    if (touched) {
        for (const QString &id : JournalIds())
            QFile::remove(JournalFileOf(id));
        for (const QString &run : JournalFilesEnding(kJournalLockExtension))
            QFile::remove(JournalLockOf(run));
        QDir(AsideFolder()).removeRecursively();
        g_journalTouched = false;
    }
    g_journalTaken.clear();
    g_journalAddresses.clear();
    g_journalSaid = false;
    g_journalSaying = false;
}

const bool journalStateRegistered = platform::addStateReset(platform::StateLayer::Jobs, ResetJournal);

}

QString Folder()
{
    return platform::PrivateFolder::path() + QStringLiteral("/unanswered");
}

QString AsideFolder()
{
    return Folder() + QStringLiteral("/unreadable");
}

void RegisterLookUp(const QString &kind, LookUp lookUp)
{
    JournalLookUps().insert(kind, std::move(lookUp));
}

void RegisterPartSender(const QString &kind, PartSender send)
{
    JournalPartSenders().insert(kind, std::move(send));
}

QString Write(const QString &kind, const QString &what, const QString &happened, const QJsonObject &record)
{
    return Write(Entry{QString(), kind, what, happened, record, QString(), QString(), false});
}

QString Write(const Entry &act)
{
    if (!HoldRunLock())
        return QString();
    Entry e = act;
    // Named so that the folder lists them in the order they were sent.
    e.id = QStringLiteral("%1-%2-%3")
               .arg(QDateTime::currentMSecsSinceEpoch(), 14, 10, QLatin1Char('0'))
               .arg(g_journalRun.id)
               .arg(++g_journalWritten);
    e.server = ThisServer();
    e.said.clear();
    e.now.clear();
    e.unreadable = false;
    return StoreJournalEntry(e) ? e.id : QString();
}

void Rewrite(const QString &id, const QJsonObject &record)
{
    if (id.isEmpty())
        return;
    std::optional<Entry> e = ReadJournalEntry(id);
    if (!e)
        return;
    e->record = record;
    StoreJournalEntry(*e);
}

namespace {

// One part of an entry on file changed by change, the entry written again.
void ChangePart(const QString &id, std::size_t part, const std::function<void(Part &)> &change)
{
    if (id.isEmpty())
        return;
    std::optional<Entry> e = ReadJournalEntry(id);
    if (!e || part >= e->parts.size())
        return;
    change(e->parts[part]);
    StoreJournalEntry(*e);
}

}

void MarkPart(const QString &id, std::size_t part, PartState state, const QString &reason)
{
    ChangePart(id, part, [&](Part &p) {
        p.state = state;
        p.reason = reason;
    });
}

void SetPartRequest(const QString &id, std::size_t part, const QString &kind, const QJsonObject &request)
{
    ChangePart(id, part, [&](Part &p) {
        p.kind = kind;
        p.request = request;
    });
}

void Settle(const QString &id)
{
    if (id.isEmpty())
        return;
    g_journalTaken.remove(id);
    QFile::remove(JournalFileOf(id));
}

QString ThisServer()
{
    if (!FZELP || FZELP->serverAddress().isEmpty())
        return QString();
    return FZELP->serverAddress().toLower() + QLatin1Char(':') + QString::number(FZELP->serverPort());
}

bool SameServer(const QString &a, const QString &b)
{
    const qsizetype colonA = a.lastIndexOf(QLatin1Char(':')), colonB = b.lastIndexOf(QLatin1Char(':'));
    if (colonA < 0 || colonB < 0)
        return a.compare(b, Qt::CaseInsensitive) == 0;
    if (a.mid(colonA + 1).toInt() != b.mid(colonB + 1).toInt())
        return false;
    const QString hostA = a.left(colonA), hostB = b.left(colonB);
    if (hostA.compare(hostB, Qt::CaseInsensitive) == 0)
        return true;
    const QStringList of = AddressesOf(hostB);
    for (const QString &address : AddressesOf(hostA))
        if (of.contains(address))
            return true;
    return false;
}

std::vector<Entry> LeftFromBefore()
{
    const QString server = ThisServer();
    std::vector<Entry> left;
    for (const QString &id : JournalIds()) {
        const std::optional<JournalName> name = JournalNameOf(id);
        QString taken = id;
        switch (OwnerOf(name)) {
        case JournalOwner::ThisRun:
            if (!g_journalTaken.contains(id))
                continue; // written by this run, or left for the next start
            break;
        case JournalOwner::Running:
            continue;
        case JournalOwner::Gone: {
            const std::optional<Entry> e = ReadJournalEntry(id);
            if (e && !e->server.isEmpty() && !SameServer(e->server, server))
                continue;
            taken = TakeJournalEntry(id, name);
            if (taken.isEmpty())
                continue; // another start took it
            break;
        }
        }
        if (std::optional<Entry> e = ReadJournalEntry(taken)) {
            e->id = taken;
            left.push_back(std::move(*e));
        } else {
            Entry unreadable;
            unreadable.id = taken;
            unreadable.unreadable = true;
            left.push_back(std::move(unreadable));
        }
    }
    RemoveEndedRunLocks();
    return left;
}

QString UnknownText(const Entry &entry)
{
    return QStringLiteral("When the console last ended, no answer had come for %1, so it may have %2.")
        .arg(entry.what, entry.happened);
}

QString UnreadableText(const QString &folder)
{
    return QStringLiteral("Something left unanswered by an earlier run could not be read, so what it was and whether it "
                          "went through is not known. It is kept in %1.")
        .arg(QDir::toNativeSeparators(folder));
}

void SayLeftFromBefore()
{
    if (g_journalSaid)
        return;
    g_journalSaid = true;
    // The look-ups wait on the server, and the message on the despatcher.
    g_journalSaying = true;
    const auto saidAll = qScopeGuard([] { g_journalSaying = false; });
    QStringList said, details, unreadable;
    std::vector<Entry> answered;
    // What the despatcher typed is listed in the details, so that none of it
    // need be typed again from memory; entries that kept none are said as
    // they always were.
    const auto detail = [&details](const Entry &e, const Fields &now) {
        if (!e.fields.empty() || !e.parts.empty())
            details << DetailsText(e, now);
    };
    for (Entry &e : LeftFromBefore()) {
        if (e.unreadable) {
            unreadable << e.id;
            continue;
        }
        const QString unknown = e.parts.empty() ? UnknownText(e) : PartsText(e);
        Finding found{e.said, e.now};
        const auto lookUp = JournalLookUps().constFind(e.kind);
        if (!found.said.isEmpty() || e.kind.isEmpty() || lookUp == JournalLookUps().cend() || !*lookUp) {
            if (found.said.isEmpty())
                found.said = unknown;
        } else if (const std::optional<Finding> looked = (*lookUp)(e)) {
            found = *looked;
            if (found.said.trimmed().isEmpty())
                found.said = unknown;
            // What the server was found to hold (a shift put back) is said
            // in these words even if the console ends before they are read.
            KeepSaid(e, found);
        } else {
            said << unknown
                        + QStringLiteral(" The server could not be asked what became of it: it is asked again at the "
                                         "next start.");
            detail(e, {});
            // Looked up afresh at the next start, not by this run.
            g_journalTaken.remove(e.id);
            continue;
        }
        said << found.said;
        detail(e, found.now);
        answered.push_back(std::move(e));
    }
    if (!unreadable.isEmpty())
        said << UnreadableText(AsideFolder());
    if (said.isEmpty())
        return;
    platform::Dialogs::information(said.join(QStringLiteral("\r\r")), details.join(QStringLiteral("\n\n")));
    // Cut by the console's end before the despatcher answered it: said
    // again at the next start.
    if (ConsoleEnding())
        return;
    for (Entry &e : answered) {
        // What was never sent goes only when the despatcher says so.
        std::vector<std::size_t> never;
        for (const std::size_t i : NeverSent(e))
            if (JournalPartSenders().value(e.parts[i].kind))
                never.push_back(i);
        if (!never.empty()
            && platform::Dialogs::destructiveQuestion(SendNeverSentText(e, never), platform::DialogIcon::Warning)
            && !ConsoleEnding())
            SendNeverSent(e, never);
        if (ConsoleEnding())
            return;
        Settle(e.id);
    }
    for (const QString &id : unreadable)
        PutAside(id);
}

bool StillToSay()
{
    return g_journalSaying || (!g_journalSaid && !LeftFromBefore().empty());
}

void ForgetThisRun()
{
    ReleaseRunLock(false);
    g_journalTaken.clear();
    g_journalSaid = false;
}

}
