/*
 * Works out what the heading bar shows: job counts, the date, the chosen channels and the mail
 * alert. The functions read the job lists and global settings; MailAlertState alone keeps
 * something between calls, namely whether the alert is up and its last text.
 */
#include "board/Frames/HeadingRules.h"

#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "link/Globals.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"

namespace {

bool Counted(const TListJob &job)
{
    // A job whose rate matches a listed service, in any letter case, is left out of every count.
    for (const QString &s : __global_servs)
        if (s.compare(job.rate, Qt::CaseInsensitive) == 0)
            return false;
    return job.countThisCompany();
}

}

HeadingCounts CountHeadingJobs(const TJobListHandler &jobs, const QDate &today)
{
    HeadingCounts c;
    const QDate tomorrow = today.addDays(1);
    jobs.ForEachActiveJob([&](const TListJob &job) {
        if (!Counted(job))
            return;
        ++c.active;
        const QDate d = job.time.date();
        if (d == today)
            ++c.today;
        else if (d == tomorrow)
            ++c.tomorrow;
        else if (d.isValid() && d < today)
            ++c.old;
    });
    jobs.ForEachCompletedJob([&](const TListJob &job) {
        if (!Counted(job))
            return;
        ++c.completed;
        // Goes by job.time, as for active work, not by the completion time.
        if (job.time.date() == today)
            ++c.today;
    });
    return c;
}

QString HeadingDateText(const QDateTime &t, bool usa)
{
    return t.toString(usa ? QStringLiteral("M/d/yy") : QStringLiteral("d/M/yy"));
}

QString HeadingChannelsText()
{
    if (!PrefShowVisibleChannels)
        return {};
    QString text;
    // Stops at the shorter of the two lists, since flags and names are paired by index.
    for (int i = 0; i < PrefChannels.size() && i < int(__global_channels.size()); ++i) {
        if (!__global_channels[size_t(i)])
            continue;
        text += (text.isEmpty() ? QStringLiteral("CHANNELS: ") : QStringLiteral(", ")) + PrefChannels[i].name.trimmed();
    }
    return text;
}

bool IsAdminUser(const QString &login)
{
    return PrefAdminUsers.contains(login, Qt::CaseInsensitive);
}

QString MailHint(int unread)
{
    return unread == 1 ? QStringLiteral("You have 1 unread E-Mail in ZEL")
                       : QStringLiteral("You have %1 unread E-Mails in ZEL").arg(unread);
}

MailAlertState::Step MailAlertState::update(int unread)
{
    Step s;
    if (unread <= 0) {
        m_visible = false;
        return s;
    }
    s.visible = true;
    s.hint = MailHint(unread);
    // Sounds when the alert appears or its count changes, down as well as up: 2 to 3 and 3 to 2
    // sound, 3 to 3 does not.
    s.sound = !m_visible || s.hint != m_hint;
    m_visible = true;
    m_hint = s.hint;
    return s;
}
