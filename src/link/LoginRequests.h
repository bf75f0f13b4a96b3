#pragma once

#include <QString>

class DespatchReply;

// What the server said of a user name and password.
struct LoginVerification {
    enum Outcome {
        NoReply,    // time-out or lost connection
        Unreadable, // a reply that is not XML
        Refused,
        Accepted,
    };
    Outcome outcome = NoReply;
    QString profile;   // PROFILE
    QString sessionId; // id: sent with every later request, never logged
};

// `verify` with the user and password to "zelpsecurity" on FZELP (25 s).
LoginVerification VerifyLogin(const QString &user, const QString &password);
// The verification a reply carries: accepted when its `verify` element has
// STATUS "SUCCESS".
LoginVerification ReadLoginVerification(const DespatchReply &reply);

// `logon` with the user name and the machine's address to "despatch"; the
// reply is not examined.
void SendLogon(const QString &user, const QString &ip);
