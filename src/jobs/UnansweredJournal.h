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
namespace unanswered {

struct Entry {
    QString id;
    QString kind;       // whose look-up settles it; empty: said as it was written
    QString what;       // as in a sentence: "the message to driver 12"
    QString happened;   // what it may have done: "gone through"
    QJsonObject record; // what the look-up reads
    QString server;     // where it was sent ("address:port"); empty: written before servers were kept
};

// What a look-up made of an entry at the next start: the words to say, or
// nothing when the server could not tell (the entry stays for the start
// after).
using LookUp = std::function<std::optional<QString>(const Entry &)>;
// The look-up of a kind, given by the library whose window writes it.
void RegisterLookUp(const QString &kind, LookUp lookUp);

// Writes an entry, before its send; its id, empty when it could not be
// written (the send goes all the same).
QString Write(const QString &kind, const QString &what, const QString &happened, const QJsonObject &record = {});
// Replaces what an entry holds (its kind and words stay).
void Rewrite(const QString &id, const QJsonObject &record);
// The send was answered, or the window found out what became of it.
void Settle(const QString &id);

// The server this console sends its requests to, as an entry records it
// ("address:port"); empty before one is set.
QString ThisServer();

// The entries on file that this run did not write, that no other console
// still running is waiting on, and that were sent to this console's server
// (or to one not recorded). The folder is shared by every console of the
// user: an entry of another server is left on file for a console of that
// server, since looked up here it could be wrongly found missing, and put
// back on the wrong server.
std::vector<Entry> LeftFromBefore();

// Once logged in: each entry left from before is looked up and said, all in
// one message. Once a run.
void SayLeftFromBefore();

// Whether this start has yet to finish saying what was left from before:
// an entry is waiting to be said, or its look-up or message is under way.
// What opens on top of the console by itself waits for it.
bool StillToSay();

// The words said when no look-up could tell.
QString UnknownText(const Entry &entry);

// The file behind the entries ("unanswered" in the private folder).
QString Folder();

// As a console started anew sees the file: what this run wrote counts as
// left from before. For tests, which end no process between runs.
void ForgetThisRun();

}
