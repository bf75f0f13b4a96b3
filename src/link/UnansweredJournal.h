#pragma once

#include "link/CommandAnswer.h"

#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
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

// One thing the despatcher typed or chose for a send, in his terms, so that
// the next start can say it back and nothing need be typed again from
// memory: {"Driver", "131"}, {"Message", "please ring base"}.
struct Field {
    QString label;
    QString value;
};
using Fields = std::vector<Field>;

// What became of one request of an act that sends several for one
// confirmation (every SMS of a manifest, a reply and its text to the driver).
enum class PartState {
    NotSent,  // its request never went
    Sending,  // its request went and no answer came: it may have gone through
    Answered, // the server took it
    Refused   // the server answered no
};

struct Part {
    QString name; // among the others, short: "job 10095"
    QString what; // in full, with what it carried: "the SMS \"Due at 9\" for job 10095 to 0412 555 001"
    PartState state = PartState::NotSent;
    QString reason = {};      // a refusal's, as the server gave it
    QString kind = {};        // whose sender sends it again when it was never sent; empty: not offered
    QJsonObject request = {}; // what that sender needs, but for what an earlier part's answer gives
    // A part that hangs on an earlier part's answer (a booking's note on
    // the job's number): that part, whose answer, once in, completes the
    // request; until then it cannot be sent. None: -1.
    int after = -1;
    QJsonObject answer = {}; // what this part's answer gave that later parts take
    QString found = {};      // what a look-up found of it, said in place of its state
    // Not a request of the act but what stands in for the rest of it: sent
    // only once the despatcher declines the parts offered again (or they
    // are refused), never with them (the shift a replacement deleted, put
    // back). Its what says what it does: "the shift from 00:30 to 01:00 is
    // put back".
    bool ifDeclined = false;
};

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
    // Everything typed or chosen for it (none in entries written before
    // they were kept), and, for an act of several requests, each request.
    Fields fields = {};
    std::vector<Part> parts = {};
    // What the server was found to hold of each field, kept with said.
    Fields now = {};
    // Its request waited in the console behind another and never left it:
    // nothing of it reached the server, and there is nothing to look up.
    bool neverLeft = false;
};

// The most an entry may hold, in bytes, its fields and parts included: no
// send needs more than a few hundred kilobytes; its words (what, happened,
// said), no more than a message can show whole (platform::BoxDetailsChars),
// while its fields and parts go under Show Details, a pane that shows what
// it lays out at once. A larger entry is not written (its send does not go,
// nor any part of an act), and a larger file is not read: it is said to be
// unreadable and put aside, where it is kept.
inline constexpr qint64 EntryLimit = 1024 * 1024;

// What a look-up found of one part of an act: where it stands now, what its
// answer gave that later parts take, and the words for it ("booked: job 10737").
struct PartFound {
    std::size_t part;
    PartState state;
    QString found;
    QJsonObject answer = {};
};

// What a look-up made of an entry at the next start: the words to say, and
// what the server now holds of the entry's fields (by their labels) where
// it could read them; for an act, the parts it settled (the rest are said
// as they stood).
struct Finding {
    Finding(QString words = QString(), Fields held = {}, std::vector<PartFound> settled = {})
        : said(std::move(words)), now(std::move(held)), parts(std::move(settled))
    {
    }
    QString said;
    Fields now;
    std::vector<PartFound> parts;
};
// Nothing when the server could not tell (the entry stays for the start
// after).
using LookUp = std::function<std::optional<Finding>(const Entry &)>;
// The look-up of a kind, given by the library whose window writes it.
void RegisterLookUp(const QString &kind, LookUp lookUp);

// Makes an entry of a kind, as a build before this one wrote it, as this
// one writes it: true when it changed it. What an earlier build put on file
// that this one would not (a password's digest) goes from the entry on disk
// the moment a start reads it, before it is looked up, said, or left for a
// console of another server.
using Upgrade = std::function<bool(Entry &)>;
void RegisterUpgrade(const QString &kind, Upgrade upgrade);

// Sends a part that was never sent, as its window would have, once the
// despatcher has said so at the next start, answering as the request did;
// its request holds what the earlier part's answer gave. One whose answer
// gives what a later part takes (a query's number) puts it in kept.
using PartSender = std::function<CommandAnswer(const Part &)>;
using KeepingPartSender = std::function<CommandAnswer(const Part &, QJsonObject &kept)>;
void RegisterPartSender(const QString &kind, PartSender send);
void RegisterKeepingPartSender(const QString &kind, KeepingPartSender send);

// Writes an entry, before its send, synced to the disk with the folder that
// names it; its id, or empty, with why in words, when it could not be put on
// file: then its send must not go (UnansweredSend::Sending refuses it).
QString Write(const QString &kind, const QString &what, const QString &happened, const QJsonObject &record = {},
              QString *why = nullptr);
// The same with all an act holds: its fields and parts (its id, server,
// address and said are the journal's). Not on file, none of its parts goes.
QString Write(const Entry &act, QString *why = nullptr);
// Replaces what an entry holds (its kind and words stay).
void Rewrite(const QString &id, const QJsonObject &record);
// What became of one part of an act: before its request goes (Sending), and
// as its answer comes, with what that answer gave that later parts take
// (a job's number). False, with why in words, when it could not be put on
// file: a part not known on file to be going must not go.
bool MarkPart(const QString &id, std::size_t part, PartState state, const QString &reason = QString(),
              QString *why = nullptr, const QJsonObject &answer = {});
// The request that goes first for an entry (for part, when one is given,
// its first) waits in the console behind another (waiting), or leaves it
// now: a console ended while it waits says it was never sent. False, with
// why in words, when it could not be put on file: a request about to leave
// must not go unmarked.
bool MarkWaiting(const QString &id, int part, bool waiting, QString *why = nullptr);
// The send was answered, or the window found out what became of it.
void Settle(const QString &id);
// Whether the entry is on file now.
bool OnFile(const QString &id);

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
// The words said of one whose request never left the console.
QString NeverLeftText(const Entry &entry);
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
