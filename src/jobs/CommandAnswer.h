#pragma once

#include <QString>

class DespatchReply;

// What the server made of one command: whether an answer came, whether it
// took the command and, when it refused, its reason. No answer (a time-out,
// a lost connection) is never taken for success.
struct CommandAnswer {
    bool answered = false;
    bool accepted = false;
    QString reason; // what the server said: its reason when it refused

    explicit operator bool() const { return accepted; }
};

// The answer of a box, force-to-box or asset command: refused for a reply
// element whose STATUS is other than "SUCCESS"; an answer without the
// element refuses nothing.
CommandAnswer ReadCommandAnswer(const DespatchReply &reply);

// What the console says of a command the server did not answer.
QString NoAnswerText();

// What a failed command shows: what failed, then the server's reason (or
// that it refused without one) or that it did not answer. Empty for a
// command the server took.
QString CommandFailureText(const QString &what, const CommandAnswer &answer);

// Shows CommandFailureText as an error when the command failed; whether the
// server took it.
bool ReportCommandAnswer(const QString &what, const CommandAnswer &answer);
