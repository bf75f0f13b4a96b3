#include "board/Frames/AllocatedActions.h"

#include "board/Frames/AllocatedHooks.h"
#include "board/TFZELDespatch.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TListJob.h"
#include "link/Clock.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

namespace allocated {

bool DriverSuburbKey(char16_t key, int drno, QPoint heading)
{
    const AllocatedHooks &hooks = allocatedHooks();
    switch (key) {
    case 'C':
    case 'c':
        if (hooks.SetDriverClearSuburb)
            hooks.SetDriverClearSuburb(drno, heading.x(), heading.y());
        return true;
    case 'H':
    case 'h':
        if (hooks.SetDriverHoldSuburb)
            hooks.SetDriverHoldSuburb(drno, heading.x(), heading.y());
        return true;
    default: return false;
    }
}

int TodayJobDay()
{
    return ConvertDateTimeToYYYMMDD(LocalNow());
}

bool NeedsPOD(const TListJob &j)
{
    return (j.bflags.contains(QLatin1Char('P')) && !PrefDontAskForPOD) || j.bflags.contains(QLatin1Char('r'))
           || PrefRequirePODOnAllJobs;
}

bool NeedsTimes(const TListJob &j)
{
    return (PrefPromptTimeBasedJobs && j.bflags.contains(QLatin1Char('T')) && j.boxstat != QLatin1String("P"))
           || PrefConfirmPriceAllJobs;
}

bool CompleteWithChecks(const TListJob &job)
{
    const AllocatedHooks &hooks = allocatedHooks();
    if (NeedsPOD(job)) {
        QDateTime t;
        QString name;
        const auto &dialog = job.bflags.contains(QLatin1Char('r')) ? hooks.SetReferenceInfo : hooks.SetPODInfo;
        if (dialog && !dialog(job, 0, t, name))
            return false;
        if (!name.trimmed().isEmpty())
            DCPOD(job, 0, t, name);
        if (PrefAutoQueryOnPOD && hooks.SendPODQuery)
            hooks.SendPODQuery(job, 0, t, name);
    }
    QDateTime start, finish;
    if (NeedsTimes(job) && jobActionHooks().SetJobTime && !jobActionHooks().SetJobTime(job, start, finish, true))
        return false;
    DCComplete(job, start, finish);
    return true;
}

void ShowJobInMain(const TListJob *j, bool force)
{
    if (!FZELDespatch)
        return;
    if (j)
        FZELDespatch->ShowJob(j->book, j->bday, force, false);
    else
        FZELDespatch->ShowJob(nullptr, force, false);
}

void Recommend(const TListJob &j)
{
    if (jobActionHooks().RecommendJob)
        jobActionHooks().RecommendJob(j);
}

void MarkFutile(const TListJob &job, int x, int y)
{
    if (!allocatedHooks().SetFutile)
        return;
    int futileno = 0;
    QString reason;
    if (!allocatedHooks().SetFutile(x, y, job, futileno, reason))
        return;
    DCFutile(job);
    TFZELP::Note note;
    note.code = QStringLiteral("FUT");
    note.optr = __global_zelusername.left(20);
    note.created = GetTimeNow();
    note.note = QStringLiteral("Futile: %1 %2").arg(futileno).arg(reason);
    if (!FZELP || !FZELP->AddZELPNote(job.book, job.bday, &note))
        platform::Dialogs::error(QStringLiteral("Failed to create note"));
}

}
