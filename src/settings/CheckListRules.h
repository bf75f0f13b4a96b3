#pragma once

// The despatcher check list's rules: which jobs it lists, its two orders
// and the first-line texts of its columns. Plain functions, no widgets.

#include <QDateTime>
#include <QString>

class TListJob;

namespace checklist {

// The columns of the list, left to right.
enum Column {
    TimesUp, JobNo, Client, From, To, Serv, St, Veh, Driver, Ready, Alloc, PUp, Split, DespatchNote, ColumnCount
};

// An allocated job still flagged "D" for the despatcher to check.
bool Qualifies(const TListJob &job);
// "Sort By Driver": driver number, then ready time.
bool DriverBefore(const TListJob &a, const TListJob &b);
// "Sort by Time": ready time, then driver number.
bool TimeBefore(const TListJob &a, const TListJob &b);

// Minutes left until the job's time is up ("-5" once past); empty without an allowance.
QString TimesUpText(const TListJob &job, const QDateTime &now);
// The ready time with its pickup and delivery marks.
QString ReadyText(const TListJob &job, const QDateTime &now, bool usa);
// A hub job: waiting in a depot drop box the site has.
bool IsHubJob(const TListJob &job);
// The first line of a cell; now is the server's time.
QString CellText(const TListJob &job, int column, const QDateTime &now);

}
