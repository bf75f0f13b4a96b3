#include "jobactions/JobActionDialogs.h"

#include "jobactions/JobDetailsHooks.h"
#include "jobactions/Screens/TFCancelJob.h"
#include "jobactions/Screens/TFDelayJob.h"
#include "jobactions/Screens/TFDespatchNote.h"
#include "jobactions/Screens/TFEventCodeEntry.h"
#include "jobactions/Screens/TFModifyStopTimes.h"
#include "jobactions/Screens/TFProjectInfo.h"
#include "jobactions/Screens/TFSetCompleteTime.h"
#include "jobactions/Screens/TFSetJobETD.h"
#include "jobs/DespatchCommandHooks.h"
#include "jobs/TZELJob.h"

void InstallJobActionDialogs()
{
    JobDetailsHooks &details = jobDetailsHooks();
    details.SetJobDelay = [](QPoint at, const TZELJob &job, int &minutes, QString &reason) {
        return SetJobDelay(at, job, minutes, reason);
    };
    details.SetJobETD = [](QPoint at, const TZELJob &job, int &minutes, QString &reason, QDateTime &etd) {
        return SetJobETD(at, job, minutes, reason, etd);
    };
    details.CancelJobDetails = [](QPoint at, const TZELJob &job, QString &reason) {
        return CancelJobDetails(at, job, reason);
    };
    details.ChangeDespatchNote = [](QPoint at, const TZELJob &job) { return ChangeDespatchNote(at, job); };
    details.SetEventCode = [](const TZELJob &job) {
        SetEventCode(job);
        return true;
    };
    details.CreateModifyStopTimes = [](const TZELJob &job) {
        CreateModifyStopTimes(job);
        return true;
    };
    details.ShowProjectWindow = [](int book, const QDate &bday) { ShowProjectWindow(book, bday); };

    despatchCommandHooks().SetCompletedTime = [](const TListJob &job, QDateTime &t) { return SetCompletedTime(job, t); };
}
