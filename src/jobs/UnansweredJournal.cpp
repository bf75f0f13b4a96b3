#include "jobs/UnansweredJournal.h"

#include "link/TFZELP.h"
#include "platform/Dialogs.h"
#include "platform/PrivateFolder.h"
#include "platform/StateReset.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSet>
#include <QStringList>
#include <QtDebug>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace unanswered {
namespace {

QHash<QString, LookUp> &JournalLookUps()
{
    static QHash<QString, LookUp> table;
    return table;
}

QSet<QString> g_journalThisRun; // entries written by this run, still on file
bool g_journalSaid = false;
bool g_journalSaying = false; // looking up or saying, from within SayLeftFromBefore
int g_journalWritten = 0;
bool g_journalTouched = false; // the folder was used by this process

const char kJournalExtension[] = ".json";

QString JournalFileOf(const QString &id)
{
    return Folder() + QLatin1Char('/') + id + QLatin1String(kJournalExtension);
}

// Made 0700 on first use. Not in the private folder's record of its working
// files, so it outlasts their day there: an entry may wait a weekend.
bool MakeJournalFolder()
{
    const QByteArray path = QFile::encodeName(Folder());
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

QJsonObject JournalObjectOf(const Entry &e)
{
    return {{QStringLiteral("kind"), e.kind},
            {QStringLiteral("what"), e.what},
            {QStringLiteral("happened"), e.happened},
            {QStringLiteral("pid"), qint64(::getpid())},
            {QStringLiteral("server"), e.server},
            {QStringLiteral("record"), e.record}};
}

bool StoreJournalEntry(const Entry &e)
{
    g_journalTouched = true;
    QString error;
    if (MakeJournalFolder()
        && platform::PrivateFolder::writeFile(JournalFileOf(e.id), QJsonDocument(JournalObjectOf(e)).toJson(QJsonDocument::Compact), &error))
        return true;
    qWarning().noquote() << "What is waiting for the server's answer could not be kept on file:" << error;
    return false;
}

std::optional<Entry> ReadJournalEntry(const QString &id, qint64 *pid = nullptr)
{
    QByteArray data;
    if (!platform::PrivateFolder::readFile(JournalFileOf(id), &data))
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(data).object();
    if (o.isEmpty())
        return std::nullopt;
    if (pid)
        *pid = o.value(QStringLiteral("pid")).toInteger();
    return Entry{id, o.value(QStringLiteral("kind")).toString(), o.value(QStringLiteral("what")).toString(),
                 o.value(QStringLiteral("happened")).toString(), o.value(QStringLiteral("record")).toObject(),
                 o.value(QStringLiteral("server")).toString()};
}

QStringList JournalIds()
{
    g_journalTouched = true;
    QStringList ids;
    const QStringList files = QDir(Folder()).entryList({QStringLiteral("*") + QLatin1String(kJournalExtension)}, QDir::Files, QDir::Name);
    for (const QString &f : files)
        ids << f.chopped(int(sizeof kJournalExtension) - 1);
    return ids;
}

void ResetJournal()
{
    // Only where this process used it: asking for the folder makes it.
    if (std::exchange(g_journalTouched, false))
        for (const QString &id : JournalIds())
            QFile::remove(JournalFileOf(id));
    g_journalThisRun.clear();
    g_journalSaid = false;
    g_journalSaying = false;
}

const bool journalStateRegistered = platform::addStateReset(platform::StateLayer::Jobs, ResetJournal);

}

QString Folder()
{
    return platform::PrivateFolder::path() + QStringLiteral("/unanswered");
}

void RegisterLookUp(const QString &kind, LookUp lookUp)
{
    JournalLookUps().insert(kind, std::move(lookUp));
}

QString Write(const QString &kind, const QString &what, const QString &happened, const QJsonObject &record)
{
    // Named so that the folder lists them in the order they were sent.
    Entry e{QStringLiteral("%1-%2-%3")
                .arg(QDateTime::currentMSecsSinceEpoch(), 14, 10, QLatin1Char('0'))
                .arg(::getpid())
                .arg(++g_journalWritten),
            kind, what, happened, record, ThisServer()};
    if (!StoreJournalEntry(e))
        return QString();
    g_journalThisRun.insert(e.id);
    return e.id;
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

void Settle(const QString &id)
{
    if (id.isEmpty())
        return;
    g_journalThisRun.remove(id);
    QFile::remove(JournalFileOf(id));
}

QString ThisServer()
{
    if (!FZELP || FZELP->serverAddress().isEmpty())
        return QString();
    return FZELP->serverAddress().toLower() + QLatin1Char(':') + QString::number(FZELP->serverPort());
}

std::vector<Entry> LeftFromBefore()
{
    const QString server = ThisServer();
    std::vector<Entry> left;
    for (const QString &id : JournalIds()) {
        if (g_journalThisRun.contains(id))
            continue;
        qint64 pid = 0;
        std::optional<Entry> e = ReadJournalEntry(id, &pid);
        // Another console of this user still waits on it.
        if (pid > 0 && pid != ::getpid() && ::kill(pid_t(pid), 0) == 0)
            continue;
        if (e && !e->server.isEmpty() && e->server != server)
            continue;
        if (e)
            left.push_back(std::move(*e));
        else
            QFile::remove(JournalFileOf(id)); // not one of ours as written: nothing to say of it
    }
    return left;
}

QString UnknownText(const Entry &entry)
{
    return QStringLiteral("When the console last ended, no answer had come for %1, so it may have %2.")
        .arg(entry.what, entry.happened);
}

void SayLeftFromBefore()
{
    if (g_journalSaid)
        return;
    g_journalSaid = true;
    // The look-ups wait on the server, and the message on the despatcher.
    g_journalSaying = true;
    const auto saidAll = qScopeGuard([] { g_journalSaying = false; });
    QStringList said;
    for (const Entry &e : LeftFromBefore()) {
        const auto lookUp = JournalLookUps().constFind(e.kind);
        if (e.kind.isEmpty() || lookUp == JournalLookUps().cend() || !*lookUp) {
            said << UnknownText(e);
            Settle(e.id);
            continue;
        }
        if (const std::optional<QString> text = (*lookUp)(e)) {
            said << *text;
            Settle(e.id);
        } else {
            said << UnknownText(e)
                        + QStringLiteral(" The server could not be asked what became of it: it is asked again at the "
                                         "next start.");
            // Looked up afresh at the next start, not by this run.
            g_journalThisRun.insert(e.id);
        }
    }
    if (!said.isEmpty())
        platform::Dialogs::information(said.join(QStringLiteral("\r\r")));
}

bool StillToSay()
{
    return g_journalSaying || (!g_journalSaid && !LeftFromBefore().empty());
}

void ForgetThisRun()
{
    g_journalThisRun.clear();
    g_journalSaid = false;
}

}
