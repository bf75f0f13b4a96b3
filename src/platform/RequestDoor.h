#pragma once

#include <QString>

#include <functional>
#include <memory>

// The one door every request of the console passes on its way to the wire:
// the server's requests (DespatchCommand) and the posts to the web services
// (HttpPost) alike. A request that changes anything goes only once it is on
// file, where it is kept until its answer is in (so that a console ended
// meanwhile says it at its next start); a request that reads says so and
// passes unrecorded. The request layer fills the door as it loads
// (link/UnansweredSend.cpp): its file, what may have gone through already
// and the questions before anything goes again.
//
// At the wire, the connection and the web posts take the pass of the request
// they write: a request without one came round the door, and one that
// changes something with nothing on file for it does not go either.
namespace platform {

// What a request is, known by the request itself, never typed again beside
// it: where it goes, what it does and the record its attributes name.
struct RequestKey {
    QString module;  // the server's module ("despatch"), or a web service's host
    QString element; // the request's element ("job"), or the service's path ("update.php")
    QString command; // what the element does ("logon"); empty for an element that does one thing
    QString record;  // the record it touches ("job 10852", "driver 12"); empty when it names none

    friend bool operator==(const RequestKey &, const RequestKey &) = default;
};

struct Request {
    RequestKey key;
    bool reads = false; // it changes nothing: it goes unrecorded
    // What it carries, its time stamps left out, so that the very same
    // request sent again carries the same. Kept in memory only: it may carry
    // a password, which never goes on disk.
    QString content;
};

// A request let through the door, from before it goes until its answer has
// been told.
class RequestPassage {
public:
    virtual ~RequestPassage();
    // Why it must not go, in words (it could not be put on file); empty when it goes.
    virtual QString refusal() const = 0;
    // The despatcher said not to send it again, or it was found to have gone
    // already: it does not go, and that is no failure to tell.
    virtual bool held() const = 0;
    // What is at the wire is on file (a read always is).
    virtual bool onFile() const = 0;
    // What the button pressed says while its window waits, when the window
    // that sends named it; empty: the request's own words.
    virtual QString saying() const { return QString(); }
    // Sent within the words of the window that sent it (what it is, in the
    // despatcher's terms); false: said, if need be, only in the request's
    // own terms. A read needs none.
    virtual bool worded() const { return true; }
    // How its sender tells the file, when its request is the first of its
    // send, that it waits in the console behind another (true) and, later,
    // that it leaves now (false): a console ended while it waits then says
    // it was never sent. The mark returns false when the file could not be
    // written: a request about to leave must not go unmarked. Empty: there
    // is nothing to mark.
    virtual std::function<bool(bool waiting)> waitMark() const { return {}; }
    // Its request has returned: whether an answer came. Told once.
    virtual void answered(bool came) = 0;
    // Its sender waits for the answer, the event loop turning (on), or has
    // stopped waiting: what another part of the console sends meanwhile (a
    // timer's, a push's) is none of this request's send.
    virtual void waiting(bool) {}
};

using RequestDoorway = std::function<std::unique_ptr<RequestPassage>(const Request &request)>;
// The request layer's door, filled as it loads.
void SetRequestDoor(RequestDoorway door);

// A request about to go, through the door. Never null: without a door (a
// program of the lowest layer alone), a read passes and a change is refused.
std::unique_ptr<RequestPassage> PassRequestDoor(const Request &request);

// The pass of the request about to be written, from just before its sender
// writes it until it has: the wire takes it.
class WirePass {
public:
    explicit WirePass(const RequestPassage &passage);
    ~WirePass();
    WirePass(const WirePass &) = delete;
    WirePass &operator=(const WirePass &) = delete;

private:
    const RequestPassage *m_before;
};

// Requests written on a connection by hand while one of these stands are
// reads: the connection's own tests, which write requests of no module of
// the server's, take it; nothing of the console does.
class ReadsByHand {
public:
    ReadsByHand();
    ~ReadsByHand();
    ReadsByHand(const ReadsByHand &) = delete;
    ReadsByHand &operator=(const ReadsByHand &) = delete;
};

// At the wire, as a request is written: empty when it may go, else why
// not. It takes the pass (a request has one), and hands its wait mark to
// waitMark when given. text is the request as it goes, for a watch to quote.
QString TakeWirePass(const QString &text, std::function<bool(bool waiting)> *waitMark = nullptr);

// Told of every request refused at the wire for want of a pass or of a
// record on file, and of every change refused where only reads may go:
// tests fail the test that sent it.
void WatchUnrecordedChanges(std::function<void(const QString &request, const QString &why)> watch);
// A change refused at the door where only reads may go, told to the watch.
void ReportRefusedChange(const QString &request, const QString &why);

// Told of every change that reaches the wire with no window's words around
// it (it goes all the same): tests fail the test that sent it, so that no
// road is left to be said in the request's own terms. Gives the watch it
// replaces.
using WordlessWatch = std::function<void(const QString &request)>;
WordlessWatch WatchWordlessChanges(WordlessWatch watch);

}
