#pragma once

#include "jobs/CommandAnswer.h"
#include "jobs/UnansweredJournal.h"

#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace platform {
class SendRefusal;
}

// A send whose answer did not come may have been carried out all the same:
// the server may have been slow, not stopped. A window that sends says so
// in those words, never as a plain failure, and does not send it again
// unless the despatcher says so (or the window has found out for itself
// that it did not go). Every send goes in three steps:
//
//     UnansweredSend::Send message{.module = ..., .element = ..., .record = ..., .fields = ..., .what = ...};
//     // 1. Before: asked about when it, or this window's last send, is in
//     //    doubt (No ready); nothing goes on No.
//     if (!m_unanswered.maySend(message))
//         return;
//     // 2. On file (synced to the disk) before its request goes; one that
//     //    cannot be put on file does not go, its answer the refusal.
//     UnansweredSend::Sending sending(message);
//     const CommandAnswer sent = sending.took(SendDriverMessage(drno, text));
//     // 3. After: no answer is said, and kept in doubt for step 1; an
//     //    answer settles it, and the window goes on as the answer says.
//     if (m_unanswered.noAnswer(sent, sending))
//         return;
//
// A send is known by what it sends (the request, the record it touches
// and what was typed), never by its words, and what got no answer is kept
// for the run in one store, whichever window sent it. What is on file
// (UnansweredJournal) until its answer is in, or until the despatcher has
// been told that none came, is said at the next start whatever ends the
// console meanwhile, a kill included.
class UnansweredSend {
public:
    // One send: what it sends, by which it is known wherever it is sent
    // from, and how it is said.
    struct Send {
        QString module = {};  // the request's: "brelvinmobile", "despatch"
        QString element = {}; // "sendmessage", "query"
        QString command = {}; // of an element that does several things: "replyquery"; empty: its one
        // The record it touches ("driver 12", "job 10852", "query 93"); empty
        // for a record it makes (a new manifest).
        QString record = {};
        // Everything the despatcher typed or chose for it, each in his terms,
        // listed in full at the next start.
        unanswered::Fields fields = {};

        QString what = {};     // singular, as in a sentence: "the message to driver 12"
        QString happened = {}; // what it may have done: "gone through", "been saved"
        // What the despatcher does to it, as a question asks it: "Send"
        // ("Send it again?"; of something else going now, "Send the
        // message \"please ring\" to driver 12 now?"), "Change", "Save".
        QString verb = {};
        // Where to look, in place of saying that nothing goes again unasked.
        QString hint = {};
        // What was sent as the next start says it, with what the despatcher
        // typed, so that it need not be typed again from memory ("the
        // message \"please ring base\" to driver 12"); what when empty.
        QString inFull = {};
        // Where the server can be read back: the look-up that finds at the
        // next start whether it is there, and what it reads.
        QString lookUp = {};
        QJsonObject readBack = {};
        // An act of several requests confirmed as one (every SMS of a
        // manifest, a reply and its text to the driver): each request, on
        // file whole before the first goes.
        std::vector<unanswered::Part> parts = {};

        // The very same send: the same request to the same record with the
        // same values.
        bool sameAs(const Send &other) const;
        // A send of that request to that record, whatever its values.
        bool sameRecordAs(const Send &other) const;
    };
    // Which sends a send left unanswered is asked about before.
    enum class Scope {
        Window, // any of this window's, and the very same one from any window
        Record, // any to its record from any window (a record a window can leave and come back to)
        Send    // the very same one only (one of several a window sends at once)
    };
    explicit UnansweredSend(Scope scope = Scope::Window) : m_scope(scope) {}

    // A send about to go, on file (written and synced to the disk) from
    // before its request goes. Made just before the send, and told its
    // answer the moment the send returns, before anything else is touched
    // (the window may have gone meanwhile): an answer settles it; without
    // one it stays on file until the despatcher has been told (noAnswer),
    // or for the next start when nobody could be told. Never told, nothing
    // was sent: it goes with it.
    //
    // An act (Send::parts) is marked part by part as each request goes and
    // as its answer comes (goes, tookPart), so that the next start says
    // which were answered, which may have gone through and which were never
    // sent, and offers to send those; one cut between its requests stays on
    // file for the next start to finish.
    //
    // One that cannot be put on file does not go: until it is told its
    // answer, the request senders send nothing, and the answer it is told
    // becomes a refusal saying why (refusal()), which the window shows as it
    // shows any refusal, keeping what was typed.
    class Sending {
    public:
        // onFileAs: the entry of a change of several requests that the send
        // is already on file under (which its look-up settles at the next
        // start): nothing more is written, and it is never refused.
        explicit Sending(Send send, QString onFileAs = {});
        ~Sending();
        Sending(const Sending &) = delete;
        Sending &operator=(const Sending &) = delete;

        // The answer, as it came; or, not on file, the refusal.
        template <class Answer>
        Answer took(Answer answer)
        {
            refuse(answer);
            tookAnswer(answer.answered);
            return answer;
        }
        // Whether an answer came; true, not on file, as nothing went.
        bool took(bool answered)
        {
            answered = answered || !m_refusal.isEmpty();
            tookAnswer(answered);
            return answered;
        }

        // A part's request is about to go: from now it may have gone through.
        // False when that could not be put on file, or the act is not: the
        // part must not go, and until its answer is told nothing is sent
        // (its answer becomes the refusal, as took's).
        bool goes(std::size_t part);
        // Its answer, as it came or as the refusal: without one, the act is
        // unanswered (as took). kept: what the answer gave that a later part
        // hangs on (a query's number), on file with it.
        template <class Answer>
        Answer tookPart(std::size_t part, Answer answer, const QJsonObject &kept = {})
        {
            refuse(answer);
            tookPartAnswer(part, answer.answered, answer.accepted, answer.reason, kept);
            return answer;
        }

        const Send &send() const { return m_send; }
        // Why it was not sent, in words, when it could not be put on file;
        // empty when it is on file. An act refused so sends none of its
        // parts: its window says this and goes no further. Until its answer,
        // that of a part that could not go (goes).
        const QString &refusal() const { return m_refusal; }

        // The words of a send refused for want of its file: why being what
        // the file's writing said ("… is not a folder").
        static QString refusalText(const QString &why);

    private:
        friend class UnansweredSend;
        enum class State { Waiting, Answered, Unanswered };
        template <class Answer>
        void refuse(Answer &answer) const
        {
            static_assert(std::is_base_of_v<CommandAnswer, Answer>);
            if (m_refusal.isEmpty())
                return;
            answer.answered = true;
            answer.accepted = false;
            answer.silent = false;
            answer.reason = m_refusal;
        }
        void tookAnswer(bool answered);
        void tookPartAnswer(std::size_t part, bool answered, bool accepted, const QString &reason, const QJsonObject &kept);
        // The despatcher is told text; once he has answered it, settled.
        void sayNoAnswer(const QString &text);
        void settle();
        // What stands in the way of what is sent next: the refusal, while it stands.
        void hold(const QString &why);

        Send m_send;
        QString m_entry; // its own entry; empty under another's, or not on file
        State m_state = State::Waiting;
        // Where each part of an act stands, as on file.
        std::vector<unanswered::PartState> m_parts;
        // Why it, or the part about to go, is not sent: the act's stands
        // until its answer is told, a part's until that part's is.
        QString m_refusal;
        std::unique_ptr<platform::SendRefusal> m_holding; // while a refusal stands, nothing is sent
    };

    // What finding out for itself told the window.
    enum class Found {
        Yes,       // it went: nothing is sent again
        No,        // it did not go: it is sent without asking
        CannotTell // the despatcher is asked
    };
    // What the window does with the press.
    enum class Next {
        Send, // nothing unanswered, found not to have gone, or the despatcher said to
        Hold, // the despatcher said not to: nothing is sent
        Done  // it went after all (said so): the window goes on as after its answer
    };

    // After a send, its answer told (Sending::took, tookPart): true when
    // none came, which is said, the send kept in doubt for the window's next
    // press and any window's same send (the window keeps what was typed);
    // false when an answer came, and what was in doubt is settled.
    // unanswered: what may have gone through, when it is one part of the
    // act sent (one message of several), said and kept as that.
    bool noAnswer(const CommandAnswer &answer, Sending &sending);
    bool noAnswer(const CommandAnswer &answer, Sending &sending, const Send &unanswered);

    // Before a send of next. find, when given, finds out whether the send
    // left unanswered went; without it, or when it cannot tell, the
    // despatcher is asked (No by default), the question naming what may have
    // gone through and, when something else goes now (another value typed
    // since), that too.
    Next beforeSending(const Send &next, const std::function<Found()> &find = {});
    // beforeSending() without finding out: whether to send.
    bool maySend(const Send &next) { return beforeSending(next) == Next::Send; }
    // Whether next would be asked about before it goes. A window whose own
    // question stands before a send (Are you sure?) asks this one in its
    // place while it is in doubt.
    bool inDoubt(const Send &next) const;

    // Whether a send of this window's is still in doubt.
    bool pending() const;
    // It is settled: found to have gone, or not to matter.
    void forget();

    // The Yes/No question before it goes again.
    static QString sendAgainText(const Send &send);
    // The question when what goes now (next) is not what may have gone
    // through (unanswered): both named, in the despatcher's terms. The
    // question above when they are the same.
    static QString sendAgainText(const Send &unanswered, const Send &next);
    // Every question whose Yes sends again what may have gone through: Yes
    // or No, with No ready, so that a Return or Space meant for the window
    // (or pressed twice) sends nothing. True for Yes.
    static bool askSendAgain(const QString &question);

private:
    // "No answer came in time, so the message to driver 12 may have gone
    // through." and what happens next.
    static QString noAnswerText(const Send &send);
    // Found to have gone: not sent again.
    static QString wentText(const Send &send);

    Scope m_scope;
    std::optional<Send> m_mine; // this window's send that got no answer, while it is in doubt
};
