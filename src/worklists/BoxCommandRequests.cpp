#include "worklists/BoxCommandRequests.h"

#include "jobs/TListJob.h"
#include "link/DespatchCommand.h"

BoxAnswer ReadBoxAnswer(const DespatchReply &reply)
{
    BoxAnswer a;
    a.answered = reply.answered();
    if (!a.answered)
        return a;
    // An answer without the element refuses nothing, as every box command reads it.
    a.accepted = !reply.refused();
    if (!a.accepted)
        a.reason = reply.replyText("ERROR");
    return a;
}

BoxAnswer PreallocateBoxJobToDroppedDriver(int drNumber, const TListJob &job)
{
    DespatchCommand cmd(QStringLiteral("boxpreallocate"));
    cmd.optr().driver(drNumber).serverTime().book(job.book).bday(job.bday);
    cmd.send(DCConvention::RefusedOnly);
    return ReadBoxAnswer(cmd);
}
