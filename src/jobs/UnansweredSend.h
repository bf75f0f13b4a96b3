#pragma once

#include <QString>

#include <functional>
#include <optional>

struct CommandAnswer;

// A send whose answer did not come may have been carried out all the same:
// the server may have been slow, not stopped. A window that sends says so
// in those words, never as a plain failure, and does not send it again on
// the next press unless the despatcher says so (or the window has found out
// for itself that it did not go).
//
// One per window: told of each answer after a send, asked before the next;
// or one per record, where the send concerns a record a window can leave
// and come back to (see forRecord). A send the console's end cut before its
// answer is set down on file (UnansweredJournal) before anything else is
// done, and said at the next start; windows whose record the server can be
// asked about write theirs before the send goes.
class UnansweredSend {
public:
    // What may have gone through for a record ("signature 1042 on
    // 2026-12-16", "docket of manifest 7"), kept for the record itself, not
    // for the window or the search that showed it, until an answer for it
    // settles it: another window, or the same one after another search,
    // asks before sending it again.
    static UnansweredSend &forRecord(const QString &record);

    // The words for what was sent.
    struct Words {
        QString what;     // singular, as in a sentence: "the message to driver 12"
        QString happened; // what it may have done: "gone through", "been saved"
        QString again;    // the question's last line: "Send it again?"
        // Where to look, in place of saying that nothing goes again unasked.
        QString hint = {};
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

    // After a send: true when no answer came, which is said (the window
    // keeps what was typed and the words for the next press); false when an
    // answer came, and what was unanswered before is forgotten.
    bool noAnswer(const CommandAnswer &answer, const Words &words);
    bool noAnswer(bool answered, const Words &words);

    // Before a send. find, when given, finds out whether the unanswered send
    // went; without it, or when it cannot tell, the despatcher is asked
    // (No by default).
    Next beforeSending(const std::function<Found()> &find = {});
    // beforeSending() without finding out: whether to send.
    bool maySend() { return beforeSending() == Next::Send; }

    bool pending() const { return m_words.has_value(); }
    void forget();

    // "No answer came in time, so the message to driver 12 may have gone
    // through." and what happens next.
    static QString noAnswerText(const Words &words);
    // The Yes/No question before it goes again.
    static QString sendAgainText(const Words &words);
    // Found to have gone: not sent again.
    static QString wentText(const Words &words);

    // Every window's words of a send left unanswered, shown as a warning:
    // nothing is known to have failed. Not while the console ends on a quit
    // signal: what is on file is said at the next start instead.
    static void tellNoAnswer(const QString &text);
    // Every question whose Yes sends again what may have gone through: Yes
    // or No, with No ready, so that a Return or Space meant for the window
    // (or pressed twice) sends nothing. True for Yes.
    static bool askSendAgain(const QString &question);

private:
    void settle();

    std::optional<Words> m_words; // of the send that got no answer
    QString m_entry;              // on file when the console's end cut it, while unsettled
};

// No price came for a change made on a form (its price request got no
// answer): the job still shows its price from before the change. Said, and
// asked (No by default) before it is saved (or booked) at that price; true
// on Yes.
bool SaveAtPriceBeforeChange(bool booking = false);
