#pragma once

#include <QString>

class DespatchReply;
class TListJob;

// What the server answered a box command: whether an answer came, and
// whether it took the command. No answer (a time-out, a lost connection)
// is never taken for success.
struct BoxAnswer {
    bool answered = false;
    bool accepted = false;
    QString reason; // the server's ERROR when it refused

    explicit operator bool() const { return accepted; }
};

// The answer in a reply to a `job` box command: refused for a `job` element
// whose STATUS is other than "SUCCESS", accepted otherwise.
BoxAnswer ReadBoxAnswer(const DespatchReply &reply);

// A driver dropped on a box job: "boxpreallocate" of the job to the driver
// (his number, drNumber), with the despatcher and the server time.
BoxAnswer PreallocateBoxJobToDroppedDriver(int drNumber, const TListJob &job);
