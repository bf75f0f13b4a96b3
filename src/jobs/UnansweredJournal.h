#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// What the console has sent and not yet heard back about lives on file in
// its private folder from before it goes until its answer (or the window
// that sent it) settles it. A console ended meanwhile, by a logout, a close
// or worse, finds it at its next start, asks the server what became of it
// and tells the despatcher, so that nothing he did is lost unsaid or done
// twice for want of knowing.
//
// The folder is shared by every console of the user. Each run holds a lock
// file there for as long as it runs, and names its entries after it: an
// entry whose run's lock is no longer held (the console ended, however) is
// taken by the next start, one start alone.
namespace unanswered {

struct Entry {
    QString id;
    QString kind;       // whose look-up settles it; empty: said as it was written
    QString what;       // as in a sentence: "the message to driver 12"
    QString happened;   // what it may have done: "gone through"
    QJsonObject record; // what the look-up reads
    QString server;     // where it was sent ("address:port"); empty: written before servers were kept
    // The words its look-up gave, kept once it was looked up: said as they
    // are should the console end before the despatcher has answered them.
    QString said;
    bool unreadable = false; // not an entry as written: said so, and put aside
    // The address the console was connected to when it sent ("10.1.2.3");
    // empty when it was not connected, or written before addresses were kept.
    QString address = {};
};

// The most an entry may hold, in bytes: no send needs more than a few
// hundred kilobytes; its words, no more than a message can show whole
// (platform::BoxDetailsChars). A larger entry is not written (its send does
// not go), and a larger file is not read: it is said to be unreadable and
// put aside, where it is kept.
inline constexpr qint64 EntryLimit = 1024 * 1024;

// What a look-up made of an entry at the next start: the words to say, or
// nothing when the server could not tell (the entry stays for the start
// after).
using LookUp = std::function<std::optional<QString>(const Entry &)>;
// The look-up of a kind, given by the library whose window writes it.
void RegisterLookUp(const QString &kind, LookUp lookUp);

// Writes an entry, before its send, synced to the disk with the folder that
// names it; its id, or empty, with why in words, when it could not be put on
// file: then its send must not go (UnansweredSend::Sending refuses it).
QString Write(const QString &kind, const QString &what, const QString &happened, const QJsonObject &record = {},
              QString *why = nullptr);
// Replaces what an entry holds (its kind and words stay).
void Rewrite(const QString &id, const QJsonObject &record);
// The send was answered, or the window found out what became of it.
void Settle(const QString &id);

// The server this console sends its requests to, as an entry records it
// ("address:port"); empty before one is set.
QString ThisServer();
// The address this console's connection to it reached; empty while none has.
QString ThisAddress();
// Whether two servers so recorded are one: the same port, and a host of
// the same name, or of the same address however it is spelt ("localhost",
// "127.0.0.1", "::1"), by what is known without asking a name server (whose
// answer could keep the console waiting): the host's own text, and the
// address each console was connected to (addressA, addressB; empty when
// not known).
bool SameServer(const QString &a, const QString &b, const QString &addressA = {}, const QString &addressB = {});

// The entries on file that no console still running owns and that were
// sent to this console's server (or to one not recorded), taken for this
// run to say. An entry of another server is left on file for a console of
// that server, since looked up here it could be wrongly found missing, and
// put back on the wrong server. What cannot be read is taken too, marked
// unreadable.
std::vector<Entry> LeftFromBefore();

// Once logged in: each entry left from before is looked up and said, all in
// one message, and settled once the despatcher has answered it. Once a run.
void SayLeftFromBefore();

// Whether this start has yet to finish saying what was left from before:
// an entry is waiting to be said, or its look-up or message is under way.
// What opens on top of the console by itself waits for it.
bool StillToSay();

// The words said when no look-up could tell.
QString UnknownText(const Entry &entry);
// The words said of entries that could not be read, put aside in folder.
QString UnreadableText(const QString &folder);

// The file behind the entries ("unanswered" in the private folder).
QString Folder();
// Where entries that could not be read are put aside.
QString AsideFolder();

// As a console started anew sees the file: this run ends as a killed one
// would (its lock let go, its entries left), and a new one begins. For
// tests, which end no process between runs.
void ForgetThisRun();

}
