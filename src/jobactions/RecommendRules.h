#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

class TListJob;
class TdriverDetails;

// The searches of the recommendation window, by distance from the suburb
// grid or, with PrefreccomendLatLon, from coordinates. Rows keep the job's
// key and the texts shown, never a pointer into the caches, which may change
// while the window waits.

struct RecommendJobRow {
    int book = 0;
    int bday = 0;
    int dist = 0;
    QDateTime ready;
    QString time, jobNo, serv, from, to;
};

struct RecommendDriverRow {
    int drno = 0;
    int dist = 0;
    QDateTime clear;
    QString driver, time, suburb;
};

enum class NearWhat { Pickup, Delivery };

// Unallocated jobs of the subject's company picking up near its pickup or
// delivery, closer than maxDist; near the pickup only jobs ready within the
// hour after now.
std::vector<RecommendJobRow> JobsNear(const TListJob &subject, NearWhat near, int maxDist, const QDateTime &now);
// Unallocated jobs on the despatcher's channels, ready within the hour,
// picking up closer than maxDist to the driver's last suburb or position.
std::vector<RecommendJobRow> JobsNearDriver(int lastsubno, double lat, double lon, int maxDist, const QDateTime &now);
// Drivers near the subject's pickup, at most maxDist away: with vacantOnly
// those without jobs clear in the subject's company, else those logged on
// whose position is from today.
std::vector<RecommendDriverRow> VacantDrivers(const TListJob &subject, bool vacantOnly, int maxDist, const QDate &today);

// The "Time" cell of a job row ("AF 09:30 DE") and of a driver row.
QString RecommendJobTime(const TListJob &job, const QDateTime &serverNow);
QString RecommendClearTime(const QDateTime &clear, const QDateTime &serverNow);
// "Job No": the job's own number with PrefShowOwnNo when it has one.
QString RecommendJobNumber(const TListJob &job);
// The job as a question names it: its number, and the own number the grid
// shows beside it in brackets ("10081 (PO-72098)").
QString RecommendJobName(const TListJob &job);
