#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

class TJobListHandler;

// The day's job counts of the heading bar.
struct HeadingCounts {
    int active = 0;
    int completed = 0;
    int today = 0;
    int tomorrow = 0;
    int old = 0;

    bool operator==(const HeadingCounts &) const = default;
};

// Counts the cached jobs against the server's date: jobs of services not
// counted (__global_servs) and of companies this console does not count are
// left out; an active job counts by the day of its ready time (later days only
// as active), a completed one as completed and, when due today, as today.
HeadingCounts CountHeadingJobs(const TJobListHandler &jobs, const QDate &today);

// The bar's date: "m/d/yy" with the US option, else "d/m/yy".
QString HeadingDateText(const QDateTime &t, bool usa);

// "CHANNELS: a, b" of the channels worked when the site shows them; empty otherwise.
QString HeadingChannelsText();
// The Options button is for the site's administrators.
bool IsAdminUser(const QString &login);

// The mail picture's hint for an unread count above 0.
QString MailHint(int unread);

// Follows the unread count of the clock checks: the picture shows while
// there is mail, and the alert sounds when mail is first reported or the
// count changes, not at every check.
class MailAlertState {
public:
    struct Step {
        bool visible = false;
        QString hint;
        bool sound = false;
    };
    Step update(int unread);

private:
    bool m_visible = false;
    QString m_hint;
};
