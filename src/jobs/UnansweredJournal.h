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

// The entries on file that this run did not write, and that no other
// console still running is waiting on.
std::vector<Entry> LeftFromBefore();

// Once logged in: each entry left from before is looked up and said, all in
// one message. Once a run.
void SayLeftFromBefore();

// The words said when no look-up could tell.
QString UnknownText(const Entry &entry);

// The file behind the entries ("unanswered" in the private folder).
QString Folder();

// As a console started anew sees the file: what this run wrote counts as
// left from before. For tests, which end no process between runs.
void ForgetThisRun();

}
