#pragma once

#include <QString>

class DespatchCommand;
enum class DCConvention;

// What the server made of one request: whether an answer came, whether it
// took the request and, when it refused, its reason. No answer (a time-out,
// a lost connection) is never taken for success. Every request function
// answers in this shape, or in CommandAnswerWith when the reply carries data.
struct CommandAnswer {
    bool answered = false; // a reply came
    // The server took it. Some requests count a reply without their element
    // as taken; each reader says so.
    bool accepted = false;
    // The reply came without the element that answers the request: neither
    // yes nor no. Readers that count a missing element as a refusal leave it
    // false.
    bool silent = false;
    // Why it was not taken: the server's reason, or where it gave none the
    // words some readers put in its place.
    QString reason;
    // Nothing more is to be said of it: it left and no answer came, which
    // the despatcher is told once, as something that may have gone through,
    // or it was not sent again on his word. Neither taken nor refused, and
    // no failure to tell.
    bool saidAlready = false;

    explicit operator bool() const { return accepted; }
    // The reply's element said no.
    bool refused() const { return answered && !silent && !accepted; }
};

// The answer with what the reply carried: the booked job's number, a new
// query's number, the lines of a list.
template <class T>
struct CommandAnswerWith : CommandAnswer {
    T value{};
};

// Sends the command and reads the answer as the convention says: accepted
// when the convention's result is true, silent for a reply without the
// command's element, and a refusal's reason from the element's ERROR.
CommandAnswer SendCommand(DespatchCommand &command, DCConvention convention);

// What the console says of a command the server did not answer.
QString NoAnswerText();

// A request whose reply is not read (a zone command, a text to a driver):
// gone is all that is known, taken as answered and accepted.
CommandAnswer GoneUnread();

// The console's words for what failed followed by the server's reason, set
// apart from them ("Failed to delete manifest: Manifest 105 still has
// jobs"): after a colon, or a blank where the words end a sentence, or as
// they are where the words end with a line break. The words alone when
// there is no reason.
QString WithReason(const QString &what, const QString &reason);

// What a failed command shows: what failed, then the server's reason (or
// that it refused without one) or that it did not answer. Empty for a
// command the server took, and for one said already (saidAlready).
QString CommandFailureText(const QString &what, const CommandAnswer &answer);

// Shows CommandFailureText as an error when the command failed; whether the
// server took it.
bool ReportCommandAnswer(const QString &what, const CommandAnswer &answer);
