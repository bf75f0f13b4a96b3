#include "link/UnansweredJournal.h"

#include "link/UnansweredSend.h"
#include "link/UnansweredWords.h"

#include "link/TFZELP.h"
#include "platform/BoxText.h"
#include "platform/Dialogs.h"
#include "platform/DurableFolder.h"
#include "platform/PrivateFolder.h"
#include "platform/QuitSignals.h"
#include "platform/StateReset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QStringList>
#include <QtDebug>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace unanswered {
namespace {

QHash<QString, LookUp> &JournalLookUps()
{
    static QHash<QString, LookUp> table;
    return table;
}

QHash<QString, KeepingPartSender> &JournalPartSenders()
{
    static QHash<QString, KeepingPartSender> table;
    return table;
}

QHash<QString, Upgrade> &JournalUpgrades()
{
    static QHash<QString, Upgrade> table;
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

const char kJournalExtension[] = ".json";
const char kJournalLockExtension[] = ".lock";
const char kJournalFolderName[] = "unanswered";
const char kJournalAsideName[] = "unreadable";

QString JournalFileOf(const QString &id)
{
    return id + QLatin1String(kJournalExtension);
}

QString JournalLockOf(const QString &run)
{
    return run + QLatin1String(kJournalLockExtension);
}

// Made 0700 on first use (Existing: never made by a look). Not in the
// private folder's record of its working files, so it outlasts their day
// there: an entry may wait a weekend. Every change to it reaches the disk
// before it is taken as done.
platform::DurableFolder JournalFolder(platform::DurableFolder::Making making = platform::DurableFolder::Making::Make,
                                      QString *why = nullptr)
{
    g_journalTouched = true;
    return platform::DurableFolder::inPrivateFolder(QLatin1String(kJournalFolderName), making, why);
}

platform::DurableFolder ExistingJournalFolder()
{
    return JournalFolder(platform::DurableFolder::Making::Existing);
}

bool ConsoleEnding()
{
    return platform::QuitRequested() || QCoreApplication::closingDown();
}

// Lets go of the lock; removeFile tells whether its file goes too (a run that
// ends as it should leaves no lock behind).
void ReleaseRunLock(bool removeFile)
{
    if (g_journalRun.lockFd < 0)
        return;
    if (removeFile)
        ExistingJournalFolder().remove(JournalLockOf(g_journalRun.id));
    ::close(g_journalRun.lockFd);
    g_journalRun = {};
}

// The run's lock, taken on first use, locked before it has its name, so
// that no start ever finds it unlocked while its run lives.
bool HoldRunLock(QString *why)
{
    if (g_journalRun.lockFd >= 0)
        return true;
    const platform::DurableFolder folder = JournalFolder(platform::DurableFolder::Making::Make, why);
    if (!folder.isOpen())
        return false;
    const QString id =
        QStringLiteral("r%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    // The process id, for whoever looks into the folder.
    const int fd = folder.holdLock(JournalLockOf(id), QByteArray::number(qint64(::getpid())) + '\n', why);
    if (fd < 0)
        return false;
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

JournalOwner OwnerOf(const platform::DurableFolder &folder, const std::optional<JournalName> &name)
{
    // Not named as entries are: no console waits on it.
    if (!name)
        return JournalOwner::Gone;
    if (!g_journalRun.id.isEmpty() && name->run == g_journalRun.id)
        return JournalOwner::ThisRun;
    if (!name->run.startsWith(QLatin1Char('r')))
        return OlderConsoleRunning(name->run.toLongLong(), name->writtenMs) ? JournalOwner::Running : JournalOwner::Gone;
    return folder.lockOf(JournalLockOf(name->run)) == platform::DurableFolder::Lock::Held ? JournalOwner::Running
                                                                                          : JournalOwner::Gone;
}

QJsonObject JournalObjectOf(const Entry &e)
{
    QJsonObject o{{QStringLiteral("kind"), e.kind},
                  {QStringLiteral("what"), e.what},
                  {QStringLiteral("happened"), e.happened},
                  {QStringLiteral("server"), e.server},
                  {QStringLiteral("record"), e.record}};
    if (!e.address.isEmpty())
        o.insert(QStringLiteral("address"), e.address);
    if (!e.said.isEmpty())
        o.insert(QStringLiteral("said"), e.said);
    PutContent(e, o);
    return o;
}

// Whether an entry's words can be said whole: more than a box can show
// would be cut as they are said, and lost once the entry is settled.
bool JournalWordsFit(const Entry &e)
{
    return e.what.size() + e.happened.size() + e.said.size() <= platform::BoxDetailsChars;
}

// Written whole beside its name and synced, then renamed into place and the
// folder synced: a power cut leaves the entry as it was or as it is, never
// empty. An entry larger than one may be is not written: it could not be
// read back.
bool StoreJournalEntry(const Entry &e, QString *why = nullptr)
{
    const QByteArray data = QJsonDocument(JournalObjectOf(e)).toJson(QJsonDocument::Compact);
    QString error;
    bool stored = false;
    if (data.size() > EntryLimit)
        error = QStringLiteral("it is larger than the %1 kB an entry may hold").arg(EntryLimit / 1024);
    else if (!JournalWordsFit(e))
        error = QStringLiteral("its words are longer than the %1 characters a message can show").arg(platform::BoxDetailsChars);
    else if (const platform::DurableFolder folder = JournalFolder(platform::DurableFolder::Making::Make, &error);
             folder.isOpen())
        stored = folder.write(JournalFileOf(e.id), data, &error);
    if (stored)
        return true;
    qWarning().noquote() << "What is waiting for the server's answer could not be kept on file:" << error;
    if (why)
        *why = error;
    return false;
}

std::optional<Entry> ReadJournalEntry(const platform::DurableFolder &folder, const QString &id)
{
    QByteArray data;
    // Bounded: a file larger than an entry may be is not even read.
    if (folder.read(JournalFileOf(id), EntryLimit, &data) != platform::DurableFolder::Read::Whole)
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
            false,
            o.value(QStringLiteral("address")).toString()};
    TakeContent(o, e);
    // Not written by a console, which writes no more than it can say whole.
    if (!JournalWordsFit(e))
        return std::nullopt;
    return e;
}

QStringList JournalIds(const platform::DurableFolder &folder)
{
    return folder.names(QLatin1String(kJournalExtension));
}

// The entry becomes this run's, by a rename that only one start can make:
// two consoles started together never both say it.
QString TakeJournalEntry(const platform::DurableFolder &folder, const QString &id, const std::optional<JournalName> &name)
{
    if (!HoldRunLock(nullptr))
        return QString();
    const qint64 ms = name ? name->writtenMs : QDateTime::currentMSecsSinceEpoch();
    const QString taken = QStringLiteral("%1-%2-%3").arg(ms, 14, 10, QLatin1Char('0')).arg(g_journalRun.id).arg(++g_journalWritten);
    if (!folder.rename(JournalFileOf(id), JournalFileOf(taken)))
        return QString();
    g_journalTaken.insert(taken);
    return taken;
}

// An entry this run has taken, read; what an earlier build wrote into it
// that this one would not goes from it on disk before anything else is done
// with it.
std::optional<Entry> ReadTakenEntry(const platform::DurableFolder &folder, const QString &taken)
{
    std::optional<Entry> e = ReadJournalEntry(folder, taken);
    if (!e)
        return e;
    e->id = taken;
    if (const Upgrade upgrade = JournalUpgrades().value(e->kind); upgrade && upgrade(*e))
        StoreJournalEntry(*e);
    return e;
}

// An entry of another server, left on file for a console of that server,
// but made as this build writes it: taken for the moment (no other start
// may take it meanwhile), written anew and given back under its own name.
void UpgradeLeftEntry(const platform::DurableFolder &folder, const QString &id, const std::optional<JournalName> &name)
{
    const QString taken = TakeJournalEntry(folder, id, name);
    if (taken.isEmpty())
        return;
    ReadTakenEntry(folder, taken);
    if (folder.rename(JournalFileOf(taken), JournalFileOf(id)))
        g_journalTaken.remove(taken);
}

// The lock files of runs that ended and left nothing more on file.
void RemoveEndedRunLocks(const platform::DurableFolder &folder)
{
    QSet<QString> owning;
    for (const QString &id : JournalIds(folder))
        if (const std::optional<JournalName> name = JournalNameOf(id))
            owning.insert(name->run);
    for (const QString &run : folder.names(QLatin1String(kJournalLockExtension)))
        if (run != g_journalRun.id && !owning.contains(run))
            folder.removeFreeLock(JournalLockOf(run));
}

// An entry that could not be read goes where it is kept, not deleted.
void PutAside(const QString &id)
{
    QString why;
    const platform::DurableFolder folder = ExistingJournalFolder();
    const platform::DurableFolder aside = folder.folder(QLatin1String(kJournalAsideName), platform::DurableFolder::Making::Make, &why);
    if (aside.isOpen() && folder.moveTo(JournalFileOf(id), aside, &why))
        g_journalTaken.remove(id);
    else
        qWarning().noquote() << "What could not be read stays among the entries:" << why;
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

// What a look-up found of an act's parts, taken into the entry so that its
// details say what its words say and a part that hung on a part found
// done can be sent; the words of the parts it left as they stood follow its
// own.
void TakeFinding(Entry &e, Finding &found)
{
    std::vector<bool> settled(e.parts.size(), false);
    for (const PartFound &p : found.parts) {
        if (p.part >= e.parts.size())
            continue;
        Part &part = e.parts[p.part];
        part.state = p.state;
        part.found = p.found;
        part.answer = p.answer;
        settled[p.part] = true;
    }
    std::vector<Part> rest;
    for (std::size_t i = 0; i < e.parts.size(); ++i)
        if (!settled[i])
            rest.push_back(e.parts[i]);
    if (!rest.empty() && !found.parts.empty())
        found.said += QLatin1Char(' ') + PartStatesSentence(rest);
}

// A part's request made whole by the answer of the part it hangs on.
Part WithEarlierAnswer(const Entry &e, const Part &part)
{
    Part whole = part;
    if (part.after >= 0 && std::size_t(part.after) < e.parts.size()) {
        const QJsonObject &answer = e.parts[std::size_t(part.after)].answer;
        for (auto it = answer.begin(); it != answer.end(); ++it)
            whole.request.insert(it.key(), it.value());
    }
    return whole;
}

// What became of the parts of an act sent at a start.
enum class SentNow {
    Went,      // every one was taken
    Refused,   // the server answered, but not to each yes
    Uncertain  // one got no answer, or could not be put on file: the rest wait
};

// The parts of an act that were never sent, sent now that the despatcher
// has said so, each on file as it goes; as the window would, the rest wait
// once one gets no answer, or once one cannot be put on file as going (it
// could go twice), and a part that hangs on one not taken does not go.
// What became of them is said.
SentNow SendNeverSent(Entry &e, const std::vector<std::size_t> &parts)
{
    std::vector<std::size_t> tried;
    bool unanswered = false;
    QString notOnFile;
    for (const std::size_t i : parts) {
        const KeepingPartSender send = JournalPartSenders().value(e.parts[i].kind);
        const int after = e.parts[i].after;
        if (!send || (after >= 0 && e.parts[std::size_t(after)].state != PartState::Answered))
            continue;
        // Through the door under this entry: marked as going first, or not sent.
        const Part whole = WithEarlierAnswer(e, e.parts[i]);
        QJsonObject kept;
        const CommandAnswer a = UnansweredSend::sendPart(e.id, i, [&] { return send(whole, kept); }, &notOnFile, &kept);
        if (!notOnFile.isEmpty())
            break;
        tried.push_back(i);
        e.parts[i].state = PartState::Sending;
        e.parts[i].found.clear();
        if (!a.answered) {
            unanswered = true;
            break;
        }
        e.parts[i].state = a.accepted ? PartState::Answered : PartState::Refused;
        e.parts[i].reason = a.reason;
        if (a.accepted && !kept.isEmpty())
            e.parts[i].answer = kept;
        if (ConsoleEnding())
            return SentNow::Uncertain;
    }
    if (tried.empty() && notOnFile.isEmpty())
        return SentNow::Refused;
    const bool allWent = std::all_of(tried.begin(), tried.end(), [&](std::size_t i) {
        return e.parts[i].state == PartState::Answered;
    }) && tried.size() == parts.size();
    // Each said: those after one unanswered, or hanging on one not taken, were still never sent.
    QString text = SentNeverSentText(e, parts);
    if (!notOnFile.isEmpty())
        text += QStringLiteral("\rThose never sent did not go: whatever the console sends is first put on file, to be "
                               "kept until its answer comes, and this could not be (%1).")
                    .arg(notOnFile.trimmed());
    if (allWent && !unanswered && notOnFile.isEmpty())
        platform::Dialogs::information(text);
    else
        platform::Dialogs::warning(text);
    if (unanswered || !notOnFile.isEmpty())
        return SentNow::Uncertain;
    return allWent ? SentNow::Went : SentNow::Refused;
}

// The despatcher's answer to the parts of an act offered again at a start:
// on Yes they go; what stands in for them goes once he declined them, or
// the server refused them, never while one of them may have gone through.
void OfferNeverSent(Entry &e)
{
    std::vector<std::size_t> never;
    for (const std::size_t i : NeverSent(e))
        if (JournalPartSenders().value(e.parts[i].kind))
            never.push_back(i);
    std::vector<std::size_t> instead;
    for (const std::size_t i : SentIfDeclined(e))
        if (JournalPartSenders().value(e.parts[i].kind))
            instead.push_back(i);
    // Nothing offered, nothing stands in for it: what stands in goes only on an answer of his.
    if (never.empty())
        return;
    const bool yes = platform::Dialogs::destructiveQuestion(SendNeverSentText(e, never), platform::DialogIcon::Warning);
    if (ConsoleEnding())
        return;
    if (yes && SendNeverSent(e, never) != SentNow::Refused)
        return;
    if (!instead.empty() && !ConsoleEnding())
        SendNeverSent(e, instead);
}

// A host as written, without the brackets of an IPv6 address.
QString JournalHost(QString host)
{
    host = host.trimmed().toLower();
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    return host;
}

// What a host's address is known to be without asking a name server (whose
// answer could keep the console waiting): its own text when it is an
// address, IPv4 ones however written and loopback ones alike; "localhost",
// which names this machine wherever it is asked; and the address the console
// was connected to when it sent.
QStringList KnownAddressesOf(const QString &host, const QString &connectedTo)
{
    QStringList known;
    for (const QString &text : {JournalHost(host), JournalHost(connectedTo)}) {
        QHostAddress a;
        if (text == QLatin1String("localhost") || text.endsWith(QLatin1String(".localhost"))) {
            known << QStringLiteral("loopback");
            continue;
        }
        if (text.isEmpty() || !a.setAddress(text))
            continue;
        bool v4 = false;
        const quint32 four = a.toIPv4Address(&v4);
        if (v4)
            a = QHostAddress(four);
        known << (a.isLoopback() ? QStringLiteral("loopback") : a.toString());
    }
    return known;
}

void ResetJournal()
{
    const bool touched = std::exchange(g_journalTouched, false);
    ReleaseRunLock(true);
    // Only where this process used it: asking for the folder makes it.
    if (touched) {
        const platform::DurableFolder folder = ExistingJournalFolder();
        for (const QString &id : JournalIds(folder))
            folder.remove(JournalFileOf(id));
        for (const QString &run : folder.names(QLatin1String(kJournalLockExtension)))
            folder.remove(JournalLockOf(run));
        QDir(AsideFolder()).removeRecursively();
        g_journalTouched = false;
    }
    g_journalTaken.clear();
    g_journalSaid = false;
    g_journalSaying = false;
}

const bool journalStateRegistered = platform::addStateReset(platform::StateLayer::Jobs, ResetJournal);

}

QString Folder()
{
    return platform::PrivateFolder::path() + QLatin1Char('/') + QLatin1String(kJournalFolderName);
}

QString AsideFolder()
{
    return Folder() + QLatin1Char('/') + QLatin1String(kJournalAsideName);
}

void RegisterLookUp(const QString &kind, LookUp lookUp)
{
    JournalLookUps().insert(kind, std::move(lookUp));
}

void RegisterPartSender(const QString &kind, PartSender send)
{
    JournalPartSenders().insert(kind, [send = std::move(send)](const Part &part, QJsonObject &) { return send(part); });
}

void RegisterKeepingPartSender(const QString &kind, KeepingPartSender send)
{
    JournalPartSenders().insert(kind, std::move(send));
}

void RegisterUpgrade(const QString &kind, Upgrade upgrade)
{
    JournalUpgrades().insert(kind, std::move(upgrade));
}

QString Write(const QString &kind, const QString &what, const QString &happened, const QJsonObject &record,
              QString *why)
{
    Entry e;
    e.kind = kind;
    e.what = what;
    e.happened = happened;
    e.record = record;
    return Write(e, why);
}

QString Write(const Entry &act, QString *why)
{
    QString error;
    if (!HoldRunLock(&error)) {
        qWarning().noquote() << "What waits for the server's answer cannot be kept on file:" << error;
        if (why)
            *why = error;
        return QString();
    }
    Entry e = act;
    // Named so that the folder lists them in the order they were sent.
    e.id = QStringLiteral("%1-%2-%3")
               .arg(QDateTime::currentMSecsSinceEpoch(), 14, 10, QLatin1Char('0'))
               .arg(g_journalRun.id)
               .arg(++g_journalWritten);
    e.server = ThisServer();
    e.address = ThisAddress();
    e.said.clear();
    e.now.clear();
    e.unreadable = false;
    if (StoreJournalEntry(e, why))
        return e.id;
    // Named but not known to last (the folder's sync failed): what does not
    // go is not left to be said as maybe gone.
    ExistingJournalFolder().remove(JournalFileOf(e.id));
    return QString();
}

void Rewrite(const QString &id, const QJsonObject &record)
{
    if (id.isEmpty())
        return;
    std::optional<Entry> e = ReadJournalEntry(ExistingJournalFolder(), id);
    if (!e)
        return;
    e->record = record;
    StoreJournalEntry(*e);
}

namespace {

// One part of an entry on file changed by change, the entry written again;
// false, with why, when it could not be.
bool ChangePart(const QString &id, std::size_t part, const std::function<void(Part &)> &change, QString *why = nullptr)
{
    std::optional<Entry> e;
    if (!id.isEmpty())
        e = ReadJournalEntry(ExistingJournalFolder(), id);
    if (!e || part >= e->parts.size()) {
        if (why)
            *why = QStringLiteral("the act it belongs to could not be read back");
        return false;
    }
    change(e->parts[part]);
    return StoreJournalEntry(*e, why);
}

}

bool MarkPart(const QString &id, std::size_t part, PartState state, const QString &reason, QString *why,
              const QJsonObject &answer)
{
    return ChangePart(
        id, part,
        [&](Part &p) {
            p.state = state;
            p.reason = reason;
            if (!answer.isEmpty())
                p.answer = answer;
        },
        why);
}

bool MarkWaiting(const QString &id, int part, bool waiting, QString *why)
{
    if (part >= 0)
        return MarkPart(id, std::size_t(part), waiting ? PartState::NotSent : PartState::Sending, QString(), why);
    std::optional<Entry> e;
    if (!id.isEmpty())
        e = ReadJournalEntry(ExistingJournalFolder(), id);
    if (!e) {
        if (why)
            *why = QStringLiteral("what it was put on file as could not be read back");
        return false;
    }
    e->neverLeft = waiting;
    return StoreJournalEntry(*e, why);
}

void Settle(const QString &id)
{
    if (id.isEmpty())
        return;
    g_journalTaken.remove(id);
    QString why;
    if (!ExistingJournalFolder().remove(JournalFileOf(id), &why))
        qWarning().noquote() << "An answered send stays on file, to be said at the next start:" << why;
}

bool OnFile(const QString &id)
{
    return !id.isEmpty() && QFile::exists(Folder() + QLatin1Char('/') + JournalFileOf(id));
}

QString ThisServer()
{
    if (!FZELP || FZELP->serverAddress().isEmpty())
        return QString();
    return FZELP->serverAddress().toLower() + QLatin1Char(':') + QString::number(FZELP->serverPort());
}

QString ThisAddress()
{
    return FZELP ? FZELP->connectedAddress() : QString();
}

bool SameServer(const QString &a, const QString &b, const QString &addressA, const QString &addressB)
{
    const qsizetype colonA = a.lastIndexOf(QLatin1Char(':')), colonB = b.lastIndexOf(QLatin1Char(':'));
    if (colonA < 0 || colonB < 0)
        return a.compare(b, Qt::CaseInsensitive) == 0;
    if (a.mid(colonA + 1).toInt() != b.mid(colonB + 1).toInt())
        return false;
    const QString hostA = a.left(colonA), hostB = b.left(colonB);
    if (JournalHost(hostA) == JournalHost(hostB))
        return true;
    const QStringList of = KnownAddressesOf(hostB, addressB);
    for (const QString &address : KnownAddressesOf(hostA, addressA))
        if (of.contains(address))
            return true;
    return false;
}

std::vector<Entry> LeftFromBefore()
{
    const QString server = ThisServer(), address = ThisAddress();
    std::vector<Entry> left;
    const platform::DurableFolder folder = ExistingJournalFolder();
    for (const QString &id : JournalIds(folder)) {
        const std::optional<JournalName> name = JournalNameOf(id);
        QString taken = id;
        switch (OwnerOf(folder, name)) {
        case JournalOwner::ThisRun:
            if (!g_journalTaken.contains(id))
                continue; // written by this run, or left for the next start
            break;
        case JournalOwner::Running:
            continue;
        case JournalOwner::Gone: {
            std::optional<Entry> e = ReadJournalEntry(folder, id);
            if (e && !e->server.isEmpty() && !SameServer(e->server, server, e->address, address)) {
                if (const Upgrade upgrade = JournalUpgrades().value(e->kind); upgrade && upgrade(*e))
                    UpgradeLeftEntry(folder, id, name);
                continue;
            }
            taken = TakeJournalEntry(folder, id, name);
            if (taken.isEmpty())
                continue; // another start took it
            break;
        }
        }
        if (std::optional<Entry> e = ReadTakenEntry(folder, taken)) {
            left.push_back(std::move(*e));
        } else {
            Entry unreadable;
            unreadable.id = taken;
            unreadable.unreadable = true;
            left.push_back(std::move(unreadable));
        }
    }
    RemoveEndedRunLocks(folder);
    return left;
}

QString UnknownText(const Entry &entry)
{
    return QStringLiteral("When the console last ended, no answer had come for %1, so it may have %2.")
        .arg(entry.what, entry.happened);
}

QString NeverLeftText(const Entry &entry)
{
    return QStringLiteral("When the console last ended, %1 was still waiting in the console behind another request: it "
                          "never reached the server, so it was never sent. Do it again if it is still wanted.")
        .arg(entry.what);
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
        const QString unknown = e.parts.empty() ? (e.neverLeft ? NeverLeftText(e) : UnknownText(e)) : PartsText(e);
        Finding found{e.said, e.now};
        const auto lookUp = JournalLookUps().constFind(e.kind);
        // What never left the console has nothing on the server to look up.
        const auto lookedUp = [&]() -> std::optional<Finding> {
            // A look-up reads: nothing goes at a start before the despatcher has been told.
            const UnansweredSend::ReadsOnly readsOnly;
            return (*lookUp)(e);
        };
        if (!found.said.isEmpty() || e.kind.isEmpty() || lookUp == JournalLookUps().cend() || !*lookUp
            || (e.parts.empty() && e.neverLeft)) {
            if (found.said.isEmpty())
                found.said = unknown;
        } else if (const std::optional<Finding> looked = lookedUp()) {
            found = *looked;
            if (found.said.trimmed().isEmpty())
                found.said = unknown;
            else
                TakeFinding(e, found);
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
        OfferNeverSent(e);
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
